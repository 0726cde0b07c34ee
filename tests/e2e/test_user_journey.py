"""A user's whole session against the built-in virtual TI-92, in a real
terminal: receive into a group file, find it in the send list with its
description, send it back, take a screen shot and save it, change the data
directory and the port, and quit. The files on disk are checked afterwards."""

import os
import struct
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from terminal_session import TerminalSession, run_test  # noqa: E402


def check_group_file(path, description):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:11] == b"**TI92**\x1a\x0c\x00", "signature"
    assert data[11:53] == description.ljust(42).encode(), "description %r" % data[11:53]
    count = struct.unpack_from("<H", data, 53)[0]
    # Walk the entries by the byte count: each counts n + 8 + L and holds n + 7 + L bytes.
    at, left, total, entries = 55, count, 0, 0
    while left > 0:
        n = data[at + 4]
        total += sum(data[at:at + 3]) + data[at + 3] + n + (data[at + 5] if n else 0)
        (length,) = struct.unpack_from("<H", data, at + 5 + n)
        total += (length & 0xFF) + (length >> 8) + sum(data[at + 7 + n:at + 7 + n + length])
        left -= n + 8 + length
        at += n + 7 + length
        entries += 1
    assert left == 0, "the byte count ends at an entry's end"
    assert at + 2 == len(data), "the checksum follows the last entry"
    assert struct.unpack_from("<H", data, at)[0] == total & 0xFFFF, "file checksum"
    return entries


def check_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    assert len(data) == 4158, "BMP size %d" % len(data)
    assert data[:2] == b"BM"
    width, height = struct.unpack_from("<ii", data, 18)
    planes, bits = struct.unpack_from("<HH", data, 26)
    assert (width, height, planes, bits) == (240, 128, 1, 1)
    assert any(data[62:]), "the picture is not all white"


def test(binary):
    with TerminalSession(binary, env={"CALCWIRE_LPT1": "virtual", "CALCWIRE_LPT3": "virtual"}) as term:
        work = term.work
        term.wait_for_text("Press any key to begin")
        term.send_keys("Escape")
        term.wait_for_text("Calcwire main menu")

        # Receive a group file.
        term.send_keys("Down", "Enter")
        term.wait_for_text("Enter filename for forthcoming variables")
        term.send_text("backup")
        term.send_keys("Enter")
        term.send_text("All my variables")
        term.send_keys("Enter")
        term.wait_for_text("Done. Press a key to continue...")
        assert "receiving \"hello\"" in term.screen()
        term.send_keys("Space")
        term.wait_for_text_gone("Receiving variables")

        # It is listed, with its description, and goes back.
        term.send_keys("Up", "Enter")
        term.wait_for_text("Select group file to send")
        screen = term.wait_for_text("BACKUP.92@")
        assert "All my variables" in screen, screen
        term.send_keys("Enter")
        term.wait_for_text("Press a key when calculator is ready to begin receiving.")
        term.send_keys("Space")
        term.wait_for_text("Done. Press a key to continue...")
        assert "sending \"demo\"" in term.screen()
        term.send_keys("Space")
        term.wait_for_text_gone("Sending variables")

        # A screen shot, saved.
        term.send_keys("Down", "Down", "Enter")
        term.wait_for_text("Copy display from calculator")
        # S typed while the picture comes in waits for the key menu.
        term.send_keys("c", "s")
        term.wait_for_text("Enter filename to save image to")
        term.send_text("shot")
        term.send_keys("Enter")
        term.wait_for_text("Copy display from calculator")
        term.send_keys("q")
        term.wait_for_text("Calcwire main menu")

        # The data directory and the port.
        os.mkdir(os.path.join(work, "data"))
        term.send_keys("Down", "Enter")
        term.wait_for_text("Data directory:")
        for _ in range(70):
            term.send_keys("DC")  # Delete
        term.send_text("data")
        term.send_keys("Down")
        term.wait_for_text("Printer Port")
        term.send_keys("Down", "Enter")
        term.wait_for_text_gone("Printer Port")
        term.send_keys("F10")
        term.wait_for_text_gone("Data directory:")

        # In the new directory, the list is empty; ESC leaves it.
        term.send_keys("Up", "Up", "Up", "Enter")
        screen = term.wait_for_text("Select group file to send")
        assert "BACKUP.92@" not in screen, screen
        term.send_keys("Escape")
        term.wait_for_text_gone("Select group file to send")

        # The port chosen is kept: the configuration shows it.
        term.send_keys("Down", "Down", "Down", "Enter")
        screen = term.wait_for_text("Data directory:")
        assert "LPT3:" in screen, screen
        assert os.path.join(work, "data") in screen, screen
        term.send_keys("Escape")
        term.wait_for_text_gone("Data directory:")

        term.send_keys("Escape")
        term.wait_for_text("Do you really, really, really want to quit this wonderful program?")
        term.send_keys("Enter")
        result = term.wait_for_exit()

        assert result.exit_code == 0, "exit code %d" % result.exit_code
        assert result.modes_restored, "terminal modes changed"
        assert term.pane("alternate_on") == "0", "the shell's screen is back"
        assert check_group_file(os.path.join(work, "BACKUP.92@"), "All my variables") >= 5
        pictures = [name for name in os.listdir(work) if name.endswith(".BMP")]
        assert len(pictures) == 1 and pictures[0].endswith("SHOT.BMP"), pictures
        check_bmp(os.path.join(work, pictures[0]))
        leftovers = [name for name in os.listdir(work) if name.startswith("BACKUP.92@.")]
        assert not leftovers, "temporary files left: %s" % leftovers


if __name__ == "__main__":
    run_test(test)
