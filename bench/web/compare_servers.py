#!/usr/bin/env python3
"""Serves the example web server's page from Vorn (examples/webserver) and from
Python's ThreadingHTTPServer (threading_server.py) on loopback, loads each
with wrk (two threads, four connections, Connection: close) and prints the
requests per second of both and their ratio. All traffic stays on 127.0.0.1.

Usage: python3 bench/web/compare_servers.py [--vorn build/Vorn] [--seconds 10]
"""

import argparse
import os
import re
import socket
import subprocess
import sys
import time

WEB_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(os.path.dirname(WEB_DIR))
STARTUP_SECONDS = 30


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until_listening(port):
    deadline = time.monotonic() + STARTUP_SECONDS
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError(f"nothing listens on port {port}")


def requests_per_second(command, cwd, seconds):
    """wrk's requests per second against the server `command` starts, and
    its error lines."""
    port = free_port()
    server = subprocess.Popen(command + [str(port)], cwd=cwd, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        wait_until_listening(port)
        report = subprocess.run(
            ["wrk", "-t2", "-c4", f"-d{seconds}s", "--timeout", "10s", f"http://127.0.0.1:{port}/"],
            stdout=subprocess.PIPE, text=True, timeout=seconds + 60, check=True).stdout
    finally:
        server.kill()
        server.wait()
    rate = re.search(r"Requests/sec:\s*([0-9.]+)", report)
    problems = [line.strip() for line in report.splitlines() if "errors" in line or "Non-2xx" in line]
    return float(rate.group(1)) if rate else 0.0, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", default=os.path.join(REPO_DIR, "build", "Vorn"))
    parser.add_argument("--seconds", type=int, default=10)
    options = parser.parse_args()

    example = os.path.join(REPO_DIR, "examples", "webserver")
    vorn, vorn_problems = requests_per_second([os.path.abspath(options.vorn), "server.vn"], example,
                                              options.seconds)
    python, python_problems = requests_per_second([sys.executable, os.path.join(WEB_DIR, "threading_server.py")],
                                                  WEB_DIR, options.seconds)
    print(f"{'server':<28}{'requests/s':>12}")
    print(f"{'Vorn examples/webserver':<28}{vorn:>12.0f}")
    print(f"{'Python ThreadingHTTPServer':<28}{python:>12.0f}")
    print(f"Vorn/Python: {vorn / python:.2f}" if python else "Vorn/Python: n/a")
    for name, problems in (("Vorn", vorn_problems), ("Python", python_problems)):
        for problem in problems:
            print(f"{name}: {problem}")
    return 1 if vorn_problems or python_problems else 0


if __name__ == "__main__":
    sys.exit(main())
