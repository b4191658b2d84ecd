// Which characters the pad can show: printable BMP characters that code page
// 936 (GBK) encodes.
#include <gtest/gtest.h>

#include "common/gbk_charset.h"

namespace lanjian {
namespace {

TEST(GbkCharset, PadCandidatesArePrintableCharactersOfCodePage936) {
  const struct {
    char32_t c;
    bool candidate;
  } cases[] = {
      {U'啊', true},     {U'丂', true},     // GB2312, and GBK beyond it
      {U'A', true},      {U'ㄅ', true},     // ASCII and bopomofo are in GBK
      {U'가', false},    {0x20000, false},  // Hangul, beyond the BMP
      {0xD800, false},   {0, false},        // a surrogate, NUL
      {0x1f, false},     {0x7f, false},     // control characters
      {U'\u20ac', true},                    // the euro sign has its own code in 936
  };
  for (const auto& c : cases) EXPECT_EQ(IsPadCandidate(c.c), c.candidate) << unsigned(c.c);
}

}  // namespace
}  // namespace lanjian
