#include "QuestionBank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Cp1251.h"
#include "QuestionDocument.h"
#include "QuestionExport.h"
#include "TempFolder.h"

namespace {

std::string Bank(const char* file) { return ReadFile(std::string(BANKS) + "/" + file); }

std::vector<std::string> Whys(const ::Bank& bank) {
  std::vector<std::string> whys;
  for (const SkippedQuestion& s : bank.skipped) whys.push_back(std::to_string(s.line) + " " + s.why);
  return whys;
}

// A bank written from GIFT's published syntax: the multiple-choice questions
// with four options and one right come in as Moodle reads them (titles,
// comments, categories, escapes, HTML and feedback understood); every other
// kind is skipped with its line and the reason.
TEST(QuestionBank, ReadsGiftAsMoodleDoes) {
  const ::Bank bank = ReadBank(Bank("geography.gift"), BankFormat::Gift);
  const std::vector<BankQuestion> expected = {
      {4, "Столица России —", {"Санкт-Петербург", "Москва", "Новосибирск", "Казань"}, 2},
      {11, "Какая формула у воды?", {"H2O", "CO2", "NaCl", "O2"}, 1},
      {19, "Сколько будет 2 = 2?", {"1", "3", "4", "5"}, 3},
      {21, "Знаки { } ~ # : в тексте", {"верно: да", "нет", "может быть", "не знаю"}, 1},
  };
  ASSERT_EQ(bank.usable.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(bank.usable[i].line, expected[i].line);
    EXPECT_EQ(bank.usable[i].text, expected[i].text);
    EXPECT_EQ(bank.usable[i].options, expected[i].options);
    EXPECT_EQ(bank.usable[i].right, expected[i].right);
  }
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{
                            "28 это вопрос «верно/неверно»",
                            "30 это вопрос с кратким ответом: неверных вариантов нет",
                            "32 это вопрос на соответствие",
                            "34 это числовой вопрос",
                            "36 это эссе: вариантов ответа нет",
                            "38 ответы стоят внутри текста (вопрос с пропуском)",
                            "40 у вариантов частичные баллы, а в тесте верен ровно один",
                            "42 вариантов 3, а в тесте их четыре",
                            "44 верных вариантов 2, а нужен один",
                        }));
  EXPECT_EQ(bank.skipped[0].start, "Солнце — звезда. {T}");
}

TEST(QuestionBank, ReadsAikenAsMoodleDoes) {
  const ::Bank bank = ReadBank(Bank("planets.aiken"), BankFormat::Aiken);
  ASSERT_EQ(bank.usable.size(), 2u);
  EXPECT_EQ(bank.usable[0].text, "Какая планета ближе всех к Солнцу?");
  EXPECT_EQ(bank.usable[0].options, (std::array<std::string, 4>{"Венера", "Меркурий", "Марс", "Земля"}));
  EXPECT_EQ(bank.usable[0].right, 2);
  EXPECT_EQ(bank.usable[1].options[1], "4");  // "B)" as well as "B."
  EXPECT_EQ(Whys(bank), (std::vector<std::string>{"15 вариантов не четыре", "23 нет строки ANSWER: в конце"}));
}

// Moodle XML as Moodle writes it: HTML, CDATA, entities and character
// references read, feedback and categories passed over, every other kind of
// question skipped with its line.
TEST(QuestionBank, ReadsMoodleXmlAsMoodleDoes) {
  const ::Bank bank = ReadBank(Bank("chemistry.xml"), BankFormat::MoodleXml);
  ASSERT_EQ(bank.usable.size(), 2u);
  EXPECT_EQ(bank.usable[0].line, 7);
  EXPECT_EQ(bank.usable[0].text, "Какая формула у воды?");
  EXPECT_EQ(bank.usable[0].options, (std::array<std::string, 4>{"H2O", "CO2", "NaCl & KCl", "O₂"}));
  EXPECT_EQ(bank.usable[0].right, 1);
  EXPECT_EQ(bank.usable[1].text, "Какой из них металл?");
  EXPECT_EQ(bank.usable[1].right, 3);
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
  const ::Bank cut = ReadBank(whole.substr(0, whole.find("<question type=\"truefalse\">") + 12), BankFormat::MoodleXml);
  EXPECT_EQ(cut.usable.size(), 2u);
  ASSERT_FALSE(cut.skipped.empty());
  EXPECT_NE(cut.skipped.back().why.find("XML нарушен"), std::string::npos) << cut.skipped.back().why;
}

