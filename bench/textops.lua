-- String methods on big strings: split, replace, find and substr.
local function split(s, sep)
  local parts = {}
  local start = 1
  while true do
    local q = string.find(s, sep, start, true)
    if not q then break end
    parts[#parts + 1] = string.sub(s, start, q - 1)
    start = q + #sep
  end
  parts[#parts + 1] = string.sub(s, start)
  return parts
end

local s = "alpha,beta,gamma,delta,epsilon;"
for i = 1, 13 do
  s = s .. s
end
local rounds = 250
local pieces, replaced, found, letters = 0, 0, 0, 0
for r = 0, rounds - 1 do
  local parts = split(s, ",")
  pieces = pieces + #parts
  local t = string.gsub(s, "beta", "B" .. (r % 10))
  replaced = replaced + #t
  local pos = string.find(t, ";", 1, true)
  while pos do
    found = found + 1
    pos = string.find(t, ";", pos + 1, true)
  end
  for k = 0, 19999 do
    letters = (letters + #string.sub(s, k * 7 + 1, k * 7 + 5)) % 1000003
  end
end
print("textops " .. #s .. " " .. pieces .. " " .. replaced .. " " .. found .. " " .. letters)
