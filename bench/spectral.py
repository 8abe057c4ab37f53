# Floating-point kernel with library calls: the spectral norm of an infinite
# matrix, approximated by power iteration, the root through math.sqrt.
import math


def a(i, j):
    return 1.0 / ((i + j) * (i + j + 1) // 2 + i + 1)


def multiply_av(v, out, n):
    for i in range(n):
        total = 0.0
        for j in range(n):
            total = total + a(i, j) * v[j]
        out[i] = total


def multiply_atv(v, out, n):
    for i in range(n):
        total = 0.0
        for j in range(n):
            total = total + a(j, i) * v[j]
        out[i] = total


def multiply_atav(v, out, tmp, n):
    multiply_av(v, tmp, n)
    multiply_atv(tmp, out, n)


def main():
    n = 300
    u = [1.0] * n
    v = [0.0] * n
    tmp = [0.0] * n
    for _ in range(10):
        multiply_atav(u, v, tmp, n)
        multiply_atav(v, u, tmp, n)
    vbv = 0.0
    vv = 0.0
    for i in range(n):
        vbv = vbv + u[i] * v[i]
        vv = vv + v[i] * v[i]
    print("spectral", n, "%.9f" % math.sqrt(vbv / vv))


main()
