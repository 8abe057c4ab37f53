#!/usr/bin/env python3
"""Drives VornIDE.exe under Wine on an X virtual framebuffer of its own.

The editor runs in a Wine prefix kept in the work folder, with a home folder
there too, so that its Documents folder (and the settings file in it) belongs
to the test alone. Keys and menus go in through xdotool; the test checks the
window's title, the bytes Save writes, the settings file, the "modified"
question's Cancel, that Run writes run.bat and starts the console, which runs
a stand-in interpreter that records its arguments, and Find. A screenshot of each
theme is left in the screenshots folder.
"""

import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

WAIT_SECONDS = 30


class Failure(Exception):
    pass


def end_with_parent():
    """Asks the kernel to end this child when the test's process ends, also
    when a timeout kills the test."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def windows_path(path):
    """The Windows form of a Linux path, through Wine's drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


class Session:
    def __init__(self, args):
        self.wine = args.wine
        self.work = Path(args.work)
        self.screenshots = Path(args.screenshots)
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": str(self.work / "prefix"),
            "HOME": str(self.work / "home"),
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "winedbg.exe=d;mscoree=d;mshtml=d",
        })
        self.xvfb = None
        self.editor = None

    # The display and Wine

    def start_display(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def start_wine(self):
        (self.work / "home").mkdir(parents=True, exist_ok=True)
        prefix = self.work / "prefix"
        if not (prefix / "system.reg").exists():
            subprocess.run([self.wine, "wineboot", "-i"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=180)
        # Kept warm between the test's programs, and gone soon after the last
        # one ends, even when the test is killed; one already running serves.
        subprocess.run(["wineserver", "-p5"], env=self.env, stderr=subprocess.DEVNULL)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()

    def user_folder(self):
        users = self.work / "prefix" / "drive_c" / "users"
        names = [entry for entry in users.iterdir() if entry.name != "Public"]
        if len(names) != 1:
            raise Failure(f"cannot tell the Wine user's folder among {names}")
        return names[0]

    # xdotool

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True,
                                timeout=WAIT_SECONDS)
        return result.stdout.strip()

    def find_window(self, name_pattern):
        """The id of the first visible window whose name matches, waiting for it."""
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", name_pattern).split()
            if found:
                return found[0]
            time.sleep(0.2)
        raise Failure(f"no window named like {name_pattern!r}")

    def wait_gone(self, name_pattern):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if not self.xdotool("search", "--onlyvisible", "--name", name_pattern):
                return
            time.sleep(0.2)
        raise Failure(f"the window named like {name_pattern!r} stayed open")

    def keys(self, *names):
        for name in names:
            self.xdotool("key", "--delay", "60", name)
            time.sleep(0.15)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)
        time.sleep(0.3)

    def title(self):
        return self.xdotool("getwindowname", self.editor_window)

    def wait_title(self, expected):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            if self.title() == expected:
                return
            time.sleep(0.2)
        raise Failure(f"title {self.title()!r}, expected {expected!r}")

    def screenshot(self, name):
        self.screenshots.mkdir(parents=True, exist_ok=True)
        time.sleep(0.5)
        subprocess.run(["import", "-window", "root", str(self.screenshots / name)], env=self.env, check=True,
                       timeout=WAIT_SECONDS)


def wait_for_file(path, predicate=lambda data: True):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        if path.exists():
            data = path.read_bytes()
            if predicate(data):
                return data
        time.sleep(0.2)
    raise Failure(f"{path} was not written")


def settings_values(data):
    """{(section, key): value} of an INI file's text."""
    values = {}
    section = ""
    for line in data.decode("utf-8").splitlines():
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif "=" in line:
            key, value = line.split("=", 1)
            values[(section, key)] = value
    return values


