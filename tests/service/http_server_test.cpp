// The service over real loopback HTTP: routes, limits, slow clients and many
// clients at once (run this under ThreadSanitizer too).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "recognition/reply_cut.h"
#include "service/http_server.h"
#include "service/request_handler.h"
#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
#include "engine/zinnia/zinnia_engine.h"
#endif
#include "tests/service/support/fake_engine.h"
#include "tests/service/support/loopback_client.h"

namespace lanjian {
namespace {

using testing::Exchange;
using testing::GetRequest;
using testing::HttpResponse;
using testing::LoopbackConnection;
using testing::PostRequest;

ServerOptions TestOptions() {
  ServerOptions options;
  options.port = 0;
  options.threads = 2;
  options.logRequests = false;
  return options;
}

// An engine that holds each recognition until the test lets it go.
class GatedEngine final : public Engine {
 public:
  std::vector<Candidate> Recognize(const Ink&, std::size_t) const override {
    std::unique_lock<std::mutex> lock(mutex_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    return {{U'一', 1.0f}};
  }
  std::string Name() const override { return "gated"; }
  void WaitUntilEntered(int count) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return entered_ >= count; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable int entered_ = 0;
  bool open_ = false;
};

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    server_ = HttpServer::Start(engine_, TestOptions(), &error);
    ASSERT_NE(server_, nullptr) << error;
  }
  std::uint16_t port() const { return server_->port(); }

