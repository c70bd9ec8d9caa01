// Windows: arguments from the wide command line, and the console switched to
// UTF-8 output (cmd.exe and PowerShell both show it then).
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "ErrorStatus_win.h"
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

namespace {

// How long a window waits for the service between two windows' joining.
constexpr DWORD kBusyWaitMs = 5000;
constexpr int kBusyTries = 3;

Status SendAll(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 16));
    if (!::WriteFile(handle, bytes.data(), chunk, &wrote, nullptr)) return LastError();
    bytes.remove_prefix(wrote);
  }
  return {};
}

// A line whose far end has closed reads as its end, not as a failure.
Status ReceiveSome(HANDLE handle, char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  DWORD read = 0;
  if (!::ReadFile(handle, buffer, static_cast<DWORD>(std::min<std::size_t>(size, 1 << 16)), &read, nullptr)) {
    const DWORD err = ::GetLastError();
    return err == ERROR_BROKEN_PIPE || err == ERROR_PIPE_NOT_CONNECTED ? Status{} : FromError(err);
  }
  got = read;
  return {};
}

}  // namespace

Child::~Child() { End(); }

// The service starts the keeper: this side only joins its pipe, and lets
// the service know who it is and nothing more (it may not act as this user).
Status Child::Start(const std::string& keeper, Child& child) {
  child.End();
  const std::wstring pipe = Wide(keeper);
  for (int tries = 0;; ++tries) {
    const HANDLE handle = ::CreateFileW(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      child.line_ = Number(handle);
      return {};
    }
    const DWORD err = ::GetLastError();
    if (err != ERROR_PIPE_BUSY || tries == kBusyTries) return FromError(err);
    ::WaitNamedPipeW(pipe.c_str(), kBusyWaitMs);
  }
}

Status Child::Send(std::string_view bytes) { return SendAll(Handle(line_), bytes); }

Status Child::Receive(char* buffer, std::size_t size, std::size_t& got) {
  return ReceiveSome(Handle(line_), buffer, size, got);
}

void Child::End() {
  if (line_ >= 0) ::CloseHandle(Handle(line_));
  line_ = -1;
}

Status ReceiveStandard(char* buffer, std::size_t size, std::size_t& got) {
  return ReceiveSome(::GetStdHandle(STD_INPUT_HANDLE), buffer, size, got);
}

Status SendStandard(std::string_view bytes) { return SendAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes); }

}  // namespace Sys
