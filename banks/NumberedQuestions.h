#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuestionBank.h"

namespace BankReading {

// A line of a typed test, or a paragraph of a document: its text as it
// shows, list number and all, and what a document says besides.
struct TestLine {
  long number = 0;
  std::string_view text;   // "1. Столица Франции?", "а) Париж"
  std::string_view body;   // the text without the number its list gives it
  int level = -1;          // its depth in a document's list, from 0; -1 in none
  bool bullet = false;     // an item of a bulleted list
  bool emphasised = false; // bold or underlined
};

// Numbered questions and their options, line by line, the right option
// marked on it (+ or * before it), given in a list of answers at the end,
// or (in a document) the one in bold or underlined; judged once the whole
// test has been read, as the list of answers comes last.
class NumberedQuestions {
 public:
  // `document`: the test is a document, whose options may be marked by
  // their type, and whose lists say which lines are options.
  NumberedQuestions(Bank& bank, bool document) : bank_(bank), document_(document) {}

  void Take(const TestLine& line);
  void Finish();

  // A question's first line and an option's, as read (NumberedText.cpp).
  struct Start;
  struct OptionLine;

  // Whether any question read had options: a text of headings numbered
  // like questions has none.
  bool AnyOptions() const { return anyOptions_; }

 private:
  struct Option {
    std::string text;
    bool right = false;
    bool emphasised = false;
  };

  struct Draft {
    long line = 0;
    int number = 0;
    bool pointed = false;  // numbered "1." rather than "1)": its options may be numbered
    int level = -1;        // of the list its number comes from
    std::string text;
    std::vector<Option> options;
    bool marked = false;    // an option carries + or *
    bool numbered = false;  // its options are 1) 2) 3) 4)
  };

  bool NumberedOption(const Start& start) const;
  bool OptionFits(const OptionLine& option) const;
  bool KeysBegin(const TestLine& line, std::string_view content, std::string_view& rest) const;
  void AddOption(std::string_view text, const OptionLine* option, bool emphasised);
  void Begin(long line, const Start& start, int level);
  void End();
  void Judge(Draft& draft);

  Bank& bank_;
  bool document_;
  std::optional<Draft> draft_;
  std::vector<Draft> drafts_;  // read, waiting for the key list; a bank is bounded
  std::map<int, int> keys_;
  bool inKeys_ = false;
  bool anyOptions_ = false;
};

}  // namespace BankReading
