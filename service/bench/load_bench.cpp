// Load on the running program: concurrent keep-alive clients posting pad-like
// inks, then the same again while extra connections trickle their headers a
// byte at a time (each one the service closes opens again, so that the
// number stays up). Prints requests/s, latency percentiles, errors, the
// service's CPU per request and its resident memory.
//
//   service_load_bench [--clients 8] [--requests 10000] [--slow 1000] [--threads 2]
//   service_load_bench --connect PORT --cpu-pids PID[,PID...] [...]
// The second form measures a service that is already running (the Windows
// build under Wine, see load_bench_windows.py); its CPU is the sum over the
// given processes (the program and the wineserver).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recognition/reply_cut.h"
#include "service/bench/bench_inks.h"
#include "common/option_table.h"
#include "tests/service/support/child_process.h"
#include "tests/service/support/loopback_client.h"

namespace {

using namespace lanjian;
using Clock = std::chrono::steady_clock;

std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

struct PhaseResult {
  double seconds = 0;
  double serviceCpuSeconds = 0;  // CPU the service used meanwhile
  std::vector<double> latencies;
  int errors = 0;
};

std::vector<pid_t> cpuPids;

double ServiceCpuSeconds() {
  double total = 0;
  for (pid_t pid : cpuPids) total += testing::ProcessCpuSeconds(pid);
  return total;
}

PhaseResult RunClients(std::uint16_t port, int clients, int requests, const std::vector<bench::BenchInk>& inks) {
  PhaseResult result;
  const double cpuStart = ServiceCpuSeconds();
  std::mutex mutex;
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      std::vector<double> latencies;
      latencies.reserve(static_cast<std::size_t>(requests));
      int errors = 0;
      auto connection = std::make_unique<testing::LoopbackConnection>(port, 60000);
      for (int i = 0; i < requests; ++i) {
        const bench::BenchInk& ink = inks[static_cast<std::size_t>(c * 7919 + i) % inks.size()];
        const auto sent = Clock::now();
        testing::HttpResponse response;
        if (connection->Send(testing::PostRequest("/", ink.body))) response = connection->Receive();
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (!response.ok || response.status != 200 || CutCandidatePieces(response.body).empty()) {
          ++errors;
          connection = std::make_unique<testing::LoopbackConnection>(port, 60000);
        }
      }
      std::lock_guard<std::mutex> lock(mutex);
      result.latencies.insert(result.latencies.end(), latencies.begin(), latencies.end());
      result.errors += errors;
    });
  }
  for (std::thread& t : threads) t.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.serviceCpuSeconds = ServiceCpuSeconds() - cpuStart;
  return result;
}

