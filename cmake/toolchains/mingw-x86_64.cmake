# Cross-builds the 64-bit Windows programs (Vorn.exe, VornCommonLib64.dll)
# with Debian's MinGW-w64.
set(VORN_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