  testing::FakeEngine engine_{{U'十', U'千', U'干'}};
  std::unique_ptr<HttpServer> server_;
};

TEST_F(HttpServerTest, RecognitionRoundTripThroughThePadsCut) {
  const HttpResponse response = Exchange(port(), PostRequest("/", "type=1&wd=12a30a15a34aa40a10a40a25"));
  ASSERT_TRUE(response.ok);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.headers.at("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(response.body, R"({"c":"\u5341\u5343\u5e72","v":1})");
  EXPECT_EQ(CutCandidatePieces(response.body), (std::vector<std::string>{"u5341", "u5343", "u5e72"}));
  ASSERT_EQ(engine_.lastInk().size(), 2u);
}

TEST_F(HttpServerTest, NextReachesItsRouteWithTheQuery) {
  const HttpResponse response = Exchange(port(), GetRequest("GET", "/next?c=%E4%B8%AD"));
  ASSERT_TRUE(response.ok);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.headers.at("content-type"), "application/json; charset=utf-8");
  EXPECT_TRUE(response.body.starts_with(R"({"next":["国",)")) << response.body;
}

TEST_F(HttpServerTest, PageRepliesCarryTheirSecurityPolicy) {
  for (const char* path : {"/", "/page.js", "/about"}) {
    const HttpResponse response = Exchange(port(), GetRequest("GET", path));
    ASSERT_TRUE(response.ok) << path;
    EXPECT_EQ(response.status, 200) << path;
    ASSERT_TRUE(response.headers.count("content-security-policy")) << path;
    EXPECT_TRUE(response.headers.at("content-security-policy").starts_with("default-src 'self';")) << path;
    EXPECT_EQ(response.headers.at("referrer-policy"), "no-referrer") << path;
  }
  // The recognition reply needs none.
  EXPECT_FALSE(Exchange(port(), PostRequest("/", "type=1&wd=1a2")).headers.count("content-security-policy"));
}

TEST_F(HttpServerTest, AnswersRoutesAndRefusesBadRequestsWithoutBraces) {
  struct Case {
    std::string request;
    int status;
    bool head;
  };
  const std::string big(kMaxRequestBody + 1, '1');
  const Case cases[] = {
      {GetRequest("GET", "/"), 200, false},
      {GetRequest("HEAD", "/"), 200, true},
      {GetRequest("GET", "/healthz"), 200, false},
      {GetRequest("GET", "/healthz?probe=1"), 200, false},
      {GetRequest("GET", "/next?c=%E4%B8%AD%E5%9B%BD"), 400, false},
      {GetRequest("POST", "/next?c=%E4%B8%AD"), 405, false},
      {GetRequest("GET", "/nothing"), 404, false},
      {GetRequest("DELETE", "/"), 405, false},
      {PostRequest("/healthz", ""), 405, false},
      {PostRequest("/other", "type=1&wd=1a2"), 404, false},
      {PostRequest("/", "type=1&wd=1a2a3"), 400, false},
      {PostRequest("/", "type=1&wd=1a2%00"), 400, false},
      {PostRequest("/", "type=1"), 400, false},
      // One byte over the limit, declared: refused at once. The body is not
      // sent, or the refusal could reset the connection mid-send.
      {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n", 413, false},
      // Headers beyond the library's per-connection memory.
      {"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(70000, 'a') + "\r\n\r\n", 431, false},
      // Declared too large: refused before the body is sent.
      {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\n", 413, false},
      // Chunked, without a declared length, over the limit.
      {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
           [&] {
             std::string chunks;
             for (int i = 0; i < 20; ++i) chunks += "10000\r\n" + std::string(0x10000, 'a') + "\r\n";
             return chunks + "0\r\n\r\n";
           }(),
       413, false},
      // Chunked and small: fine.
      {"POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\ntype=\r\n"
       "9\r\n1&wd=5a6a\r\n3\r\n7a8\r\n0\r\n\r\n",
       200, false},
  };
  for (const Case& c : cases) {
    const HttpResponse response = Exchange(port(), c.request, c.head);
    ASSERT_TRUE(response.ok) << c.request.substr(0, 60);
    EXPECT_EQ(response.status, c.status) << c.request.substr(0, 60);
    if (!(c.status == 200 && c.request.rfind("POST", 0) == 0)) {
      EXPECT_EQ(response.body.find_first_of("{}"), std::string::npos) << response.body;
      EXPECT_TRUE(CutCandidatePieces(response.body).empty());
    }
    if (c.head) {
      EXPECT_TRUE(response.body.empty());
    }
    // No header twice, and a refused request ends its connection.
    std::set<std::string> names;
    for (const std::string& name : response.headerNames) {
      EXPECT_TRUE(names.insert(name).second) << name << " twice in the reply to " << c.request.substr(0, 60);
    }
    if (c.status == 413 || c.status == 431) {
      EXPECT_EQ(response.headers.count("connection") ? response.headers.at("connection") : "", "close")
          << c.request.substr(0, 60);
    }
  }
  EXPECT_EQ(Exchange(port(), GetRequest("GET", "/healthz")).body, "ok\n");
}

TEST_F(HttpServerTest, KeepsConnectionsAliveAcrossRequests) {
  LoopbackConnection connection(port());
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(connection.Send(PostRequest("/", "type=1&wd=5a6")));
    const HttpResponse response = connection.Receive();
    ASSERT_TRUE(response.ok) << i;
    EXPECT_EQ(response.status, 200);
    ASSERT_TRUE(connection.Send(PostRequest("/", "type=1&wd=5a")));
    EXPECT_EQ(connection.Receive().status, 400) << i;
  }
  EXPECT_EQ(engine_.calls(), 5);
}

// A client that waits for "100 Continue" before it sends the body (as curl
// does for large bodies) gets it at once instead of waiting out its timer.
TEST_F(HttpServerTest, AnswersExpectContinueBeforeTheBody) {
  const std::string body = "type=1&wd=5a6";
  LoopbackConnection connection(port());
  ASSERT_TRUE(connection.Send("POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n"));
  EXPECT_EQ(connection.Receive().status, 100);
  ASSERT_TRUE(connection.Send(body));
  const HttpResponse response = connection.Receive();
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(CutCandidatePieces(response.body).size(), 3u);
}

TEST_F(HttpServerTest, SlowClientsDoNotHoldUpOthers) {
  // More stalled connections than worker threads, each with half a header.
  std::vector<std::unique_ptr<LoopbackConnection>> stalled;
  for (int i = 0; i < 20; ++i) {
    stalled.push_back(std::make_unique<LoopbackConnection>(port()));
    ASSERT_TRUE(stalled.back()->Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le"));
  }
  // And one whose body stops half way.
  LoopbackConnection halfBody(port());
  ASSERT_TRUE(halfBody.Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\ntype=1&wd="));
  for (int i = 0; i < 10; ++i) {
    const HttpResponse response = Exchange(port(), PostRequest("/", "type=1&wd=1a2"));
    ASSERT_TRUE(response.ok) << i;
    EXPECT_EQ(response.status, 200);
  }
}

TEST_F(HttpServerTest, ServesManyClientsAtOnce) {
  constexpr int kClients = 8;
  constexpr int kRequests = 40;
  std::atomic<int> good{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      LoopbackConnection connection(port());
      for (int i = 0; i < kRequests; ++i) {
        const bool bad = (i + c) % 5 == 0;
        const std::string body = bad ? "type=1&wd=1a" : "type=1&wd=" + std::to_string(c) + "a" + std::to_string(i);
        if (!connection.Send(PostRequest("/", body))) return;
        const HttpResponse response = connection.Receive();
        if (response.ok && response.status == (bad ? 400 : 200)) good.fetch_add(1);
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(good.load(), kClients * kRequests);
}

// Enough descriptors for `connections` loopback connections, both ends in
// this process.
bool RaiseOpenFileLimit(int connections) {
#ifndef _WIN32
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  if (files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  return files.rlim_cur >= static_cast<rlim_t>(2 * connections + 200);
#else
  (void)connections;
  return true;
#endif
}

// A thousand clients that send their headers a byte a second: real requests
// are answered while every one of them is still open.
TEST(HttpServer, ThousandSlowHeadersDoNotLockOutRequests) {
  constexpr int kSlow = 1000;
  ASSERT_TRUE(RaiseOpenFileLimit(kSlow)) << "too few descriptors for this test";
  testing::FakeEngine engine({U'一'});
  ServerOptions options = TestOptions();
  // Far beyond the test, so that they are all open while it runs.
  options.headTimeoutSeconds = options.idleTimeoutSeconds = 600;
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, options, &error);
  ASSERT_NE(server, nullptr) << error;

  std::vector<std::unique_ptr<LoopbackConnection>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<LoopbackConnection>(server->port(), 2000));
    ASSERT_TRUE(slow.back()->connected()) << i;
    ASSERT_TRUE(slow.back()->Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")) << i;
  }
  std::atomic<bool> trickling{true};
  std::thread trickle([&] {
    while (trickling.load()) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      for (auto& connection : slow) connection->Send("x");
    }
  });

  // Real clients on fresh and kept-alive connections.
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&] {
      LoopbackConnection kept(server->port(), 20000);
      for (int i = 0; i < 25; ++i) {
        if (kept.Send(PostRequest("/", "type=1&wd=1a2")) && kept.Receive().status == 200) answered.fetch_add(1);
        if (Exchange(server->port(), GetRequest("GET", "/healthz")).status == 200) answered.fetch_add(1);
      }
    });
  }
  for (std::thread& client : clients) client.join();
  trickling = false;
  trickle.join();
  EXPECT_EQ(answered.load(), 4 * 25 * 2);
  int closed = 0;
  for (auto& connection : slow) closed += connection->ClosedNow() ? 1 : 0;
  EXPECT_EQ(closed, 0) << "slow connections were closed before the requests were served, so they proved nothing";
}

// The head deadline closes a slow head although it keeps sending, and never
// before the deadline.
TEST(HttpServer, TheHeadDeadlineClosesSlowHeadsThatKeepSending) {
  constexpr int kSlow = 200;
  ASSERT_TRUE(RaiseOpenFileLimit(kSlow)) << "too few descriptors for this test";
  testing::FakeEngine engine({U'一'});
  ServerOptions options = TestOptions();
  options.headTimeoutSeconds = 2;
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, options, &error);
  ASSERT_NE(server, nullptr) << error;

  struct Slow {
    std::unique_ptr<LoopbackConnection> connection;
    std::chrono::steady_clock::time_point opened;
    std::chrono::steady_clock::duration lived{};
  };
  std::vector<Slow> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back({std::make_unique<LoopbackConnection>(server->port(), 2000), std::chrono::steady_clock::now()});
    ASSERT_TRUE(slow.back().connection->Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")) << i;
  }
  // A byte each every 200 ms (far inside the idle time) until closed.
  int open = kSlow;
  for (int round = 0; open > 0 && round < 300; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (Slow& s : slow) {
      if (s.lived != std::chrono::steady_clock::duration{}) continue;
      if (s.connection->ClosedNow()) {
        s.lived = std::chrono::steady_clock::now() - s.opened;
        --open;
      } else {
        s.connection->Send("x");
      }
    }
  }
  EXPECT_EQ(open, 0);
  for (const Slow& s : slow) {
    if (s.lived != std::chrono::steady_clock::duration{}) {
      EXPECT_GE(s.lived, std::chrono::seconds(2));
    }
  }
}

// Thousands of connections that never send a byte, more than the
// connection limit: the ones that waited longest give way, and real requests
// are answered.
TEST(HttpServer, ThousandsOfSilentConnectionsDoNotLockOutRequests) {
  constexpr int kSilent = 4200;
  ASSERT_TRUE(RaiseOpenFileLimit(kSilent)) << "too few descriptors for this test";
  testing::FakeEngine engine({U'一'});
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, TestOptions(), &error);
  ASSERT_NE(server, nullptr) << error;
  ASSERT_EQ(TestOptions().connectionLimit, 4096u);

