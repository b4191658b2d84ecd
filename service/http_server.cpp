#include "service/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "service/request_body.h"
#include "service/request_handler.h"
#include "service/request_head.h"
#include "service/request_log.h"
#include "service/request_memory.h"
#include "service/service_metrics.h"
#include "service/service_platform.h"

namespace lanjian {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
class Connection;
}  // namespace

struct HttpServer::State {
  const Engine* engine = nullptr;
  ServerOptions options;
  std::unique_ptr<ServiceMetrics> metrics;
  std::unique_ptr<RequestMemoryPool> requestMemory;

  // The registry outlives the I/O context: connections still queued in it
  // unregister themselves when it is destroyed.
  std::mutex mutex;
  std::condition_variable connectionClosed;
  std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;
  std::atomic<bool> stopping{false};
  bool stopped = false;
  // On the acceptor's strand: whether an accept is pending, and how many
  // accepts failed in a row.
  bool acceptArmed = false;
  unsigned acceptFailures = 0;

  net::io_context io;
  tcp::acceptor acceptor{net::make_strand(io)};
  net::steady_timer housekeeping{io};
  std::vector<std::thread> threads;

  void Forget(Connection* connection) {
    std::lock_guard<std::mutex> lock(mutex);
    connections.erase(connection);
    connectionClosed.notify_all();
  }
};

