// lanjian.exe: starts the recognition service and the pad that live beside
// it, and stops the service when the pad ends. A windows-subsystem program:
// no console window; problems are told in message boxes.
#include <windows.h>

#include "launcher/launcher.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunLauncher(); }
