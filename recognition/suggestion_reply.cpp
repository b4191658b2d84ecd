#include "recognition/suggestion_reply.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "recognition/ansi_code_page.h"
#include "recognition/utf8_text.h"

namespace {

// The entry as a caption, or nothing when it is not one writable character.
std::optional<std::string> SuggestionCaption(const nlohmann::json& entry) {
  if (!entry.is_string()) return std::nullopt;
  const std::optional<std::u16string> text = Utf8ToUtf16(entry.get_ref<const std::string&>());
  if (!text || CodePointCount(*text) != 1) return std::nullopt;
  if ((*text)[0] < 0x20 || (*text)[0] == 0x7F) return std::nullopt;
  // What the code page lacks comes back as its default character (or a
  // look-alike): only a character that survives the round trip is kept.
  std::string caption = Utf16ToAnsi(*text);
  if (caption.empty() || AnsiToUtf16(caption) != *text) return std::nullopt;
  return caption;
}

}  // namespace

std::vector<std::string> DecodeSuggestionReply(std::string_view reply) {
  const nlohmann::json doc = nlohmann::json::parse(reply.begin(), reply.end(), nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return {};  // also a reply that did not parse
  const auto next = doc.find("next");
  if (next == doc.end() || !next->is_array()) return {};
  std::vector<std::string> captions;
  for (const nlohmann::json& entry : *next) {
    if (captions.size() == kMostSuggestions) break;
    std::optional<std::string> caption = SuggestionCaption(entry);
    if (caption && std::find(captions.begin(), captions.end(), *caption) == captions.end())
      captions.push_back(std::move(*caption));
  }
  return captions;
}
