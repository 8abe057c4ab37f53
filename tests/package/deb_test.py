#!/usr/bin/env python3
"""Checks the Debian package that `cpack -G DEB` made in the build folder,
without installing it: its control fields and scripts (dpkg-deb -I, -e), its
file list (dpkg-deb -c), then, unpacked with dpkg -x into a scratch root, the
desktop entry and its icon, the gzipped changelog, the interpreter running a
sample, and examples/native built against the unpacked header through its
pkg-config file and loaded by that interpreter.
"""

import argparse
import glob
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

COMMAND_SECONDS = 120
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
EXPECTED_FILES = [
    "usr/bin/Vorn",
    "usr/bin/VornIDE",
    "usr/lib/vorn/Vorn",
    "usr/lib/vorn/VornIDE",
    "usr/lib/vorn/VornCommonLib64.so",
    "usr/lib/vorn/examples/hello.vn",
    "usr/lib/vorn/examples/native/Makefile",
    "usr/share/applications/vorn-ide.desktop",
    "usr/share/icons/hicolor/scalable/apps/vorn-ide.svg",
    "usr/share/doc/vorn/copyright",
    "usr/share/doc/vorn/changelog.gz",
    "usr/include/vorn/vorn_native.h",
    "usr/share/pkgconfig/vorn-native.pc",
] + [f"usr/share/icons/hicolor/{size}x{size}/apps/vorn-ide.png" for size in ICON_SIZES]
NATIVE_OUTPUT = "5 \n2.500000 \nHello, Vorn! \none! \ntwo! \nfrom another thread! \n"  # print ends with " \n"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(command, **options):
    """The completed process of `command`, its output as text."""
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          timeout=COMMAND_SECONDS, **options)


def control_fields(text):
    """The fields of a control file; continuation lines joined with newlines."""
    fields = {}
    name = None
    for line in text.splitlines():
        if line.startswith((" ", "\t")) and name:
            fields[name] += "\n" + line.strip()
        elif ":" in line:
            name, _, value = line.partition(":")
            name = name.strip()
            fields[name] = value.strip()
    return fields


def check_control(deb, scratch):
    fields = control_fields(run(["dpkg-deb", "-f", deb]).stdout)
    check(fields.get("Recommends") == "xterm | x-terminal-emulator, xdg-utils",
          f"Recommends: {fields.get('Recommends')!r}")
    maintainer = fields.get("Maintainer", "")
    check("<" in maintainer and "@" in maintainer and "localhost" not in maintainer,
          f"Maintainer: {maintainer!r}")
    description = fields.get("Description", "").split("\n")
    check(len(description) > 3 and all(len(line) <= 80 for line in description),
          f"Description is not a summary and a long text: {description!r}")

    control = os.path.join(scratch, "control")
    check(run(["dpkg-deb", "-e", deb, control]).returncode == 0, "dpkg-deb -e failed")
    for name in os.listdir(control):
        with open(os.path.join(control, name), errors="replace") as file:
            commands = [line for line in file if not line.lstrip().startswith("#")]
        check(not any("ldconfig" in line for line in commands),
              f"control file {name} runs ldconfig for the private folder")


def check_files(deb):
    listing = run(["dpkg-deb", "-c", deb]).stdout
    present = {line.split()[5].lstrip("./").split(" -> ")[0] for line in listing.splitlines() if line.split()}
    for path in EXPECTED_FILES:
        check(path in present, f"not in the package: /{path}")


def check_desktop_entry(root):
    entry = os.path.join(root, "usr/share/applications/vorn-ide.desktop")
    validated = run(["desktop-file-validate", entry])
    check(validated.returncode == 0 and validated.stdout.strip() == "",
          f"desktop-file-validate: {validated.stdout.strip()}")
    with open(entry) as file:
        fields = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
    check("Utility" in fields.get("Categories", "").split(";"), f"Categories: {fields.get('Categories')!r}")
    icon = fields.get("Icon", "")
    check(os.path.isfile(os.path.join(root, f"usr/share/icons/hicolor/scalable/apps/{icon}.svg")),
          f"the entry's Icon {icon!r} is not in the icon theme")
    for size in ICON_SIZES:
        png = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/{icon}.png")
        with open(png, "rb") as file:
            head = file.read(24)
        width = int.from_bytes(head[16:20], "big")
        check(head.startswith(b"\x89PNG") and width == size, f"{png}: not a {size} pixel PNG")


def check_changelog(root, version):
    with gzip.open(os.path.join(root, "usr/share/doc/vorn/changelog.gz"), "rt") as file:
        first = file.readline()
    check(first.startswith(f"vorn ({version})"), f"changelog starts with {first!r}")


def check_programs(root, scratch):
    hello = run([os.path.join(root, "usr/bin/Vorn"), os.path.join(root, "usr/lib/vorn/examples/hello.vn")],
                cwd=scratch)
    check(hello.stdout == "Hello World \n" and hello.returncode == 0,
          f"the unpacked Vorn ran hello.vn: status {hello.returncode}, output {hello.stdout!r}")

    # Built from the unpacked copy, against the unpacked header only.
    native = os.path.join(scratch, "native")
    shutil.copytree(os.path.join(root, "usr/lib/vorn/examples/native"), native)
    environment = dict(os.environ, PKG_CONFIG_PATH=os.path.join(root, "usr/share/pkgconfig"),
                       PKG_CONFIG_LIBDIR=os.path.join(root, "usr/share/pkgconfig"))
    flags = run(["pkg-config", "--cflags", "vorn-native"], env=environment).stdout.split()
    check([os.path.realpath(flag[2:]) for flag in flags if flag.startswith("-I")] ==
          [os.path.realpath(os.path.join(root, "usr/include/vorn"))], f"pkg-config --cflags vorn-native: {flags}")
    built = run(["make", "-C", native], env=environment)
    check(built.returncode == 0, f"make in examples/native failed:\n{built.stdout}")
    # The interpreter's own folder comes first in _loadlib's search: without
    # the packaged copy there, it loads the one just built in the current folder.
    os.remove(os.path.join(root, "usr/lib/vorn/VornExample.so"))
    ran = run([os.path.join(root, "usr/bin/Vorn"), "native.vn"], cwd=native)
    check(ran.stdout == NATIVE_OUTPUT, f"native.vn with the library built outside the tree: {ran.stdout!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the build folder cpack wrote the package into")
    parser.add_argument("--version", required=True)
    options = parser.parse_args()

    packages = glob.glob(os.path.join(options.build, f"vorn_{options.version}_*.deb"))
    if len(packages) != 1:
        print(f"expected one vorn_{options.version}_*.deb in {options.build}, found {packages}")
        return 1
    deb = packages[0]
    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "root")
        check_control(deb, scratch)
        check_files(deb)
        unpacked = run(["dpkg", "-x", deb, root])
        if unpacked.returncode != 0:
            print(f"dpkg -x failed:\n{unpacked.stdout}")
            return 1
        check_desktop_entry(root)
        check_changelog(root, options.version)
        check_programs(root, scratch)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
