// Recognition workers as Win32 threads.
#include <windows.h>

#include <memory>
#include <utility>

#include "app/main_thread.h"
#include "recognition/worker_thread.h"

namespace {

DWORD WINAPI WorkerEntry(LPVOID parameter) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(parameter));
  (*work)();
  return 0;
}

}  // namespace

std::uintptr_t StartWorkerThread(std::function<void()> work) {
  if (!OpenMainThreadQueue()) return 0;  // its result could never come back
  auto* owned = new std::function<void()>(std::move(work));
  HANDLE thread = CreateThread(nullptr, 0, WorkerEntry, owned, 0, nullptr);
  if (!thread) {
    delete owned;
    return 0;
  }
  return reinterpret_cast<std::uintptr_t>(thread);
}

void ReleaseWorkerThread(std::uintptr_t handle) {
  if (handle) CloseHandle(reinterpret_cast<HANDLE>(handle));
}
