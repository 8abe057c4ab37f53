-- Recursive trees of two-element arrays: leaves are numbers, inner nodes
-- {left, right}; each tree is built, walked for the sum of its leaves and
-- dropped.
local function build(depth, value)
  if depth == 0 then return value % 1000 end
  return {build(depth - 1, value * 2), build(depth - 1, value * 2 + 1)}
end

local function leafSum(node)
  if type(node) == "number" then return node end
  return leafSum(node[1]) + leafSum(node[2])
end

local rounds = 20
local depth = 14
local total = 0
for r = 0, rounds - 1 do
  local tree = build(depth, r)
  total = (total + leafSum(tree)) % 1000003
end
print("arraytree " .. rounds .. " " .. depth .. " " .. total)
