// One route of a fake service, shared by the fakes of the pad's HTTP seams:
// the answer the test set, and every request with whether its worker was
// still wanted when it asked. Worker threads call Answer.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fake {

class ScriptedRoute {
 public:
  // No answer set: every request fails (empty reply).
  void Set(std::function<std::string(const std::string&)> answer) {
    std::lock_guard<std::mutex> guard(lock_);
    answer_ = std::move(answer);
  }
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
  }
  std::vector<bool> StillWanted() const {
    std::lock_guard<std::mutex> guard(lock_);
    return stillWanted_;
  }
  void Reset() {
    std::lock_guard<std::mutex> guard(lock_);
    answer_ = nullptr;
    requests_.clear();
    stillWanted_.clear();
  }
  // Records the request, then answers it outside the lock.
  std::string Answer(const std::string& request, const std::function<bool()>& stillWanted) {
    std::function<std::string(const std::string&)> answer;
    const bool wanted = !stillWanted || stillWanted();
    {
      std::lock_guard<std::mutex> guard(lock_);
      requests_.push_back(request);
      stillWanted_.push_back(wanted);
      answer = answer_;
    }
    return answer ? answer(request) : std::string();
  }

 private:
  mutable std::mutex lock_;
  std::function<std::string(const std::string&)> answer_;
  std::vector<std::string> requests_;
  std::vector<bool> stillWanted_;
};

}  // namespace fake
