-- String building: s = s .. x in a loop, restarting the string every round so
-- that each string stays a few kilobytes long.
local rounds = 4000
local pieces = 2000
local total = 0
local s = ""
for r = 0, rounds - 1 do
  s = ""
  for j = 0, pieces - 1 do
    s = s .. ((r + j) % 10)
  end
  total = total + #s
end
print("strings " .. rounds .. " " .. total .. " " .. s:sub(1, 12))
