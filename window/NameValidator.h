#pragma once

#include <QValidator>

// Lets into the name prompt only what the journal can hold: characters that
// Windows-1251 has. Any other would be journaled as "?", and two students
// whose names differ only there would become one.
class NameValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};
