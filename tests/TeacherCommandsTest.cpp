// The teacher's tools as commands: their output and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "FileError.h"
#include "JournalWriter.h"
#include "ResultsPage.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "ZipFiles.h"

namespace {

struct Outcome {
  int status;
  std::string output;
};

// Runs `command` through the shell; its output is what it writes to either stream.
Outcome RunCommand(const std::string& command) {
  Outcome outcome{-1, {}};
  FILE* pipe = ::popen(("{ " + command + "; } 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) outcome.output.append(buffer, got);
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// A command, the exit status it must end with, and a part of what it must say.
struct CommandCase {
  std::string command;
  int status;
  std::string says;
};

void ExpectOutcomes(const std::vector<CommandCase>& cases, const std::string& prefix = "") {
  for (const CommandCase& c : cases) {
    const Outcome outcome = RunCommand(prefix + c.command);
    EXPECT_EQ(outcome.status, c.status) << c.command << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.command << "\n" << outcome.output;
  }
}

const std::string kCheck = CHECK_TOOL;
const std::string kReport = REPORT_TOOL;

TEST(TeacherCommands, CheckSaysHowTheFileWillRun) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  WriteFile("broken.txt", QuestionFileBytes("1 "));
  ExpectOutcomes({
      {kCheck, 0, "vopros.txt: проблем не найдено"},
      {kCheck + " broken.txt", 1, "broken.txt:55: номер верного ответа вопроса 10 — «1 »"},
      {kCheck + " missing.txt", 2, "missing.txt: не удалось открыть файл «missing.txt»: файла нет."},
      {kCheck + " --help", 0, "Код выхода: 0"},
      {kCheck + " a b", 2, "proverka-check: проверяется один файл за раз, а названо 2: «a», «b». Справка: proverka-check --help\n"},
  });
}

TEST(TeacherCommands, ConvertReplacesTheFileWholeOrNotAtAll) {
  TempFolder folder;
  const std::string target = QuestionFileBytes("3");
  WriteFile("in.txt", ReplaceAll(target, "\r\n", "\n"));
  EXPECT_EQ(RunCommand(kCheck + " --convert in.txt in.txt").status, 0);
  EXPECT_EQ(ReadFile("in.txt"), target);

  WriteFile("bad.txt", "1\n\xE2\x9C\x93\n");
  const std::string before = QuestionFileBytes("4");
  WriteFile("out.txt", before);
  const Outcome bad = RunCommand(kCheck + " --convert bad.txt out.txt");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("bad.txt:2:1:"), std::string::npos) << bad.output;
  EXPECT_EQ(ReadFile("out.txt"), before);
  EXPECT_EQ(RunCommand(kCheck + " --convert in.txt no-such-folder/out.txt").status, 2);

  // UTF-8 but for one byte: converting either way would spoil text, so nothing is written.
  WriteFile("stray.txt", "1\nВопрос \xC3 в UTF-8\n");
  const Outcome stray = RunCommand(kCheck + " --convert stray.txt out.txt");
  EXPECT_EQ(stray.status, 1);
  EXPECT_NE(stray.output.find("stray.txt:2:8: байт 0xC3 не составляет символа UTF-8"), std::string::npos) << stray.output;
  EXPECT_EQ(ReadFile("out.txt"), before);
}

// Notepad's «Юникод» is UTF-16 with a byte-order mark: the tools read it as
// the text it is, a question file and a bank alike, in either byte order.
TEST(TeacherCommands, TextSavedAsUtf16IsReadAsText) {
  TempFolder folder;
  const std::string questions = QuestionFileBytes("3");
  std::string bank;
  for (int n = 1; n <= 10; ++n) bank += "Вопрос " + std::to_string(n) + " {\n  ~а\n  =б\n  ~в\n  ~г\n}\n\n";
  WriteFile("le.txt", Utf16File(Cp1251::Decode(questions)));
  WriteFile("be.txt", Utf16File(Cp1251::Decode(questions), Endian::Big));
  WriteFile("bank.gift", Utf16File(bank));
  WriteFile("in-place.txt", Utf16File(Cp1251::Decode(questions)));
  ExpectOutcomes({
      {kCheck + " le.txt", 1, "le.txt: файл сохранён в кодировке UTF-16 (в Блокноте она называется «Юникод»)"},
      {kCheck + " be.txt", 1, "proverka-check --convert be.txt be.txt\nbe.txt: 1 проблема."},
      {kCheck + " --convert le.txt from-le.txt", 0, "from-le.txt: записан в Windows-1251"},
      {kCheck + " --convert be.txt from-be.txt", 0, "from-be.txt: записан в Windows-1251"},
      {kCheck + " --convert in-place.txt in-place.txt", 0, "in-place.txt: записан в Windows-1251"},
      {kCheck + " --list bank.gift", 0, "10. Вопрос 10 (строка 64; верный 2: б)"},
      {kCheck + " --convert bank.gift from-bank.txt", 0, "from-bank.txt: записан из банка GIFT"},
  });
  for (const char* name : {"from-le.txt", "from-be.txt", "in-place.txt"}) EXPECT_EQ(ReadFile(name), questions) << name;
  EXPECT_TRUE(Cp1251::Decode(ReadFile("from-bank.txt")).starts_with("2\r\nВопрос 1\r\nа\r\n"));
}

TEST(TeacherCommands, ReportPrintsCsvAndWarnsOnStandardError) {
  TempFolder folder;
  WriteFile("test_rez.txt", JournalHeader() + AnswerLines("1234123412") + FinalLines("Оля", 3) + "???\r\n");
  const Outcome report = RunCommand(kReport + " 2>/dev/null");  // the table alone
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(report.output.find("1,1,Оля,1,2,3,4,1,2,3,4,1,2,3,\r\n"), std::string::npos) << report.output;
  const Outcome warnings = RunCommand(kReport + " 2>&1 >/dev/null");  // the warnings alone
  EXPECT_NE(warnings.output.find("test_rez.txt:15: непонятная строка «???»"), std::string::npos) << warnings.output;
  EXPECT_EQ(RunCommand(kReport + " nothing.txt").status, 2);
}

// A class answering together in one folder: the table, the page and the
// workbook give each answer to its own student, and all three show a grade
// changed afterwards; a copy of the journal without its index cannot.
TEST(TeacherCommands, EveryOutputTellsAClassAnsweringTogetherApart) {
  TempFolder folder;
  constexpr int kStudents = 6;
  std::string start;
  for (int s = 0; s < kStudents; ++s) {
    start += std::string(JOURNAL_WRITER) + " student 'Ученик " + std::to_string(s) + "' " + std::to_string(s) + " & ";
  }
  ASSERT_EQ(RunCommand(start + "touch go; wait").status, 0);
  std::string journal = ReadFile("test_rez.txt");
  const std::string changed = Cp1251::Encode("Ученик 2 3 \r\n");
  ASSERT_NE(journal.find(changed), std::string::npos);
  journal.replace(journal.find(changed), changed.size(), Cp1251::Encode("Ученик 2 5 \r\n"));
  WriteFile("test_rez.txt", journal);

  const Outcome table = RunCommand(kReport + " 2>warnings.txt");
  EXPECT_EQ(table.status, 0) << table.output;
  for (int s = 0; s < kStudents; ++s) {
    const std::string name = "Ученик " + std::to_string(s);
    std::string answers;
    for (int q = 1; q <= 10; ++q) answers += std::string(",") + StudentOption(name, q);
    const std::string row = name + answers + (s == 2 ? ",5,изменено после записи\r\n" : ",3,\r\n");
    EXPECT_NE(table.output.find(row), std::string::npos) << row << "\n" << table.output;
  }
  EXPECT_NE(ReadFile("warnings.txt").find("«Ученик 2» (запуск"), std::string::npos) << ReadFile("warnings.txt");
  ASSERT_EQ(RunCommand(kReport + " --html page.html && " + kReport + " --xlsx book.xlsx").status, 0);
  for (const std::string& shown : {ReadFile("page.html"), ZipEntry(ReadFile("book.xlsx"), "xl/worksheets/sheet1.xml")}) {
    EXPECT_NE(shown.find("изменено после записи"), std::string::npos);
    EXPECT_EQ(shown.find("одновременно"), std::string::npos);
  }
  std::filesystem::rename("test_rez.idx", "elsewhere.idx");
  EXPECT_NE(RunCommand(kReport + " 2>/dev/null").output.find("тест шёл одновременно с другим"), std::string::npos);
}

// The lesson as it goes: each event is out as soon as it is seen, even to a
// file, and Ctrl+C ends the following with status 0. A journal given where
// the key goes, or the key where the journal goes, is said at once.
TEST(TeacherCommands, TheLessonIsFollowedUntilCtrlC) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  WriteFile("spisok.txt", "Анна\nБорис Орлов\n");
  const Outcome lesson = RunCommand(
      kReport + " --follow --key vopros.txt > lesson.txt 2> notices.txt & follow=$!; " + JOURNAL_WRITER +
      " student Анна 1 > /dev/null & sleep 1; touch go; "
      "for i in $(seq 100); do grep -q закончен lesson.txt && break; sleep 0.1; done; "
      "kill -INT $follow; wait $follow; echo status $?");
  EXPECT_EQ(lesson.output, "status 0\n");
  const std::string lines = ReadFile("lesson.txt");
  std::string events;
  int answers = 0;
  ASSERT_TRUE(lines.ends_with("\n")) << lines;  // every line sent whole
  for (std::size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
    const std::string line = lines.substr(at, lines.find('\n', at) - at);
    ASSERT_EQ(line.find('\t'), 8u) << line;  // after the time, HH:MM:SS
    if (line.find("\tответ\t1.1\tАнна\tвопрос ") != std::string::npos) ++answers;
    else events += line.substr(9) + "\n";
  }
  EXPECT_EQ(answers, 10) << lines;
  EXPECT_NE(events.find("начат\t1.1\tАнна\t\n"), std::string::npos) << lines;
  // Those on the class list who had not started when the following began.
  EXPECT_TRUE(events.starts_with("не начинал(а)\t\tАнна\t\nне начинал(а)\t\tБорис Орлов\t\n")) << lines;
  EXPECT_NE(events.find("закончен\t1.1\tАнна\tоценка 3, верно "), std::string::npos) << lines;
  EXPECT_NE(ReadFile("notices.txt").find("журнала «test_rez.txt» пока нет"), std::string::npos);
  // The question file followed as a journal: said when it is first read.
  const Outcome wrong = RunCommand("timeout --preserve-status -s INT 2 " + kReport + " --follow vopros.txt; echo status $?");
  EXPECT_NE(wrong.output.find("не удалось прочитать или отнести к тесту: 60 (тот ли это файл?)"), std::string::npos) << wrong.output;
  EXPECT_NE(wrong.output.find("status 0"), std::string::npos) << wrong.output;
}

// Nothing that is not a regular file is read, and refusing it never waits.
TEST(TeacherCommands, RefuseWhatIsNotAPlainFileAtOnce) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  ExpectOutcomes({
      {kCheck + " fifo", 2, "fifo: не удалось открыть файл «fifo»: это не обычный файл"},
      {kReport + " fifo", 2, "это не обычный файл"},
      {kCheck + " --convert fifo out.txt", 2, "это не обычный файл"},
      {kCheck + " /dev/stdin < vopros.txt", 0, "проблем не найдено"},
      {"cat vopros.txt | " + kCheck + " /dev/stdin", 2, "это не обычный файл"},
  }, "timeout 10 ");
}

