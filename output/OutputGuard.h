#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SystemFile.h"

// What a tool may write over. A tool replaces an existing file only when it
// can show that the file is of the kind it writes, as this program wrote it,
// and unchanged since: a slip in the arguments, or a file the teacher made
// or edited by hand, must never be lost. Everything else is refused.

// A kind of file a tool writes, and how one of its own is told.
struct OwnKind {
  std::string name;  // "файл вопросов", "страница итогов"
  // Why the open regular file of `size` bytes is not provably one of this
  // kind, unchanged; none when it is. Reads only.
  std::function<std::optional<std::string>(Sys::File& file, long long size)> disproof;
};

// A file the tool reads in the same run, and what it is to the user.
struct ToolInput {
  std::string name;
  std::string what;  // "журнал", "файл вопросов"
};

// Throws FileError, saying what to type instead, when `out` is the same file
// as one of `inputs`, or exists and is not provably of `kind`. A missing or
// empty file may be written. Nothing is written by the guard itself.
void GuardOutput(const std::string& out, const OwnKind& kind, const std::vector<ToolInput>& inputs,
                 const std::string& instead);

// The whole of a file the guard is looking at, when it is at most `limit`
// bytes: what a proof needs of a small file. None when it is larger or
// cannot be read.
std::optional<std::string> WholeFile(Sys::File& file, long long size, long long limit);

// Whether the file `name` starts as a journal does, in any encoding
// the tools read or with its first header cut off: the slip most worth
// naming in a refusal.
bool LooksLikeJournal(const std::string& name);
