# Cross-builds the 32-bit Windows interpreter (Vorn32.exe) with Debian's
# MinGW-w64; configure with -DVORN_32BIT=ON. SSE arithmetic keeps
# floating-point results identical to the 64-bit build (x87 rounds
# differently); the VC2005 compatibility switch makes time_t 64 bits wide.
set(VORN_MINGW_TARGET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -D__MINGW_USE_VC2005_COMPAT")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -D__MINGW_USE_VC2005_COMPAT")