TEST(TeacherCommands, ReportWithAKeyAndAsAPage) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  WriteFile("test_rez.txt", JournalHeader() + AnswerLines("1111122222") + FinalLines("<Оля>", 3));
  ASSERT_EQ(RunCommand(kReport + " --html old.html").status, 0);
  const std::string oldPage = ReadFile("old.html");
  ::chmod("old.html", 0444);
  ExpectOutcomes({
      {kReport + " --key vopros.txt", 0, ",оценка,верных,замечание\r\n1,1,<Оля>,1,1,1,1,1,2,2,2,2,2,3,5,\r\n"},
      {kReport + " --key vopros.txt --questions", 0, "\r\n6,Вопрос 6,1,1,0,0,0,1,0,0,0,0.00\r\n"},
      {kReport + " --questions", 2, "для --questions нужен файл вопросов: добавьте --key vopros.txt"},
      {kReport + " --key missing.txt", 2, "Не найден файл вопросов «missing.txt»"},
      {kReport + " --html page.html --key vopros.txt", 0, "page.html: страница записана, тестов: 1."},
      {kReport + " --html old.html", 2, "не удалось записать страницу «old.html»: файл защищён от записи"},
      {kReport + " --xlsx book.xlsx --key vopros.txt", 0, "book.xlsx: таблица записана, тестов: 1."},
      {kReport + " --xlsx book.xlsx --html page.html", 2, "«--html» и «--xlsx» вместе не выводятся"},
      {kReport + " --xlsx book.xlsx --key vopros.txt --questions", 2, "«--xlsx» и «--questions» вместе не выводятся"},
      {kReport + " --html", 2, "proverka-report: после «--html» нужно имя файла страницы. Справка: proverka-report --help\n"},
      {kReport + " --frobnicate", 2, "неизвестный ключ «--frobnicate»"},
      {kReport + " a.txt b.txt", 2, "журнал назван дважды: «a.txt» и «b.txt»"},
      {kReport + " --key a --key b", 2, "«--key» указан дважды"},
      {kReport + " --follow --html page.html", 2, "«--html» и «--follow» вместе не выводятся"},
      {kReport + " --follow --key test_rez.txt vopros.txt", 2, "test_rez.txt"},
      {"TMPDIR=/nonexistent " + kReport + " --xlsx new.xlsx", 2,
       "не удалось записать таблицу «new.xlsx»: не удалось создать временную папку для сборки таблицы: "},
  });
  EXPECT_FALSE(std::filesystem::exists("new.xlsx"));
  EXPECT_NE(ReadFile("page.html").find("&lt;Оля&gt;"), std::string::npos);
  EXPECT_EQ(ReadFile("old.html"), oldPage);
}

