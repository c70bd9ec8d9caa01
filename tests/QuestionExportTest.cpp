#include "QuestionExport.h"

#include <gtest/gtest.h>

#include <string>

#include "Cp1251.h"
#include "TestFiles.h"

namespace {

// Ten questions whose first reads as given (UTF-8), the rest as the test files' usual ones.
QuestionTable WithFirst(const std::string& key, const std::string& text, const std::string& options) {
  std::string first = key + "\r\n" + text + "\r\n" + options;
  std::string rest = Cp1251::Decode(QuestionFileBytes("2"));
  for (int line = 0; line < 6; ++line) rest.erase(0, rest.find("\r\n") + 2);
  return LoadQuestionBytes(Cp1251::Encode(first + rest), "vopros.txt");
}

QuestionTable Plain() { return WithFirst("3", "Сколько?", "54\r\n58\r\n56\r\n64\r\n"); }

// Each format, as Moodle's importers read it: the right option marked, in order.
TEST(QuestionExport, WritesEachFormatAsMoodleReadsIt) {
  const struct {
    ExportFormat format;
    std::string starts;
  } cases[] = {
      {ExportFormat::Gift, "[plain]Сколько? {\n  ~54\n  ~58\n  =56\n  ~64\n}\n\n[plain]Вопрос 2 {\n  ~ответ 1\n  =ответ 2\n"},
      {ExportFormat::Aiken, "Сколько?\nA. 54\nB. 58\nC. 56\nD. 64\nANSWER: C\n\nВопрос 2\nA. ответ 1\n"},
      {ExportFormat::MoodleXml,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n  <question type=\"multichoice\">\n"
       "    <name><text>Вопрос 1</text></name>\n"
       "    <questiontext format=\"plain_text\"><text>Сколько?</text></questiontext>\n"
       "    <single>true</single>\n    <shuffleanswers>false</shuffleanswers>\n"
       "    <answernumbering>123</answernumbering>\n"
       "    <answer fraction=\"0\" format=\"plain_text\"><text>54</text></answer>\n"
       "    <answer fraction=\"0\" format=\"plain_text\"><text>58</text></answer>\n"
       "    <answer fraction=\"100\" format=\"plain_text\"><text>56</text></answer>\n"},
  };
  for (const auto& c : cases) {
    const std::string out = WithoutExportMark(ExportQuestions(Plain(), c.format));
    EXPECT_TRUE(out.starts_with(c.starts)) << out.substr(0, 400);
  }
  EXPECT_TRUE(ExportQuestions(Plain(), ExportFormat::MoodleXml).ends_with("  </question>\n</quiz>\n"));
  EXPECT_EQ(ExportFormatNamed("moodle-xml"), ExportFormat::MoodleXml);
  EXPECT_EQ(ExportFormatNamed("xml"), std::nullopt);
}

// Text that means something to a format is written so that it means nothing.
TEST(QuestionExport, EscapesWhatEachFormatWouldReadAsMarkup) {
  const QuestionTable table = WithFirst("1", "a~b=c#d{e}f:g\\h", "<b>&amp;</b>\r\n\"кавычки\" 'и'\r\nв\r\nг\r\n");
  const std::string gift = WithoutExportMark(ExportQuestions(table, ExportFormat::Gift));
  EXPECT_TRUE(gift.starts_with("[plain]a\\~b\\=c\\#d\\{e\\}f\\:g\\\\h {\n  =<b>&amp;</b>\n")) << gift.substr(0, 100);
  const std::string xml = ExportQuestions(table, ExportFormat::MoodleXml);
  EXPECT_NE(xml.find("<text>a~b=c#d{e}f:g\\h</text>"), std::string::npos);
  EXPECT_NE(xml.find("<text>&lt;b&gt;&amp;amp;&lt;/b&gt;</text>"), std::string::npos);
  EXPECT_NE(xml.find("<text>&quot;кавычки&quot; &#39;и&#39;</text>"), std::string::npos);
  // Moodle's Aiken import escapes an option twice, and would show «&lt;b&gt;»: refused, and said why.
  try {
    ExportQuestions(table, ExportFormat::Aiken);
    ADD_FAILURE() << "exported to Aiken";
  } catch (const NotExportable& e) {
    EXPECT_NE(std::string(e.what()).find("вопрос 1 нельзя перенести в Aiken: в варианте 1 знак «<»"), std::string::npos) << e.what();
  }
}

// What a format cannot carry as the class saw it stops the export, naming
// the question and the field; Moodle XML keeps spaces the others trim.
TEST(QuestionExport, RefusesWhatAFormatCannotCarry) {
  const struct {
    const char* name;
    QuestionTable table;
    const char* says;  // empty when Moodle XML takes it
  } cases[] = {
      {"a key of 5", WithFirst("5", "Сколько?", "54\r\n58\r\n56\r\n64\r\n"), "номер верного ответа «5»"},
      {"a padded key", WithFirst("3 ", "Сколько?", "54\r\n58\r\n56\r\n64\r\n"), "номер верного ответа «3 »"},
      {"an empty option", WithFirst("3", "Сколько?", "54\r\n\r\n56\r\n64\r\n"), "в варианте 2 нет текста"},
      {"a line feed in the question", WithFirst("3", "Сколько\nвсего?", "54\r\n58\r\n56\r\n64\r\n"),
       "в вопросе управляющий символ (знак 10)"},
  };
  for (const auto& c : cases) {
    for (const ExportFormat format : {ExportFormat::Gift, ExportFormat::Aiken, ExportFormat::MoodleXml}) {
      SCOPED_TRACE(c.name);
      try {
        ExportQuestions(c.table, format);
        ADD_FAILURE() << "exported";
      } catch (const NotExportable& e) {
        EXPECT_NE(std::string(e.what()).find("вопрос 1 нельзя перенести"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      }
    }
  }
  // Moodle reads an Aiken question that starts as an option as one, and
  // passes over a line shorter than two characters, the question with it.
  for (const char* start : {"A. Сколько?", "A)Сколько?", "5"}) {
    EXPECT_THROW(ExportQuestions(WithFirst("3", start, "54\r\n58\r\n56\r\n64\r\n"), ExportFormat::Aiken), NotExportable)
        << start;
  }
  const QuestionTable spaced = WithFirst("3", " Сколько?", "54\r\n58 \r\n56\r\n64\r\n");
  for (const ExportFormat format : {ExportFormat::Gift, ExportFormat::Aiken}) {
    EXPECT_THROW(ExportQuestions(spaced, format), NotExportable);
  }
  EXPECT_NE(ExportQuestions(spaced, ExportFormat::MoodleXml).find("<text> Сколько?</text>"), std::string::npos);
}

}  // namespace
