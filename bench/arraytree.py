# Recursive trees of two-element lists: leaves are numbers, inner nodes
# [left, right]; each tree is built, walked for the sum of its leaves and
# dropped.
def build(depth, value):
    if depth == 0:
        return value % 1000
    return [build(depth - 1, value * 2), build(depth - 1, value * 2 + 1)]


def leaf_sum(node):
    if type(node) is int:
        return node
    return leaf_sum(node[0]) + leaf_sum(node[1])


def main():
    rounds = 20
    depth = 14
    total = 0
    for r in range(rounds):
        tree = build(depth, r)
        total = (total + leaf_sum(tree)) % 1000003
    print("arraytree", rounds, depth, total)


main()