// The grades for the register from the class list beside the journal, in a
// folder of its own; without a list it says where one should be.
TEST(TeacherCommands, GradesFollowTheClassList) {
  TempFolder folder;
  ::mkdir("класс", 0755);
  WriteFile("класс/test_rez.txt", JournalHeader() + AnswerLines("1111122222") + FinalLines("ольга петрова", 4));
  ExpectOutcomes({
      {kReport + " --grades класс/test_rez.txt", 2, "Нет списка класса «класс/spisok.txt»"},
      {kReport + " --grades --html page.html класс/test_rez.txt", 2, "«--html» и «--grades» вместе не выводятся"},
  });
  WriteFile("класс/spisok.txt", Cp1251::Encode("ФИО\tE-mail\r\nПетрова Ольга\tolga@school.ru\r\nСомов Ян\t\r\n"));
  ExpectOutcomes({{kReport + " --grades класс/test_rez.txt", 0,
                   "ФИО,E-mail,Оценка,Законченных тестов,Лучшая оценка,Замечание\r\nПетрова Ольга,olga@school.ru,4,1,4,\r\n"
                   "Сомов Ян,,,0,,не проходил(а)\r\n"},
                  {kReport + " --html класс/page.html класс/test_rez.txt", 0, "страница записана"},
                  {kReport + " --xlsx класс/book.xlsx класс/test_rez.txt", 0, "таблица записана"}});
  // The page and the workbook show the listed name beside the typed one, and the register's table.
  const std::string page = ReadFile("класс/page.html");
  EXPECT_NE(page.find("ольга петрова<br><span class=\"note\">по списку: Петрова Ольга</span>"), std::string::npos);
  EXPECT_NE(page.find("<h2 class=\"ledger\">Ведомость</h2>"), std::string::npos);
  EXPECT_NE(page.find("<td>Сомов Ян</td>"), std::string::npos);
  const std::string book = ReadFile("класс/book.xlsx");
  EXPECT_NE(ZipEntry(book, "xl/workbook.xml").find("name=\"Ведомость\""), std::string::npos);
  EXPECT_NE(ZipEntry(book, "xl/worksheets/sheet1.xml").find("По списку"), std::string::npos);
  EXPECT_NE(ZipEntry(book, "xl/worksheets/sheet2.xml").find("не проходил(а)"), std::string::npos);
}

// The workbook and the page are put together in a scratch folder of their
// own, which goes with whatever it held, written or not.
TEST(TeacherCommands, AWorkbookOrAPageLeavesNothingInTheTemporaryFolder) {
  TempFolder folder;
  WriteFile("test_rez.txt", JournalHeader() + AnswerLines("1111122222") + FinalLines("Оля", 3));
  std::filesystem::create_directory("tmp");
  const std::string withTmp = "TMPDIR=" + std::filesystem::absolute("tmp").string() + " ";
  // A journal large enough for its output to take a while.
  ASSERT_EQ(RunCommand("for i in $(seq 20); do cat test_rez.txt; done > part.txt; for i in $(seq 5000); do "
                       "cat part.txt; done > big.txt").status, 0);
  const struct {
    const char* option;
    const char* output;
    const char* said;
  } outputs[] = {{"--xlsx", "book.xlsx", "book.xlsx: таблица записана, тестов: 1."},
                 {"--html", "page.html", "page.html: страница записана, тестов: 1."}};
  for (const auto& o : outputs) {
    SCOPED_TRACE(o.option);
    const std::string command = withTmp + kReport + " " + o.option + " ";
    ExpectOutcomes({
        {command + o.output, 0, o.said},
        {command + "other.out missing.txt", 2, "missing.txt"},
    });
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
    EXPECT_FALSE(std::filesystem::exists("other.out"));
    const auto stopped = [&command](const std::string& signal, const std::string& once) {
      RunCommand(command + "big.out big.txt & for i in $(seq 2000); do [ -n \"$(ls " + once +
                 ")\" ] && break; sleep 0.005; done; kill -" + signal + " $!; wait");
    };
    // Once the folder is made, when seconds of work are left.
    for (const char* signal : {"INT", "TERM", "HUP"}) {
      stopped(signal, "tmp");
      EXPECT_TRUE(std::filesystem::is_empty("tmp")) << signal << ": " << RunCommand("ls -R tmp").output;
      EXPECT_FALSE(std::filesystem::exists("big.out")) << signal;
    }
    // Once a file is being written in it: the tool may have finished first.
    stopped("TERM", "tmp/*");
    EXPECT_TRUE(std::filesystem::is_empty("tmp")) << RunCommand("ls -R tmp").output;
    std::filesystem::remove("big.out");
  }
}

