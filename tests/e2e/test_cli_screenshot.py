"""`calcwire screenshot` in a real terminal, against calcwire-vcalc on a
virtual cable: the progress line is drawn while the display comes in, erased
before the closing line, and never drawn after it; the terminal shows the
closing line and no progress line once the command has ended.

    test_cli_screenshot.py CALCWIRE CALCWIRE_VCALC
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import LIMIT, ends_with_the_test, pc_pulls_a_line, wait_for  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

# The progress line shows once a transfer has run 0.2 s: the calculator is
# switched on only after the command has been asking for longer than that.
CALCULATOR_LATE = 0.5
ERASE = "\r\x1b[K"


def raw_text(path):
    """What the program wrote to the terminal so far, its "\r" kept."""
    try:
        with open(path, encoding="utf-8", errors="replace", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def test(program):
    vcalc = os.path.abspath(sys.argv[2])
    scratch = tempfile.mkdtemp(prefix="calcwire-shot-")
    cable = os.path.join(scratch, "cable")
    output = os.path.join(scratch, "output")
    term = TerminalSession(program, ["screenshot", "shot.png", "--port", "cable:" + cable])
    calculator = None
    try:
        with term:
            term.record_output(output)
            asked = wait_for(lambda: pc_pulls_a_line(cable) and time.monotonic(), "the request's first bit on the cable")
            wait_for(lambda: time.monotonic() >= asked + CALCULATOR_LATE, "the calculator's moment")
            calculator = subprocess.Popen([vcalc, "--cable", cable], stdin=subprocess.DEVNULL,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          preexec_fn=ends_with_the_test)
            result = term.wait_for_exit(limit=LIMIT)
            screen = term.screen()
            closing = "saved the screen (240 x 128) to shot.png"
            assert result.exit_code == 0, screen
            assert [line for line in screen.splitlines() if line.strip()] == [closing], screen
            with open(os.path.join(term.work, "shot.png"), "rb") as f:
                assert f.read(8) == b"\x89PNG\r\n\x1a\n"
            written = wait_for(lambda: (lambda text: text if closing in text else None)(raw_text(output)),
                               "the closing line in the terminal's output")
            before, _, after = written.partition(closing)
            assert " of 3840 B" in before, "no progress line was drawn: %r" % written
            assert before.endswith(ERASE), "the progress line is not erased before the closing line: %r" % before
            assert " of " not in after and "\r" not in after.rstrip("\r\n"), "drawn again after the result: %r" % after
    finally:
        if calculator:
            calculator.terminate()
            calculator.wait(timeout=LIMIT)
        term.close()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    run_test(test)
