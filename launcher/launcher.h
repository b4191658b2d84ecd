// lanjian.exe's run: the recognition service (unless one already answers at
// the pad's address), then the pad; while the pad runs, a service it did not
// start is watched and replaced by its own when it goes away; when the pad
// ends, the service it started is stopped. Returns the process exit code.
#pragma once
#include <string>
#include <vector>

// Files the launcher expects beside itself.
inline constexpr const char* kPadProgram = "lanjian-pad.exe";
inline constexpr const char* kServiceProgram = "lanjian-recognizer.exe";
inline constexpr const char* kServiceModel = "lanjian-ours.model";
inline constexpr const char* kServiceLog = "lanjian-recognizer.log";

// How long the service may take to answer /healthz after its start: its
// model load under Wine takes a few seconds on a busy machine.
inline constexpr int kServiceStartSeconds = 20;
// How long the service may take to stop once asked (it finishes the
// requests it has received first).
inline constexpr int kServiceStopSeconds = 10;
// Pause between two /healthz probes while the service starts (once it has
// signalled that it listens).
inline constexpr int kHealthPollMs = 100;
// Pause between two /healthz probes of a service this launcher did not start.
inline constexpr int kOtherServiceWatchMs = 1000;

// `arguments` (without the program's name) are handed on to the pad.
int RunLauncher(const std::vector<std::string>& arguments = {});
