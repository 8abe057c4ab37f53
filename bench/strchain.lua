-- Strings built by chains of .. with tostring, then searched, replaced and split.
local function split(text, separator)
  local pieces = {}
  local start = 1
  while true do
    local at = string.find(text, separator, start, true)
    if not at then break end
    pieces[#pieces + 1] = string.sub(text, start, at - 1)
    start = at + #separator
  end
  pieces[#pieces + 1] = string.sub(text, start)
  return pieces
end

local n = 50000
local total = 0
local found = 0
for i = 0, n - 1 do
  local s = "id=" .. tostring(i) .. ";name=user" .. tostring(i % 97) .. ";score=" .. tostring(i * 7 % 1000) .. ";"
  local t = string.gsub(s, "user", "member")
  local parts = split(t, ";")
  total = (total + #parts[2] + string.find(t, "score", 1, true) - 1) % 1000003
  if string.find(parts[3], "=9", 1, true) then found = found + 1 end
end
print("strchain " .. n .. " " .. total .. " " .. found)
