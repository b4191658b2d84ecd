"""The Wine harness itself: ending a program ends what it started in its
process group, but never Wine's helpers that joined the group (explorer.exe,
which holds the desktop window, joins the group of whichever program asked
for the desktop first; a pad's teardown must not take the desktop from the
next test)."""
import contextlib
import os
import signal
import subprocess
import time

from tests.e2e.window_tool import wait_until
from tests.harness.wine import Desktop, process_group


def test_ending_a_program_spares_wines_helpers_in_its_group_and_ends_the_rest():
    # Processes named as Wine names them in ps: a program, a process it
    # started, and the desktop's explorer.exe, all in the program's group.
    script = ('(exec -a "C:\\windows\\system32\\explorer.exe /desktop" sleep 60) & '
              '(exec -a "Z:\\tmp\\lanjian-recognizer.exe" sleep 60) & '
              'exec -a "Z:\\tmp\\lanjian.exe" sleep 60')
    program = subprocess.Popen(["bash", "-c", script], start_new_session=True)
    expected = ["C:\\windows\\system32\\explorer.exe /desktop", "Z:\\tmp\\lanjian-recognizer.exe", "Z:\\tmp\\lanjian.exe"]
    try:
        # Until each has become the program it is named as (bash forks first).
        members = wait_until(lambda: shown(program.pid), lambda m: sorted(m.values()) == expected, 5)
        assert sorted(members.values()) == expected
        Desktop._end(program)
        time.sleep(0.3)
        left = [members[pid] for pid in process_group(program.pid) if pid in members and not _zombie(pid)]
        assert left == ["C:\\windows\\system32\\explorer.exe /desktop"]
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(program.pid, signal.SIGKILL)


def shown(group):
    """The group's processes and the first argument each shows."""
    found = {}
    for pid in process_group(group):
        with contextlib.suppress(OSError):
            found[pid] = open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")[0].decode()
    return found


def _zombie(pid):
    with contextlib.suppress(OSError):
        return open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0] == "Z"
    return True
