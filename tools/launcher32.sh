#!/usr/bin/env bash
# Decides how 32-bit x86 programs run on this machine and prints the command
# that must precede such a program: nothing when the kernel runs them natively,
# "qemu-i386" when only the user-mode emulator can. A tiny 32-bit program is
# built and tried once per call. Exits non-zero, with a message on standard
# error, when no 32-bit program can be built or run at all.
#   --probe   only report the way: prints "native", "emulator" or "none"
#             (always exit 0; used by setup.sh to decide what to install)
set -uo pipefail

probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT

printf 'int main(void) { return sizeof(void*) == 4 ? 0 : 1; }\n' >"$probe_dir/probe.c"
way=none
if cc -m32 -o "$probe_dir/probe" "$probe_dir/probe.c" 2>"$probe_dir/build.log"; then
  if "$probe_dir/probe" 2>/dev/null; then
    way=native
  elif command -v qemu-i386 >/dev/null 2>&1 && qemu-i386 "$probe_dir/probe" 2>/dev/null; then
    way=emulator
  fi
fi

if [[ "${1:-}" == "--probe" ]]; then
  echo "$way"
  exit 0
fi

case "$way" in
  native) echo "" ;;
  emulator) echo "qemu-i386" ;;
  *)
    if [[ -s "$probe_dir/build.log" ]]; then cat "$probe_dir/build.log" >&2; fi
    echo "32-bit programs can neither run natively on this machine nor through qemu-i386" \
      "(install g++-multilib and qemu-user)" >&2
    exit 1
    ;;
esac