// A slip in the arguments never costs the file named by mistake: a tool
// replaces only a file it can show is its own kind, unchanged, and leaves
// anything else as it was, to the byte, its mode and its time.
TEST(TeacherCommands, AnOutputReplacesOnlyAFileOfItsOwn) {
  TempFolder folder;
  const std::string questions = QuestionFileBytes("1");
  const std::string journal = JournalHeader() + AnswerLines("1111122222") + FinalLines("Оля", 3);
  WriteFile("vopros.txt", questions);
  WriteFile("5b-vopros.txt", QuestionFileBytes("2", "Задача"));
  WriteFile("test_rez.txt", journal);
  WriteFile("bom.txt", "\xEF\xBB\xBF" + Cp1251::Decode(journal));
  WriteFile("cut.txt", AnswerLines("1111122222") + FinalLines("Оля", 3));
  WriteFile("notes.txt", "заметки");
  WriteFile("plan.html", "<!DOCTYPE html>\n<html><body>План урока</body></html>\n");
  WriteFile("b12.gift", WithoutExportMark(ReadFile(std::string(BANKS) + "/geography.gift")));
  // A workbook the teacher saved: a zip, as ours is, without our mark.
  WriteFile("calc.xlsx", std::string("PK\x03\x04", 4) + "xl/workbook.xml" + std::string("PK\x05\x06", 4) +
                             std::string(18, '\0'));
  ASSERT_EQ(RunCommand(kReport + " --html page.html").status, 0);
  WriteFile("annotated.html", ReplaceAll(ReadFile("page.html"), "</body>", "<p>Заметка учителя</p></body>"));
  ASSERT_EQ(::symlink("test_rez.txt", "journal-link.html"), 0);
  const char* const kept[] = {"vopros.txt", "5b-vopros.txt", "test_rez.txt", "bom.txt", "cut.txt", "notes.txt",
                              "plan.html", "calc.xlsx", "annotated.html"};
  std::vector<std::pair<std::string, struct stat>> before;
  for (const char* name : kept) {
    ::chmod(name, 0640);
    struct stat info {};
    ::stat(name, &info);
    before.emplace_back(ReadFile(name), info);
  }
  ExpectOutcomes({
      {kReport + " --html test_rez.txt", 2, "«test_rez.txt» — это тот же файл, что и журнал «test_rez.txt»"},
      {kReport + " --html journal-link.html", 2, "тот же файл, что и журнал"},
      {kReport + " --html vopros.txt --key vopros.txt", 2, "тот же файл, что и файл вопросов «vopros.txt»"},
      {kReport + " --html notes.txt", 2, "«notes.txt» уже есть, и это не страница итогов, записанная proverka-report"},
      {kReport + " --html plan.html", 2, "proverka-report --html итоги.html test_rez.txt"},
      {kReport + " --html annotated.html", 2, "страницу изменили после того, как её записали"},
      {kReport + " --html bom.txt bom.txt", 2, "тот же файл, что и журнал"},
      {kReport + " --xlsx test_rez.txt", 2, "«test_rez.txt» — это тот же файл, что и журнал «test_rez.txt»"},
      {kReport + " --xlsx vopros.txt", 2, "«vopros.txt» уже есть, и это не таблица итогов"},
      {kReport + " --xlsx calc.xlsx", 2, "сохранённую заново в Excel или Calc"},
      {kReport + " --xlsx page.html", 2, "«page.html» уже есть, и это не таблица итогов"},
      {kCheck + " --convert b12.gift test_rez.txt", 2, "«test_rez.txt» уже есть, и это журнал"},
      {kCheck + " --convert vopros.txt bom.txt", 2, "«bom.txt» уже есть, и это журнал"},
      {kCheck + " --convert vopros.txt cut.txt", 2, "«cut.txt» уже есть, и это журнал"},
      {kCheck + " --convert b12.gift calc.xlsx", 2, "«calc.xlsx» уже есть, и это не файл вопросов"},
      {kCheck + " --convert b12.gift plan.html", 2, "«plan.html» уже есть, и это не файл вопросов"},
      {kCheck + " --convert b12.gift notes.txt", 2, "proverka-check --convert b12.gift vopros.txt"},
      {kCheck + " --convert test_rez.txt vopros.txt", 2, "«test_rez.txt» — журнал, а не файл вопросов"},
      {kCheck + " --convert bom.txt vopros.txt", 2, "«bom.txt» — журнал, а не файл вопросов"},
      {kCheck + " --convert cut.txt vopros.txt", 2, "«cut.txt» — журнал, а не файл вопросов"},
      {kCheck + " --convert notes.txt vopros.txt", 2, "«notes.txt» не похож на файл вопросов: строка 1 — «заметки»"},
      {kCheck + " --convert notes.txt notes.txt", 2, "«notes.txt» уже есть, и это не файл вопросов"},
      {kCheck + " --export gift vopros.txt vopros.txt", 2, "тот же файл, что и файл вопросов «vopros.txt»"},
      {kCheck + " --export gift vopros.txt test_rez.txt", 2, "«test_rez.txt» уже есть, и это журнал"},
      {kCheck + " --export moodle-xml vopros.txt 5b-vopros.txt", 2, "«5b-vopros.txt» уже есть, и это не банк Moodle XML"},
      {kCheck + " --export aiken vopros.txt 5b-vopros.txt", 2, "и это не банк Aiken"},
      {kCheck + " --export gift vopros.txt b12.gift", 2, "«b12.gift» уже есть, и это не банк GIFT, выгруженный proverka-check"},
  });
  for (std::size_t i = 0; i < before.size(); ++i) {
    struct stat info {};
    ::stat(kept[i], &info);
    EXPECT_EQ(ReadFile(kept[i]), before[i].first) << kept[i];
    EXPECT_EQ(info.st_mode, before[i].second.st_mode) << kept[i];
    EXPECT_EQ(info.st_mtim.tv_nsec, before[i].second.st_mtim.tv_nsec) << kept[i];
    EXPECT_EQ(info.st_mtim.tv_sec, before[i].second.st_mtim.tv_sec) << kept[i];
  }
  // What is the tool's own is replaced by the next one, never by another kind,
  // and a question file is converted in place.
  ExpectOutcomes({
      {kReport + " --html page.html", 0, "страница записана"},
      {kReport + " --html page.html", 0, "страница записана"},
      {kReport + " --xlsx book.xlsx", 0, "таблица записана"},
      {kReport + " --xlsx book.xlsx", 0, "таблица записана"},
      {kReport + " --html book.xlsx", 2, "«book.xlsx» уже есть, и это не страница итогов"},
      {kCheck + " --convert vopros.txt vopros.txt", 0, "записан"},
      {kCheck + " --convert vopros.txt 5b-vopros.txt", 0, "записан"},
      {kCheck + " --export gift vopros.txt bank.gift", 0, "записан для импорта в Moodle"},
      {kCheck + " --export gift vopros.txt bank.gift", 0, "записан для импорта в Moodle"},
      {kCheck + " --export aiken vopros.txt bank.gift", 2, "и это не банк Aiken"},
      {kCheck + " --export aiken vopros.txt bank.aiken", 0, "записан для импорта в Moodle"},
      {kCheck + " --export aiken 5b-vopros.txt bank.aiken", 0, "записан для импорта в Moodle"},
  });
}

