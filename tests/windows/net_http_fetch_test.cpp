// HttpFetch against a loopback server that records each request byte for byte.
#include <windows.h>
#include <wininet.h>
#include <tlhelp32.h>
#include <cstdio>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/fetch_thread.h"
#include "net/http_fetch.h"
#include "net/internet_close.h"
#include "tests/windows/net_test_server.h"

namespace {

// Every CloseInternetHandle call, with whether WinINet accepted it.
struct Close {
  void* handle;
  bool closed;
};
std::mutex closesLock;
std::vector<Close> closes;

void RecordClose(void* handle, bool closed) {
  std::lock_guard<std::mutex> hold(closesLock);
  closes.push_back({handle, closed});
}

std::vector<Close> Closes() {
  std::lock_guard<std::mutex> hold(closesLock);
  return closes;
}

// Three distinct handles, each closed once and accepted by WinINet.
void ExpectThreeHandlesClosedOnce(const std::vector<Close>& seen) {
  ASSERT_EQ(seen.size(), 3u);
  for (const Close& c : seen) EXPECT_TRUE(c.closed) << c.handle;
  EXPECT_NE(seen[0].handle, seen[1].handle);
  EXPECT_NE(seen[1].handle, seen[2].handle);
  EXPECT_NE(seen[0].handle, seen[2].handle);
}

struct Request {
  std::string requestLine;
  std::vector<std::string> headerLines;
  std::string body;
};

Request Parse(const std::string& raw) {
  Request r;
  const std::size_t headEnd = raw.find("\r\n\r\n");
  const std::string head = raw.substr(0, headEnd);
  r.body = headEnd == std::string::npos ? "" : raw.substr(headEnd + 4);
  std::size_t start = 0;
  bool first = true;
  while (start <= head.size()) {
    std::size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    const std::string line = head.substr(start, end - start);
    if (first)
      r.requestLine = line;
    else
      r.headerLines.push_back(line);
    first = false;
    start = end + 2;
  }
  return r;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string NameOf(const std::string& line) { return Lower(line.substr(0, line.find(':'))); }

// The header lines that WinINet adds of its own accord, whatever the caller says.
bool PlatformLine(const std::string& line) {
  const std::string name = NameOf(line);
  return name == "user-agent" || name == "host" || name == "connection" || name == "cache-control" ||
         name == "pragma" || name == "accept-encoding";
}

// The header lines the request carries besides the platform's own.
std::vector<std::string> CallerLines(const Request& r) {
  std::vector<std::string> lines;
  for (const std::string& line : r.headerLines)
    if (!PlatformLine(line)) lines.push_back(line);
  return lines;
}

int ThreadsOfThisProcess() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}

// Waits up to 15 s for the process to be back to `count` threads.
bool BackToThreads(int count) {
  for (int i = 0; i < 1500 && ThreadsOfThisProcess() != count; ++i) Sleep(10);
  return ThreadsOfThisProcess() == count;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const std::string kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
const std::string kLanguage = "Accept-Language: zh-cn";

class HttpFetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::lock_guard<std::mutex> hold(closesLock);
    closes.clear();
    SetInternetCloseObserver(RecordClose);
  }
  void TearDown() override {
    SetInternetCloseObserver(nullptr);
    SetFetchThreadStarter(nullptr);
  }
};

TEST_F(HttpFetchTest, GetSendsTheDefaultHeadersUnlessTheCallerNamesThem) {
  struct Case {
    std::string extraHeaders;
    std::vector<std::string> expectedLines;  // after the server's url is known: {url} is the Referer
  };
  const std::vector<Case> cases = {
      {"", {kAccept, "Referer: {url}", kLanguage}},
      {"accept: text/plain\r\n", {"accept: text/plain", "Referer: {url}", kLanguage}},
      {"Accept:text/plain\r\n", {"Accept:text/plain", kAccept, "Referer: {url}", kLanguage}},
  };
  for (const Case& c : cases) {
    TestServer server;
    StartTestServer(server, OkResponse("hello"));
    const std::string url = server.url + "/dir/page?x=1";
    EXPECT_EQ(HttpFetch(url, "", "", "", nullptr, "", 5, false, c.extraHeaders), "hello");
    StopTestServer(server);

    const std::vector<std::string> raw = server.Requests();
    ASSERT_EQ(raw.size(), 1u) << c.extraHeaders;
    const Request r = Parse(raw[0]);
    EXPECT_EQ(r.requestLine, "GET /dir/page?x=1 HTTP/1.1");
    std::vector<std::string> expected = c.expectedLines;
    for (std::string& line : expected)
      if (line == "Referer: {url}") line = "Referer: " + url;
    std::vector<std::string> lines = CallerLines(r);
    // Wine keeps one line per header name: the default "Accept: ..." sent after
    // the caller's "Accept:text/plain" replaces it; Windows sends both.
    if (lines.size() + 1 == expected.size() && expected[0] == "Accept:text/plain") expected.erase(expected.begin());
    EXPECT_EQ(lines, expected) << raw[0];
    EXPECT_EQ(r.body, "");
  }
}

