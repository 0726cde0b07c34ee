// Boxes and windows, drawn byte by byte into the text cells. A window saves
// the cells beneath it (and the attributes beneath its shadow) and puts them
// back when it is undrawn or destroyed.
#include <cstring>

#include "platform/console.h"
#include "userint/cells.h"
#include "userint/userint.h"

namespace {

constexpr uint8_t kShadowAttribute = 0x08;  // dark grey on black: the text beneath stays readable

struct FrameStyle {
  char h, v, ul, ur, ll, lr;
};

// Weight 1 is a single line, any other nonzero weight a double one.
FrameStyle StyleFor(int xw, int yw) {
  if (xw == 0 && yw == 0) return {0, 0, 0, 0, 0, 0};
  bool single_h = xw == 1;
  bool single_v = yw == 1;
  if (single_h && single_v) return {SHLINE, SVLINE, SVSHUL, SVSHUR, SVSHLL, SVSHLR};
  if (single_h) return {SHLINE, DVLINE, DVSHUL, DVSHUR, DVSHLL, DVSHLR};
  if (single_v) return {DHLINE, SVLINE, SVDHUL, SVDHUR, SVDHLL, SVDHLR};
  return {DHLINE, DVLINE, DVDHUL, DVDHUR, DVDHLL, DVDHLR};
}

struct DividerEnds {
  char lt, rt;
};

// The T-pieces that join the divider to the left and right edges.
DividerEnds EndsFor(int xw, int yw) {
  if (xw == 1 && yw == 1) return {SVSHLT, SVSHRT};
  if (xw == 1) return {DVSHLT, DVSHRT};
  if (yw == 1) return {SVDHLT, SVDHRT};
  return {DVDHLT, DVDHRT};
}

// Calls visit(x, y) for every shadow cell in buffer order: the bottom strip
// left to right, then the right strip row by row, column x2 + 1 first.
template <class Visit>
void ForEachShadowCell(int x1, int y1, int x2, int y2, Visit visit) {
  for (int x = x1 + 2; x <= x2 + 2; ++x) visit(x, y2 + 1);
  for (int y = y1 + 1; y <= y2; ++y) {
    visit(x2 + 1, y);
    visit(x2 + 2, y);
  }
}

}  // namespace

// ---- TBox

TBox::TBox() : x1(0), y1(0), x2(0), y2(0), palette(0), saved(nullptr), ul(0), ur(0), ll(0), lr(0), h(0), v(0) {}

TBox::TBox(int nx1, int ny1, int nx2, int ny2, int npalette, int xw, int yw) : TBox() {
  Doit(nx1, ny1, nx2, ny2, npalette, xw, yw);
}

TBox::~TBox() {
  if (saved) TBox::Restore();
}

void TBox::Doit(int nx1, int ny1, int nx2, int ny2, int npalette, int xw, int yw) {
  x1 = nx1;
  y1 = ny1;
  x2 = nx2;
  y2 = ny2;
  palette = npalette;
  FrameStyle style = StyleFor(xw, yw);
  h = style.h;
  v = style.v;
  ul = style.ul;
  ur = style.ur;
  ll = style.ll;
  lr = style.lr;
  saved = nullptr;
}

void TBox::Save() {
  int width = x2 >= x1 ? x2 - x1 + 1 : 0;
  int height = y2 >= y1 ? y2 - y1 + 1 : 0;
  // A second Save before Restore replaces the first; its buffer is not kept.
  FreeMem(saved);
  saved = static_cast<unsigned char*>(GetMem(2 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)));
  unsigned char* p = saved;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      *p++ = cells::GetChar(x, y);
      *p++ = cells::GetAttr(x, y);
    }
  }
}

void TBox::Draw() {
  unsigned char normal = NormalColor(palette);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) cells::PutCell(x, y, 0, normal);
  }
  if (h && v) WriteFrame(IntenseColor(palette));
}

void TBox::Restore() {
  if (!saved) return;
  const unsigned char* p = saved;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      cells::PutChar(x, y, static_cast<char>(*p++));
      cells::PutAttr(x, y, *p++);
    }
  }
  FreeMem(saved);
  saved = nullptr;
}

void TBox::Enable() { WriteFrame(IntenseColor(palette)); }

