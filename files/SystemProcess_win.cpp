// Windows: arguments from the wide command line, and the console switched to
// UTF-8 output (cmd.exe and PowerShell both show it then).
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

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
}

Utf8Console::~Utf8Console() {
  std::cout.flush();
  std::cerr.flush();
  if (previous_ != 0) ::SetConsoleOutputCP(previous_);
}

}  // namespace Sys
