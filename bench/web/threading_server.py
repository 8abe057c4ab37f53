#!/usr/bin/env python3
"""The example web server's page, served by Python's ThreadingHTTPServer the
same way: a thread per connection, Content-Length and Connection: close.

Usage: python3 threading_server.py <port>
"""

import html
import http.server
import sys
import threading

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

    def do_GET(self):
        global served
        with served_guard:
            number = served
            served += 1
        if self.path != "/":
            self.answer("404 Not Found", "text/plain", b"not found\n")
            return
        lines = "".join(f"<li>line {i}</li>\n" for i in range(1, 4))
        body = PAGE.format(method=html.escape(self.command), agent=html.escape(self.headers.get("User-Agent", "unknown")),
                           served=number, lines=lines).encode()
        self.answer("200 OK", "text/html", body)

    def answer(self, status, kind, body):
        code, _, reason = status.partition(" ")
        self.send_response(int(code), reason)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def log_message(self, *args):
        pass


if __name__ == "__main__":
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
    print("listening on port", sys.argv[1], flush=True)
    server.serve_forever()
