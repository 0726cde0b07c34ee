"""ESC in the middle of a receive, then a whole receive, in a real terminal:
calcwire on a virtual cable against calcwire-vcalc in its own process,
whose SEND key is SIGUSR1. After the ESC the PC holds no line on the cable,
and the next receive, started at once, gives the same file as a receive never
interrupted.

    test_abort_and_again.py CALCWIRE CALCWIRE_VCALC
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import Calculator, group_file, program_bytes, write_file  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

CONTENT_BYTES = 20000  # two of them: a few seconds on the cable


def start_receive(term, name, first=False):
    """The menu keeps its choice: only the first receive moves down to it."""
    term.send_keys(*(["Down", "Enter"] if first else ["Enter"]))
    term.wait_for_text("Enter filename for forthcoming variables")
    term.send_text(name)
    term.send_keys("Enter")
    term.send_text("abort and again")
    term.send_keys("Enter")
    term.wait_for_text("Ready to receive. Begin transmission.")


def back_to_menu(term):
    term.send_keys("Space")
    term.wait_for_text_gone("Receiving variables")
    term.wait_for_text("Calcwire main menu")


def pc_pulls(cable):
    with open(cable, "rb") as f:
        return f.read(1)[0]


def check_files(work):
    with open(os.path.join(work, "CLEAN.92@"), "rb") as f:
        clean = f.read()
    with open(os.path.join(work, "AGAIN.92@"), "rb") as f:
        again = f.read()
    assert len(clean) > 2 * CONTENT_BYTES, "the clean receive holds %d bytes" % len(clean)
    assert again == clean, "the receive after the ESC differs from a clean one (%d bytes, %d)" % (
        len(again), len(clean))
    assert not os.path.exists(os.path.join(work, "CUT.92@")), "the aborted receive left a file"


def test(binary):
    vcalc = os.path.abspath(sys.argv[2])
    term = TerminalSession(binary)
    cable = os.path.join(term.directory, "cable")
    # The spare bytes are not zero: nothing may read them.
    group = write_file(os.path.join(term.directory, "BIG.92@"), group_file(
        [("big1", program_bytes(CONTENT_BYTES, seed=1)), ("big2", program_bytes(CONTENT_BYTES, seed=2))], spare=0xEE))
    term.env["CALCWIRE_LPT1"] = "cable:" + cable
    with Calculator(vcalc, "--empty", "--load", group, cable=cable) as calculator:
        with term:
            term.wait_for_text("Press any key to begin")
            term.send_keys("Escape")
            term.wait_for_text("Calcwire main menu")

            start_receive(term, "clean", first=True)
            calculator.press_send()
            term.wait_for_text("Done. Press a key to continue...", limit=120)
            back_to_menu(term)

            start_receive(term, "cut")
            calculator.press_send()
            term.wait_for_text('receiving "big1"')
            term.send_keys("Escape")
            term.wait_for_text("Transfer incomplete.")
            assert pc_pulls(cable) == 0, "the PC still pulls a line after the ESC"
            back_to_menu(term)

            start_receive(term, "again")
            calculator.press_send()
            screen = term.wait_for_text("Done. Press a key to continue...", limit=120)
            assert 'receiving "big2"' in screen, screen
            back_to_menu(term)
            check_files(term.work)

if __name__ == "__main__":
    run_test(test)
