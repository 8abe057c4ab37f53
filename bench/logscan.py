# Log analysis: 100 000 access-log lines, each taken apart by one regular
# expression with groups; counts of errors and posts, bytes sent, the sum
# of the times of day and one address, and the lines that do not match.
import re

LINE = re.compile(
    r"(\d+\.\d+\.\d+\.\d+) - (\S+) \[(\d+)/(\w+)/(\d+):(\d+):(\d+):(\d+) [+-]\d{4}\] "
    r"\"(\w+) ([^ \"]+) HTTP/1\.[01]\" (\d{3}) (\d+|-)"
)


def main():
    methods = ["GET", "POST", "GET", "PUT", "GET", "DELETE"]
    paths = ["/index.html", "/api/items", "/images/logo.png", "/login", "/search"]
    statuses = [200, 200, 304, 200, 404, 500, 200]
    lines = 100000
    errors = posts = total = bad = minutes = 0
    last = ""
    for i in range(lines):
        n = i * 7919 % 100003
        line = (
            f"10.{n % 256}.{i % 256}.{n % 97} - {'anna' if i % 13 == 0 else '-'} "
            f"[15/Dec/2026:{i // 4200 + 10}:{n % 60}:{i % 60} +0000] "
            f"\"{methods[n % 6]} {paths[i % 5]}?id={n} HTTP/1.1\" {statuses[n % 7]} {n % 5000}"
        )
        if i % 1000 == 999:
            line += " trailing"
        m = LINE.fullmatch(line)
        if m is None:
            bad += 1
        else:
            if int(m[11]) >= 400:
                errors += 1
            if m[9] == "POST":
                posts += 1
            total += int(m[12])
            minutes += int(m[6]) * 60 + int(m[7])
            last = m[1]
    print("logscan", lines, bad, errors, posts, total, minutes, last)


main()
