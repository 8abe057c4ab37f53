#!/usr/bin/env python3
"""Starts two processes of examples/webserver/server.vn on loopback and nginx
in front of them with the example's nginx.conf (its ports moved to free
ones, its prefix a folder of the build), sends requests through nginx and
checks that every one is answered and that both servers answered some. nginx
runs in the foreground as a child of this test and is stopped at its end.
"""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import time

from webserver_test import EXAMPLE_FOLDER, curl, free_port, report, start_server, stop, wait_for_listening

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from interpreter_command import add_launcher_option  # noqa: E402

REQUESTS = 20
STARTUP_SECONDS = 30


def nginx_configuration(front, servers):
    """The example's nginx.conf with nginx on 127.0.0.1:`front` and the
    upstream servers on the ports `servers`."""
    with open(os.path.join(EXAMPLE_FOLDER, "nginx.conf")) as handle:
        text = handle.read()
    text, listens = re.subn(r"listen 8080;", f"listen 127.0.0.1:{front};", text)
    for example_port, port in zip((8081, 8082), servers):
        text, count = re.subn(rf"server 127\.0\.0\.1:{example_port};", f"server 127.0.0.1:{port};", text)
        listens += count
    if listens != 3:
        raise RuntimeError("nginx.conf no longer has the listen port and the two upstream servers")
    return text


def wait_for_port(port, process):
    deadline = time.monotonic() + STARTUP_SECONDS
    while time.monotonic() < deadline and process.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.1)
    return False


def served_count(port):
    """How many requests the server on `port` had answered, from its page."""
    status, _, body = curl(port, "/")
    found = re.search(rb"Requests served before this one: (\d+)", body)
    return int(found.group(1)) if status == "HTTP/1.1 200 OK" and found else -1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", required=True)
    parser.add_argument("--work", required=True, help="a folder for nginx's prefix, made afresh")
    add_launcher_option(parser)
    options = parser.parse_args()
    nginx = shutil.which("nginx") or ("/usr/sbin/nginx" if os.access("/usr/sbin/nginx", os.X_OK) else None)
    if not nginx:
        print("FAIL: nginx is not installed (tools/setup.sh installs it)")
        return 1

    options.work = os.path.abspath(options.work)
    shutil.rmtree(options.work, ignore_errors=True)
    os.makedirs(os.path.join(options.work, "temp"))
    ports = [free_port(), free_port()]
    front = free_port()
    configuration = os.path.join(options.work, "nginx.conf")
    with open(configuration, "w") as handle:
        handle.write(nginx_configuration(front, ports))

    servers = [start_server(options, str(port), "--bind", "127.0.0.1") for port in ports]
    proxy = None
    failures = []
    try:
        if not all(wait_for_listening(server) for server in servers):
            return 1
        proxy = subprocess.Popen([nginx, "-p", options.work, "-c", configuration, "-e", "stderr",
                                  "-g", "daemon off;"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if not wait_for_port(front, proxy):
            output = proxy.stdout.read() if proxy.poll() is not None else b""
            print(f"FAIL: nginx did not start listening: {output!r}")
            return 1
        for number in range(REQUESTS):
            path = "/" if number % 2 else "/static/hello.txt"
            status, _, body = curl(front, path)
            if status != "HTTP/1.1 200 OK" or not body:
                failures.append(f"request {number} through nginx for {path} answered {status!r}")
        counts = [served_count(port) for port in ports]
        print(f"requests answered before the direct one, per server: {counts}")
        if not all(count > 0 for count in counts):
            failures.append(f"not every server answered through nginx: {counts}")
        if sum(counts) != REQUESTS:
            failures.append(f"the servers answered {sum(counts)} requests through nginx, not {REQUESTS}")
    finally:
        if proxy:
            proxy.terminate()
            try:
                proxy.wait(timeout=30)
            except subprocess.TimeoutExpired:
                proxy.kill()
                proxy.wait()
        for server in servers:
            stop(server)
    return report(failures, "nginx balanced the requests over both servers")


if __name__ == "__main__":
    sys.exit(main())
