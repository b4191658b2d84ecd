#include <windows.h>

#include <memory>
#include <utility>

#include "app/main_thread.h"
#include "shell/window_class_win32.h"

namespace {

// The program's one private message: a piece of work for the main thread.
constexpr UINT kRunWork = WM_APP + 1;
constexpr wchar_t kQueueClass[] = L"LanjianMainThreadQueue";

// Made on the main thread before any other thread can hand work over.
HWND queue = nullptr;

LRESULT CALLBACK QueueProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunWork) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
    (*work)();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

bool OpenMainThreadQueue() {
  if (queue) return true;
  if (!RegisterWindowClassOnce(kQueueClass, QueueProc)) return false;
  queue =
      CreateWindowExW(0, kQueueClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
  return queue != nullptr;
}

bool RunOnMainThread(std::function<void()> work) {
  if (!queue) return false;
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  if (!PostMessageW(queue, kRunWork, 0, reinterpret_cast<LPARAM>(owned.get()))) return false;
  owned.release();  // the main thread owns it now
  return true;
}
