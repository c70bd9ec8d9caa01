#pragma once

// Which presses of an option answer. A press counts only for a question that
// was on screen when it was made: presses made while the last answer was
// being handled (the journal flushed, the next question read, perhaps
// waiting out a save) reach the window only afterwards, and would answer a
// question nobody saw. Nor do the later presses of one quick gesture (the
// third press of a triple click) answer again. Times are the window system's
// own for each press, in milliseconds.
class AnswerGate {
 public:
  explicit AnswerGate(long long gestureMilliseconds) : gesture_(gestureMilliseconds) {}

  bool Accepts(long long pressedAt) const;

  // The press at `pressedAt` answered, and handling it took `handling` ms.
  void Answered(long long pressedAt, long long handling);

 private:
  long long gesture_;
  bool answered_ = false;
  long long answeredAt_ = 0;
  long long busy_ = 0;
};
