#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The run index, "test_rez.idx" beside the journal: what the journal's own
// format cannot say, namely which program start wrote which lines. One text
// line per journal operation, appended under the journal's lock right after
// the operation's lines; docs/files.md gives its grammar. A record ties the
// bytes it describes to the run that wrote them by a digest chained through
// the run's records, so that lines changed, moved or removed afterwards no
// longer match it.
namespace RunIndex {

inline constexpr const char* kFileName = "test_rez.idx";

// The first line of every index; a later version of the format changes the number.
inline constexpr std::string_view kVersionLine = "proverka-index 1";
inline constexpr std::string_view kVersionPrefix = "proverka-index ";

// The journal operation a record stands for, by its letter in the file. A
// close is the one record with no journal lines: the student closed the
// window with a test unfinished, which the journal itself never says.
enum class Operation : char { Header = 'H', Answer = 'A', Final = 'F', Closed = 'C' };

struct Record {
  Operation operation = Operation::Answer;
  std::uint64_t run = 0;     // drawn at random when the run starts
  long long offset = 0;      // of the operation's first byte in the journal
  long long length = 0;      // of its lines, line ends included
  std::uint64_t chain = 0;   // ChainAfter(the run's previous chain, or the run for its first, those bytes)
  std::string name;          // the student's name, UTF-8; only in a header's record
};

// The chain after the operation whose bytes are `bytes`, `previous` being the
// run's chain before it, or the run itself before its first operation.
std::uint64_t ChainAfter(std::uint64_t previous, std::string_view bytes);

// The record as its line, "\n" included.
std::string Line(const Record& record);

// A line of the index, without its "\n", as a record; nothing for a line
// that is not one whole record with its checksum right (torn, or not ours).
std::optional<Record> Parse(std::string_view line);

// The index that goes with the journal `journal`: the same name with ".idx"
// in place of its extension.
std::string BesideJournal(const std::string& journal);

// A fresh run number, unlike any other machine's.
std::uint64_t NewRun();

}  // namespace RunIndex