  std::vector<std::unique_ptr<LoopbackConnection>> silent;
  for (int i = 0; i < kSilent; ++i) {
    silent.push_back(std::make_unique<LoopbackConnection>(server->port(), 20000));
    ASSERT_TRUE(silent.back()->connected()) << i;
  }
  int answered = 0;
  for (int i = 0; i < 10; ++i) {
    answered += Exchange(server->port(), PostRequest("/", "type=1&wd=1a2")).status == 200 ? 1 : 0;
    answered += Exchange(server->port(), GetRequest("GET", "/healthz")).status == 200 ? 1 : 0;
  }
  EXPECT_EQ(answered, 20);
  // The oldest gave way; the newest are still open.
  EXPECT_TRUE(silent.front()->PeerClosed());
  EXPECT_FALSE(silent.back()->ClosedNow());
}

// At the limit, a newcomer takes the place of the connection that has waited
// longest without sending a byte; when every connection is busy with a
// request, the newcomer is closed instead.
TEST(HttpServer, AtItsLimitTheLongestIdleGivesWayOrTheNewcomerIsClosed) {
  GatedEngine engine;
  ServerOptions options = TestOptions();
  options.connectionLimit = 2;
  options.threads = 3;  // two held in recognition, one to accept
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, options, &error);
  ASSERT_NE(server, nullptr) << error;

  std::vector<std::unique_ptr<LoopbackConnection>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<LoopbackConnection>(server->port(), 20000));
    ASSERT_TRUE(held.back()->Send(PostRequest("/", "type=1&wd=1a2")));
  }
  engine.WaitUntilEntered(2);
  LoopbackConnection refused(server->port(), 20000);
  EXPECT_TRUE(refused.PeerClosed());
  engine.Open();
  for (auto& connection : held) EXPECT_EQ(connection->Receive().status, 200);  // each now idle, kept alive

  // Idle now, held[0] the longest: a newcomer takes its place.
  ASSERT_TRUE(held[1]->Send(GetRequest("GET", "/healthz")));
  EXPECT_EQ(held[1]->Receive().status, 200);
  LoopbackConnection newcomer(server->port(), 20000);
  ASSERT_TRUE(newcomer.Send(GetRequest("GET", "/healthz")));
  EXPECT_EQ(newcomer.Receive().status, 200);
  EXPECT_TRUE(held[0]->PeerClosed());
  ASSERT_TRUE(held[1]->Send(GetRequest("GET", "/healthz")));
  EXPECT_EQ(held[1]->Receive().status, 200);
}

