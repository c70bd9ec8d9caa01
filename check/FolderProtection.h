#pragma once

#include <string>

// proverka-check --protect: a class folder given to the keeper, so that a
// student may take the test in it and may not read its key or touch its
// results. What was done, or why nothing was, as the teacher reads it.
struct FolderProtectionReport {
  bool done = false;  // protected, now or before
  std::string said;
};

FolderProtectionReport ProtectClassFolder(const std::string& folder);
