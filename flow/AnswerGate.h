#pragma once

#include <optional>

// Which presses of an option answer. A press counts only for a question that
// was on screen when it was made: presses made while the last answer was
// being handled (the journal flushed, the next question read, perhaps
// waiting out a save) reach the window only afterwards, and would answer a
// question nobody saw. Nor do the later presses of one quick gesture (the
// third press of a triple click) answer again.
//
// A gesture is as long as the press's kind makes it: a double click's time
// for a click or a screen reader's press, a key's bounce for a key, since a
// student who knows the answers presses one key after another faster than a
// double click, and no key is pressed twice by one gesture.
//
// A click or a key carries the window system's time of the press; a press
// through a screen reader carries none, and is judged by when it arrives:
// not within one gesture of the end of the last answer. All times are in
// milliseconds; `now` is on a steady clock of the caller's.
class AnswerGate {
 public:
  bool Accepts(std::optional<long long> pressedAt, long long gesture, long long now) const;

  // The press answered; handling it took from `now - handling` to `now`.
  void Answered(std::optional<long long> pressedAt, long long handling, long long now);

 private:
  bool answered_ = false;
  std::optional<long long> answeredAt_;  // the answering press's own time, if it had one
  long long busy_ = 0;
  long long finishedAt_ = 0;
};
