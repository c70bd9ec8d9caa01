// The journal against processes that die or write at the same time: a killed
// writer must leave only whole lines, keep every line whose operation returned
// and change nothing that was there before; two writers never mix their lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "ResultsJournal.h"
#include "TempFolder.h"
#include "TestFiles.h"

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

// After a kill the journal holds what it held before, then the killed
// writer's whole lines, then perhaps the start of one more (a write cut short
// at a page boundary). The next operation must start on a line of its own.
struct AfterKill {
  std::vector<std::string> lines;  // whole lines the writer added
  std::string torn;                // a start of one more, or empty
};

AfterKill Examine(const std::string& before, const std::string& after) {
  EXPECT_EQ(after.compare(0, before.size(), before), 0) << "earlier lines changed";
  bool whole = false;
  std::string added = after.substr(std::min(before.size(), after.size()));
  // A torn line found at the start was ended first.
  if (before.size() >= 2 && before.compare(before.size() - 2, 2, "\r\n") != 0 && added.rfind("\r\n", 0) == 0) {
    added.erase(0, 2);
  }
  AfterKill result{SplitCrLf(added, whole), ""};
  if (!whole) result.torn = added.substr(added.rfind("\r\n") == std::string::npos ? 0 : added.rfind("\r\n") + 2);
  return result;
}

// Long lines make a write that a kill can cut short; short ones do not.
struct KillCase {
  const char* name;
  std::string option;  // an answer's text, as long as the case needs
};

TEST(JournalCrashSafety, AKilledWriterNeverSwallowsTheNextLine) {
  const KillCase cases[] = {{"short lines", "3"}, {"lines of 12,000 bytes", std::string(12000, '3')}};
  for (const KillCase& c : cases) {
    TempFolder folder;
    std::mt19937 random(20261222);
    constexpr int kKills = 250;
    int torn = 0;
    for (int kill = 0; kill < kKills; ++kill) {
      // Each kill starts from a short journal, so that reading it back stays cheap.
      const std::string before = kill % 2 == 0 ? JournalHeader() : JournalHeader() + "torn";
      WriteFile(ResultsJournal::kFileName, before);
      int report[2];
      ASSERT_EQ(::pipe(report), 0);
      std::int16_t n = 0;
      const pid_t pid = StartWriter(report[1], [&n, &c] {
        ResultsJournal::WriteAnswer(n = static_cast<std::int16_t>(n % 10 + 1), c.option);
      });
      ::close(report[1]);
      ::usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
      const std::size_t returned = ReadAll(report[0]).size();
      ::close(report[0]);

      const AfterKill after = Examine(before, OrEmpty(ResultsJournal::kFileName));
      // The last operation may have written its line and been killed before it could say so.
      ASSERT_TRUE(after.lines.size() == returned || after.lines.size() == returned + 1)
          << c.name << ", kill " << kill << ": " << after.lines.size() << " lines for " << returned << " operations";
      for (std::size_t i = 0; i < after.lines.size(); ++i) {
        ASSERT_EQ(after.lines[i], " " + std::to_string(i % 10 + 1) + "      " + c.option) << c.name << ", kill " << kill;
      }
      torn += after.torn.empty() ? 0 : 1;
      // The next start's header begins on a line of its own, right after what the kill left.
      const std::string kept = OrEmpty(ResultsJournal::kFileName);
      ResultsJournal::WriteHeader();
      const std::string header = JournalHeader();
      const bool endsInLineEnd = kept.size() >= 2 && kept.compare(kept.size() - 2, 2, "\r\n") == 0;
      ASSERT_EQ(OrEmpty(ResultsJournal::kFileName), kept + (endsInLineEnd ? "" : "\r\n") + header)
          << c.name << ", kill " << kill;
    }
    RecordProperty(std::string("torn lines, ") + c.name, std::to_string(torn));
  }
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
  // Killing them may have torn the very last line; the next operation ends it.
  ResultsJournal::WriteHeader();
  std::string journal = ReadFile(ResultsJournal::kFileName);
  const std::string header = JournalHeader();
  ASSERT_EQ(journal.substr(journal.size() - header.size()), header);
  journal.resize(journal.size() - header.size());
  bool whole = false;
  std::vector<std::string> lines = SplitCrLf(journal, whole);
  ASSERT_TRUE(whole);
  const std::string title = Cp1251::Encode("Окончательный результат");
  std::size_t seen[2] = {0, 0};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == title && i + 1 < lines.size() && (lines[i + 1] == names[0] + " 4 " || lines[i + 1] == names[1] + " 5 ")) {
      ++seen[lines[i + 1][0] == 'A' ? 0 : 1];
      ++i;
      continue;
    }
    // Only the last operation, cut short by the kill, may be incomplete.
    ASSERT_GE(i + 2, lines.size()) << "line " << i + 1 << " is mixed or torn";
  }
  EXPECT_GE(seen[0], finished[0]);
  EXPECT_GE(seen[1], finished[1]);
}

}  // namespace
