-- Dictionary insert, lookup and iteration with string and integer keys.
local n = 600000
local d = {}
for i = 0, n - 1 do
  d["k" .. i] = i
end
for i = 0, n - 1 do
  d[i * 3] = i % 7
end
local hits = 0
for i = 0, 2 * n - 1, 2 do
  if d["k" .. i] ~= nil then hits = hits + 1 end
  if d[i] ~= nil then hits = hits + 1 end
end
local total = 0
local count = 0
for _, v in pairs(d) do
  total = (total + v) % 1000003
  count = count + 1
end
print("dict " .. count .. " " .. hits .. " " .. count .. " " .. total)
