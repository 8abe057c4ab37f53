# Dictionary insert, lookup and iteration with string and integer keys.
def main():
    n = 600000
    d = {}
    for i in range(n):
        d["k" + str(i)] = i
    for i in range(n):
        d[i * 3] = i % 7
    hits = 0
    for i in range(0, 2 * n, 2):
        if d.get("k" + str(i)) is not None:
            hits = hits + 1
        if d.get(i) is not None:
            hits = hits + 1
    total = 0
    count = 0
    for k, v in d.items():
        total = (total + v) % 1000003
        count = count + 1
    print("dict", len(d), hits, count, total)


main()
