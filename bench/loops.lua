-- Integer loops: nested counting loops; the sum stays below 2^31.
local n = 4000
local acc = 0
for i = 0, n - 1 do
  for j = 0, n - 1 do
    acc = (acc + i * j + j) % 1000003
  end
end
print("loops " .. n .. " " .. acc)