namespace {

constexpr std::uint32_t kMaxHeadBytes = 32 * 1024;  // request line and headers
constexpr std::size_t kReadChunk = 4096;
// What one parsed header field costs beyond its bytes (Beast's node for it).
constexpr std::size_t kFieldCost = 96;
// Connections beyond the limit while the ones given way to are closing.
constexpr std::size_t kEvictionSlack = 64;
// How eagerly a connection gives way to a newcomer at the connection limit:
// the lowest rank first.
constexpr std::int64_t kWaitingRank = 0;                                  // + nanoseconds since it began to wait
constexpr std::int64_t kHeadRank = std::int64_t{1} << 62;                 // + nanoseconds since its head began
constexpr std::int64_t kBusy = std::numeric_limits<std::int64_t>::max();  // never

// After a refusal or the last reply the rest of what the client sends is read
// and dropped for a moment, so that closing does not reset the connection
// before the client has read the reply.
constexpr std::size_t kMaxDrainedBytes = 8 * kMaxRequestBody;
constexpr auto kDrainTime = std::chrono::seconds(2);
// A request this large (the pad's are a few KiB) leaves megabytes of freed
// heap behind: handed back to the system as soon as it is answered.
// (Not lower: handing pages back costs a few ms, more than a 10,000-point
// ink's recognition.)
constexpr std::size_t kBigRequestBytes = 256 * 1024;

ServiceReply PlainReply(int status, const char* text) {
  ServiceReply reply;
  reply.status = status;
  reply.contentType = "text/plain; charset=utf-8";
  reply.body = std::string(text) + "\n";
  return reply;
}

ServiceReply MetricsReply(std::string_view method, const ServiceMetrics& metrics) {
  if (method != "GET" && method != "HEAD") {
    ServiceReply reply = PlainReply(405, "method not allowed");
    reply.allow = "GET, HEAD";
    return reply;
  }
  ServiceReply reply;
  reply.contentType = "text/plain; version=0.0.4; charset=utf-8";
  reply.body = metrics.Render();
  return reply;
}

bool IsHttpParseError(const beast::error_code& ec) {
  return ec.category() == http::make_error_code(http::error::bad_target).category() &&
         ec != http::error::end_of_stream && ec != http::error::partial_message;
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HttpServer::State& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)), memory_(*server.requestMemory) {}
  ~Connection() {
    EndInFlight();
    parser_.reset();
    memory_.Release();
    if (bigRequest_) ReturnFreeMemory();
    server_.Forget(this);
  }

  net::any_io_executor executor() { return stream_.get_executor(); }

  void Start() {
    idleSince_ = Since(kWaitingRank);
    WaitForRequest();
  }

  // Read from any thread: how eagerly this connection gives way at the limit.
  std::int64_t rank() const { return rank_.load(std::memory_order_relaxed); }
  // Called on the acceptor's strand for the connection chosen to give way,
  // so that the next newcomer chooses another.
  void MarkChosen() { rank_.store(kBusy, std::memory_order_relaxed); }

  // On this connection's strand, for a newcomer at the connection limit:
  // closes it unless a whole request head has arrived meanwhile; one still
  // writing its last reply closes once the reply is out.
  void GiveWay() {
    if (phase_ == Phase::kWaiting || (phase_ == Phase::kReading && !headDone_)) return Close();
    if (phase_ == Phase::kWriting) givingWay_ = true;
  }

  // On this connection's strand when the server stops: a connection waiting
  // for its next request gets a short grace for one already on its way, then
  // closes; everything else runs on and closes after its reply.
  void OnStop() {
    // One that began waiting after the stop began is in its grace already.
    if (phase_ == Phase::kWaiting && !graceGiven_) stream_.cancel();
  }

  void ForceClose() { Close(); }

 private:
  enum class Phase { kWaiting, kReading, kWriting, kClosing };

  template <typename Member>
  auto Bind(Member member) {
    return beast::bind_front_handler(member, shared_from_this());
  }

  static std::int64_t Since(std::int64_t base) {
    return base + std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  }

  void WaitForRequest() {
    phase_ = Phase::kWaiting;
    if (buffer_.size() > 0) return ReadHead();  // pipelined
    if (server_.stopping.load()) return WaitAtStop();
    rank_.store(idleSince_, std::memory_order_relaxed);
    stream_.expires_after(std::chrono::seconds(server_.options.idleTimeoutSeconds));
    stream_.async_read_some(buffer_.prepare(kReadChunk), Bind(&Connection::OnFirstBytes));
  }

  void OnFirstBytes(beast::error_code ec, std::size_t bytes) {
    buffer_.commit(bytes);
    if (bytes > 0) return ReadHead();  // a request, even one that ends in an error: it is answered
    if (ec == net::error::operation_aborted && server_.stopping.load() && !graceGiven_) return WaitAtStop();
    Close();  // end of stream, reset, the idle time-out or the stop's grace over
  }

  // While stopping: a request whose bytes are here is answered; a connection
  // without one waits a moment for a request already on its way (a client
  // that sent it just before the stop), then closes.
  void WaitAtStop() {
    beast::error_code ignored;
    if (buffer_.size() > 0 || stream_.socket().available(ignored) > 0) return ReadHead();
    graceGiven_ = true;
    rank_.store(kBusy, std::memory_order_relaxed);
    stream_.expires_after(std::chrono::milliseconds(server_.options.stopIdleGraceMilliseconds));
    stream_.async_read_some(buffer_.prepare(kReadChunk), Bind(&Connection::OnFirstBytes));
  }

  void ReadHead() {
    phase_ = Phase::kReading;
    headDone_ = false;
    start_ = Clock::now();
    rank_.store(Since(kHeadRank), std::memory_order_relaxed);
    parser_.emplace();
    parser_->header_limit(kMaxHeadBytes);
    parser_->body_limit(kMaxRequestBody);  // a declared length is checked with the head
    parser_->get().body().memory = &memory_;
    parser_->get().body().limit = kMaxRequestBody;
    // A head that falls silent for the idle time is cut off no later.
    stream_.expires_after(
        std::chrono::seconds(std::min(server_.options.headTimeoutSeconds, server_.options.idleTimeoutSeconds)));
    ScanHead();
  }

  // The head is read and looked at here before the parser sees it, so that
  // its size and field count are checked before the parser builds anything.
  void ScanHead() {
    const std::string_view data(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    const HeadScan scan = ScanRequestHead(data, kMaxHeadBytes, server_.options.maxHeadFields);
    if (scan.state == HeadScan::kTooLong) {
      return Refuse(PlainReply(431, "request header fields too large: the limit is 32 KiB"));
    }
    if (scan.state == HeadScan::kTooManyFields) {
      return Refuse(PlainReply(431, ("request header fields too large: the limit is " +
                                     std::to_string(server_.options.maxHeadFields) + " fields")
                                        .c_str()));
    }
    // The buffer, and the fields the parser will make of the head.
    const std::size_t held =
        buffer_.capacity() + (scan.state == HeadScan::kComplete ? scan.bytes + scan.fields * kFieldCost : 0);
    if (!memory_.HoldHead(held)) return Refuse(BusyReply());
    if (scan.state == HeadScan::kComplete) {
      // Parsed from the buffer, without another read.
      return http::async_read_header(stream_, buffer_, *parser_, Bind(&Connection::OnHead));
    }
    stream_.async_read_some(buffer_.prepare(kReadChunk), Bind(&Connection::OnHeadBytes));
  }

  void OnHeadBytes(beast::error_code ec, std::size_t bytes) {
    buffer_.commit(bytes);
    if (ec) return Close();  // the head deadline, or the client went away
    ScanHead();
  }

  static ServiceReply BusyReply() {
    return PlainReply(503, "service busy: too many large requests are arriving at once; try again shortly");
  }

  void OnHead(beast::error_code ec, std::size_t) {
    headDone_ = true;
    rank_.store(kBusy, std::memory_order_relaxed);
    if (ec == http::error::header_limit) {
      return Refuse(PlainReply(431, "request header fields too large: the limit is 32 KiB"));
    }
    if (ec == http::error::body_limit) return Refuse(BodyTooLargeReply());
    if (IsHttpParseError(ec)) return Refuse(PlainReply(400, "malformed HTTP request"));
    if (ec) return Close();  // the client went away

    inFlight_ = true;
    server_.metrics->RequestStarted();
    const auto& request = parser_->get();
    method_ = std::string(request.method_string());
    const std::string_view target = request.target();
    path_ = std::string(target.substr(0, target.find('?')));
    if (parser_->is_done()) return Respond();

    const auto expect = request.find(http::field::expect);
    if (expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      stream_.expires_after(std::chrono::seconds(server_.options.idleTimeoutSeconds));
      return net::async_write(stream_, net::buffer(kContinue, sizeof kContinue - 1), Bind(&Connection::OnContinueSent));
    }
    ReadBody();
  }

  void OnContinueSent(beast::error_code ec, std::size_t) {
    if (ec) return Close();
    ReadBody();
  }

  void ReadBody() {
    stream_.expires_after(std::chrono::seconds(server_.options.idleTimeoutSeconds));
    http::async_read(stream_, buffer_, *parser_, Bind(&Connection::OnBody));
  }

  void OnBody(beast::error_code ec, std::size_t) {
    if (ec && memory_.refused()) return Refuse(BusyReply());
    if (ec == http::error::body_limit) return Refuse(BodyTooLargeReply());
    if (IsHttpParseError(ec)) return Refuse(PlainReply(400, "malformed HTTP request"));
    if (ec) return Close();
    Respond();
  }

  void Respond() {
    // Complete: no longer a request arriving.
    memory_.Release();
    const auto& request = parser_->get();
    const std::string& body = request.body().text;
    bigRequest_ = body.size() >= kBigRequestBytes;
    ServiceReply reply = path_ == "/metrics" ? MetricsReply(method_, *server_.metrics)
                                             : HandleServiceRequest(*server_.engine, method_, request.target(), body);
    Send(std::move(reply), !request.keep_alive(), body.size());
  }

  // What follows a refused request cannot be trusted: the reply closes.
  void Refuse(ServiceReply reply) {
    if (parser_) {
      method_ = std::string(parser_->get().method_string());
      const std::string_view target = parser_->get().target();
      path_ = std::string(target.substr(0, target.find('?')));
    }
    memory_.Release();
    Send(std::move(reply), true, parser_ ? parser_->get().body().text.size() : 0);
  }

  void EndInFlight() {
    if (!inFlight_) return;
    inFlight_ = false;
    server_.metrics->RequestEnded();
  }

  // While stopping, a reply keeps the connection open only for a request
  // already here behind it (pipelined): that one is answered too.
  bool MoreRequestsHere() {
    beast::error_code ignored;
    if (parser_ && parser_->is_done() && buffer_.size() > 0) return true;
    return parser_ && parser_->is_done() && stream_.socket().available(ignored) > 0;
  }

  void Send(ServiceReply reply, bool close, std::size_t bytesIn) {
    phase_ = Phase::kWriting;
    rank_.store(kBusy, std::memory_order_relaxed);
    EndInFlight();
    const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
    server_.metrics->RequestAnswered(method_, path_, reply.status, seconds);
    const bool head = method_ == "HEAD";
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(reply.status));
    response_.set(http::field::content_type, reply.contentType);
    response_.set(http::field::cache_control, "no-store");
    response_.set("X-Content-Type-Options", "nosniff");
    if (!reply.allow.empty()) response_.set(http::field::allow, reply.allow);
    for (const auto& [name, value] : reply.headers) response_.set(name, value);
    response_.body() = std::move(reply.body);
    response_.prepare_payload();
    const std::size_t bytesOut = response_.body().size();
    if (head) response_.body().clear();  // the length stays that of the GET reply
    response_.keep_alive(!close && (!server_.stopping.load() || MoreRequestsHere()));
    // The client's wait for its next request starts as the reply goes out
    // (not when this thread gets round to noting the write done), so that
    // which connection has waited longest follows what clients see.
    if (response_.keep_alive() && buffer_.size() == 0) {
      idleSince_ = Since(kWaitingRank);
      rank_.store(idleSince_, std::memory_order_relaxed);
    }

    if (server_.options.logRequests) {
      RequestLogEntry entry;
      entry.method = method_.empty() ? std::string_view("-") : std::string_view(method_);
      entry.path = path_.empty() ? std::string_view("-") : std::string_view(path_);
      entry.status = reply.status;
      entry.bytesIn = bytesIn;
      entry.bytesOut = bytesOut;
      entry.milliseconds = seconds * 1000;
      entry.candidates = reply.candidates;
      WriteServiceLog(FormatRequestLog(entry));
    }
    stream_.expires_after(std::chrono::seconds(server_.options.idleTimeoutSeconds));
    http::async_write(stream_, response_, Bind(&Connection::OnWritten));
  }

  void OnWritten(beast::error_code ec, std::size_t) {
    if (ec) return Close();
    if (!response_.keep_alive() || (givingWay_ && buffer_.size() == 0)) return CloseGracefully();
    givingWay_ = false;
    method_.clear();
    path_.clear();
    parser_.reset();
    response_ = {};
    // An idle connection keeps no large buffer from its last request.
    if (buffer_.capacity() > 2 * kReadChunk) buffer_.shrink_to_fit();
    if (bigRequest_) {
      bigRequest_ = false;
      ReturnFreeMemory();
    }
    WaitForRequest();
  }

  void CloseGracefully() {
    phase_ = Phase::kClosing;
    rank_.store(kBusy, std::memory_order_relaxed);
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return Close();
    buffer_.consume(buffer_.size());
    drained_ = 0;
    stream_.expires_after(kDrainTime);
    Drain();
  }

  void Drain() { stream_.async_read_some(buffer_.prepare(kReadChunk), Bind(&Connection::OnDrained)); }

  void OnDrained(beast::error_code ec, std::size_t bytes) {
    drained_ += bytes;
    if (ec || drained_ > kMaxDrainedBytes) return Close();
    Drain();
  }

  void Close() {
    phase_ = Phase::kClosing;
    rank_.store(kBusy, std::memory_order_relaxed);
    memory_.Release();
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  HttpServer::State& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_{kMaxHeadBytes + kReadChunk};
  RequestMemory memory_;
  std::optional<http::request_parser<GrowingBody>> parser_;
  http::response<http::string_body> response_;
  Phase phase_ = Phase::kWaiting;
  Clock::time_point start_ = Clock::now();
  std::string method_;
  std::string path_;
  std::size_t drained_ = 0;
  bool inFlight_ = false;       // counted in the metrics' requests in flight
  bool bigRequest_ = false;     // its memory goes back to the system once it is answered
  bool headDone_ = false;       // the current request's head has been parsed
  bool graceGiven_ = false;     // the stop's grace for a request on its way has begun
  bool givingWay_ = false;      // chosen to give way to a newcomer: closes after this reply
  std::int64_t idleSince_ = 0;  // when the client's wait for its next request began (as a rank)
  std::atomic<std::int64_t> rank_{kBusy};
};

