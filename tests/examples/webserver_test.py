#!/usr/bin/env python3
"""Runs examples/webserver/server.vn on a free loopback port and fetches its
pages with curl: the server page at /, a static file, 404 for other paths and
for names that would leave the static folder, a request line that is not
HTTP, and a request served while another connection is still sending its own.
The server stops by itself after those requests. A second server, on a copy
of the example with symbolic links in its static folder, answers a table of
raw requests (methods, versions, malformed and oversized requests, escapes
and traversal attempts, persistent connections), and a third, whose page
stops with an error, must answer 500 without showing the error. A server
capped at two connections answers a third with 503. A server with two workers
answers a normal request while dozens of clients trickle in their request
heads, and one whose worker stops with a script error starts another in its
place. Every step is bounded in time and the servers are killed if they
outlive the test.
"""

import argparse
import email.utils
import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from interpreter_command import add_launcher_option, interpreter_command, is_windows_program  # noqa: E402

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


def start_server(options, *arguments, folder=EXAMPLE_FOLDER):
    """The example server (or the copy in `folder`), started there with `arguments`."""
    return subprocess.Popen(
        interpreter_command(os.path.abspath(options.vorn), options.launcher) +
        [os.path.join(folder, "server.vn"), *arguments],
        cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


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


def exchange(port, data, method="GET"):
    """The answers to `data` sent at once on one connection, read until the
    server closes it."""
    with socket.create_connection(("127.0.0.1", port), timeout=REQUEST_SECONDS) as connection:
        connection.sendall(data)
        received = b""
        try:
            while piece := connection.recv(65536):
                received += piece
        except ConnectionResetError:
            pass
    return split_answers(received, method)


def split_answers(data, method):
    """(status, headers, body) for each answer in `data`; HEAD answers have no body."""
    result = []
    while data:
        head, _, data = data.partition(b"\r\n\r\n")
        lines = head.decode("latin-1").split("\r\n")
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        parts = lines[0].split(" ")
        status = int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0
        length = 0 if method == "HEAD" else int(headers.get("content-length", "0"))
        result.append((status, headers, data[:length]))
        data = data[length:]
    return result


HOST = b"Host: 127.0.0.1\r\n"
CLOSE = b"Connection: close\r\n"
TEXT = "text/plain; charset=utf-8"
HTML = "text/html; charset=utf-8"
LONG_NAME = b"a" * 10000
LONG_HEADER = b"X-Filler: " + b"b" * 40000 + b"\r\n"

# (request bytes, expected status, expected headers (None: absent), body check)
# Every request asks to close, so each connection ends after its answer.
REQUEST_TABLE = [
    (b"GET / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-type": HTML}, b"<h1>Hello from Vorn</h1>"),
    (b"HEAD / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-type": HTML}, b""),
    (b"GET /static/hello.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-type": TEXT}, "hello"),
    (b"HEAD /static/hello.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-type": TEXT}, b""),
    (b"GET /static/style.css HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200,
     {"content-type": "text/css; charset=utf-8"}, None),
    (b"GET /static/data.bin HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200,
     {"content-type": "application/octet-stream"}, "data"),
    (b"GET /static/big.bin HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-length": str(5 * 65536 + 123)}, "big"),
    (b"HEAD /static/big.bin HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-length": str(5 * 65536 + 123)}, b""),
    (b"GET /static/sub/inner.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {}, b"inner\n"),
    (b"GET /static/hello.txt?name=x&y=..%2f HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {}, "hello"),
    (b"GET http://127.0.0.1/static/hello.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {}, "hello"),
    (b"GET HTTP://127.0.0.1 HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-type": HTML}, None),
    (b"GET ftp://127.0.0.1/ HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"GET /?page=1 HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {"content-type": HTML}, None),
    (b"GET /static/hello%2Etxt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {}, "hello"),
    (b"GET /static/sub%2finner.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {}, b"inner\n"),
    (b"GET /static/inside.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 200, {}, "hello"),
    (b"GET /static/outside.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/up/server.vn HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/%2e%2e/server.vn HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/%2e%2e%2fserver.vn HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/..%5cserver.vn HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/sub/..%2f..%2fserver.vn HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/.hidden HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/sub HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/%2fetc%2fpasswd HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/" + LONG_NAME[:2000] + b" HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {}, None),
    (b"GET /static/hello.txt%00.css HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"GET /static/hello%zztxt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"GET /static/hello.txt% HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"POST / HTTP/1.1\r\n" + HOST + CLOSE + b"Content-Length: 2\r\n\r\nab", 405, {"allow": "GET, HEAD"}, None),
    (b"DELETE /static/hello.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 405, {"allow": "GET, HEAD"}, None),
    (b"OPTIONS / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 405, {"allow": "GET, HEAD"}, None),
    (b"POST /nowhere HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {"allow": None}, None),
    (b"BREW / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 501, {}, None),
    (b"get / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 501, {}, None),
    (b"GET / HTTP/2.0\r\n" + HOST + CLOSE + b"\r\n", 505, {}, None),
    (b"GET / HTTP/3\r\n" + HOST + CLOSE + b"\r\n", 505, {}, None),
    (b"GET / FTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"GET /\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"GET  / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"G(T / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"GET index.vsp HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 400, {}, None),
    (b"GET / HTTP/1.1\r\n" + CLOSE + b"\r\n", 400, {}, None),
    (b"GET / HTTP/1.1\r\n" + HOST + CLOSE + b"no colon here\r\n\r\n", 400, {}, None),
    (b"GET / HTTP/1.1\r\n" + HOST + CLOSE + b"Bad Name: x\r\n\r\n", 400, {}, None),
    (b"GET /" + LONG_NAME + b" HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 414, {}, None),
    (b"GET / HTTP/1.1\r\n" + HOST + CLOSE + LONG_HEADER + b"\r\n", 431, {}, None),
    (b"GET /nowhere HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", 404, {"content-type": TEXT}, None),
    (b"GET / HTTP/1.0\r\n\r\n", 200, {"connection": "close"}, None),
    (b"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, {"connection": "close"}, None),
]

DATE = re.compile(r"(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                  r"\d{4} \d\d:\d\d:\d\d GMT")


def copy_example(work, name):
    """A copy of the example in `work`/`name`, its static folder holding
    symbolic links that stay inside it and lead out of it, a subfolder, a
    hidden file and a file without a known type."""
    folder = os.path.join(work, name)
    shutil.copytree(EXAMPLE_FOLDER, folder)
    static = os.path.join(folder, "static")
    os.symlink("hello.txt", os.path.join(static, "inside.txt"))
    os.symlink("../server.vn", os.path.join(static, "outside.txt"))
    os.symlink("..", os.path.join(static, "up"))
    os.mkdir(os.path.join(static, "sub"))
    # big.bin takes several of the pieces in which files are sent.
    files = (("sub/inner.txt", b"inner\n"), (".hidden", b"hidden\n"), ("data.bin", bytes(range(256))),
             ("big.bin", os.urandom(5 * 65536 + 123)))
    for name, data in files:
        with open(os.path.join(static, name), "wb") as handle:
            handle.write(data)
    return folder


def check_request_table(options, work):
    """The failures of the table of raw requests, and of persistent connections."""
    folder = copy_example(work, "table")
    with open(os.path.join(folder, "static", "hello.txt"), "rb") as handle:
        hello = handle.read()
    with open(os.path.join(folder, "static", "data.bin"), "rb") as handle:
        data = handle.read()
    with open(os.path.join(folder, "static", "big.bin"), "rb") as handle:
        big = handle.read()
    port = free_port()
    server = start_server(options, str(port), "--workers", "4", folder=folder)
    failures = []
    try:
        if not wait_for_listening(server):
            return ["the second server did not start"]
        for request, status, expected, body in REQUEST_TABLE:
            method = request.split(b" ")[0].decode("latin-1")
            shown = request[:60]
            got = exchange(port, request, method)
            if len(got) != 1:
                failures.append(f"{shown!r} got {len(got)} answers before the close")
                continue
            got_status, headers, got_body = got[0]
            if got_status != status:
                failures.append(f"{shown!r} answered {got_status}, not {status}")
            for name, value in expected.items():
                if headers.get(name) != value:
                    failures.append(f"{shown!r} has {name}: {headers.get(name)!r}, not {value!r}")
            if not DATE.fullmatch(headers.get("date", "")):
                failures.append(f"{shown!r} has the Date header {headers.get('date')!r}")
            elif abs(email.utils.parsedate_to_datetime(headers["date"]).timestamp() - time.time()) > 86400:
                failures.append(f"{shown!r} has a Date far from now: {headers['date']!r}")
            if headers.get("connection") != "close":
                failures.append(f"{shown!r} does not say it closes: {headers.get('connection')!r}")
            if method == "HEAD" and not int(headers.get("content-length", "0")):
                failures.append(f"{shown!r} lacks the length of the body it leaves out")
            wanted = {"hello": hello, "data": data, "big": big}.get(body, body)
            if isinstance(wanted, bytes) and (wanted not in got_body if wanted else got_body):
                failures.append(f"{shown!r} has the body {got_body[:60]!r}")
            if status >= 400 and (b"file:" in got_body or b"line:" in got_body):
                failures.append(f"{shown!r} shows details: {got_body!r}")

        # Persistent connections: requests sent one by one and in one piece
        # (pipelined) on one HTTP/1.1 connection, answered in order, the
        # connection open until the last one asks to close.
        get = b"GET /static/hello.txt HTTP/1.1\r\n" + HOST + b"\r\n"
        head = b"HEAD / HTTP/1.1\r\n" + HOST + b"\r\n"
        with socket.create_connection(("127.0.0.1", port), timeout=REQUEST_SECONDS) as connection:
            for _ in range(3):
                connection.sendall(get)
                received = b""
                while not received.endswith(hello):
                    piece = connection.recv(4096)
                    if not piece:
                        break
                    received += piece
                answer = split_answers(received, "GET")
                if [(a[0], a[1].get("connection"), a[2]) for a in answer] != [(200, "keep-alive", hello)]:
                    failures.append(f"a request on an open connection got {received[:80]!r}")
                    break
        got = exchange(port, get + get + b"GET /nowhere HTTP/1.1\r\n" + HOST + b"\r\n" +
                       b"GET /static/hello.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n")
        if [(a[0], a[2]) for a in got] != [(200, hello), (200, hello), (404, b"Not Found\n"), (200, hello)]:
            failures.append(f"pipelined requests got {[(a[0], a[2][:20]) for a in got]}")
        got = exchange(port, head + head + b"HEAD / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n", "HEAD")
        if [a[0] for a in got] != [200, 200, 200] or got[-1][1].get("connection") != "close":
            failures.append(f"pipelined HEAD requests got {got}")
        if server.poll() is not None:
            failures.append(f"the second server ended with status {server.returncode}")
    finally:
        stop(server)
    return failures


def check_page_error(options, work):
    """A page that stops with an error answers 500 with a generic body; the
    error line goes to the server's output; the server goes on serving."""
    folder = os.path.join(work, "broken")
    shutil.copytree(EXAMPLE_FOLDER, folder)
    with open(os.path.join(folder, "index.vsp"), "w") as handle:
        handle.write("<p>before</p>\n<?vorn response.write(secret_name + 1); ?>\n")
    port = free_port()
    server = start_server(options, str(port), folder=folder)
    failures = []
    try:
        if not wait_for_listening(server):
            return ["the server with a broken page did not start"]
        for _ in range(2):
            got = exchange(port, b"GET / HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n")
            status, headers, body = got[0] if got else (0, {}, b"")
            if status != 500 or body != b"Internal Server Error\n":
                failures.append(f"a page that stops with an error answered {status} {body!r}")
        status, _, body = curl(port, "/static/hello.txt")
        if status != "HTTP/1.1 200 OK":
            failures.append(f"after a page error a static file answered {status!r}")
    finally:
        stop(server)
    log = server.stdout.read().decode("latin-1")
    if "secret_name" not in log or "index.vsp" not in log:
        failures.append(f"the page's error line is not in the server's output: {log!r}")
    return failures


def resources(server, counted):
    """The server's open descriptors and threads, where they can be counted."""
    if not counted:
        return None
    return len(os.listdir(f"/proc/{server.pid}/fd")), len(os.listdir(f"/proc/{server.pid}/task"))


def settled(server, counted, expected):
    """Waits a while for the server's descriptors and threads to come back to
    `expected`; the last count seen."""
    deadline = time.monotonic() + REQUEST_SECONDS
    current = resources(server, counted)
    while current != expected and time.monotonic() < deadline:
        time.sleep(0.1)
        current = resources(server, counted)
    return current


def get_on(connection, path, close):
    """The first answer to a GET of `path` sent on an open connection."""
    connection.sendall(b"GET " + path + b" HTTP/1.1\r\n" + HOST + (CLOSE if close else b"") + b"\r\n")
    received = b""
    while piece := connection.recv(4096):
        received += piece
        answers = split_answers(received, "GET")
        if answers and len(answers[0][2]) == int(answers[0][1].get("content-length", "0")):
            return answers[0]
    return (0, {}, b"")


def check_connection_cap(options):
    """Capped at two connections, the server answers a third one 503 at once
    and closes it; once one of the first two has closed, a new connection is
    served again. Its threads stay the same and its descriptors come back to
    idle. Descriptors and threads are counted where the server is a Linux
    process of its own (under Wine its sockets and threads live elsewhere)."""
    counted = not is_windows_program(options.vorn)
    port = free_port()
    server = start_server(options, str(port), "--connections", "2", "--workers", "2")
    failures = []
    holders = []
    try:
        if not wait_for_listening(server):
            return ["the server capped at two connections did not start"]
        idle = resources(server, counted)
        for _ in range(2):
            holder = socket.create_connection(("127.0.0.1", port), timeout=REQUEST_SECONDS)
            if get_on(holder, b"/static/hello.txt", False)[0] != 200:
                failures.append("a connection within the cap was not answered")
            holders.append(holder)
        got = exchange(port, b"GET /static/hello.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n")
        status, headers, body = got[0] if got else (0, {}, b"")
        if (status, headers.get("connection"), headers.get("retry-after"), body) != \
                (503, "close", "1", b"Service Unavailable\n"):
            failures.append(f"a connection beyond the cap got {got}")
        holders.pop().close()
        # The server notices the close by itself; until then it may still say 503.
        deadline = time.monotonic() + REQUEST_SECONDS
        status = 0
        while status != 200 and time.monotonic() < deadline:
            got = exchange(port, b"GET /static/hello.txt HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n")
            status = got[0][0] if got else 0
            if status != 200:
                time.sleep(0.1)
        if status != 200:
            failures.append(f"after a connection closed a new one was answered {status}")
        holders.pop().close()
        after = settled(server, counted, idle)
        if after != idle:
            failures.append(f"descriptors and threads went from {idle} to {after}")
    finally:
        for holder in holders:
            holder.close()
        stop(server)
    return failures


SLOW_CLIENTS = 40


def check_slow_clients(options):
    """With two workers and dozens of clients that trickle in their request
    heads a byte at a time, a normal request is answered while every slow
    client is still connected: waiting for a head holds no worker."""
    port = free_port()
    server = start_server(options, str(port), "--workers", "2")
    failures = []
    slow = []
    try:
        if not wait_for_listening(server):
            return ["the server with two workers did not start"]
        head = b"GET /static/hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "
        for _ in range(SLOW_CLIENTS):
            connection = socket.create_connection(("127.0.0.1", port), timeout=REQUEST_SECONDS)
            connection.sendall(head[:10])
            slow.append(connection)
        for sent in range(10, 20):
            for connection in slow:
                connection.sendall(head[sent:sent + 1])
        status, _, body = curl(port, "/static/hello.txt")
        if status != "HTTP/1.1 200 OK":
            failures.append(f"beside {SLOW_CLIENTS} trickling clients a request answered {status!r}")
        # Still connected and unanswered: a byte more goes out, nothing has come back.
        readable, _, _ = select.select(slow, [], [], 0)
        if readable:
            failures.append(f"{len(readable)} trickling clients were answered or closed early")
        for connection in slow:
            connection.sendall(head[20:] + b"x\r\n" + CLOSE + b"\r\n")
        for connection in slow:
            answer = b""
            while piece := connection.recv(4096):
                answer += piece
            if not answer.startswith(b"HTTP/1.1 200 OK\r\n"):
                failures.append(f"a trickling client, finished, got {answer[:40]!r}")
                break
    finally:
        for connection in slow:
            connection.close()
        stop(server)
    return failures


def check_lost_worker(options, work):
    """A worker stopped by a script error is given up for lost once it shows
    no progress for a while (a second in this copy), its connection is shut
    down, and another worker takes its place: with a single worker, requests
    are answered again afterwards."""
    folder = os.path.join(work, "lost")
    shutil.copytree(EXAMPLE_FOLDER, folder)
    path = os.path.join(folder, "server.vn")
    with open(path) as handle:
        text = handle.read()
    patched = text.replace("stallMilliseconds = 60000;", "stallMilliseconds = 1000;").replace(
        "\tpath = decodedPath(target);\n",
        "\tpath = decodedPath(target);\n\tif (path == \"/fault\") path = undefinedFunction(path);\n")
    if patched.count("undefinedFunction") != 1 or "stallMilliseconds = 1000;" not in patched:
        return ["the server could not be given a fault to test with"]
    with open(path, "w") as handle:
        handle.write(patched)
    port = free_port()
    server = start_server(options, str(port), "--workers", "1", folder=folder)
    failures = []
    try:
        if not wait_for_listening(server):
            return ["the server with a faulty path did not start"]
        for round in range(2):
            got = exchange(port, b"GET /fault HTTP/1.1\r\n" + HOST + CLOSE + b"\r\n")
            if got:
                failures.append(f"the request that stops its worker got {got}")
            status, _, _ = curl(port, "/static/hello.txt")
            if status != "HTTP/1.1 200 OK":
                failures.append(f"after worker {round + 1} stopped a request answered {status!r}")
    finally:
        stop(server)
    log = server.stdout.read().decode("latin-1")
    if log.count("another takes its place") != 2:
        failures.append(f"the server did not say it replaced the workers: {log!r}")
    return failures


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
        check(headers.get("content-type") == "text/html; charset=utf-8",
              f"/ has type {headers.get('content-type')!r}")
        check(headers.get("connection") == "keep-alive", "/ does not keep an HTTP/1.1 connection open")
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

        # A client that has sent half its request does not hold up another
        # one, and is answered once it finishes.
        with socket.create_connection(("127.0.0.1", port), timeout=REQUEST_SECONDS) as slow:
            slow.sendall(b"GET /static/hello.txt HTTP/1.1\r\n")
            status, _, body = curl(port, "/static/hello.txt")
            check(status == "HTTP/1.1 200 OK" and body == static_text,
                  f"a request beside a half-sent one answered {status!r}")
            slow.sendall(b"Host: 127.0.0.1\r\nConnection: close\r\n\r\n")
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
    with tempfile.TemporaryDirectory() as work:
        failures += check_request_table(options, work)
        failures += check_page_error(options, work)
        failures += check_lost_worker(options, work)
    failures += check_connection_cap(options)
    failures += check_slow_clients(options)
    return report(failures, "the web server example answered every request")


if __name__ == "__main__":
    sys.exit(main())
