#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "SystemFile.h"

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

// A keeper of a protected folder, joined to this program by one line: on
// POSIX systems a program started with its standard input and output on one
// socket, and its standard error this one's; on Windows the keeper's
// service, reached through its pipe, which starts one for each line. Gone,
// it closes our end and waits for a program it started to end.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Starts `keeper` (KeeperPlace's) with an empty environment.
  static Status Start(const std::string& keeper, Child& child);

  // All of `bytes`; a keeper that has ended fails it, and never ends this one.
  Status Send(std::string_view bytes);
  // Some bytes, waiting for them; `got` is 0 once the keeper has ended.
  Status Receive(char* buffer, std::size_t size, std::size_t& got);

 private:
  void End();

  long long line_ = -1;  // the socket, or the pipe's handle
  [[maybe_unused]] long long process_ = -1;  // the program started, where this side starts one
};

// This process's own standard input and output, as the program a Child
// started talks through them. Sending to a reader that has gone fails,
// and never ends this process.
Status ReceiveStandard(char* buffer, std::size_t size, std::size_t& got);
Status SendStandard(std::string_view bytes);

}  // namespace Sys
