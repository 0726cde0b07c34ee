"""`calcwire receive` and `calcwire send` against the full-screen jobs: the
receive writes the same group file byte for byte from the virtual TI-92, and
the send leaves calcwire-vcalc (on a virtual cable) holding the same
variables, byte for byte.

    test_cli_matches_full_screen.py CALCWIRE CALCWIRE_VCALC
"""

import filecmp
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from terminal_session import DEFAULT_LIMIT, POLL_INTERVAL, TerminalSession, run_test  # noqa: E402

DESCRIPTION = "the same bytes"


def group_file():
    head = b"**TI92**\x1a\x0c\x00" + b"sent both ways".ljust(42, b" ")
    entries, count = b"", 0
    for seed, (name, size) in enumerate([("first", 300), ("second", 5000), ("third", 17)]):
        content = bytes((seed + i * 13) & 0xFF for i in range(size - 1)) + b"\xdc"
        data = struct.pack(">H", len(content)) + content
        n = len(name)
        entries += bytes([n + 4, n + 6, 0, 0x12, n]) + name.encode() + struct.pack("<H", len(data))
        entries += data[1:] + b"\x00"
        count += n + 8 + len(data)
    return head + struct.pack("<H", count) + entries + b"\x00\x00"


def wait_for(condition, what):
    deadline = time.monotonic() + DEFAULT_LIMIT
    while not condition():
        if time.monotonic() >= deadline:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(POLL_INTERVAL)


def full_screen(binary, env, jobs, work_files=()):
    """Runs the full-screen program in tmux, `jobs(term)` at its main menu, then quits; returns its directory's files."""
    term = TerminalSession(binary, env=env)
    try:
        for name, data in work_files:
            with open(os.path.join(term.work, name), "wb") as f:
                f.write(data)
        with term:
            term.wait_for_text("Press any key to begin")
            term.send_keys("Escape")
            term.wait_for_text("Calcwire main menu")
            jobs(term)
            term.send_keys("Escape")
            term.wait_for_text("Do you really, really, really want to quit")
            term.send_keys("Enter")
            assert term.wait_for_exit().exit_code == 0
            return {name: open(os.path.join(term.work, name), "rb").read() for name in os.listdir(term.work)}
    finally:
        term.close()


def receive_job(term):
    term.send_keys("Down", "Enter")
    term.wait_for_text("Enter filename for forthcoming variables")
    term.send_text("FULL")
    term.send_keys("Enter")
    term.send_text(DESCRIPTION)
    term.send_keys("Enter")
    term.wait_for_text("Done. Press a key to continue...", limit=120)
    term.send_keys("Space")
    term.wait_for_text_gone("Receiving variables")


def send_job(term):
    term.send_keys("Enter")
    term.wait_for_text("Select group file to send")
    term.send_keys("Enter")
    term.wait_for_text("Press a key when calculator is ready")
    term.send_keys("Space")
    term.wait_for_text("Done. Press a key to continue...", limit=120)
    term.send_keys("Space")
    term.wait_for_text_gone("Sending variables")


def calculator_after(vcalc, directory, send):
    """The memory calcwire-vcalc dumps after `send(port)` sent it something."""
    cable = os.path.join(directory, "cable")
    dump = os.path.join(directory, "dump")
    calculator = subprocess.Popen([vcalc, "--cable", cable, "--empty", "--dump-memory", dump],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: os.path.exists(cable), "the cable file")
        send("cable:" + cable)
    finally:
        calculator.terminate()
        calculator.wait(timeout=DEFAULT_LIMIT)
    return dump


def test(binary):
    vcalc = os.path.abspath(sys.argv[2])
    scratch = tempfile.mkdtemp(prefix="calcwire-same-")
    try:
        written = full_screen(binary, {"CALCWIRE_LPT1": "virtual"}, receive_job)["FULL.92@"]
        target = os.path.join(scratch, "cli.92@")
        subprocess.run([binary, "receive", target, "--port", "virtual", "--description", DESCRIPTION, "-q"],
                       check=True, timeout=DEFAULT_LIMIT, stdin=subprocess.DEVNULL)
        with open(target, "rb") as f:
            assert f.read() == written, "calcwire receive wrote another file than the receive job"

        data = group_file()
        full_dir = os.path.join(scratch, "full")
        cli_dir = os.path.join(scratch, "cli")
        os.mkdir(full_dir)
        os.mkdir(cli_dir)
        full_dump = calculator_after(vcalc, full_dir, lambda port: full_screen(
            binary, {"CALCWIRE_LPT1": port}, send_job, [("SENT.92@", data)]))
        sent = os.path.join(scratch, "SENT.92@")
        with open(sent, "wb") as f:
            f.write(data)
        cli_dump = calculator_after(vcalc, cli_dir, lambda port: subprocess.run(
            [binary, "send", sent, "--port", port, "-q"], check=True, timeout=DEFAULT_LIMIT, stdin=subprocess.DEVNULL))
        names = sorted(os.listdir(full_dump))
        assert len(names) >= 4, names  # three variables and the listing
        assert names == sorted(os.listdir(cli_dump)), (names, os.listdir(cli_dump))
        _, mismatch, errors = filecmp.cmpfiles(full_dump, cli_dump, names, shallow=False)
        assert not mismatch and not errors, (mismatch, errors)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    run_test(test)
