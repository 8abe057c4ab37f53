-- Floating-point kernel: count the points of a grid inside the Mandelbrot set.
local size = 640
local limit = 80
local inside = 0
local escapedSteps = 0
for py = 0, size - 1 do
  local ci = py * 2.0 / size - 1.0
  for px = 0, size - 1 do
    local cr = px * 3.0 / size - 2.0
    local zr, zi = 0.0, 0.0
    local k = 0
    while k < limit do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      if zr * zr + zi * zi > 4.0 then break end
      k = k + 1
    end
    if k == limit then
      inside = inside + 1
    else
      escapedSteps = escapedSteps + k
    end
  end
end
print("mandelbrot " .. size .. " " .. inside .. " " .. escapedSteps)
