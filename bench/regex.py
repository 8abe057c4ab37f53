# Regular expressions over a few megabytes of text: collect every address
# and every number, rewrite every time of day, find one late address.
import re


def main():
    names = ["anna", "bert", "carla", "dirk", "eva", "fritz", "greta"]
    parts = []
    lines = 60000
    for i in range(lines):
        n = i * 7919 % 100000
        parts.append(f"{names[i % 7]}{n}@example.com visited page {n % 977} at {i % 24}:{n % 60} ok\n")
    text = "".join(parts)
    addresses = re.findall(r"[a-z]+[0-9]+@[a-z]+\.com", text)
    numbers = re.findall(r"\d+", text)
    rewritten = re.sub(r"(\d+):(\d+)", r"\2h\1", text)
    late = re.search(r"anna60810@[a-z]+", text)
    print("regex", len(text), len(addresses), len(numbers), len(rewritten), late.group(0))


main()
