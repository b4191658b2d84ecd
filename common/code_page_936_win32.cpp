#include "common/code_page_936.h"

#include <windows.h>

namespace lanjian {

CodePage936::CodePage936() : converter_(nullptr) {}

CodePage936::~CodePage936() = default;

bool CodePage936::Encodes(char32_t codePoint) {
  const wchar_t wide = static_cast<wchar_t>(codePoint);
  char out[8];
  BOOL usedDefault = FALSE;
  const int length = ::WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out, nullptr, &usedDefault);
  return length > 0 && !usedDefault;
}

}  // namespace lanjian
