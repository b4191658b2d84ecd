// The service's HTTP front on Boost.Beast and Asio, the same code on Linux
// and Windows: a few threads run every connection's asynchronous reads and
// writes, so a connection that sends its request slowly costs a socket and a
// small buffer, not a thread. Recognition runs on the thread that read the
// request.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace lanjian {

struct ServerOptions {
  std::string host = "127.0.0.1";  // numeric IPv4 or IPv6 address
  std::uint16_t port = 8461;       // 0 picks a free port
  unsigned threads = 2;
  // Connections beyond this are closed as soon as they are accepted. High
  // enough that a thousand stalled clients leave room for real ones; the
  // head deadline below frees their places.
  unsigned connectionLimit = 4096;
  unsigned idleTimeoutSeconds = 15;  // waiting for a request, or for the rest of a body
  unsigned headTimeoutSeconds = 10;  // from a request's first byte to the end of its head
  unsigned stopGraceSeconds = 5;     // how long Stop() lets requests in progress finish
  bool logRequests = true;           // one line per request in the service log
  std::string model;                 // the model's identity on GET /metrics (ModelFingerprint)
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
