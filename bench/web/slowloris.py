#!/usr/bin/env python3
"""Times normal requests to the example web server (examples/webserver) while
N slow clients hold connections open, each having sent half a request head
and trickling one more byte every second. Prints the time of each normal
request (a static file and the page /, each on a fresh connection), how many
slow clients were still connected when they were timed, and the server's
descriptors, threads and resident memory when idle, under the slow clients,
and after they have gone.

The server runs pinned to one processor and this script to another
(taskset), with the descriptor limit raised so that N connections fit.
With --python the same is done to Python's ThreadingHTTPServer
(threading_server.py), for comparison.

Needs taskset (Debian: apt-get install util-linux).

Usage: python3 bench/web/slowloris.py [--vorn build/Vorn] [--clients 1000]
           [--requests 20] [--server-cpu 0] [--client-cpu 1] [--python]
"""

import argparse
import os
import resource
import select
import socket
import statistics
import subprocess
import sys
import threading
import time

from compare_servers import EXAMPLE, WEB_DIR, free_port, stop, wait_until_listening

DESCRIPTORS = 8192
HALF_HEAD = b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "
SETTLE_SECONDS = 30


def raise_descriptor_limit():
    _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = DESCRIPTORS if hard == resource.RLIM_INFINITY else min(DESCRIPTORS, hard)
    resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))


def usage(pid):
    """(descriptors, threads, resident KB) of a process."""
    with open(f"/proc/{pid}/status") as handle:
        resident = next(int(line.split()[1]) for line in handle if line.startswith("VmRSS:"))
    return len(os.listdir(f"/proc/{pid}/fd")), len(os.listdir(f"/proc/{pid}/task")), resident


def timed_get(port, path):
    """Milliseconds until the whole answer to one GET on a fresh connection
    has arrived, and its status line."""
    start = time.perf_counter()
    with socket.create_connection(("127.0.0.1", port), timeout=120) as connection:
        connection.sendall(b"GET " + path.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        answer = b""
        while piece := connection.recv(65536):
            answer += piece
    return (time.perf_counter() - start) * 1000, answer.split(b"\r\n", 1)[0].decode("latin-1")


class SlowClients:
    """Connections that have sent half a request head and trickle a byte a
    second from a thread of their own."""

    def __init__(self, port, count):
        self.connections = []
        for _ in range(count):
            connection = socket.create_connection(("127.0.0.1", port), timeout=30)
            connection.sendall(HALF_HEAD)
            self.connections.append(connection)
        self.stopping = threading.Event()
        self.trickler = threading.Thread(target=self.trickle)
        self.trickler.start()

    def trickle(self):
        while not self.stopping.wait(1):
            for connection in self.connections:
                try:
                    connection.sendall(b"s")
                except OSError:
                    pass

    def still_connected(self):
        """How many the server has not closed or answered yet."""
        watcher = select.poll()
        for connection in self.connections:
            watcher.register(connection, select.POLLIN)
        # Readable means answered (408) or closed.
        return len(self.connections) - len(watcher.poll(0))

    def close(self):
        self.stopping.set()
        self.trickler.join()
        for connection in self.connections:
            connection.close()


def settled(pid, idle):
    """Waits for the server's descriptors and threads to come back to idle; the last usage seen."""
    deadline = time.monotonic() + SETTLE_SECONDS
    current = usage(pid)
    while current[:2] != idle[:2] and time.monotonic() < deadline:
        time.sleep(0.2)
        current = usage(pid)
    return current


def run(name, command, cwd, options):
    port = free_port()
    server = subprocess.Popen(["taskset", "-c", str(options.server_cpu)] + command + [str(port)], cwd=cwd,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=raise_descriptor_limit)
    try:
        wait_until_listening(port)
        for path in ("/static/hello.txt", "/"):
            timed_get(port, path)
        time.sleep(0.5)
        idle = usage(server.pid)
        opened = time.perf_counter()
        slow = SlowClients(port, options.clients)
        opening = time.perf_counter() - opened
        try:
            loaded = usage(server.pid)
            times = {"/static/hello.txt": [], "/": []}
            statuses = set()
            for _ in range(options.requests):
                for path, found in times.items():
                    milliseconds, status = timed_get(port, path)
                    found.append(milliseconds)
                    statuses.add(status)
            connected = slow.still_connected()
        finally:
            slow.close()
        after = settled(server.pid, idle)
        print(f"{name}: {options.clients} slow clients opened in {opening:.1f} s, {connected} still connected "
              f"after the normal requests; answers {sorted(statuses)}")
        for path, found in times.items():
            print(f"  {path:<18} median {statistics.median(found):8.1f} ms, max {max(found):8.1f} ms "
                  f"({len(found)} requests)")
        print(f"  descriptors, threads, resident KB: idle {idle}, under slow clients {loaded}, after {after}")
    finally:
        stop(server)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", default=os.path.join(os.path.dirname(os.path.dirname(WEB_DIR)), "build", "Vorn"))
    parser.add_argument("--clients", type=int, default=1000)
    parser.add_argument("--requests", type=int, default=20)
    parser.add_argument("--server-cpu", type=int, default=0)
    parser.add_argument("--client-cpu", type=int, default=1)
    parser.add_argument("--python", action="store_true", help="also run Python's ThreadingHTTPServer")
    options = parser.parse_args()
    raise_descriptor_limit()
    os.sched_setaffinity(0, {options.client_cpu})
    run("Vorn", [os.path.abspath(options.vorn), "server.vn"], EXAMPLE, options)
    if options.python:
        run("Python", [sys.executable, os.path.join(WEB_DIR, "threading_server.py")], WEB_DIR, options)
    return 0


if __name__ == "__main__":
    sys.exit(main())
