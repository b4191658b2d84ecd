#include "service/service_platform.h"

#include <windows.h>

#include <shellapi.h>

#include <atomic>
#include <string>

namespace lanjian {
namespace {

HANDLE stopEvent = nullptr;     // the launcher's request, or a console event
HANDLE stoppedEvent = nullptr;  // set once the service has stopped
std::atomic<DWORD> consoleEvent{~DWORD{0}};

std::string ToUtf8(const wchar_t* text, int length) {
  if (length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
  return result;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      consoleEvent = event;
      ::SetEvent(stopEvent);
      if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // The system ends the process when this returns: let the stop finish
        // first (the system allows about 5 s).
        ::WaitForSingleObject(stoppedEvent, 4500);
      }
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> args;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(ToUtf8(wide[i], static_cast<int>(wcslen(wide[i]))));
  ::LocalFree(wide);
  return args;
}

std::string ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return ".";
  return ToUtf8(path.data(), static_cast<int>(slash));
}

unsigned long ProcessId() { return ::GetCurrentProcessId(); }

bool StderrIsUsable() {
  const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool PrepareForStopRequests(std::string* error) {
  const std::wstring name = L"Local\\lanjian-recognizer-stop-" + std::to_wstring(::GetCurrentProcessId());
  stopEvent = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  stoppedEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stopEvent == nullptr || stoppedEvent == nullptr) {
    if (error) *error = "cannot create the stop event (error " + std::to_string(::GetLastError()) + ")";
    return false;
  }
  ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
  return true;
}

void AnnounceListening() {
  const std::wstring name = L"Local\\lanjian-recognizer-ready-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
  if (ready == nullptr) return;  // started by hand: nobody waits
  ::SetEvent(ready);
  ::CloseHandle(ready);
}

std::string WaitForStopRequest() {
  ::WaitForSingleObject(stopEvent, INFINITE);
  switch (consoleEvent.load()) {
    case CTRL_C_EVENT: return "Ctrl+C";
    case CTRL_BREAK_EVENT: return "Ctrl+Break";
    case CTRL_CLOSE_EVENT: return "console close";
    case CTRL_LOGOFF_EVENT: return "log-off";
    case CTRL_SHUTDOWN_EVENT: return "shut-down";
    default: return "the stop event";
  }
}

void StopFinished() {
  if (stoppedEvent != nullptr) ::SetEvent(stoppedEvent);
}

// The Windows heap gives large blocks back by itself.
void TuneMemoryAllocator() {}
void ReturnFreeMemory() {}

}  // namespace lanjian
