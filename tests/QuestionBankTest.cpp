/*
 * Checks the reading of question banks in both directions. Text goes through BankFormatOf, which
 * names a format or none, and ReadBank, which sorts what it finds into usable questions and
 * skipped ones with a line and a reason. The table-driven tests compare both lists whole, so a
 * question lost without a reason fails as surely as one read wrongly. The round-trip tests start
 * from the program's own question file, export it, read the export as a bank and rebuild the file,
 * which must match byte for byte. The last test covers the choice of questions by a typed list of
 * numbers and ranges.
 */
#include "QuestionBank.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "BankExpectations.h"
#include "BankReading.h"
#include "Cp1251.h"
#include "QuestionDocument.h"
#include "QuestionExport.h"
#include "TempFolder.h"

namespace {

// Within this namespace the plain name Bank means this function, which hides the type of the same
// name. The tests therefore write ::Bank for the type; without the colons those declarations would
// not compile.
std::string Bank(const char* file) { return ReadFile(std::string(BANKS) + "/" + file); }

// Tests as teachers keep them: typed with numbered questions, or in a
// spreadsheet saved as CSV, its columns named in the header row, in Russian
// or English, the right one as a number, letter or text. Each shape, its
// questions as a teacher would count them, and what is not a question of
// the test skipped with why.
TEST(QuestionBank, ReadsTestsAsTeachersKeepThem) {
  const struct {
    BankFormat format;
    const char* what;
    std::string text;
    std::vector<BankQuestion> usable;
    std::vector<std::string> skipped;
  } shapes[] = {
      {BankFormat::Numbered, "marked + and -, an instruction line, a question over two lines",
       "Тест по географии\n\n1. Столица\nФранции?\nВыберите правильный ответ\n+ Париж\n- Лондон\n- Рим\n- Мадрид\n\n"
       "2. Самая длинная река?\n- Волга\n- Дон\n+ Нил\n- Обь\n",
       {{3, "Столица Франции?", {"Париж", "Лондон", "Рим", "Мадрид"}, 1}, {11, "Самая длинная река?", {"Волга", "Дон", "Нил", "Обь"}, 3}},
       {}},
      {BankFormat::Numbered, "«Вопрос N.», lettered а) б) в) г), the answers listed at the end",
       "Вопрос 1. Сколько будет 2+2?\nа) 3\nб) 4\nв) 5\nг) 22\n\nВопрос 2. Сколько будет 3·3?\nа) 6\nб) 9\nв) 33\nг) 1\n\n"
       "Ответы: 1 \xE2\x80\x93 б, 2 \xE2\x80\x93 б\n",
       {{1, "Сколько будет 2+2?", {"3", "4", "5", "22"}, 2}, {7, "Сколько будет 3·3?", {"6", "9", "33", "1"}, 2}},
       {}},
      {BankFormat::Numbered, "numbered 1), lettered a) b) c) d), the right one starred",
       "1) Capital of Italy?\na) Paris\n*b) Rome\nc) Berlin\nd) Madrid\n2) 2+3?\na) 4\nb) 6\n*c) 5\nd) 7\n",
       {{1, "Capital of Italy?", {"Paris", "Rome", "Berlin", "Madrid"}, 2}, {6, "2+3?", {"4", "6", "5", "7"}, 3}},
       {}},
      {BankFormat::Numbered, "options numbered 1) to 4) under questions numbered with a point, a key table",
       "1. Первый?\n1) один\n2) два\n3) три\n4) четыре\n2. Второй?\n1) один\n2) два\n3) три\n4) четыре\nКлюч\n1 1\n2 2\n",
       {{1, "Первый?", {"один", "два", "три", "четыре"}, 1}, {6, "Второй?", {"один", "два", "три", "четыре"}, 2}},
       {}},
      {BankFormat::Numbered, "what the test cannot give",
       "1. Три варианта?\n+ да\n- нет\n- может\n2. Два верных?\n+ а\n+ б\n- в\n- г\n3. Без ключа?\nа) да\nб) нет\nв) может\nг) не знаю\n",
       {},
       {"1 вариантов 3, а в тесте их четыре", "5 верных вариантов 2, а в тесте он один",
        "10 верный вариант не отмечен ни знаком, ни в списке ответов"}},
      {BankFormat::Numbered, "numbers of five digits, a table of keys with no heading",
       "9999. Предпоследний?\nа) да\nб) нет\nв) может\nг) никогда\n10000. Последний?\nа) да\nб) нет\nв) может\nг) никогда\n"
       "9999 в\n10000 г\n",
       {{1, "Предпоследний?", {"да", "нет", "может", "никогда"}, 3}, {6, "Последний?", {"да", "нет", "может", "никогда"}, 4}},
       {}},
      {BankFormat::CsvTable, "keywords after the right one's column are no key",
       "Вопрос;Вариант 1;Вариант 2;Вариант 3;Вариант 4;Правильный ответ;Ключевые слова\nКто?;я;ты;он;она;2;местоимения\n",
       {{2, "Кто?", {"я", "ты", "он", "она"}, 2}},
       {}},
      {BankFormat::CsvTable, "semicolons, a Russian header, the right one's number",
       "Вопрос;Вариант 1;Вариант 2;Вариант 3;Вариант 4;Верный\r\nСтолица Франции?;Париж;Лондон;Рим;Берлин;1\r\n"
       "2+2?;3;4;5;6;2\r\n",
       {{2, "Столица Франции?", {"Париж", "Лондон", "Рим", "Берлин"}, 1}, {3, "2+2?", {"3", "4", "5", "6"}, 2}},
       {}},
      {BankFormat::CsvTable, "commas, an English header in another order, the right one's letter; quoted fields",
       "Correct,Question,A,B,C,D\nb,\"Which, of these?\",one,\"two \"\"2\"\"\",three,four\nD,\"Over\ntwo lines?\",a,b,c,d\n",
       {{2, "Which, of these?", {"one", "two \"2\"", "three", "four"}, 2}, {3, "Over two lines?", {"a", "b", "c", "d"}, 4}},
       {}},
      {BankFormat::CsvTable, "tabs, the right one as its text, what cannot be a question",
       "Текст вопроса\tОтвет 1\tОтвет 2\tОтвет 3\tОтвет 4\tПравильный ответ\nСколько?\t54\t58\t56\t64\t56\n"
       "Без ответа?\t1\t2\t3\t4\t\nНе тот?\t1\t2\t3\t4\tпять\nТри варианта?\t1\t2\t3\t\t1\n",
       {{2, "Сколько?", {"54", "58", "56", "64"}, 3}},
       {"3 не указан верный вариант", "4 верный вариант «пять» — не номер, не буква и не текст одного из вариантов",
        "5 вариантов 3, а в тесте их четыре"}},
  };
  // One loop drives all the shapes, so a new way of writing a test needs just a new row in the
  // table.
  for (const auto& shape : shapes) {
    // The trace adds the shape's description to a failure, which would otherwise show the same
    // source line for whichever row broke.
    SCOPED_TRACE(shape.what);
    // Detection is checked before reading, because the lists below mean nothing if the text is
    // taken for another format. A result of no format compares unequal to the expected one and
    // fails here too. ASSERT leaves the whole test, so the shapes after a failing one are not run.
    ASSERT_EQ(BankFormatOf(shape.text), shape.format);
    const ::Bank bank = ReadBank(shape.text, shape.format);
    ExpectUsable(bank, shape.usable);
    // Whys gives each skipped entry as its line number, a space and the reason, so place and
    // wording are checked together. An empty expected list demands that nothing was skipped,
    // titles and instruction lines included.
    EXPECT_EQ(Whys(bank), shape.skipped);
  }
}

// Banks as real exports write them, read as Moodle's own import reads them.
TEST(QuestionBank, ReadsWhatMoodlesImportReads) {
  const auto xml = [](const std::string& question, const std::string& options) {
    return "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"multichoice\">\n" + question + "\n" + options +
           "<single>true</single>\n</question>\n</quiz>\n";
  };
  // Gives four answers, the first worth 100 and the rest 0. The three wrong ones share one text,
  // and the bank built from «Рим» is still expected to be taken: equal options do not get a
  // question skipped.
  const auto answers = [](const char* right, const char* wrong) {
    std::string out;
    for (int o = 0; o < 4; ++o) {
      out += std::string("<answer fraction=\"") + (o == 0 ? "100" : "0") + "\"><text>" + (o == 0 ? right : wrong) + "</text></answer>\n";
    }
    return out;
  };
  // Only question texts are compared for usable entries here; the options and the right one are
  // left to other tests.
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> usable;  // their texts
    std::vector<std::string> skipped;
  } banks[] = {
      {"categories between questions with no blank line",
       "$CATEGORY: a\nПервый? {=1 ~2 ~3 ~4}\n$CATEGORY: b\nВторой? {=1 ~2 ~3 ~4}\n$CATEGORY: c\nТретий? {=1 ~2 ~3 ~4}\n",
       {"Первый?", "Второй?", "Третий?"},
       {}},
      {"a weight of 100 on ~ with no =: many answers in Moodle",
       "Столица? {~%100%Париж ~Лондон ~Рим ~Берлин}\n",
       {},
       {"1 в Moodle в нём можно выбрать несколько вариантов: у них веса %…%, а знака = нет"}},
      {"options that show nothing",
       "Пустые? {=&#160; ~&#160; ~ &nbsp; ~&#160;}\n",
       {},
       {"1 пустой текст вопроса или варианта"}},
      {"Moodle XML with no format: HTML, its options too",
       xml("<questiontext><text><![CDATA[<p>Столица <b>Франции</b>?</p>]]></text></questiontext>",
           answers("<![CDATA[<i>Париж</i>]]>", "Рим")),
       {"Столица Франции?"},
       {}},
      {"Moodle XML options of nothing but a paragraph's space",
       xml("<questiontext format=\"html\"><text>Пусто?</text></questiontext>", answers("<![CDATA[<p> </p>]]>", "<![CDATA[<p> </p>]]>")),
       {},
       {"3 пустой текст вопроса или варианта"}},
  };
  // Here the format comes from detection rather than from the table, so a bank must both be
  // recognised and be read by the format it was recognised as.
  for (const auto& b : banks) {
    SCOPED_TRACE(b.what);
    const std::optional<BankFormat> format = BankFormatOf(b.text);
    // Has to stay fatal: the next step dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(format.has_value());
    const ::Bank bank = ReadBank(b.text, *format);
    std::vector<std::string> texts;
    for (const BankQuestion& q : bank.usable) texts.push_back(q.text);
    EXPECT_EQ(texts, b.usable);
    EXPECT_EQ(Whys(bank), b.skipped);
  }
  // A zip (a Word, LibreOffice or spreadsheet file) or any binary is no bank, whatever braces it holds.
  EXPECT_EQ(BankFormatOf(std::string("PK\x03\x04\x14\x00", 6) + "Вопрос? {=1 ~2 ~3 ~4}"), std::nullopt);
  // The length is given because the bytes include zeros. Built from the literal alone, the string
  // would end at the first zero, and the text would be an ordinary GIFT bank that ought to be
  // recognised.
  EXPECT_EQ(BankFormatOf("Вопрос? {=1 ~2 ~3 ~4}\n" + std::string("\0\0\x01", 3)), std::nullopt);
  // A category line followed directly by a question must not be taken for another format. The
  // check applies when a format is found; finding none passes as well.
  if (const std::optional<BankFormat> format = BankFormatOf("$CATEGORY: a\nПервый? {=1 ~2 ~3 ~4}\n")) {
    EXPECT_EQ(*format, BankFormat::Gift);
  }
}

// A bank written from GIFT's published syntax: the multiple-choice questions
// with four options and one right come in as Moodle reads them (titles,
// comments, categories, escapes, HTML and feedback understood); every other
// kind is skipped with its line and the reason.
TEST(QuestionBank, ReadsGiftAsMoodleDoes) {
  // The format is handed over rather than detected, so this test stands or falls on the reading
  // alone; detection of the same file has its own test.
  const ::Bank bank = ReadBank(Bank("geography.gift"), BankFormat::Gift);
  // The expected texts are those after GIFT's escapes have been resolved: the fourth shows braces,
  // ~, # and : as plain characters, though in GIFT they are syntax unless escaped. Adding or
  // removing a line in the bank file shifts the numbers here and in the list of reasons.
  ExpectUsable(bank, {
                         {4, "Столица России —", {"Санкт-Петербург", "Москва", "Новосибирск", "Казань"}, 2},
                         {11, "Какая формула у воды?", {"H2O", "CO2", "NaCl", "O2"}, 1},
                         {19, "Сколько будет 2 = 2?", {"1", "3", "4", "5"}, 3},
                         {21, "Знаки { } ~ # : в тексте", {"верно: да", "нет", "может быть", "не знаю"}, 1},
                     });
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{
                            "28 это вопрос «верно/неверно»",
                            "30 это вопрос с кратким ответом: неверных вариантов нет",
                            "32 это вопрос на соответствие",
                            "34 это числовой вопрос",
                            "36 это эссе: вариантов ответа нет",
                            "38 ответы стоят внутри текста (вопрос с пропуском)",
                            "40 в Moodle в нём можно выбрать несколько вариантов: у них веса %…%, а знака = нет",
                            "42 вариантов 3, а в тесте их четыре",
                            "44 верных вариантов 2, а нужен один",
                        }));
  // For a GIFT question the start keeps the text as written, with its answer block, so {T} is
  // still there.
  EXPECT_EQ(bank.skipped[0].start, "Солнце — звезда. {T}");
}

