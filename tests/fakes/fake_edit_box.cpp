// shell/edit_box.h: counts the calls.
#include "shell/edit_box.h"
#include "tests/fakes/fake_shell_windows.h"

void EditBoxBackspace() { ++fake::shellWindowCalls.editBoxBackspace; }
