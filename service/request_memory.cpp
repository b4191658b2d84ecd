#include "service/request_memory.h"

namespace lanjian {

bool RequestMemoryPool::Draw(std::size_t bytes) {
  std::size_t now = drawn_.load(std::memory_order_relaxed);
  do {
    if (bytes > capacity_ - now) return false;
  } while (!drawn_.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
  return true;
}

void RequestMemoryPool::Return(std::size_t bytes) { drawn_.fetch_sub(bytes, std::memory_order_relaxed); }

bool RequestMemory::HoldHead(std::size_t bytes) {
  const std::size_t before = head_;
  head_ = bytes;
  if (Update()) return true;
  head_ = before;
  return false;
}

bool RequestMemory::HoldBody(std::size_t bytes) {
  const std::size_t before = body_;
  body_ = bytes;
  if (Update()) return true;
  body_ = before;
  return false;
}

void RequestMemory::Release() {
  head_ = 0;
  body_ = 0;
  refused_ = false;
  Update();
}

bool RequestMemory::Update() {
  const std::size_t total = head_ + body_;
  const std::size_t want = total > pool_.allowance() ? total - pool_.allowance() : 0;
  if (want > drawn_) {
    if (!pool_.Draw(want - drawn_)) {
      refused_ = true;
      return false;
    }
  } else if (want < drawn_) {
    pool_.Return(drawn_ - want);
  }
  drawn_ = want;
  return true;
}

}  // namespace lanjian
