-- A dictionary counted by string key: words made from numbers are counted,
-- looked up again, and the counts walked in key order.
local n = 200000
local counts = {}
local size = 0
for i = 0, n - 1 do
  local word = "w" .. tostring((i % 5003) * 7919 % 5003)
  local seen = counts[word]
  if seen == nil then
    counts[word] = 1
    size = size + 1
  else
    counts[word] = seen + 1
  end
end
local hits = 0
for i = 0, 9999 do
  if counts["w" .. tostring(i)] ~= nil then hits = hits + 1 end
end
local words = {}
for word in pairs(counts) do words[#words + 1] = word end
table.sort(words)
local weighted = 0
for _, word in ipairs(words) do
  weighted = (weighted + counts[word] * #word) % 1000003
end
print("wordcount " .. size .. " " .. hits .. " " .. weighted)
