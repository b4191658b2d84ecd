// Platform calls for the recognition worker: a thread of its own. Win32 in
// worker_thread_win32.cpp; the native tests link a fake. Results come back
// through app/main_thread.h.
#pragma once
#include <cstdint>
#include <functional>

// Main thread. Starts `work` on a new thread at once; its handle, 0 when it
// cannot start (or its results could not come back to the main thread).
std::uintptr_t StartWorkerThread(std::function<void()> work);
// Gives the handle back; the thread runs on and ends by itself.
void ReleaseWorkerThread(std::uintptr_t handle);
