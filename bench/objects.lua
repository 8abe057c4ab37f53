-- Objects with method calls: particles that move and bounce inside a box.
local Particle = {}
Particle.__index = Particle

function Particle.new(x, y, vx, vy)
  return setmetatable({ x = x, y = y, vx = vx, vy = vy }, Particle)
end

function Particle:step(size)
  self.x = self.x + self.vx
  self.y = self.y + self.vy
  if self.x < 0 or self.x >= size then
    self.vx = 0 - self.vx
    self.x = self.x + 2 * self.vx
  end
  if self.y < 0 or self.y >= size then
    self.vy = 0 - self.vy
    self.y = self.y + 2 * self.vy
  end
end

function Particle:position()
  return self.x * 1000 + self.y
end

local count = 1000
local steps = 6000
local size = 997
local particles = {}
for i = 0, count - 1 do
  particles[i + 1] = Particle.new(i % size, (i * 7) % size, i % 5 + 1, i % 3 + 1)
end
for s = 1, steps do
  for i = 1, count do
    particles[i]:step(size)
  end
end
local check = 0
for i = 1, count do
  check = (check + particles[i]:position()) % 1000003
end
print("objects " .. count .. " " .. steps .. " " .. check)