def run(session, args):
    program_folder = session.work / "Vorn IDE"
    script_folder = session.work / "my scripts"
    for folder in (program_folder, script_folder):
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
    shutil.copy(args.ide, program_folder / "VornIDE.exe")
    shutil.copy(args.stand_in, program_folder / "Vorn.exe")
    script = script_folder / "100% sure.vn"
    script.write_bytes(b"main()\r\n{\r\n    a = 1;")

    session.start_display()
    session.start_wine()
    documents = session.user_folder() / "Documents"
    shutil.rmtree(documents / "Vorn", ignore_errors=True)
    settings_file = documents / "Vorn" / "setting.ini"

    session.editor = subprocess.Popen([session.wine, str(program_folder / "VornIDE.exe"), windows_path(script)],
                                      env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    title = "Vorn - " + windows_path(script)
    session.editor_window = session.find_window("^Vorn")
    session.wait_title(title)
    print("ok: started on the sample, titled", repr(title))

    # Typing at the end: a new line takes the indentation above it, and
    # Ctrl+S writes the bytes with the line ends as they were.
    session.keys("ctrl+End", "Return")
    session.type("b = 2;")
    session.keys("ctrl+s")
    wait_for_file(script, lambda data: data.endswith(b"b = 2;"))
    if script.read_bytes() != b"main()\r\n{\r\n    a = 1;\r\n    b = 2;":
        raise Failure(f"saved bytes {script.read_bytes()!r}")
    session.wait_title(title)
    print("ok: Ctrl+S saved the typed, indented line")

    values = settings_values(wait_for_file(settings_file))
    if values.get(("Recentfiles", "file1")) != windows_path(script):
        raise Failure(f"settings file {values}")
    print("ok: the sample is the first recent file")

    # The settings dialog, through the Option menu: Dark with font size 20,
    # then Classic again.
    for theme, choose, style in (("dark", "alt+d", "1"), ("classic", "alt+c", "0")):
        session.keys("alt+o", "s")
        session.find_window("^Settings$")
        session.keys(choose, "alt+f", "End", "Return")
        session.wait_gone("^Settings$")
        values = settings_values(wait_for_file(
            settings_file, lambda data: settings_values(data).get(("Theme", "style")) == style))
        if values.get(("Theme", "fontsize")) != "20":
            raise Failure(f"settings file {values}")
        session.screenshot(f"theme-{theme}.png")
        print(f"ok: the {theme} theme is set and written")

    # The "modified" question: Cancel keeps the document and its changes.
    session.type("c")
    session.keys("alt+f", "n")
    session.find_window("^Vorn$")
    session.keys("Escape")
    time.sleep(0.5)
    session.wait_title(title)
    session.keys("alt+F4")
    session.find_window("^Vorn$")
    session.keys("Escape")
    time.sleep(0.5)
    session.wait_title(title)
    print("ok: Cancel to the modified question keeps the document, on New and on closing")

    # Run saves the change first, writes run.bat and starts the console,
    # which runs the stand-in interpreter with the script's path.
    session.keys("F5")
    record = program_folder / "stand-in-arguments.txt"
    recorded = wait_for_file(record).decode("utf-8").splitlines()
    expected_batch = ('@echo off\r\n "' + windows_path(program_folder / "Vorn.exe").replace("%", "%%") + '" "' +
                      windows_path(script).replace("%", "%%") + '"\r\n PAUSE\r\n EXIT').encode()
    if recorded[0] != "argument: " + windows_path(script) or len(recorded) != 2:
        raise Failure(f"the interpreter was given {recorded}")
    # The console ran in the temporary folder, where run.bat lies.
    folder = recorded[1].removeprefix("folder: ")
    if not folder.lower().startswith("c:\\users\\") or not folder.lower().endswith("\\temp"):
        raise Failure(f"the interpreter ran in {folder}")
    temp_folder = session.work / "prefix" / "drive_c" / Path(*folder[3:].split("\\"))
    batch = (temp_folder / "run.bat").read_bytes()
    if batch != expected_batch:
        raise Failure(f"run.bat holds {batch!r}, expected {expected_batch!r}")
    if not script.read_bytes().endswith(b"b = 2;c"):
        raise Failure(f"Run did not save first: {script.read_bytes()!r}")
    print("ok: Run wrote run.bat and the console ran the interpreter with the path")

    # Find: Ctrl+F, the text, Find Next (Enter) selects it; Escape hides the
    # dialog, and typing replaces the selection. A key ends the console's
    # PAUSE; a click below the text gives the editor the keys again.
    session.keys("space")
    time.sleep(1)
    session.xdotool("mousemove", "--window", session.editor_window, "400", "520", "click", "1")
    time.sleep(0.5)
    session.keys("ctrl+f")
    session.find_window("^Find$")
    session.type("a = 1")
    session.keys("Return", "Escape")
    session.wait_gone("^Find$")
    session.type("z = 9")
    session.keys("ctrl+s")
    saved = wait_for_file(script, lambda data: b"z = 9" in data)
    # (The console may not have had the key that ends it; then the editor has.)
    if not saved.startswith(b"main()\r\n{\r\n    z = 9;\r\n    b = 2;c"):
        raise Failure(f"after find and save: {saved!r}")
    print("ok: Find selected the text")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ide", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--screenshots", required=True)
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "wineserver"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing (tools/setup-windows.sh installs it)")
            return 1
    session = Session(args)
    try:
        return run(session, args)
    except (Failure, subprocess.TimeoutExpired) as failure:
        print("FAILED:", failure)
        try:
            session.screenshot("failure.png")
        except (subprocess.SubprocessError, OSError):
            pass
        return 1
    finally:
        session.stop()


if __name__ == "__main__":
    sys.exit(main())
