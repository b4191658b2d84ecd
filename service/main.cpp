// lanjian-recognizer: the handwriting recognition service the pad talks to.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "service/command_line.h"
#include "service/engine_loading.h"
#include "common/gbk_charset.h"
#include "service/http_server.h"
#include "service/request_log.h"
#include "service/service_metrics.h"
#include "service/service_platform.h"

int main(int argc, char** argv) {
  using namespace lanjian;
  const CommandLine commandLine = ParseCommandLine(ProgramArguments(argc, argv));
  if (!commandLine.ok) {
    WriteServiceLog(commandLine.error);
    std::fputs(UsageText().c_str(), stderr);
    return 2;
  }
  TuneMemoryAllocator();
  const ServiceOptions& options = commandLine.options;
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  std::string error;
  // Started without anywhere to write (hidden, detached): a log beside the program.
  const std::string logFile = !options.logFile.empty() ? options.logFile
                              : StderrIsUsable()       ? std::string()
                                                       : ProgramDirectory() + "/lanjian-recognizer.log";
  if (!logFile.empty() && !SetServiceLogFile(logFile, kDefaultLogFileBytes, &error)) {
    // A read-only folder should not cost the user recognition: go on without.
    WriteServiceLog(error + "; the log goes to stderr");
  }
  if (!IsPadCandidate(U'一')) {
    WriteServiceLog("the C library cannot convert to code page 936 (are the gconv modules installed?)");
    return 1;
  }
  if (!PrepareForStopRequests(&error)) {
    WriteServiceLog(error);
    return 1;
  }

  std::unique_ptr<Engine> engine = LoadConfiguredEngine(options, &error);
  if (!engine) {
    WriteServiceLog(error);
    return 1;
  }
  ServerOptions serverOptions = options.server;
  serverOptions.model = ModelFingerprint(ConfiguredModelPath(options));
  std::unique_ptr<HttpServer> server = HttpServer::Start(*engine, serverOptions, &error);
  if (!server) {
    WriteServiceLog(error);
    return 1;
  }
  const std::string host =
      options.server.host.find(':') != std::string::npos ? "[" + options.server.host + "]" : options.server.host;
  WriteServiceLog("listening on http://" + host + ":" + std::to_string(server->port()) + "/ (engine " + engine->Name() +
                  ", " + std::to_string(options.server.threads) + " threads, process " + std::to_string(ProcessId()) +
                  ")");
  AnnounceListening();

  const std::string reason = WaitForStopRequest();
  WriteServiceLog("stopping on " + reason);
  server->Stop();
  server.reset();
  engine.reset();
  WriteServiceLog("stopped");
  StopFinished();
  return 0;
}