TEST(QuestionBank, ReadsAikenAsMoodleDoes) {
  const ::Bank bank = ReadBank(Bank("planets.aiken"), BankFormat::Aiken);
  // Fatal, since the checks below index both questions.
  ASSERT_EQ(bank.usable.size(), 2u);
  EXPECT_EQ(bank.usable[0].text, "Какая планета ближе всех к Солнцу?");
  EXPECT_EQ(bank.usable[0].options, (std::array<std::string, 4>{"Венера", "Меркурий", "Марс", "Земля"}));
  // Counted from 1, unlike the index into options: 2 means options[1], «Меркурий».
  EXPECT_EQ(bank.usable[0].right, 2);
  EXPECT_EQ(bank.usable[1].options[1], "4");  // "B)" as well as "B."
  // The two entries stand in file order with the line where each broken block begins. The second
  // is a block that ends without an ANSWER line, which must be reported rather than dropped at the
  // end of the text.
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{"15 вариантов не четыре", "23 нет строки ANSWER: в конце"}));
}

// A usable question as one line: its line, text, options and the right one.
std::string Shown(const BankQuestion& q) {
  return std::to_string(q.line) + " " + q.text + ": " + q.options[0] + "/" + q.options[1] + "/" + q.options[2] + "/" +
         q.options[3] + " =" + std::to_string(q.right);
}

// A Moodle XML bank of these questions, each on a line of its own after the
// line of <quiz>.
std::string Xml(const std::string& questions) { return "<quiz>\n" + questions + "\n</quiz>\n"; }

// A question's text and `options` answers, the first of them right.
std::string XmlBody(int options) {
  std::string body = "<questiontext format=\"plain_text\"><text>Вопрос?</text></questiontext>";
  // Five texts set the upper limit for the options parameter; a larger count would read past the
  // array.
  const char* texts[] = {"а", "б", "в", "г", "д"};
  for (int o = 0; o < options; ++o) {
    body += std::string("<answer fraction=\"") + (o == 0 ? "100" : "0") + "\"><text>" + texts[o] + "</text></answer>";
  }
  return body;
}

