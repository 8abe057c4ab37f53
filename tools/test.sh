#!/usr/bin/env bash
# Builds and runs the tests in four configurations, each in its own folder:
#   build       release build: unit tests and script tests
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer: every test
#   build-32    the 32-bit interpreter Vorn32: script tests (GoogleTest is 64-bit only);
#               on a kernel without 32-bit support they run through qemu-i386
#               (tools/launcher32.sh decides; tools/setup.sh installs qemu-user)
#   build-tsan  ThreadSanitizer: the tests that run several threads at once
#               (script threads, pages, sockets, the example web server, shared output
#               and locks)
#   editors/vscode  the VS Code extension: grammar check and .vsix (tools/vscode.sh)
#   build-windows/win64, build-windows/win32
#               Vorn.exe, VornCommonLib64.dll and Vorn32.exe cross-built with MinGW-w64
#               and tested under Wine (tools/windows-stage.sh)
# The release build runs its script tests a second time with every fast path and
# cache of the evaluator off (VORN_NO_FAST_PATHS=1): both ways must give the same.
# The editor's window (Qt) is built and tested in the release build only; its
# logic is unit-tested in the sanitized build too.
# Every configuration runs even when an earlier one fails; the exit status is
# non-zero when anything failed to build or any test failed.
set -uo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh || exit 1

log_dir=$(mktemp -d)
trap 'rm -rf "$log_dir"' EXIT
failed_configurations=()
total_passed=0
total_failed=0

# build_configuration <label> <build dir> <cmake options...>: configures and
# builds; non-zero (and noted as failed) when either step fails.
build_configuration() {
  local label=$1 dir=$2
  shift 2
  echo "=== $label: configure and build ($dir)"
  if ! cmake -S . -B "$dir" "$@" >"$log_dir/$label.configure" 2>&1; then
    cat "$log_dir/$label.configure"
    echo "=== $label: configure FAILED"
    failed_configurations+=("$label (configure)")
    return 1
  fi
  if ! cmake --build "$dir" -j2 >"$log_dir/$label.build" 2>&1; then
    cat "$log_dir/$label.build"
    echo "=== $label: build FAILED"
    failed_configurations+=("$label (build)")
    return 1
  fi
  grep -E 'warning:' "$log_dir/$label.build" | sort -u || true
}

# run_configuration <label> <build dir> <seconds per test case> <test name pattern, or ""> <cmake options...>
run_configuration() {
  local label=$1 dir=$2 case_timeout=$3 pattern=$4
  shift 4
  local started=$SECONDS
  build_configuration "$label" "$dir" "$@" || return
  local launcher
  launcher=$(sed -n 's/^VORN_LAUNCHER:STRING=//p' "$dir/CMakeCache.txt")
  if [[ -n "$launcher" ]]; then
    echo "=== $label: this kernel cannot run the program directly; tests run it through $launcher"
  fi

  local selection=()
  [[ -n "$pattern" ]] && selection=(-R "$pattern")
  [[ -n "${ctest_exclude:-}" ]] && selection+=(-E "$ctest_exclude")
  [[ -n "${ctest_repeat:-}" ]] && selection+=(--repeat "$ctest_repeat")
  run_tests "$label" "$dir" "$case_timeout" "${selection[@]}"
  echo "=== $label: done in $((SECONDS - started)) s"
}

# run_tests <label> <build dir> <seconds per test case> <ctest options...>
run_tests() {
  local label=$1 dir=$2 case_timeout=$3
  shift 3
  echo "=== $label: tests"
  local ctest_log="$log_dir/$label.ctest"
  (cd "$dir" && VORN_TEST_TIMEOUT=$case_timeout ctest --output-on-failure -j2 "$@") 2>&1 | tee "$ctest_log"
  local status=${PIPESTATUS[0]}
  local summary passed failed total
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$ctest_log" | tail -n 1)
  if [[ -n "$summary" ]]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((total - failed))
    total_passed=$((total_passed + passed))
    total_failed=$((total_failed + failed))
  fi
  if [[ $status -ne 0 ]]; then
    failed_configurations+=("$label (tests)")
  fi
}

# Sanitized and emulated code runs several times slower, so its cases get more time.
run_configuration release build 60 "" -DCMAKE_BUILD_TYPE=Release
VORN_NO_FAST_PATHS=1 run_tests no-fast-paths build 60 -L script
run_configuration asan build-asan 180 "" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=ON -DVORN_IDE=OFF
run_configuration 32bit build-32 180 "" -DCMAKE_BUILD_TYPE=Release -DVORN_32BIT=ON
run_configuration tsan build-tsan 180 "^(script/(threads|pages|sockets)/|examples/webserver|unit/(OutputStreamThreads|ReentrantLock)\.)" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_TSAN=ON -DVORN_IDE=OFF

# The VS Code extension: its grammar checked against the samples, and packaged.
echo "=== vscode: grammar check and package"
vscode_started=$SECONDS
if ! bash tools/vscode.sh >"$log_dir/vscode.log" 2>&1; then
  cat "$log_dir/vscode.log"
  failed_configurations+=("vscode")
fi
echo "=== vscode: done in $((SECONDS - vscode_started)) s"

# Windows: the cross toolchain and Wine are installed for this stage only.
source tools/windows-stage.sh
run_windows_stage

echo
if [[ ${#failed_configurations[@]} -ne 0 ]]; then
  echo "FAILED: ${failed_configurations[*]}"
fi
echo "total: $total_passed passed, $total_failed failed"
[[ ${#failed_configurations[@]} -eq 0 ]]
