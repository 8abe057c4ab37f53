# Floating-point kernel with library calls: the n-body simulation of five
# planets, distances through math.sqrt.
import math


def energy(x, y, z, vx, vy, vz, m, n):
    e = 0.0
    for i in range(n):
        e = e + 0.5 * m[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i])
        for j in range(i + 1, n):
            dx = x[i] - x[j]
            dy = y[i] - y[j]
            dz = z[i] - z[j]
            e = e - m[i] * m[j] / math.sqrt(dx * dx + dy * dy + dz * dz)
    return e


def main():
    pi = 3.141592653589793
    solar_mass = 4.0 * pi * pi
    days_per_year = 365.24
    x = [0.0, 4.84143144246472090231, 8.34336671824457987157, 12.89436956213913099134, 15.37969711485091650616]
    y = [0.0, -1.16032004402742838778, 4.1247985641243047894, -15.11115140169863124697, -25.91931460998796410422]
    z = [0.0, -0.10362204447112310923, -0.40352341711432138105, -0.22330757889265573368, 0.17925877295037118131]
    vx = [0.0, 0.00166007664274403694, -0.00276742510726862411, 0.00296460137564761618, 0.00268067772490389322]
    vy = [0.0, 0.00769901118419740425, 0.00499852801234917238, 0.0023784717395948095, 0.00162824170038242295]
    vz = [0.0, -0.0000690460016972063, 0.00002304172975737639, -0.00002965895685402376, -0.00009515922545197159]
    m = [1.0, 0.00095479193842432661, 0.00028588598066613081, 0.00004366244043351563, 0.00005151389020466115]
    n = 5
    for i in range(n):
        vx[i] = vx[i] * days_per_year
        vy[i] = vy[i] * days_per_year
        vz[i] = vz[i] * days_per_year
        m[i] = m[i] * solar_mass
    px = 0.0
    py = 0.0
    pz = 0.0
    for i in range(n):
        px = px + vx[i] * m[i]
        py = py + vy[i] * m[i]
        pz = pz + vz[i] * m[i]
    vx[0] = 0.0 - px / solar_mass
    vy[0] = 0.0 - py / solar_mass
    vz[0] = 0.0 - pz / solar_mass
    before = energy(x, y, z, vx, vy, vz, m, n)
    steps = 100000
    dt = 0.01
    sqrt = math.sqrt
    for s in range(steps):
        for i in range(n):
            for j in range(i + 1, n):
                dx = x[i] - x[j]
                dy = y[i] - y[j]
                dz = z[i] - z[j]
                d2 = dx * dx + dy * dy + dz * dz
                mag = dt / (d2 * sqrt(d2))
                mj = m[j] * mag
                mi = m[i] * mag
                vx[i] = vx[i] - dx * mj
                vy[i] = vy[i] - dy * mj
                vz[i] = vz[i] - dz * mj
                vx[j] = vx[j] + dx * mi
                vy[j] = vy[j] + dy * mi
                vz[j] = vz[j] + dz * mi
        for i in range(n):
            x[i] = x[i] + dt * vx[i]
            y[i] = y[i] + dt * vy[i]
            z[i] = z[i] + dt * vz[i]
    print("nbody", steps, "%.9f" % before, "%.9f" % energy(x, y, z, vx, vy, vz, m, n))


main()
