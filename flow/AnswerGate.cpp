#include "AnswerGate.h"

#include <algorithm>

bool AnswerGate::Accepts(long long pressedAt) const {
  return !answered_ || pressedAt - answeredAt_ >= std::max(gesture_, busy_);
}

void AnswerGate::Answered(long long pressedAt, long long handling) {
  answered_ = true;
  answeredAt_ = pressedAt;
  busy_ = handling;
}