TEST_F(HttpFetchTest, PostCarriesTheBodyWithItsContentHeaders) {
  struct Case {
    std::string method, body, requestVerb;
    bool contentHeaders;
  };
  const std::vector<Case> cases = {
      {"POST", "type=1&wd=", "POST", true},
      {"POST", "", "POST", false},
      {"post", "type=1&wd=", "post", true},
  };
  for (const Case& c : cases) {
    TestServer server;
    StartTestServer(server, OkResponse("ok"));
    const std::string url = server.url + "/";
    EXPECT_EQ(HttpFetch(url, c.method, c.body, "", nullptr, "", 5), "ok") << c.method;
    StopTestServer(server);

    const std::vector<std::string> raw = server.Requests();
    ASSERT_EQ(raw.size(), 1u);
    const Request r = Parse(raw[0]);
    EXPECT_EQ(r.requestLine, c.requestVerb + " / HTTP/1.1");
    std::vector<std::string> expected = {kAccept, "Referer: " + url, kLanguage};
    if (c.contentHeaders) {
      expected.push_back("Content-Type: application/x-www-form-urlencoded");
      expected.push_back("Content-Length: 10");
    }
    std::vector<std::string> lines = CallerLines(r);
    // An empty POST is announced with a zero length by the platform itself
    // (Wine puts it before the caller's lines); this code adds no such line.
    if (!c.contentHeaders) std::erase(lines, "Content-Length: 0");
    EXPECT_EQ(lines, expected) << raw[0];
    EXPECT_EQ(r.body, c.body);
  }
}

TEST_F(HttpFetchTest, ABodyWithZeroBytesComesBackWholeAndEachHandleIsClosedOnce) {
  const std::string body("a\0b\0\0c", 6);
  TestServer server;
  StartTestServer(server, OkResponse(body));
  std::string headers = "unchanged";
  EXPECT_EQ(HttpFetch(server.url + "/", "", "", "", nullptr, "", 5, false, "", "", "", &headers), body);
  StopTestServer(server);
  EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << headers;
  EXPECT_NE(headers.find("\r\nContent-Length: 6\r\n"), std::string::npos) << headers;
  ExpectThreeHandlesClosedOnce(Closes());
}

TEST_F(HttpFetchTest, PutSendsNothingReturnsEmptyAndClosesEachHandleOnce) {
  TestServer server;
  StartTestServer(server, OkResponse("not for PUT"));
  std::string cookies = "unchanged";
  EXPECT_EQ(HttpFetch(server.url + "/", "PUT", "x", "", &cookies, "", 5), "");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  StopTestServer(server);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(cookies, "unchanged");
  ExpectThreeHandlesClosedOnce(Closes());
}

// The cookies the platform's store holds for a url, as "a=1; b=2".
std::string StoredCookies(const std::string& url) {
  char buffer[4096] = {};
  DWORD length = sizeof buffer;
  if (!InternetGetCookieA(url.c_str(), nullptr, buffer, &length)) return {};
  return buffer;
}

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// "Name:  value " as Wine sends it: one space after the colon, none at the end.
std::string TrimmedHeaderLine(const std::string& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return line;
  std::size_t first = line.find_first_not_of(' ', colon + 1);
  std::size_t last = line.find_last_not_of(' ');
  if (first == std::string::npos) return line.substr(0, colon + 1) + " ";
  return line.substr(0, colon + 1) + " " + line.substr(first, last - first + 1);
}

std::vector<std::string> CookieLines(const Request& r) {
  std::vector<std::string> lines;
  for (const std::string& line : r.headerLines)
    if (NameOf(line) == "cookie") lines.push_back(line);
  return lines;
}

