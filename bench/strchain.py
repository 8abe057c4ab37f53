# Strings built by chains of + with str(), then searched, replaced and split.
def main():
    n = 50000
    total = 0
    found = 0
    for i in range(n):
        s = "id=" + str(i) + ";name=user" + str(i % 97) + ";score=" + str(i * 7 % 1000) + ";"
        t = s.replace("user", "member")
        parts = t.split(";")
        total = (total + len(parts[1]) + t.find("score")) % 1000003
        if parts[2].find("=9") >= 0:
            found += 1
    print("strchain", n, total, found)


main()
