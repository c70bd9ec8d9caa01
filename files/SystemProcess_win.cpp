// Windows: arguments from the wide command line, and the console switched to
// UTF-8 output (cmd.exe and PowerShell both show it then).
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "SystemProcess.h"
#include "WideText_win.h"

namespace Sys {

std::vector<std::string> Arguments(int, char*[]) {
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide != nullptr && i < count; ++i) arguments.push_back(Narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

Utf8Console::Utf8Console() : previous_(::GetConsoleOutputCP()) {
  if (previous_ != 0) ::SetConsoleOutputCP(CP_UTF8);
  // Lines end as the tools write them, "\n", on every stream: the C
  // library's text mode would add a CR to some output and not to the rest.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

Utf8Console::~Utf8Console() {
  std::cout.flush();
  std::cerr.flush();
  if (previous_ != 0) ::SetConsoleOutputCP(previous_);
}

namespace {

// Set by the console's handler, on a thread of its own, when Ctrl+C or
// Ctrl+Break is pressed or the console is closed.
HANDLE stopAsked = nullptr;

BOOL WINAPI AskStop(DWORD) {
  ::SetEvent(stopAsked);
  return TRUE;
}

}  // namespace

StopRequest::StopRequest() {
  stopAsked = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(AskStop, TRUE);
}

StopRequest::~StopRequest() {
  ::SetConsoleCtrlHandler(AskStop, FALSE);
  ::CloseHandle(stopAsked);
  stopAsked = nullptr;
}

bool StopRequest::Wait(int milliseconds) {
  return ::WaitForSingleObject(stopAsked, static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

// The keeper of a protected folder runs on POSIX systems alone: Windows
// protects its folders by their permissions, and no window here starts one.
Child::~Child() { End(); }

Status Child::Start(const std::string&, const std::vector<std::string>&, Child&) { return {Reason::Unsupported, 0}; }
Status Child::Send(std::string_view) { return {Reason::Unsupported, 0}; }
Status Child::Receive(char*, std::size_t, std::size_t& got) {
  got = 0;
  return {Reason::Unsupported, 0};
}
void Child::End() {}

Status ReceiveStandard(char*, std::size_t, std::size_t& got) {
  got = 0;
  return {Reason::Unsupported, 0};
}
Status SendStandard(std::string_view) { return {Reason::Unsupported, 0}; }

}  // namespace Sys