void Accept(HttpServer::State& server);

void AcceptLater(HttpServer::State& server) {
  // Out of sockets or memory for a moment: try again shortly instead of
  // spinning. Should even this fail, housekeeping arms the accept again.
  try {
    auto timer = std::make_shared<net::steady_timer>(server.acceptor.get_executor(), std::chrono::milliseconds(100));
    timer->async_wait([&server, timer](beast::error_code) {
      if (!server.stopping.load()) Accept(server);
    });
  } catch (const std::exception& e) {
    WriteServiceLog(std::string("cannot schedule the next accept: ") + e.what());
  }
}

// After a failure the accept is armed again at once; after a second one in a
// row, following a pause.
void AcceptAfterFailure(HttpServer::State& server, const std::string& what) {
  WriteServiceLog("cannot accept a connection: " + what);
  if (++server.acceptFailures > 1) return AcceptLater(server);
  Accept(server);
}

// At the connection limit: the connection that has waited longest without
// sending a byte (or else the oldest unfinished head) gives way. Null when
// every connection is busy with a request. Called under the registry's lock:
// every connection it looks at is kept in *held, for the caller to let go
// once the lock is released, because a connection that closes meanwhile may
// be left owned by that reference alone, and its destructor takes the lock.
std::shared_ptr<Connection> ChooseConnectionToGiveWay(HttpServer::State& server,
                                                      std::vector<std::shared_ptr<Connection>>* held) {
  std::shared_ptr<Connection> chosen;
  std::int64_t lowest = kBusy;
  held->reserve(server.connections.size());
  for (auto& [pointer, weak] : server.connections) {
    auto connection = weak.lock();
    if (!connection) continue;  // closing
    const std::int64_t rank = connection->rank();
    if (rank < lowest) {
      chosen = connection;
      lowest = rank;
    }
    held->push_back(std::move(connection));
  }
  if (chosen) chosen->MarkChosen();
  return chosen;
}

