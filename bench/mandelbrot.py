# Floating-point kernel: count the points of a grid inside the Mandelbrot set.
def main():
    size = 640
    limit = 80
    inside = 0
    escaped_steps = 0
    for py in range(size):
        ci = py * 2.0 / size - 1.0
        for px in range(size):
            cr = px * 3.0 / size - 2.0
            zr = 0.0
            zi = 0.0
            k = 0
            while k < limit:
                t = zr * zr - zi * zi + cr
                zi = 2.0 * zr * zi + ci
                zr = t
                if zr * zr + zi * zi > 4.0:
                    break
                k = k + 1
            if k == limit:
                inside = inside + 1
            else:
                escaped_steps = escaped_steps + k
    print("mandelbrot", size, inside, escaped_steps)


main()
