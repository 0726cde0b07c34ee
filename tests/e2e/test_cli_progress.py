"""The command line's progress line in a real terminal: `calcwire send` of a
large file to the virtual TI-92 draws one line, redrawn in place, with the
bytes so far of the total, the speed and the time left, and erases it before
its closing line, which is the last thing on the screen; a receive leaves
only its closing line too. A silent `calcwire get` of two variables into one
file draws its own line.

    test_cli_progress.py CALCWIRE
"""

import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import group_file, program_bytes, window_texts  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

CONTENT_BYTES = 20000


LINE = re.compile(r"  ([\d.]+ K?B) of ([\d.]+ K?B)  [\d.]+ K?B/s  \d+:\d\d left")


def test_get(program):
    term = TerminalSession(program, ["get", "demo", "hello", "-o", "both.92g", "--port", "virtual"])
    try:
        with term:
            result = term.wait_for_exit(limit=120)
            screen = term.screen()
            assert result.exit_code == 0, screen
            lines = [line for line in screen.splitlines() if " of " in line]
            assert len(lines) == 1, screen
            match = LINE.fullmatch(lines[0].rstrip())
            assert match, lines[0]
            assert match.group(1) == match.group(2), "the line does not end at its total: " + lines[0]
            assert 'Fetched 2 variables into "both.92g"' in screen, screen
    finally:
        term.close()


def progress_lines(screen):
    return [line for line in screen.splitlines() if " of " in line or "/s" in line]


def test_send(program):
    term = TerminalSession(program, ["send", "big.92@", "--port", "virtual"])
    try:
        with open(os.path.join(term.work, "big.92@"), "wb") as f:
            f.write(group_file([(name, program_bytes(CONTENT_BYTES, seed)) for seed, name in
                                enumerate(["big1", "big2", "big3"])]))
        with term:
            drawn = term.wait_until(lambda: next((line for line in progress_lines(term.screen())
                                                  if LINE.fullmatch(line.rstrip())), None), "the progress line")
            assert LINE.fullmatch(drawn.rstrip()), drawn
            result = term.wait_for_exit(limit=120)
            screen = term.screen()
            assert result.exit_code == 0, screen
            assert progress_lines(screen) == [], "the progress line is still there:\n" + screen
            lines = [line.rstrip() for line in screen.splitlines() if line.strip()]
            assert lines[-1] == "sent 3 variables (60,006 bytes) from big.92@", screen
            assert "sending big3 (20,002 bytes)" in lines, screen
            assert window_texts(screen) == [], screen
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
            lines = [line.rstrip() for line in screen.splitlines() if line.strip()]
            assert re.fullmatch(r"received \d+ variables \([\d,]+ bytes\) into got\.92@", lines[-1]), screen
            assert window_texts(screen) == [], screen
    finally:
        term.close()


def test(program):
    test_send(program)
    test_receive(program)
    test_get(program)


if __name__ == "__main__":
    run_test(test)
