// HealthzAnswers over plain Winsock: one short-lived connection per address
// of the host, each exchange bounded by kProbeMs, so a port held by something
// that never answers cannot stall the launcher, and a slow first address
// (a refused loopback connection takes a second or two on Windows, as it
// retries) leaves the next one its own time. Whether anything listens on the
// port is read from the system's TCP table first: nobody there (every cold
// start) needs no connection at all.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <string>
#include <vector>

#include "launcher/launcher_platform.h"

namespace {

constexpr int kProbeMs = 1000;

bool WinsockReady() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

// Waits until the socket is readable (or writable) or the deadline passes.
bool WaitSocket(SOCKET s, bool forWrite, ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  if (now >= deadline) return false;
  const ULONGLONG left = deadline - now;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(s, &failed);
  timeval timeout{static_cast<long>(left / 1000), static_cast<long>((left % 1000) * 1000)};
  const int ready =
      forWrite ? select(0, nullptr, &set, &failed, &timeout) : select(0, &set, nullptr, nullptr, &timeout);
  return ready > 0 && FD_ISSET(s, &set);
}

bool ProbeAddress(const addrinfo* address, const std::string& request, ULONGLONG deadline) {
  SOCKET s = socket(address->ai_family, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  u_long nonBlocking = 1;
  ioctlsocket(s, FIONBIO, &nonBlocking);
  bool answered = false;
  const int connected = connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen));
  if ((connected == 0 || WSAGetLastError() == WSAEWOULDBLOCK) && WaitSocket(s, true, deadline)) {
    std::size_t sent = 0;
    while (sent < request.size() && WaitSocket(s, true, deadline)) {
      const int n = send(s, request.data() + sent, static_cast<int>(request.size() - sent), 0);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    // The status line is all that is needed: "HTTP/1.x 200 ...".
    std::string reply;
    while (sent == request.size() && reply.find("\r\n") == std::string::npos && reply.size() < 256 &&
           WaitSocket(s, false, deadline)) {
      char buffer[256];
      const int n = recv(s, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
    answered = reply.compare(0, 5, "HTTP/") == 0 && reply.find(' ') != std::string::npos &&
               reply.compare(reply.find(' '), 5, " 200 ") == 0;
  }
  closesocket(s);
  return answered;
}

// One of the system's tables of listening TCP endpoints (a
// MIB_TCPTABLE_OWNER_PID or MIB_TCP6TABLE_OWNER_PID); false when it cannot be
// read.
bool ListenerTable(ULONG family, std::vector<char>* buffer) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = static_cast<DWORD>(buffer->size());
    const DWORD result = GetExtendedTcpTable(buffer->empty() ? nullptr : buffer->data(), &size, FALSE, family,
                                             TCP_TABLE_OWNER_PID_LISTENER, 0);
    if (result == NO_ERROR) return buffer->size() >= sizeof(DWORD);
    if (result != ERROR_INSUFFICIENT_BUFFER) return false;
    buffer->resize(size + 1024);  // it may grow between the two calls
  }
  return false;
}

// False only when the system's tables say that nothing listens on the port.
bool MayListen(int port) {
  std::vector<char> buffer;
  if (!ListenerTable(AF_INET, &buffer)) return true;
  const auto* v4 = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(buffer.data());
  for (DWORD i = 0; i < v4->dwNumEntries; ++i)
    if (ntohs(static_cast<u_short>(v4->table[i].dwLocalPort)) == port) return true;
  std::vector<char> buffer6;
  if (!ListenerTable(AF_INET6, &buffer6)) return true;
  const auto* v6 = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(buffer6.data());
  for (DWORD i = 0; i < v6->dwNumEntries; ++i)
    if (ntohs(static_cast<u_short>(v6->table[i].dwLocalPort)) == port) return true;
  return false;
}

}  // namespace

bool HealthzAnswers(const std::string& host, int port) {
  if (!WinsockReady() || port <= 0 || port > 65535) return false;
  if (!MayListen(port)) return false;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  const std::string request =
      "GET /healthz HTTP/1.1\r\nHost: " + host + ":" + std::to_string(port) + "\r\nConnection: close\r\n\r\n";
  bool answered = false;
  for (const addrinfo* a = found; a != nullptr && !answered; a = a->ai_next)
    answered = ProbeAddress(a, request, GetTickCount64() + kProbeMs);
  freeaddrinfo(found);
  return answered;
}
