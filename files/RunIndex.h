#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The run index, "test_rez.idx" beside the journal: what the journal's own
// format cannot say, namely which program start wrote which lines. One text
// line per journal operation, appended under the journal's lock right after
// the operation's lines; docs/files.md gives its grammar. A record ties the
// bytes it describes to the run that wrote them by a digest of the two, so
// that lines changed afterwards no longer match it, and names their place, so
// that an answer is only ever given by where it stands, never by its bytes
// alone: the answer lines of different students are often byte for byte alike.
//
// A version line opens the file and each section of it. A writer that finds
// the index describing some other journal (the journal renamed, emptied,
// replaced, or another class's index copied beside it) starts a section that
// sets the records above aside, so that nothing is lost from the file and
// nothing of another journal is read into this one.
namespace RunIndex {

inline constexpr const char* kFileName = "test_rez.idx";

// The version this program writes; version 1, whose digests were chained
// through a run's records, is still read.
inline constexpr int kVersion = 2;
inline constexpr std::string_view kVersionPrefix = "proverka-index ";

// A version line: "proverka-index 2 KEPT". Of the records above it, only
// those of the journal's first `kept` bytes still stand: a writer that found
// the index describing another journal keeps none; one that began the index
// beside a journal `kept` bytes long, or took over a version 1 index, keeps
// all there are.
struct Section {
  int version = kVersion;
  long long kept = 0;
};
std::string VersionLine(long long kept);
// The line, without its "\n", as a version line; nothing for one that is not.
// A version this program does not know gives its number and keeps nothing.
std::optional<Section> ParseVersion(std::string_view line);

// The journal operation a record stands for, by its letter in the file. A
// close is the one record with no journal lines: the student closed the
// window with a test unfinished, which the journal itself never says.
enum class Operation : char { Header = 'H', Answer = 'A', Final = 'F', Closed = 'C' };

struct Record {
  Operation operation = Operation::Answer;
  std::uint64_t run = 0;     // drawn at random when the run starts
  long long offset = 0;      // of the operation's first byte in the journal
  long long length = 0;      // of its lines, line ends included
  std::uint64_t digest = 0;  // Hash(run, those bytes); in version 1, Hash(the run's previous digest, or the run for its first, those bytes)
  std::string name;          // the student's name, UTF-8; only in a header's record
  int version = kVersion;    // of the section it was read from, which says how its digest was made
};

// The index's hash of `bytes` from `seed`: a record's digest is Hash(its run,
// its bytes).
std::uint64_t Hash(std::uint64_t seed, std::string_view bytes);

// The record as its line, "\n" included, in this program's version.
std::string Line(const Record& record);

// A line of the index, without its "\n", as a record of the version
// `version`; nothing for a line that is not one whole record with its
// checksum right (torn, not ours, or of another version: the two versions'
// checks differ).
std::optional<Record> Parse(std::string_view line, int version = kVersion);

// The index that goes with the journal `journal`: the same name with ".idx"
// in place of its extension.
std::string BesideJournal(const std::string& journal);

// A fresh run number, unlike any other machine's.
std::uint64_t NewRun();

}  // namespace RunIndex