void TBox::Disable() { WriteFrame(NormalColor(palette)); }

// The ring of the rectangle, whether or not the box has a frame.
void TBox::WriteFrame(unsigned char attribute) {
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    cells::PutCell(x, y1, h, attribute);
    cells::PutCell(x, y2, h, attribute);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    cells::PutCell(x1, y, v, attribute);
    cells::PutCell(x2, y, v, attribute);
  }
  cells::PutCell(x1, y1, ul, attribute);
  cells::PutCell(x2, y1, ur, attribute);
  cells::PutCell(x1, y2, ll, attribute);
  cells::PutCell(x2, y2, lr, attribute);
}

// ---- TWin

TWin::TWin(int nx1, int ny1, int nx2, int ny2, int xw, int yw, int nwintype, int npalette)
    : issaved(0), wintype(0), lt(0), rt(0), title(nullptr), yofs(0), shadow(0), shadowsaved(nullptr) {
  Doit(nx1, ny1, nx2, ny2, npalette, xw, yw);
  // Console output that follows goes into the interior, below the divider row.
  window(nx1 + 1, ny1 + 3, nx2 - 1, ny2 - 1);
  unsigned char normal = NormalColor(npalette);
  textcolor(normal & 0x0F);
  textbackground(normal >> 4);
  Shadow();
  wintype = nwintype;
  DividerEnds ends = EndsFor(xw, yw);
  lt = ends.lt;
  rt = ends.rt;
}

TWin::~TWin() {
  if (shadowsaved) {
    if (issaved == 1) PutShadowBack();
    FreeMem(shadowsaved);
    shadowsaved = nullptr;
  }
  FreeMem(title);
  title = nullptr;
}

int TWin::ShadowCells() const {
  int count = (x2 - x1) + 2 * (y2 - y1) + 1;
  return count > 0 ? count : 0;
}

void TWin::Draw() {
  Save();
  TBox::Draw();
  if (wintype == 1) WriteDivider(IntenseColor(palette));
  if (title) Center(title, x1, x2, y1 + yofs, IntenseColor(palette));
  if (shadow == 1) {
    SaveShadow();
    ForEachShadowCell(x1, y1, x2, y2, [](int x, int y) { cells::PutAttr(x, y, kShadowAttribute); });
  }
}

// The divider's ends take the characters only, keeping the frame's colour.
void TWin::WriteDivider(unsigned char attribute) {
  int row = y1 + 2;
  cells::PutChar(x1, row, rt);
  cells::PutChar(x2, row, lt);
  for (int x = x1 + 1; x <= x2 - 1; ++x) cells::PutCell(x, row, h, attribute);
}

void TWin::SaveShadow() {
  if (!shadowsaved) return;
  char* p = shadowsaved;
  ForEachShadowCell(x1, y1, x2, y2, [&p](int x, int y) { *p++ = static_cast<char>(cells::GetAttr(x, y)); });
  issaved = 1;
}

void TWin::PutShadowBack() {
  const char* p = shadowsaved;
  ForEachShadowCell(x1, y1, x2, y2, [&p](int x, int y) { cells::PutAttr(x, y, static_cast<uint8_t>(*p++)); });
}

void TWin::Undraw() {
  Restore();
  if (shadowsaved && issaved == 1) {
    PutShadowBack();
    issaved = 0;
  }
}

void TWin::Enable() {
  TBox::Enable();
  if (wintype == 1) WriteDivider(IntenseColor(palette));
}

void TWin::Disable() {
  TBox::Disable();
  if (wintype == 1) WriteDivider(NormalColor(palette));
}

void TWin::SetTitle(const char* ntitle, int nyofs) {
  FreeMem(title);
  title = nullptr;
  if (ntitle) {
    std::size_t bytes = std::strlen(ntitle) + 1;
    title = static_cast<char*>(GetMem(bytes));
    std::memcpy(title, ntitle, bytes);
  }
  yofs = nyofs;
}

void TWin::Shadow() {
  shadow = 1;
  if (!shadowsaved) shadowsaved = static_cast<char*>(GetMem(static_cast<std::size_t>(ShadowCells())));
}

void TWin::NoShadow() {
  shadow = 0;
  FreeMem(shadowsaved);
  shadowsaved = nullptr;
}
