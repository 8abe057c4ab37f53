-- Floating-point kernel with library calls: the n-body simulation of five
-- planets, distances through math.sqrt.
local function energy(x, y, z, vx, vy, vz, m, n)
  local e = 0.0
  for i = 1, n do
    e = e + 0.5 * m[i] * (vx[i] * vx[i] + vy[i] * vy[i] + vz[i] * vz[i])
    for j = i + 1, n do
      local dx = x[i] - x[j]
      local dy = y[i] - y[j]
      local dz = z[i] - z[j]
      e = e - m[i] * m[j] / math.sqrt(dx * dx + dy * dy + dz * dz)
    end
  end
  return e
end

local function main()
  local pi = 3.141592653589793
  local solarMass = 4.0 * pi * pi
  local daysPerYear = 365.24
  local x = {0.0, 4.84143144246472090231, 8.34336671824457987157, 12.89436956213913099134, 15.37969711485091650616}
  local y = {0.0, -1.16032004402742838778, 4.1247985641243047894, -15.11115140169863124697, -25.91931460998796410422}
  local z = {0.0, -0.10362204447112310923, -0.40352341711432138105, -0.22330757889265573368, 0.17925877295037118131}
  local vx = {0.0, 0.00166007664274403694, -0.00276742510726862411, 0.00296460137564761618, 0.00268067772490389322}
  local vy = {0.0, 0.00769901118419740425, 0.00499852801234917238, 0.0023784717395948095, 0.00162824170038242295}
  local vz = {0.0, -0.0000690460016972063, 0.00002304172975737639, -0.00002965895685402376, -0.00009515922545197159}
  local m = {1.0, 0.00095479193842432661, 0.00028588598066613081, 0.00004366244043351563, 0.00005151389020466115}
  local n = 5
  for i = 1, n do
    vx[i] = vx[i] * daysPerYear
    vy[i] = vy[i] * daysPerYear
    vz[i] = vz[i] * daysPerYear
    m[i] = m[i] * solarMass
  end
  local px, py, pz = 0.0, 0.0, 0.0
  for i = 1, n do
    px = px + vx[i] * m[i]
    py = py + vy[i] * m[i]
    pz = pz + vz[i] * m[i]
  end
  vx[1] = 0.0 - px / solarMass
  vy[1] = 0.0 - py / solarMass
  vz[1] = 0.0 - pz / solarMass
  local before = energy(x, y, z, vx, vy, vz, m, n)
  local steps = 100000
  local dt = 0.01
  local sqrt = math.sqrt
  for s = 1, steps do
    for i = 1, n do
      for j = i + 1, n do
        local dx = x[i] - x[j]
        local dy = y[i] - y[j]
        local dz = z[i] - z[j]
        local d2 = dx * dx + dy * dy + dz * dz
        local mag = dt / (d2 * sqrt(d2))
        local mj = m[j] * mag
        local mi = m[i] * mag
        vx[i] = vx[i] - dx * mj
        vy[i] = vy[i] - dy * mj
        vz[i] = vz[i] - dz * mj
        vx[j] = vx[j] + dx * mi
        vy[j] = vy[j] + dy * mi
        vz[j] = vz[j] + dz * mi
      end
    end
    for i = 1, n do
      x[i] = x[i] + dt * vx[i]
      y[i] = y[i] + dt * vy[i]
      z[i] = z[i] + dt * vz[i]
    end
  end
  print(string.format("nbody %d %.9f %.9f", steps, before, energy(x, y, z, vx, vy, vz, m, n)))
end

main()
