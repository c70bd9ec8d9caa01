#pragma once

#include <string>
#include <vector>

#include "SystemKeeper.h"

// What a protected class folder holds, and what is said of one that is not
// protected as the keeper needs: the one wording for the keeper, which
// refuses such a folder, and for the teacher's command that protects it.
namespace KeptFolder {

// The question file, read; the journal and its index, appended to.
std::vector<Sys::KeptFile> Files();

// What is wrong, in a sentence that names the folder or its file, and how to mend it.
std::string Describe(const std::string& folder, const Sys::KeptFault& fault);

}  // namespace KeptFolder
