#pragma once

#include <string>
#include <vector>

// What a tool needs of the system beyond files: its arguments as UTF-8, a
// console that shows the UTF-8 it prints, and numbers printed with a point.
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

// While one lives, the C library works on this thread in the C locale, so
// that it prints numbers with a decimal point whatever the user's locale: a
// program with a window takes the user's, whose decimal comma would corrupt
// the numbers of a file that a library writes with printf.
class PointNumbers {
 public:
  PointNumbers();
  PointNumbers(const PointNumbers&) = delete;
  PointNumbers& operator=(const PointNumbers&) = delete;
  ~PointNumbers();

 private:
  [[maybe_unused]] void* classic_ = nullptr;   // the locale in use while this lives
  [[maybe_unused]] void* previous_ = nullptr;  // and the one before it
};

// While one lives, Ctrl+C (and on POSIX the signals that ask a program to
// end: TERM, HUP) asks the program to stop instead of ending it at once, so
// that a tool that runs until told can end with its work said and status 0.
// One at a time.
class StopRequest {
 public:
  StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;
  ~StopRequest();

  // Waits `milliseconds`, or less once asked; true when asked to stop.
  bool Wait(int milliseconds);
};

}  // namespace Sys
