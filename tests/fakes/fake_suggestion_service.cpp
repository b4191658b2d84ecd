// recognition/suggestion_service.h: the answer the test set, every address recorded.
#include "recognition/suggestion_service.h"
#include "tests/fakes/fake_recognition.h"
#include "tests/fakes/scripted_route.h"

namespace {
fake::ScriptedRoute route;
}  // namespace

namespace fake {

void SetSuggestionService(std::function<std::string(const std::string& url)> answer) { route.Set(std::move(answer)); }
std::vector<std::string> SuggestionRequests() { return route.Requests(); }
std::vector<bool> StillWantedAtSuggestionRequests() { return route.StillWanted(); }
void ResetSuggestionService() { route.Reset(); }

}  // namespace fake

std::string FetchSuggestionReply(const std::string& url, const std::function<bool()>& stillWanted) {
  return route.Answer(url, stillWanted);
}
