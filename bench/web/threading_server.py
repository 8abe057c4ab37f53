#!/usr/bin/env python3
"""The example web server's page and static files, served by Python's
ThreadingHTTPServer the same way: a thread per connection, Content-Length,
HTTP/1.1 connections kept open unless the client asks to close.

Usage: python3 threading_server.py <port>
"""

import html
import http.server
import os
import sys
import threading

STATIC = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "examples", "webserver", "static")
TYPES = {".txt": "text/plain; charset=utf-8", ".css": "text/css; charset=utf-8",
         ".html": "text/html; charset=utf-8"}

served = 0
served_guard = threading.Lock()

PAGE = """<!DOCTYPE html>
<html>
<head><title>Vorn web server</title><link rel="stylesheet" href="/static/style.css"></head>
<body>
<h1>Hello from Vorn</h1>
<p>This page was rendered by a server page for a {method} request.</p>
<p>Your browser: {agent}</p>
<p>Requests served before this one: {served}</p>
<ul>
{lines}</ul>
<p><a href="/static/hello.txt">a static file</a></p>
</body>
</html>
"""


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in separate writes: without this a persistent
    # connection waits for the client's delayed acknowledgement each time.
    disable_nagle_algorithm = True

    def do_GET(self):
        global served
        with served_guard:
            number = served
            served += 1
        path = self.path.partition("?")[0]
        if path.startswith("/static/"):
            name = path[len("/static/"):]
            if name and "/" not in name and not name.startswith(".") and "\\" not in name:
                try:
                    with open(os.path.join(STATIC, name), "rb") as handle:
                        body = handle.read()
                except OSError:
                    body = None
                if body is not None:
                    self.answer(200, TYPES.get(os.path.splitext(name)[1], "application/octet-stream"), body)
                    return
        if path != "/":
            self.answer(404, "text/plain; charset=utf-8", b"Not Found\n")
            return
        lines = "".join(f"<li>line {i}</li>\n" for i in range(1, 4))
        body = PAGE.format(method=html.escape(self.command), agent=html.escape(self.headers.get("User-Agent", "unknown")),
                           served=number, lines=lines).encode()
        self.answer(200, "text/html; charset=utf-8", body)

    def answer(self, status, kind, body):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
    print("listening on port", sys.argv[1], flush=True)
    server.serve_forever()
