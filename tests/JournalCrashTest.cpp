// The journal against processes that die or write at the same time: a killed
// writer must leave only whole lines, keep every line whose operation returned
// and change nothing that was there before; two writers never mix their lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "ResultsJournal.h"
#include "TempFolder.h"

namespace {

// Runs `work` in a child process that reports each finished step by writing
// one byte to `report`. Returns the child's pid.
pid_t StartWriter(int report, const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  try {
    for (;;) {
      work();
      if (::write(report, "+", 1) != 1) ::_exit(2);
    }
  } catch (...) {
    ::_exit(1);
  }
}

std::vector<std::string> SplitCrLf(const std::string& bytes, bool& whole) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  whole = start == bytes.size();
  return lines;
}

std::string ReadAll(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  return out;
}

std::string OrEmpty(const char* name) { return ::access(name, F_OK) == 0 ? ReadFile(name) : std::string(); }

TEST(JournalCrashSafety, AKilledWriterLeavesWholeLinesAndLosesNoneThatReturned) {
  TempFolder folder;
  std::mt19937 random(20261222);
  constexpr int kKills = 500;
  long linesWritten = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const std::string before = OrEmpty(ResultsJournal::kFileName);
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    std::int16_t n = 0;
    const pid_t pid = StartWriter(report[1], [&n] { ResultsJournal::WriteAnswer(n = static_cast<std::int16_t>(n % 10 + 1), "3"); });
    ::close(report[1]);
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    const std::size_t returned = ReadAll(report[0]).size();
    ::close(report[0]);

    const std::string after = OrEmpty(ResultsJournal::kFileName);
    ASSERT_EQ(after.compare(0, before.size(), before), 0) << "kill " << kill << " changed earlier lines";
    bool whole = false;
    const std::vector<std::string> lines = SplitCrLf(after.substr(before.size()), whole);
    ASSERT_TRUE(whole) << "kill " << kill << " left part of a line";
    // The last operation may have written its line and been killed before it could say so.
    ASSERT_TRUE(lines.size() == returned || lines.size() == returned + 1)
        << "kill " << kill << ": " << lines.size() << " lines for " << returned << " finished operations";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i], std::string(" ") + std::to_string(i % 10 + 1) + "      3") << "kill " << kill;
    }
    linesWritten += static_cast<long>(lines.size());
  }
  RecordProperty("lines", std::to_string(linesWritten));
}

TEST(JournalCrashSafety, TwoWritersAtOnceNeverMixTheirLines) {
  TempFolder folder;
  // Long names make a write that is not atomic show up as mixed lines.
  const std::string names[] = {std::string(3000, 'A'), std::string(3000, 'B')};
  constexpr std::size_t kEach = 150;
  int report[2][2];
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    ASSERT_EQ(::pipe(report[w]), 0);
    writers[w] = StartWriter(report[w][1], [name = names[w], w] { ResultsJournal::WriteFinal(name, 4 + w); });
    ::close(report[w][1]);
  }
  std::size_t finished[2] = {0, 0};
  for (int w = 0; w < 2; ++w) {
    char byte;
    while (finished[w] < kEach && ::read(report[w][0], &byte, 1) == 1) ++finished[w];
  }
  for (int w = 0; w < 2; ++w) {
    ::kill(writers[w], SIGKILL);
    ::waitpid(writers[w], nullptr, 0);
    ::close(report[w][0]);
  }
  bool whole = false;
  const std::vector<std::string> lines = SplitCrLf(ReadFile(ResultsJournal::kFileName), whole);
  ASSERT_TRUE(whole);
  ASSERT_EQ(lines.size() % 2, 0u);
  std::size_t seen[2] = {0, 0};
  const std::string title = Cp1251::Encode("Окончательный результат");
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    ASSERT_EQ(lines[i], title) << "line " << i + 1;
    const bool first = lines[i + 1] == names[0] + " 4 ";
    ASSERT_TRUE(first || lines[i + 1] == names[1] + " 5 ") << "line " << i + 2 << " is mixed";
    ++seen[first ? 0 : 1];
  }
  EXPECT_GE(seen[0], finished[0]);
  EXPECT_GE(seen[1], finished[1]);
}

}  // namespace
