// A class's journal and its run index, as the program leaves them, grown to
// about a given size: classes of 25 students who start together and answer
// in turn, each start a run of one test, for the report's benchmarks.
//   make_class_journal MIB JOURNAL INDEX
#include <cstdint>
#include <cstdio>
#include <string>

#include "ClassFolderStream.h"
#include "JournalFormat.h"
#include "RunIndex.h"

namespace {

constexpr int kClass = 25;

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 4) return 2;
  const long long wanted = std::stoll(argv[1]) << 20;
  ClassFolderStream folder(argv[2], argv[3]);
  std::uint64_t nextRun = 0x9e3779b97f4a7c15ULL;
  while (folder.Size() < wanted) {
    std::uint64_t runs[kClass];
    for (int s = 0; s < kClass; ++s) {
      runs[s] = nextRun++;
      folder.Write(runs[s], RunIndex::Operation::Header, JournalFormat::HeaderBytes(), "Ученик " + std::to_string(s));
    }
    for (int q = 1; q <= 10; ++q) {
      for (int s = 0; s < kClass; ++s) {
        folder.Write(runs[s], RunIndex::Operation::Answer, JournalFormat::AnswerLine(q, std::string(1, static_cast<char>('1' + (s + q) % 4))));
      }
    }
    for (int s = 0; s < kClass; ++s) {
      const std::string name = "Ученик " + std::to_string(s);
      folder.Write(runs[s], RunIndex::Operation::Final, JournalFormat::FinalLines(name, 2 + s % 4));
    }
  }
  return folder.Good() ? 0 : 1;
}
