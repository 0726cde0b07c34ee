"""A library cable in an LPT slot, in a real terminal: with CALCWIRE_LPT2=vti:1
the configuration dialog's port list offers LPT2 beside LPT1 (the virtual
TI-92), and a receive over LPT2 against calcwire-vcalc --vti 2 gives the
same file as the receive over LPT1 just before it; the dialog then shows
LPT2 as the port.

The virtual link is System V shared memory with fixed keys: run this script in
an IPC namespace of its own (unshare -i).

    test_byte_cable_port.py CALCWIRE CALCWIRE_VCALC
"""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from calcwire_testing import Calculator  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402


def receive(term, name, calculator=None):
    """From the main menu with the cursor on the receive entry, back to it."""
    term.send_keys("Enter")
    term.wait_for_text("Enter filename for forthcoming variables")
    term.send_text(name)
    term.send_keys("Enter")
    term.send_text("either port")
    term.send_keys("Enter")
    if calculator:
        term.wait_for_text("Ready to receive. Begin transmission.")
        calculator.press_send()
    screen = term.wait_for_text("Done. Press a key to continue...", limit=120)
    term.send_keys("Space")
    term.wait_for_text_gone("Receiving variables")
    term.wait_for_text("Calcwire main menu")
    return screen


def test(binary):
    vcalc = os.path.abspath(sys.argv[2])
    with Calculator(vcalc, "--listen-ms", "20", vti=True) as calculator:
        with TerminalSession(binary, env={"CALCWIRE_LPT1": "virtual", "CALCWIRE_LPT2": "vti:1"}) as term:
            term.wait_for_text("Press any key to begin")
            term.send_keys("Escape")
            term.wait_for_text("Calcwire main menu")

            term.send_keys("Down")
            first = receive(term, "onlpt1")
            assert 'receiving "work\\todo"' in first, first

            # The configuration: the port field and its list name the slots.
            term.send_keys("Down", "Down", "Enter")
            screen = term.wait_for_text("Data directory:")
            assert "LPT1:" in screen, screen
            term.send_keys("Down")
            screen = term.wait_for_text("Printer Port")
            assert "LPT2:" in screen and "vti" not in screen, screen
            term.send_keys("Down", "Enter")
            term.wait_for_text_gone("Printer Port")
            term.send_keys("F10")
            term.wait_for_text_gone("Data directory:")

            term.send_keys("Up", "Up")
            second = receive(term, "onlpt2", calculator)
            assert second.count("receiving") == first.count("receiving"), second

            term.send_keys("Down", "Down", "Enter")
            screen = term.wait_for_text("Data directory:")
            assert "LPT2:" in screen and "LPT1:" not in screen, screen
            term.send_keys("Escape")
            term.wait_for_text_gone("Data directory:")

            term.send_keys("Escape")
            term.wait_for_text("Do you really, really, really want to quit this wonderful program?")
            term.send_keys("Enter")
            result = term.wait_for_exit()
            assert result.exit_code == 0, "exit code %d" % result.exit_code
            assert result.modes_restored, "terminal modes changed"

            with open(os.path.join(term.work, "ONLPT1.92@"), "rb") as f:
                over_lpt1 = f.read()
            with open(os.path.join(term.work, "ONLPT2.92@"), "rb") as f:
                over_lpt2 = f.read()
            assert len(over_lpt1) > 100, "the receive over LPT1 holds %d bytes" % len(over_lpt1)
            assert over_lpt2 == over_lpt1, "the receive over LPT2 differs (%d bytes, %d)" % (
                len(over_lpt2), len(over_lpt1))


if __name__ == "__main__":
    run_test(test)
