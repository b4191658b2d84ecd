#include "launcher/launcher.h"

#include <string>
#include <vector>

#include "launcher/launcher_messages.h"
#include "launcher/launcher_platform.h"
#include "net/url_helpers.h"

namespace {

std::string Beside(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// Asks the service to stop and waits for it, bounded; ends it when it does
// not stop in time.
void StopService() {
  RequestServiceStop();
  std::uint32_t exitCode = 0;
  if (!ServiceEnded(kServiceStopSeconds * 1000, &exitCode)) {
    KillService();
    ServiceEnded(kServiceStopSeconds * 1000, &exitCode);
  }
}

enum class Service { Failed, Own, Other };

// Starts the service and waits until it answers /healthz. Failed (after a
// message) when it cannot start, ends early or does not answer in time; a
// service that does not answer is ended, so that nothing is left behind.
// Other when it ended because another one (started at the same moment by a
// launcher of another session) took the address first and answers there.
Service StartServiceAndWait(const std::string& folder, const std::string& host, int port) {
  for (const char* name : {kServiceProgram, kServiceModel}) {
    if (!FileExists(Beside(folder, name))) {
      ShowLauncherMessage(MissingFileMessage(name, folder));
      return Service::Failed;
    }
  }
  const std::string program = Beside(folder, kServiceProgram);
  const std::string log = Beside(folder, kServiceLog);
  const std::uint32_t error =
      StartServiceProcess(program, {"--listen", host + ":" + std::to_string(port), "--log-file", log});
  if (error != 0) {
    ShowLauncherMessage(CannotStartMessage(program, error));
    return Service::Failed;
  }
  // The service signals once it listens: no probe of a port nobody holds yet
  // (a refused loopback connection takes a second or two on Windows).
  const std::int64_t deadline = NowMs() + kServiceStartSeconds * 1000;
  bool ready = false;
  for (;;) {
    std::uint32_t exitCode = 0;
    if (ServiceEnded(0, &exitCode)) {
      if (HealthzAnswers(host, port)) return Service::Other;
      ShowLauncherMessage(ServiceExitedEarlyMessage(exitCode, log));
      return Service::Failed;
    }
    if (ready && HealthzAnswers(host, port)) return Service::Own;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) {
      StopService();
      ShowLauncherMessage(ServiceNotAnsweringMessage("http://" + host + ":" + std::to_string(port) + "/healthz",
                                                     kServiceStartSeconds, log));
      return Service::Failed;
    }
    // An early end shows at the loop's top.
    if (ready)
      ServiceEnded(static_cast<int>(left < kHealthPollMs ? left : kHealthPollMs), &exitCode);
    else
      ready = ServiceSignalsReady(static_cast<int>(left));
  }
}

}  // namespace

int RunLauncher(const std::vector<std::string>& arguments) {
  // One pad per session: a second one would share the first one's service,
  // which ends with the first pad.
  if (!ClaimOnlyLauncher()) {
    ShowLauncherMessage(AlreadyRunningMessage(), false);
    return 0;
  }
  const std::string folder = LauncherFolder();
  const std::string pad = Beside(folder, kPadProgram);
  if (!FileExists(pad)) {
    ShowLauncherMessage(MissingFileMessage(kPadProgram, folder));
    return 1;
  }

  // The address the pad was built to use; a service already answering there
  // (one the user runs, or another session's) is used and left alone, and
  // watched: when it goes away, this launcher starts its own.
  const std::string host = UrlHost(LANJIAN_SERVICE_URL);
  const int port = UrlPort(LANJIAN_SERVICE_URL);
  Service service = HealthzAnswers(host, port) ? Service::Other : StartServiceAndWait(folder, host, port);
  if (service == Service::Failed) return 1;

  const std::uint32_t padError = StartPadProcess(pad, arguments);
  if (padError != 0) {
    if (service == Service::Own) StopService();
    ShowLauncherMessage(CannotStartMessage(pad, padError));
    return 1;
  }

  bool toldUnguarded = false;
  for (;;) {
    if (service == Service::Own && !toldUnguarded && ServiceJobError() != 0) {
      // Told once, after the pad is up: the pad works, but the promise that
      // the service goes with the launcher does not hold.
      toldUnguarded = true;
      ShowLauncherMessage(UnguardedServiceMessage(ServiceJobError()), false);
    }
    if (service == Service::Own) {
      if (WaitForPadOrService(true) == Ended::Pad) break;
      // Another service may answer at the address (another session's
      // launcher took the port at the same moment); then it is watched.
      if (HealthzAnswers(host, port)) {
        service = Service::Other;
        continue;
      }
      // The pad keeps running without candidates; say why.
      std::uint32_t exitCode = 0;
      ServiceEnded(0, &exitCode);
      ShowLauncherMessage(ServiceEndedDuringRunMessage(exitCode, Beside(folder, kServiceLog)));
      service = Service::Failed;
    } else if (service == Service::Other) {
      // A service this launcher did not start ends when its owner (a
      // launcher of another session) stops it: then this pad needs its own.
      if (WaitForPadOrService(false, kOtherServiceWatchMs) == Ended::Pad) break;
      if (HealthzAnswers(host, port)) continue;
      service = StartServiceAndWait(folder, host, port);
    } else {
      WaitForPadOrService(false);
      break;
    }
  }
  if (service == Service::Own) StopService();
  return static_cast<int>(PadExitCode());
}
