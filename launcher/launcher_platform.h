// What the launcher needs from the system: its own folder, files, the
// service's /healthz, the two child processes, a message box and a clock.
// lanjian.exe links launcher_platform_win32.cpp; the native tests link a
// recording fake (tests/fakes/fake_launcher_platform.cpp). Paths and texts
// are UTF-8. The launcher runs at most one service at a time (it may start a
// second one when a service it did not start goes away) and one pad per run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// True for the first launcher of this desktop session: it keeps the claim
// until it ends. False while another launcher runs.
bool ClaimOnlyLauncher();

// The folder that holds the launcher's own program file, without a trailing
// separator.
std::string LauncherFolder();
bool FileExists(const std::string& path);

// GET /healthz at host:port, each of the host's addresses bounded by about a
// second: true when it is answered with status 200. False at once when
// nothing listens on the port.
bool HealthzAnswers(const std::string& host, int port);

// Starts the service without any window, its folder as working directory,
// in a job that ends it should the launcher be ended. 0 on success,
// otherwise the system's error code.
std::uint32_t StartServiceProcess(const std::string& program, const std::vector<std::string>& args);
// 0 when the running service sits in the launcher's job; otherwise the
// system's error that kept it out (it would then outlive an ended launcher).
std::uint32_t ServiceJobError();
// Waits up to waitMs for the started service to signal that it listens;
// false when it has not (yet), or has ended. Where no signal could be set up
// it answers true at once, and the caller probes /healthz instead.
bool ServiceSignalsReady(int waitMs);
// Waits up to waitMs for the started service to end; true (and its exit
// code) when it has ended.
bool ServiceEnded(int waitMs, std::uint32_t* exitCode);
// The stop the service agreed to honour: it stops accepting, answers what it
// has received and exits.
void RequestServiceStop();
// Ends the service at once (when it does not honour the stop in time).
void KillService();

// Starts the pad normally with `args`, its folder as working directory. 0 on
// success, otherwise the system's error code.
std::uint32_t StartPadProcess(const std::string& program, const std::vector<std::string>& args);

enum class Ended { Pad, Service, Neither };
// Waits until the pad ends, or the service too when watchService is set;
// Neither after waitMs (-1: no bound).
Ended WaitForPadOrService(bool watchService, int waitMs = -1);
std::uint32_t PadExitCode();

// A message box: an error, or (problem false) a notice.
void ShowLauncherMessage(const std::string& text, bool problem = true);

// Milliseconds on a monotonic clock.
std::int64_t NowMs();
