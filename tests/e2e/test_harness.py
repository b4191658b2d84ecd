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

from tests.harness.wine import Desktop, process_group


def test_ending_a_program_spares_wines_helpers_in_its_group_and_ends_the_rest():
    # Processes named as Wine names them in ps: a program, a process it
    # started, and the desktop's explorer.exe, all in the program's group.
    script = ('(exec -a "C:\\windows\\system32\\explorer.exe /desktop" sleep 60) & '
              '(exec -a "Z:\\tmp\\lanjian-recognizer.exe" sleep 60) & '
              'exec -a "Z:\\tmp\\lanjian.exe" sleep 60')
    program = subprocess.Popen(["bash", "-c", script], start_new_session=True)
    try:
        deadline = time.time() + 5
        while len(process_group(program.pid)) < 3 and time.time() < deadline:
            time.sleep(0.05)
        members = {pid: open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")[0].decode() for pid in
                   process_group(program.pid)}
        assert sorted(members.values()) == ["C:\\windows\\system32\\explorer.exe /desktop", "Z:\\tmp\\lanjian-recognizer.exe",
                                            "Z:\\tmp\\lanjian.exe"]
        Desktop._end(program)
        time.sleep(0.3)
        left = [members[pid] for pid in process_group(program.pid) if pid in members and not _zombie(pid)]
        assert left == ["C:\\windows\\system32\\explorer.exe /desktop"]
    finally:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(program.pid, signal.SIGKILL)


def _zombie(pid):
    with contextlib.suppress(OSError):
        return open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()[0] == "Z"
    return True
