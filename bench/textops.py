# String methods on big strings: split, replace, find and substr.
def main():
    s = "alpha,beta,gamma,delta,epsilon;"
    for i in range(13):
        s = s + s
    rounds = 250
    pieces = 0
    replaced = 0
    found = 0
    letters = 0
    for r in range(rounds):
        parts = s.split(",")
        pieces = pieces + len(parts)
        t = s.replace("beta", "B" + str(r % 10))
        replaced = replaced + len(t)
        pos = t.find(";")
        while pos >= 0:
            found = found + 1
            pos = t.find(";", pos + 1)
        for k in range(0, 20000, 1):
            letters = (letters + len(s[k * 7:k * 7 + 5])) % 1000003
    print("textops", len(s), pieces, replaced, found, letters)


main()
