#pragma once

#include <string>
#include <vector>

// What a tool may write over. A slip in the arguments (the journal named as
// the page, the journal as the converted question file) must never cost
// the file that was named by mistake.

// The kinds of file the tools know by their first bytes.
enum class FileKind { Missing, Journal, Page, Workbook, Other };

// What the file `name` holds now; Missing when there is none to read.
FileKind KindOf(const std::string& name);

// A file the tool reads in the same run, and what it is to the user.
struct ToolInput {
  std::string name;
  std::string what;  // "журнал", "файл вопросов"
};

// Throws FileError, saying what to type instead, when `out` is the same file
// as one of `inputs`, or is an existing file of another kind than `writes`.
// Nothing is written then.
void GuardOutput(const std::string& out, FileKind writes, const std::vector<ToolInput>& inputs,
                 const std::string& instead);