void Report(const char* name, const PhaseResult& r) {
  std::printf(
      "%-34s %8zu requests  %7.1f req/s  p50 %7.2f ms  p99 %7.2f ms  errors %d  "
      "service CPU %.2f ms/request\n",
      name, r.latencies.size(), r.latencies.size() / r.seconds, bench::Percentile(r.latencies, 50),
      bench::Percentile(r.latencies, 99), r.errors, 1000 * r.serviceCpuSeconds / r.latencies.size());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  int clients = 8;
  int requests = 10000;
  int slow = 1000;
  int threads = 2;
  int connect = 0;
  const OptionTable table = {
      WholeOption("--clients", "N", "concurrent keep-alive clients (default 8)", &clients, 1, 10000),
      WholeOption("--requests", "N", "requests per client (default 10000)", &requests, 1, 10000000),
      WholeOption("--slow", "N", "connections trickling their headers in the second round (default 1000)", &slow, 0,
                  100000),
      WholeOption("--threads", "N", "the started program's --threads (default 2)", &threads, 1, 256),
      WholeOption("--connect", "PORT", "measure the program already listening on 127.0.0.1:PORT", &connect, 1, 65535),
      {"--cpu-pids", "PID,PID", "with --connect: the processes whose CPU is the service's",
       [](const std::string& value, std::string* why) {
         cpuPids.clear();
         for (std::size_t at = 0; at <= value.size();) {
           std::size_t comma = value.find(',', at);
           if (comma == std::string::npos) comma = value.size();
           long long pid = 0;
           if (!ReadWholeNumber(value.substr(at, comma - at), 1, std::numeric_limits<pid_t>::max(), &pid)) {
             *why = "wants process ids separated by commas";
             return false;
           }
           cpuPids.push_back(static_cast<pid_t>(pid));
           at = comma + 1;
         }
         return true;
       }},
  };
  int exitCode = 0;
  if (!ReadCommandLine("service_load_bench", "[options]", table, argc, argv, &exitCode)) return exitCode;
  // Slow connections and the benchmark's own: raise the descriptor limit.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  signal(SIGPIPE, SIG_IGN);
  std::vector<bench::BenchInk> inks;
  std::string error;
  if (!bench::MakeBenchInks(400, &inks, &error)) {
    std::fprintf(stderr, "cannot make the inks: %s\n", error.c_str());
    return 1;
  }

  const std::uint16_t port = connect != 0 ? static_cast<std::uint16_t>(connect) : FreePort();
  std::unique_ptr<testing::ChildProcess> started;
  if (connect == 0) {
    started = std::make_unique<testing::ChildProcess>(
        LANJIAN_RECOGNIZER_PATH,
        std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(port), "--threads", std::to_string(threads)},
        /*quietStderr=*/true);
    cpuPids = {started->pid()};
  }
  bool up = false;
  for (int i = 0; i < 300 && !up; ++i) {
    up = testing::Exchange(port, testing::GetRequest("GET", "/healthz", false)).status == 200;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!up) {
    std::fprintf(stderr, "the service did not start\n");
    return 1;
  }
  if (started) {
    std::printf("lanjian-recognizer --threads %d, ", threads);
  } else {
    std::printf("service at port %d, ", port);
  }
  std::printf("%d clients x %d requests, inks of %zu characters\n", clients, requests, inks.size());
  std::printf("resident memory at start: %ld KiB\n", testing::ResidentKiB(cpuPids.at(0)));
  double load = 0;
  if (FILE* loadavg = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(loadavg, "%lf", &load) != 1) load = 0;
    std::fclose(loadavg);
  }
  std::printf("machine: %u processors, load average %.1f before the run\n", std::thread::hardware_concurrency(), load);

  // One client alone: what one recognition costs, so that two cores' worth
  // of throughput can be told.
  const PhaseResult alone = RunClients(port, 1, 300, inks);
  Report("1 client (warm-up and cost)", alone);
  const double perRequest = alone.serviceCpuSeconds / alone.latencies.size();
  std::printf("two cores' worth of recognition at that CPU cost: %.1f req/s\n", 2.0 / perRequest);

  const PhaseResult normal = RunClients(port, clients, requests, inks);
  Report("concurrent clients", normal);

  // Slow connections: each sends its request line and then one header byte
  // a second, never finishing; when the service closes one it opens again.
  // One thread serves them all.
  std::atomic<bool> stop{false};
  std::atomic<int> slowOpen{0};
  std::atomic<int> reopened{0};
  std::vector<std::thread> tricklers;
  tricklers.emplace_back([&] {
    std::vector<std::unique_ptr<testing::LoopbackConnection>> connections(static_cast<std::size_t>(slow));
    const auto open = [&](std::size_t s) {
      connections[s] = std::make_unique<testing::LoopbackConnection>(port, 2000);
      return connections[s]->Send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow-" + std::to_string(s) + ": ");
    };
    for (std::size_t s = 0; s < connections.size(); ++s) open(s);
    while (!stop.load()) {
      int alive = 0;
      for (std::size_t s = 0; s < connections.size() && !stop.load(); ++s) {
        if (connections[s]->Send("x")) {
          ++alive;
        } else if (open(s)) {
          reopened.fetch_add(1);
          ++alive;
        }
      }
      slowOpen = alive;
      for (int i = 0; i < 10 && !stop.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    slowOpen = 0;
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::printf("slow-header connections open: %d\n", slowOpen.load());
  const PhaseResult withSlow = RunClients(port, clients, requests, inks);
  const int stillOpen = slowOpen.load();
  stop = true;
  for (std::thread& t : tricklers) t.join();
  Report("concurrent clients + slow headers", withSlow);
  std::printf("slow-header connections open at the end: %d (reopened after the service closed them: %d)\n", stillOpen,
              reopened.load());
  std::printf("p99 change with slow connections: %+.2f ms\n",
              bench::Percentile(withSlow.latencies, 99) - bench::Percentile(normal.latencies, 99));
  std::printf("resident memory after the load: %ld KiB\n", testing::ResidentKiB(cpuPids.at(0)));

  int status = 0;
  if (started) {
    started->Signal(SIGTERM);
    status = started->Wait(20000);
    std::printf("service stopped with status %d\n", status);
  }
  return normal.errors + withSlow.errors == 0 && status == 0 ? 0 : 1;
}
