// The next-character reply decoder on arbitrary bytes: never crashes, keeps at
// most ten captions, each one character of the code page, none twice; and
// what it keeps, written back as a reply, decodes to the same captions.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "recognition/ansi_code_page.h"
#include "recognition/suggestion_reply.h"
#include "recognition/utf8_text.h"
#include "tests/fakes/cp936.h"

std::u16string AnsiToUtf16(std::string_view text) { return Cp936ToUtf16(text); }
std::string Utf16ToAnsi(std::u16string_view text) { return Utf16ToCp936(text); }

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "suggestion_reply_fuzz: %s\n", what);
    std::abort();
  }
}

std::string ReplyOf(const std::vector<std::string>& captions) {
  std::string reply = "{\"next\":[";
  for (std::size_t k = 0; k < captions.size(); ++k) {
    if (k > 0) reply += ',';
    const std::string character = Utf16ToUtf8(AnsiToUtf16(captions[k]));
    reply += '"';
    if (character == "\"" || character == "\\") reply += '\\';
    reply += character + '"';
  }
  return reply + "]}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> captions = DecodeSuggestionReply(reply);
  Check(captions.size() <= kMostSuggestions, "more than ten captions");
  for (std::size_t k = 0; k < captions.size(); ++k) {
    const std::u16string text = AnsiToUtf16(captions[k]);
    Check(!captions[k].empty() && captions[k].find('\0') == std::string::npos, "an empty caption or a zero byte");
    Check(CodePointCount(text) == 1 && Utf16ToAnsi(text) == captions[k], "not one character of the code page");
    Check(std::find(captions.begin(), captions.begin() + static_cast<std::ptrdiff_t>(k), captions[k]) ==
              captions.begin() + static_cast<std::ptrdiff_t>(k),
          "a caption twice");
  }
  Check(DecodeSuggestionReply(ReplyOf(captions)) == captions, "the kept captions do not read back");
  return 0;
}
