// The launcher's seam on Win32: wide-character paths, two child processes and
// the service's stop request.
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/launcher_platform.h"
#include "launcher/service_stop.h"
#include "launcher/windows_command_line.h"

namespace {

HANDLE service = nullptr;
DWORD serviceId = 0;
HANDLE pad = nullptr;
// Holds the service: should the launcher itself be ended, the service goes
// with it instead of staying behind without anyone to stop it.
HANDLE serviceJob = nullptr;
DWORD serviceJobError = 0;
// Set by the service once it listens (it opens the event named after its
// own process id, which the launcher creates while the service is still
// suspended).
HANDLE serviceReady = nullptr;

void CloseOwned(HANDLE* handle) {
  if (*handle != nullptr) CloseHandle(*handle);
  *handle = nullptr;
}

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

// Starts a program; the process handle on success, or null with the error.
// With CREATE_SUSPENDED, *thread receives its first thread, to resume.
HANDLE StartProcess(const std::string& program, const std::vector<std::string>& args, DWORD flags, WORD show,
                    DWORD* processId, DWORD* error, HANDLE* thread = nullptr) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::wstring commandLine = Wide(WindowsCommandLine(all));
  const std::wstring path = Wide(program);
  const std::wstring folder = FolderOf(path);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags | CREATE_UNICODE_ENVIRONMENT,
                      nullptr, folder.c_str(), &startup, &started)) {
    *error = GetLastError();
    return nullptr;
  }
  if (thread != nullptr)
    *thread = started.hThread;
  else
    CloseHandle(started.hThread);
  if (processId != nullptr) *processId = started.dwProcessId;
  *error = 0;
  return started.hProcess;
}

}  // namespace

bool ClaimOnlyLauncher() {
  // Held (never released) until this process ends.
  const HANDLE claim = CreateMutexW(nullptr, FALSE, L"Local\\lanjian-launcher");
  return claim != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
}

std::string LauncherFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return Utf8(FolderOf(path));
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A job that ends what it holds when its last handle closes: when the
// launcher ends, however it ends. Null with the error when there is none.
HANDLE CreateServiceJob(DWORD* error) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job == nullptr) {
    *error = GetLastError();
    return nullptr;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    *error = GetLastError();
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

std::uint32_t StartServiceProcess(const std::string& program, const std::vector<std::string>& args) {
  // A second start (the service the launcher relied on went away): the
  // previous one has ended; its handles go.
  CloseOwned(&service);
  CloseOwned(&serviceReady);
  CloseOwned(&serviceJob);
  serviceJobError = 0;
  serviceJob = CreateServiceJob(&serviceJobError);
  // Suspended until it is in the job, so that nothing it starts escapes.
  const DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
  DWORD error = 0;
  HANDLE thread = nullptr;
  service = StartProcess(program, args, flags, SW_HIDE, &serviceId, &error, &thread);
  if (service == nullptr) return error;
  if (serviceJob != nullptr && !AssignProcessToJobObject(serviceJob, service)) {
    // Before Windows 8 a process in a job (the launcher's, when whatever
    // started it uses one) cannot join a second job; its children can if
    // they break away from the first, where that job allows it.
    serviceJobError = GetLastError();
    HANDLE again = nullptr;
    DWORD againId = 0;
    DWORD againError = 0;
    HANDLE againThread = nullptr;
    again =
        StartProcess(program, args, flags | CREATE_BREAKAWAY_FROM_JOB, SW_HIDE, &againId, &againError, &againThread);
    if (again != nullptr && AssignProcessToJobObject(serviceJob, again)) {
      TerminateProcess(service, 1);
      CloseHandle(service);
      CloseHandle(thread);
      service = again;
      serviceId = againId;
      thread = againThread;
      serviceJobError = 0;
    } else if (again != nullptr) {
      TerminateProcess(again, 1);
      CloseHandle(again);
      CloseHandle(againThread);
    }
  }
  if (serviceJobError != 0) CloseOwned(&serviceJob);
  const std::wstring readyName = L"Local\\lanjian-recognizer-ready-" + std::to_wstring(serviceId);
  serviceReady = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
  if (serviceReady != nullptr) ResetEvent(serviceReady);  // one left over from an earlier process of that id
  ResumeThread(thread);
  CloseHandle(thread);
  return 0;
}

std::uint32_t ServiceJobError() { return service != nullptr ? serviceJobError : 0; }

bool ServiceSignalsReady(int waitMs) {
  if (serviceReady == nullptr) return true;
  const HANDLE handles[2] = {serviceReady, service};
  return WaitForMultipleObjects(2, handles, FALSE, static_cast<DWORD>(waitMs)) == WAIT_OBJECT_0;
}

bool ServiceEnded(int waitMs, std::uint32_t* exitCode) {
  if (service == nullptr) return true;
  if (WaitForSingleObject(service, static_cast<DWORD>(waitMs)) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(service, &code);
  *exitCode = code;
  return true;
}

void RequestServiceStop() { AskServiceToStop(serviceId); }

void KillService() {
  if (service != nullptr) TerminateProcess(service, 1);
}

std::uint32_t StartPadProcess(const std::string& program, const std::vector<std::string>& args) {
  DWORD error = 0;
  pad = StartProcess(program, args, 0, SW_SHOWNORMAL, nullptr, &error);
  return error;
}

Ended WaitForPadOrService(bool watchService, int waitMs) {
  const HANDLE handles[2] = {pad, service};
  const DWORD count = watchService && service != nullptr ? 2 : 1;
  const DWORD which = WaitForMultipleObjects(count, handles, FALSE, waitMs < 0 ? INFINITE : static_cast<DWORD>(waitMs));
  if (which == WAIT_TIMEOUT) return Ended::Neither;
  return which == WAIT_OBJECT_0 + 1 ? Ended::Service : Ended::Pad;
}

std::uint32_t PadExitCode() {
  DWORD code = 0;
  if (pad != nullptr) GetExitCodeProcess(pad, &code);
  return code;
}

void ShowLauncherMessage(const std::string& text, bool problem) {
  MessageBoxW(nullptr, Wide(text).c_str(), L"澜笺手写输入法 Lanjian",
              MB_OK | (problem ? MB_ICONERROR : MB_ICONINFORMATION) | MB_SETFOREGROUND | MB_TOPMOST);
}

std::int64_t NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }
