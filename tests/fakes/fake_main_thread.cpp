// app/main_thread.h: work handed over waits for DeliverPosted, which runs it
// on the test's thread, the main thread of the tests.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "app/main_thread.h"
#include "tests/fakes/fake_recognition.h"

namespace {
// Shared with the worker threads.
std::mutex lock;
std::condition_variable postedChanged;
std::deque<std::function<void()>> posted;
}  // namespace

namespace fake {

bool WaitForPosted(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock);
  return postedChanged.wait_for(guard, timeout, [count] { return posted.size() >= count; });
}

std::size_t DeliverPosted() {
  std::deque<std::function<void()>> now;
  {
    std::lock_guard<std::mutex> guard(lock);
    now.swap(posted);
  }
  for (auto& work : now) work();
  return now.size();
}

void ResetMainThread() {
  std::lock_guard<std::mutex> guard(lock);
  posted.clear();
}

}  // namespace fake

bool OpenMainThreadQueue() { return true; }

bool RunOnMainThread(std::function<void()> work) {
  std::lock_guard<std::mutex> guard(lock);
  posted.push_back(std::move(work));
  postedChanged.notify_all();
  return true;
}
