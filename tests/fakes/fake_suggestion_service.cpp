// recognition/suggestion_service.h: the answer the test set, every address recorded.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "recognition/suggestion_service.h"
#include "tests/fakes/fake_recognition.h"

namespace {
// Shared with the worker threads.
std::mutex lock;
std::function<std::string(const std::string&)> service;
std::vector<std::string> requests;
std::vector<bool> stillWantedAnswers;
}  // namespace

namespace fake {

void SetSuggestionService(std::function<std::string(const std::string& url)> answer) {
  std::lock_guard<std::mutex> guard(lock);
  service = std::move(answer);
}

std::vector<std::string> SuggestionRequests() {
  std::lock_guard<std::mutex> guard(lock);
  return requests;
}

std::vector<bool> StillWantedAtSuggestionRequests() {
  std::lock_guard<std::mutex> guard(lock);
  return stillWantedAnswers;
}

void ResetSuggestionService() {
  std::lock_guard<std::mutex> guard(lock);
  service = nullptr;
  requests.clear();
  stillWantedAnswers.clear();
}

}  // namespace fake

std::string FetchSuggestionReply(const std::string& url, const std::function<bool()>& stillWanted) {
  std::function<std::string(const std::string&)> answer;
  const bool wanted = !stillWanted || stillWanted();
  {
    std::lock_guard<std::mutex> guard(lock);
    requests.push_back(url);
    stillWantedAnswers.push_back(wanted);
    answer = service;
  }
  return answer ? answer(url) : std::string();
}
