-- Dictionary walk: a dictionary of dictionaries visited entry by entry,
-- twice per walk (Lua tables have no order, so both passes use pairs), many times.
local groups = 2000
local perGroup = 25
local tree = {}
local groupCount = 0
for g = 0, groups - 1 do
  local inner = {}
  for k = 0, perGroup - 1 do
    inner["item" .. k] = (g * 31 + k * 17) % 1000
  end
  tree[g] = inner
  groupCount = groupCount + 1
end
local walks = 120
local total = 0
local visited = 0
for w = 1, walks do
  for g, inner in pairs(tree) do
    for _, value in pairs(inner) do
      total = (total + value + g) % 1000003
      visited = visited + 1
    end
  end
  for g in pairs(tree) do
    local inner = tree[g]
    for key in pairs(inner) do
      total = (total + inner[key] * 3) % 1000003
      visited = visited + 1
    end
  end
end
print("dictwalk " .. groupCount .. " " .. visited .. " " .. total)
