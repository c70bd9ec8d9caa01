/*
 * Builds small Word, Excel and OpenDocument files in memory, or takes saved ones from a folder of
 * samples, and checks what BankInFile makes of them. The string helpers nest: runs go into
 * paragraphs, paragraphs into a body, and the body with its numbering and styles into a zip that
 * Read writes out and loads. Each test but the last walks a table of cases under a SCOPED_TRACE,
 * so a failure names its case. Expected questions hold the place in the document, the text, the
 * four options and the right option counted from 1; a skipped question is one string, its place
 * and then the reason.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BankExpectations.h"
#include "BankFile.h"
#include "FileError.h"
#include "QuestionBank.h"
#include "TempFolder.h"
#include "ZipFiles.h"

namespace {

std::string Office(const std::string& file) { return std::string(BANKS) + "/office/" + file; }

// The order matters: the expected right option is a position here counted from 1, so 3 means
// "три".
const std::array<std::string, 4> kFour = {"один", "два", "три", "четыре"};

// A Word document of `body`, with the numbering and styles given.
std::string Docx(const std::string& body, const std::string& numbering = "", const std::string& styles = "") {
  // Each part is an XML file of its own, so the namespace for the w: prefix is declared again on
  // every root element.
  const std::string w = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  ZipEntries parts = {{"word/document.xml", "<?xml version=\"1.0\"?><w:document" + w + "><w:body>" + body + "</w:body></w:document>"}};
  // An empty argument leaves the part out of the zip altogether, so the shapes without lists or
  // styles also test a document that lacks these parts.
  if (!numbering.empty()) parts.push_back({"word/numbering.xml", "<w:numbering" + w + ">" + numbering + "</w:numbering>"});
  if (!styles.empty()) parts.push_back({"word/styles.xml", "<w:styles" + w + ">" + styles + "</w:styles>"});
  return ZipOf(parts);
}

// A paragraph of Word's: its properties and its runs as given.
std::string P(const std::string& runs, const std::string& properties = "") {
  // The text goes in as it is, without escaping. That lets a caller pass any markup as runs, but a
  // bare & or < in it would break the XML.
  return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + runs + "</w:p>";
}
std::string R(const std::string& text, const std::string& properties = "") {
  // Properties must stand before the text inside a run. xml:space keeps spaces at the edges of the
  // text from being dropped.
  return "<w:r>" + (properties.empty() ? "" : "<w:rPr>" + properties + "</w:rPr>") + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string Listed(int list, int level) {
  // Levels count from 0. The number in numId names a w:num, not the w:abstractNum behind it, which
  // is how two lists can share one definition.
  return "<w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" + std::to_string(list) + "\"/></w:numPr>";
}
// A list whose levels count in the formats given, "%1." and "%2)".
std::string ListDefinition(int list, const std::string& first, const std::string& second, const std::string& overrides = "") {
  // One number serves as both the abstract and the concrete id. In the level texts %1 stands for
  // the counter of level 0 and %2 for that of level 1, so "decimal" and "russianLower" show
  // questions as "1." and options as "а)".
  return "<w:abstractNum w:abstractNumId=\"" + std::to_string(list) + "\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + first +
         "\"/><w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" + second +
         "\"/><w:lvlText w:val=\"%2)\"/></w:lvl></w:abstractNum><w:num w:numId=\"" + std::to_string(list) + "\"><w:abstractNumId w:val=\"" +
         std::to_string(list) + "\"/>" + overrides + "</w:num>";
}

::Bank Read(const std::string& bytes) {
  // Declared first so that it outlives both the writing and the reading of the file.
  TempFolder folder;
  // The name ends in .docx whatever the bytes are. The spreadsheet test passes a workbook and an
  // OpenDocument sheet through here and still expects their own formats, so the format has to come
  // from the contents.
  WriteFile("test.docx", bytes);
  const std::optional<::Bank> bank = BankInFile("test.docx");
  // ASSERT_TRUE can't be used in a function that returns a value. The failure is recorded here and
  // an empty bank goes back, so the caller's comparisons run without touching an empty optional.
  EXPECT_TRUE(bank.has_value());
  return bank.value_or(::Bank{});
}

}  // namespace

// Office files as LibreOffice saves them, and real ones from public
// repositories, counted as a teacher would count their questions.
TEST(OfficeBank, ReadsOfficeFilesAsTeachersCountThem) {
  // Shared by the .docx and .odt rows below: the same test saved in either format must give the
  // same places, texts and answers.
  const std::vector<BankQuestion> numbered = {
      {2, "Столица Франции?", {"Лондон", "Париж", "Берлин", "Мадрид"}, 2},
      {7, "Самая длинная река Европы?", {"Дунай", "Днепр", "Волга", "Рейн"}, 3},
      {13, "Какой океан самый большой?", {"Атлантический", "Индийский", "Тихий", "Северный Ледовитый"}, 3}};
  const std::vector<BankQuestion> tables = {{9, "Сколько будет 2 + 2?", {"3", "4", "5", "22"}, 2},
                                            {25, "Какой газ нужен для дыхания?", {"азот", "кислород", "гелий", "неон"}, 2},
                                            {30, "Сколько ног у паука?", {"6", "8", "10", "4"}, 2}};
  const std::vector<BankQuestion> sheet = {{4, "Символ натрия?", {"N", "Na", "Nt", "So"}, 2},
                                           {5, "Формула воды?", {"HO", "H2O2", "H2O", "OH"}, 3}};
  // Each string begins with the row of the question in the sheet, here 6 and 7, right after the
  // usable ones in rows 4 and 5.
  const std::vector<std::string> sheetSkipped = {
      "6 верный вариант «4» — номер одного варианта и текст другого: неясно, который верен",
      "7 верный вариант «Д» — не номер, не буква и не текст одного из вариантов"};
  const struct {
    const char* file;
    BankFormat format;
    std::vector<BankQuestion> usable;  // all of them, or the first ones
    // Counts the whole file, while the list above may hold only its beginning: quiz-no-header.xlsx
    // lists 2 questions of 10, and pdd-questions.ods lists none of its 29.
    std::size_t count;
    std::vector<std::string> skipped;  // all of them, or the first ones
    std::size_t skippedCount;
  } files[] = {
      {"numbered.docx", BankFormat::WordDocument, numbered, 3, {"18 верных вариантов 2, а в тесте он один"}, 1},
      {"numbered.odt", BankFormat::OpenDocumentText, numbered, 3, {"18 верных вариантов 2, а в тесте он один"}, 1},
      {"tables.docx", BankFormat::WordDocument, tables, 3, {"17 вариантов 3, а в тесте их четыре"}, 1},
      {"tables.odt", BankFormat::OpenDocumentText, tables, 3, {"17 вариантов 3, а в тесте их четыре"}, 1},
      {"sheet.xlsx", BankFormat::ExcelWorkbook, sheet, 2, sheetSkipped, 2},
      {"sheet.ods", BankFormat::OpenDocumentSheet, sheet, 2, sheetSkipped, 2},
      {"quiz-no-header.xlsx", BankFormat::ExcelWorkbook,
       {{1, "Сколько планет в солнечной системе", {"2", "11", "8", "7"}, 3},
        {2, "Во сколько лет гражданин получает паспорт РФ", {"20", "13", "14", "18"}, 3}},
       10, {}, 0},
      {"pdd-questions.xlsx", BankFormat::ExcelWorkbook,
       {{2, "При какой неисправности разрешается эксплуатация транспортного средства?",
         {"Не работают запорные устройства топливных баков",
          "Не работают механизм регулировки и фиксирующее устройство сиденья водителя",
          "Не работает устройство обдува ветрового стекла", "Не работает стеклоподъемник"},
         4}},
       29, {"4 вариантов 3, а в тесте их четыре"}, 156},
      {"pdd-questions.ods", BankFormat::OpenDocumentSheet, {}, 29, {"4 вариантов 3, а в тесте их четыре"}, 156},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::optional<::Bank> bank = BankInFile(Office(f.file));
    // Ends the test here if there is no bank, since the lines below dereference it.
    ASSERT_TRUE(bank.has_value());
    EXPECT_EQ(bank->format, f.format);
    EXPECT_EQ(bank->usable.size(), f.count);
    EXPECT_EQ(bank->skipped.size(), f.skippedCount);
    ::Bank first = *bank;
    // Cuts the copy to the length of the expected list, so that only the first questions are
    // compared. The min keeps resize from growing a result that is too short, which would add
    // blank questions to it.
    first.usable.resize(std::min(first.usable.size(), f.usable.size()));
    first.skipped.resize(std::min(first.skipped.size(), f.skipped.size()));
    ExpectUsable(first, f.usable);
    EXPECT_EQ(Whys(first), f.skipped);
  }
  // EXPECT_THROW checks only the type of the exception, so the inner try looks at the message
  // first and then throws it on.
  EXPECT_THROW(
      {
        try {
          BankInFile(Office("not-a-test.docx"));
        } catch (const FileError& e) {
          EXPECT_NE(std::string(e.what()).find("— документ Word, но теста в нём не найдено: ожидались нумерованные вопросы"),
                    std::string::npos)
              << e.what();
          throw;
        }
      },
      FileError);
}

// Word's ways of showing a test, each in a document made to show it: what
// the numbers, the emphasis and the tables say, and what the page does not
// show left out.
TEST(OfficeBank, ReadsWordAsThePageShowsIt) {
  // Four option paragraphs with the same properties. `right` counts from 1, so 0 matches none of
  // them and leaves every option unmarked, for the shapes whose answer comes from a key.
  const auto options = [](const std::string& properties, int right, const std::string& rightRun = "<w:b/>") {
    std::string out;
    for (int o = 0; o < 4; ++o) out += P(R(kFour[static_cast<std::size_t>(o)], o + 1 == right ? rightRun : ""), properties);
    return out;
  };
  // Options typed with their letters, `run` the properties of each.
  const auto lettered = [](const std::string& run) {
    return P(R("а) один", run)) + P(R("б) два", run)) + P(R("в) три", run)) + P(R("г) четыре", run));
  };
  const std::string decimalAndRussian = ListDefinition(1, "decimal", "russianLower");
  // The place of a question is its paragraph, counted from 1: a question and its four options fill
  // 1 to 5, so the next one stands at 6, or at 7 with a prose paragraph between. In the shape with
  // styles, "б" and "в" are bold by style while "а" is made plain and "г" has no style; two bold
  // options settle nothing, and the line "Ответы: 1 – б" gives 2.
  const struct {
    // In the shape with a table of keys, list 6 shares the definition of list 5 but starts at 2,
    // so "Другой?" is question 2 and takes the key from the second row. The deleted "а" in that
    // cell must not count, leaving "г", option 4. The options are lettered in Latin by the list
    // and the keys are Russian, so they meet by position.
    const char* what;
    std::string docx;
    std::vector<BankQuestion> usable;
    std::vector<std::string> skipped;
  } shapes[] = {
      {"questions numbered by the list, options lettered by it, the right one bold",
       Docx(P(R("Первый?"), Listed(1, 0)) + options(Listed(1, 1), 3) + P(R("Второй?"), Listed(1, 0)) + options(Listed(1, 1), 1),
            decimalAndRussian),
       {{1, "Первый?", kFour, 3}, {6, "Второй?", kFour, 1}},
       {}},
      {"options in a bulleted list, the right one underlined through a character style",
       Docx(P(R("1. Вопрос?")) + options(Listed(2, 0), 4, "<w:rStyle w:val=\"Right\"/>"), ListDefinition(2, "bullet", "bullet"),
            "<w:style w:type=\"character\" w:styleId=\"Right\"><w:rPr><w:u w:val=\"single\"/></w:rPr></w:style>"),
       {{1, "Вопрос?", kFour, 4}},
       {}},
      {"the list from the paragraph's style; a question all in bold and a run made plain",
       Docx(P(R("Вопрос?", "<w:b/>"), "<w:pStyle w:val=\"Q\"/>") + P(R("а) один", "<w:b w:val=\"0\"/>"), "<w:pStyle w:val=\"Q2\"/>") +
                P(R("б) два"), "<w:pStyle w:val=\"Q2\"/>") + P(R("в) три"), "<w:pStyle w:val=\"Q2\"/>") + P(R("г) четыре")) +
                P(R("Ответы: 1 – б")),
            ListDefinition(3, "decimal", "decimal"),
            "<w:style w:type=\"paragraph\" w:styleId=\"Q\"><w:pPr><w:numPr><w:numId w:val=\"3\"/></w:numPr></w:pPr></w:style>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Q2\"><w:rPr><w:b/></w:rPr></w:style>"),
       {{1, "Вопрос?", {"один", "два", "три", "четыре"}, 2}},
       {}},
      {"a list started over by its own numbering, a table of keys, text that is not shown",
       Docx(P(R("Вопрос?"), Listed(5, 0)) + options(Listed(5, 1), 0) + P(R("Другой?"), Listed(6, 0)) + options(Listed(6, 1), 0) +
                "<w:tbl><w:tr><w:tc>" + P(R("1")) + "</w:tc><w:tc>" + P(R("в")) + "</w:tc></w:tr><w:tr><w:tc>" + P(R("2")) +
                "</w:tc><w:tc>" + P(R("<w:del><w:r><w:delText>а</w:delText></w:r></w:del>") + R("г")) + "</w:tc></w:tr></w:tbl>",
            ListDefinition(5, "decimal", "lowerLetter") +
                "<w:num w:numId=\"6\"><w:abstractNumId w:val=\"5\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"2\"/>"
                "</w:lvlOverride></w:num>"),
       {{1, "Вопрос?", kFour, 3}, {6, "Другой?", kFour, 4}},
       {}},
      {"a drawing's text box, a tab stop and a tracked change's old properties are no text",
       Docx(P("<w:r><w:drawing><w:p><w:r><w:t>1. Не вопрос</w:t></w:r></w:p></w:drawing></w:r>" + R("1. Вопрос?"),
              "<w:tabs><w:tab w:val=\"left\" w:pos=\"0\"/></w:tabs><w:pPrChange><w:pPr><w:numPr><w:numId w:val=\"9\"/></w:numPr>"
              "</w:pPr></w:pPrChange>") +
            P(R("а)") + "<w:r><w:tab/></w:r>" + R("один", "<w:b/>")) + P(R("б) два")) + P(R("в) три")) + P(R("г) четыре"))),
       {{1, "Вопрос?", kFour, 1}},
       {}},
      {"all four bold say nothing; a prose paragraph after the options is none of them",
       Docx(P(R("1. Вопрос?")) + lettered("") + P(R("Все варианты ниже — жирным.")) + P(R("2. Жирный?")) + lettered("<w:b/>")),
       {},
       {"1 верный вариант не отмечен ни знаком, ни жирным шрифтом или подчёркиванием, ни в списке ответов",
        "7 верный вариант не отмечен ни знаком, ни жирным шрифтом или подчёркиванием, ни в списке ответов"}},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.what);
    const ::Bank bank = Read(shape.docx);
    ExpectUsable(bank, shape.usable);
    EXPECT_EQ(Whys(bank), shape.skipped);
  }
}

// Damaged, hostile and other zips: a sentence saying what is wrong, never a
// crash or memory past the bound, and a zip of something else no bank.
TEST(OfficeBank, RefusesDamagedAndHostileZips) {
  // With neither numbering nor styles this zip has a single part, so the offsets patched below all
  // concern word/document.xml.
  const std::string good = Docx(P(R("1. Вопрос?")) + P(R("+ один")) + P(R("- два")) + P(R("- три")) + P(R("- четыре")));
  const auto patched = [&good](std::size_t from, const std::string& bytes) {
    std::string out = good;
    // Overwrites as many bytes as it is given, so the length and all other offsets stay as they
    // were. `good` itself is not changed, and each case starts from a whole file.
    out.replace(from, bytes.size(), bytes);
    return out;
  };
  // The signature of a central directory entry. Counted from it, the flags are at 8, where bit 0
  // means encrypted, and the unpacked size is at 24. The bytes 00 00 00 10 are little-endian for
  // 0x10000000, 256 MB, twice the bound in the message. The offset of the directory itself is in
  // the end record, 6 bytes before the end of a zip without a comment.
  const std::size_t directory = good.rfind(std::string("PK\x01\x02", 4));
  const struct {
    const char* what;
    // Bytes with zeros in them are given with an explicit length, as a plain literal would end at
    // its first zero.
    std::string bytes;
    const char* said;  // empty: no bank at all
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "нет его оглавления в конце"},
      {"a flipped byte in the text", patched(60, "\xFF"), "повреждена"},
      {"a password", patched(directory + 8, std::string("\x01", 1)), "защищена паролем"},
      {"a size past the bound, however little it packs", patched(directory + 24, std::string("\x00\x00\x00\x10", 4)),
       "больше 128 МБ"},
      {"a directory that points past the file", patched(good.size() - 6, std::string("\xFF\xFF\xFF\x7F", 4)),
       "за пределы файла"},
      {"broken XML", ZipOf({{"word/document.xml", "<w:document><w:body><w:p></w:body>"}}), "</w:body> не закрывает <w:p>"},
      {"XML cut short", ZipOf({{"word/document.xml", "<w:document><w:body>"}}), "не закрыт <w:body>"},
      {"an entity of no one's", ZipOf({{"word/document.xml", "<w:document>&xxe;</w:document>"}}), "ссылка «&xxe;» не объявлена"},
      {"stored, not deflated", ZipOf({{"word/document.xml", "<w:document/>"}}, false), "теста в нём не найдено"},
      {"a presentation", ZipOf({{"mimetype", "application/vnd.oasis.opendocument.presentation"}, {"content.xml", "<x/>"}}),
       nullptr},
      {"a zip of pictures", ZipOf({{"a.png", "png"}}), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteFile("test.docx", c.bytes);
    // Another kind of file gives an empty optional, not an exception: only a file taken for a
    // document is worth a message.
    if (c.said == nullptr) {
      EXPECT_FALSE(BankInFile("test.docx").has_value());
      continue;
    }
    try {
      BankInFile("test.docx");
      // Without this a damaged file that was read with no exception would pass unnoticed.
      ADD_FAILURE() << "read";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
      // The message must also name the file, not only the fault.
      EXPECT_NE(std::string(e.what()).find("«test.docx»"), std::string::npos) << e.what();
    }
  }
}

// Spreadsheets as Excel and LibreOffice write them: shared and inline
// strings, cells that skip columns, rich text and its phonetic guide, rows
// and cells repeated past any sheet's size.
TEST(OfficeBank, ReadsSheetsAsTheyAreSaved) {
  // The table starts at B3, so columns and rows must come from the cell references and not from
  // counting elements: the question in row 4 is expected at place 4 though it is the second row
  // saved. Cells of type "s" hold an index into the shared strings, 0 to 3 being the option
  // headings.
  const std::string header = "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>Вопрос</t></is></c><c r=\"C3\" t=\"s\"><v>0</v></c>"
                             "<c r=\"D3\" t=\"s\"><v>1</v></c><c r=\"E3\" t=\"s\"><v>2</v></c><c r=\"F3\" t=\"s\"><v>3</v></c>"
                             "<c r=\"G3\" t=\"inlineStr\"><is><t>Верный</t></is></c></row>";
  // String 4 is split into two runs that join into "Сколько будет?". The rPh text is a reading aid
  // and must stay out of it.
  const std::string shared = "<sst><si><t>Вариант 1</t></si><si><t>Вариант 2</t></si><si><t>Вариант 3</t></si><si><t>Вариант 4</t></si>"
                             "<si><r><t>Сколько </t></r><r><rPr><b/></rPr><t>будет?</t></r><rPh><t>ふりがな</t></rPh></si></sst>";
  // Three more kinds of cell: shared text for the question, bare numbers for the options, and for
  // the key a formula with its saved result "b", which means option 2.
  const std::string row = "<row r=\"4\"><c r=\"B4\" t=\"s\"><v>4</v></c><c r=\"C4\"><v>1</v></c><c r=\"D4\"><v>2</v></c>"
                          "<c r=\"E4\"><v>3</v></c><c r=\"F4\"><v>4</v></c><c r=\"G4\" t=\"str\"><f>\"b\"</f><v>b</v></c></row>";
  // The sheet is found through its relationship id, and the target begins with a slash, so it is a
  // path from the root of the zip and not from xl/.
  const std::string workbook = ZipOf({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"Тест\" r:id=\"rId7\"/></sheets></workbook>"},
                                      {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId7\" Target=\"/xl/worksheets/тест.xml\"/>"
                                                                     "</Relationships>"},
                                      {"xl/sharedStrings.xml", shared},
                                      {"xl/worksheets/тест.xml", "<worksheet><sheetData>" + header + row + "</sheetData></worksheet>"}});
  // A billion empty cells in one element, inside a row repeated 1048000 times below: expanding
  // them literally would exhaust memory.
  const std::string cells = "<table:table-cell office:value-type=\"string\"><text:p>Что?</text:p></table:table-cell>"
                            "<table:table-cell table:number-columns-repeated=\"1000000000\"/>";
  std::string odsRow = "<table:table-row>";
  for (const char* cell : {"Question", "A", "B", "C", "D", "Key"}) odsRow += std::string("<table:table-cell><text:p>") + cell + "</text:p></table:table-cell>";
  // The two paragraphs of the question cell join with a space into "Первая строка?". One cell
  // repeated 4 times fills all four options, so a repeat with text in it does have to be expanded;
  // the key "б" gives option 2.
  odsRow += "</table:table-row><table:table-row><table:table-cell><text:p>Первая</text:p><text:p>строка?</text:p></table:table-cell>"
            "<table:table-cell table:number-columns-repeated=\"4\"><text:p>да</text:p></table:table-cell>"
            "<table:table-cell><text:p>б</text:p></table:table-cell></table:table-row>"
            "<table:table-row table:number-rows-repeated=\"1048000\">" + cells + "</table:table-row>";
  // The same table is there twice, yet the expectations below hold its questions once.
  const std::string ods = ZipOf({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                 {"content.xml", "<office:document-content><office:body><office:spreadsheet><table:table>" + odsRow +
                                                     "</table:table><table:table>" + odsRow + "</table:table></office:spreadsheet>"
                                                     "</office:body></office:document-content>"}});
  {
    const ::Bank bank = Read(workbook);
    EXPECT_EQ(bank.format, BankFormat::ExcelWorkbook);
    ExpectUsable(bank, {{4, "Сколько будет?", {"1", "2", "3", "4"}, 2}});
  }
  {
    const ::Bank bank = Read(ods);
    EXPECT_EQ(bank.format, BankFormat::OpenDocumentSheet);
    ExpectUsable(bank, {{2, "Первая строка?", {"да", "да", "да", "да"}, 2}});
    // The repeated row is reported once, at its first place, 3, and not once for each repeat.
    EXPECT_EQ(Whys(bank), (std::vector<std::string>{"3 вариантов 0, а в тесте их четыре"}));
  }
}
