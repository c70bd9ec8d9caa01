// The journal against processes that die or write at the same time: a killed
// writer keeps every line whose operation returned and changes nothing that
// was there before; the start of a line it was killed in is ended by the next
// operation; two writers never mix their lines. What a kill leaves is the
// system's page cache, the same on any file system, so the writers work in
// memory: a kill that lands during a flush to disk waits for the flush, and
// on a disk other work keeps busy that made the test's time that work's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Cp1251.h"
#include "ResultsJournal.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "TestSystem.h"

namespace {

// A writer process, which reports each operation that returned with one
// byte. It is running once Start returns: it has finished one operation.
std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& args) {
  auto writer = std::make_unique<ChildProcess>(HelperProgram("journal_writer"), args);
  if (!writer->Started()) {
    ADD_FAILURE() << "the writer could not be started: " << HelperProgram("journal_writer");
  } else if (!writer->ReadByte()) {
    bool killed = false;
    writer->Reap(killed);
    ADD_FAILURE() << "the writer ended before its first operation returned (" << (killed ? "killed" : "exited") << ")";
  }
  return writer;
}

// Waits for a writer that was sent the kill and returns how many operations
// it reported, the first included.
std::size_t Reap(ChildProcess& writer) {
  bool killed = false;
  const std::size_t returned = 1 + writer.Reap(killed).size();
  EXPECT_TRUE(killed) << "the writer stopped by itself";
  return returned;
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


std::string OrEmpty(const char* name) { return std::filesystem::exists(name) ? ReadFile(name) : std::string(); }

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
    TempFolder folder(TempFolder::Where::Memory);
    std::mt19937 random(20261222);
    constexpr int kKills = 250;
    int torn = 0;
    for (int kill = 0; kill < kKills; ++kill) {
      // Each kill starts from a short journal, so that reading it back stays cheap.
      const std::string before = kill % 2 == 0 ? JournalHeader() : JournalHeader() + "torn";
      WriteFile(ResultsJournal::kFileName, before);
      const auto writer = Start({"answer", c.option});
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
      writer->Kill();
      const std::size_t returned = Reap(*writer);
      ASSERT_FALSE(HasFailure()) << c.name << ", kill " << kill;

      const std::string kept = OrEmpty(ResultsJournal::kFileName);
      const AfterKill after = Examine(before, kept);
      // The last operation may have written its line and been killed before it could say so.
      ASSERT_TRUE(after.lines.size() == returned || after.lines.size() == returned + 1)
          << c.name << ", kill " << kill << ": " << after.lines.size() << " lines for " << returned << " operations";
      for (std::size_t i = 0; i < after.lines.size(); ++i) {
        const std::string expected = std::string(" ").append(std::to_string(i % 10 + 1)).append("      ").append(c.option);
        ASSERT_EQ(after.lines[i], expected) << c.name << ", kill " << kill;
      }
      torn += after.torn.empty() ? 0 : 1;
      // The next start's header begins on a line of its own, right after what the kill left:
      // a line torn between its CR and its LF needs only the LF.
      ResultsJournal::WriteHeader("");
      const std::string header = JournalHeader();
      const bool endsInLineEnd = kept.size() >= 2 && kept.compare(kept.size() - 2, 2, "\r\n") == 0;
      const bool endsInCr = !endsInLineEnd && !kept.empty() && kept.back() == '\r';
      ASSERT_EQ(OrEmpty(ResultsJournal::kFileName), kept + (endsInLineEnd ? "" : endsInCr ? "\n" : "\r\n") + header)
          << c.name << ", kill " << kill;
    }
    RecordProperty(std::string("torn lines, ") + c.name, std::to_string(torn));
  }
}

TEST(JournalCrashSafety, TwoWritersAtOnceNeverMixTheirLines) {
  TempFolder folder(TempFolder::Where::Memory);
  // Long names make a write that is not atomic show up as mixed lines.
  const std::string names[] = {std::string(3000, 'A'), std::string(3000, 'B')};
  constexpr std::size_t kEach = 150;
  const std::unique_ptr<ChildProcess> writers[2] = {Start({"final", names[0], "4"}), Start({"final", names[1], "5"})};
  std::size_t finished[2] = {1, 1};
  for (int w = 0; w < 2; ++w) {
    while (finished[w] < kEach && writers[w]->ReadByte()) ++finished[w];
  }
  // Both are sent the kill before either is waited for, so that neither goes
  // on writing once the other has gone. If one still takes the lock in the
  // moment between, its last operation may be cut short as well.
  for (const auto& writer : writers) writer->Kill();
  for (const auto& writer : writers) Reap(*writer);
  // Killing them may have torn the line each was writing; the next operation ends it.
  ResultsJournal::WriteHeader("");
  std::string journal = ReadFile(ResultsJournal::kFileName);
  const std::string header = JournalHeader();
  ASSERT_EQ(journal.substr(journal.size() - header.size()), header);
  journal.resize(journal.size() - header.size());
  bool whole = false;
  const std::vector<std::string> lines = SplitCrLf(journal, whole);
  ASSERT_TRUE(whole);
  const std::string title = Cp1251::Encode("Окончательный результат");
  const std::string finals[] = {names[0] + " 4 ", names[1] + " 5 "};
  // The start of one of the lines an operation writes, cut short by a kill.
  const auto torn = [&](const std::string& line) {
    return !line.empty() && (title.rfind(line, 0) == 0 || finals[0].rfind(line, 0) == 0 || finals[1].rfind(line, 0) == 0);
  };
  std::size_t seen[2] = {0, 0};
  std::size_t cut = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool titled = lines[i] == title && i + 1 < lines.size();
    if (titled && (lines[i + 1] == finals[0] || lines[i + 1] == finals[1])) {
      ++seen[lines[i + 1] == finals[0] ? 0 : 1];
      ++i;
      continue;
    }
    // Each writer's last operation may have been cut short, nothing else:
    // a line holding bytes of both writers is none of these.
    ASSERT_TRUE(torn(lines[i])) << "line " << i + 1 << " is mixed";
    // A title whose final was cut short: the final's start follows, unless
    // the cut fell right after the title and the other writer's title did.
    if (titled && lines[i + 1] != title && torn(lines[i + 1])) ++i;
    ++cut;
  }
  EXPECT_LE(cut, 2u);
  EXPECT_GE(seen[0], finished[0]);
  EXPECT_GE(seen[1], finished[1]);
}

}  // namespace