TEST_F(HttpFetchTest, CookiesAreSentAsWrittenCollectedAndStoredAsAsked) {
  // Each case uses cookie names of its own: the store is shared by the process.
  struct Case {
    std::string sendCookies;
    bool storeCookies;
    std::string setCookieLines;
    std::string ownCookieLine;  // the line this code adds, empty for none
    bool storeSent;             // the platform adds the stored cookie (no 0x00080000 flag)
    std::string received;
    std::string storedAfter;     // must be in the store afterwards ("" for none expected)
    std::string notStoredAfter;  // must not be in the store afterwards
  };
  const std::vector<Case> cases = {
      {" a=1 ", false, "Set-Cookie: c1=v1; path=/\r\n", "Cookie:  a=1 ", false, "c1=v1", "", "c1="},
      {"   ", false, "Set-Cookie: c2=v2; path=/\r\n", "", true, "c2=v2", "c2=v2", ""},
      {" a=1 ", true, "Set-Cookie: SID=ab12; path=/\r\nSet-Cookie: lang=zh; path=/\r\n", "Cookie:  a=1 ", true,
       "SID=ab12; lang=zh", "SID=ab12", ""},
      // Not collected: a lower-case name, a value without ";" after it, an empty value.
      {"", false, "set-cookie: lower=1; path=/\r\nSet-Cookie: y=5\r\nSet-Cookie: x=; path=/\r\n", "", true, "", "", ""},
  };
  for (const Case& c : cases) {
    TestServer server;
    StartTestServer(server, OkResponse("ok", c.setCookieLines));
    const std::string hostUrl = "http://127.0.0.1/";
    ASSERT_TRUE(InternetSetCookieA(hostUrl.c_str(), "pre", "stored"));
    std::string received = "unchanged";
    EXPECT_EQ(HttpFetch(server.url + "/", "", "", c.sendCookies, &received, "", 5, false, "", "", "", nullptr,
                        c.storeCookies),
              "ok");
    StopTestServer(server);
    ASSERT_EQ(server.Requests().size(), 1u);
    const Request r = Parse(server.Requests()[0]);
    const std::vector<std::string> cookieLines = CookieLines(r);

    bool ownLineSent = false, storeCookieSent = false;
    for (const std::string& line : cookieLines) {
      if (line == c.ownCookieLine || (UnderWine() && line == TrimmedHeaderLine(c.ownCookieLine))) ownLineSent = true;
      if (line.find("pre=stored") != std::string::npos) storeCookieSent = true;
    }
    // Wine replaces a Cookie line added by the caller when it adds the store's own.
    if (!(UnderWine() && c.storeSent)) {
      EXPECT_EQ(ownLineSent, !c.ownCookieLine.empty()) << server.Requests()[0];
    }
    EXPECT_EQ(storeCookieSent, c.storeSent) << server.Requests()[0];
    EXPECT_EQ(received, c.received);
    const std::string stored = StoredCookies(hostUrl);
    if (!c.storedAfter.empty()) {
      EXPECT_NE(stored.find(c.storedAfter), std::string::npos) << stored;
    }
    if (!c.notStoredAfter.empty()) {
      EXPECT_EQ(stored.find(c.notStoredAfter), std::string::npos) << stored;
    }
  }
}

}  // namespace

namespace {

TEST_F(HttpFetchTest, AServerThatAnswersTooLateGivesEmptyAndTheLateWorkerTouchesNothing) {
  // answerDelayMs -1: never; 2500: after the caller has given up. Either way
  // the caller returns after about one second with its outputs unchanged and
  // closes nothing; the worker ends by itself within its own time-out and
  // closes its three handles, once each.
  for (int answerDelayMs : {-1, 2500}) {
    TestServer server;
    StartTestServer(server, OkResponse("late", "Set-Cookie: late=1; path=/\r\n"), answerDelayMs);
    const int threadsBefore = ThreadsOfThisProcess();
    std::string cookies = "unchanged", headers = "unchanged";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpFetch(server.url + "/", "POST", "type=1&wd=", "", &cookies, "", 1, false, "", "", "", &headers), "");
    const double waited = SecondsSince(start);
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 10.0);  // not the 90 s default, nor a hang
    EXPECT_EQ(cookies, "unchanged");
    EXPECT_EQ(headers, "unchanged");

