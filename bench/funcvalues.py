# Function values called through variables: a table of operations picked
# by index, and a function handed to another as a parameter.
def add(a, b):
    return a + b


def sub(a, b):
    return a - b + 1000


def mul(a, b):
    return a * b % 1009


def apply(f, a, b):
    return f(a, b)


def main():
    n = 200000
    ops = [add, sub, mul]
    twice = apply
    acc = 0
    for i in range(n):
        op = ops[i % 3]
        acc = (acc + op(i % 1000, 7)) % 1000003
        acc = twice(add, acc, i % 5)
    print("funcvalues", n, acc)


main()
