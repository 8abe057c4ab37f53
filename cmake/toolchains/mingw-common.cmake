# What the MinGW-w64 toolchain files beside this one share; each sets
# VORN_MINGW_TARGET (the compilers' target name) and CMAKE_SYSTEM_PROCESSOR
# first. The -posix compilers have std::thread; the -win32 ones do not.
# Everything links statically, so the programs need no MinGW run-time DLLs
# beside them.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${VORN_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORN_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${VORN_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORN_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
