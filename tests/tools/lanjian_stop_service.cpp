// Asks a running lanjian-recognizer.exe to stop the way the launcher does:
// sets its event "Local\lanjian-recognizer-stop-<PID>" and waits for the
// process to end. Prints {"set":1,"exit":<code>} or {"set":0,"error":<n>};
// the exit code is -1 when it did not end within TIMEOUT_MS.
//   lanjian_stop_service PID [TIMEOUT_MS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lanjian_stop_service PID [TIMEOUT_MS]\n");
    return 2;
  }
  const DWORD pid = static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10));
  const DWORD timeout = argc > 2 ? static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)) : 15000;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  const std::wstring name = L"Local\\lanjian-recognizer-stop-" + std::to_wstring(pid);
  HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
  if (event == nullptr || !SetEvent(event)) {
    std::printf("{\"set\":0,\"error\":%lu}\n", GetLastError());
    return 1;
  }
  long exitCode = -1;
  if (process != nullptr && WaitForSingleObject(process, timeout) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    exitCode = static_cast<long>(code);
  }
  std::printf("{\"set\":1,\"exit\":%ld}\n", exitCode);
  return 0;
}
