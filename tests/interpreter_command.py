"""How the test runners start an interpreter program.

Every runner that starts Vorn or Vorn32 builds its command line here, so that
a program which this machine cannot run directly (a 32-bit build on a kernel
without 32-bit support, later a Windows build) starts through its launcher
(qemu-i386, wine) in one place.
"""

import shlex


def add_launcher_option(parser):
    parser.add_argument(
        "--launcher",
        default="",
        help="command that runs the interpreter program (e.g. qemu-i386); empty to run it directly",
    )


def interpreter_command(program, launcher=""):
    """The argument list that starts `program`, through `launcher` when one is given."""
    return shlex.split(launcher) + [program]
