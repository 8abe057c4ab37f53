# A million calls of the same native function through ctypes, with the same
# parameter blocks (build/VornExample.so): the arguments are built and the
# result read and freed through the library's own block functions.
import ctypes
import os


class ParamItem(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("size", ctypes.c_int32), ("kind", ctypes.c_int32)]


class ParamBlock(ctypes.Structure):
    _fields_ = [("capacity", ctypes.c_int32), ("count", ctypes.c_int32), ("items", ctypes.POINTER(ParamItem))]


BlockPointer = ctypes.POINTER(ParamBlock)
lib = ctypes.CDLL(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "VornExample.so"))
lib.create_params.restype = BlockPointer
lib.create_params.argtypes = [ctypes.c_int]
lib.add_int.argtypes = [BlockPointer, ctypes.c_longlong]
lib.add.restype = BlockPointer
lib.add.argtypes = [BlockPointer]
lib.delete_params.argtypes = [BlockPointer]

total = 0
for i in range(1000000):
    arguments = lib.create_params(2)
    lib.add_int(arguments, i)
    lib.add_int(arguments, 1)
    result = lib.add(arguments)
    total += ctypes.cast(result.contents.items[0].data, ctypes.POINTER(ctypes.c_longlong)).contents.value - i
    lib.delete_params(arguments)
    lib.delete_params(result)
print(total)
