// GET /next with any query string: the answer is either the JSON list the pad
// reads (at most ten distinct characters it can type) or a one-line refusal
// without braces; never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/gbk_charset.h"
#include "common/utf8.h"
#include "engine/engine.h"
#include "service/request_handler.h"

namespace {

class NoEngine final : public lanjian::Engine {
 public:
  std::vector<lanjian::Candidate> Recognize(const lanjian::Ink&, std::size_t) const override { std::abort(); }
  std::string Name() const override { return "none"; }
};

// The reply's characters, read back from {"next":["a","b"]}; false when the
// body has any other shape.
bool ReadNextList(const std::string& body, std::vector<char32_t>* characters) {
  const std::string head = "{\"next\":[";
  if (body.compare(0, head.size(), head) != 0 || body.size() < head.size() + 2) return false;
  if (body.compare(body.size() - 2, 2, "]}") != 0) return false;
  std::size_t at = head.size();
  const std::size_t end = body.size() - 2;
  while (at < end) {
    if (body[at] != '"') return false;
    const std::size_t close = body.find('"', at + 1);
    if (close == std::string::npos || close >= end) return false;
    char32_t c = 0;
    if (!lanjian::DecodeSingleUtf8(body.substr(at + 1, close - at - 1).c_str(), &c)) return false;
    characters->push_back(c);
    at = close + 1;
    if (at < end && body[at++] != ',') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const NoEngine engine;
  const std::string query(reinterpret_cast<const char*>(data), size);
  const lanjian::ServiceReply reply = lanjian::HandleServiceRequest(engine, "GET", "/next?" + query, "");
  if (reply.status == 200) {
    std::vector<char32_t> characters;
    if (reply.contentType != "application/json; charset=utf-8") std::abort();
    if (!ReadNextList(reply.body, &characters)) std::abort();
    if (characters.size() > 10 || characters.size() != reply.candidates) std::abort();
    for (std::size_t i = 0; i < characters.size(); ++i) {
      if (!lanjian::IsPadCandidate(characters[i]) || characters[i] < 0x80) std::abort();
      for (std::size_t j = 0; j < i; ++j) {
        if (characters[j] == characters[i]) std::abort();
      }
    }
  } else {
    if (reply.status != 400) std::abort();
    if (reply.body.find_first_of("{}") != std::string::npos) std::abort();
    if (reply.body.find('\n') != reply.body.size() - 1) std::abort();
  }
  return 0;
}
