#!/usr/bin/env python3
"""get_char of VornCommonLib64 on a real terminal: keys arrive one at a time
without echo, arrow and function keys as the two codes of the Windows console,
Enter as 13 and Backspace as 8, and the terminal's mode is back to normal
(line editing and echo) after every call; the script then ends with exit
status 0.

The interpreter runs a script on a pseudo-terminal; each key is typed only
once the script waits for it (the terminal has left line-editing mode).

Usage: keys_test.py --vorn <path of Vorn>
"""

import argparse
import os
import pty
import select
import sys
import tempfile
import termios
import time

SCRIPT = b"""main() {
	lib = _loadlib("VornCommonLib64.so");
	i = 0;
	while (i < 7) {
		print(_calllib(lib, "get_char")[0]);
		i = i + 1;
	}
	_input();
	print("done");
}
"""
# (typed bytes, the codes get_char gives for them)
KEYS = [
    (b"\x1b[A", [224, 72]),  # Up
    (b"\x1bOP", [0, 59]),  # F1
    (b"q", [113]),
    (b"\r", [13]),  # Enter
    (b"\x7f", [8]),  # Backspace
]
TIMEOUT_SECONDS = 20


def terminal_mode(fd):
    return termios.tcgetattr(fd)[3]


def wait_for(condition, what):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            raise TimeoutError(what)
        time.sleep(0.01)


def read_lines(fd, buffer, count):
    """Reads output until `count` complete lines are in; returns them and the rest."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while buffer.count(b"\n") < count:
        if time.monotonic() > deadline:
            raise TimeoutError(f"waiting for {count} lines, have {buffer!r}")
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            buffer += os.read(fd, 1024)
    lines = buffer.split(b"\n")
    return [line.rstrip(b"\r ") for line in lines[:count]], b"\n".join(lines[count:])


def wait_for_exit(pid):
    """The exit status of the child once it has ended by itself."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
        if time.monotonic() > deadline:
            raise TimeoutError("the script to end")
        time.sleep(0.01)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", required=True)
    options = parser.parse_args()
    vorn = os.path.abspath(options.vorn)

    with tempfile.TemporaryDirectory(prefix="vorn-keys-") as folder:
        with open(os.path.join(folder, "keys.vn"), "wb") as script:
            script.write(SCRIPT)
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.execv(vorn, [vorn, "keys.vn"])
        failures = []
        reaped = False
        try:
            buffer = b""
            for typed, codes in KEYS:
                wait_for(lambda: not terminal_mode(fd) & termios.ICANON, "get_char to wait for a key")
                os.write(fd, typed)
                lines, buffer = read_lines(fd, buffer, len(codes))
                if lines != [str(code).encode() for code in codes]:
                    failures.append(f"{typed!r} gave {lines}, expected {codes}")
            # The script now reads a line: the terminal edits and echoes again.
            wait_for(lambda: terminal_mode(fd) & termios.ICANON, "line editing to come back")
            if not terminal_mode(fd) & termios.ECHO:
                failures.append("echo was not restored")
            os.write(fd, b"x\n")
            lines, buffer = read_lines(fd, buffer, 2)
            if lines != [b"x", b"done"]:
                failures.append(f"after the keys: {lines}")
            status = wait_for_exit(pid)
            reaped = True
            if status != 0:
                failures.append(f"the script ended with exit status {status}")
        except (TimeoutError, OSError) as error:
            failures.append(f"{type(error).__name__}: {error}")
        finally:
            if not reaped:
                try:
                    os.kill(pid, 9)
                except ProcessLookupError:
                    pass
                os.waitpid(pid, 0)
            os.close(fd)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("ok: get_char on a terminal")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
