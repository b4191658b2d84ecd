#include "training/dataset/hanzi_data.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "common/utf8.h"

namespace lanjian::dataset {
namespace {

// The package's glyph frame: y upwards, baseline-to-top from -124 to 900.
constexpr float kSourceTop = 900.0f;

}  // namespace

std::string DefaultHanziDataDir() {
#ifdef LANJIAN_HANZI_WRITER_DATA_DIR
  return LANJIAN_HANZI_WRITER_DATA_DIR;
#else
  return std::string();
#endif
}

bool ParseCharacterTemplate(const std::string& json, char32_t character, CharacterTemplate* out, std::string* error) {
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    *error = "not a JSON object";
    return false;
  }
  const auto medians = doc.find("medians");
  if (medians == doc.end() || !medians->is_array() || medians->empty()) {
    *error = "no \"medians\" array";
    return false;
  }
  CharacterTemplate result;
  result.character = character;
  for (const auto& median : *medians) {
    if (!median.is_array() || median.empty()) {
      *error = "a median is not a non-empty array of points";
      return false;
    }
    Polyline line;
    for (const auto& point : median) {
      if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
        *error = "a median point is not a pair of numbers";
        return false;
      }
      line.push_back({point[0].get<float>(), kSourceTop - point[1].get<float>()});
    }
    result.strokes.push_back(std::move(line));
  }
  *out = std::move(result);
  return true;
}

bool LoadCharacterTemplate(const std::string& dataDir, char32_t character, CharacterTemplate* out, std::string* error) {
  const std::string path = dataDir + "/" + EncodeUtf8(character) + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  if (!ParseCharacterTemplate(text.str(), character, out, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

bool LoadCharacterTemplates(const std::string& dataDir, const std::vector<char32_t>& characters,
                            std::vector<CharacterTemplate>* out, std::vector<char32_t>* missing, std::string* error) {
  out->clear();
  out->reserve(characters.size());
  for (char32_t c : characters) {
    const std::string path = dataDir + "/" + EncodeUtf8(c) + ".json";
    if (!std::ifstream(path, std::ios::binary)) {
      if (missing) missing->push_back(c);
      continue;
    }
    CharacterTemplate t;
    if (!LoadCharacterTemplate(dataDir, c, &t, error)) return false;
    out->push_back(std::move(t));
  }
  return true;
}

bool LoadTemplateLines(const std::string& path, std::vector<CharacterTemplate>* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot open";
    return false;
  }
  out->clear();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const nlohmann::json doc = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    const auto c = doc.is_object() ? doc.find("c") : doc.end();
    if (c == doc.end() || !c->is_string()) {
      *error = where + "no \"c\" string";
      return false;
    }
    // The one character of "c", decoded from UTF-8.
    const std::string text = c->get<std::string>();
    const unsigned char lead = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (text.size() != n || lead == 0) {
      *error = where + "\"c\" is not one character";
      return false;
    }
    char32_t character = n == 1 ? lead : lead & (0x3F >> (n - 1));
    for (std::size_t i = 1; i < n; ++i) character = character << 6 | (text[i] & 0x3F);
    CharacterTemplate t;
    std::string why;
    if (!ParseCharacterTemplate(line, character, &t, &why)) {
      *error = where + why;
      return false;
    }
    out->push_back(std::move(t));
  }
  return true;
}

bool LoadTemplateLineFiles(const std::string& commaList, std::vector<std::vector<CharacterTemplate>>* sources,
                           std::string* error) {
  for (std::size_t at = 0; at < commaList.size();) {
    std::size_t comma = commaList.find(',', at);
    if (comma == std::string::npos) comma = commaList.size();
    const std::string file = commaList.substr(at, comma - at);
    at = comma + 1;
    if (file.empty()) continue;
    sources->emplace_back();
    if (!LoadTemplateLines(file, &sources->back(), error)) return false;
  }
  return true;
}

}  // namespace lanjian::dataset