// The questions go to Moodle in the format named; one Moodle would not take
// as the class saw it stops the export, and the file is left as it was.
TEST(TeacherCommands, ExportWritesForMoodle) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("2"));
  WriteFile("key5.txt", QuestionFileBytes("5"));
  ExpectOutcomes({
      {kCheck + " --export gift vopros.txt bank.gift", 0, "bank.gift: записан для импорта в Moodle, вопросов: 10."},
      {kCheck + " --export moodle-xml vopros.txt bank.xml", 0, "записан для импорта в Moodle"},
      {kCheck + " --export xls vopros.txt bank.xls", 2, "Неизвестный формат «xls»: укажите gift, aiken или moodle-xml"},
      {kCheck + " --export gift", 2, "у --export не те аргументы, нужно так: proverka-check --export ФОРМАТ ВОПРОСЫ ВЫХОД"},
      {kCheck + " --export aiken key5.txt new.aiken", 1, "key5.txt: вопрос 1 нельзя перенести в Aiken"},
      {kCheck + " --export aiken vopros.txt out.aiken > /dev/full", 2, "«out.aiken» записан, но сообщить об этом не удалось"},
  });
  EXPECT_TRUE(WithoutExportMark(ReadFile("bank.gift")).starts_with("[plain]Вопрос 1 {\n  ~ответ 1\n  =ответ 2\n"));
  EXPECT_FALSE(std::filesystem::exists("new.aiken"));
  EXPECT_TRUE(ReadFile("out.aiken").ends_with("ANSWER: B\n\n"));
}

// A bank from Moodle comes in as ten questions of the program's own: the
// first ten, or those picked, whatever the bank's encoding; too few is an
// error, and --list says what the numbers are.
TEST(TeacherCommands, ConvertTakesTenQuestionsFromABank) {
  TempFolder folder;
  std::string gift;
  std::string aiken;
  for (int n = 1; n <= 12; ++n) {
    gift += "::" + std::to_string(n) + "::Вопрос " + std::to_string(n) + "? {\n  ~а\n  =б\n  ~в\n  ~г\n}\n\n";
    if (n <= 10) aiken += "Вопрос " + std::to_string(n) + "?\nA. а\nB. б\nC. в\nD. г\nANSWER: C\n\n";
  }
  WriteFile("twelve.gift", gift);
  WriteFile("ten.txt", Cp1251::Encode(aiken));  // as a Windows editor saves it
  WriteFile("geography.gift", ReadFile(std::string(BANKS) + "/geography.gift"));
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  // Control characters from a bank never reach the test or the terminal: in
  // GIFT the question is skipped; XML allows none, so there the file is
  // refused where one stands.
  std::string controlGift;
  std::string xml = "<?xml version=\"1.0\"?>\n<quiz>\n";
  for (int n = 1; n <= 10; ++n) {
    controlGift += std::string(n == 1 ? "\x1b[31mКрасный" : "Вопрос") + " {=а ~б ~в ~г}\n\n";
    xml += "<question type=\"multichoice\"><questiontext><text>" + std::string(n == 1 ? "&#27;[31mКрасный" : "Вопрос") +
           "</text></questiontext><single>true</single>"
           "<answer fraction=\"100\"><text>а</text></answer><answer fraction=\"0\"><text>б</text></answer>"
           "<answer fraction=\"0\"><text>в</text></answer><answer fraction=\"0\"><text>г</text></answer></question>\n";
  }
  WriteFile("control.gift", controlGift);
  WriteFile("control.xml", xml + "</quiz>\n");
  WriteFile("raw-control.xml", ReplaceAll(xml, "&#27;", "\x1b") + "</quiz>\n");
  WriteFile("control.txt", ReplaceAll(QuestionFileBytes("1"), Cp1251::Encode("Вопрос 1"), "\a1"));
  WriteFile("lf.txt", ReplaceAll(QuestionFileBytes("1"), "\r\n", "\n"));
  std::string huge = gift;
  while (huge.size() <= 4 * 1024 * 1024) huge += huge;
  WriteFile("huge.gift", huge);
  WriteFile("pdd.xlsx", ReadFile(std::string(BANKS) + "/office/pdd-questions.xlsx"));
  WriteFile("numbered.odt", ReadFile(std::string(BANKS) + "/office/numbered.odt"));
  ExpectOutcomes({
      {kCheck + " --convert huge.gift h.txt", 2, "«huge.gift» похож на банк, но больше 4 МБ"},
      {kCheck + " --list huge.gift", 2, "больше 4 МБ"},
      {kCheck + " --convert twelve.gift first.txt", 0, "пригодных вопросов 12, взяты первые десять"},
      {kCheck + " first.txt", 0, "проблем не найдено"},
      {kCheck + " --convert twelve.gift picked.txt --pick 3-12", 0, "picked.txt: записан из банка GIFT"},
      {kCheck + " --convert ten.txt aiken.txt", 0, "aiken.txt: записан из банка Aiken"},
      {kCheck + " --convert twelve.gift five.txt --pick 1-5", 2, "названо вопросов 5, а нужно ровно десять из 12"},
      {kCheck + " --convert twelve.gift past.txt --pick 1-9,13", 2, "вопроса 13 нет: пригодных вопросов 12"},
      {kCheck + " --convert twelve.gift twice.txt --pick 1-5,1-5", 2, "вопросы 1, 2, 3, 4, 5 названы больше одного раза"},
      {kCheck + " --convert twelve.gift ones.txt --pick 1,1,1,1,1,1,1,1,1,1", 2, "вопрос 1 назван больше одного раза"},
      {kCheck + " --convert twelve.gift --pick 1-10 late.txt", 2, "--pick ставится после ВХОДА и ВЫХОДА"},
      {kCheck + " --convert twelve.gift", 2, "у --convert не те аргументы"},
      {kCheck + " --list control.gift", 0, "control.gift:1: пропущен вопрос «\\x1B[31mКрасный {=а ~б ~в ~г}»: в тексте управляющий символ (знак 27)"},
      {kCheck + " --convert control.gift c.txt", 1, "пригодных вопросов 9"},
      {kCheck + " --list control.xml", 0, "control.xml:3: пропущен вопрос «»: XML нарушен: «&#27;» — не знак, который может быть в XML"},
      {kCheck + " --list raw-control.xml", 0, "raw-control.xml:3: пропущен вопрос «»: XML нарушен: управляющий знак (код 27), которого не бывает в XML"},
      {kCheck + " control.txt", 1, "control.txt:2: текст вопроса 1 содержит управляющий символ (знак 7)"},
      {kReport + " --key lf.txt", 2, "хотя строк в нём 60"},
      {kCheck + " --convert geography.gift few.txt", 1, "в банке пригодных вопросов 4, а в тесте их десять"},
      {kCheck + " --convert geography.gift few.txt", 1, "geography.gift:28: пропущен вопрос «Солнце — звезда. {T}»"},
      {kCheck + " --list geography.gift", 0, "4. Знаки { } ~ # : в тексте (строка 21; верный 1: верно: да)"},
      {kCheck + " --list vopros.txt", 2, "не похож на банк"},
      {kCheck + " --convert twelve.gift twelve.gift", 2, "тот же файл, что и банк «twelve.gift»"},
      {kCheck + " --convert vopros.txt v.txt --pick 1-10", 2, "а в «vopros.txt» их не найдено"},
      {kCheck + " --export moodle-xml vopros.txt bank.xml", 0, "bank.xml: записан для импорта в Moodle"},
      {kCheck + " --convert bank.xml back.txt", 0, "back.txt: записан из банка Moodle XML"},
      {kCheck + " --convert pdd.xlsx pdd.txt --pick 20-29", 0, "pdd.txt: записан из банка таблица Excel"},
      {kCheck + " --convert pdd.xlsx pdd.xlsx --pick 1-10", 2, "тот же файл, что и банк «pdd.xlsx»"},
      {kCheck + " --convert numbered.odt odt.txt", 1, "numbered.odt:18: пропущен вопрос «Какие из городов — столицы?»"},
      {kCheck + " --list numbered.odt", 0, "1. Столица Франции? (абзац 2; верный 2: Париж)"},
  });
  EXPECT_EQ(ReadFile("pdd.xlsx"), ReadFile(std::string(BANKS) + "/office/pdd-questions.xlsx"));
  EXPECT_TRUE(Cp1251::Decode(ReadFile("pdd.txt")).starts_with("2\r\nВ какой из дворов Вам можно въехать в данной ситуации?\r\n"));
  EXPECT_EQ(ReadFile("back.txt"), ReadFile("vopros.txt"));
  EXPECT_TRUE(Cp1251::Decode(ReadFile("picked.txt")).starts_with("2\r\nВопрос 3?\r\nа\r\n"));
  EXPECT_TRUE(Cp1251::Decode(ReadFile("aiken.txt")).starts_with("3\r\nВопрос 1?\r\nа\r\nб\r\nв\r\nг\r\n3\r\n"));
  EXPECT_NE(::access("few.txt", F_OK), 0);
  EXPECT_EQ(ReadFile("twelve.gift"), gift);
}

