-- Floating-point kernel with library calls: the spectral norm of an infinite
-- matrix, approximated by power iteration, the root through math.sqrt.
local function a(i, j)
  return 1.0 / ((i + j) * (i + j + 1) / 2 + i + 1)
end

local function multiplyAv(v, out, n)
  for i = 0, n - 1 do
    local sum = 0.0
    for j = 0, n - 1 do sum = sum + a(i, j) * v[j] end
    out[i] = sum
  end
end

local function multiplyAtv(v, out, n)
  for i = 0, n - 1 do
    local sum = 0.0
    for j = 0, n - 1 do sum = sum + a(j, i) * v[j] end
    out[i] = sum
  end
end

local function multiplyAtAv(v, out, tmp, n)
  multiplyAv(v, tmp, n)
  multiplyAtv(tmp, out, n)
end

local n = 300
local u, v, tmp = {}, {}, {}
for i = 0, n - 1 do
  u[i] = 1.0
  v[i] = 0.0
  tmp[i] = 0.0
end
for _ = 1, 10 do
  multiplyAtAv(u, v, tmp, n)
  multiplyAtAv(v, u, tmp, n)
end
local vBv, vv = 0.0, 0.0
for i = 0, n - 1 do
  vBv = vBv + u[i] * v[i]
  vv = vv + v[i] * v[i]
end
print(string.format("spectral %d %.9f", n, math.sqrt(vBv / vv)))
