#pragma once

#include <stdexcept>
#include <string>

// A question file or journal operation that failed. The message is Russian and
// meant to be shown to the user as it stands.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system's reason for `err` (an errno value), in Russian where we know it.
std::string SystemReason(int err);

// The absolute path of the current folder, for messages about relative names.
std::string CurrentFolder();
