#include "service/gbk_charset.h"

#include <windows.h>

#include <bitset>

namespace lanjian {
namespace {

// One bit per BMP code point, filled once from Windows' code page 936.
std::bitset<0x10000> BuildTable() {
  std::bitset<0x10000> table;
  for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
    if (cp == 0x7f || (cp >= 0xd800 && cp <= 0xdfff)) continue;
    const wchar_t wide = static_cast<wchar_t>(cp);
    char out[8];
    BOOL usedDefault = FALSE;
    const int length =
        ::WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out, nullptr, &usedDefault);
    if (length > 0 && !usedDefault) table.set(cp);
  }
  return table;
}

}  // namespace

bool IsPadCandidate(char32_t codePoint) {
  static const std::bitset<0x10000> table = BuildTable();
  return codePoint < 0x10000 && table.test(codePoint);
}

}  // namespace lanjian
