#include "QuestionDocument.h"

#include <utility>

#include "Convert.h"
#include "Cp1251.h"
#include "FileError.h"
#include "FileStream.h"
#include "RussianPlural.h"
#include "Utf16.h"
#include "Utf8.h"

namespace {

constexpr int kLinesPerQuestion = QuestionTable::kFields;

// A key line as a choice: exactly "1" to "4", as the program compares it.
int ChoiceOf(const std::string& key) { return key.size() == 1 && key[0] >= '1' && key[0] <= '4' ? key[0] - '0' : 0; }

// Fills the questions from lines in file order (key, question, four options
// each), as far as the lines go.
void Fill(QuestionSet& questions, const std::vector<std::string>& lines) {
  // Stops at 60 lines, as there are ten questions to hold them. Line index 14 gives 14 / 6 = 2 and
  // 14 % 6 = 2: the first option of the third question. Questions the lines do not reach stay
  // empty, with `right` at 0.
  for (std::size_t i = 0; i < lines.size() && i < QuestionTable::kLinesPerBlock; ++i) {
    EditedQuestion& q = questions[i / kLinesPerQuestion];
    const std::size_t field = i % kLinesPerQuestion;
    if (field == 0) q.right = ChoiceOf(lines[i]);
    else if (field == 1) q.text = lines[i];
    else q.options[field - 2] = lines[i];
  }
}

// The file in the program's own form; a character Windows-1251 lacks becomes
// "?", with a note saying where.
std::string ProgramForm(const std::string& bytes, std::vector<std::string>& notes) {
  // The converter stops at the first character it cannot write, so the note gives the place of
  // that one only, though all such characters are replaced.
  try {
    return ToQuestionFileBytes(bytes);
  } catch (const Unencodable& e) {
    notes.push_back("Строка " + std::to_string(e.line) + ", символ " + std::to_string(e.column) + ": " + e.what() +
                    " Такие символы заменены на «?».");
    // The byte-order mark is dropped before encoding, or it would be treated as a character in
    // front of the first key. The result goes through the converter again for its line ends.
    const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    return ToQuestionFileBytes(Cp1251::Encode(std::string_view(bytes).substr(bom ? 3 : 0)));
  }
}

// Chunks of a file, fed as the program reads it: to the program's reader, and
// to the encoding guess until it knows.
class FirstPass {
 public:
  bool Feed(std::string_view chunk) {
    // The mark can stand only at the very start, so later chunks are not looked at.
    if (!started_) utf16_ = StartsWithUtf16Mark(chunk);
    started_ = true;
    if (undecided_) undecided_ = guess_.Feed(chunk);
    // The reader's answer is passed on, so that a file read can stop once the reader wants no
    // more.
    return reader_.Feed(chunk);
  }
  // Call it after the last chunk and before AsItStands, which relies on the finished guess.
  void Finish() { guess_.Finish(); }
  // The file as it stands is what the program reads, and Windows-1251.
  bool AsItStands() const { return !utf16_ && !guess_.Utf8() && reader_.Loads() && !reader_.Empty(); }
  const QuestionReader& Reader() const { return reader_; }

 private:
  EncodingGuess guess_;
  bool undecided_ = true;
  bool started_ = false;
  bool utf16_ = false;
  QuestionReader reader_;
};

// Needs a reader that has loaded, since the table stands for its last block; earlier blocks are
// only mentioned in a note.
void FillFromTable(OpenedQuestions& opened, const QuestionReader& reader) {
  const QuestionTable table = reader.Table();
  std::vector<std::string> lines;
  for (int r = 1; r <= QuestionTable::kRecords; ++r) {
    for (int f = 1; f <= QuestionTable::kFields; ++f) lines.push_back(table.Field(r, f));
  }
  Fill(opened.questions, lines);
  const long long blocks = reader.LineCount() / QuestionTable::kLinesPerBlock;
  if (blocks > 1) {
    opened.notes.push_back("В файле " + CountWithNoun(blocks, "набор", "набора", "наборов") +
                           " по 60 строк. Открыт последний: его и показывает программа; остальные при сохранении "
                           "не записываются.");
  }
}

// The checker's problems with `bytes`, each as a note.
// What the checker says of `bytes`, a file named `fileName`: its advice
// names the file to convert.
std::vector<std::string> CheckerNotes(const std::string& bytes, const FitsInWindow& fits, const std::string& fileName) {
  QuestionCheck check(fileName, fits);
  check.Feed(bytes);
  std::vector<std::string> notes;
  for (const Problem& problem : check.Finish()) {
    notes.push_back(problem.line > 0 ? "Строка " + std::to_string(problem.line) + ": " + problem.message
                                     : problem.message);
  }
  return notes;
}

// What the program cannot read is opened as far as it goes, with the
// checker's messages about it.
void FillFromUnfinished(OpenedQuestions& opened, const std::string& bytes, const QuestionReader& reader,
                        const FitsInWindow& fits, const std::string& fileName) {
  opened.loads = false;
  for (std::string& note : CheckerNotes(bytes, fits, fileName)) opened.notes.push_back(std::move(note));
  std::vector<std::string> lines;
  for (const std::string_view line : reader.UnfinishedLines()) lines.push_back(Cp1251::Decode(line));
  Fill(opened.questions, lines);
  opened.notes.push_back("Открыто то, что удалось прочитать: проверьте все десять вопросов.");
}

constexpr std::size_t kChunk = 64 * 1024;

// `loads` and `inProgramForm` keep their default of true, which holds because only a file that
// passed AsItStands comes here.
OpenedQuestions FromTable(const QuestionReader& reader) {
  OpenedQuestions opened;
  FillFromTable(opened, reader);
  return opened;
}

// A file not in the program's form, converted to it first.
OpenedQuestions FromConversion(const std::string& file, const FitsInWindow& fits, const std::string& fileName) {
  const std::string bytes = Utf16Decoded(file);
  OpenedQuestions opened;
  opened.inProgramForm = false;
  QuestionReader reader;
  reader.Feed(ProgramForm(bytes, opened.notes));
  if (reader.Loads() && !reader.Empty()) {
    opened.notes.insert(opened.notes.begin(), "Программа не прочитает этот файл в таком виде; сохраните его — он будет "
                                              "записан как нужно.");
    FillFromTable(opened, reader);
  } else {
    FillFromUnfinished(opened, bytes, reader, fits, fileName);
  }
  return opened;
}

}  // namespace

