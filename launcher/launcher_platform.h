// What the launcher needs from the system: its own folder, files, the
// service's /healthz, the two child processes, a message box and a clock.
// lanjian.exe links launcher_platform_win32.cpp; the native tests link a
// recording fake (tests/fakes/fake_launcher_platform.cpp). Paths and texts
// are UTF-8. The launcher starts at most one service and one pad per run.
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

// One GET /healthz at host:port, bounded by about a second: true when it is
// answered with status 200.
bool HealthzAnswers(const std::string& host, int port);

// Starts the service without any window, its folder as working directory.
// 0 on success, otherwise the system's error code.
std::uint32_t StartServiceProcess(const std::string& program, const std::vector<std::string>& args);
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

enum class Ended { Pad, Service };
// Waits until the pad ends, or the service too when watchService is set.
Ended WaitForPadOrService(bool watchService);
std::uint32_t PadExitCode();

// A message box: an error, or (problem false) a notice.
void ShowLauncherMessage(const std::string& text, bool problem = true);

// Milliseconds on a monotonic clock.
std::int64_t NowMs();
