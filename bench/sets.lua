-- Sets as tables: insert, look up, walk in order, and the three set operations.
local function size(set)
  local count = 0
  for _ in pairs(set) do count = count + 1 end
  return count
end

local n = 200000
local a, b = {}, {}
for i = 0, n - 1 do
  a[i * 7919 % 300007] = true
  b[i * 9973 % 300007 + 1] = true
end
local hits = 0
for i = 0, n - 1, 2 do
  if a[i] then hits = hits + 1 end
end
local ordered = {}
for value in pairs(a) do ordered[#ordered + 1] = value end
table.sort(ordered)
local total = 0
for _, value in ipairs(ordered) do total = (total + value) % 1000003 end
local u, x, d = {}, {}, {}
for value in pairs(a) do
  u[value] = true
  if b[value] then x[value] = true else d[value] = true end
end
for value in pairs(b) do u[value] = true end
print(string.format("sets %d %d %d %d %d %d %d", size(a), size(b), hits, total, size(u), size(x), size(d)))
