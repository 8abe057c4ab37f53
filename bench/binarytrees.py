# Binary trees: build many perfect binary trees bottom-up and count their
# nodes (the Benchmarks Game program, with one summary line).
def bottom_up(depth):
    if depth == 0:
        return []
    return [bottom_up(depth - 1), bottom_up(depth - 1)]


def check(tree):
    if len(tree) == 0:
        return 1
    return 1 + check(tree[0]) + check(tree[1])


def main():
    min_depth, max_depth = 4, 12
    total = check(bottom_up(max_depth + 1))
    long_lived = bottom_up(max_depth)
    iterations = 2 ** max_depth
    for depth in range(min_depth, max_depth + 1, 2):
        total += sum(check(bottom_up(depth)) for _ in range(iterations))
        iterations //= 4
    total += check(long_lived)
    print("binarytrees", max_depth, total)


main()
