# Array work: append pseudo-random numbers, index them, sum them and sort them.
def main():
    n = 1500000
    a = []
    x = 12345
    for i in range(n):
        x = (x * 75 + 74) % 65537
        a.append(x)
    total = 0
    for i in range(n):
        total = (total + a[i]) % 1000003
    for i in range(1, n):
        a[i] = (a[i] + a[i - 1]) % 65537
    a.sort()
    check = 0
    for i in range(0, n, 7):
        check = (check * 31 + a[i]) % 1000003
    print("arrays", n, total, a[0], a[n - 1], check)


main()
