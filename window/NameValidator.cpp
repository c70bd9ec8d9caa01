/*
 * Refuses the whole input if one character has no Windows-1251 byte; empty text passes.
 */
#include "NameValidator.h"

#include "Cp1251.h"

QValidator::State NameValidator::validate(QString& input, int&) const {
  for (const char32_t character : input.toUcs4()) {
    if (!Cp1251::ByteFor(character)) return Invalid;
  }
  return Acceptable;
}