TEST(TeacherCommands, OutputThatIsLostIsAFailure) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  WriteFile("test_rez.txt", JournalHeader() + AnswerLines("1234123412") + FinalLines("Оля", 3));
  WriteFile("in.txt", ReplaceAll(QuestionFileBytes("2"), "\r\n", "\n"));
  for (const std::string& command : {kCheck, kReport, kCheck + " --help", kReport + " --help"}) {
    const Outcome outcome = RunCommand(command + " > /dev/full");
    EXPECT_EQ(outcome.status, 2) << command << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("не удалось вывести результат"), std::string::npos) << outcome.output;
  }
  // The file is written before its report is lost: that must be said.
  ExpectOutcomes({{kCheck + " --convert in.txt out.txt > /dev/full", 2, "«out.txt» записан, но сообщить об этом не удалось"}});
  EXPECT_EQ(ReadFile("out.txt"), QuestionFileBytes("2"));
}

// The checker reads a file once, so a file swapped for another while it runs
// is judged as one of the two, never as a mixture.
TEST(TeacherCommands, CheckJudgesOneVersionOfAFileBeingSwapped) {
  TempFolder folder;
  const std::string good = QuestionFileBytes("1");
  WriteFile("good.txt", good);
  WriteFile("short.txt", good.substr(0, good.rfind("\r\n", good.size() - 3) + 2));
  const Outcome outcome = RunCommand(
      "(for i in $(seq 2000); do cp good.txt a.tmp && mv a.tmp vopros.txt; cp short.txt b.tmp && mv b.tmp vopros.txt; "
      "done) & swapper=$!; for i in $(seq 40); do " + kCheck + " >/dev/null; echo $?; done; kill $swapper; wait");
  for (std::size_t at = 0; at < outcome.output.size(); at += 2) {
    EXPECT_TRUE(outcome.output.compare(at, 2, "0\n") == 0 || outcome.output.compare(at, 2, "1\n") == 0 ||
                outcome.output.compare(at, 2, "2\n") == 0)
        << outcome.output;
  }
}

struct Stat {
  mode_t mode;
  nlink_t links;
  bool isLink;
};

Stat StatOf(const char* name) {
  struct stat info {};
  ::lstat(name, &info);
  return {info.st_mode & 07777, info.st_nlink, S_ISLNK(info.st_mode)};
}