// Banks as they come from other hands, each read as Moodle reads it: every
// question is taken or skipped with its line and reason, and a broken one
// never takes the next down with it.
TEST(QuestionBank, ReadsOtherHandsBanksAsMoodleDoes) {
  const std::string four = "A. а\nB. б\nC. в\nD. г\n";
  // Taken holds lines as Shown writes them and whys the entries of Whys, so one row states the
  // complete outcome of its bank.
  struct Case {
    const char* what;
    BankFormat format;
    std::string text;
    std::vector<std::string> taken;
    std::vector<std::string> whys;
  };
  const std::vector<Case> cases = {
      {"a GIFT question right under its category", BankFormat::Gift,
       "$CATEGORY: $course$/Химия\nКакая формула у воды? {=H2O ~CO2 ~NaCl ~O2}\n\n$CATEGORY: Другая\n",
       {"2 Какая формула у воды?: H2O/CO2/NaCl/O2 =1"}, {}},
      {"GIFT's ~= before a right answer", BankFormat::Gift, "Столица Франции? {~=Париж ~Лион ~Марсель ~Ницца}\n",
       {"1 Столица Франции?: Париж/Лион/Марсель/Ницца =1"}, {}},
      {"an arrow in a multiple-choice answer's feedback", BankFormat::Gift,
       "Какое вещество газ? {=кислород#верно: O2 -> газ ~железо ~медь ~золото}\n",
       {"1 Какое вещество газ?: кислород/железо/медь/золото =1"}, {}},
      {"a GIFT weight with a fraction", BankFormat::Gift, "Вопрос? {=а ~%0.5%б ~в ~г}\n", {},
       {"1 у вариантов частичные баллы, а в тесте верен ровно один"}},
      {"GIFT text with no format mark, which Moodle reads as HTML", BankFormat::Gift,
       "Who wrote <i>War and Peace</i> &amp; more? {=Tolstoy ~Pushkin ~Gogol ~Chekhov}\n",
       {"1 Who wrote War and Peace & more?: Tolstoy/Pushkin/Gogol/Chekhov =1"}, {}},
      {"GIFT in markdown", BankFormat::Gift, "[markdown]Какой *газ* нужен для __дыхания__, 2*3? {=кислород ~азот ~гелий ~неон}\n",
       {"1 Какой газ нужен для дыхания, 2*3?: кислород/азот/гелий/неон =1"}, {}},
      {"a GIFT matching question still skipped", BankFormat::Gift, "Пары {=a -> 1 =b -> 2 =c -> 3}\n", {},
       {"1 это вопрос на соответствие"}},
      {"an Aiken block without its ANSWER line", BankFormat::Aiken,
       "Вопрос 1?\n" + four + "Вопрос 2?\n" + four + "ANSWER: B\n", {"6 Вопрос 2?: а/б/в/г =2"},
       {"1 нет строки ANSWER: после вариантов"}},
      {"an Aiken ANSWER line with a small letter", BankFormat::Aiken,
       "Вопрос 1?\n" + four + "ANSWER: b\nВопрос 2?\n" + four + "ANSWER: C\n", {"7 Вопрос 2?: а/б/в/г =3"},
       {"1 в строке ANSWER: не заглавная латинская буква варианта"}},
      {"a stray Aiken option", BankFormat::Aiken, "C. лишний\nВопрос?\n" + four + "ANSWER: D\n",
       {"2 Вопрос?: а/б/в/г =4"}, {"1 варианты без текста вопроса"}},
      {"Aiken options with no space after the letter", BankFormat::Aiken,
       "Сколько будет 2+2?\nA)3\nB)4\nC.5\nD)6\nANSWER: B\n", {"1 Сколько будет 2+2?: 3/4/5/6 =2"}, {}},
      {"an Aiken question after lines of preamble", BankFormat::Aiken,
       "Контрольная по астрономии\nОтветьте на вопросы.\nКакая планета больше всех?\n" + four + "ANSWER: A\n",
       {"3 Какая планета больше всех?: а/б/в/г =1"}, {}},
      {"a Moodle XML multiple choice without <single>", BankFormat::MoodleXml,
       Xml("<question type=\"multichoice\">" + XmlBody(4) + "</question>\n<question type=\"multichoice\">" + XmlBody(5) +
           "</question>"),
       {"2 Вопрос?: а/б/в/г =1"}, {"3 вариантов 5, а в тесте их четыре"}},
      {"a Moodle XML question of no type", BankFormat::MoodleXml, Xml("<question>" + XmlBody(4) + "</question>"), {},
       {"2 у вопроса не указан тип (атрибут type)"}},
      {"XML attributes with > in a value and white space about =", BankFormat::MoodleXml,
       Xml("<question note=\"a > b\" type\n=\t'multichoice'>" + XmlBody(4) + "</question>"), {"2 Вопрос?: а/б/в/г =1"}, {}},
      {"a character reference with leading zeros", BankFormat::MoodleXml,
       Xml("<question type=\"multichoice\">" + std::regex_replace(XmlBody(4), std::regex("Вопрос"), "&#x00000000416;") +
           "</question>"),
       {"2 Ж?: а/б/в/г =1"}, {}},
      {"XML with CR line ends, broken on its third line", BankFormat::MoodleXml,
       "<quiz>\r<question type=\"multichoice\">\r<name><text>a</name>\r</question></quiz>\r", {},
       {"3 XML нарушен: </name> не закрывает открытый элемент; дальше файл не прочитан"}},
      {"a reference to no character", BankFormat::MoodleXml, Xml("<question type=\"essay\">\n&#0;</question>"), {},
       {"3 XML нарушен: «&#0;» — не знак, который может быть в XML; дальше файл не прочитан"}},
      {"a surrogate's reference", BankFormat::MoodleXml, Xml("<question type=\"essay\">&#xD800;</question>"), {},
       {"2 XML нарушен: «&#xD800;» — не знак, который может быть в XML; дальше файл не прочитан"}},
      {"a reference past Unicode", BankFormat::MoodleXml, Xml("<question type=\"essay\">&#x110000;</question>"), {},
       {"2 XML нарушен: «&#x110000;» — не знак, который может быть в XML; дальше файл не прочитан"}},
      {"an undeclared entity", BankFormat::MoodleXml, Xml("<question type=\"essay\">&j;</question>"), {},
       {"2 XML нарушен: ссылка «&j;» не объявлена; дальше файл не прочитан"}},
      {"a < in an attribute's value", BankFormat::MoodleXml, Xml("<question type=\"a<b\">" + XmlBody(4) + "</question>"), {},
       {"2 XML нарушен: знак < в значении атрибута (нужно &lt;); дальше файл не прочитан"}},
      {"fractions that are not numbers", BankFormat::MoodleXml,
       Xml("<question type=\"multichoice\">" + std::regex_replace(XmlBody(4), std::regex("\"100\""), "\"100abc\"") +
           "</question>\n<question type=\"multichoice\">" + std::regex_replace(XmlBody(4), std::regex("\"100\""), "\"0x64\"") +
           "</question>"),
       {}, {"2 доля ответа «100abc» — не число", "3 доля ответа «0x64» — не число"}},
      {"a question inside another", BankFormat::MoodleXml,
       Xml("<question type=\"multichoice\">" + XmlBody(4) + "\n<question type=\"multichoice\">" + XmlBody(4) +
           "</question></question>"),
       {}, {"2 внутри вопроса другой <question>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The format is passed in, because several of these texts are fragments or broken on purpose
    // and the reader has to cope with them once the format is settled.
    const ::Bank bank = ReadBank(c.text, c.format);
    std::vector<std::string> taken;
    // Converted in the order the reader returned them, so a change of order fails the comparison
    // as well.
    for (const BankQuestion& q : bank.usable) taken.push_back(Shown(q));
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(Whys(bank), c.whys);
  }
}

// HTML becomes the words a browser shows, and a picture, which the test
// cannot show, is told.
TEST(QuestionBank, ReadsHtmlAsABrowserShowsIt) {
  // The rows fix which characters are markup. A < followed by a space or a letter outside ASCII
  // stays text, and a > inside a quoted attribute does not end the tag. Block tags, list items and
  // <br/> part words, as in "Прочитайте Выберите". An unclosed script swallows the rest of the
  // text. Unknown entities, &amp without its semicolon and &#0; stay as typed.
  const struct {
    std::string html;
    std::string text;
    bool picture;
  } cases[] = {
      {"<p>Если a < b, то …</p>", "Если a < b, то …", false},
      {"x &lt; 3 и y < 5 и z > 1", "x < 3 и y < 5 и z > 1", false},
      {"<div>Прочитайте</div><div>Выберите</div>", "Прочитайте Выберите", false},
      {"<ul><li>один</li><li>два</li></ul>три<br/>четыре", "один два три четыре", false},
      {"<b>жирный</b> и <i>курсив</i>, <span class=\"a>b\">в теге</span>", "жирный и курсив, в теге", false},
      {"<style>p { color: red }</style>Текст<script>if (a < b) alert(1)</script>", "Текст", false},
      {"<SCRIPT>x = '</p>'</Script>Текст<script>не закрыт", "Текст", false},
      {"<!-- a > b -->Текст<!DOCTYPE html>", "Текст", false},
      {"&laquo;Война и мир&raquo; &mdash; роман", "«Война и мир» — роман", false},
      {"&ndash; &hellip; &deg; &times; &minus; &rsquo; &ldquo; &rdquo; &euro; &eacute; &copy;", "– … ° × − ’ “ ” € é ©",
       false},
      {"пере&shy;нос, a&nbsp;b, &#x416;&#1046;", "пере\u00adнос, a b, ЖЖ", false},
      {"&unknown; &amp и &#0;", "&unknown; &amp и &#0;", false},
      {"<p>Что изображено на рисунке?</p><IMG src='a.png'>", "Что изображено на рисунке?", true},
  };
  for (const auto& c : cases) {
    const BankReading::HtmlText shown = BankReading::PlainFromHtml(c.html);
    // Compared after Collapsed has reduced the white space, so the table does not depend on how
    // many spaces or line breaks PlainFromHtml puts between blocks. Printing the HTML identifies
    // the row, as this loop sets no trace.
    EXPECT_EQ(BankReading::Collapsed(shown.text), c.text) << c.html;
    EXPECT_EQ(shown.picture, c.picture) << c.html;
  }
  // Follows the picture flag through to the bank: a question with four options and one right is
  // still skipped when its text holds an <img>, since the words alone may not be enough to answer
  // it.
  const ::Bank bank = ReadBank("[html]<p>Что на рисунке?</p><img src=\"a.png\"> {=а ~б ~в ~г}\n", BankFormat::Gift);
  EXPECT_TRUE(bank.usable.empty());
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{"1 в вопросе рисунок, а тест показывает только текст"}));
}

