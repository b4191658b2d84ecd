"""A private X display with fluxbox and a private Wine prefix, for running the
pad and its Windows test programs the way a user's desktop would.

Everything started here is remembered by pid and ended by pid, also when a
test fails or times out; nothing else on the machine is touched.
"""
import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("LANJIAN_WINDOWS_BUILD", ROOT / "build" / "windows"))
PREFIX = Path(os.environ.get("LANJIAN_WINEPREFIX", ROOT / "build" / "wineprefix"))
SCREEN = (1280, 1024)
# Wine draws the caption buttons (minimise, close) as glyphs of its own Marlett
# font. Debian's fonts-wine installs it in /usr/share/wine/fonts, a folder this
# Wine never reads: it reads C:\windows\Fonts, fontconfig's folders and
# /usr/share/fonts itself. Without Marlett the buttons show the letters "0 1 r"
# of the fallback font; with it copied into the prefix they show their symbols.
WINE_FONTS = Path("/usr/share/wine/fonts")
PREFIX_FONTS = ("marlett.ttf",)
# Wine's own processes of a session. The first program started on a desktop
# brings them up, and explorer.exe (which holds the desktop window) joins
# that program's process group: ending the group would take the desktop from
# every later program of the session.
WINE_HELPERS = ("explorer.exe", "services.exe", "winedevice.exe", "plugplay.exe", "svchost.exe", "rpcss.exe",
                "wineboot.exe")


def wine_environment(display=None):
    env = dict(os.environ)
    env.update(
        WINEPREFIX=str(PREFIX),
        WINEDEBUG="-all",
        # No mono or gecko installer dialogs, ever.
        WINEDLLOVERRIDES="mscoree,mshtml=",
        # The ANSI code page is 936 (GBK) only under a Chinese locale.
        LC_ALL="zh_CN.UTF-8",
        LANG="zh_CN.UTF-8",
        WINEARCH="win64",
    )
    if display is not None:
        env["DISPLAY"] = display
    return env


def ensure_prefix():
    """Creates the private prefix once (about 15 s) and reuses it afterwards."""
    if not (PREFIX / "system.reg").exists():
        PREFIX.parent.mkdir(parents=True, exist_ok=True)
        env = wine_environment()
        env.pop("DISPLAY", None)
        subprocess.run(["wineboot", "-i"], env=env, check=True, timeout=300,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, timeout=300)
    install_prefix_fonts()


def install_prefix_fonts():
    """Copies Wine's own fonts that the prefix lacks into its Fonts folder;
    an older prefix gets them too. Wine finds them at its next start."""
    fonts = PREFIX / "drive_c" / "windows" / "Fonts"
    for name in PREFIX_FONTS:
        source, target = WINE_FONTS / name, fonts / name
        if not target.exists():
            if not source.exists():
                raise RuntimeError(f"{source} is missing: install Debian's fonts-wine (scripts/setup)")
            fonts.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(source, target)


def process_group(group):
    """The pids of the processes in a process group."""
    members = []
    for stat in Path("/proc").glob("[0-9]*/stat"):
        with contextlib.suppress(OSError, ValueError, IndexError):
            # The command name may hold spaces and parentheses: fields follow the last ")".
            fields = stat.read_text().rsplit(")", 1)[1].split()
            if int(fields[2]) == group:
                members.append(int(stat.parent.name))
    return members


def is_wine_helper(pid):
    """True for Wine's own session processes (shown by their Windows path)."""
    with contextlib.suppress(OSError):
        # Wine shows "C:\windows\system32\explorer.exe /desktop" as the first argument.
        shown = (Path("/proc") / str(pid) / "cmdline").read_bytes().split(b"\0")[0].decode("utf-8", "replace").lower()
        end = shown.find(".exe")
        program = shown[:end + 4] if end >= 0 else shown
        return program.replace("/", "\\").rsplit("\\", 1)[-1] in WINE_HELPERS
    return False


