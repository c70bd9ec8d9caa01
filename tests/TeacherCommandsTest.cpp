// The teacher's tools as commands: their output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "TempFolder.h"
#include "TestFiles.h"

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

const std::string kCheck = CHECK_TOOL;
const std::string kReport = REPORT_TOOL;

TEST(TeacherCommands, CheckSaysHowTheFileWillRun) {
  TempFolder folder;
  WriteFile("vopros.txt", QuestionFileBytes("1"));
  WriteFile("broken.txt", QuestionFileBytes("1 "));
  const struct {
    std::string command;
    int status;
    std::string says;
  } cases[] = {
      {kCheck, 0, "vopros.txt: проблем не найдено"},
      {kCheck + " broken.txt", 1, "broken.txt:55: номер верного ответа вопроса 10 — «1 »"},
      {kCheck + " missing.txt", 2, "missing.txt: не удалось открыть файл «missing.txt»: файла нет."},
      {kCheck + " --help", 0, "Код выхода: 0"},
      {kCheck + " a b", 2, "Использование"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunCommand(c.command);
    EXPECT_EQ(outcome.status, c.status) << c.command << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find(c.says), std::string::npos) << c.command << "\n" << outcome.output;
  }
}

TEST(TeacherCommands, ConvertReplacesTheFileWholeOrNotAtAll) {
  TempFolder folder;
  const std::string target = QuestionFileBytes("3");
  WriteFile("in.txt", ReplaceAll(target, "\r\n", "\n"));
  EXPECT_EQ(RunCommand(kCheck + " --convert in.txt in.txt").status, 0);
  EXPECT_EQ(ReadFile("in.txt"), target);

  WriteFile("bad.txt", "1\n\xE2\x9C\x93\n");
  WriteFile("out.txt", "as it was");
  const Outcome bad = RunCommand(kCheck + " --convert bad.txt out.txt");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("bad.txt:2:1:"), std::string::npos) << bad.output;
  EXPECT_EQ(ReadFile("out.txt"), "as it was");
  EXPECT_EQ(RunCommand(kCheck + " --convert in.txt no-such-folder/out.txt").status, 2);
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

}  // namespace