// Moodle XML as Moodle writes it: HTML, CDATA, entities and character
// references read, feedback and categories passed over, every other kind of
// question skipped with its line.
TEST(QuestionBank, ReadsMoodleXmlAsMoodleDoes) {
  const ::Bank bank = ReadBank(Bank("chemistry.xml"), BankFormat::MoodleXml);
  // Guards the indexing of both questions below.
  ASSERT_EQ(bank.usable.size(), 2u);
  EXPECT_EQ(bank.usable[0].line, 7);
  EXPECT_EQ(bank.usable[0].text, "Какая формула у воды?");
  // The third option shows a plain & after the XML and HTML have been read, and the fourth keeps
  // its subscript character, so options are compared as a reader sees them and not as the file
  // spells them.
  EXPECT_EQ(bank.usable[0].options, (std::array<std::string, 4>{"H2O", "CO2", "NaCl & KCl", "O₂"}));
  EXPECT_EQ(bank.usable[0].right, 1);
  EXPECT_EQ(bank.usable[1].text, "Какой из них металл?");
  EXPECT_EQ(bank.usable[1].right, 3);
  // These reasons carry no word about weights or the = sign, unlike those for GIFT: in Moodle XML
  // the type attribute and <single> state the kind of question outright.
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{
                            "25 в нём можно выбрать несколько вариантов",
                            "34 вариантов 3, а в тесте их четыре",
                            "42 это вопрос «верно/неверно»",
                            "48 это вопрос с кратким ответом",
                            "53 это эссе",
                        }));
  EXPECT_EQ(bank.skipped[0].start, "Несколько");
  // A file cut short stops the reading where it breaks, and says so.
  const std::string whole = Bank("chemistry.xml");
  // The cut falls 12 characters into the tag, leaving "<question ty", so the text ends inside
  // markup rather than between elements. Both usable questions stand before that point.
  const ::Bank cut = ReadBank(whole.substr(0, whole.find("<question type=\"truefalse\">") + 12), BankFormat::MoodleXml);
  // Questions completed before the break stay usable; an error further on does not discard them.
  EXPECT_EQ(cut.usable.size(), 2u);
  // Calling back() on an empty list is undefined, so the test has to stop here if nothing was
  // skipped.
  ASSERT_FALSE(cut.skipped.empty());
  // Looks for part of the message, as the rest depends on where exactly the parser gave up. The
  // error is expected last because reading ends with it.
  EXPECT_NE(cut.skipped.back().why.find("XML нарушен"), std::string::npos) << cut.skipped.back().why;
}

