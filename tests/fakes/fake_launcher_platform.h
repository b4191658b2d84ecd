// A scripted stand-in for launcher/launcher_platform.h: a fake clock that
// waits advance, a service and a pad that end when the script says, and a
// record of what the launcher did.
#pragma once
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace fake_launcher {

struct Script {
  bool anotherLauncherRuns = false;
  std::string folder = "C:\\lanjian";
  std::set<std::string> missing;        // names beside the launcher that do not exist
  bool otherServiceAnswers = false;     // something already answers /healthz
  std::int64_t otherServiceFromMs = 0;  // ... from this moment on
  std::int64_t otherServiceUntilMs = std::numeric_limits<std::int64_t>::max();  // ... until its owner stops it
  std::uint32_t serviceStartError = 0;
  std::int64_t serviceReadyAfterMs = 800;      // -1: never answers
  bool serviceSignalsReady = true;             // false: no signal could be set up
  std::int64_t serviceExitsAfterMs = -1;       // the first one ends on its own this long after its start
  std::int64_t laterServiceExitsAfterMs = -1;  // and those started later
  std::uint32_t serviceExitCode = 0;
  std::uint32_t serviceJobError = 0;  // the job could not hold the service
  bool serviceHonoursStop = true;
  std::int64_t serviceStopMs = 300;  // how long an honoured stop takes
  std::uint32_t padStartError = 0;
  std::int64_t padRunsMs = 60000;
  std::uint32_t padExitCode = 0;
};

struct Record {
  std::vector<std::string> events;  // "start service NAME", "start pad NAME ARGS", "stop", "kill", "message"
  std::vector<std::string> messages;
  std::vector<bool> problems;  // per message: an error (true) or a notice
  std::vector<std::int64_t> serviceStartedAt;
  std::vector<std::string> serviceArgs;
  std::int64_t padStartedAt = -1;
  int probes = 0;
};

Script& script();
const Record& record();
std::int64_t now();
// A new script and record; the clock starts at 0.
void Reset();

}  // namespace fake_launcher
