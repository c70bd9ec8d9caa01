// A protected folder on Windows: its permissions open the question file to
// the keeper's service for reading and the journal and index for appending,
// the folder to students for finding them, and nothing else to anyone but
// the teacher, the administrators and the system.
#include <windows.h>
// After windows.h, whose types they use.
#include <aclapi.h>
#include <sddl.h>

#include <optional>
#include <string>
#include <vector>

#include "ErrorStatus_win.h"
#include "FileError.h"
#include "SystemKeeper.h"
#include "WideText_win.h"

namespace Sys {
namespace {

constexpr const char* kPipe = R"(\\.\pipe\proverka-keeper)";

// The service's account, NT SERVICE\proverka-keeper: S-1-5-80 and the SHA-1
// of the service's name in capitals, as UTF-16, read as five numbers. It is
// the same on every machine, and known before the service is installed.
constexpr const wchar_t* kKeeperSid = L"S-1-5-80-3730079461-3405632405-2057003987-4213060178-2385142597";

// What the keeper may do: find files in the folder; read the questions;
// read the journal and its index and append to them, never rewrite them.
// Students may find the files (and so see that the folder is protected)
// and do nothing with them.
constexpr const wchar_t* kFindFiles = L"0x1200a9";
constexpr const wchar_t* kRead = L"FR";
constexpr const wchar_t* kReadAppend = L"0x12008d";

KeptFault Fault(KeptFault::What what, const std::string& name, Status status = {}) { return {what, name, status}; }

template <typename T>
struct LocalMemory {
  T* memory = nullptr;
  ~LocalMemory() { ::LocalFree(memory); }
};

// This user's account, as SDDL names it.
std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  const bool got = ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
  ::CloseHandle(token);
  LocalMemory<wchar_t> text;
  if (!got || !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &text.memory)) return {};
  return text.memory;
}

// The permissions a protected folder (no file) or one of its files is to
// have, in SDDL: none inherited, full for the system, the administrators
// and the teacher (the folder passes theirs on to what is saved in it).
std::wstring Wanted(const KeptFile* file, const std::wstring& teacher) {
  const std::wstring inherit = file == nullptr ? L"OICI" : L"";
  std::wstring sddl = L"D:P";
  for (const std::wstring& full : {std::wstring(L"SY"), std::wstring(L"BA"), teacher}) {
    sddl += L"(A;" + inherit + L";FA;;;" + full + L")";
  }
  if (file == nullptr) return sddl + L"(A;;" + kFindFiles + L";;;BU)(A;;" + kFindFiles + L";;;" + kKeeperSid + L")";
  return sddl + L"(A;;" + (file->appended ? kReadAppend : kRead) + L";;;" + kKeeperSid + L")";
}

// A security descriptor's permissions as SDDL writes them, so that two
// spellings of the same compare equal.
std::wstring Spelled(PSECURITY_DESCRIPTOR descriptor) {
  LocalMemory<wchar_t> text;
  if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                              &text.memory, nullptr)) {
    return {};
  }
  return text.memory;
}

// Whether permissions spelled `now` are the protected ones spelled `wanted`:
// the same entries, none inherited. The system may add a flag of its own,
// that they were worked out by inheritance ("D:PAI(...)").
bool SameProtected(const std::wstring& now, const std::wstring& wanted) {
  const std::size_t entries = now.find(L'(');
  const std::size_t wantedEntries = wanted.find(L'(');
  if (entries == std::wstring::npos || wantedEntries == std::wstring::npos) return false;
  return now.substr(0, entries).find(L'P') != std::wstring::npos && now.substr(entries) == wanted.substr(wantedEntries);
}

std::optional<std::wstring> Current(const std::wstring& path, Status& status) {
  LocalMemory<void> descriptor;
  const DWORD err = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                            nullptr, nullptr, &descriptor.memory);
  if (err != ERROR_SUCCESS) {
    status = FromError(err);
    return std::nullopt;
  }
  return Spelled(descriptor.memory);
}

// Gives `path` the permissions `sddl`, if it has others; true when it changed them.
bool Keep(const std::wstring& path, const std::wstring& sddl, KeptFault& fault, const std::string& name) {
  LocalMemory<void> wanted;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &wanted.memory, nullptr)) {
    fault = Fault(KeptFault::What::CannotOpen, name, LastError());
    return false;
  }
  Status status;
  const std::optional<std::wstring> now = Current(path, status);
  if (!now) {
    fault = Fault(KeptFault::What::CannotOpen, name, status);
    return false;
  }
  if (SameProtected(*now, Spelled(wanted.memory))) return false;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL acl = nullptr;
  ::GetSecurityDescriptorDacl(wanted.memory, &present, &acl, &defaulted);
  std::wstring writable = path;
  const DWORD err = ::SetNamedSecurityInfoW(writable.data(), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, acl, nullptr);
  if (err != ERROR_SUCCESS) {
    // Only the owner, or an administrator, may give a file permissions.
    fault = Fault(err == ERROR_ACCESS_DENIED ? KeptFault::What::NotOwner : KeptFault::What::CannotOpen, name, FromError(err));
    return false;
  }
  return true;
}

// A file's or the folder's kind: a link or a junction is never protected.
std::optional<KeptFault> KindFault(const std::wstring& path, const std::string& name, bool folder, bool mayBeMissing) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const Status status = LastError();
    if (mayBeMissing && status.reason == Reason::NotFound) return std::nullopt;
    return Fault(KeptFault::What::CannotOpen, name, status);
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Fault(KeptFault::What::NotRegular, name);
  if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder) {
    return folder ? Fault(KeptFault::What::CannotOpen, name, {Reason::PathNotFolder, 0})
                  : Fault(KeptFault::What::NotRegular, name);
  }
  return std::nullopt;
}

