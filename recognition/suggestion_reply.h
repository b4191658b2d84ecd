// The service's next-character reply, {"next":["国","央",...]} in UTF-8 JSON,
// as captions for the candidate buttons.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t kMostSuggestions = 10;  // one per candidate button

// The suggested characters in the ANSI code page, best first, at most ten.
// None when the reply is not a JSON object whose "next" is an array. An entry
// is dropped when it is not a string of exactly one character, is a control
// character, cannot be written in the ANSI code page, or repeats an earlier
// one; the first ten kept are shown.
std::vector<std::string> DecodeSuggestionReply(std::string_view reply);
