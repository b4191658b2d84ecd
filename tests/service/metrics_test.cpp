// GET /metrics over loopback: the Prometheus text format, and counts that
// follow the requests the service answered.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "service/http_server.h"
#include "tests/service/support/fake_engine.h"
#include "tests/service/support/loopback_client.h"

namespace lanjian {
namespace {

using testing::Exchange;
using testing::GetRequest;
using testing::PostRequest;

// Sample name with its labels -> value; fails the test on any line that the
// text format does not allow, or a sample whose family has no HELP and TYPE.
std::map<std::string, double> ParseExposition(const std::string& text) {
  static const std::regex help(R"(# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) .+)");
  static const std::regex type(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram|summary|untyped))");
  static const std::regex sample(
      R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*"(?:,[a-zA-Z_][a-zA-Z0-9_]*="(?:[^"\\\n]|\\.)*")*\})? (-?[0-9.e+-]+|\+Inf))");
  std::map<std::string, double> samples;
  std::set<std::string> helped, typed;
  std::map<std::string, std::string> types;
  std::istringstream lines(text);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, match, help)) {
      helped.insert(match[1]);
    } else if (std::regex_match(line, match, type)) {
      typed.insert(match[1]);
      types[match[1]] = match[2];
    } else if (std::regex_match(line, match, sample)) {
      std::string family = match[1];
      for (const char* suffix : {"_bucket", "_sum", "_count"}) {
        const std::string s = suffix;
        const std::string base = family.size() > s.size() ? family.substr(0, family.size() - s.size()) : "";
        if (family.ends_with(s) && types.count(base) && types[base] == "histogram") family = base;
      }
      EXPECT_TRUE(helped.count(family) && typed.count(family)) << "no HELP/TYPE before: " << line;
      EXPECT_TRUE(samples.emplace(match[1].str() + match[2].str(), std::stod(match[3])).second) << line;
    } else {
      ADD_FAILURE() << "not the text format: \"" << line << "\"";
    }
  }
  EXPECT_FALSE(text.empty());
  if (!text.empty()) {
    EXPECT_EQ(text.back(), '\n');
  }
  return samples;
}

TEST(Metrics, CountsAnsweredRequestsInThePrometheusTextFormat) {
  testing::FakeEngine engine({U'十', U'千'});
  ServerOptions options;
  options.port = 0;
  options.threads = 2;
  options.logRequests = false;
  options.model = "test \"model\"\\1";
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, options, &error);
  ASSERT_NE(server, nullptr) << error;
  const std::uint16_t port = server->port();

  for (int i = 0; i < 3; ++i) EXPECT_EQ(Exchange(port, PostRequest("/", "type=1&wd=12a30a15a34")).status, 200);
  EXPECT_EQ(Exchange(port, PostRequest("/", "type=1&wd=12a3x")).status, 400);
  EXPECT_EQ(Exchange(port, GetRequest("GET", "/healthz")).status, 200);
  EXPECT_EQ(Exchange(port, GetRequest("GET", "/no/such/page")).status, 404);
  EXPECT_EQ(Exchange(port, GetRequest("GET", "/next?c=%E4%B8%AD")).status, 200);
  EXPECT_EQ(Exchange(port, PostRequest("/metrics", "")).status, 405);

  const testing::HttpResponse response = Exchange(port, GetRequest("GET", "/metrics"));
  ASSERT_EQ(response.status, 200);
  EXPECT_EQ(response.headers.at("content-type"), "text/plain; version=0.0.4; charset=utf-8");
  const std::map<std::string, double> samples = ParseExposition(response.body);

  const std::map<std::string, double> expected = {
      {R"(lanjian_recognizer_info{engine="fake",model="test \"model\"\\1"})", 1},
      {R"(lanjian_recognizer_requests_total{path="/",status="200"})", 3},
      {R"(lanjian_recognizer_requests_total{path="/",status="400"})", 1},
      {R"(lanjian_recognizer_requests_total{path="/healthz",status="200"})", 1},
      {R"(lanjian_recognizer_requests_total{path="other",status="404"})", 1},
      {R"(lanjian_recognizer_requests_total{path="/next",status="200"})", 1},
      {R"(lanjian_recognizer_requests_total{path="/metrics",status="405"})", 1},
      {"lanjian_recognizer_requests_in_flight", 1},  // this scrape
      {R"(lanjian_recognizer_recognition_seconds_bucket{le="+Inf"})", 3},
      {"lanjian_recognizer_recognition_seconds_count", 3},
  };
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(samples.count(name)) << name << " missing in:\n" << response.body;
    EXPECT_EQ(samples.at(name), value) << name;
  }
  // Buckets are cumulative and end at the count.
  double previous = 0;
  int buckets = 0;
  for (const auto& [name, value] : samples) {
    if (name.rfind("lanjian_recognizer_recognition_seconds_bucket", 0) != 0) continue;
    ++buckets;
    if (name.find("+Inf") == std::string::npos) {
      EXPECT_LE(value, 3) << name;
    }
  }
  EXPECT_GE(buckets, 5);
  for (const char* bound : {"0.0005", "0.001", "0.002", "0.005", "0.01", "0.1", "1", "+Inf"}) {
    const double value = samples.at(std::string("lanjian_recognizer_recognition_seconds_bucket{le=\"") + bound + "\"}");
    EXPECT_GE(value, previous) << bound;
    previous = value;
  }
  EXPECT_GT(samples.at("lanjian_recognizer_recognition_seconds_sum"), 0);

  // A scrape is counted like any request; HEAD gives the headers only.
  const testing::HttpResponse again = Exchange(port, GetRequest("GET", "/metrics"));
  EXPECT_EQ(ParseExposition(again.body).at(R"(lanjian_recognizer_requests_total{path="/metrics",status="200"})"), 1);
  const testing::HttpResponse head = Exchange(port, GetRequest("HEAD", "/metrics"), true);
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
}

}  // namespace
}  // namespace lanjian
