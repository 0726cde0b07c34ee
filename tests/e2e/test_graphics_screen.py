"""The graphics screen in tmux 3.3 (no sixel there): a program draws the
screen shot's picture in mode 0x13; the pane, captured with its colours and
read back cell by cell, shows every pixel of the frame buffer's dump, in half
blocks where the pane is large enough and in braille where it is not; a
small pane gets the labelled preview. The key menu reads as text throughout."""

import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from screen_cells import braille_pixels, half_block_pixels, parse_capture  # noqa: E402
from terminal_session import TerminalSession, run_test  # noqa: E402

MENU = [" C Copy display from calculator", " S Save image to disk", " Q Quit to main menu"]
# The frame reaches column 242 and row 129; nothing is drawn beyond.
WIDTH, HEIGHT = 243, 130


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, maximum, pixels = data.split(maxsplit=4)
    assert (magic, width, height, maximum) == (b"P6", b"320", b"200", b"255"), data[:20]
    return {(x, y): tuple(pixels[(y * 320 + x) * 3:(y * 320 + x) * 3 + 3]) for y in range(200) for x in range(320)}


def mismatches_exact(shown, dump):
    """Pixels whose 24-bit colour is not the dump's."""
    return [(p, shown[p], dump[p]) for p in shown if shown[p] != ("rgb",) + dump[p]]


def mismatches_mapped(shown, dump):
    """With 256 colours: every dump colour shows as one terminal colour, a
    different one for each, and every pixel in its colour's."""
    terminal_of, bad = {}, []
    for p in shown:
        expected = terminal_of.setdefault(dump[p], shown[p])
        if shown[p] != expected or shown[p] in (None, "bad"):
            bad.append((p, shown[p], expected))
    if len(set(terminal_of.values())) != len(terminal_of):
        bad.append(("two dump colours share one terminal colour", terminal_of))
    return bad


def show(binary, columns, rows, env):
    """Runs the program in a pane of that size; returns the captured cells,
    the plain screen and the frame buffer's dump, and ends the program."""
    term = TerminalSession(binary, env=env, columns=columns, rows=rows)
    dump_path = os.path.join(term.directory, "frame.ppm")
    term.args = [dump_path]
    with term:
        screen = term.wait_for_text(MENU[-1])
        term.wait_until(lambda: os.path.exists(dump_path) and os.path.getsize(dump_path) == 15 + 320 * 200 * 3,
                        "the frame buffer's dump")
        dump = read_ppm(dump_path)
        cells = parse_capture(term.screen(colours=True, trailing_spaces=True))
        term.send_keys("q")
        result = term.wait_for_exit()
        assert result.exit_code == 0, "exit code %d" % result.exit_code
        assert result.modes_restored, "terminal modes changed"
        return cells, screen, dump


def check_nothing_beyond(dump):
    drawn = [p for p, c in dump.items() if c != (0, 0, 0) and (p[0] >= WIDTH or p[1] >= HEIGHT)]
    assert not drawn, "the program drew beyond the region the test reads: %s" % drawn[:3]


def check_menu(screen):
    lines = screen.splitlines()
    for text in MENU:
        assert any(line.startswith(text) for line in lines), "%r is not a line of its own:\n%s" % (text, screen)


def test_half_blocks(binary, truecolour):
    env = {"CALCWIRE_LPT1": "none"}
    if truecolour:
        env["COLORTERM"] = "truecolor"
    cells, screen, dump = show(binary, 250, 72, env)
    check_nothing_beyond(dump)
    shown = half_block_pixels(cells, WIDTH, HEIGHT)
    bad = mismatches_exact(shown, dump) if truecolour else mismatches_mapped(shown, dump)
    assert not bad, "%d pixels differ in half blocks (%s), first %s" % (
        len(bad), "24-bit" if truecolour else "256 colours", bad[:3])
    check_menu(screen)


def test_braille(binary):
    cells, screen, dump = show(binary, 130, 40, {"CALCWIRE_LPT1": "none", "COLORTERM": "truecolor"})
    # However the renderer shifted its grid: one shift reads back every pixel.
    best = min((mismatches_exact(braille_pixels(cells, WIDTH, HEIGHT, ox, oy), dump) for ox in range(2)
                for oy in range(4)), key=len)
    assert not best, "%d pixels differ in braille, first %s" % (len(best), best[:3])
    check_menu(screen)


def test_preview(binary):
    _, screen, _ = show(binary, 80, 25, {"CALCWIRE_LPT1": "none", "COLORTERM": "truecolor"})
    assert "Reduced preview: enlarge the terminal to" in screen, screen
    check_menu(screen)
    assert len(screen.splitlines()) <= 25


def test(binary):
    test_half_blocks(binary, truecolour=True)
    test_half_blocks(binary, truecolour=False)
    test_braille(binary)
    test_preview(binary)


if __name__ == "__main__":
    run_test(test)