// A bank is told by what it holds; the program's own question file, or
// other text with braces in it, is none.
TEST(QuestionBank, TellsABankByItsContent) {
  EXPECT_EQ(BankFormatOf(Bank("geography.gift")), BankFormat::Gift);
  EXPECT_EQ(BankFormatOf(Bank("planets.aiken")), BankFormat::Aiken);
  EXPECT_EQ(BankFormatOf(Bank("chemistry.xml")), BankFormat::MoodleXml);
  EXPECT_EQ(BankFormatOf(Cp1251::Decode(ReadFile(SAMPLE_QUESTIONS))), std::nullopt);
  EXPECT_EQ(BankFormatOf("Сколько будет {x}?\nответ\n"), std::nullopt);
  EXPECT_EQ(BankFormatOf(""), std::nullopt);
}

// The program's question file, exported for Moodle and read back as a bank,
// is the same file to the byte: the sample, and text each format must escape
// or keep as it is (spaces at a text's ends are refused on the way out by
// GIFT and Aiken, and kept by Moodle XML).
TEST(QuestionBank, RoundTripsThroughEachFormat) {
  const std::string sample = ReadFile(SAMPLE_QUESTIONS);
  std::string hostile = Cp1251::Decode(sample);
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"Сколько будет семь умножить на восемь?", "a~b=c#d{e}f:g\\h \\n C:\\new  два  пробела"},
           {"\r\n54\r\n", "\r\n<b>&amp;</b> \"кавычки\" 'и'\r\n"},
           {"\r\n58\r\n", "\r\nтаб\tвнутри // не комментарий\r\n"},
           {"\r\n64\r\n", "\r\n=~#{}\r\n"}}) {
    hostile.replace(hostile.find(from), from.size(), to);
  }
  for (const std::string& bytes : {sample, Cp1251::Encode(hostile)}) {
    const QuestionTable table = LoadQuestionBytes(bytes, "vopros.txt");
    for (const auto& [out, in] : {std::pair(ExportFormat::Gift, BankFormat::Gift), std::pair(ExportFormat::Aiken, BankFormat::Aiken),
                                  std::pair(ExportFormat::MoodleXml, BankFormat::MoodleXml)}) {
      const std::string exported = ExportQuestions(table, out);
      ASSERT_EQ(BankFormatOf(exported), in) << exported;
      const ::Bank bank = ReadBank(exported, in);
      ASSERT_EQ(bank.usable.size(), 10u) << exported;
      QuestionSet set;
      for (std::size_t i = 0; i < set.size(); ++i) set[i] = {bank.usable[i].text, bank.usable[i].options, bank.usable[i].right};
      EXPECT_EQ(QuestionFileBytesOf(set), bytes) << BankFormatName(in) << "\n" << exported;
    }
  }
}

// Spaces at a text's ends, which GIFT and Aiken refuse to carry, go to
// Moodle XML and come back.
TEST(QuestionBank, MoodleXmlKeepsSpacesAtTheEnds) {
  std::string text = Cp1251::Decode(ReadFile(SAMPLE_QUESTIONS));
  text.replace(text.find("\r\n54\r\n"), 6, "\r\n 54 \r\n");
  const std::string bytes = Cp1251::Encode(text);
  const ::Bank bank = ReadBank(ExportQuestions(LoadQuestionBytes(bytes, "vopros.txt"), ExportFormat::MoodleXml),
                               BankFormat::MoodleXml);
  ASSERT_EQ(bank.usable.size(), 10u);
  EXPECT_EQ(bank.usable[0].options[0], " 54 ");
}

TEST(QuestionBank, PicksByNumbersAndRanges) {
  EXPECT_EQ(ParsePick("1,4,7-14", 20), (std::vector<int>{1, 4, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(ParsePick(" 3 , 2 ", 3), (std::vector<int>{3, 2}));
  for (const char* bad : {"", "0", "3-2", "21", "1,,2", "a", "1-", "-3", "99999999"}) {
    EXPECT_EQ(ParsePick(bad, 20), std::nullopt) << bad;
  }
}

}  // namespace
