-- Method-heavy code: accounts whose methods call one another through self,
-- with a local helper; every step is a method call on an object of an
-- array.
local Account = {}
Account.__index = Account

local function count(account)
  account.operations = account.operations + 1
end

function Account.new(id)
  return setmetatable({id = id, balance = 0, operations = 0}, Account)
end

function Account:deposit(amount)
  self.balance = self.balance + amount
  count(self)
end

function Account:withdraw(amount)
  if not self:canPay(amount) then return 0 end
  self.balance = self.balance - amount
  count(self)
  return 1
end

function Account:canPay(amount)
  return self.balance >= amount
end

function Account:score()
  return self.balance * 3 + self.operations + self.id
end

local n = 150000
local accounts = {}
for i = 0, 99 do accounts[#accounts + 1] = Account.new(i) end
local refused = 0
for i = 0, n - 1 do
  local account = accounts[i % 100 + 1]
  account:deposit(i % 50)
  if account:withdraw(i % 37 + 5) == 0 then refused = refused + 1 end
end
local total = 0
for i = 1, 100 do total = (total + accounts[i]:score()) % 1000003 end
print("methods " .. n .. " " .. refused .. " " .. total)
