// recognition/recognition_service.h: the answer the test set, every body recorded.
#include "recognition/recognition_service.h"
#include "tests/fakes/fake_recognition.h"
#include "tests/fakes/scripted_route.h"

namespace {
fake::ScriptedRoute route;
}  // namespace

namespace fake {

void SetService(std::function<std::string(const std::string&)> answer) { route.Set(std::move(answer)); }
std::vector<std::string> Requests() { return route.Requests(); }
std::vector<bool> StillWantedAtRequests() { return route.StillWanted(); }
void ResetService() { route.Reset(); }

}  // namespace fake

std::string FetchRecognitionReply(const std::string& body, const std::function<bool()>& stillWanted) {
  return route.Answer(body, stillWanted);
}
