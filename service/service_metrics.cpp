#include "service/service_metrics.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/utf8.h"

namespace lanjian {
namespace {

constexpr const char* kPathLabels[] = {"/", "/healthz", "/metrics", "/next", "other"};
constexpr int kStatusCodes[] = {200, 400, 404, 405, 413, 431, 500, 503};
// Upper bounds of the recognition histogram, seconds: our engine takes about
// 0.5 ms for a character and about 5 ms for 100,000 points.
constexpr double kBounds[] = {0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2.5};
static_assert(std::size(kBounds) + 1 == 13);
static_assert(std::size(kStatusCodes) + 1 == 9);

std::size_t PathIndex(std::string_view path) {
  for (std::size_t i = 0; i + 1 < std::size(kPathLabels); ++i) {
    if (path == kPathLabels[i]) return i;
  }
  return std::size(kPathLabels) - 1;
}

std::size_t StatusIndex(int status) {
  for (std::size_t i = 0; i < std::size(kStatusCodes); ++i) {
    if (status == kStatusCodes[i]) return i;
  }
  return std::size(kStatusCodes);
}

// A label value as the text format wants it: backslash, quote and newline escaped.
std::string LabelValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

ServiceMetrics::ServiceMetrics(std::string engine, std::string model)
    : engine_(std::move(engine)), model_(std::move(model)) {}

void ServiceMetrics::RequestAnswered(std::string_view method, std::string_view path, int status, double seconds) {
  const std::size_t pathIndex = PathIndex(path);
  requests_[pathIndex][StatusIndex(status)].fetch_add(1, std::memory_order_relaxed);
  if (pathIndex != 0 || method != "POST" || status != 200) return;
  std::size_t bucket = 0;
  while (bucket < std::size(kBounds) && seconds > kBounds[bucket]) ++bucket;
  latency_[bucket].fetch_add(1, std::memory_order_relaxed);
  latencyNanoseconds_.fetch_add(static_cast<std::uint64_t>(seconds * 1e9), std::memory_order_relaxed);
}

std::string ServiceMetrics::Render() const {
  std::string text;
  text.reserve(4096);
  text += "# HELP lanjian_recognizer_info The engine and model this instance runs.\n";
  text += "# TYPE lanjian_recognizer_info gauge\n";
  text += "lanjian_recognizer_info{engine=\"" + LabelValue(engine_) + "\",model=\"" + LabelValue(model_) + "\"} 1\n";

  text += "# HELP lanjian_recognizer_requests_total Requests answered, by path and status.\n";
  text += "# TYPE lanjian_recognizer_requests_total counter\n";
  for (std::size_t p = 0; p < kPaths; ++p) {
    for (std::size_t s = 0; s < kStatuses; ++s) {
      const std::uint64_t count = requests_[p][s].load(std::memory_order_relaxed);
      if (count == 0 && !(p == 0 && s == 0)) continue;  // POST / 200 is always shown
      const std::string status = s < std::size(kStatusCodes) ? std::to_string(kStatusCodes[s]) : "other";
      text += "lanjian_recognizer_requests_total{path=\"";
      text += kPathLabels[p];
      text += "\",status=\"" + status + "\"} " + std::to_string(count) + "\n";
    }
  }

  text += "# HELP lanjian_recognizer_requests_in_flight Requests received and not yet answered.\n";
  text += "# TYPE lanjian_recognizer_requests_in_flight gauge\n";
  text += "lanjian_recognizer_requests_in_flight " + std::to_string(inFlight_.load(std::memory_order_relaxed)) + "\n";

  text +=
      "# HELP lanjian_recognizer_recognition_seconds Time from a recognition request's first byte "
      "to its reply (POST / answered 200).\n";
  text += "# TYPE lanjian_recognizer_recognition_seconds histogram\n";
  std::uint64_t cumulative = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    cumulative += latency_[b].load(std::memory_order_relaxed);
    const std::string bound = b < std::size(kBounds) ? Number(kBounds[b]) : "+Inf";
    text += "lanjian_recognizer_recognition_seconds_bucket{le=\"" + bound + "\"} " + std::to_string(cumulative) + "\n";
  }
  text += "lanjian_recognizer_recognition_seconds_sum " +
          Number(static_cast<double>(latencyNanoseconds_.load(std::memory_order_relaxed)) / 1e9) + "\n";
  text += "lanjian_recognizer_recognition_seconds_count " + std::to_string(cumulative) + "\n";
  return text;
}

std::string ModelFingerprint(const std::string& utf8Path) {
  const std::filesystem::path path = PathFromUtf8(utf8Path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return "unreadable";
  std::uint64_t hash = 0xcbf29ce484222325ull;
  std::uint64_t size = 0;
  std::vector<char> chunk(1 << 16);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // Eight bytes at a step: a 45 MB model in about 15 ms instead of 150.
    std::size_t i = 0;
    for (; i + 8 <= got; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, chunk.data() + i, 8);
      hash = (hash ^ word) * 0x100000001b3ull;
    }
    for (; i < got; ++i) hash = (hash ^ static_cast<unsigned char>(chunk[i])) * 0x100000001b3ull;
    size += got;
  }
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end()) + "@" + std::to_string(size) + ":" + hex;
}

}  // namespace lanjian
