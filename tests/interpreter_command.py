"""How the test runners start an interpreter program.

Every runner that starts Vorn or Vorn32 builds its command line here, so that
a program which this machine cannot run directly (a 32-bit build on a kernel
without 32-bit support, a Windows build) starts through its launcher
(qemu-i386, wine) in one place. The platform's rules that a runner must know
about the program's output are here too.
"""

import os
import shlex


def add_launcher_option(parser):
    parser.add_argument(
        "--launcher",
        default="",
        help="command that runs the interpreter program (e.g. qemu-i386, wine); empty to run it directly",
    )


def interpreter_command(program, launcher=""):
    """The argument list that starts `program`, through `launcher` when one is given."""
    return shlex.split(launcher) + [program]


def is_windows_program(program):
    """True for a Windows build of the interpreter (Vorn.exe, Vorn32.exe)."""
    return program.lower().endswith(".exe")


def text_mode_output(text):
    """What a Windows program's text-mode standard output makes of `text`:
    every line feed is written as carriage return plus line feed, also one
    that already follows a carriage return."""
    return text.replace(b"\n", b"\r\n")


def address_space_is_bounded(program, launcher):
    """Whether a program run through `launcher` meets a memory limit of its
    own: a 32-bit program runs out of its 32-bit address space; a 64-bit
    Windows program under Wine has no limit that a test could set."""
    if not launcher:
        return True
    return os.path.basename(program).lower().startswith("vorn32")