class Desktop:
    """Xvfb 1280x1024x24 with fluxbox on a free display number."""

    def __init__(self, window_manager=True):
        self.window_manager = window_manager
        self.processes = []
        self.programs = []
        self.display = None
        self.home = None

    def __enter__(self):
        ensure_prefix()
        self.home = tempfile.mkdtemp(prefix="lanjian-home-")
        number = self._free_display()
        self.display = f":{number}"
        xvfb = subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(xvfb)
        self._wait_for_display()
        if self.window_manager:
            env = dict(os.environ, DISPLAY=self.display, HOME=self.home)
            self.processes.append(subprocess.Popen(
                ["fluxbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True))
            time.sleep(0.8)
        # A wineserver that stays up makes every later start fast.
        self.processes.append(subprocess.Popen(
            ["wineserver", "-p", "-f"], env=self.env(), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True))
        return self

    def __exit__(self, *exc):
        self.close()

    def env(self, **extra):
        env = wine_environment(self.display)
        env["HOME"] = self.home or env.get("HOME", "/tmp")
        env.update(extra)
        return env

    def start(self, program, *args, env=None, **popen):
        """Starts a Windows program under Wine on this desktop (in env, by
        default self.env()); ended at close."""
        # Without address randomisation: now and then (1 in about 2,000
        # starts here) the kernel put something where Wine maps its shared
        # user data, and the program ended at once with exit code 1
        # ("failed to map the shared user data: c0000018", shown only with
        # WINEDEBUG=err+all).
        process = subprocess.Popen(["setarch", "x86_64", "-R", "wine", str(program), *map(str, args)],
                                   env=env or self.env(), start_new_session=True, **popen)
        self.processes.append(process)
        self.programs.append(process)
        return process

    def close_programs(self):
        """Ends every Windows program started here that still runs (and what
        each started), leaving the desktop and Wine's helpers up."""
        for process in reversed(self.programs):
            self._end(process)
        self.programs.clear()

    def run(self, program, *args, timeout=60, **kwargs):
        """Runs a Windows program to its end and returns CompletedProcess."""
        # Files, not pipes: a wineserver that the program happens to start
        # inherits its output handles and would hold a pipe open for ever.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = self.start(program, *args, stdout=out, stderr=err, **kwargs)
            try:
                process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self._end(process)
                raise
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(process.args, process.returncode, out.read(), err.read())

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=dict(os.environ, DISPLAY=self.display),
                              check=True, capture_output=True, text=True).stdout

    def screenshot(self, path):
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)], check=True)

    def close(self):
        # Wine's own helpers (services, explorer, winedevice) outlive the
        # programs that started them; end everything in this prefix first.
        if self.display is not None:
            with contextlib.suppress(subprocess.SubprocessError, OSError):
                subprocess.run(["wineserver", "-k"], env=self.env(), timeout=15,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in reversed(self.processes):
            self._end(process)
        self.processes.clear()
        self.programs.clear()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    @staticmethod
    def _end(process):
        """Ends a program this desktop started and what it started in turn
        (its process group), but never Wine's helpers that joined the group."""
        if process.poll() is not None:
            return
        Desktop._signal_group(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            Desktop._signal_group(process.pid, signal.SIGKILL)
            process.wait(timeout=3)

    @staticmethod
    def kill_one(process):
        """Ends this one process at once and nothing it started, as Windows'
        Task Manager does with "End task" on a program without windows."""
        with contextlib.suppress(ProcessLookupError):
            os.kill(process.pid, signal.SIGKILL)
        process.wait(timeout=10)

    @staticmethod
    def _signal_group(group, signal_number):
        for pid in process_group(group):
            if pid == group or not is_wine_helper(pid):
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal_number)

    @staticmethod
    def _free_display():
        for number in range(90, 190):
            if not Path(f"/tmp/.X{number}-lock").exists() and not Path(f"/tmp/.X11-unix/X{number}").exists():
                return number
        raise RuntimeError("no free X display number")

    def _wait_for_display(self):
        deadline = time.time() + 10
        while time.time() < deadline:
            if subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError(f"Xvfb did not come up on {self.display}")
