// lanjian-recognizer as a program: options, start-up failures, the request
// log and a clean stop on a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "recognition/reply_cut.h"
#include "service/command_line.h"
#include "engine/zinnia/zinnia_engine.h"
#include "tests/service/support/child_process.h"
#include "tests/service/support/loopback_client.h"

namespace lanjian {
namespace {

using testing::ChildProcess;

const std::string kProgram = LANJIAN_RECOGNIZER_PATH;

std::uint16_t ListeningPort(const std::string& log) {
  const std::string marker = "listening on http://127.0.0.1:";
  const std::size_t at = log.find(marker);
  return at == std::string::npos ? 0 : static_cast<std::uint16_t>(std::atoi(log.c_str() + at + marker.size()));
}

TEST(CommandLine, ReadsOptionsAndRefusesBadOnes) {
  const CommandLine defaults = ParseCommandLine({});
  ASSERT_TRUE(defaults.ok);
  EXPECT_EQ(defaults.options.server.host, "127.0.0.1");
  EXPECT_EQ(defaults.options.server.port, 8461);
  EXPECT_GE(defaults.options.server.threads, 1u);
  EXPECT_EQ(defaults.options.engine, OursEngineBuilt() ? "ours" : "zinnia");

  const CommandLine set =
      ParseCommandLine({"--listen", "[::1]:9000", "--threads=3", "--model", "/tmp/m.model", "--engine=zinnia"});
  ASSERT_TRUE(set.ok) << set.error;
  EXPECT_EQ(set.options.server.host, "::1");
  EXPECT_EQ(set.options.server.port, 9000);
  EXPECT_EQ(set.options.server.threads, 3u);
  EXPECT_EQ(set.options.model, "/tmp/m.model");
  EXPECT_TRUE(ParseCommandLine({"--help"}).options.help);
  EXPECT_EQ(ParseCommandLine({"--listen=localhost:0"}).options.server.host, "127.0.0.1");

  const std::vector<std::vector<std::string>> bad = {
      {"--listen"},
      {"--listen", "8461"},
      {"--listen", "127.0.0.1:70000"},
      {"--listen", "127.0.0.1:"},
      {"--listen", ":80"},
      // Names are not looked up, and an address must be one.
      {"--listen", "no-such-host:8461"},
      {"--listen", "999.0.0.1:8461"},
      {"--listen", "[127.0.0.1]:8461"},
      {"--listen", "[no-such-host]:8461"},
      {"--threads", "0"},
      {"--threads", "many"},
      {"--threads", "1000"},
      {"--model", ""},
      {"--engine", "magic"},
      {"--verbose"},
      {"extra"},
      {"--help=yes"},
  };
  for (const auto& args : bad) {
    const CommandLine parsed = ParseCommandLine(args);
    EXPECT_FALSE(parsed.ok) << args[0];
    EXPECT_FALSE(parsed.error.empty());
  }
  EXPECT_EQ(ParseCommandLine({"--engine", "ours"}).ok, OursEngineBuilt());
}

TEST(RecognizerProgram, HelpAndStartUpFailuresExitClearly) {
  {
    ChildProcess help(kProgram, {"--help"});
    EXPECT_EQ(help.Wait(10000), 0);
    EXPECT_NE(help.stdoutText().find("--listen"), std::string::npos);
  }
  {
    ChildProcess wrong(kProgram, {"--bogus"});
    EXPECT_EQ(wrong.Wait(10000), 2);
    EXPECT_NE(wrong.stderrText().find("unknown option"), std::string::npos);
  }
  {
    // Told as a bad command line, before the model loads.
    ChildProcess noAddress(kProgram, {"--listen", "no-such-host:8461", "--ours-model", "/nonexistent.model"});
    EXPECT_EQ(noAddress.Wait(10000), 2);
    EXPECT_NE(noAddress.stderrText().find("--listen"), std::string::npos) << noAddress.stderrText();
    EXPECT_NE(noAddress.stderrText().find("Usage:"), std::string::npos) << noAddress.stderrText();
    EXPECT_EQ(noAddress.stderrText().find("nonexistent"), std::string::npos) << noAddress.stderrText();
  }
  {
    // A log file that cannot be written is reported, and the service runs on.
    ChildProcess unwritableLog(
        kProgram, {"--engine", "zinnia", "--listen", "127.0.0.1:0", "--log-file", "/nonexistent-folder/service.log"});
    EXPECT_TRUE(unwritableLog.WaitForStderr("listening on", 30000)) << unwritableLog.stderrText();
    EXPECT_NE(unwritableLog.stderrText().find("cannot open the log file /nonexistent-folder/service.log"),
              std::string::npos);
    unwritableLog.Signal(SIGTERM);
    EXPECT_EQ(unwritableLog.Wait(10000), 0);
  }
  {
    // With a log file, every line goes there and none to stderr.
    const std::string path = ::testing::TempDir() + "lanjian-program-test-" + std::to_string(::getpid()) + ".log";
    std::remove(path.c_str());
    ChildProcess logged(kProgram, {"--engine", "zinnia", "--listen", "127.0.0.1:0", "--log-file", path});
    std::string text;
    for (int i = 0; i < 300 && text.find("listening on") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ifstream in(path);
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::uint16_t port = ListeningPort(text);
    ASSERT_NE(port, 0) << text;
    EXPECT_EQ(testing::Exchange(port, testing::GetRequest("GET", "/healthz")).status, 200);
    logged.Signal(SIGTERM);
    EXPECT_EQ(logged.Wait(10000), 0);
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("GET /healthz 200"), std::string::npos) << text;
    EXPECT_NE(text.find("lanjian-recognizer: stopped\n"), std::string::npos) << text;
    EXPECT_EQ(logged.stderrText(), "");
    std::remove(path.c_str());
  }
  {
    ChildProcess noModel(kProgram, {"--engine", "zinnia", "--listen", "127.0.0.1:0", "--model", "/nonexistent.model"});
    EXPECT_EQ(noModel.Wait(10000), 1);
    EXPECT_NE(noModel.stderrText().find("/nonexistent.model"), std::string::npos);
  }
}

TEST(RecognizerProgram, EveryBadModelGivesOneLineNamingItAndExitOne) {
  const std::string folder = ::testing::TempDir() + "lanjian-bad-models-" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder + "/a-folder");
  // The distribution's model with its character count damaged (four header bytes).
  const std::string damaged = folder + "/damaged-header.model";
  std::filesystem::copy_file(kDefaultZinniaModel, damaged);
  {
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(8);
    file.write("\xff\xff\xff\x7f", 4);
  }
  const std::string truncated = folder + "/truncated.model";
  {
    std::ifstream in(kDefaultZinniaModel, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(truncated, std::ios::binary) << head;
  }
  const std::string empty = folder + "/empty.model";
  std::ofstream(empty).close();
  std::vector<std::vector<std::string>> cases = {
      {"--engine", "zinnia", "--model", damaged},     {"--engine", "zinnia", "--model", truncated},
      {"--engine", "zinnia", "--model", empty},       {"--engine", "zinnia", "--model", folder + "/a-folder"},
      {"--engine", "zinnia", "--model", "/dev/null"},
  };
  if (OursEngineBuilt()) {
    cases.push_back({"--engine", "ours", "--ours-model", folder + "/a-folder"});
    cases.push_back({"--engine", "ours", "--ours-model", folder + "/missing.model"});
    cases.push_back({"--engine", "ours", "--ours-model", empty});
    cases.push_back({"--engine", "ours", "--ours-model", "/dev/null"});
  }
  for (std::vector<std::string> args : cases) {
    const std::string path = args.back();
    args.insert(args.end(), {"--listen", "127.0.0.1:0"});
    ChildProcess program(kProgram, args);
    EXPECT_EQ(program.Wait(20000), 1) << path << ": " << program.stderrText();
    const std::string text = program.stderrText();
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.find("listening"), std::string::npos) << text;
  }
  std::filesystem::remove_all(folder);
}

TEST(RecognizerProgram, ServesLogsEachRequestAndStopsOnSignals) {
  for (int stopSignal : {SIGTERM, SIGINT}) {
    ChildProcess service(kProgram, {"--engine", "zinnia", "--listen", "127.0.0.1:0", "--threads", "2"});
    ASSERT_TRUE(service.WaitForStderr("listening on", 30000)) << service.stderrText();
    const std::uint16_t port = ListeningPort(service.stderrText());
    ASSERT_NE(port, 0);

    // A second service on the same port refuses to start.
    ChildProcess second(kProgram, {"--engine", "zinnia", "--listen", "127.0.0.1:" + std::to_string(port)});
    EXPECT_EQ(second.Wait(30000), 1);
    EXPECT_NE(second.stderrText().find("already in use"), std::string::npos) << second.stderrText();

    const std::string body = "type=1&wd=40a100a120a100a200a100";
    const testing::HttpResponse reply = testing::Exchange(port, testing::PostRequest("/", body));
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.status, 200);
    const std::vector<std::string> pieces = CutCandidatePieces(reply.body);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0], "u4e00");
    EXPECT_EQ(testing::Exchange(port, testing::PostRequest("/", "type=1&wd=1a")).status, 400);
    EXPECT_TRUE(service.WaitForStderr("POST / 400", 10000));
    EXPECT_NE(service.stderrText().find("POST / 200 in=" + std::to_string(body.size()) + " out="), std::string::npos)
        << service.stderrText();
    EXPECT_NE(service.stderrText().find("candidates=" + std::to_string(pieces.size())), std::string::npos);
    // The log never holds what was written: no character, no query string.
    EXPECT_EQ(testing::Exchange(port, testing::GetRequest("GET", "/next?c=%E4%B8%AD")).status, 200);
    EXPECT_EQ(testing::Exchange(port, testing::GetRequest("GET", "/next?c=%E4%B8%AD%E5%9B%BD")).status, 400);
    EXPECT_TRUE(service.WaitForStderr("GET /next 400", 10000)) << service.stderrText();
    EXPECT_NE(service.stderrText().find("GET /next 200"), std::string::npos);
    for (const char* secret : {"%E4", "c=", "?", "中", "国"}) {
      EXPECT_EQ(service.stderrText().find(secret), std::string::npos) << secret << " in " << service.stderrText();
    }

    service.Signal(stopSignal);
    EXPECT_EQ(service.Wait(15000), 0);
    EXPECT_NE(service.stderrText().find("stopped"), std::string::npos);
    EXPECT_FALSE(testing::LoopbackConnection(port).connected());
  }
}

