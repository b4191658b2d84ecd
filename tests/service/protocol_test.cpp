// The recognition exchange as the pad sees it: form in, reply cut into pieces.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "recognition/reply_cut.h"
#include "service/candidate_reply.h"
#include "service/form_parser.h"
#include "service/request_handler.h"
#include "common/gbk_charset.h"
#include "common/utf8.h"
#include "tests/service/support/fake_engine.h"

namespace lanjian {
namespace {

TEST(FormParser, ReadsTheInkFieldInEveryAcceptedShape) {
  struct Case {
    const char* body;
    const char* ink;
  };
  const Case cases[] = {
      {"type=1&wd=12a30a15a34", "12a30a15a34"},
      {"wd=12a30a15a34&type=1", "12a30a15a34"},  // any order
      {"type=1&wd=", ""},                        // empty ink
      {"wd=", ""},                               // type left out
      {"type=1&wd=12%61-3%2D4", "12a-3-4"},      // percent-encoded bytes
      {"%74ype=%31&%77d=5a6", "5a6"},            // encoded names and values
      {"&&type=1&&wd=5a6&", "5a6"},              // empty pairs
      {"type=1&lang=zh&wd=5a6&x", "5a6"},        // unknown fields ignored
      {"type=1&wd=5+6", "5 6"},                  // '+' is a space (the ink parser refuses it)
      {"type=1&wd", ""},                         // a name without "="
      {"type=1&wd=1=2", "1=2"},                  // only the first "=" splits
      {"type=1&wd=5a6\n", "5a6"},                // a file's line end (curl @file)
      {"type=1&wd=5a6\r\n", "5a6"},
      {"wd=5a6&type=1\n", "5a6"},
      {"type=1&wd=5a6\n\n", "5a6"},   // a blank line after it too
      {"type=1&wd=5a6%0A", "5a6\n"},  // an encoded line end is data
  };
  for (const Case& c : cases) {
    const RecognitionForm form = ParseRecognitionForm(c.body);
    ASSERT_TRUE(form.ok) << c.body << ": " << form.error;
    EXPECT_EQ(form.ink, c.ink) << c.body;
  }
}

TEST(FormParser, RefusesBrokenForms) {
  const char* cases[] = {
      "",               // no wd
      "type=1",         // no wd
      "type=2&wd=1a2",  // another type
      "type=&wd=1a2",
      "type=1&type=1&wd=1a2",  // repeated field
      "type=1&wd=1a2&wd=3a4",
      "type=1&wd=1a%2",  // truncated escape
      "type=1&wd=1a%",
      "type=1&wd=1a%zz2",  // not hexadecimal
      "type=1&WD=1a2",     // names are case-sensitive
      "type=1\n&wd=1a2",   // a line end is dropped only at the very end
  };
  for (const char* body : cases) {
    const RecognitionForm form = ParseRecognitionForm(body);
    EXPECT_FALSE(form.ok) << body;
    EXPECT_FALSE(form.error.empty()) << body;
  }
}

std::string ExpectedPiece(char32_t c) {
  char piece[8];
  std::snprintf(piece, sizeof piece, "u%04x", static_cast<unsigned>(c));
  return piece;
}

TEST(CandidateReply, SurvivesThePadsCutAndIsJson) {
  struct Case {
    std::vector<char32_t> candidates;
    std::vector<char32_t> expected;  // what the pad gets, in order
  };
  const std::vector<char32_t> twelve = {U'一', U'二', U'三', U'十', U'中', U'人',
                                        U'口', U'大', U'王', U'山', U'木', U'日'};
  const Case cases[] = {
      {{U'一'}, {U'一'}},
      {{U'一', U'二'}, {U'一', U'二'}},
      {{}, {}},
      {twelve, std::vector<char32_t>(twelve.begin(), twelve.begin() + 10)},
      {{U'A', U'é', U'·', U'€'}, {U'A', U'é', U'·', U'€'}},  // one-byte and other GBK characters
      {{U'\U0001F600', U'ก', U'一', 0x1, 0x7f, 0xd800, 0x110000, U'二'}, {U'一', U'二'}},
      {{U'一', U'一', U'二', U'一'}, {U'一', U'二'}},          // repeats dropped
      {{U'{', U'}', U'\\', U'"'}, {U'{', U'}', U'\\', U'"'}},  // escaped, so the cut holds
  };
  for (const Case& c : cases) {
    const CandidateReply reply = BuildCandidateReply(c.candidates);
    EXPECT_EQ(reply.count, c.expected.size());
    std::vector<std::string> expectedPieces;
    std::string expectedText;
    for (char32_t e : c.expected) {
      expectedPieces.push_back(ExpectedPiece(e));
      expectedText += EncodeUtf8(e);
    }
    EXPECT_EQ(CutCandidatePieces(reply.body), expectedPieces) << reply.body;

    const nlohmann::json json = nlohmann::json::parse(reply.body);
    EXPECT_EQ(json.at("c").get<std::string>(), expectedText) << reply.body;
    EXPECT_EQ(json.at("v").get<int>(), 1);
  }
  EXPECT_EQ(BuildCandidateReply({}).body, R"({"c":"","v":1})");
  EXPECT_EQ(BuildCandidateReply({U'一', U'二'}).body, R"({"c":"\u4e00\u4e8c","v":1})");
}

TEST(RequestHandler, AnswersEveryRouteAndRefusesBadRequests) {
  testing::FakeEngine engine({U'十', U'千'});
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    int status;
    const char* contentType;
  };
  const Case cases[] = {
      {"POST", "/", "type=1&wd=12a30a15a34aa40a10a40a25", 200, "application/json; charset=utf-8"},
      {"POST", "/", "type=1&wd=", 200, "application/json; charset=utf-8"},
      {"POST", "/", "type=1&wd=12a30a15", 400, "text/plain; charset=utf-8"},
      {"POST", "/", "type=1&wd=12a3x", 400, "text/plain; charset=utf-8"},
      {"POST", "/", "type=1&wd=99999999999a1", 400, "text/plain; charset=utf-8"},
      {"POST", "/", "type=1", 400, "text/plain; charset=utf-8"},
      // The documented decisions: a file's line end after the ink, no type
      // (it means 1), coordinates over the whole signed 32-bit range.
      {"POST", "/", "type=1&wd=12a30a15a34\n", 200, "application/json; charset=utf-8"},
      {"POST", "/", "type=1&wd=12a30a15a34\r\n", 200, "application/json; charset=utf-8"},
      {"POST", "/", "wd=12a30a15a34", 200, "application/json; charset=utf-8"},
      {"POST", "/", "type=1&wd=2147483647a-2147483648a0a0", 200, "application/json; charset=utf-8"},
      {"POST", "/", "type=1&wd=2147483648a0", 400, "text/plain; charset=utf-8"},
      {"POST", "/", "type=1&wd=0a-2147483649", 400, "text/plain; charset=utf-8"},
      {"POST", "/", "type=1&wd=12a30\n&lang=zh", 400, "text/plain; charset=utf-8"},
      {"POST", "/", "type=1&wd=12a30a%0A", 400, "text/plain; charset=utf-8"},
      {"POST", "/", "type=7&wd=1a2", 400, "text/plain; charset=utf-8"},
      {"POST", "/", std::string("type=1&wd=1a2\0a3", 16), 400, "text/plain; charset=utf-8"},
      {"GET", "/", "", 200, "text/html; charset=utf-8"},
      {"HEAD", "/", "", 200, "text/html; charset=utf-8"},
      {"GET", "/healthz", "", 200, "text/plain; charset=utf-8"},
      {"POST", "/healthz", "", 405, "text/plain; charset=utf-8"},
      {"PUT", "/", "type=1&wd=1a2", 405, "text/plain; charset=utf-8"},
      {"DELETE", "/", "", 405, "text/plain; charset=utf-8"},
      {"GET", "/index.html", "", 404, "text/plain; charset=utf-8"},
      {"POST", "/recognise", "type=1&wd=1a2", 404, "text/plain; charset=utf-8"},
  };
  for (const Case& c : cases) {
    const ServiceReply reply = HandleServiceRequest(engine, c.method, c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_EQ(reply.contentType, c.contentType) << c.method << " " << c.path;
    if (reply.status != 200 || reply.contentType.find("json") == std::string::npos) {
      // Nothing but a recognition reply may hold a brace: the pad would cut it.
      EXPECT_EQ(reply.body.find_first_of("{}"), std::string::npos) << reply.body;
      EXPECT_TRUE(CutCandidatePieces(reply.body).empty());
    }
    if (reply.status == 405) {
      EXPECT_FALSE(reply.allow.empty());
    }
  }
  EXPECT_EQ(HandleServiceRequest(engine, "GET", "/healthz", "").body, "ok\n");
  EXPECT_EQ(BodyTooLargeReply().status, 413);
  EXPECT_EQ(BodyTooLargeReply().body.find_first_of("{}"), std::string::npos);
}

TEST(RequestHandler, HandsTheEngineTheRebuiltInkAndRepliesItsCandidates) {
  testing::FakeEngine engine({U'十', U'千'});
  const ServiceReply reply = HandleServiceRequest(engine, "POST", "/", "wd=12a30a15a34aa40a10a40a25&type=1");
  ASSERT_EQ(reply.status, 200);
  EXPECT_EQ(reply.candidates, 2u);
  EXPECT_EQ(CutCandidatePieces(reply.body), (std::vector<std::string>{"u5341", "u5343"}));
  const Ink expected = {{{12, 30}, {15, 34}}, {{40, 10}, {40, 25}}};
  ASSERT_EQ(engine.lastInk().size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s) {
    ASSERT_EQ(engine.lastInk()[s].size(), expected[s].size());
    for (std::size_t i = 0; i < expected[s].size(); ++i) {
      EXPECT_EQ(engine.lastInk()[s][i].x, expected[s][i].x);
      EXPECT_EQ(engine.lastInk()[s][i].y, expected[s][i].y);
    }
  }
}

TEST(RequestHandler, ServesThePageAndItsFilesUnderAStrictPolicy) {
  testing::FakeEngine engine({U'十'});
  struct Case {
    const char* method;
    const char* target;
    int status;
    const char* contentType;
    const char* holds;  // a piece of the body
  };
  const Case cases[] = {
      {"GET", "/", 200, "text/html; charset=utf-8", "<canvas id=\"pad\""},
      {"GET", "/?from=pad", 200, "text/html; charset=utf-8", "id=\"candidates\""},
      {"HEAD", "/", 200, "text/html; charset=utf-8", "<textarea id=\"text\""},
      {"GET", "/page.js", 200, "text/javascript; charset=utf-8", "getCoalescedEvents"},
      {"GET", "/page.css", 200, "text/css; charset=utf-8", "touch-action: none"},
      {"GET", "/icon.svg", 200, "image/svg+xml", "<svg"},
      {"GET", "/about", 200, "text/html; charset=utf-8", "澜笺手写输入法 V3.0"},
      {"HEAD", "/about", 200, "text/html; charset=utf-8", "fake"},
      {"POST", "/page.js", 405, "text/plain; charset=utf-8", "method not allowed"},
      {"POST", "/about", 405, "text/plain; charset=utf-8", "method not allowed"},
      {"GET", "/index.html", 404, "text/plain; charset=utf-8", "not found"},
      {"GET", "/page.js/", 404, "text/plain; charset=utf-8", "not found"},
      {"GET", "/../page.js", 404, "text/plain; charset=utf-8", "not found"},
  };
  for (const Case& c : cases) {
    const ServiceReply reply = HandleServiceRequest(engine, c.method, c.target, "");
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
    EXPECT_EQ(reply.contentType, c.contentType) << c.target;
    EXPECT_NE(reply.body.find(c.holds), std::string::npos) << c.target;
    if (reply.status != 200) continue;
    std::string policy;
    for (const auto& [name, value] : reply.headers) {
      if (name == "Content-Security-Policy") policy = value;
    }
    // Only this service's own script and style: no inline script, nothing from elsewhere.
    EXPECT_NE(policy.find("default-src 'self'"), std::string::npos) << c.target;
    EXPECT_NE(policy.find("script-src 'self';"), std::string::npos) << c.target;
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << c.target;
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << c.target;
    if (reply.contentType.starts_with("text/html")) {
      // No inline script or style, no address elsewhere, and no brace the pad could cut.
      EXPECT_EQ(reply.body.find("<script>"), std::string::npos) << c.target;
      EXPECT_EQ(reply.body.find("style="), std::string::npos) << c.target;
      EXPECT_EQ(reply.body.find("<style"), std::string::npos) << c.target;
      EXPECT_EQ(reply.body.find("//"), std::string::npos) << c.target;
      EXPECT_EQ(reply.body.find_first_of("{}"), std::string::npos) << c.target;
    }
  }
}

TEST(RequestHandler, NextAnswersFollowersAndRefusesBadQueries) {
  testing::FakeEngine engine({U'十'});
  struct Case {
    const char* method;
    const char* target;
    int status;
    const char* first;  // the expected first follower; "" for an empty list
  };
  const Case cases[] = {
      {"GET", "/next?c=%E4%B8%AD", 200, "国"},             // 中
      {"GET", "/next?c=%e4%b8%ad", 200, "国"},             // lower-case escapes
      {"HEAD", "/next?c=%E4%BA%BA", 200, "民"},            // 人
      {"GET", "/next?c=中", 200, "国"},                    // unencoded UTF-8
      {"GET", "/next?from=pad&c=%E5%8D%81&x", 200, "分"},  // 十, other fields ignored
      {"GET", "/next?c=A", 200, ""},                       // not in the table
      {"GET", "/next?c=+", 200, ""},                       // a space
      {"GET", "/next?c=%00", 200, ""},                     // one character, if an odd one
      {"GET", "/next?c=%F0%9F%98%80", 200, ""},            // beyond the BMP
      {"GET", "/next?c=%EF%BC%8C", 200, ""},               // a full-width comma
      {"GET", "/next", 400, nullptr},                      // no c
      {"GET", "/next?", 400, nullptr},
      {"GET", "/next?C=%E4%B8%AD", 400, nullptr},  // names are case-sensitive
      {"GET", "/next?c", 400, nullptr},            // no character
      {"GET", "/next?c=", 400, nullptr},
      {"GET", "/next?c=%E4%B8%AD%E5%9B%BD", 400, nullptr},  // two characters
      {"GET", "/next?c=ab", 400, nullptr},
      {"GET", "/next?c=%E4%B8%AD&c=%E5%9B%BD", 400, nullptr},  // c twice
      {"GET", "/next?c=%E4%B8", 400, nullptr},                 // cut short
      {"GET", "/next?c=%FF", 400, nullptr},                    // not UTF-8
      {"GET", "/next?c=%C0%80", 400, nullptr},                 // overlong
      {"GET", "/next?c=%ED%A0%80", 400, nullptr},              // a surrogate
      {"GET", "/next?c=%E4%B8%A", 400, nullptr},               // broken escape
      {"GET", "/next?c=%zz", 400, nullptr},
      {"POST", "/next?c=%E4%B8%AD", 405, nullptr},
      {"PUT", "/next", 405, nullptr},
      {"GET", "/next/", 404, nullptr},
      {"GET", "/Next?c=%E4%B8%AD", 404, nullptr},
  };
  for (const Case& c : cases) {
    const ServiceReply reply = HandleServiceRequest(engine, c.method, c.target, "");
    ASSERT_EQ(reply.status, c.status) << c.method << " " << c.target << ": " << reply.body;
    if (c.status != 200) {
      EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8") << c.target;
      // One line, no brace for the pad to cut.
      EXPECT_EQ(reply.body.find('\n'), reply.body.size() - 1) << c.target;
      EXPECT_EQ(reply.body.find_first_of("{}"), std::string::npos) << reply.body;
      if (c.status == 405) {
        EXPECT_EQ(reply.allow, "GET, HEAD");
      }
      continue;
    }
    EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
    const nlohmann::json json = nlohmann::json::parse(reply.body);
    ASSERT_TRUE(json.at("next").is_array()) << reply.body;
    const auto& next = json.at("next");
    EXPECT_EQ(next.size(), reply.candidates);
    if (*c.first == '\0') {
      EXPECT_EQ(reply.body, R"({"next":[]})") << c.target;
      continue;
    }
    EXPECT_EQ(next.size(), 10u) << reply.body;
    EXPECT_EQ(next.at(0).get<std::string>(), c.first) << reply.body;
    std::vector<char32_t> seen;
    for (const auto& item : next) {
      char32_t character = 0;
      ASSERT_TRUE(DecodeSingleUtf8(item.get<std::string>().c_str(), &character)) << reply.body;
      EXPECT_TRUE(IsPadCandidate(character)) << reply.body;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), character), 0) << reply.body;
      seen.push_back(character);
    }
  }
  // Best first: the top of the table for 中 as the word list has it.
  const std::string body = HandleServiceRequest(engine, "GET", "/next?c=%E4%B8%AD", "").body;
  EXPECT_TRUE(body.starts_with(R"({"next":["国","央","心","华",)")) << body;
}

}  // namespace
}  // namespace lanjian
