#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "BlockReader.h"

// Ten questions, each a record of six text fields, both numbered from 1 as in
// the file: the key, the question, then options 1 to 4.
class QuestionTable {
 public:
  static constexpr int kRecords = 10;
  static constexpr int kFields = 6;
  static constexpr int kKeyField = 1;
  static constexpr int kQuestionField = 2;
  static constexpr int kFirstOptionField = 3;
  static constexpr int kLinesPerBlock = kRecords * kFields;

  const std::string& Field(int record, int field) const;
  std::string& Field(int record, int field);

 private:
  std::array<std::string, kRecords * kFields> fields_;
};

// The bytes of a question file, fed a chunk at a time: Windows-1251 text, one
// field a line, lines ended by CR or CR LF, sixty lines a block; when there
// are several blocks the last wins. Memory stays bounded by the block limit.
class QuestionReader {
 public:
  // Ten questions with four options each fill a few kilobytes; a block a
  // thousand times larger than any real one is not a question file, and the
  // limit keeps a huge or endless input from filling memory.
  static constexpr std::size_t kMaxBlockBytes = 1u << 20;

  QuestionReader();

  // False once a block has grown past kMaxBlockBytes; nothing more is taken.
  bool Feed(std::string_view chunk);

  bool TooLarge() const { return blocks_.TooLarge(); }
  bool Empty() const { return !fed_; }

  // Whether what was fed loads: nothing at all, or a whole number of blocks
  // (the last line of the last one may lack its terminator).
  bool Loads() const;

  // The questions the program shows; only when Loads().
  QuestionTable Table() const;

  // For messages about a file that does not load: how many lines it has, and
  // the lines of the block it did not finish.
  long long LineCount() const;
  std::vector<std::string_view> UnfinishedLines() const;

 private:
  BlockReader blocks_;
  bool fed_ = false;
};

// Reads the question file `fileName` from the current folder. A file caught
// while an editor saves it (empty, not a whole number of blocks, or changing
// while read) is read again after a short wait, for about a second, before an
// empty table is accepted or an error given. Throws FileError, with a message
// a teacher can act on, when the file cannot be opened or read, is not a
// regular file, or does not load.
// Once a test has its questions, a missing file is a save in progress too:
// some editors move the old file aside before they write the new one.
enum class WhenMissing { ReportAtOnce, WaitLikeASave };

QuestionTable LoadQuestions(const std::string& fileName, WhenMissing missing = WhenMissing::ReportAtOnce);

// The same judgement of bytes already in memory, read once; `fileName` names
// them in messages.
QuestionTable LoadQuestionBytes(std::string_view bytes, const std::string& fileName);

// What the user is told when the question file is not in the current folder:
// where it was looked for, what to do, where the installed sample is, and
// the command that checks a file.
std::string MissingQuestionFile(const std::string& fileName);

// Where the sample question file is installed.
extern const char* const kSampleQuestions;

// Whether `answer`, an option as the journal records it, is right for the
// key line `key`: the one judgement the test scores by and the results count
// by. It must equal the key exactly, so that a key of "1 " or "01" matches no
// option; an answer not known is never right.
inline bool IsRightAnswer(std::string_view answer, std::string_view key) { return !answer.empty() && answer == key; }
