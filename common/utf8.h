// The one set of UTF-8 helpers: the engines' character labels, the log, the
// template files named after their character, the benchmarks.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace lanjian {

// The code point of a NUL-terminated text holding exactly one well-formed
// UTF-8 character; false for anything else (empty, several, broken, null).
bool DecodeSingleUtf8(const char* text, char32_t* codePoint);

// Every code point of a well-formed UTF-8 text; false (and *codePoints left
// alone) for a broken, overlong or surrogate sequence.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>* codePoints);

// UTF-8 for one code point.
std::string EncodeUtf8(char32_t codePoint);

// A path given in UTF-8 (paths are UTF-8 on every platform here; on Windows
// this keeps names in any language).
std::filesystem::path PathFromUtf8(const std::string& text);

}  // namespace lanjian
