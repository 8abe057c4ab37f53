# String building: s = s + x in a loop, restarting the string every round so
# that each string stays a few kilobytes long.
def main():
    rounds = 4000
    pieces = 2000
    total = 0
    s = ""
    for r in range(rounds):
        s = ""
        for j in range(pieces):
            s = s + str((r + j) % 10)
        total = total + len(s)
    print("strings", rounds, total, s[0:12])


main()
