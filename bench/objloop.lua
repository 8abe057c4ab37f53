-- Objects of a small class (two fields, two methods) built on every
-- iteration and dropped at once; one of them is built inside a method.
local Vec = {}
Vec.__index = Vec

function Vec.new(x, y)
  return setmetatable({x = x, y = y}, Vec)
end

function Vec:plus(other)
  return Vec.new(self.x + other.x, self.y + other.y)
end

function Vec:dot(other)
  return self.x * other.x + self.y * other.y
end

local n = 200000
local total = 0
for i = 0, n - 1 do
  local a = Vec.new(i % 100, i % 7)
  local b = Vec.new(3, i % 11)
  local c = a:plus(b)
  total = (total + c:dot(a)) % 1000003
end
print("objloop " .. n .. " " .. total)
