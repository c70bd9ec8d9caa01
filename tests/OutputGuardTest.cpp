// What each tool may write over: every kind of file a teacher's folder holds,
// against every kind of file the tools write.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ClassPage.h"
#include "ClassWorkbook.h"
#include "Convert.h"
#include "Cp1251.h"
#include "Digest.h"
#include "FileError.h"
#include "QuestionExport.h"
#include "TempFolder.h"
#include "TestFiles.h"

namespace {

// Each format is exported from the same question set, so the bank rows in the table differ only in
// their format.
std::string Exported(ExportFormat format) {
  return ExportQuestions(LoadQuestionBytes(QuestionFileBytes("2"), "vopros.txt"), format);
}

// Passes no inputs, so only the file's content and the kind decide. Only FileError counts as a
// refusal; another exception escapes and fails the test.
bool Replaceable(const std::string& name, const OwnKind& kind) {
  try {
    GuardOutput(name, kind, {}, "");
    return true;
  } catch (const FileError&) {
    return false;
  }
}

const std::string kJournal = JournalHeader() + AnswerLines("1111122222") + FinalLines("Оля", 3);

// A page and a workbook of the report's own, made from the journal.
void WriteReportFiles() {
  // The journal has to exist before the page and the workbook are made from it. The names are
  // relative, so both tests create their TempFolder before calling this.
  WriteFile("test_rez.txt", kJournal);
  const auto ignore = [](const JournalWarning&) {};
  WriteClassPage("ours.html", "test_rez.txt", std::nullopt, ignore, "");
  WriteClassWorkbook("ours.xlsx", "test_rez.txt", std::nullopt, ignore, "");
}

}  // namespace

TEST(OutputGuard, ReplacesOnlyAFileProvablyOfItsOwnKind) {
  TempFolder folder;
  WriteReportFiles();
  const std::string page = ReadFile("ours.html");
  // Stops before the closing tag, so the mark at the end of the page is lost as well.
  const std::string body = page.substr(0, page.find("</body>"));
  // Cuts at the last comment opener, which drops the mark and keeps the bytes in front of it. The
  // earlier digest is taken over exactly these bytes, so a note added to that page later no longer
  // matches it.
  const std::string unmarked = page.substr(0, page.rfind("<!--"));
  Digest before;  // the digest pages carried before it went a word at a time
  before.Add(unmarked);
  const std::string earlierPage = unmarked + "<!-- proverka-report: " + before.Hex() + " -->\n";
  const std::string questions = QuestionFileBytes("1");
  // Has the outline of a zip file that holds a workbook, but nothing that shows the report wrote
  // it. The 4-byte signature and 18 zero bytes form the 22-byte end record of a zip without a
  // comment.
  const std::string calcBook = std::string("PK\x03\x04", 4) + "xl/workbook.xml" + std::string("PK\x05\x06", 4) +
                               std::string(18, '\0');
  // The values serve as indexes into `kinds`, so both lists must keep the same order: Gift is 1,
  // and kinds[1] is the GIFT bank.
  enum Writes { Questions, Gift, Aiken, Xml, Page, Book };
  const std::vector<OwnKind> kinds = {QuestionFileKind(), BankKind(ExportFormat::Gift), BankKind(ExportFormat::Aiken),
                                      BankKind(ExportFormat::MoodleXml), PageKind(), WorkbookKind()};
  const struct {
    const char* what;
    std::string bytes;      // empty: the file is already there
    std::vector<Writes> may;  // the kinds that may replace it
  } cases[] = {
      {"a journal", kJournal, {}},
      {"a journal in UTF-8 with a mark", "\xEF\xBB\xBF" + Cp1251::Decode(kJournal), {}},
      {"a journal in UTF-16", Utf16File(Cp1251::Decode(kJournal)), {}},
      {"a journal whose first header was cut", AnswerLines("1111122222") + FinalLines("Оля", 3), {}},
      {"a journal with an empty name", AnswerLines("1111122222") + FinalLines("", 3) + AnswerLines("1111122222"), {}},
      {"a question file", questions, {Questions}},
      {"a question file in UTF-8 with LF", ReplaceAll(Cp1251::Decode(questions), "\r\n", "\n"), {Questions}},
      {"a question file in UTF-16", Utf16File(Cp1251::Decode(questions)), {Questions}},
      {"a question file with a padded key", QuestionFileBytes(" 1"), {Questions}},
      {"a question file short of a line", questions.substr(0, questions.rfind(Cp1251::Encode("ответ 4"))), {}},
      {"an empty file", std::string(), {Questions, Gift, Aiken, Xml, Page, Book}},
      {"notes", "заметки\r\n", {}},
      {"our GIFT", Exported(ExportFormat::Gift), {Gift}},
      {"our Aiken", Exported(ExportFormat::Aiken), {Aiken}},
      {"our Moodle XML", Exported(ExportFormat::MoodleXml), {Xml}},
      {"our GIFT, edited", ReplaceAll(Exported(ExportFormat::Gift), "Вопрос 3", "Вопрос три"), {}},
      {"a GIFT bank of the teacher's", "// мой банк\n" + Exported(ExportFormat::Gift), {}},
      {"our page", page, {Page}},
      {"our page, annotated", ReplaceAll(page, "</body>", "<p>Заметка</p></body>"), {}},
      {"our page without its mark", unmarked, {}},
      {"our page as an earlier version marked it", earlierPage, {Page}},
      {"our earlier page, annotated", ReplaceAll(earlierPage, "</body>", "<p>Заметка</p></body>"), {}},
      {"the teacher's page", "<!DOCTYPE html>\n<html><body>план</body></html>\n", {}},
      {"a page cut short", body, {}},
      {"our workbook", ReadFile("ours.xlsx"), {Book}},
      {"a workbook saved again in Calc", calcBook, {}},
  };
  // Every file is tried against all six kinds. For "our GIFT", `may` is true only at k = 1, so the
  // other five kinds must be refused.
  for (const auto& c : cases) {
    WriteFile("out", c.bytes);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      bool may = false;
      for (const Writes w : c.may) may = may || w == static_cast<Writes>(k);
      EXPECT_EQ(Replaceable("out", kinds[k]), may) << c.what << ", written as " << kinds[k].name;
    }
    // The guard only decides: whether it agreed or refused, the bytes on disk must be the ones
    // written above.
    EXPECT_EQ(ReadFile("out"), c.bytes) << c.what;
  }
}

// Whatever the kind, a file the command also reads is never its output.
TEST(OutputGuard, NeverReplacesAnInput) {
  TempFolder folder;
  WriteReportFiles();
  for (const char* name : {"test_rez.txt", "ours.html", "ours.xlsx"}) {
    // The page is the telling case: PageKind may replace ours.html, as the table above shows, so
    // only its being listed as an input can cause the refusal. The journal and the workbook would
    // be refused for their content too.
    EXPECT_THROW(GuardOutput(name, PageKind(), {{name, "журнал"}}, ""), FileError) << name;
  }
  // An output that does not exist yet passes, even when the command has other inputs.
  EXPECT_NO_THROW(GuardOutput("missing.html", PageKind(), {{"test_rez.txt", "журнал"}}, ""));
}
