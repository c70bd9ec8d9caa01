/*
 * Checks the first argument, writes the help or version through StandardOutput, and turns lost
 * output into an exit status instead of an exception.
 */
#include "CommandLine.h"

#include <iostream>

#include "FileError.h"
#include "FileStream.h"

std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& args, std::string_view program, std::string_view help) {
  if (args.empty()) return std::nullopt;
  const std::string& first = args.front();
  if (first != "--help" && first != "-h" && first != "--version") return std::nullopt;
  try {
    StandardOutput out;
    if (first == "--version") {
      out << program << " " << PROVERKA_VERSION << "\n";
    } else {
      out << help;
    }
    // Finish stays inside the try: text shorter than the buffer is first written here, so a full
    // disk shows only now.
    out.Finish();
    return 0;
  } catch (const FileError& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }
}

int Misused(std::string_view program, std::string_view what) {
  std::cerr << program << ": " << what << ". Справка: " << program << " --help\n";
  return 2;
}
