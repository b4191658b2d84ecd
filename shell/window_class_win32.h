// Window classes of the program's own windows.
#pragma once
#include <windows.h>

// Registers the class `name` with `procedure` and an arrow cursor the first
// time it is asked for; later calls change nothing. A null background leaves
// all painting to the window. True once the class exists.
bool RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, HBRUSH background = nullptr);