// A bank is told by what it holds; the program's own question file, or
// other text with braces in it, is none.
TEST(QuestionBank, TellsABankByItsContent) {
  EXPECT_EQ(BankFormatOf(Bank("geography.gift")), BankFormat::Gift);
  EXPECT_EQ(BankFormatOf(Bank("planets.aiken")), BankFormat::Aiken);
  EXPECT_EQ(BankFormatOf(Bank("chemistry.xml")), BankFormat::MoodleXml);
  // The question file is stored in Windows-1251, so it is decoded before detection. It must come
  // out as no bank, or the program's own format would be mistaken for an import.
  EXPECT_EQ(BankFormatOf(Cp1251::Decode(ReadFile(SAMPLE_QUESTIONS))), std::nullopt);
  // Braces alone do not make a GIFT bank: {x} has neither = nor ~ before an answer.
  EXPECT_EQ(BankFormatOf("Сколько будет {x}?\nответ\n"), std::nullopt);
  EXPECT_EQ(BankFormatOf(""), std::nullopt);
}

// The program's question file, exported for Moodle and read back as a bank,
// is the same file to the byte: the sample, and text each format must escape
// or keep as it is (spaces at a text's ends are refused on the way out by
// GIFT and Aiken, and kept by Moodle XML).
TEST(QuestionBank, RoundTripsThroughEachFormat) {
  // Kept as raw bytes, since the final comparison is with the file itself, not with its decoded
  // text.
  const std::string sample = ReadFile(SAMPLE_QUESTIONS);
  // The edits are made on decoded text because the literals here are UTF-8; searching the
  // Windows-1251 bytes for them would find nothing. The result is encoded again before loading.
  std::string hostile = Cp1251::Decode(sample);
  // The options are matched with the line breaks around them, so 54 is replaced only as a whole
  // line. The replacement puts both breaks back, because neighbouring lines share one and the next
  // pair's search needs it.
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"Сколько будет семь умножить на восемь?", "a~b=c#d{e}f:g\\h \\n C:\\new  два  пробела"},
           {"\r\n54\r\n", "\r\n<b>&amp;</b> \"кавычки\" 'и'\r\n"},
           {"\r\n58\r\n", "\r\nтаб\tвнутри // не комментарий\r\n"},
           {"\r\n64\r\n", "\r\n=~#{}\r\n"}}) {
    // If the sample no longer holds the text sought, find returns npos and replace throws
    // std::out_of_range, so the test fails instead of running on an unchanged file.
    hostile.replace(hostile.find(from), from.size(), to);
  }
  // A first question that starts as Moodle XML does must not make the other
  // formats' exports read as XML.
  std::string xmlLike = Cp1251::Decode(sample);
  // Also used for the marked file below, where the same question receives a text beginning with
  // [html].
  const std::string first = "Сколько будет семь умножить на восемь?";
  xmlLike.replace(xmlLike.find(first), first.size(), "<?xml version=\"1.0\"?><quiz><question type=\"essay\">");
  // Text that starts as GIFT's weights, format marks or comments, or holds
  // an arrow, comes back as the class wrote it.
  std::string marked = Cp1251::Decode(sample);
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {first, "[html]<b>жирный</b> // не комментарий"},
           {"\r\n56\r\n", "\r\n%100% верно\r\n"},
           {"\r\n54\r\n", "\r\n%50% неверно\r\n"},
           {"\r\n58\r\n", "\r\n[markdown]*текст*\r\n"},
           {"\r\n64\r\n", "\r\nа -> б\r\n"}}) {
    marked.replace(marked.find(from), from.size(), to);
  }
  // Moodle's Aiken import would show the hostile file's «<b>&amp;</b>» and
  // the marked one's arrow escaped: refused there.
  for (const auto& [bytes, aikenRefuses] : {std::pair(sample, false), std::pair(Cp1251::Encode(hostile), true),
                                            std::pair(Cp1251::Encode(xmlLike), false), std::pair(Cp1251::Encode(marked), true)}) {
    // Each file is loaded once and the same table goes to all three exporters, so an exporter must
    // not depend on the one that ran before it.
    const QuestionTable table = LoadQuestionBytes(bytes, "vopros.txt");
    for (const auto& [out, in] : {std::pair(ExportFormat::Gift, BankFormat::Gift), std::pair(ExportFormat::Aiken, BankFormat::Aiken),
                                  std::pair(ExportFormat::MoodleXml, BankFormat::MoodleXml)}) {
      if (out == ExportFormat::Aiken && aikenRefuses) {
        // A refusal has to be this exception. Quietly writing a bank that Moodle would show
        // differently counts as a failure.
        EXPECT_THROW(ExportQuestions(table, out), NotExportable);
        continue;
      }
      const std::string exported = ExportQuestions(table, out);
      // The exported text must be recognised as its own format, whatever its questions contain.
      // This is where the XML-like first question would show itself in a GIFT or Aiken export.
      ASSERT_EQ(BankFormatOf(exported), in) << exported;
      const ::Bank bank = ReadBank(exported, in);
      // Fatal because the loop below indexes the usable questions by position in the set.
      ASSERT_EQ(bank.usable.size(), 10u) << exported;
      QuestionSet set;
      for (std::size_t i = 0; i < set.size(); ++i) set[i] = {bank.usable[i].text, bank.usable[i].options, bank.usable[i].right};
      // Comparing the rebuilt file covers texts, options, right answers and their order in one
      // check, along with the line ends and the encoding.
      EXPECT_EQ(QuestionFileBytesOf(set), bytes) << BankFormatName(in) << "\n" << exported;
    }
  }
}

