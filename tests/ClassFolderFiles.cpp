/*
 * Builds a journal and its run index in memory, side by side. Start gives a run its id and returns
 * its position in runs_, which the later calls pass back; each event goes through Write, which
 * adds one index record and the bytes it describes.
 */
#include "ClassFolderFiles.h"

#include "RunIndex.h"
#include "TestFiles.h"

std::string AnswerLine(int question, char option) {
  return std::string(" ").append(std::to_string(question)).append("      ").append(1, option).append("\r\n");
}

int ClassFolderFiles::Start(const std::string& name) {
  runs_.push_back(nextRun_);
  ++nextRun_;
  const int run = static_cast<int>(runs_.size()) - 1;
  Write(run, 'H', JournalHeader(), name);
  return run;
}

void ClassFolderFiles::Answer(int run, int question, char option) { Write(run, 'A', AnswerLine(question, option)); }

void ClassFolderFiles::Final(int run, const std::string& name, int grade) { Write(run, 'F', FinalLines(name, grade)); }

void ClassFolderFiles::Closed(int run) { Write(run, 'C', ""); }

void ClassFolderFiles::Write(int run, char operation, const std::string& bytes, const std::string& name) {
  const std::uint64_t id = runs_[static_cast<std::size_t>(run)];
  // The record takes the journal's size as its offset, so it must be made before the bytes are
  // appended.
  index += RunIndex::Line({static_cast<RunIndex::Operation>(operation), id, static_cast<long long>(journal.size()),
                           static_cast<long long>(bytes.size()), RunIndex::Hash(id, bytes), name});
  journal += bytes;
}
