#!/usr/bin/env python3
"""Puts examples/webserver/server.vn under a bounded load with wrk on loopback:
four connections for a few seconds, three times over. Every answer must be a
success with no socket errors, and after each run the server must come back to
the open descriptors and threads it had before the load, so that serving and
closing connections leaks neither. Then slow clients hold connections: some
send half a request head and fall silent, others trickle one byte every two
seconds without end. A normal request must still be answered, the server must
end every slow connection by itself (the head has a deadline as a whole, not
only each receive), and its descriptors and threads must come back to idle.
The server is killed when the test ends.
"""

import argparse
import os
import re
import select
import shutil
import socket
import subprocess
import sys
import time

from webserver_test import curl, free_port, report, start_server, stop, wait_for_listening

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from interpreter_command import add_launcher_option  # noqa: E402

RUNS = 3
SECONDS_PER_RUN = 3
SETTLE_SECONDS = 30
SILENT_CLIENTS = 40
TRICKLING_CLIENTS = 4
TRICKLE_PAUSE = 2
# Far beyond the server's deadline for a request head; only a server without
# one keeps a slow client this long.
SLOW_CLIENT_SECONDS = 90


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


def slow_clients(port, failures):
    """Opens silent and trickling clients, checks that a normal request is
    answered beside them, then keeps trickling until the server has ended
    every slow connection (with a 408 answer or a plain close)."""
    silent = []
    for _ in range(SILENT_CLIENTS):
        connection = socket.create_connection(("127.0.0.1", port), timeout=10)
        connection.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n")
        silent.append(connection)
    trickling = [socket.create_connection(("127.0.0.1", port), timeout=10) for _ in range(TRICKLING_CLIENTS)]
    # A head that never ends: a header whose value grows by a byte at a time.
    trickle = b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "
    sent = 0
    try:
        status, _, body = curl(port, "/static/hello.txt")
        if status != "HTTP/1.1 200 OK":
            failures.append(f"beside slow clients a normal request answered {status!r}")
        open_connections = {connection: b"" for connection in silent + trickling}
        deadline = time.monotonic() + SLOW_CLIENT_SECONDS
        while open_connections and time.monotonic() < deadline:
            for connection in trickling:
                if connection in open_connections:
                    try:
                        connection.sendall(trickle[sent:sent + 1] if sent < len(trickle) else b"s")
                    except OSError:
                        pass
            sent += 1
            readable, _, _ = select.select(list(open_connections), [], [], TRICKLE_PAUSE)
            for connection in readable:
                try:
                    piece = connection.recv(4096)
                except OSError:
                    piece = b""
                if piece:
                    open_connections[connection] += piece
                else:
                    answer = open_connections.pop(connection)
                    if answer and not answer.startswith(b"HTTP/1.1 408 Request Timeout\r\n"):
                        failures.append(f"a slow client got {answer[:60]!r}")
        if open_connections:
            failures.append(f"{len(open_connections)} slow clients were still connected after "
                            f"{SLOW_CLIENT_SECONDS} s")
        print(f"slow clients: {len(silent)} silent and {len(trickling)} trickling, "
              f"{len(open_connections)} left connected")
    finally:
        for connection in silent + trickling:
            connection.close()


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
        if not failures:
            slow_clients(port, failures)
            after = settled(server.pid, baseline)
            if after != baseline:
                failures.append(f"after slow clients descriptors and threads went from {baseline} to {after}")
        if server.poll() is not None:
            failures.append(f"the server ended with status {server.returncode}")
    finally:
        stop(server)
    return report(failures, "the web server answered every request under load and slow clients without leaking")


if __name__ == "__main__":
    sys.exit(main())
