#!/usr/bin/env python3
"""Puts examples/webserver/server.vn under a bounded load with wrk on loopback:
four connections for a few seconds, three times over. Every answer must be a
success with no socket errors, and after each run the server must come back to
the open descriptors and threads it had before the load, so that serving and
closing connections leaks neither. The server is killed when the test ends.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

from webserver_test import free_port, report, start_server, stop, wait_for_listening

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from interpreter_command import add_launcher_option  # noqa: E402

RUNS = 3
SECONDS_PER_RUN = 3
SETTLE_SECONDS = 30


def load(port):
    """(requests, failure or None) of one wrk run against /."""
    completed = subprocess.run(
        ["wrk", "-t2", "-c4", f"-d{SECONDS_PER_RUN}s", "--timeout", "10s", f"http://127.0.0.1:{port}/"],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=SECONDS_PER_RUN + 60, text=True)
    report = completed.stdout
    requests = re.search(r"(\d+) requests in", report)
    if completed.returncode != 0 or not requests:
        return 0, f"wrk failed: {report!r}"
    for problem in ("Socket errors", "Non-2xx or 3xx responses"):
        if problem in report:
            return int(requests.group(1)), f"{problem} in {report!r}"
    return int(requests.group(1)), None


def resources(pid):
    """(open descriptors, threads) of the process."""
    return len(os.listdir(f"/proc/{pid}/fd")), len(os.listdir(f"/proc/{pid}/task"))


def settled(pid, expected):
    """Waits until the server's descriptors and threads come back to `expected`;
    the last count seen."""
    deadline = time.monotonic() + SETTLE_SECONDS
    current = resources(pid)
    while current != expected and time.monotonic() < deadline:
        time.sleep(0.2)
        current = resources(pid)
    return current


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", required=True)
    add_launcher_option(parser)
    options = parser.parse_args()
    if not shutil.which("wrk"):
        print("FAIL: wrk is not installed (tools/setup.sh installs it)")
        return 1

    port = free_port()
    server = start_server(options, str(port))
    failures = []
    try:
        if not wait_for_listening(server):
            return 1
        baseline = resources(server.pid)
        for run in range(1, RUNS + 1):
            requests, failure = load(port)
            if failure:
                failures.append(f"run {run}: {failure}")
                break
            if requests == 0:
                failures.append(f"run {run}: no request was answered")
                break
            after = settled(server.pid, baseline)
            if after != baseline:
                failures.append(f"run {run}: descriptors and threads went from {baseline} to {after}")
            print(f"run {run}: {requests} requests, descriptors and threads {after}")
        if server.poll() is not None:
            failures.append(f"the server ended with status {server.returncode}")
    finally:
        stop(server)
    return report(failures, "the web server answered every request under load without leaking")


if __name__ == "__main__":
    sys.exit(main())
