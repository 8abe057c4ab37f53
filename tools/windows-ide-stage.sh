# The editor's part of the Windows stage (sourced by tools/windows-stage.sh,
# run while its Wine server is warm; uses tools/test.sh's functions):
# VornIDE.exe, the editor's logic tests and a stand-in interpreter, built in
# build-windows/ide64 (only those targets: the interpreter is the win64
# build's), then the logic tests under Wine and the window test, which drives
# the editor on an X virtual framebuffer of its own and leaves a screenshot of
# each theme in build-windows/ide64/ide-screenshots.

run_windows_ide_stage() {
  local started=$SECONDS
  local label=windows-ide dir=$windows_root/ide64
  echo "=== $label: configure and build ($dir)"
  if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake \
    -DVORN_JSONCPP_SOURCE="$PWD/$windows_root/third_party/jsoncpp" -DVORN_IDE=ON \
    -DVORN_SCINTILLA_SOURCE="$PWD/$windows_root/third_party/scite" >"$log_dir/$label.configure" 2>&1; then
    cat "$log_dir/$label.configure"
    echo "=== $label: configure FAILED"
    failed_configurations+=("$label (configure)")
    return
  fi
  if ! cmake --build "$dir" -j2 --target vorn_ide vorn_ide_core_tests vorn_ide_stand_in \
    >"$log_dir/$label.build" 2>&1; then
    cat "$log_dir/$label.build"
    echo "=== $label: build FAILED"
    failed_configurations+=("$label (build)")
    return
  fi
  grep -E 'warning:' "$log_dir/$label.build" | sort -u || true
  echo "=== $label: built in $((SECONDS - started)) s"
  run_tests "$label" "$dir" 120 -R '^ide/'
  echo "=== $label: screenshots of the themes in $dir/ide-screenshots"
  echo "=== $label: done in $((SECONDS - started)) s"
}
