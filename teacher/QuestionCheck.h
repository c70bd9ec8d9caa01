#pragma once

#include <functional>
#include <string>
#include <vector>

// One thing in a question file that will not work as its teacher meant.
struct Problem {
  long line;  // 1-based; 0 for the file as a whole
  std::string message;
};

// Whether the text of `field` (2 for the question, 3 to 6 for the options)
// shows whole in its label, as the window lays it out.
using FitsInWindow = std::function<bool(int field, const std::string& text)>;

// Everything wrong with the question file `fileName`, whose bytes are `bytes`,
// in the order of its lines. An empty list means the program will show the
// file's ten questions as written. Reading is the program's own: the verdict
// on whether the file loads is LoadQuestions'.
std::vector<Problem> CheckQuestions(const std::string& fileName, const std::string& bytes, const FitsInWindow& fits);
