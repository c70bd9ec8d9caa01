#pragma once

#include <stdexcept>
#include <string>

#include "SystemFile.h"

// A question file or journal operation that failed. The message is Russian and
// meant to be shown to the user as it stands.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reason behind `status`, in Russian, to follow a colon in a message.
std::string SystemReason(const Sys::Status& status);

// Why writing the file `name` failed, naming its folder when the folder is
// what stands in the way.
std::string WriteFailure(const std::string& name, const Sys::Status& status);

// The absolute path of the current folder, for messages about relative names.
std::string CurrentFolder();

// The folder that holds `name`, as an absolute path where it can be found.
std::string FolderOf(const std::string& name);