    // The worker's own waits end with the time-out, also where closing a
    // handle would not end a pending receive (Wine): it ends while the
    // server still holds the connection open.
    EXPECT_TRUE(BackToThreads(threadsBefore)) << "the late worker did not end";
    ExpectThreeHandlesClosedOnce(Closes());
    StopTestServer(server);
    ExpectThreeHandlesClosedOnce(Closes());
    std::lock_guard<std::mutex> hold(closesLock);
    closes.clear();
  }
}

// Which threads closed handles, besides what RecordClose keeps.
std::mutex closingThreadsLock;
std::vector<DWORD> closingThreads;
void RecordCloseAndThread(void* handle, bool closed) {
  RecordClose(handle, closed);
  std::lock_guard<std::mutex> hold(closingThreadsLock);
  closingThreads.push_back(GetCurrentThreadId());
}

TEST_F(HttpFetchTest, ManyExchangesEndingAroundTheTimeOutCloseEveryHandleOnceAndOnlyInTheirWorker) {
  // Servers answer a little before, at and a little after the caller's
  // one-second time-out, so that callers give up while their workers are
  // between two network calls. Four callers at once make WinINet hand out
  // handle values again while late workers still run. A handle closed by a
  // caller, or closed twice, or a stale value closed in another exchange's
  // place, shows up as an extra, a refused or a caller-thread close.
  SetInternetCloseObserver(RecordCloseAndThread);
  {
    std::lock_guard<std::mutex> hold(closingThreadsLock);
    closingThreads.clear();
  }
  const int delays[] = {850, 950, 1000, 1050, 1150};
  std::vector<std::unique_ptr<TestServer>> servers;
  for (int delay : delays) {
    servers.push_back(std::make_unique<TestServer>());
    StartTestServer(*servers.back(), OkResponse("in time"), delay);
  }
  const int threadsBefore = ThreadsOfThisProcess();
  const int kCallers = 4, kRounds = 10;
  std::mutex callersLock;
  std::vector<DWORD> callerThreads;
  int answered = 0, empty = 0, wrong = 0;
  std::vector<std::thread> callers;
  for (int caller = 0; caller < kCallers; ++caller) {
    callers.emplace_back([&, caller] {
      {
        std::lock_guard<std::mutex> hold(callersLock);
        callerThreads.push_back(GetCurrentThreadId());
      }
      for (int round = 0; round < kRounds; ++round) {
        TestServer& server = *servers[static_cast<std::size_t>(caller + round) % servers.size()];
        const std::string got = HttpFetch(server.url + "/", "POST", "type=1&wd=1a2", "", nullptr, "", 1);
        std::lock_guard<std::mutex> hold(callersLock);
        (got == "in time" ? answered : got.empty() ? empty : wrong) += 1;
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  const int exchanges = kCallers * kRounds;
  EXPECT_TRUE(BackToThreads(threadsBefore)) << "late workers did not end";
  for (auto& server : servers) StopTestServer(*server);

  std::printf("[ stress   ] %d exchanges: %d answered in time, %d given up\n", exchanges, answered, empty);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(answered + empty, exchanges);
  const std::vector<Close> seen = Closes();
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(3 * exchanges));
  for (const Close& c : seen) EXPECT_TRUE(c.closed) << "a refused close of " << c.handle;
  std::lock_guard<std::mutex> hold(closingThreadsLock);
  for (DWORD closer : closingThreads) {
    for (DWORD caller : callerThreads) EXPECT_NE(closer, caller) << "a caller closed a worker's handle";
  }
}

TEST_F(HttpFetchTest, ACallerThatLosesInterestReturnsAtOnceAndItsWorkerEndsWithItsTimeOut) {
  // A silent server and a 4 s time-out: the caller stops caring after 0.3 s
  // and is back at once; its worker ends by itself with the time-out while
  // the server still holds the connection, and closes its own handles.
  TestServer server;
  StartTestServer(server, OkResponse("never"), -1);
  const int threadsBefore = ThreadsOfThisProcess();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(
      HttpFetchWhileWanted(server.url + "/", "POST", "type=1&wd=1a2", 4, [&] { return SecondsSince(start) < 0.3; }),
      "");
  const double back = SecondsSince(start);
  EXPECT_LT(back, 2.0);
  EXPECT_TRUE(Closes().empty()) << "the caller closed a handle";
  EXPECT_TRUE(BackToThreads(threadsBefore)) << "the unwanted worker still waits";
  std::printf("[ unwanted ] caller back after %.2f s, worker ended after %.2f s\n", back, SecondsSince(start));
  ExpectThreeHandlesClosedOnce(Closes());
  EXPECT_EQ(server.Connections(), 1);
  StopTestServer(server);
}

int timerTicks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++timerTicks; }

TEST_F(HttpFetchTest, PumpingKeepsTheCallersTimerTickingAndStillEndsWithinTheTimeOut) {
  struct Case {
    int answerDelayMs;
    std::string expected;
  };
  // A timer that ticks every 50 ms keeps events coming for the whole wait:
  // the call must still give up after the time-out.
  const std::vector<Case> cases = {{600, "pumped"}, {-1, ""}};
  for (const Case& c : cases) {
    TestServer server;
    StartTestServer(server, OkResponse("pumped"), c.answerDelayMs);
    timerTicks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, CountTick);
    ASSERT_NE(timer, 0u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpFetch(server.url + "/", "", "", "", nullptr, "", 1, true), c.expected);
    const double waited = SecondsSince(start);
    KillTimer(nullptr, timer);
    StopTestServer(server);
    EXPECT_GE(timerTicks, 5) << "the timer did not tick during the wait";
    EXPECT_LT(waited, 5.0);
  }
}

void* RefuseThread(FetchThreadEntry, void*) { return nullptr; }

TEST_F(HttpFetchTest, NoWorkerThreadMeansAnEmptyResultAtOnceWithOrWithoutPumping) {
  TestServer server;
  StartTestServer(server, OkResponse("never"));
  SetFetchThreadStarter(RefuseThread);
  for (bool pump : {false, true}) {
    std::string headers = "unchanged";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpFetch(server.url + "/", "", "", "", nullptr, "", 30, pump, "", "", "", &headers), "");
    EXPECT_LT(SecondsSince(start), 10.0);
    EXPECT_EQ(headers, "unchanged");
  }
  SetFetchThreadStarter(nullptr);
  StopTestServer(server);
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_TRUE(Closes().empty());
}

