#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuestionCheck.h"
#include "QuestionFile.h"
#include "SystemFile.h"

// The ten questions as the editor holds them: UTF-8 text, and the right
// option as a number, so that a padded or zero key cannot be written.
struct EditedQuestion {
  std::string text;
  std::array<std::string, 4> options;
  int right = 0;  // 1 to 4; 0 when none is chosen (a key line that was none of them)

  bool operator==(const EditedQuestion&) const = default;
};

using QuestionSet = std::array<EditedQuestion, QuestionTable::kRecords>;

// Questions `a` and `b` (from 0) change places.
QuestionSet WithQuestionsSwapped(QuestionSet questions, int a, int b);

// Options `a` and `b` (from 1) change places, and the right answer stays
// with its option.
EditedQuestion WithOptionsSwapped(EditedQuestion question, int a, int b);

struct OpenedQuestions {
  QuestionSet questions;
  bool loads = true;               // the program would take the file as it stands
  bool inProgramForm = true;       // saving it unchanged would write the same bytes
  std::vector<std::string> notes;  // what the teacher should know about the file as opened (KeyNotes apart)
};

// A question file in Windows-1251 or UTF-8 (with or without a byte-order
// mark), with CR LF or LF line ends, read by the program's own reader after
// the converter's normalising. A file with several blocks opens the last, the
// one the program shows; one that does not load opens what can be read, with
// the checker's messages about it (`fits` measures text as the window does).
OpenedQuestions OpenQuestionBytes(const std::string& bytes, const FitsInWindow& fits,
                                  const std::string& fileName = "vopros.txt");

// The same for a file, read whole (a file over 256 MiB is refused: it is no
// question file); `snapshot` is what the file looked like when read. Throws
// FileError.
OpenedQuestions OpenQuestionFile(const std::string& fileName, const FitsInWindow& fits, Sys::Snapshot& snapshot);

// A character Windows-1251 cannot hold, and where it stands in its text
// (counted in characters, from 1).
struct Unencodable1251 {
  long column = 0;
  std::string character;
};

// The first such character of a text, if any.
std::optional<Unencodable1251> FirstUnencodable(std::string_view utf8);

// The first in the questions: question (1 to 10), field (0 the question, 1
// to 4 an option), and the character.
struct UnencodableAt {
  int question = 0;
  int field = 0;
  Unencodable1251 found;
};
std::optional<UnencodableAt> FindUnencodable(const QuestionSet& questions);

// The checker's problems with what saving `questions` would write, each as
// a note for the teacher ("Строка 60: ...").
std::vector<std::string> ProblemsOnSave(const QuestionSet& questions, const FitsInWindow& fits,
                                        const std::string& fileName);

// The question file exactly as the program reads it: 60 lines, Windows-1251,
// CR LF. Only for a set with every right answer chosen and nothing
// unencodable.
std::string QuestionFileBytesOf(const QuestionSet& questions);

// What the questions as they stand call for, beside the file's own notes: a
// note for each question whose right option is not 1 to 4.
std::vector<std::string> KeyNotes(const QuestionSet& questions);
