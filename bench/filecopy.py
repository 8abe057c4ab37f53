# Files: write a 100 MB file, copy it in 1 MB chunks, check the copy's size,
# remove both (under /tmp).
import os


def main():
    chunk = b"0123456789abcdef"
    while len(chunk) < 1048576:
        chunk = chunk + chunk
    source = "/tmp/vorn-bench-filecopy-py.src"
    target = "/tmp/vorn-bench-filecopy-py.dst"
    with open(source, "wb") as out:
        for _ in range(100):
            out.write(chunk)
    copied = 0
    with open(source, "rb") as src, open(target, "wb") as out:
        piece = src.read(1048576)
        while piece:
            out.write(piece)
            copied += len(piece)
            piece = src.read(1048576)
    size = os.path.getsize(target)
    os.remove(source)
    os.remove(target)
    print("filecopy", copied, size)


main()
