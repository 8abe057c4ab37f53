-- Binary trees: build many perfect binary trees bottom-up and count their
-- nodes (the Benchmarks Game program, with one summary line).
local function bottomUp(depth)
  if depth == 0 then return {} end
  return { bottomUp(depth - 1), bottomUp(depth - 1) }
end

local function check(tree)
  if #tree == 0 then return 1 end
  return 1 + check(tree[1]) + check(tree[2])
end

local minDepth, maxDepth = 4, 12
local total = check(bottomUp(maxDepth + 1))
local longLived = bottomUp(maxDepth)
local iterations = 1
for _ = 1, maxDepth do iterations = iterations * 2 end
for depth = minDepth, maxDepth, 2 do
  local sum = 0
  for _ = 1, iterations do sum = sum + check(bottomUp(depth)) end
  total = total + sum
  iterations = math.floor(iterations / 4)
end
total = total + check(longLived)
print("binarytrees " .. maxDepth .. " " .. total)
