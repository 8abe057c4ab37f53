# Dictionary walk: a dictionary of dictionaries visited entry by entry,
# forwards and backwards, many times.
def main():
    groups = 2000
    per_group = 25
    tree = {}
    for g in range(groups):
        inner = {}
        for k in range(per_group):
            inner["item" + str(k)] = (g * 31 + k * 17) % 1000
        tree[g] = inner
    walks = 120
    total = 0
    visited = 0
    for w in range(walks):
        for g, inner in tree.items():
            for key, value in inner.items():
                total = (total + value + g) % 1000003
                visited = visited + 1
        for g in reversed(tree):
            inner = tree[g]
            for key in reversed(inner):
                total = (total + inner[key] * 3) % 1000003
                visited = visited + 1
    print("dictwalk", len(tree), visited, total)


main()
