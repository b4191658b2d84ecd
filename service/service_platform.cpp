#include "service/service_platform.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>

namespace lanjian {
namespace {

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::string ProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  const std::string exe(path, static_cast<std::size_t>(length));
  const std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

bool StderrIsUsable() { return ::fcntl(STDERR_FILENO, F_GETFD) != -1; }

bool PrepareForStopRequests(std::string*) {
  // Stop signals are taken by the main thread alone: blocked here, before any
  // worker starts, and waited for below.
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // Every connection is a descriptor; stalled clients by the thousand must
  // not use them up.
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  return true;
}

void AnnounceListening() {}

std::string WaitForStopRequest() {
  const sigset_t signals = StopSignals();
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
  }
  return received == SIGINT ? "SIGINT" : "SIGTERM";
}

void StopFinished() {}

void TuneMemoryAllocator() {
#ifdef __GLIBC__
  // Never above 1 MiB: a request body (at most 1 MiB) then always comes
  // straight from the system. Smaller blocks keep glibc's own threshold: the
  // engine's working blocks of a few hundred KiB would cost a map and unmap
  // per recognition (0.46 -> 0.52 ms of CPU at a fixed 64 KiB).
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void ReturnFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace lanjian
