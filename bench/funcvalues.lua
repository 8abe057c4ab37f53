-- Function values called through variables: a table of operations picked
-- by index, and a function handed to another as a parameter.
local function add(a, b)
  return a + b
end

local function sub(a, b)
  return a - b + 1000
end

local function mul(a, b)
  return a * b % 1009
end

local function apply(f, a, b)
  return f(a, b)
end

local n = 200000
local ops = {add, sub, mul}
local twice = apply
local acc = 0
for i = 0, n - 1 do
  local op = ops[i % 3 + 1]
  acc = (acc + op(i % 1000, 7)) % 1000003
  acc = twice(add, acc, i % 5)
end
print("funcvalues " .. n .. " " .. acc)
