# Method-heavy code: accounts whose methods call one another through self,
# with a private helper; every step is a method call on an object of a
# list.
class Account:
    def __init__(self, id):
        self.id = id
        self.balance = 0
        self.operations = 0

    def deposit(self, amount):
        self.balance = self.balance + amount
        self.__count()

    def withdraw(self, amount):
        if not self.can_pay(amount):
            return 0
        self.balance = self.balance - amount
        self.__count()
        return 1

    def can_pay(self, amount):
        return self.balance >= amount

    def __count(self):
        self.operations = self.operations + 1

    def score(self):
        return self.balance * 3 + self.operations + self.id


def main():
    n = 150000
    accounts = []
    for i in range(100):
        accounts.append(Account(i))
    refused = 0
    for i in range(n):
        account = accounts[i % 100]
        account.deposit(i % 50)
        if account.withdraw(i % 37 + 5) == 0:
            refused += 1
    total = 0
    for i in range(100):
        total = (total + accounts[i].score()) % 1000003
    print("methods", n, refused, total)


main()
