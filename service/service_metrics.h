// Counters for GET /metrics in the Prometheus text format: requests by path
// and status, a latency histogram of recognitions, requests in flight, and
// the engine and model the service runs. Lock-free counters, so that every
// request can count itself at the cost of a few atomic additions.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace lanjian {

class ServiceMetrics {
 public:
  // `model` identifies the model file (see ModelFingerprint).
  ServiceMetrics(std::string engine, std::string model);

  void RequestStarted() { inFlight_.fetch_add(1, std::memory_order_relaxed); }
  void RequestEnded() { inFlight_.fetch_sub(1, std::memory_order_relaxed); }
  // One answered request; a POST / answered 200 also counts as a recognition
  // that took `seconds` from its first byte to its reply.
  void RequestAnswered(std::string_view method, std::string_view path, int status, double seconds);

  // The whole exposition, "# HELP", "# TYPE" and samples, ending with "\n".
  std::string Render() const;

 private:
  static constexpr std::size_t kPaths = 5;     // "/", "/healthz", "/metrics", "/next", anything else
  static constexpr std::size_t kStatuses = 9;  // the service's own, then "other"
  static constexpr std::size_t kBuckets = 13;  // the bounds below, then +Inf

  std::string engine_;
  std::string model_;
  std::atomic<std::int64_t> inFlight_{0};
  std::array<std::array<std::atomic<std::uint64_t>, kStatuses>, kPaths> requests_{};
  std::array<std::atomic<std::uint64_t>, kBuckets> latency_{};  // not cumulative
  std::atomic<std::uint64_t> latencyNanoseconds_{0};
};

// A short identity of a model file: "<file name>@<size>:<16 hex digits of a
// 64-bit FNV-1a hash over its 8-byte words>", so that instances can be seen to run the
// same model. "unreadable" when the file cannot be read.
std::string ModelFingerprint(const std::string& utf8Path);

}  // namespace lanjian