OpenedQuestions OpenQuestionBytes(const std::string& bytes, const FitsInWindow& fits, const std::string& fileName) {
  FirstPass first;
  for (std::size_t at = 0; at < bytes.size(); at += kChunk) first.Feed(std::string_view(bytes).substr(at, kChunk));
  first.Finish();
  return first.AsItStands() ? FromTable(first.Reader()) : FromConversion(bytes, fits, fileName);
}

// A file in the program's own form, the usual case, is read once a chunk at
// a time; any other is read again whole, to be converted.
OpenedQuestions OpenQuestionFile(const std::string& fileName, const FitsInWindow& fits, Sys::Snapshot& snapshot) {
  constexpr std::size_t kMaxFileBytes = 256u << 20;
  InputFile input(fileName);
  FirstPass first;
  snapshot = input.Read([&first](std::string_view chunk) { return first.Feed(chunk); });
  first.Finish();
  if (first.AsItStands()) return FromTable(first.Reader());
  std::string bytes;
  snapshot = input.Read([&bytes](std::string_view chunk) {
    bytes.append(chunk);
    return bytes.size() <= kMaxFileBytes;
  });
  if (bytes.size() > kMaxFileBytes) throw FileError("«" + fileName + "» больше 256 МБ: это не файл вопросов.");
  return FromConversion(bytes, fits, fileName);
}

// Counts characters, not bytes: in "да→" the arrow starts at byte offset 4 but is column 3. A byte
// that is not valid UTF-8 counts as a character and is reported too.
std::optional<Unencodable1251> FirstUnencodable(std::string_view utf8) {
  long column = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t cp = Utf8::Next(utf8, pos);
    ++column;
    if (cp == Utf8::kInvalid || !Cp1251::ByteFor(cp)) return Unencodable1251{column, std::string(utf8.substr(start, pos - start))};
  }
  return std::nullopt;
}

// Goes through each question's text and then its options, the order in which they stand in the
// file, so the first find is also the first there.
std::optional<UnencodableAt> FindUnencodable(const QuestionSet& questions) {
  for (int q = 0; q < QuestionTable::kRecords; ++q) {
    const EditedQuestion& question = questions[static_cast<std::size_t>(q)];
    for (int field = 0; field <= 4; ++field) {
      const std::string& text = field == 0 ? question.text : question.options[static_cast<std::size_t>(field - 1)];
      if (const auto found = FirstUnencodable(text)) return UnencodableAt{q + 1, field, *found};
    }
  }
  return std::nullopt;
}

// Works on a copy, so the caller's set is unchanged. The right answer travels with its question;
// an index outside 0 to 9 throws std::out_of_range.
QuestionSet WithQuestionsSwapped(QuestionSet questions, int a, int b) {
  std::swap(questions.at(static_cast<std::size_t>(a)), questions.at(static_cast<std::size_t>(b)));
  return questions;
}

EditedQuestion WithOptionsSwapped(EditedQuestion question, int a, int b) {
  std::swap(question.options.at(static_cast<std::size_t>(a - 1)), question.options.at(static_cast<std::size_t>(b - 1)));
  // With 2 right, swapping 2 and 4 makes 4 right. The `else` is needed, or the second test would
  // turn that 4 back into 2. A `right` of 0 matches neither and stays 0.
  if (question.right == a) {
    question.right = b;
  } else if (question.right == b) {
    question.right = a;
  }
  return question;
}

std::vector<std::string> ProblemsOnSave(const QuestionSet& questions, const FitsInWindow& fits, const std::string& fileName) {
  return CheckerNotes(QuestionFileBytesOf(questions), fits, fileName);
}

std::string QuestionFileBytesOf(const QuestionSet& questions) {
  std::string bytes;
  for (const EditedQuestion& q : questions) {
    // Each question gives six lines, 60 for the set. Nothing is verified here: a `right` of 0 is
    // written as the line "0", which the program does not take for a key.
    bytes.append(Cp1251::EncodeLine(std::to_string(q.right))).append(Cp1251::EncodeLine(q.text));
    for (const std::string& option : q.options) bytes.append(Cp1251::EncodeLine(option));
  }
  return bytes;
}

std::vector<std::string> KeyNotes(const QuestionSet& questions) {
  std::vector<std::string> notes;
  for (std::size_t q = 0; q < questions.size(); ++q) {
    // 0 is what ChoiceOf makes of a key line other than "1" to "4", and also the value of a
    // question the file did not reach.
    if (questions[q].right == 0) {
      notes.push_back("У вопроса " + std::to_string(q + 1) + " номер верного ответа не от 1 до 4: выберите верный вариант.");
    }
  }
  return notes;
}
