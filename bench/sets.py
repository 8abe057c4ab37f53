# Sets: insert, look up, walk, and the three set operations.
def main():
    n = 200000
    a = set()
    b = set()
    for i in range(n):
        a.add(i * 7919 % 300007)
        b.add(i * 9973 % 300007 + 1)
    hits = 0
    for i in range(0, n, 2):
        if i in a:
            hits += 1
    total = 0
    for value in sorted(a):
        total = (total + value) % 1000003
    u = a | b
    x = a & b
    d = a - b
    print("sets", len(a), len(b), hits, total, len(u), len(x), len(d))


main()
