#include "tests/fakes/fake_shell_windows.h"

namespace fake {
ShellWindowCalls shellWindowCalls;
}  // namespace fake