TEST(TeacherCommands, ConvertRespectsWhatOutIs) {
  const std::string target = QuestionFileBytes("3");
  const std::string lf = ReplaceAll(target, "\r\n", "\n");
  {
    TempFolder folder;  // through a link to its target, which is written
    WriteFile("in.txt", lf);
    WriteFile("real.txt", QuestionFileBytes("1"));
    ASSERT_EQ(::symlink("real.txt", "out.txt"), 0);
    EXPECT_EQ(RunCommand(kCheck + " --convert in.txt out.txt").status, 0);
    EXPECT_TRUE(StatOf("out.txt").isLink);
    EXPECT_EQ(ReadFile("real.txt"), target);
  }
  {
    TempFolder folder;  // the answer key stays private
    WriteFile("in.txt", lf);
    ::chmod("in.txt", 0600);
    EXPECT_EQ(RunCommand(kCheck + " --convert in.txt in.txt").status, 0);
    EXPECT_EQ(StatOf("in.txt").mode, 0600u);
    EXPECT_EQ(ReadFile("in.txt"), target);
  }
  const struct {
    const char* name;
    std::function<void()> prepare;
    const char* says;
  } refused[] = {
      {"a read-only OUT", [] { ::chmod("out.txt", 0444); }, "защищён от записи: снимите с него защиту"},
      {"an OUT with another name", [] { ::link("out.txt", "other-name.txt"); }, "жёсткие ссылки"},
  };
  for (const auto& c : refused) {
    TempFolder folder;
    WriteFile("in.txt", lf);
    WriteFile("out.txt", QuestionFileBytes("1"));
    c.prepare();
    const Outcome outcome = RunCommand(kCheck + " --convert in.txt out.txt");
    EXPECT_EQ(outcome.status, 2) << c.name << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.name << "\n" << outcome.output;
    EXPECT_EQ(ReadFile("out.txt"), QuestionFileBytes("1")) << c.name;
  }
}

// Started where there is no desktop (a console, ssh), the window programs say
// so in Russian, in one line and nothing else, and end, instead of aborting
// with the toolkit's advice; started with a cleared environment where there
// is one, they say nothing of the runtime folder the toolkit made itself.
TEST(TeacherCommands, WindowProgramsWithoutASessionSaySo) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  for (const std::string& command : {std::string(PROGRAM), std::string(EDITOR), "DISPLAY=:97 " + std::string(PROGRAM)}) {
    const Outcome outcome = RunCommand("timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + command);
    EXPECT_EQ(outcome.status, 1) << command << "\n" << outcome.output;
    EXPECT_TRUE(outcome.output.starts_with("Программе нужен графический сеанс (X11 или Wayland)")) << command << "\n" << outcome.output;
    EXPECT_TRUE(outcome.output.ends_with("без пересылки экрана.\n")) << command << "\n" << outcome.output;
  }
  for (const std::string& program : {std::string(PROGRAM), std::string(EDITOR)}) {
    const Outcome outcome = RunCommand("timeout 3 env -i QT_QPA_PLATFORM=offscreen " + program);
    EXPECT_EQ(outcome.status, 124) << program << "\n" << outcome.output;
    EXPECT_EQ(outcome.output.find("XDG_RUNTIME_DIR"), std::string::npos) << program << "\n" << outcome.output;
  }
}

// Every program answers --help and --version on standard output with status
// 0, and the window programs open no window for them, with a display or not.
TEST(TeacherCommands, EveryProgramAnswersHelpAndVersion) {
  TempFolder folder;
  for (const auto& [program, name] : {std::pair(std::string(PROGRAM), "proverka"), std::pair(std::string(EDITOR), "proverka-edit"),
                                      std::pair(kCheck, "proverka-check"), std::pair(kReport, "proverka-report")}) {
    SCOPED_TRACE(name);
    const Outcome version = RunCommand("timeout 20 env -i " + program + " --version 2>/dev/null");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, std::string(name) + " 0.1.0\n");
    const Outcome help = RunCommand("timeout 20 env -i " + program + " --help 2>&1");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.starts_with("Использование:")) << help.output;
    EXPECT_EQ(help.output.find("QStandardPaths"), std::string::npos) << help.output;
  }
}

// Logging out or closing the terminal sends TERM or HUP: the editor ends at
// once, keeping its unsaved work aside in the user's data folder, to be
// offered at the next open (a file it must convert counts as unsaved work).
TEST(TeacherCommands, TheEditorToldToEndKeepsItsUnsavedWork) {
  TempFolder folder;
  WriteFile("vopros.txt", ReplaceAll(QuestionFileBytes("1"), "\r\n", "\n"));
  // Three seconds: the editor is up long before, even built with the sanitizers on two cores.
  for (const char* signal : {"TERM", "HUP"}) {
    RunCommand("rm -rf data");
    const Outcome ended = RunCommand("XDG_DATA_HOME=$PWD/data QT_QPA_PLATFORM=offscreen timeout --preserve-status -s " + std::string(signal) +
                                     " 3 " + std::string(EDITOR) + " vopros.txt; echo status $?");
    EXPECT_NE(ended.output.find("status 0"), std::string::npos) << signal << ": " << ended.output;
    EXPECT_EQ(RunCommand("ls data/proverka/recovery | wc -l").output, "1\n") << signal;
    EXPECT_EQ(RunCommand("stat -c %a data/proverka/recovery").output, "700\n") << signal;
  }
}

// A network share without its lock service: the journal cannot be locked,
// and the message says so and what to do, not a number and no word of space.
TEST(TeacherCommands, AJournalOnADiskThatCannotLockSaysSo) {
  TempFolder folder;
  const Outcome outcome = RunCommand("ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + std::string(NO_LOCK) +
                                     " timeout 20 " + std::string(JOURNAL_WRITER) + " answer 1");
  EXPECT_EQ(outcome.status, 1) << outcome.output;
  for (const char* says : {"диск этой папки не умеет блокировать файлы", "попросите администратора"}) {
    EXPECT_NE(outcome.output.find(says), std::string::npos) << outcome.output;
  }
  for (const char* not_said : {"место", "код", "номер"}) {
    EXPECT_EQ(outcome.output.find(not_said), std::string::npos) << outcome.output;
  }
}

// Permissions hold for root only through a user without its privileges.
std::string Unprivileged() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }

// Where the folder, not the file, is what stands in the way, the message names the folder.
TEST(TeacherCommands, AFolderInTheWayIsNamed) {
  TempFolder folder;
  ::chmod(".", 0777);
  const std::string here = CurrentFolder();
  WriteFile("in.txt", ReplaceAll(QuestionFileBytes("2"), "\r\n", "\n"));
  ::mkdir("locked", 0755);
  WriteFile("locked/out.txt", QuestionFileBytes("1"));
  ::chmod("locked/out.txt", 0666);
  ::chmod("locked", 0555);
  ASSERT_EQ(::symlink("nowhere/out.txt", "dangling.txt"), 0);
  ExpectOutcomes({
      {kCheck + " --convert in.txt locked/out.txt", 2, "в папке «" + here + "/locked» нет прав создавать файлы"},
      {kCheck + " --convert in.txt missing/out.txt", 2, "папки «" + here + "/missing» нет"},
      {kCheck + " --convert in.txt dangling.txt", 2, "это ссылка на файл, которого нет"},
      {kReport + " --html missing/page.html in.txt", 2, "папки «" + here + "/missing» нет"},
  }, Unprivileged());
  EXPECT_EQ(ReadFile("locked/out.txt"), QuestionFileBytes("1"));
  ::chmod("locked", 0755);  // so that the scratch folder can go
}

