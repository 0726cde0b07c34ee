"""`calcwire ls`, `get` and `put` in a real terminal, against calcwire-vcalc
on a cable file: while data moves the progress line is drawn in place; it is
erased before any other line is written, and after the result it is gone.
What stays on the screen is the command's own lines and its closing line
(for `ls`, the table), each from the first column.

    test_cli_silent_progress.py CALCWIRE CALCWIRE_VCALC
"""

import os
import re
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import Calculator, group_file, program_bytes, write_file  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

BIG = ["big1", "big2", "big3"]
CONTENT_BYTES = 20000
SMALL = 300  # variables in the directory besides the big ones: its listing takes a while too
PROGRESS = re.compile(r"  [\d.]+ K?B( of [\d.]+ K?B)?  [\d.]+ K?B/s(  \d+:\d\d left)?")
TABLE_ROW = re.compile(r"main +\S+ +program +\d+")


def progress_lines(screen):
    return [line for line in screen.splitlines() if PROGRESS.search(line)]


def run_in_terminal(program, args, port, total_known):
    """Runs `calcwire ARGS --port PORT`; returns its exit code and the last
    screen, once it has seen the progress line drawn while it ran."""
    term = TerminalSession(program, [*args, "--port", port], columns=200)  # the paths on one line
    try:
        with term:
            # With its total once the data moves (a put lists the directory first, without one).
            def drawn():
                lines = [line for line in progress_lines(term.screen()) if (" of " in line) == total_known]
                return lines or not term.running()
            assert term.wait_until(drawn, "the progress line", limit=120) is not True, (
                "%s ended without drawing its progress line:\n%s" % (args, term.screen()))
            result = term.wait_for_exit(limit=120)
            screen = term.screen()
            assert progress_lines(screen) == [], "the progress line is still there:\n" + screen
            return result.exit_code, [line.rstrip() for line in screen.splitlines() if line.strip()]
    finally:
        term.close()


def test(program):
    vcalc = os.path.abspath(sys.argv[2])
    work = tempfile.mkdtemp(prefix="calcwire-e2e-silent-")
    big = write_file(os.path.join(work, "big.92@"), group_file(
        [(name, program_bytes(CONTENT_BYTES, seed)) for seed, name in enumerate(BIG)]))
    small = write_file(os.path.join(work, "small.92@"), group_file(
        [("v%03d" % i, program_bytes(10, i)) for i in range(SMALL)]))
    size = "{:,}".format(CONTENT_BYTES + 2)
    total = "{:,}".format(3 * (CONTENT_BYTES + 2))
    try:
        with Calculator(vcalc, "--empty", "--load", big, "--load", small, cable=os.path.join(work, "cable")) as calc:
            code, lines = run_in_terminal(program, ["ls"], calc.port, total_known=False)
            assert code == 0, lines
            assert lines[-1].startswith("free memory: "), lines
            assert all(TABLE_ROW.fullmatch(line) for line in lines[:-1]), lines

            target = os.path.join(work, "big.92g")
            code, lines = run_in_terminal(program, ["get", *BIG, "-o", target], calc.port, total_known=True)
            assert code == 0, lines
            assert lines == ["fetching main\\%s (%s bytes)" % (name, size) for name in BIG] + [
                "fetched 3 variables (%s bytes) into %s" % (total, target)], lines

            code, lines = run_in_terminal(program, ["put", big, "--force"], calc.port, total_known=True)
            assert code == 0, lines
            assert lines == ["sending main\\%s (%s bytes)" % (name, size) for name in BIG] + [
                "sent 3 variables (%s bytes) from %s" % (total, big)], lines
            assert calc.stop() == 0
    finally:
        shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    run_test(test)
