#!/usr/bin/env python3
"""Starts VornIDE offscreen with a file, waits until the file shows up in the
recent-files list of the settings file (so the window opened it), and ends it.
Fails when the program exits on its own or does not open the file in time."""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ide", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as home:
        script = os.path.join(home, "smoke test.vn")
        with open(script, "wb") as file:
            file.write(b'main()\n{\n\tprint("Hello World");\n}\n')
        settings = os.path.join(home, "Documents", "Vorn", "setting.ini")
        environment = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                           QT_QPA_PLATFORM="offscreen")
        process = subprocess.Popen([args.ide, script], env=environment,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        expected = b"file1=" + script.encode()
        opened = False
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and process.poll() is None:
            if os.path.exists(settings):
                with open(settings, "rb") as file:
                    opened = expected in file.read()
            if opened:
                break
            time.sleep(0.1)
        exited = process.poll()
        if exited is None:
            process.send_signal(signal.SIGTERM)
        try:
            output, _ = process.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            output, _ = process.communicate()
        if exited is not None:
            print(f"VornIDE exited on its own with status {exited}:\n{output.decode(errors='replace')}")
            return 1
        if not opened:
            print(f"VornIDE did not open the file:\n{output.decode(errors='replace')}")
            return 1
        print("VornIDE opened the file")
        return 0


if __name__ == "__main__":
    sys.exit(main())
