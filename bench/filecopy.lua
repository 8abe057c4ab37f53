-- Files: write a 100 MB file, copy it in 1 MB chunks, check the copy's size,
-- remove both (under /tmp).
local chunk = "0123456789abcdef"
while #chunk < 1048576 do chunk = chunk .. chunk end
local source = "/tmp/vorn-bench-filecopy-lua.src"
local target = "/tmp/vorn-bench-filecopy-lua.dst"
local out = assert(io.open(source, "wb"))
for _ = 1, 100 do out:write(chunk) end
out:close()
local input = assert(io.open(source, "rb"))
out = assert(io.open(target, "wb"))
local copied = 0
local piece = input:read(1048576)
while piece do
  out:write(piece)
  copied = copied + #piece
  piece = input:read(1048576)
end
input:close()
out:close()
local check = assert(io.open(target, "rb"))
local size = check:seek("end")
check:close()
os.remove(source)
os.remove(target)
print(string.format("filecopy %d %d", copied, size))
