#pragma once

#include <string>
#include <vector>

// What a command-line tool needs of the system beyond files: its arguments as
// UTF-8, and a console that shows the UTF-8 it prints.
namespace Sys {

// The arguments after the program's name. On Windows `argv` is in the
// system's legacy code page, so they are taken from the wide command line.
std::vector<std::string> Arguments(int argc, char* argv[]);

// While one lives, a console shows UTF-8 output as text; the console's own
// setting comes back when it goes.
class Utf8Console {
 public:
  Utf8Console();
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;
  ~Utf8Console();

 private:
  [[maybe_unused]] unsigned previous_ = 0;  // the console's code page, where there is one to restore
};

}  // namespace Sys
