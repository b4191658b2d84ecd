#include "tests/fakes/fake_launcher_platform.h"

#include <algorithm>
#include <limits>

#include "launcher/launcher_platform.h"

namespace fake_launcher {
namespace {

constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

Script theScript;
Record theRecord;
std::int64_t clock = 0;
std::int64_t serviceStartedAt = -1;
std::int64_t serviceEndsAt = kNever;
std::uint32_t serviceCode = 0;

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

bool ServiceRunning() { return serviceStartedAt >= 0 && clock < serviceEndsAt; }

}  // namespace

Script& script() { return theScript; }
const Record& record() { return theRecord; }
std::int64_t now() { return clock; }

void Reset() {
  theScript = Script{};
  theRecord = Record{};
  clock = 0;
  serviceStartedAt = -1;
  serviceEndsAt = kNever;
  serviceCode = 0;
}

}  // namespace fake_launcher

using namespace fake_launcher;

bool ClaimOnlyLauncher() { return !theScript.anotherLauncherRuns; }

std::string LauncherFolder() { return theScript.folder; }

bool FileExists(const std::string& path) {
  return path.rfind(theScript.folder + "\\", 0) == 0 && !theScript.missing.count(BaseName(path));
}

bool HealthzAnswers(const std::string&, int) {
  ++theRecord.probes;
  clock += 2;
  if (theScript.otherServiceAnswers && clock >= theScript.otherServiceFromMs && clock < theScript.otherServiceUntilMs)
    return true;
  return ServiceRunning() && theScript.serviceReadyAfterMs >= 0 &&
         clock >= serviceStartedAt + theScript.serviceReadyAfterMs;
}

std::uint32_t StartServiceProcess(const std::string& program, const std::vector<std::string>& args) {
  theRecord.events.push_back("start service " + BaseName(program));
  theRecord.serviceArgs = args;
  if (theScript.serviceStartError != 0) return theScript.serviceStartError;
  const std::int64_t exitsAfter =
      theRecord.serviceStartedAt.empty() ? theScript.serviceExitsAfterMs : theScript.laterServiceExitsAfterMs;
  theRecord.serviceStartedAt.push_back(clock);
  serviceStartedAt = clock;
  serviceEndsAt = kNever;
  serviceCode = 0;
  if (exitsAfter >= 0) {
    serviceEndsAt = clock + exitsAfter;
    serviceCode = theScript.serviceExitCode;
  }
  return 0;
}

std::uint32_t ServiceJobError() { return serviceStartedAt >= 0 ? theScript.serviceJobError : 0; }

bool ServiceSignalsReady(int waitMs) {
  if (!theScript.serviceSignalsReady) return true;
  const std::int64_t readyAt =
      theScript.serviceReadyAfterMs >= 0 ? serviceStartedAt + theScript.serviceReadyAfterMs : kNever;
  const std::int64_t until = std::min({readyAt, serviceEndsAt, clock + waitMs});
  clock = std::max(clock, until);
  return ServiceRunning() && clock >= readyAt;
}

bool ServiceEnded(int waitMs, std::uint32_t* exitCode) {
  if (serviceStartedAt < 0) return true;
  if (serviceEndsAt <= clock + waitMs) {
    clock = std::max(clock, serviceEndsAt);
    *exitCode = serviceCode;
    return true;
  }
  clock += waitMs;
  return false;
}

void RequestServiceStop() {
  theRecord.events.push_back("stop");
  if (theScript.serviceHonoursStop && ServiceRunning()) {
    serviceEndsAt = std::min(serviceEndsAt, clock + theScript.serviceStopMs);
    serviceCode = 0;
  }
}

void KillService() {
  theRecord.events.push_back("kill");
  if (ServiceRunning()) {
    serviceEndsAt = clock;
    serviceCode = 1;
  }
}

std::uint32_t StartPadProcess(const std::string& program, const std::vector<std::string>& args) {
  std::string event = "start pad " + BaseName(program);
  for (const std::string& arg : args) event += " " + arg;
  theRecord.events.push_back(event);
  if (theScript.padStartError != 0) return theScript.padStartError;
  theRecord.padStartedAt = clock;
  return 0;
}

Ended WaitForPadOrService(bool watchService, int waitMs) {
  const std::int64_t padEndsAt = theRecord.padStartedAt + theScript.padRunsMs;
  const std::int64_t limit = waitMs < 0 ? kNever : clock + waitMs;
  if (watchService && ServiceRunning() && serviceEndsAt < padEndsAt && serviceEndsAt <= limit) {
    clock = serviceEndsAt;
    return Ended::Service;
  }
  if (padEndsAt <= limit) {
    clock = std::max(clock, padEndsAt);
    return Ended::Pad;
  }
  clock = limit;
  return Ended::Neither;
}

std::uint32_t PadExitCode() { return theScript.padExitCode; }

void ShowLauncherMessage(const std::string& text, bool problem) {
  theRecord.events.push_back("message");
  theRecord.messages.push_back(text);
  theRecord.problems.push_back(problem);
}

std::int64_t NowMs() { return clock; }
