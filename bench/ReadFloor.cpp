// The floor of the report's reading of a class folder: the journal split
// into its lines and the run index into its records, by the program's own
// splitting and parsing, and nothing placed. bench/class-results.sh times it
// beside the report and wc -l.
//   read_floor JOURNAL INDEX
#include <cstdio>
#include <string>
#include <string_view>

#include "BlockReader.h"
#include "RunIndex.h"

namespace {

// Each chunk of the file `name` to `take`; false if it cannot be read.
template <class Take>
bool Chunks(const char* name, Take take) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::string buffer(64 * 1024, '\0');
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) {
    take(std::string_view(buffer).substr(0, got));
  }
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  long long lines = 0;
  LineSplitter journal(64 * 1024, [&lines](const LineSplitter::Line&) { ++lines; }, LineSplitter::Ends::AlsoLf);
  long long records = 0;
  LineSplitter index(512 * 1024, [&records](const LineSplitter::Line& line) {
    if (RunIndex::Parse(line.text)) ++records;
  }, LineSplitter::Ends::AlsoLf);
  if (!Chunks(argv[1], [&journal](std::string_view chunk) { journal.Feed(chunk); }) ||
      !Chunks(argv[2], [&index](std::string_view chunk) { index.Feed(chunk); })) {
    return 1;
  }
  journal.Finish();
  index.Finish();
  std::printf("%lld lines, %lld records\n", lines, records);
  return 0;
}