TEST(HttpServer, ClosesConnectionsThatFallSilent) {
  testing::FakeEngine engine({U'一'});
  ServerOptions options = TestOptions();
  options.idleTimeoutSeconds = 1;
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, options, &error);
  ASSERT_NE(server, nullptr) << error;
  LoopbackConnection silent(server->port(), 5000);
  ASSERT_TRUE(silent.Send("POST / HTTP/1.1\r\nHost: x\r\n"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(silent.PeerClosed());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(HttpServer, RefusesATakenPortAndStopsTwice) {
  testing::FakeEngine engine({});
  std::string error;
  std::unique_ptr<HttpServer> first = HttpServer::Start(engine, TestOptions(), &error);
  ASSERT_NE(first, nullptr) << error;
  ServerOptions same = TestOptions();
  same.port = first->port();
  EXPECT_EQ(HttpServer::Start(engine, same, &error), nullptr);
  EXPECT_NE(error.find("already in use"), std::string::npos) << error;

  ServerOptions badHost = TestOptions();
  badHost.host = "not-an-address";
  EXPECT_EQ(HttpServer::Start(engine, badHost, &error), nullptr);
  EXPECT_FALSE(error.empty());

  const std::uint16_t port = first->port();
  first->Stop();
  first->Stop();
  EXPECT_FALSE(LoopbackConnection(port).connected());
}

// The parser keeps a heap node per header field: a head of thousands of
// empty fields is refused as it arrives, before it is parsed.
TEST_F(HttpServerTest, RefusesHeadsOfTooManyFields) {
  const auto head = [](int fields, const std::string& field) {
    std::string text = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
    for (int i = 1; i < fields; ++i) text += field;
    return text + "\r\n";
  };
  const struct {
    std::string request;
    int status;
  } cases[] = {
      {head(100, "X-Field: value\r\n"), 200},
      {head(101, "X-Field: value\r\n"), 431},
      {head(8000, "X:\r\n"), 431},  // 32 KB of empty fields
  };
  for (const auto& c : cases) {
    const HttpResponse response = Exchange(port(), c.request);
    ASSERT_TRUE(response.ok) << c.request.size();
    EXPECT_EQ(response.status, c.status) << c.request.size();
    if (c.status == 431) {
      EXPECT_NE(response.body.find("100 fields"), std::string::npos) << response.body;
      EXPECT_EQ(response.headers.count("connection") ? response.headers.at("connection") : "", "close");
    }
  }
}

// Bodies grow as their bytes arrive, and what requests still arriving hold
// is bounded: past the pool, a newcomer gets 503 while a pad's request is
// still answered; once they are gone, the pool is whole again.
TEST_F(HttpServerTest, LargeBodiesArrivingAtOnceAreRefusedOnceThePoolIsFull) {
  constexpr int kClients = 72;  // 72 MiB declared, more than the 64 MiB pool
  const std::string head =
      "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kMaxRequestBody) + "\r\n\r\n";
  const std::string allButOne(kMaxRequestBody - 1, '1');
  std::vector<std::unique_ptr<LoopbackConnection>> large;
  int refused = 0;
  for (int i = 0; i < kClients; ++i) {
    const std::size_t before = server_->requestBytesHeld();
    large.push_back(std::make_unique<LoopbackConnection>(port(), 20000));
    ASSERT_TRUE(large.back()->Send(head + allButOne)) << i;
    // Held (the pool grew by most of a MiB) or refused.
    bool settled = false;
    for (int wait = 0; wait < 2000 && !settled; ++wait) {
      if (large.back()->Readable(10)) {
        const HttpResponse response = large.back()->Receive();
        EXPECT_EQ(response.status, 503) << i;
        EXPECT_EQ(response.headers.count("connection") ? response.headers.at("connection") : "", "close");
        ++refused;
        settled = true;
      } else {
        settled = server_->requestBytesHeld() >= before + kMaxRequestBody / 2;
      }
    }
    ASSERT_TRUE(settled) << i;
  }
  EXPECT_GE(refused, 1);
  EXPECT_LE(server_->requestBytesHeld(), ServerOptions().requestPoolBytes);
  // A pad's request fits in its own allowance.
  EXPECT_EQ(Exchange(port(), PostRequest("/", "type=1&wd=1a2")).status, 200);

  large.clear();
  for (int wait = 0; wait < 2000 && server_->requestBytesHeld() > 0; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(server_->requestBytesHeld(), 0u);
  EXPECT_EQ(Exchange(port(), head + allButOne + "1").status, 400);  // read whole, then judged
}

// An exception while a connection is accepted (memory running out, say) is
// logged, and the next connection is accepted as before.
TEST(HttpServer, KeepsAcceptingAfterAnAcceptFails) {
  testing::FakeEngine engine({U'一'});
  ServerOptions options = TestOptions();
  std::atomic<int> faults{3};
  options.acceptFault = [&faults] {
    if (faults.fetch_sub(1) > 0) throw std::bad_alloc();
  };
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, options, &error);
  ASSERT_NE(server, nullptr) << error;
  for (int i = 0; i < 3; ++i) {
    LoopbackConnection failed(server->port(), 20000);
    EXPECT_TRUE(failed.PeerClosed()) << i;  // closed, not left hanging
  }
  const HttpResponse response = Exchange(server->port(), GetRequest("GET", "/healthz"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "ok\n");
}

// A thread that cannot start fails Start with a message; nothing hangs.
TEST(HttpServer, StartFailsCleanlyWhenAThreadCannotStart) {
  testing::FakeEngine engine({U'一'});
  for (unsigned failing : {0u, 1u}) {
    ServerOptions options = TestOptions();
    options.threadStartFault = [failing](unsigned index) {
      if (index == failing) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    std::string error;
    EXPECT_EQ(HttpServer::Start(engine, options, &error), nullptr) << failing;
    EXPECT_NE(error.find("thread"), std::string::npos) << error;
  }
  // The port is free again.
  std::string error;
  EXPECT_NE(HttpServer::Start(engine, TestOptions(), &error), nullptr) << error;
}

// Stop() on another thread; returns once the port refuses connections.
std::thread StopAndWaitUntilStopping(HttpServer& server) {
  std::thread stopping([&server] { server.Stop(); });
  while (LoopbackConnection(server.port(), 2000).connected()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return stopping;
}

bool Closes(const HttpResponse& response) {
  return response.headers.count("connection") && response.headers.at("connection") == "close";
}

// Two requests in one write, the stop while the first is recognised: both
// are answered, the last with "Connection: close".
TEST(HttpServer, AnswersPipelinedRequestsAlreadyHereAtStop) {
  GatedEngine engine;
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, TestOptions(), &error);
  ASSERT_NE(server, nullptr) << error;
  LoopbackConnection connection(server->port(), 20000);
  std::string ink = "type=1&wd=1a2";
  for (int i = 0; i < 2000; ++i) {
    ink += 'a';
    ink += std::to_string(i % 300);
    ink += 'a';
    ink += std::to_string(i % 200);
  }
  ASSERT_TRUE(connection.Send(PostRequest("/", ink) + GetRequest("GET", "/healthz")));
  engine.WaitUntilEntered(1);
  std::thread stopping = StopAndWaitUntilStopping(*server);
  engine.Open();
  const HttpResponse first = connection.Receive();
  const HttpResponse second = connection.Receive();
  stopping.join();
  EXPECT_EQ(first.status, 200);
  EXPECT_FALSE(Closes(first));
  EXPECT_EQ(second.status, 200);
  EXPECT_EQ(second.body, "ok\n");
  EXPECT_TRUE(Closes(second));
  EXPECT_TRUE(connection.PeerClosed());
}

// A request sent on an idle kept-alive connection as the stop begins (it was
// on its way) is answered, with "Connection: close".
TEST(HttpServer, AnswersARequestOnItsWayToAnIdleConnectionAtStop) {
  testing::FakeEngine engine({U'一'});
  ServerOptions options = TestOptions();
  // Longer than by default, as the test thread may be slow (the grace is
  // not measured here), and within the stop's 5 s.
  options.stopIdleGraceMilliseconds = 3000;
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, options, &error);
  ASSERT_NE(server, nullptr) << error;
  LoopbackConnection kept(server->port(), 20000);
  ASSERT_TRUE(kept.Send(GetRequest("GET", "/healthz")));
  ASSERT_EQ(kept.Receive().status, 200);
  LoopbackConnection idle(server->port(), 20000);  // never sends: closed after the grace
  ASSERT_TRUE(idle.connected());

  std::thread stopping = StopAndWaitUntilStopping(*server);
  ASSERT_TRUE(kept.Send(PostRequest("/", "type=1&wd=1a2")));
  const HttpResponse reply = kept.Receive();
  EXPECT_EQ(reply.status, 200);
  EXPECT_TRUE(Closes(reply));
  EXPECT_TRUE(kept.PeerClosed());
  EXPECT_TRUE(idle.PeerClosed());
  stopping.join();
}

// Eight keep-alive clients posting without pause while the server stops:
// every request written is answered, and each client's last reply closes.
TEST(HttpServer, StopUnderLoadAnswersEveryRequestWritten) {
  testing::FakeEngine engine({U'一'});
  std::string error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(engine, TestOptions(), &error);
  ASSERT_NE(server, nullptr) << error;
  constexpr int kClients = 8;
  std::atomic<int> written{0}, answered{0}, closedByReply{0};
  std::vector<std::atomic<int>> each(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      LoopbackConnection connection(server->port(), 20000);
      for (int i = 0;; ++i) {
        if (!connection.Send(PostRequest("/", "type=1&wd=" + std::to_string(c) + "a" + std::to_string(i)))) return;
        written.fetch_add(1);
        const HttpResponse reply = connection.Receive();
        if (!reply.ok) return;
        answered.fetch_add(1);
        each[c].fetch_add(1);
        if (Closes(reply)) {
          closedByReply.fetch_add(1);
          return;
        }
      }
    });
  }
  // Every client well under way.
  for (auto& count : each) {
    while (count.load() < 20) std::this_thread::yield();
  }
  server->Stop();
  for (std::thread& client : clients) client.join();
  std::printf("stop under load: %d of %d written requests answered\n", answered.load(), written.load());
  EXPECT_EQ(answered.load(), written.load());
  EXPECT_EQ(closedByReply.load(), kClients);
}

#ifdef LANJIAN_HAVE_ZINNIA_ENGINE
// The real recogniser from several threads at once: zinnia's classification
// is shared by all workers, and every answer must equal the one it gives
// alone.
TEST(HttpServer, ZinniaEngineUnderConcurrentRequests) {
  std::string error;
  std::unique_ptr<Engine> engine = LoadZinniaEngine(kDefaultZinniaModel, &error);
  ASSERT_NE(engine, nullptr) << error;
  std::unique_ptr<HttpServer> server = HttpServer::Start(*engine, TestOptions(), &error);
  ASSERT_NE(server, nullptr) << error;
  const std::vector<std::string> inks = {
      "40a100a80a100a120a100a160a100a200a100",                               // 一
      "40a100a120a100a200a100aa120a20a120a60a120a100a120a140a120a180",       // 十
      "60a60a180a60aa40a150a200a150",                                        // 二
      "120a20a110a80a80a140a40a180aa115a90a150a140a200a180",                 // 人
      "50a40a52a160aa52a40a150a40a150a160aa55a100a148a100aa55a158a148a158",  // 日
  };
  std::vector<std::string> alone;
  for (const std::string& ink : inks) {
    alone.push_back(Exchange(server->port(), PostRequest("/", "type=1&wd=" + ink)).body);
    ASSERT_FALSE(CutCandidatePieces(alone.back()).empty());
  }
  EXPECT_EQ(CutCandidatePieces(alone[0])[0], "u4e00");
  EXPECT_EQ(CutCandidatePieces(alone[1])[0], "u5341");

  std::atomic<int> same{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&, c] {
      LoopbackConnection connection(server->port(), 60000);
      for (std::size_t i = 0; i < 2 * inks.size(); ++i) {
        const std::size_t which = (c + i) % inks.size();
        if (!connection.Send(PostRequest("/", "type=1&wd=" + inks[which]))) return;
        const HttpResponse response = connection.Receive();
        if (response.status == 200 && response.body == alone[which]) same.fetch_add(1);
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(same.load(), static_cast<int>(4 * 2 * inks.size()));
}

#endif  // LANJIAN_HAVE_ZINNIA_ENGINE

}  // namespace
}  // namespace lanjian
