// recognition/recognition_service.h: the answer the test set, every body recorded.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "recognition/recognition_service.h"
#include "tests/fakes/fake_recognition.h"

namespace {
// Shared with the worker threads.
std::mutex lock;
std::function<std::string(const std::string&)> service;
std::vector<std::string> requests;
}  // namespace

namespace fake {

void SetService(std::function<std::string(const std::string&)> answer) {
  std::lock_guard<std::mutex> guard(lock);
  service = std::move(answer);
}

std::vector<std::string> Requests() {
  std::lock_guard<std::mutex> guard(lock);
  return requests;
}

void ResetService() {
  std::lock_guard<std::mutex> guard(lock);
  service = nullptr;
  requests.clear();
}

}  // namespace fake

std::string FetchRecognitionReply(const std::string& body) {
  std::function<std::string(const std::string&)> answer;
  {
    std::lock_guard<std::mutex> guard(lock);
    requests.push_back(body);
    answer = service;
  }
  return answer ? answer(body) : std::string();
}
