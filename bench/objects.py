# Objects with method calls: particles that move and bounce inside a box.
class Particle:
    def __init__(self, x, y, vx, vy):
        self.x = x
        self.y = y
        self.vx = vx
        self.vy = vy

    def step(self, size):
        self.x = self.x + self.vx
        self.y = self.y + self.vy
        if self.x < 0 or self.x >= size:
            self.vx = 0 - self.vx
            self.x = self.x + 2 * self.vx
        if self.y < 0 or self.y >= size:
            self.vy = 0 - self.vy
            self.y = self.y + 2 * self.vy

    def position(self):
        return self.x * 1000 + self.y


def main():
    count = 1000
    steps = 6000
    size = 997
    particles = []
    for i in range(count):
        particles.append(Particle(i % size, (i * 7) % size, i % 5 + 1, i % 3 + 1))
    for s in range(steps):
        for i in range(count):
            particles[i].step(size)
    check = 0
    for i in range(count):
        check = (check + particles[i].position()) % 1000003
    print("objects", count, steps, check)


main()