// SIGTERM while eight keep-alive clients keep the workers busy: every
// request written is answered whole (those on their way to a connection
// waiting for its next one included), replies to requests sent once the
// service says it is stopping carry "Connection: close", the port then
// refuses connections, nothing had to be cut off, and the program exits 0.
TEST(RecognizerProgram, StopDuringLoadAnswersEveryRequestWritten) {
  ChildProcess service(kProgram, {"--engine", "zinnia", "--listen", "127.0.0.1:0", "--threads", "2"});
  ASSERT_TRUE(service.WaitForStderr("listening on", 30000)) << service.stderrText();
  const std::uint16_t port = ListeningPort(service.stderrText());
  ASSERT_NE(port, 0);

  enum Phase { kBeforeSignal, kSignalled, kStoppingSeen };
  constexpr int kClients = 8;
  std::atomic<int> phase{kBeforeSignal};
  std::atomic<int> written{0};
  std::atomic<int> answered{0};
  std::atomic<int> keptOpenWhileStopping{0};
  std::atomic<int> cutShort{0};
  std::vector<std::atomic<int>> each(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      testing::LoopbackConnection connection(port, 20000);
      for (int i = 0;; ++i) {
        const std::string body =
            "type=1&wd=" + std::to_string(40 + c) + "a100a120a100a200a" + std::to_string(100 + i % 50);
        const int sentIn = phase.load();
        if (!connection.Send(testing::PostRequest("/", body))) return;
        written.fetch_add(1);
        const testing::HttpResponse reply = connection.Receive();
        if (!reply.ok) {
          if (reply.status != 0) cutShort.fetch_add(1);  // part of a reply arrived
          return;
        }
        answered.fetch_add(1);
        each[c].fetch_add(1);
        const auto close = reply.headers.find("connection");
        const bool closing = close != reply.headers.end() && close->second == "close";
        if (sentIn == kStoppingSeen && !closing) keptOpenWhileStopping.fetch_add(1);
        if (closing) return;
      }
    });
  }
  for (auto& count : each) {
    while (count.load() < 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  phase = kSignalled;
  service.Signal(SIGTERM);
  EXPECT_TRUE(service.WaitForStderr("stopping on SIGTERM", 60000));
  phase = kStoppingSeen;
  const int status = service.Wait(60000);
  for (std::thread& client : clients) client.join();
  std::printf("SIGTERM under load: %d of %d written requests answered\n", answered.load(), written.load());

  EXPECT_EQ(status, 0);
  EXPECT_EQ(answered.load(), written.load());
  EXPECT_EQ(cutShort.load(), 0);
  EXPECT_EQ(keptOpenWhileStopping.load(), 0);
  const std::string log = service.stderrText();
  EXPECT_EQ(log.find("still busy"), std::string::npos) << "the stop had to cut connections off: " << log;
  const std::size_t stopping = log.find("stopping on SIGTERM");
  EXPECT_LT(stopping, log.rfind("lanjian-recognizer: stopped\n"));
  EXPECT_FALSE(testing::LoopbackConnection(port).connected());
}

}  // namespace
}  // namespace lanjian