// The file, made empty if it is missing and the keeper appends to it.
Status MakeIfMissing(const std::wstring& path, bool& made) {
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    return err == ERROR_FILE_EXISTS ? Status{} : FromError(err);
  }
  ::CloseHandle(handle);
  made = true;
  return {};
}

bool KeeperInstalled() {
  const SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (manager == nullptr) return false;
  const SC_HANDLE service = ::OpenServiceW(manager, L"proverka-keeper", SERVICE_QUERY_STATUS);
  if (service != nullptr) ::CloseServiceHandle(service);
  ::CloseServiceHandle(manager);
  return service != nullptr;
}

std::wstring In(const std::string& folder, const std::string& name) {
  return Wide(folder) + L"\\" + Wide(name);
}

}  // namespace

// The service's keepers start with no environment (the service gives them
// none) and say nothing through boxes of the system's.
void BecomeKeeper() {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ::SetDllDirectoryW(L"");
}

// The service's account reaches only what the permissions give it: the
// folder itself is all there is to check here.
KeptFault EnterKeptFolder(const std::string& folder, const std::vector<KeptFile>&) {
  if (::SetCurrentDirectoryW(Wide(folder).c_str())) return {};
  return Fault(KeptFault::What::CannotOpen, "", LastError());
}

Protection ProtectFolder(const std::string& folder, const std::vector<KeptFile>& files) {
  Protection done;
  // Without the service the students could not take the test at all.
  if (!KeeperInstalled()) {
    done.fault = Fault(KeptFault::What::NoGroup, "");
    return done;
  }
  const std::wstring teacher = UserSid();
  if (teacher.empty()) {
    done.fault = Fault(KeptFault::What::CannotOpen, "", LastError());
    return done;
  }
  if (const std::optional<KeptFault> fault = KindFault(Wide(folder), "", true, false)) {
    done.fault = *fault;
    return done;
  }
  for (const KeptFile& file : files) {
    if (const std::optional<KeptFault> fault = KindFault(In(folder, file.name), file.name, false, file.appended)) {
      done.fault = *fault;
      return done;
    }
  }
  // The files first: stopped on the way, it leaves the folder as it was,
  // and nothing looks protected that is not.
  for (const KeptFile& file : files) {
    const std::wstring path = In(folder, file.name);
    bool made = false;
    if (file.appended) {
      if (const Status s = MakeIfMissing(path, made); !s.Ok()) {
        done.fault = Fault(KeptFault::What::CannotOpen, file.name, s);
        return done;
      }
    }
    if (made) done.made.push_back(file.name);
    if (Keep(path, Wanted(&file, teacher), done.fault, file.name)) done.changed.push_back(file.name);
    if (done.fault.what != KeptFault::What::None) return done;
  }
  if (Keep(Wide(folder), Wanted(nullptr, teacher), done.fault, "")) done.changed.emplace_back();
  return done;
}

std::string KeeperNotInstalled() {
  return "Службы proverka-keeper, которая ведёт тест в защищённой папке, на этом компьютере нет: установите программу "
         "пакетом MSI (без KEEPERSERVICE=0) и защитите папку снова.";
}

std::string KeeperNamed() { return "службе proverka-keeper (учётной записи NT SERVICE\\proverka-keeper)"; }

std::string UnprotectCommands(const std::string& folder) {
  return "icacls «" + folder + "» /reset /t /c";
}

std::string KeeperPlace(const std::string&, const std::string&) { return kPipe; }

// By the file's permissions, as the system weighs them for this user, not by
// opening it: Wine keeps no permissions and enforces none, and shows a
// file's POSIX mode as its permissions. A student who may not even read
// the permissions may not read the file.
bool KeptQuestionFile(const std::string& name) {
  const std::wstring file = Wide(name);
  constexpr SECURITY_INFORMATION kParts = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD size = 0;
  ::GetFileSecurityW(file.c_str(), kParts, nullptr, 0, &size);
  std::vector<unsigned char> descriptor(size);
  if (size == 0 || !::GetFileSecurityW(file.c_str(), kParts, descriptor.data(), size, &size)) {
    return ::GetLastError() == ERROR_ACCESS_DENIED;
  }
  HANDLE token = nullptr;
  HANDLE asUser = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token)) return false;
  const bool duplicated = ::DuplicateToken(token, SecurityImpersonation, &asUser);
  ::CloseHandle(token);
  if (!duplicated) return false;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD wanted = GENERIC_READ;
  ::MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = TRUE;
  const bool checked = ::AccessCheck(descriptor.data(), asUser, wanted, &mapping, &privileges, &privilegesSize, &granted, &allowed);
  ::CloseHandle(asUser);
  return checked && !allowed;
}

std::string KeeperUnreachable(const std::string&, const Status& status) {
  // No pipe of that name is the service not running, which the sentence says.
  const std::string why = status.reason == Reason::NotFound ? "" : " (" + SystemReason(status) + ")";
  return "Папка класса защищена, и тест в ней ведёт служба proverka-keeper («Проверка знаний: защищённые папки»), но "
         "она не отвечает" + why + ". Служба не установлена или остановлена: попросите администратора запустить её в "
         "«Службах» (services.msc) или установить программу пакетом MSI.";
}

}  // namespace Sys