// A journal that may not be written says where to mend it: a read-only
// journal in a folder open to all is the file's mark, not the folder's
// rights; with no journal yet, a folder closed to new files is the folder's.
TEST(TeacherCommands, AJournalThatMayNotBeWrittenSaysWhereToMendIt) {
  const struct {
    const char* name;
    mode_t folder;
    bool journal;
    const char* reason;
    const char* advice;
    const char* not_said;
  } cases[] = {
      {"a read-only journal", 0777, true, ": файл защищён от записи.",
       "Разрешите изменять этот файл: в его свойствах снимите «Только чтение»", "Разрешите создавать файлы"},
      {"a folder closed to new files", 0555, false, ": в его папке нет прав создавать файлы.",
       "Разрешите создавать файлы в этой папке.", "Только чтение"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.journal) {
      WriteFile("test_rez.txt", "");
      ::chmod("test_rez.txt", 0444);
    }
    ::chmod(".", c.folder);
    const Outcome outcome = RunCommand(Unprivileged() + "timeout 20 " + std::string(JOURNAL_WRITER) + " answer 1");
    ::chmod(".", 0755);
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    for (const char* said : {c.reason, c.advice}) EXPECT_NE(outcome.output.find(said), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find(c.not_said), std::string::npos) << outcome.output;
  }
}

// On a disk mounted read-only the disk is named, not the file, whose own
// bits allow writing: the tools and the editor share the wording.
TEST(TeacherCommands, ADiskMountedReadOnlyIsNamed) {
  TempFolder folder;
  if (RunCommand("unshare -m true").status != 0) GTEST_SKIP() << "needs a mount namespace of its own";
  WriteFile("in.txt", ReplaceAll(QuestionFileBytes("2"), "\r\n", "\n"));
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  ::mkdir("disk", 0755);
  ExpectOutcomes({{"unshare -m sh -c 'mount -t tmpfs tmpfs disk && cp in.txt vopros.txt disk && "
                   "mount -o remount,ro disk && cd disk && " + kCheck + " --convert in.txt vopros.txt'",
                   2, "не удалось записать файл «vopros.txt»: диск доступен только для чтения"}});
}

// A colleague's private answer key, saved by another teacher: it keeps its
// group where the saver belongs to it, and is never handed to the saver's
// own group when only its group could read it.
TEST(TeacherCommands, ASavedFileKeepsItsGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as other users";
  constexpr uid_t kColleague = 2001, kSaver = 2002;
  constexpr gid_t kTeachers = 3001, kUsers = 3002;
  const std::string saver = "setpriv --reuid=2002 --regid=3002 ";
  const struct {
    const char* name;
    uid_t owner;
    mode_t mode;
    std::string groups;  // the saver's other groups
    int status;
    gid_t group;  // the key's group afterwards
  } cases[] = {
      {"the saver is in the key's group", kColleague, 0660, "--groups=3001 ", 0, kTeachers},
      {"the saver is not, and only the group could read it", kSaver, 0660, "--clear-groups ", 2, kTeachers},
      {"the saver is not, and anyone could read it", kSaver, 0664, "--clear-groups ", 0, kUsers},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    ::chmod(".", 0777);
    const std::string lf = ReplaceAll(QuestionFileBytes("2"), "\r\n", "\n");
    WriteFile("key.txt", lf);
    ASSERT_EQ(::chown("key.txt", c.owner, kTeachers), 0);
    ::chmod("key.txt", c.mode);
    const Outcome outcome = RunCommand(saver + c.groups + kCheck + " --convert key.txt key.txt");
    EXPECT_EQ(outcome.status, c.status) << c.name << "\n" << outcome.output;
    struct stat info {};
    ::stat("key.txt", &info);
    EXPECT_EQ(info.st_gid, c.group) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.name;
    if (c.status != 0) {
      EXPECT_NE(outcome.output.find("группы, в которую вы не входите"), std::string::npos) << outcome.output;
      EXPECT_EQ(ReadFile("key.txt"), lf) << c.name;
    }
  }
}

TEST(TeacherCommands, AConvertKilledMidwayLeavesNothingBehind) {
  TempFolder folder;
  ASSERT_EQ(RunCommand("yes 'строка текста' | head -n 8000000 > in.txt").status, 0);
  RunCommand(kCheck + " --convert in.txt out.txt & sleep 0.3; kill -9 $!; wait");
  EXPECT_EQ(RunCommand("ls").output, "in.txt\n");
}

// Where the file system has no files without a name, the temporary file has
// one: an interrupt or a request to end removes it, and one that a kill left
// is named by the next run, which leaves it alone.
TEST(TeacherCommands, AVisibleTemporaryFileGoesWhenTheToolIsStopped) {
  TempFolder folder;
  // Whole lines, so that the input is UTF-8 to its end: converting it takes seconds.
  ASSERT_EQ(RunCommand("yes 'строка текста' | head -n 8000000 > in.txt").status, 0);
  const std::string convert = "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=" + std::string(NO_ANONYMOUS_FILES) +
                              " " + kCheck + " --convert in.txt out.txt";
  const auto stopped = [&convert](const std::string& signal) {
    RunCommand(convert + " & for i in $(seq 2000); do [ -e out.txt.proverka-tmp ] && break; sleep 0.01; done; kill -" +
               signal + " $!; wait");
  };
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    stopped(signal);
    EXPECT_EQ(RunCommand("ls").output, "in.txt\n") << signal;
  }
  stopped("KILL");
  EXPECT_EQ(RunCommand("ls").output, "in.txt\nout.txt.proverka-tmp\n");
  ExpectOutcomes({{convert, 2, "временная копия с окончанием «.proverka-tmp»"}});
  EXPECT_EQ(RunCommand("ls").output, "in.txt\nout.txt.proverka-tmp\n");
}

}  // namespace
