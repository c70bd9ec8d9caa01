#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "BlockReader.h"
#include "Convert.h"
#include "QuestionFile.h"

// One thing in a question file that will not work as its teacher meant.
struct Problem {
  long long line;  // 1-based; 0 for the file as a whole
  std::string message;
};

// Whether the text of `field` (2 for the question, 3 to 6 for the options)
// shows whole in its label, as the window lays it out.
using FitsInWindow = std::function<bool(int field, const std::string& text)>;

// Everything wrong with a question file, fed once a chunk at a time. Whether
// the file loads, and what the program then shows, is decided by the
// program's own QuestionReader fed the same bytes; the checker adds what it
// sees line by line. Memory stays bounded whatever the file's size.
class QuestionCheck {
 public:
  QuestionCheck(std::string fileName, FitsInWindow fits);

  // False once the file is known to be no question file at all.
  bool Feed(std::string_view chunk);

  // The text fed was saved in UTF-16 and is fed as the converter would
  // write it; the file as it stands the program cannot read at all.
  void SavedAsUtf16() { utf16_ = true; }

  // The problems in the order of their lines; none means the program will
  // show the file's ten questions as written.
  std::vector<Problem> Finish();

 private:
  void TakeLine(const LineSplitter::Line& line);
  void Add(long long line, std::string message);
  void CheckLineCount();
  void CheckLineEnds();
  void CheckEncoding();
  void CheckBlocks();
  void CheckRecords(const QuestionTable& table);
  void CheckField(long long line, int record, int field, const std::string& text);
  void CheckKey(long long line, int record, const std::string& key);

  std::string fileName_;
  FitsInWindow fits_;
  QuestionReader reader_;
  LineSplitter lines_;
  long long lineCount_ = 0;
  bool anyCr_ = false;
  bool lastLineEmpty_ = false;
  long long firstLfLine_ = 0;     // the first line holding a lone LF
  bool anyHighByte_ = false;
  EncodingGuess encoding_;
  bool encodingKnown_ = false;    // the guess needs no more of the file
  long long firstHighLine_ = 0;   // where the first byte above 0x7F is
  std::string firstHighWord_;     // a short start of the word it is in
  bool utf16_ = false;
  std::vector<Problem> problems_;
};
