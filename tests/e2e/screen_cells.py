"""The cells of a tmux pane captured with colours (capture-pane -e), and the
block characters in them read back as the pixels they show.

A colour is ("rgb", r, g, b), ("index", n) or None for the default."""

import re

SGR = re.compile(r"\x1b\[([0-9;]*)m")
UPPER_HALF, LOWER_HALF, FULL_BLOCK = "\u2580", "\u2584", "\u2588"
# Unicode's braille dot bits by (column, row) inside a 2 x 4 cell.
BRAILLE_DOT = {(0, 0): 0x01, (0, 1): 0x02, (0, 2): 0x04, (1, 0): 0x08,
               (1, 1): 0x10, (1, 2): 0x20, (0, 3): 0x40, (1, 3): 0x80}


class Cell:
    __slots__ = ("char", "foreground", "background", "reverse")

    def __init__(self, char, foreground, background, reverse):
        self.char, self.foreground, self.background, self.reverse = char, foreground, background, reverse


def _apply(parameters, state):
    numbers = [int(p) if p else 0 for p in parameters.split(";")] if parameters else [0]
    i = 0
    while i < len(numbers):
        n = numbers[i]
        if n == 0:
            state.update(foreground=None, background=None, reverse=False)
        elif n in (38, 48) and i + 1 < len(numbers):
            key = "foreground" if n == 38 else "background"
            if numbers[i + 1] == 2:
                state[key] = ("rgb",) + tuple(numbers[i + 2:i + 5])
                i += 4
            else:
                state[key] = ("index", numbers[i + 2])
                i += 2
        elif 30 <= n <= 37:
            state["foreground"] = ("index", n - 30)
        elif 90 <= n <= 97:
            state["foreground"] = ("index", n - 90 + 8)
        elif 40 <= n <= 47:
            state["background"] = ("index", n - 40)
        elif 100 <= n <= 107:
            state["background"] = ("index", n - 100 + 8)
        elif n == 39:
            state["foreground"] = None
        elif n == 49:
            state["background"] = None
        elif n == 7:
            state["reverse"] = True
        elif n == 27:
            state["reverse"] = False
        i += 1


def parse_capture(text):
    """Rows of Cells; the attributes carry on from row to row as tmux sends them."""
    state = {"foreground": None, "background": None, "reverse": False}
    rows = []
    for line in text.split("\n"):
        row, position = [], 0
        for match in SGR.finditer(line):
            for char in line[position:match.start()]:
                row.append(Cell(char, state["foreground"], state["background"], state["reverse"]))
            _apply(match.group(1), state)
            position = match.end()
        for char in line[position:]:
            row.append(Cell(char, state["foreground"], state["background"], state["reverse"]))
        rows.append(row)
    return rows


def _cell(rows, x, y):
    if y < len(rows) and x < len(rows[y]):
        return rows[y][x]
    return Cell(" ", None, None, False)


def half_block_pixels(rows, width, height):
    """{(x, y): colour} for the pixels [0, width) x [0, height) of half-block cells."""
    pixels = {}
    for y in range(0, height, 2):
        for x in range(width):
            cell = _cell(rows, x, y // 2)
            fg, bg = cell.foreground, cell.background
            top, bottom = {" ": (bg, bg), UPPER_HALF: (fg, bg), LOWER_HALF: (bg, fg),
                           FULL_BLOCK: (fg, fg)}.get(cell.char, ("bad", "bad"))
            pixels[(x, y)] = top
            if y + 1 < height:
                pixels[(x, y + 1)] = bottom
    return pixels


def braille_pixels(rows, width, height, offset_x, offset_y):
    """The same for braille cells whose grid starts offset pixels before the screen."""
    pixels = {}
    for y in range(height):
        for x in range(width):
            cx, dx = divmod(x + offset_x, 2)
            cy, dy = divmod(y + offset_y, 4)
            cell = _cell(rows, cx, cy)
            if cell.char == " ":
                bits = 0
            elif "\u2800" <= cell.char <= "\u28ff":
                bits = ord(cell.char) - 0x2800
            else:
                pixels[(x, y)] = "bad"
                continue
            pixels[(x, y)] = cell.foreground if bits & BRAILLE_DOT[(dx, dy)] else cell.background
    return pixels
