#include <windows.h>

#include <string>

#include "launcher/service_stop.h"

// The service creates this manual-reset event before it listens and stops
// when it is set.
void AskServiceToStop(std::uint32_t serviceProcessId) {
  const std::wstring name = L"Local\\lanjian-recognizer-stop-" + std::to_wstring(serviceProcessId);
  HANDLE stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
  if (stop == nullptr) return;
  SetEvent(stop);
  CloseHandle(stop);
}
