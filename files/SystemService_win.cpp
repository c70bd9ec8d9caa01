// The keeper's service. It never reads what a window sends: it only joins
// each window that opens its pipe to a keeper of that window's own, this
// program started again without arguments, in a job that ends them all
// when the service stops. So a window that joins and says nothing holds up
// nobody but itself.
#include <windows.h>
// After windows.h, whose types it uses.
#include <sddl.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "SystemProcess.h"
#include "SystemService.h"

namespace Sys {
namespace {

constexpr wchar_t kServiceName[] = L"proverka-keeper";
constexpr wchar_t kPipe[] = LR"(\\.\pipe\proverka-keeper)";

// The pipe: the system, the administrators and the service itself may do
// anything with it; a user at the computer (not over the network) may read
// and write, and not make instances of their own to pose as the service.
constexpr wchar_t kPipePermissions[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;OW)(A;;0x12019b;;;IU)";

// More keepers than a class at one computer, fewer than would tire it.
constexpr DWORD kMostKeepers = 256;
constexpr DWORD kPipeBuffer = 4096;

SERVICE_STATUS_HANDLE statusHandle = nullptr;
std::atomic<bool> stopping{false};
DWORD served = 0;

void Report(DWORD state, DWORD result = NO_ERROR) {
  SERVICE_STATUS status{};
  status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  status.dwCurrentState = state;
  status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
  status.dwWin32ExitCode = result;
  status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 3000;
  ::SetServiceStatus(statusHandle, &status);
}

// The service waits for the next window in ConnectNamedPipe: joining the
// pipe as one ends the wait, and it then sees that it is to stop.
void WakeTheWait() {
  for (int tries = 0; tries < 3; ++tries) {
    const HANDLE handle = ::CreateFileW(kPipe, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      ::CloseHandle(handle);
      return;
    }
    ::WaitNamedPipeW(kPipe, 1000);
  }
}

DWORD WINAPI Control(DWORD control, DWORD, LPVOID, LPVOID) {
  switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
      stopping = true;
      Report(SERVICE_STOP_PENDING);
      WakeTheWait();
      return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
    default: return ERROR_CALL_NOT_IMPLEMENTED;
  }
}

// The job the keepers run in: none outlives the service, and there are
// never more than kMostKeepers.
HANDLE KeepersJob() {
  const HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_ACTIVE_PROCESS | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  limits.BasicLimitInformation.ActiveProcessLimit = kMostKeepers;
  ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

std::wstring ThisProgram() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// A keeper for the window at the far end of `pipe`, its standard input and
// output; it gets no environment and no other handle of the service's.
void StartKeeper(const std::wstring& program, HANDLE pipe, HANDLE job) {
  if (!::SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = pipe;
  startup.hStdOutput = pipe;
  std::wstring command = L"\"" + program + L"\"";
  wchar_t noEnvironment[] = {L'\0', L'\0'};
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, noEnvironment, nullptr,
                        &startup, &started)) {
    return;
  }
  // Outside the job it would outlive the service, or pass the limit.
  if (::AssignProcessToJobObject(job, started.hProcess)) {
    ::ResumeThread(started.hThread);
  } else {
    ::TerminateProcess(started.hProcess, 1);
  }
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
}

// Joins windows to keepers until the service is stopped; the error that
// stopped it otherwise.
DWORD Serve() {
  const std::wstring program = ThisProgram();
  const HANDLE job = KeepersJob();
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
  if (program.empty() || job == nullptr ||
      !::ConvertStringSecurityDescriptorToSecurityDescriptorW(kPipePermissions, SDDL_REVISION_1,
                                                              &attributes.lpSecurityDescriptor, nullptr)) {
    return ::GetLastError();
  }
  Report(SERVICE_RUNNING);
  DWORD result = NO_ERROR;
  // The first instance must be the first of its name: a pipe of that name
  // made before the service started is a pretender's.
  for (DWORD first = FILE_FLAG_FIRST_PIPE_INSTANCE; !stopping; first = 0) {
    const HANDLE pipe = ::CreateNamedPipeW(kPipe, PIPE_ACCESS_DUPLEX | first,
                                           PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                           PIPE_UNLIMITED_INSTANCES, kPipeBuffer, kPipeBuffer, 0, &attributes);
    if (pipe == INVALID_HANDLE_VALUE) {
      result = ::GetLastError();
      break;
    }
    const bool joined = ::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
    if (joined && !stopping) StartKeeper(program, pipe, job);
    ::CloseHandle(pipe);
  }
  ::LocalFree(attributes.lpSecurityDescriptor);
  ::CloseHandle(job);
  return result;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  statusHandle = ::RegisterServiceCtrlHandlerExW(kServiceName, Control, nullptr);
  if (statusHandle == nullptr) return;
  served = Serve();
  Report(SERVICE_STOPPED, served);
}

}  // namespace

int RunKeeperService() {
  std::wstring name = kServiceName;
  const SERVICE_TABLE_ENTRYW services[] = {{name.data(), ServiceMain}, {nullptr, nullptr}};
  if (!::StartServiceCtrlDispatcherW(services)) {
    if (::GetLastError() != ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) return 1;
    const Utf8Console console;
    std::fputs("proverka-keeper --service запускает служба Windows «proverka-keeper», не человек: установите программу "
               "пакетом MSI, и служба запустится сама.\n", stderr);
    return 2;
  }
  return served == NO_ERROR ? 0 : 1;
}

}  // namespace Sys
