# Objects of a small class (two fields, two methods) built on every
# iteration and dropped at once; one of them is built inside a method.
class Vec:
    def __init__(self, x, y):
        self.x = x
        self.y = y

    def plus(self, other):
        return Vec(self.x + other.x, self.y + other.y)

    def dot(self, other):
        return self.x * other.x + self.y * other.y


def main():
    n = 200000
    total = 0
    for i in range(n):
        a = Vec(i % 100, i % 7)
        b = Vec(3, i % 11)
        c = a.plus(b)
        total = (total + c.dot(a)) % 1000003
    print("objloop", n, total)


main()