// Any question file an export accepts comes back from the bank to the byte,
// in each format: files of texts drawn at random from every printable
// Windows-1251 character and from the formats' own syntax.
TEST(QuestionBank, EveryAcceptedExportComesBackWhole) {
  std::vector<std::string> pieces = {"~", "=", "#", "{", "}", ":", "\\", "\\n", "//", "::", "[html]", "[plain]",
                                     "[markdown]", "%50%", "%100%", "->", "A.", "B)", "ANSWER: A", "<b>", "</p>", "<img>",
                                     "&amp;", "&lt;", "&laquo;", "<?xml", "<quiz>", "]]>", "$CATEGORY:", "####", "*", "_"};
  // Taken before the single characters are added, so it marks the border: indexes below it are
  // syntax, the rest are characters.
  const std::size_t syntax = pieces.size();
  // The counter is an int because an unsigned char could not exceed 0xFF and the loop would not
  // end.
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    // 0x7F is a control character and 0x98 has no character in Windows-1251, so neither is
    // printable. The 222 others become UTF-8 pieces.
    if (byte != 0x7F && byte != 0x98) pieces.push_back(Cp1251::Decode(std::string(1, static_cast<char>(byte))));
  }
  // A fixed seed makes a failing file come up again on the next run. The sequence of mt19937 is
  // set by the C++ standard, but that of uniform_int_distribution is not, so another standard
  // library may draw other files.
  std::mt19937 random(20261224);
  // The upper bound is left out, as with indexes: pick(1, 5) gives 1 to 4, a valid right answer.
  // The range must not be empty, or to - 1 would fall below from.
  const auto pick = [&random](std::size_t from, std::size_t to) {
    return std::uniform_int_distribution<std::size_t>(from, to - 1)(random);
  };
  // Half the files have no <, > or &, which Aiken refuses, so that enough come through it too.
  bool markup = true;
  // Captures by reference, so the lambda sees the markup flag as the file loop changes it and
  // advances the one shared generator.
  const auto text = [&] {
    std::string t;
    // The empty string starts the first draw. With markup off, a text holding <, > or & is thrown
    // away whole and drawn again, as one such character is enough for Aiken to refuse the file.
    while (t.empty() || (!markup && t.find_first_of("<>&") != std::string::npos)) {
      t.clear();
      // Joins 1 to 7 pieces. One in three comes from the syntax list, so formats' marks turn up
      // often, next to each other and at the ends of a text, yet do not crowd out ordinary
      // characters.
      for (std::size_t n = pick(1, 8); n > 0; --n) t += pieces[pick(0, 3) == 0 ? pick(0, syntax) : pick(syntax, pieces.size())];
    }
    return t;
  };
  // Counts acceptances by format, to show afterwards that the loop did test something.
  std::map<BankFormat, int> accepted;
  for (int file = 0; file < 300; ++file) {
    markup = file % 2 == 0;
    QuestionSet set;
    // The elements of a braced list are evaluated from left to right, so the draws come in a fixed
    // order and the seed gives the same questions.
    for (EditedQuestion& q : set) q = {text(), {text(), text(), text(), text()}, static_cast<int>(pick(1, 5))};
    const std::string bytes = QuestionFileBytesOf(set);
    const QuestionTable table = LoadQuestionBytes(bytes, "vopros.txt");
    for (const auto& [out, in] : {std::pair(ExportFormat::Gift, BankFormat::Gift), std::pair(ExportFormat::Aiken, BankFormat::Aiken),
                                  std::pair(ExportFormat::MoodleXml, BankFormat::MoodleXml)}) {
      std::string exported;
      // Only a refusal is caught. Any other exception from an exporter leaves the test and fails
      // it.
      try {
        exported = ExportQuestions(table, out);
      } catch (const NotExportable&) {
        continue;  // refused, naming what it cannot carry
      }
      // Counted before the checks, since it measures what the exporter let through, not what came
      // back right.
      ++accepted[in];
      ASSERT_EQ(BankFormatOf(exported), in) << exported;
      const ::Bank bank = ReadBank(exported, in);
      ASSERT_EQ(bank.usable.size(), 10u) << BankFormatName(in) << "\n" << exported;
      QuestionSet back;
      for (std::size_t i = 0; i < back.size(); ++i) back[i] = {bank.usable[i].text, bank.usable[i].options, bank.usable[i].right};
      // Fatal, unlike the check on the fixed files: the first mismatch ends the run and prints its
      // export, instead of hundreds of random files reporting one cause.
      ASSERT_EQ(QuestionFileBytesOf(back), bytes) << BankFormatName(in) << "\n" << exported;
    }
  }
  // Most files have a text that GIFT or Aiken trims; enough come through to mean something.
  for (const BankFormat format : {BankFormat::Gift, BankFormat::Aiken, BankFormat::MoodleXml}) {
    // Without this floor an exporter that refused everything would pass, as each of its files
    // would be skipped. A format with no acceptance has no entry in the map; operator[] then gives
    // 0, which fails.
    EXPECT_GE(accepted[format], 10) << BankFormatName(format);
  }
}

