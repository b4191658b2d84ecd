#include "net/http_fetch.h"
#include "recognition/recognition_service.h"

std::string FetchRecognitionReply(const std::string& body, const std::function<bool()>& stillWanted) {
  // Everything else as HttpFetch does it by default: 90 s at most, no messages pumped.
  if (!stillWanted) return HttpFetch(LANJIAN_SERVICE_URL, "POST", body);
  return HttpFetchWhileWanted(LANJIAN_SERVICE_URL, "POST", body, 0, stillWanted);
}