void Admit(HttpServer::State& server, tcp::socket socket) {
  if (server.options.acceptFault) server.options.acceptFault();
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  auto connection = std::make_shared<Connection>(server, std::move(socket));
  std::shared_ptr<Connection> givingWay;
  std::vector<std::shared_ptr<Connection>> looked;  // let go after the lock
  bool admitted = false;
  {
    std::lock_guard<std::mutex> lock(server.mutex);
    const std::size_t limit = server.options.connectionLimit;
    if (server.connections.size() >= limit && server.connections.size() < limit + kEvictionSlack) {
      givingWay = ChooseConnectionToGiveWay(server, &looked);
    }
    if (server.connections.size() < limit || givingWay) {
      server.connections.emplace(connection.get(), connection);
      admitted = true;
    }
  }
  if (givingWay) net::post(givingWay->executor(), [givingWay] { givingWay->GiveWay(); });
  if (admitted) net::dispatch(connection->executor(), [connection] { connection->Start(); });
  // A connection refused closes as `connection` goes out of scope.
}

void OnAccepted(HttpServer::State& server, beast::error_code ec, tcp::socket socket) {
  server.acceptArmed = false;
  if (ec == net::error::operation_aborted || !server.acceptor.is_open()) return;
  if (ec) return AcceptAfterFailure(server, ec.message());
  try {
    Admit(server, std::move(socket));
  } catch (const std::exception& e) {
    return AcceptAfterFailure(server, e.what());
  }
  server.acceptFailures = 0;
  Accept(server);
}

