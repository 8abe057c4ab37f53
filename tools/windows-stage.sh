# The Windows stage of tools/test.sh (sourced by it; uses its functions):
# Vorn.exe, VornCommonLib64.dll and the native test libraries, and Vorn32.exe,
# cross-built with MinGW-w64 and tested under Wine in a prefix of their own
# under build-windows/. The 64-bit build runs every script test, the command
# line, the native tests and the example web server (answered by curl from
# Linux); the 32-bit build runs the script tests when this kernel can run
# 32-bit code (Wine runs 32-bit Windows programs through the kernel's own
# 32-bit support, which an emulator cannot stand in for).
# Both cross-builds are unity builds (a few large files compile much faster
# than many small ones that each read the Windows headers), and the 32-bit
# build runs while the 64-bit tests, which mostly wait on Wine, run.

windows_root=build-windows
source tools/windows-ide-stage.sh

# wine_runs_32bit: whether Wine can run a 32-bit Windows program here.
wine_runs_32bit() {
  local probe_dir status
  probe_dir=$(mktemp -d)
  printf 'int main(void) { return sizeof(void*) == 4 ? 0 : 1; }\n' >"$probe_dir/probe.c"
  status=1
  if i686-w64-mingw32-gcc-posix -static -o "$probe_dir/probe.exe" "$probe_dir/probe.c" 2>/dev/null; then
    timeout 60 wine "$probe_dir/probe.exe" >/dev/null 2>&1 && status=0
  fi
  rm -rf "$probe_dir"
  return $status
}

# start_wine: a fresh prefix when there is none, and a server kept warm for
# the whole stage, so that each program starts in milliseconds.
start_wine() {
  export WINEPREFIX=$PWD/$windows_root/wine-prefix
  export WINEDEBUG=-all
  # No debugger writing to standard output, no offer to install .NET or a
  # browser engine when the prefix is made.
  export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
  unset DISPLAY
  # Debian's `wine` and `wineboot` start the 32-bit loader, which a kernel
  # without 32-bit support cannot run; the 64-bit loader serves both here.
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  fi
  wineserver -p
  /usr/lib/wine/wine64 wineboot >/dev/null 2>&1 || true
}

stop_wine() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

run_windows_stage() {
  local started=$SECONDS
  echo "=== windows: toolchain and Wine"
  if ! bash tools/setup-windows.sh "$windows_root"; then
    failed_configurations+=("windows (setup)")
    return
  fi
  local jsoncpp=$PWD/$windows_root/third_party/jsoncpp
  start_wine
  echo "=== windows: Wine prefix ready in $((SECONDS - started)) s"

  # Not run under Wine, for its stated reason.
  echo "=== windows: SKIPPED script/library/files_inside_links (Wine's mklink makes no symbolic links)"
  local ctest_exclude="^script/library/files_inside_links$"
  # Wine's server connection now and then resets under a test ("wine client
  # error: recvmsg"), which fails that test with no fault of the program's: a
  # failed test runs once more, and the log shows both runs.
  local ctest_repeat="until-pass:2"
  local win64=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake
    -DVORN_JSONCPP_SOURCE="$jsoncpp" -DVORN_IDE=OFF -DCMAKE_UNITY_BUILD=ON)
  local win32=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake
    -DVORN_32BIT=ON -DVORN_IDE=OFF -DCMAKE_UNITY_BUILD=ON)

  local step=$SECONDS
  build_configuration windows64 "$windows_root/win64" "${win64[@]}"
  local built64=$?
  echo "=== windows64: built in $((SECONDS - step)) s"
  step=$SECONDS
  build_configuration windows32 "$windows_root/win32" "${win32[@]}" >"$log_dir/windows32.stage" 2>&1 &
  local build32=$!
  if [[ $built64 -eq 0 ]]; then
    run_tests windows64 "$windows_root/win64" 120 -E "$ctest_exclude" --repeat "$ctest_repeat"
    echo "=== windows64: tests done in $((SECONDS - step)) s"
  fi
  local built32=0
  wait $build32 || built32=1
  cat "$log_dir/windows32.stage"
  if [[ $built32 -ne 0 ]]; then
    failed_configurations+=("windows32 (build)")
  elif wine_runs_32bit; then
    step=$SECONDS
    run_tests windows32 "$windows_root/win32" 120 -R "^script/" -E "$ctest_exclude" --repeat "$ctest_repeat"
    echo "=== windows32: tests done in $((SECONDS - step)) s"
  else
    echo "=== windows32: built; tests SKIPPED: this kernel cannot run 32-bit code, which Wine needs for 32-bit Windows programs"
  fi
  run_windows_ide_stage
  stop_wine
  echo "=== windows: done in $((SECONDS - started)) s"
}
