#include "net/http_fetch.h"
#include "recognition/suggestion_service.h"

std::string FetchSuggestionReply(const std::string& url, const std::function<bool()>& stillWanted) {
  return HttpFetchWhileWanted(url, "GET", {}, kSuggestionTimeoutSeconds, stillWanted);
}
