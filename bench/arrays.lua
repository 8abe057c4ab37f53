-- Array work: append pseudo-random numbers, index them, sum them and sort them.
local n = 1500000
local a = {}
local x = 12345
for i = 0, n - 1 do
  x = (x * 75 + 74) % 65537
  a[#a + 1] = x
end
local total = 0
for i = 1, n do
  total = (total + a[i]) % 1000003
end
for i = 2, n do
  a[i] = (a[i] + a[i - 1]) % 65537
end
table.sort(a)
local check = 0
for i = 1, n, 7 do
  check = (check * 31 + a[i]) % 1000003
end
print("arrays " .. n .. " " .. total .. " " .. a[1] .. " " .. a[n] .. " " .. check)
