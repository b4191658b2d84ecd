// recognition/worker_thread.h: workers wait for RunWorkers on the test's
// thread, or run on real threads; their results wait for DeliverPosted.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "recognition/worker_thread.h"
#include "tests/fakes/fake_recognition.h"

namespace {

// Shared with the worker threads: under `lock`.
std::mutex lock;
std::condition_variable postedChanged;
std::deque<std::unique_ptr<RecognitionResult>> posted;

// Main (test) thread only.
bool realThreads = false;
bool failStarts = false;
std::uintptr_t nextHandle = 1;
std::vector<std::function<void()>> waiting;
std::vector<std::thread> threads;
std::vector<std::uintptr_t> started;
std::vector<std::uintptr_t> released;

}  // namespace

namespace fake {

void UseRealThreads() { realThreads = true; }
void FailWorkerStarts(bool fail) { failStarts = fail; }

void RunWorkers() {
  std::vector<std::function<void()>> now;
  now.swap(waiting);
  for (auto& work : now) work();
}

std::vector<std::uintptr_t> StartedWorkers() { return started; }
std::vector<std::uintptr_t> ReleasedWorkers() { return released; }

bool WaitForPosted(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(lock);
  return postedChanged.wait_for(guard, timeout, [count] { return posted.size() >= count; });
}

std::size_t DeliverPosted() {
  std::deque<std::unique_ptr<RecognitionResult>> now;
  {
    std::lock_guard<std::mutex> guard(lock);
    now.swap(posted);
  }
  for (auto& result : now) ApplyRecognitionResult(std::move(*result));
  return now.size();
}

void JoinWorkers() {
  for (std::thread& thread : threads) thread.join();
  threads.clear();
}

void ResetWorkers() {
  JoinWorkers();
  std::lock_guard<std::mutex> guard(lock);
  posted.clear();
  realThreads = false;
  failStarts = false;
  waiting.clear();
  started.clear();
  released.clear();
}

}  // namespace fake

std::uintptr_t StartWorkerThread(std::function<void()> work) {
  if (failStarts) return 0;
  if (realThreads)
    threads.emplace_back(std::move(work));
  else
    waiting.push_back(std::move(work));
  started.push_back(nextHandle);
  return nextHandle++;
}

void ReleaseWorkerThread(std::uintptr_t handle) { released.push_back(handle); }

void PostRecognitionResult(std::unique_ptr<RecognitionResult> result) {
  std::lock_guard<std::mutex> guard(lock);
  posted.push_back(std::move(result));
  postedChanged.notify_all();
}
