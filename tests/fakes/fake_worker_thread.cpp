// recognition/worker_thread.h: workers wait for RunWorkers on the test's
// thread, or run on real threads.
#include <algorithm>
#include <thread>
#include <utility>

#include "recognition/worker_thread.h"
#include "tests/fakes/fake_recognition.h"

namespace {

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

void RunWorkers(bool newestFirst) {
  std::vector<std::function<void()>> now;
  now.swap(waiting);
  if (newestFirst) std::reverse(now.begin(), now.end());
  for (auto& work : now) work();
}

std::vector<std::uintptr_t> StartedWorkers() { return started; }
std::vector<std::uintptr_t> ReleasedWorkers() { return released; }

void JoinWorkers() {
  for (std::thread& thread : threads) thread.join();
  threads.clear();
}

void ResetWorkers() {
  JoinWorkers();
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
