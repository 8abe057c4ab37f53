#!/usr/bin/env python3
"""Runs examples/webserver/server.vn on a free loopback port and fetches its
pages with curl: the server page at /, a static file, 404 for other paths and
for names that would leave the static folder, a request line that is not
HTTP, and a request served while another connection is still sending its own. The server stops by itself after those requests; every step is bounded
in time and the server is killed if it outlives the test.
"""

import argparse
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from interpreter_command import add_launcher_option, interpreter_command  # noqa: E402

STARTUP_SECONDS = 30
EXAMPLE_FOLDER = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                              "examples", "webserver")
REQUEST_SECONDS = 20


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def curl(port, path, *options):
    """(status line, headers dict, body bytes) of one GET through curl."""
    completed = subprocess.run(
        ["curl", "-s", "-i", "--max-time", str(REQUEST_SECONDS), "--path-as-is", *options,
         f"http://127.0.0.1:{port}{path}"],
        stdout=subprocess.PIPE, timeout=REQUEST_SECONDS + 5, check=True)
    head, _, body = completed.stdout.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return lines[0], headers, body


def raw_request(port, data):
    """The whole answer to `data` sent as is."""
    with socket.create_connection(("127.0.0.1", port), timeout=REQUEST_SECONDS) as connection:
        connection.sendall(data)
        answer = b""
        while True:
            piece = connection.recv(4096)
            if not piece:
                return answer
            answer += piece


def wait_for_listening(server):
    deadline = time.monotonic() + STARTUP_SECONDS
    line = b""
    os.set_blocking(server.stdout.fileno(), False)
    while time.monotonic() < deadline and server.poll() is None:
        chunk = server.stdout.read()
        if chunk:
            line += chunk
            if b"listening on port" in line:
                return True
        time.sleep(0.05)
    print(f"FAIL: the server did not start listening; it printed {line!r}")
    return False


def start_server(options, *arguments):
    """The example server, started in its folder with `arguments`."""
    return subprocess.Popen(
        interpreter_command(os.path.abspath(options.vorn), options.launcher) +
        [os.path.join(EXAMPLE_FOLDER, "server.vn"), *arguments],
        cwd=EXAMPLE_FOLDER, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def stop(server):
    """Kills the server if it still runs."""
    if server.poll() is None:
        server.kill()
        server.wait()


def report(failures, success):
    """Prints the failures, or `success` when there are none; the exit status."""
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("ok: " + success)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vorn", required=True)
    add_launcher_option(parser)
    options = parser.parse_args()

    with open(os.path.join(EXAMPLE_FOLDER, "static", "hello.txt"), "rb") as handle:
        static_text = handle.read()

    port = free_port()
    requests = 8
    server = start_server(options, str(port), str(requests))
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    try:
        if not wait_for_listening(server):
            return 1
        status, headers, body = curl(port, "/", "-A", "test <agent>")
        check(status == "HTTP/1.1 200 OK", f"/ answered {status!r}")
        check(headers.get("content-type") == "text/html", f"/ has type {headers.get('content-type')!r}")
        check(headers.get("connection") == "close", "/ lacks Connection: close")
        check(headers.get("content-length") == str(len(body)), "/ has a wrong Content-Length")
        check(b"<h1>Hello from Vorn</h1>" in body, "/ lacks the page heading")
        check(b"a GET request" in body and b"test &lt;agent&gt;" in body, "/ lacks the request details")
        check(b"<li>line 3</li>" in body, "/ lacks the lines the page's code wrote")

        status, headers, body = curl(port, "/static/hello.txt")
        check(status == "HTTP/1.1 200 OK", f"the static file answered {status!r}")
        check(body == static_text, f"the static file came back as {body!r}")
        check(headers.get("content-length") == str(len(static_text)), "the static file has a wrong length")

        for path in ["/nowhere", "/static/../server.vn"]:
            status, headers, body = curl(port, path)
            check(status == "HTTP/1.1 404 Not Found", f"{path} answered {status!r}")
            check(headers.get("content-length") == str(len(body)), f"{path} has a wrong Content-Length")

        answer = raw_request(port, b"NONSENSE\r\n\r\n")
        check(answer.startswith(b"HTTP/1.1 400 Bad Request\r\n"), f"a bad request line got {answer[:40]!r}")

        # A thread per connection: a client that has sent half its request
        # does not hold up another one, and is answered once it finishes.
        with socket.create_connection(("127.0.0.1", port), timeout=REQUEST_SECONDS) as slow:
            slow.sendall(b"GET /static/hello.txt HTTP/1.1\r\n")
            status, _, body = curl(port, "/static/hello.txt")
            check(status == "HTTP/1.1 200 OK" and body == static_text,
                  f"a request beside a half-sent one answered {status!r}")
            slow.sendall(b"Host: 127.0.0.1\r\n\r\n")
            answer = b""
            while piece := slow.recv(4096):
                answer += piece
            check(answer.startswith(b"HTTP/1.1 200 OK\r\n") and answer.endswith(static_text),
                  f"the half-sent request, finished later, got {answer[:40]!r}")

        status, _, body = curl(port, "/")
        check(b"Requests served before this one: 7" in body, "the last request did not see the count")
        try:
            status = server.wait(timeout=REQUEST_SECONDS)
            check(status == 0, f"the server ended with exit status {status}")
        except subprocess.TimeoutExpired:
            failures.append(f"the server did not stop after {requests} requests")
    finally:
        stop(server)
    return report(failures, "the web server example answered every request")


if __name__ == "__main__":
    sys.exit(main())
