// The screen shot's picture on the 320 x 200 graphics screen: a light-green
// frame the size of the calculator's display, its pixels inside it, dark for
// a set bit.
#pragma once

#include <cstdint>

// The two colours of the picture, in the palette.
void set_picture_palette();
// The frame's top line; the whole frame.
void draw_top_line();
void draw_frame();
// The inside of the frame painted black, before a copy.
void clear_picture();
// Display byte k: its eight pixels, and the frame's pixels where a row begins.
void draw_display_byte(int k, uint8_t s);
// After the last byte: the frame's right pixel of the last row and its bottom line.
void draw_closing_frame();