// On the acceptor's strand.
void Accept(HttpServer::State& server) {
  if (server.acceptArmed || server.stopping.load() || !server.acceptor.is_open()) return;
  try {
    server.acceptor.async_accept(net::make_strand(server.io), [&server](beast::error_code ec, tcp::socket socket) {
      OnAccepted(server, ec, std::move(socket));
    });
    server.acceptArmed = true;
  } catch (const std::exception& e) {
    WriteServiceLog(std::string("cannot wait for connections: ") + e.what() + "; trying again shortly");
    AcceptLater(server);
  }
}

bool OpenAcceptor(HttpServer::State& state, std::uint16_t* boundPort, std::string* error) {
  const ServerOptions& options = state.options;
  beast::error_code ec;
  const net::ip::address address = net::ip::make_address(options.host, ec);
  if (ec) {
    *error = "not a numeric IP address: " + options.host;
    return false;
  }
  const std::string where =
      (address.is_v6() ? "[" + options.host + "]" : options.host) + ":" + std::to_string(options.port);
  const tcp::endpoint endpoint(address, options.port);
  tcp::acceptor& acceptor = state.acceptor;
  if (acceptor.open(endpoint.protocol(), ec)) {
    *error = "cannot create a socket: " + ec.message();
    return false;
  }
#ifdef _WIN32
  // No option: Windows' SO_REUSEADDR would let a second service take the port
  // over, and SO_EXCLUSIVEADDRUSE can keep the port from a restarted service
  // while the old one's connections linger; the default refuses a second
  // listener and ignores lingering connections.
#else
  // Lets a restarted service bind while old connections linger in TIME_WAIT;
  // a second listener on the same port is still refused.
  acceptor.set_option(net::socket_base::reuse_address(true), ec);
#endif
  if (address.is_v6()) acceptor.set_option(net::ip::v6_only(true), ec);
  if (acceptor.bind(endpoint, ec)) {
    const bool taken = ec == net::error::address_in_use
#ifdef _WIN32
                       || ec == net::error::access_denied
#endif
        ;
    *error = taken
                 ? "cannot listen on " + where + ": the port is already in use (is another lanjian-recognizer running?)"
                 : "cannot listen on " + where + ": " + ec.message();
    acceptor.close(ec);
    return false;
  }
  if (acceptor.listen(net::socket_base::max_listen_connections, ec)) {
    *error = "cannot listen on " + where + ": " + ec.message();
    acceptor.close(ec);
    return false;
  }
  *boundPort = acceptor.local_endpoint(ec).port();
  return true;
}

