"""ESC in the middle of a receive, then a whole receive, in a real terminal:
calcwire on a virtual cable against calcwire-vcalc in its own process,
whose SEND key is SIGUSR1. After the ESC the PC holds no line on the cable,
and the next receive, started at once, gives the same file as a receive never
interrupted.

    test_abort_and_again.py CALCWIRE CALCWIRE_VCALC
"""

import os
import signal
import struct
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from terminal_session import DEFAULT_LIMIT, POLL_INTERVAL, TerminalSession, run_test  # noqa: E402

PROGRAM_TAG = 0xDC
PROGRAM_TYPE = 0x12
CONTENT_BYTES = 20000  # two of them: a few seconds on the cable


def program_variable(seed):
    """A program's bytes as the calculator holds them: its size word, then the content, tag last."""
    content = bytes((seed + i * 7) & 0xFF for i in range(CONTENT_BYTES - 1)) + bytes([PROGRAM_TAG])
    return struct.pack(">H", len(content)) + content


def group_file(variables):
    """A group file as the PC writes one: per entry n + 4, n + 6, 0, the type, n, the name, L, the
    variable from its second byte on, a spare byte; then the file checksum (not read)."""
    head = b"**TI92**\x1a\x0c\x00".ljust(53, b" ")
    entries, count = b"", 0
    for name, data in variables:
        n = len(name)
        entries += bytes([n + 4, n + 6, 0, PROGRAM_TYPE, n]) + name.encode() + struct.pack("<H", len(data))
        entries += data[1:] + b"\xee"
        count += n + 8 + len(data)
    return head + struct.pack("<H", count) + entries + b"\x00\x00"


def wait_for(condition, what):
    deadline = time.monotonic() + DEFAULT_LIMIT
    while not condition():
        if time.monotonic() >= deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(POLL_INTERVAL)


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
    group = os.path.join(term.directory, "BIG.92@")
    with open(group, "wb") as f:
        f.write(group_file([("big1", program_variable(1)), ("big2", program_variable(2))]))
    term.env["CALCWIRE_LPT1"] = "cable:" + cable
    calculator = subprocess.Popen([vcalc, "--cable", cable, "--empty", "--load", group], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: os.path.exists(cable), "the cable file")
        with term:
            term.wait_for_text("Press any key to begin")
            term.send_keys("Escape")
            term.wait_for_text("Calcwire main menu")

            start_receive(term, "clean", first=True)
            calculator.send_signal(signal.SIGUSR1)
            term.wait_for_text("Done. Press a key to continue...", limit=120)
            back_to_menu(term)

            start_receive(term, "cut")
            calculator.send_signal(signal.SIGUSR1)
            term.wait_for_text('receiving "big1"')
            term.send_keys("Escape")
            term.wait_for_text("Transfer incomplete.")
            assert pc_pulls(cable) == 0, "the PC still pulls a line after the ESC"
            back_to_menu(term)

            start_receive(term, "again")
            calculator.send_signal(signal.SIGUSR1)
            screen = term.wait_for_text("Done. Press a key to continue...", limit=120)
            assert 'receiving "big2"' in screen, screen
            back_to_menu(term)
            check_files(term.work)
    finally:
        calculator.terminate()
        calculator.wait(timeout=DEFAULT_LIMIT)

if __name__ == "__main__":
    run_test(test)
