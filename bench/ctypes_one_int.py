# The yardstick for a native call: a million ctypes calls of a trivial C
# function taking one int (the C library's abs). bench/nativecall.vn makes a
# million _calllib calls and prints the same total, so the two times compare
# a Vorn native call with the cheapest call Python can make into C:
#   taskset -c 0 /usr/bin/time -f "%U+%S s" build/Vorn bench/nativecall.vn
#   taskset -c 0 /usr/bin/time -f "%U+%S s" python3 bench/ctypes_one_int.py
import ctypes

libc = ctypes.CDLL(None)
absolute = libc.abs
absolute.argtypes = [ctypes.c_int]
absolute.restype = ctypes.c_int
total = 0
for i in range(1000000):
    total += absolute(1)
print(total)