// Every few seconds the heap's free pages go back to the system, so the
// resident size follows the load down again.
constexpr auto kHousekeepingInterval = std::chrono::seconds(5);

void ScheduleHousekeeping(HttpServer::State& server) {
  server.housekeeping.expires_after(kHousekeepingInterval);
  server.housekeeping.async_wait([&server](beast::error_code ec) {
    if (ec || server.stopping.load()) return;
    ReturnFreeMemory();
    // Should the accept loop ever have lost its pending accept, it comes back.
    net::post(server.acceptor.get_executor(), [&server] { Accept(server); });
    ScheduleHousekeeping(server);
  });
}

void RunThread(net::io_context& io) {
  for (;;) {
    try {
      io.run();
      return;
    } catch (const std::exception& e) {
      // One request's failure (out of memory, say) must not end the service.
      WriteServiceLog(std::string("error while serving a request: ") + e.what());
    }
  }
}

}  // namespace

std::unique_ptr<HttpServer> HttpServer::Start(const Engine& engine, const ServerOptions& options, std::string* error) {
  std::string message;
  std::unique_ptr<HttpServer> server(new HttpServer());
  server->state_ = std::make_unique<State>();
  State& state = *server->state_;
  state.engine = &engine;
  state.options = options;
  state.metrics = std::make_unique<ServiceMetrics>(engine.Name(), options.model);
  state.requestMemory = std::make_unique<RequestMemoryPool>(options.requestAllowanceBytes, options.requestPoolBytes);
  state.stopped = true;  // until the threads run, Stop() has nothing to wait for
  if (!OpenAcceptor(state, &server->port_, &message)) {
    if (error) *error = message;
    return nullptr;
  }
  const unsigned threads = options.threads == 0 ? 1 : options.threads;
  try {
    Accept(state);
    ScheduleHousekeeping(state);
    for (unsigned i = 0; i < threads; ++i) {
      if (options.threadStartFault) options.threadStartFault(i);
      state.threads.emplace_back([&state] { RunThread(state.io); });
    }
  } catch (const std::exception& e) {
    // Nothing has been served yet: the threads that run end at once.
    state.io.stop();
    for (std::thread& thread : state.threads) thread.join();
    state.threads.clear();
    beast::error_code ignored;
    state.acceptor.close(ignored);
    if (error) *error = std::string("cannot start the service's threads: ") + e.what();
    return nullptr;
  }
  state.stopped = false;
  return server;
}

void HttpServer::Stop() {
  if (!state_ || state_->stopped) return;
  State& state = *state_;
  state.stopped = true;
  state.stopping = true;

  // From here on the port refuses connections.
  std::promise<void> acceptorClosed;
  net::post(state.acceptor.get_executor(), [&state, &acceptorClosed] {
    beast::error_code ignored;
    state.acceptor.close(ignored);
    acceptorClosed.set_value();
  });
  acceptorClosed.get_future().wait();

  const auto forEachConnection = [&state](void (Connection::*action)()) {
    std::vector<std::shared_ptr<Connection>> live;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      for (auto& [pointer, weak] : state.connections) {
        if (auto connection = weak.lock()) live.push_back(std::move(connection));
      }
    }
    for (auto& connection : live) {
      net::post(connection->executor(), [connection, action] { (connection.get()->*action)(); });
    }
    return live.size();
  };
  const auto waitForAllClosed = [&state](Clock::duration time) {
    std::unique_lock<std::mutex> lock(state.mutex);
    return state.connectionClosed.wait_for(lock, time, [&state] { return state.connections.empty(); });
  };

  forEachConnection(&Connection::OnStop);
  if (!waitForAllClosed(std::chrono::seconds(state.options.stopGraceSeconds))) {
    const std::size_t left = forEachConnection(&Connection::ForceClose);
    WriteServiceLog("stop: closing " + std::to_string(left) + " connection(s) still busy after " +
                    std::to_string(state.options.stopGraceSeconds) + " s");
    waitForAllClosed(std::chrono::seconds(1));
  }
  state.io.stop();
  for (std::thread& thread : state.threads) thread.join();
  state.threads.clear();
}

std::size_t HttpServer::requestBytesHeld() const { return state_->requestMemory->drawn(); }

HttpServer::~HttpServer() { Stop(); }

}  // namespace lanjian
