#include "common/gbk_charset.h"

#include <bitset>

#include "common/code_page_936.h"

namespace lanjian {
namespace {

// One bit per BMP code point, filled once from the platform's code page 936.
std::bitset<0x10000> BuildTable() {
  std::bitset<0x10000> table;
  CodePage936 codePage;
  for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
    if (cp == 0x7f || (cp >= 0xd800 && cp <= 0xdfff)) continue;
    if (codePage.Encodes(cp)) table.set(cp);
  }
  return table;
}

}  // namespace

bool IsPadCandidate(char32_t codePoint) {
  static const std::bitset<0x10000> table = BuildTable();
  return codePoint < 0x10000 && table.test(codePoint);
}

}  // namespace lanjian
