// All of the toolkit's globals, in one file so that their order is fixed.
#include "userint/userint.h"

namespace {

constexpr char Bg(int colour) { return static_cast<char>(colour << 4); }

}  // namespace

// Constant data, ready before any constructor of the program runs.
//                              NormalFG NormalBG  ReverseFG ReverseBG  IntenseFG IntenseBG
TPalette ErrorsPalette = {       0x0F,   Bg(0x4),  0x00,     Bg(0x7),   0x0E,     Bg(0x4)};
TPalette FormsPalette = {        0x00,   Bg(0x3),  0x00,     Bg(0xF),   0x0F,     Bg(0x3)};
TPalette HelpPalette = {         0x00,   Bg(0x2),  0x00,     Bg(0x7),   0x0F,     Bg(0x2)};
TPalette MenusPalette = {        0x0F,   Bg(0x1),  0x01,     Bg(0x7),   0x0E,     Bg(0x1)};
TPalette StatusPalette = {       0x0B,   Bg(0x5),  0x00,     Bg(0x7),   0x0F,     Bg(0x5)};
TPalette YesnoPalette = {        0x05,   Bg(0x7),  0x0F,     Bg(0x5),   0x0E,     Bg(0x7)};
TPalette DialogboxPalette = {    0x00,   Bg(0x7),  0x00,     Bg(0x3),   0x0E,     Bg(0x7)};
TPalette WhiteText = {           0x00,   Bg(0x1),  0x00,     Bg(0x3),   0x0F,     Bg(0x1)};
TPalette Palettes[8] = {};

char BGChar = BLOCK3;
unsigned char BGColor = 0x01;
int16_t cursorcount = 0;

// Built before main in this order and destroyed in the reverse one at exit:
// Application's constructor already pushes onto HelpStack.
Stack<string> HelpStack(100);
TApplication Application;
// The message boxes' wait window: built after Application, so destroyed first.
TWin waitwin(56, 1, 75, 3, 1, 1, 0, ERRORS);
