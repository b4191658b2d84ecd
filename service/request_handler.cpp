#include "service/request_handler.h"

#include <exception>
#include <vector>

#include "service/candidate_reply.h"
#include "service/form_parser.h"
#include "service/about_page.h"
#include "service/page_files.h"
#include "service/suggestions/next_table.h"
#include "common/gbk_charset.h"
#include "common/utf8.h"

namespace lanjian {
namespace {

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

ServiceReply TextReply(int status, std::string text) {
  ServiceReply reply;
  reply.status = status;
  reply.contentType = kText;
  reply.body = std::move(text);
  reply.body += '\n';
  return reply;
}

ServiceReply MethodNotAllowed(const char* allow) {
  ServiceReply reply = TextReply(405, "method not allowed");
  reply.allow = allow;
  return reply;
}

ServiceReply Recognize(const Engine& engine, std::string_view body, const InkLimits& limits) {
  const RecognitionForm form = ParseRecognitionForm(body);
  if (!form.ok) return TextReply(400, form.error);
  const InkParseResult parsed = ParseInkText(RebuildInkText(form.ink), limits);
  if (!parsed.ok) return TextReply(400, parsed.error);

  std::vector<char32_t> characters;
  try {
    for (const Candidate& candidate : engine.Recognize(parsed.ink, kMaxReplyCandidates)) {
      characters.push_back(candidate.character);
    }
  } catch (const std::exception& e) {
    return TextReply(500, std::string("recognition failed: ") + e.what());
  }
  CandidateReply built = BuildCandidateReply(characters);
  ServiceReply reply;
  reply.status = 200;
  reply.contentType = kJson;
  reply.body = std::move(built.body);
  reply.candidates = built.count;
  return reply;
}

// GET /next?c=<one character>: the characters that most often follow it in
// words, as {"next":["国","央"]}. Other query fields are ignored, as in the
// recognition form.
ServiceReply Next(std::string_view query) {
  std::string name;
  std::string value;
  std::string character;
  bool haveCharacter = false;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    const std::string_view rawValue = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    if (!DecodeFormComponent(pair.substr(0, equals), name) || !DecodeFormComponent(rawValue, value)) {
      return TextReply(400, "malformed query: broken percent escape");
    }
    if (name != "c") continue;
    if (haveCharacter) return TextReply(400, "malformed query: c given more than once");
    haveCharacter = true;
    character = value;
  }
  if (!haveCharacter) return TextReply(400, "missing c: ask GET /next?c=<one character, percent-encoded UTF-8>");
  std::vector<char32_t> codePoints;
  if (!DecodeUtf8(character, &codePoints)) return TextReply(400, "c is not well-formed UTF-8");
  if (codePoints.size() != 1) return TextReply(400, "c must be exactly one character");

  ServiceReply reply;
  reply.contentType = kJson;
  reply.body = "{\"next\":[";
  for (char32_t next : NextCharacters(codePoints[0])) {
    if (reply.candidates == kMaxReplyCandidates) break;
    // Only what the pad can type. The table holds Han characters alone; ASCII
    // is left out all the same, so no character needs a JSON escape.
    if (next < 0x80 || !IsPadCandidate(next)) continue;
    if (reply.candidates > 0) reply.body += ',';
    reply.body += '"';
    reply.body += EncodeUtf8(next);
    reply.body += '"';
    ++reply.candidates;
  }
  reply.body += "]}";
  return reply;
}

// A page or one of its files: nothing from elsewhere may run, load or frame it.
ServiceReply PageReply(std::string_view contentType, std::string body) {
  ServiceReply reply;
  reply.contentType = contentType;
  reply.body = std::move(body);
  reply.headers = {{"Content-Security-Policy", kPageContentSecurityPolicy}, {"Referrer-Policy", "no-referrer"}};
  return reply;
}

}  // namespace

bool RequestTakesBody(std::string_view method, std::string_view path) { return method == "POST" && path == "/"; }

ServiceReply BodyTooLargeReply() { return TextReply(413, "request body too large: the limit is 1 MiB"); }

ServiceReply HandleServiceRequest(const Engine& engine, std::string_view method, std::string_view target,
                                  std::string_view body, const InkLimits& limits) {
  const std::size_t queryStart = target.find('?');
  const std::string_view path = target.substr(0, queryStart);
  const std::string_view query =
      queryStart == std::string_view::npos ? std::string_view() : target.substr(queryStart + 1);
  const bool get = method == "GET" || method == "HEAD";
  if (path == "/") {
    if (method == "POST") return Recognize(engine, body, limits);
    if (!get) return MethodNotAllowed("GET, HEAD, POST");
  }
  PageFile file;
  if (FindPageFile(path, &file)) {
    if (!get) return MethodNotAllowed("GET, HEAD");
    return PageReply(file.contentType, std::string(file.body));
  }
  if (path == "/about") {
    if (!get) return MethodNotAllowed("GET, HEAD");
    return PageReply("text/html; charset=utf-8", AboutPage(engine.Name()));
  }
  if (path == "/next") {
    if (!get) return MethodNotAllowed("GET, HEAD");
    return Next(query);
  }
  if (path == "/healthz") {
    if (!get) return MethodNotAllowed("GET, HEAD");
    return TextReply(200, "ok");
  }
  return TextReply(404, "not found");
}

}  // namespace lanjian
