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
std::vector<bool> stillWantedAnswers;
}  // namespace

namespace fake {

void SetService(std::function<std::string(const std::string&)> answer) {
  std::lock_guard<std::mutex> guard(lock);
  service = std::move(answer);
}

std::vector<bool> StillWantedAtRequests() {
  std::lock_guard<std::mutex> guard(lock);
  return stillWantedAnswers;
}

std::vector<std::string> Requests() {
  std::lock_guard<std::mutex> guard(lock);
  return requests;
}

void ResetService() {
  std::lock_guard<std::mutex> guard(lock);
  service = nullptr;
  requests.clear();
  stillWantedAnswers.clear();
}

}  // namespace fake

std::string FetchRecognitionReply(const std::string& body, const std::function<bool()>& stillWanted) {
  std::function<std::string(const std::string&)> answer;
  const bool wanted = !stillWanted || stillWanted();
  {
    std::lock_guard<std::mutex> guard(lock);
    requests.push_back(body);
    stillWantedAnswers.push_back(wanted);
    answer = service;
  }
  return answer ? answer(body) : std::string();
}
