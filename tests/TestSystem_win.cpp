#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "TestSystem.h"

void PlantFifo(const std::string&) { GTEST_SKIP() << "Windows keeps no FIFOs among files"; }

void PlantLink(const std::string& target, const std::string& name) {
  const std::filesystem::path link = std::filesystem::u8path(name);
  const std::filesystem::path to = std::filesystem::u8path(target);
  // Without developer mode or the right privilege, Windows makes no link;
  // Wine says it did and makes none.
  const bool made = ::CreateSymbolicLinkW(link.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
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
  const int length = ::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
  if (length == 0) return "<unassigned>";
  char utf8[8] = {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8, sizeof utf8, nullptr, nullptr);
  return std::string(utf8, static_cast<std::size_t>(size));
}
