#pragma once

#include <array>
#include <string>

// Ten questions, each a record of six text fields, both numbered from 1 as in
// the file: the key, the question, then options 1 to 4.
class QuestionTable {
 public:
  static constexpr int kRecords = 10;
  static constexpr int kFields = 6;
  static constexpr int kKeyField = 1;
  static constexpr int kQuestionField = 2;
  static constexpr int kFirstOptionField = 3;

  const std::string& Field(int record, int field) const;
  std::string& Field(int record, int field);

 private:
  std::array<std::string, kRecords * kFields> fields_;
};

// Reads a question file: Windows-1251 text, one field a line, lines ended by CR
// or CR LF, sixty lines a block; when there are several blocks the last wins.
// Throws FileError, with a message a teacher can act on, when the file cannot be
// opened or read or its lines run out inside a block.
QuestionTable LoadQuestions(const std::string& fileName);