// Spaces at a text's ends, which GIFT and Aiken refuse to carry, go to
// Moodle XML and come back.
TEST(QuestionBank, MoodleXmlKeepsSpacesAtTheEnds) {
  std::string text = Cp1251::Decode(ReadFile(SAMPLE_QUESTIONS));
  // The six characters replaced are CR, LF, 5, 4, CR and LF, so the line breaks are kept and just
  // the option gains a space at each end.
  text.replace(text.find("\r\n54\r\n"), 6, "\r\n 54 \r\n");
  const std::string bytes = Cp1251::Encode(text);
  const ::Bank bank = ReadBank(ExportQuestions(LoadQuestionBytes(bytes, "vopros.txt"), ExportFormat::MoodleXml),
                               BankFormat::MoodleXml);
  ASSERT_EQ(bank.usable.size(), 10u);
  // The spaces must survive both the export and the reader, which folds white space in HTML; an
  // XML export read that way would lose them.
  EXPECT_EQ(bank.usable[0].options[0], " 54 ");
}

TEST(QuestionBank, PicksByNumbersAndRanges) {
  // The second argument is how many usable questions there are, and so the highest number allowed.
  // A range includes both its ends: 7-14 gives eight numbers.
  EXPECT_EQ(ParsePick("1,4,7-14", 20).numbers, (std::vector<int>{1, 4, 7, 8, 9, 10, 11, 12, 13, 14}));
  // Numbers keep the order typed and are not sorted, and spaces about them are ignored.
  EXPECT_EQ(ParsePick(" 3 , 2 ", 3).numbers, (std::vector<int>{3, 2}));
  EXPECT_EQ(ParsePick("2 - 3", 3).numbers, (std::vector<int>{2, 3}));
  // Each row gives a part of the message expected with 20 usable questions. A range that runs past
  // the end names the first number that does not exist: 15-25 reports 21, not 25. Zero is no
  // number, since counting starts at 1, and 99999999 is turned away as a number rather than as a
  // missing question.
  const struct {
    const char* list;
    const char* wrong;
  } bad[] = {
      {"", "номера не названы"},
      {"1,,2", "между запятыми нет номера"},
      {"1,", "между запятыми нет номера"},
      {"0", "«0» — не номер"},
      {"a", "«a» — не номер"},
      {"1-", "«1-» — не номер"},
      {"-3", "«-3» — не номер"},
      {"99999999", "«99999999» — не номер"},
      {"3-2", "в «3-2» конец меньше начала"},
      {"1-9,21", "вопроса 21 нет: пригодных вопросов 20"},
      {"15-25", "вопроса 21 нет: пригодных вопросов 20"},
      {"30-39", "вопроса 30 нет"},
  };
  for (const auto& [list, wrong] : bad) {
    const Pick pick = ParsePick(list, 20);
    EXPECT_NE(pick.wrong.find(wrong), std::string::npos) << list << ": " << pick.wrong;
    // A fault anywhere empties the whole result: in 1-9,21 the first nine numbers are valid, but
    // none is returned, so a caller cannot act on half a list.
    EXPECT_TRUE(pick.numbers.empty()) << list;
  }
}

}  // namespace
