// The service's HTTP front on Boost.Beast and Asio, the same code on Linux
// and Windows: a few threads run every connection's asynchronous reads and
// writes, so a connection that sends its request slowly costs a socket and a
// small buffer, not a thread. Recognition runs on the thread that read the
// request.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace lanjian {

struct ServerOptions {
  std::string host = "127.0.0.1";  // numeric IPv4 or IPv6 address
  std::uint16_t port = 8461;       // 0 picks a free port
  unsigned threads = 2;
  // At this many connections a newcomer takes the place of the one that has
  // waited longest without sending a byte (or, failing that, of the oldest
  // unfinished head); it is closed itself only when every connection is busy
  // with a request.
  unsigned connectionLimit = 4096;
  unsigned idleTimeoutSeconds = 15;  // waiting for a request, or for the rest of a body
  unsigned headTimeoutSeconds = 10;  // from a request's first byte to the end of its head
  unsigned stopGraceSeconds = 5;     // how long Stop() lets requests in progress finish
  // At a stop, how long a connection waiting for its next request may still
  // receive one that was already on its way.
  unsigned stopIdleGraceMilliseconds = 500;
  unsigned maxHeadFields = 100;  // header lines in one request head (431 beyond)
  // What requests still arriving may hold (heads and bodies, as they grow):
  // each this much of its own, and beyond that a share of one pool; a
  // request the pool cannot cover is refused with 503.
  std::size_t requestAllowanceBytes = 16 * 1024;
  std::size_t requestPoolBytes = 64 * 1024 * 1024;
  bool logRequests = true;  // one line per request in the service log
  std::string model;        // the model's identity on GET /metrics (ModelFingerprint)

  // Seams for tests: called where running out of memory or threads would
  // strike, and may throw as the allocator or std::thread would.
  std::function<void()> acceptFault;                     // each accepted connection
  std::function<void(unsigned index)> threadStartFault;  // before each I/O thread starts
};

class HttpServer {
 public:
  // Binds, listens and starts the threads; null and a message when it cannot
  // (for instance the port is taken). The engine must outlive the server.
  static std::unique_ptr<HttpServer> Start(const Engine& engine, const ServerOptions& options, std::string* error);
  ~HttpServer();  // stops like Stop()
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // Bytes that requests still arriving hold beyond their own allowance.
  std::size_t requestBytesHeld() const;
  // Stops accepting (new connections are refused), closes idle connections,
  // answers every request already received with "Connection: close", then
  // closes what is left after the grace time. Safe to call twice.
  void Stop();

  struct State;

 private:
  HttpServer() = default;
  std::unique_ptr<State> state_;
  std::uint16_t port_ = 0;
};

}  // namespace lanjian
