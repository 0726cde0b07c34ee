"""The command line's progress line in a real terminal: `calcwire send` of a
large file to the virtual TI-92 draws one line, redrawn in place, that ends
with every byte of the total it announced, the speed and the time left
(the silent commands' lines: test_cli_silent_progress.py).

    test_cli_progress.py CALCWIRE
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import group_file, program_bytes, write_file  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

CONTENT_BYTES = 20000


LINE = re.compile(r"  ([\d.]+ K?B) of ([\d.]+ K?B)  [\d.]+ K?B/s  \d+:\d\d left")


def test(program):
    term = TerminalSession(program, ["send", "big.92@", "--port", "virtual"])
    try:
        write_file(os.path.join(term.work, "big.92@"), group_file(
            [(name, program_bytes(CONTENT_BYTES, seed)) for seed, name in enumerate(["big1", "big2", "big3"])]))
        with term:
            result = term.wait_for_exit(limit=120)
            screen = term.screen()
            assert result.exit_code == 0, screen
            lines = [line for line in screen.splitlines() if " of " in line]
            assert len(lines) == 1, screen
            match = LINE.fullmatch(lines[0].rstrip())
            assert match, lines[0]
            assert match.group(1) == match.group(2), "the line ends short of its total: " + lines[0]
            assert 'sending "big3"' in screen, screen
    finally:
        term.close()


if __name__ == "__main__":
    run_test(test)
