#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/suggestion_reply.h"
#include "recognition/suggestions.h"
#include "recognition/utf8_text.h"

namespace {
// GBK bytes
const std::string k中 = "\xD6\xD0";
const std::string k国 = "\xB9\xFA";
const std::string k央 = "\xD1\xEB";
const std::string k一 = "\xD2\xBB";
const std::string k二 = "\xB6\xFE";
}  // namespace

TEST(SuggestionReply, KeepsOneWritableCharacterPerEntryBestFirstAtMostTen) {
  struct Case {
    const char* what;
    std::string reply;  // UTF-8
    std::vector<std::string> captions;
  };
  const std::vector<Case> cases = {
      {"two", R"({"next":["国","央"]})", {k国, k央}},
      {"unknown character", R"({"next":[]})", {}},
      {"failed request", "", {}},
      {"refused request", "bad request: c must be one character\n", {}},
      {"malformed", R"({"next":["国","央")", {}},
      {"trailing bytes", R"({"next":["国"]} x)", {}},
      {"not an object", R"(["国"])", {}},
      {"no next", R"({"nest":["国"]})", {}},
      {"next not an array", R"({"next":"国央"})", {}},
      {"other members", R"({"c":"中","next":["国"],"n":1})", {k国}},
      {"escapes", R"({"next":["\u56fd","\u4E00"]})", {k国, k一}},
      {"non-GBK dropped", R"({"next":["😀","国","ก","한","\ud83d\ude00","央"]})", {k国, k央}},
      {"not one character dropped", R"({"next":["","国央","国",1,null,["央"],{"a":"b"},"央"]})", {k国, k央}},
      {"control characters dropped", R"({"next":["\u0001","\n","\u007f","A"]})", {"A"}},
      {"lone surrogate: no UTF-8 for it", R"({"next":["\ud800","\u4e00"]})", {}},
      {"repeats dropped", R"({"next":["国","国","央","国"]})", {k国, k央}},
      {"more than ten",
       R"({"next":["一","二","三","四","五","六","七","八","九","十","人","民"]})",
       {k一, k二, "\xC8\xFD", "\xCB\xC4", "\xCE\xE5", "\xC1\xF9", "\xC6\xDF", "\xB0\xCB", "\xBE\xC5", "\xCA\xAE"}},
      {"ten kept after drops", R"({"next":["x1","一","😀","二"]})", {k一, k二}},
      {"ill-formed UTF-8", "{\"next\":[\"\xE5\x9B\"]}", {}},
      {"overlong UTF-8", "{\"next\":[\"\xC0\xAF\"]}", {}},
      {"GBK instead of UTF-8", "{\"next\":[\"\xB9\xFA\"]}", {}},
      {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeSuggestionReply(c.reply), c.captions) << c.what;
}

TEST(SuggestionReply, AsksForTheLastCommittedCharacterAsPercentEncodedUtf8) {
  struct Case {
    std::string serviceUrl, committed, url;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.1:8461/", k中, "http://127.0.0.1:8461/next?c=%E4%B8%AD"},
      {"http://127.0.0.1:8461", k中, "http://127.0.0.1:8461/next?c=%E4%B8%AD"},
      {"http://h/pad/", k一 + k二, "http://h/pad/next?c=%E4%BA%8C"},  // several: the last one
      {"http://h/", k一 + "xyz", "http://h/next?c=z"},
      {"http://h/", "&", "http://h/next?c=%26"},
      {"http://h/", "", ""},  // an empty commit asks nothing
  };
  for (const Case& c : cases) EXPECT_EQ(SuggestionUrl(c.serviceUrl, c.committed), c.url) << c.url;
}

TEST(Utf8Text, RoundTripsAndRefusesIllFormedUtf8) {
  EXPECT_EQ(Utf8ToUtf16("中a😀"), std::u16string(u"中a😀"));
  EXPECT_EQ(Utf16ToUtf8(u"中a😀"), std::string("中a😀"));
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  for (const std::string bad : {"\x80", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8"})
    EXPECT_FALSE(Utf8ToUtf16(bad).has_value()) << bad.size();
  EXPECT_EQ(CodePointCount(u"中😀"), 2u);
  EXPECT_EQ(LastCodePoint(u"中😀"), std::u16string(u"😀"));
  EXPECT_EQ(LastCodePoint(u""), std::u16string());
}
