// What the tests set and read of the recognition seams' fakes, each named after
// its seam: fake_recognition_service.cpp, fake_suggestion_service.cpp, fake_worker_thread.cpp,
// fake_main_thread.cpp (the way back to the main thread), fake_keys.cpp (keys
// and clipboard) and fake_ansi_code_page.cpp. Workers either wait to be run by
// the test on its own thread, or run on real threads (for ThreadSanitizer),
// then their results wait to be delivered on the test's thread, which plays
// the main thread.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

struct KeyEvent {
  std::uint8_t key;
  bool up;
  bool operator==(const KeyEvent&) const = default;
};

// The service's answer to a form body; called on the worker's thread. No
// service set: every request fails (empty reply).
void SetService(std::function<std::string(const std::string& body)> service);
// Every body posted so far, in order (any thread may be posting).
std::vector<std::string> Requests();
// For each request, whether its worker was still wanted when it asked: a
// superseded recognition is told so and stops waiting for its reply.
std::vector<bool> StillWantedAtRequests();

// The next-character route's answer to a GET of `url` (fake_suggestion_service.cpp);
// called on the worker's thread. None set: every request fails.
void SetSuggestionService(std::function<std::string(const std::string& url)> service);
// Every address asked so far, in order, and whether its worker was still wanted then.
std::vector<std::string> SuggestionRequests();
std::vector<bool> StillWantedAtSuggestionRequests();

// Workers run on real threads from now on (default: they wait for RunWorkers).
void UseRealThreads();
// The next worker starts fail (handle 0) while on.
void FailWorkerStarts(bool fail);
// Runs the workers started so far that have not run yet, on this thread, in
// the order they started (or the other way round).
void RunWorkers(bool newestFirst = false);
// Handles started and released so far.
std::vector<std::uintptr_t> StartedWorkers();
std::vector<std::uintptr_t> ReleasedWorkers();
// Waits until `count` pieces of work handed to the main thread wait to be run
// (false on time-out).
bool WaitForPosted(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs the work handed to the main thread in order, as its message loop does.
std::size_t DeliverPosted();
// Joins every real worker thread.
void JoinWorkers();

std::vector<KeyEvent>& KeyEvents();
std::vector<std::string>& ClipboardWrites();
// PutTextOnClipboard fails while on.
void FailClipboard(bool fail);

// A fresh state; joins the workers still running first.
void ResetRecognition();
// Each fake's own part of ResetRecognition.
void ResetService();
void ResetSuggestionService();
void ResetWorkers();
void ResetMainThread();
void ResetKeys();

}  // namespace fake
