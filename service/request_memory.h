// What requests still arriving may make the service hold. Each request may
// hold a small allowance of its own (a pad's request fits in it; the
// connection cap bounds their sum); beyond it, it draws on one pool shared
// by all, so that many large heads or bodies arriving at once are refused
// instead of growing the service without bound.
#pragma once
#include <atomic>
#include <cstddef>

namespace lanjian {

class RequestMemoryPool {
 public:
  RequestMemoryPool(std::size_t allowance, std::size_t capacity) : allowance_(allowance), capacity_(capacity) {}
  RequestMemoryPool(const RequestMemoryPool&) = delete;
  RequestMemoryPool& operator=(const RequestMemoryPool&) = delete;

  std::size_t allowance() const { return allowance_; }
  std::size_t capacity() const { return capacity_; }
  std::size_t drawn() const { return drawn_.load(std::memory_order_relaxed); }

  // False, and nothing drawn, when `bytes` more would pass the capacity.
  bool Draw(std::size_t bytes);
  void Return(std::size_t bytes);

 private:
  const std::size_t allowance_;
  const std::size_t capacity_;
  std::atomic<std::size_t> drawn_{0};
};

// One request's share: its head and its body as they grow. Not thread-safe
// (a connection's strand owns it).
class RequestMemory {
 public:
  explicit RequestMemory(RequestMemoryPool& pool) : pool_(pool) {}
  ~RequestMemory() { Release(); }
  RequestMemory(const RequestMemory&) = delete;
  RequestMemory& operator=(const RequestMemory&) = delete;

  // What the head (its buffer and parsed fields) and the body hold now.
  // False when the pool cannot cover it; the request is then to be refused
  // (refused() stays true until Release).
  bool HoldHead(std::size_t bytes);
  bool HoldBody(std::size_t bytes);
  // The request is complete or gone: what it drew goes back.
  void Release();
  bool refused() const { return refused_; }
  std::size_t drawn() const { return drawn_; }

 private:
  bool Update();

  RequestMemoryPool& pool_;
  std::size_t head_ = 0;
  std::size_t body_ = 0;
  std::size_t drawn_ = 0;
  bool refused_ = false;
};

}  // namespace lanjian
