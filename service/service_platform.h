// What the program needs from its platform: its arguments and folder as
// UTF-8, whether stderr leads anywhere, and waiting for a request to stop.
// service_platform.cpp is POSIX, service_platform_win32.cpp Windows.
#pragma once
#include <string>
#include <vector>

namespace lanjian {

// The command-line arguments without the program name, in UTF-8 (on Windows
// read as UTF-16, so that paths in any language survive).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The folder of the running program, UTF-8, without a trailing separator.
std::string ProgramDirectory();

// This process's id (the one the Windows stop event is named after).
unsigned long ProcessId();

// False when the process was started without an error output to write to.
bool StderrIsUsable();

// Call before any thread starts. POSIX: SIGTERM and SIGINT are held for
// WaitForStopRequest, SIGPIPE is ignored and the open-file limit raised for
// many connections. Windows: creates the stop event
// "Local\lanjian-recognizer-stop-<pid>" and takes Ctrl+C, Ctrl+Break and
// console close. False with a message when that fails.
bool PrepareForStopRequests(std::string* error);

// Call once the service listens. Windows: sets the event
// "Local\lanjian-recognizer-ready-<pid>" when its starter (the launcher)
// created one, so that it waits for that instead of probing a port nobody
// holds yet. POSIX: nothing.
void AnnounceListening();

// Blocks until a stop is asked for; names what asked ("SIGTERM", "Ctrl+C", ...).
std::string WaitForStopRequest();

// Call at start, before any thread. glibc: blocks of 1 MiB and more (request
// bodies) come straight from the system and go back to it when freed. By
// default glibc raises that threshold after the first large block is freed,
// and later ones stay in the heap: after a few 1 MiB requests the service
// stayed 10 to 15 MB larger for good. Windows: nothing.
void TuneMemoryAllocator();

// Hands free heap pages back to the system (glibc's malloc_trim: the pages
// that many connections' small buffers left behind). Cheap; the server calls
// it every few seconds and after each request over 256 KiB. Windows: nothing.
void ReturnFreeMemory();

// Called once the service has stopped. On Windows a console close waits for
// this before letting the system end the process.
void StopFinished();

}  // namespace lanjian
