#include "common/utf8.h"

#include <cstring>

namespace lanjian {
namespace {

// Reads the well-formed UTF-8 character at the start of s (size bytes);
// returns its length in bytes, or 0 for a broken, overlong or surrogate one.
std::size_t DecodeOne(const unsigned char* s, std::size_t size, char32_t* codePoint) {
  if (size == 0) return 0;
  char32_t value;
  std::size_t extra;
  char32_t minimum;
  if (s[0] < 0x80) {
    value = s[0];
    extra = 0;
    minimum = 0;
  } else if ((s[0] & 0xe0) == 0xc0) {
    value = s[0] & 0x1f;
    extra = 1;
    minimum = 0x80;
  } else if ((s[0] & 0xf0) == 0xe0) {
    value = s[0] & 0x0f;
    extra = 2;
    minimum = 0x800;
  } else if ((s[0] & 0xf8) == 0xf0) {
    value = s[0] & 0x07;
    extra = 3;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (extra >= size) return 0;
  for (std::size_t i = 1; i <= extra; ++i) {
    if ((s[i] & 0xc0) != 0x80) return 0;
    value = (value << 6) | (s[i] & 0x3f);
  }
  if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  *codePoint = value;
  return extra + 1;
}

}  // namespace

bool DecodeSingleUtf8(const char* text, char32_t* codePoint) {
  if (text == nullptr) return false;
  const std::size_t size = std::strlen(text);
  char32_t value = 0;
  if (size == 0 || DecodeOne(reinterpret_cast<const unsigned char*>(text), size, &value) != size) return false;
  *codePoint = value;
  return true;
}

bool DecodeUtf8(const std::string& text, std::vector<char32_t>* codePoints) {
  std::vector<char32_t> result;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = 0; at < text.size();) {
    char32_t value = 0;
    const std::size_t length = DecodeOne(s + at, text.size() - at, &value);
    if (length == 0) return false;
    result.push_back(value);
    at += length;
  }
  *codePoints = std::move(result);
  return true;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
  return out;
}

std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace lanjian
