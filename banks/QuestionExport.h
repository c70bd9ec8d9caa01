#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "FileError.h"
#include "OutputGuard.h"
#include "QuestionBank.h"
#include "QuestionFile.h"

// The ten questions in a format Moodle imports, the formats banks are read
// in: GIFT, Aiken or Moodle XML, as UTF-8 text, each a multiple-choice
// question with its one right option.
using ExportFormat = BankFormat;

// A question the format cannot carry as it stands.
class NotExportable : public FileError {
 public:
  using FileError::FileError;
};

// The format named "gift", "aiken" or "moodle-xml"; none for another name.
std::optional<ExportFormat> ExportFormatNamed(std::string_view name);

// What Moodle cannot take as it stands is refused, never changed, so that
// a question arrives as the class saw it: a key that is not one option's
// number, an empty text, a line break or other control character, and for
// GIFT and Aiken, which trim them, spaces at a text's ends. The
// NotExportable names the question, the field and what to mend.
std::string ExportQuestions(const QuestionTable& table, ExportFormat format);

// An export of the questions in `format`, for the output guard: one whose
// mark holds the digest of the rest (GIFT, Moodle XML) or, in Aiken, which
// has no comments, one that reads back as ten questions exporting to the
// very same bytes.
OwnKind BankKind(ExportFormat format);
