"""The command line's progress line in a real terminal: `calcwire send` of a
large file to the virtual TI-92 draws one line, redrawn in place, with the
bytes so far of the total, the speed and the time left, and erases it before
its closing line, which is the last thing on the screen; a receive leaves
only its closing line too (the silent commands' lines:
test_cli_silent_progress.py).

    test_cli_progress.py CALCWIRE
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import group_file, program_bytes, screen_text_in, write_file  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

CONTENT_BYTES = 20000

LINE = re.compile(r"  ([\d.]+ K?B) of ([\d.]+ K?B)  [\d.]+ K?B/s  \d+:\d\d left")


def progress_lines(screen):
    return [line for line in screen.splitlines() if " of " in line or "/s" in line]


def text_lines(screen):
    return [line.rstrip() for line in screen.splitlines() if line.strip()]


def test_send(program):
    term = TerminalSession(program, ["send", "big.92@", "--port", "virtual"])
    try:
        write_file(os.path.join(term.work, "big.92@"), group_file(
            [(name, program_bytes(CONTENT_BYTES, seed)) for seed, name in enumerate(["big1", "big2", "big3"])]))
        with term:
            drawn = term.wait_until(lambda: next((line for line in progress_lines(term.screen())
                                                  if LINE.fullmatch(line.rstrip())), None), "the progress line")
            assert LINE.fullmatch(drawn.rstrip()), drawn
            result = term.wait_for_exit(limit=120)
            screen = term.screen()
            assert result.exit_code == 0, screen
            assert progress_lines(screen) == [], "the progress line is still there:\n" + screen
            lines = text_lines(screen)
            assert lines[-1] == "sent 3 variables (60,006 bytes) from big.92@", screen
            assert "sending big3 (20,002 bytes)" in lines, screen
            assert screen_text_in(screen) is None, screen
    finally:
        term.close()


def test_receive(program):
    term = TerminalSession(program, ["receive", "got.92@", "--port", "virtual"])
    try:
        with term:
            result = term.wait_for_exit(limit=120)
            screen = term.screen()
            assert result.exit_code == 0, screen
            assert progress_lines(screen) == [], "the progress line is still there:\n" + screen
            assert re.fullmatch(r"received \d+ variables \([\d,]+ bytes\) into got\.92@", text_lines(screen)[-1]), screen
            assert screen_text_in(screen) is None, screen
    finally:
        term.close()


def test(program):
    test_send(program)
    test_receive(program)


if __name__ == "__main__":
    run_test(test)
