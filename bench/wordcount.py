# A dictionary counted by string key: words made from numbers are counted,
# looked up again, and the counts walked in key order.
def main():
    n = 200000
    counts = {}
    for i in range(n):
        word = "w" + str((i % 5003) * 7919 % 5003)
        counts[word] = counts.get(word, 0) + 1
    hits = 0
    for i in range(10000):
        if ("w" + str(i)) in counts:
            hits += 1
    weighted = 0
    for word in sorted(counts):
        weighted = (weighted + counts[word] * len(word)) % 1000003
    print("wordcount", len(counts), hits, weighted)


main()
