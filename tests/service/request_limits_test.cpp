// The pieces that bound what a request may hold: the head scan and the
// memory pool.
#include <gtest/gtest.h>

#include <string>

#include "service/request_head.h"
#include "service/request_memory.h"

namespace lanjian {
namespace {

TEST(RequestHead, FindsTheEndAndCountsFieldsBeforeAnyParsing) {
  const std::string pad = "POST / HTTP/1.1\r\nHost: 127.0.0.1:8461\r\nContent-Length: 5\r\n\r\ntype=";
  const struct {
    std::string data;
    HeadScan::State state;
    std::size_t bytes;
    std::size_t fields;
  } cases[] = {
      {pad, HeadScan::kComplete, pad.size() - 5, 2},
      {pad.substr(0, 30), HeadScan::kIncomplete, 0, 0},
      {"GET / HTTP/1.1\r\n\r\n", HeadScan::kComplete, 18, 0},
      {"GET / HTTP/1.1\n\n", HeadScan::kComplete, 16, 0},  // the parser refuses it
      {"\r\nGET / HTTP/1.1\r\nA: b\r\n\r\n", HeadScan::kComplete, 26, 1},
      {"GET / HTTP/1.1\r\n" + std::string(3, 'x') + "\r\nA:\r\nB:\r\n\r\n", HeadScan::kComplete, 31, 3},
      {"GET / HTTP/1.1\r\nA:\r\nB:\r\nC:\r\nD:\r\n", HeadScan::kTooManyFields, 0, 4},
      {"GET / HTTP/1.1\r\nX: " + std::string(100, 'a'), HeadScan::kTooLong, 0, 0},
      {"GET / HTTP/1.1\r\nA:\r\nB:\r\nC:\r\n\r\n", HeadScan::kComplete, 30, 3},
  };
  for (const auto& c : cases) {
    const HeadScan scan = ScanRequestHead(c.data, 64, 3);
    EXPECT_EQ(scan.state, c.state) << c.data;
    if (c.state == HeadScan::kComplete) {
      EXPECT_EQ(scan.bytes, c.bytes) << c.data;
    }
    if (c.state != HeadScan::kTooLong) {
      EXPECT_EQ(scan.fields, c.fields) << c.data;
    }
  }
}

TEST(RequestMemory, DrawsOnThePoolOnlyBeyondItsAllowanceAndGivesItBack) {
  RequestMemoryPool pool(100, 1000);
  {
    RequestMemory a(pool);
    RequestMemory b(pool);
    EXPECT_TRUE(a.HoldHead(100));  // within the allowance
    EXPECT_EQ(pool.drawn(), 0u);
    EXPECT_TRUE(a.HoldBody(600));
    EXPECT_EQ(pool.drawn(), 600u);
    EXPECT_TRUE(b.HoldBody(500));
    EXPECT_EQ(pool.drawn(), 1000u);
    EXPECT_FALSE(b.HoldBody(501));  // over: refused, nothing changed
    EXPECT_TRUE(b.refused());
    EXPECT_EQ(pool.drawn(), 1000u);
    EXPECT_TRUE(a.HoldBody(100));  // shrinking gives back
    EXPECT_EQ(pool.drawn(), 500u);
    a.Release();
    EXPECT_EQ(pool.drawn(), 400u);
    EXPECT_FALSE(a.refused());
  }
  EXPECT_EQ(pool.drawn(), 0u);  // the rest goes back when they go
}

}  // namespace
}  // namespace lanjian
