// Work handed to the main thread: any thread may hand it over, and the main
// thread's message loop runs it between two events, in the order handed over.
// Win32 in main_thread_win32.cpp (one message-only window, one message); the
// native tests link a fake that runs it when the test says so.
#pragma once
#include <functional>

// Main thread, before anything is handed over: makes the way in. Later calls
// change nothing. False when it cannot be made.
bool OpenMainThreadQueue();
// Any thread: `work` runs on the main thread after the event being handled
// now. False, with `work` dropped, when it can never run (no way in was made,
// or the message loop has ended).
bool RunOnMainThread(std::function<void()> work);
