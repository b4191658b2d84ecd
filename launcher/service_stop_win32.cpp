#include <windows.h>

#include <string>

#include "launcher/service_stop.h"

// The service waits on a named event that carries its process id.
void AskServiceToStop(std::uint32_t serviceProcessId) {
  const std::wstring name = L"Local\\lanjian-recognizer-stop-" + std::to_wstring(serviceProcessId);
  HANDLE stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
  if (stop == nullptr) return;
  SetEvent(stop);
  CloseHandle(stop);
}
