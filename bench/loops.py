# Integer loops: nested counting loops; the sum stays below 2^31.
def main():
    n = 4000
    acc = 0
    for i in range(n):
        for j in range(n):
            acc = (acc + i * j + j) % 1000003
    print("loops", n, acc)


main()