TEST_F(HttpFetchTest, AProxyGetsTheRequestWithTheAbsoluteUrl) {
  // The loopback server stands in for the proxy; the target host need not exist.
  TestServer proxy;
  StartTestServer(proxy, OkResponse("via proxy"));
  const std::string url = "http://example.invalid:8080/p?q=1";
  EXPECT_EQ(HttpFetch(url, "", "", "", nullptr, "127.0.0.1:" + std::to_string(proxy.port), 5), "via proxy");
  StopTestServer(proxy);
  ASSERT_EQ(proxy.Requests().size(), 1u);
  const Request r = Parse(proxy.Requests()[0]);
  EXPECT_EQ(r.requestLine, "GET " + url + " HTTP/1.1") << proxy.Requests()[0];
  std::vector<std::string> hosts;
  for (const std::string& line : r.headerLines)
    if (NameOf(line) == "host") hosts.push_back(line);
  EXPECT_EQ(hosts, std::vector<std::string>{"Host: example.invalid:8080"});
}

}  // namespace

namespace {

TEST_F(HttpFetchTest, ResponseHeadersOfAnyLengthComeBackWhole) {
  // Raw headers of 2048 bytes or more do not fit the first query buffer.
  // (Wine cuts any one header line at 4 KiB, so the long line stays below that.)
  for (std::size_t padding : {std::size_t{10}, std::size_t{1990}, std::size_t{3900}}) {
    const std::string big = "X-Padding: " + std::string(padding, 'p') + "\r\n";
    TestServer server;
    StartTestServer(server, OkResponse("body", big + "Set-Cookie: after=big; path=/\r\n"));
    std::string headers, cookies;
    EXPECT_EQ(HttpFetch(server.url + "/", "", "", " s=1", &cookies, "", 5, false, "", "", "", &headers), "body");
    StopTestServer(server);
    EXPECT_EQ(headers.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << padding;
    EXPECT_NE(headers.find(big), std::string::npos) << padding << ": " << headers.size() << " bytes";
    EXPECT_EQ(headers.find(std::string(8, ' ')), std::string::npos) << "preset spaces came back";
    EXPECT_EQ(cookies, "after=big") << padding;
  }
}

}  // namespace
