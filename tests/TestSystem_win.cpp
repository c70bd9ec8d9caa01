/*
 * Does with the Windows API what the tests ask of the system: links, handle counts, decoding and
 * child processes; for FIFOs and file size limits it marks the test skipped. A ChildProcess keeps
 * its process and pipe handles as integers, -1 for none. The constructor ties the child's standard
 * output to the pipe, ReadByte takes one byte at a time from it, and Reap waits for the exit, then
 * collects the rest and tells by the exit code whether Kill ended the child.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>

#include "TestSystem.h"

// GTEST_SKIP returns from this function alone: a caller that should stop must check for the skip
// itself.
void PlantFifo(const std::string&) { GTEST_SKIP() << "Windows keeps no FIFOs among files"; }

void PlantLink(const std::string& target, const std::string& name) {
  const std::filesystem::path link = std::filesystem::u8path(name);
  const std::filesystem::path to = std::filesystem::u8path(target);
  // Without developer mode or the right privilege, Windows makes no link;
  // Wine says it did and makes none.
  const bool made = ::CreateSymbolicLinkW(link.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  // These attributes are the link's own, not its target's, so a link to a missing file passes too.
  const DWORD attributes = ::GetFileAttributesW(link.c_str());
  if (!made || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "this system made no symbolic link";
  }
}

std::string NullDevice() { return "NUL"; }

void PlantDeviceLink(const std::string& name) { PlantLink("\\\\.\\NUL", name); }

void LimitFileSize(long long) { GTEST_SKIP() << "Windows has no file size limit"; }
void LiftFileSizeLimit() {}

int OpenHandles() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

std::string ReferenceDecode1251(char byte) {
  wchar_t wide[2] = {};
  // The flag makes an invalid byte return 0 rather than a substitute character.
  const int length = ::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
  if (length == 0) return "<unassigned>";
  char utf8[8] = {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8, sizeof utf8, nullptr, nullptr);
  return std::string(utf8, static_cast<std::size_t>(size));
}

const char* DecimalCommaLocale() { return "Russian_Russia.1251"; }

std::string HelperProgram(const std::string& name) {
  std::wstring self(MAX_PATH, L'\0');
  // The length returned leaves out the terminator, so the resize cuts off the padding zeros.
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::u8string path = (std::filesystem::path(self).parent_path() / (name + ".exe")).u8string();
  return {path.begin(), path.end()};
}

namespace {

// The exit code a killed child is given, to tell a kill from an exit.
constexpr UINT kKilled = 0xDEAD;

HANDLE AsHandle(long long value) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(value)); }
long long AsNumber(HANDLE handle) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(handle)); }

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
  // Both ends start inheritable; the read end then loses that, so that the child holds no copy of
  // it.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!::CreatePipe(&read, &write, &inherit, 0)) return;
  ::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  // The arguments the tests pass hold no spaces or quotes.
  std::wstring command = L"\"" + std::filesystem::u8path(program).wstring() + L"\"";
  for (const std::string& argument : arguments) command += L" " + std::filesystem::u8path(argument).wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  // Wine now and then fails to start a process with ERROR_INTERNAL_ERROR
  // (seen in a new prefix, 1 start in some thousands); the next try works.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Handles must be inherited for the child to get the pipe, and the command must be a writable
    // buffer, as CreateProcessW may change it.
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
      ::CloseHandle(started.hThread);
      process_ = AsNumber(started.hProcess);
      break;
    }
    if (::GetLastError() != ERROR_INTERNAL_ERROR) break;
  }
  ::CloseHandle(write);
  // With the parent's write end closed, reads end once the child's is gone too.
  output_ = AsNumber(read);
}

ChildProcess::~ChildProcess() {
  bool killed = false;
  Kill();
  Reap(killed);
  if (output_ != -1) ::CloseHandle(AsHandle(output_));
}

bool ChildProcess::ReadByte() {
  char byte = 0;
  DWORD got = 0;
  // At the end of the output ReadFile fails with a broken pipe, which gives false.
  return ::ReadFile(AsHandle(output_), &byte, 1, &got, nullptr) && got == 1;
}

// TerminateProcess only starts the end; Reap waits for it.
void ChildProcess::Kill() {
  if (process_ != -1) ::TerminateProcess(AsHandle(process_), kKilled);
}

std::string ChildProcess::Reap(bool& killed) {
  killed = false;
  if (process_ == -1) return {};
  const HANDLE process = AsHandle(process_);
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  // Cleared because the handle is closed: a later Kill or Reap then does nothing.
  process_ = -1;
  killed = code == kKilled;
  std::string rest;
  char buffer[4096];
  for (DWORD got = 0; ::ReadFile(AsHandle(output_), buffer, sizeof buffer, &got, nullptr) && got > 0;) rest.append(buffer, got);
  return rest;
}
