// The UTF-8 helpers every part of the service shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utf8.h"

namespace lanjian {
namespace {

TEST(Utf8, EncodesAndDecodesEveryLength) {
  const char32_t cases[] = {U'A', 0x7f, 0x80, U'é', 0x7ff, 0x800, U'字', 0xffff, 0x10000, 0x10ffff};
  std::string all;
  for (char32_t c : cases) {
    const std::string text = EncodeUtf8(c);
    char32_t back = 0;
    EXPECT_TRUE(DecodeSingleUtf8(text.c_str(), &back)) << unsigned(c);
    EXPECT_EQ(back, c);
    all += text;
  }
  std::vector<char32_t> decoded;
  ASSERT_TRUE(DecodeUtf8(all, &decoded));
  EXPECT_EQ(decoded, std::vector<char32_t>(std::begin(cases), std::end(cases)));
  EXPECT_EQ(EncodeUtf8(U'字'), "\xe5\xad\x97");
}

TEST(Utf8, RefusesWhatIsNotOneWellFormedCharacter) {
  const char* bad[] = {
      "",                  // nothing
      "ab",                // two characters
      "\xe5\xad",          // cut short
      "\xe5\xad\x97\x97",  // a stray continuation byte after it
      "\x80",              // a lone continuation byte
      "\xc0\x80",          // overlong NUL
      "\xe0\x80\xaf",      // overlong '/'
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // beyond U+10FFFF
      "\xff",              // never in UTF-8
  };
  for (const char* text : bad) {
    char32_t value = 0x1234;
    EXPECT_FALSE(DecodeSingleUtf8(text, &value)) << text;
    EXPECT_EQ(value, 0x1234u);
  }
  char32_t value = 0;
  EXPECT_FALSE(DecodeSingleUtf8(nullptr, &value));

  std::vector<char32_t> decoded = {U'x'};
  EXPECT_FALSE(DecodeUtf8("\xe5\xad\x97\xe5\xad", &decoded));  // a good character, then a cut one
  EXPECT_EQ(decoded, std::vector<char32_t>{U'x'});
  EXPECT_TRUE(DecodeUtf8("", &decoded));
  EXPECT_TRUE(decoded.empty());
}

}  // namespace
}  // namespace lanjian
