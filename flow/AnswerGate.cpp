/*
 * Judges a press against the times Answered stored for the last one.
 */
#include "AnswerGate.h"

#include <algorithm>

bool AnswerGate::Accepts(std::optional<long long> pressedAt, long long gesture, long long now) const {
  if (!answered_) return true;
  // With handling 800 and gesture 500, a press 600 after the last is refused.
  if (pressedAt && answeredAt_) return *pressedAt - *answeredAt_ >= std::max(gesture, busy_);
  return now - finishedAt_ >= gesture;
}

void AnswerGate::Answered(std::optional<long long> pressedAt, long long handling, long long now) {
  answered_ = true;
  answeredAt_ = pressedAt;
  busy_ = handling;
  finishedAt_ = now;
}
