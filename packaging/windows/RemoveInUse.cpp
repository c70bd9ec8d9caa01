// The installer's action for files it could not remove: a student may still
// be running proverka.exe when the administrator uninstalls. Windows Installer
// itself leaves such a file to the next restart and says a restart is
// needed; Wine's leaves it for good and says nothing. This does what Windows
// does, after the files have been removed: whatever of ours is still there
// is deleted now or at the next start, which the result then asks for.
#include <windows.h>
#include <msiquery.h>

#include <string>

namespace {

// What the package installs in its folder; nothing else there is touched.
constexpr const wchar_t* kInstalled[] = {L"proverka.exe",  L"proverka-edit.exe", L"proverka-check.exe",
                                         L"proverka-report.exe", L"vopros.txt", L"readme.txt", L"guide.html"};

std::wstring InstallFolder(MSIHANDLE session) {
  wchar_t folder[MAX_PATH * 2] = L"";
  DWORD size = MAX_PATH * 2;
  if (::MsiGetPropertyW(session, L"CustomActionData", folder, &size) != ERROR_SUCCESS) return {};
  std::wstring path(folder, size);
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall RemoveInUse(MSIHANDLE session) {
  const std::wstring folder = InstallFolder(session);
  if (folder.empty()) return ERROR_SUCCESS;
  bool atRestart = false;
  for (const wchar_t* name : kInstalled) {
    const std::wstring path = folder + name;
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES || ::DeleteFileW(path.c_str())) continue;
    atRestart = ::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0 || atRestart;
  }
  if (!atRestart) return ERROR_SUCCESS;
  // The folder goes too, once it is empty at the restart: named without its last backslash.
  ::MoveFileExW(folder.substr(0, folder.size() - 1).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  ::MsiSetMode(session, MSIRUNMODE_REBOOTATEND, TRUE);
  return ERROR_SUCCESS;
}
