// A stand-in for lanjian-recognizer.exe in the launcher's tests: copied under
// that name beside lanjian.exe, it behaves as the environment variable
// LANJIAN_STUB_SERVICE says and writes what happens to
// lanjian-stub-service.txt beside itself, one line each:
//   args ARGUMENTS         its command line after the program name
//   listening              it answers GET /healthz now (and has set the
//                          launcher's ready event, when there is one)
//   request LINE           a recognition request (a POST; its first line)
//   stop requested         the launcher's stop request arrived
//   exit CODE              it ends with CODE
// Modes: serve (the default) answers /healthz ("ok") and every other request
// with an empty candidate reply and exits 0 on the stop request;
// "exit:N" ends at once with code N; "deaf" never listens and exits 0 on the
// stop request; "stubborn" serves and ignores the stop.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "wide_text.h"

namespace {

std::wstring recordPath;

void Record(const std::string& line) {
  FILE* f = _wfopen(recordPath.c_str(), L"ab");
  if (f == nullptr) return;
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
}

int Exit(int code) {
  Record("exit " + std::to_string(code));
  return code;
}

void Answer(SOCKET client) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const int n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const bool health = head.rfind("GET /healthz ", 0) == 0;
  if (head.rfind("POST ", 0) == 0) Record("request " + head.substr(0, head.find("\r\n")));
  const std::string body = health ? "ok" : "{\"c\":\"\",\"v\":1}";
  const std::string reply =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n\r\n" + body;
  send(client, reply.data(), static_cast<int>(reply.size()), 0);
  shutdown(client, SD_SEND);
}

DWORD WINAPI Serve(void* listener) {
  for (;;) {
    SOCKET client = accept(reinterpret_cast<SOCKET>(listener), nullptr, nullptr);
    if (client == INVALID_SOCKET) return 0;
    Answer(client);
    closesocket(client);
  }
}

SOCKET Listen(const std::string& hostPort) {
  const std::size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos) return INVALID_SOCKET;
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(std::atoi(hostPort.c_str() + colon + 1)));
  inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &address.sin_addr);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, 16) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

}  // namespace

int main() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  recordPath = self;
  recordPath = recordPath.substr(0, recordPath.find_last_of(L"\\/") + 1) + L"lanjian-stub-service.txt";

  // The arguments as UTF-16: paths may hold any character.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string args, listenAt;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) args += ' ';
    args += Utf8(argv[i]);
    if (!std::wcscmp(argv[i], L"--listen") && i + 1 < argc) listenAt = Utf8(argv[i + 1]);
  }
  Record("args " + args);
  const char* modeText = std::getenv("LANJIAN_STUB_SERVICE");
  const std::string mode = modeText != nullptr ? modeText : "serve";
  if (mode.rfind("exit:", 0) == 0) return Exit(std::atoi(mode.c_str() + 5));

  const std::wstring stopName = L"Local\\lanjian-recognizer-stop-" + std::to_wstring(GetCurrentProcessId());
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, stopName.c_str());
  SOCKET listener = INVALID_SOCKET;
  if (mode != "deaf") {
    listener = Listen(listenAt);
    if (listener == INVALID_SOCKET) return Exit(4);
    CreateThread(nullptr, 0, Serve, reinterpret_cast<void*>(listener), 0, nullptr);
    Record("listening");
    const std::wstring readyName = L"Local\\lanjian-recognizer-ready-" + std::to_wstring(GetCurrentProcessId());
    if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, readyName.c_str())) SetEvent(ready);
  }
  for (;;) {
    WaitForSingleObject(stop, INFINITE);
    Record("stop requested");
    if (mode != "stubborn") break;
    ResetEvent(stop);
  }
  if (listener != INVALID_SOCKET) closesocket(listener);
  return Exit(0);
}
