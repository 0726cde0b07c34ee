// The progress bar and the two link lamps on row 25, written straight into
// the text cells.
#include "userint/cells.h"
#include "userint/userint.h"

namespace {

constexpr int kStatusRow = 25;
constexpr int kBarCells = 78;
constexpr int kSendLampColumn = 79;
constexpr int kReceiveLampColumn = 80;
constexpr uint8_t kBarAttribute = 0x7F;  // white on light grey
constexpr uint8_t kLampDark = 0x08;      // dark grey

// Cells for the share current / total: the quotient taken in double
// precision, times 78, truncated, as the bar always showed it (15 of 26 is
// 44 cells, the quotient landing just below 45); held to the bar whatever is
// passed.
int FilledCells(int current, int total) {
  if (total == 0) return 0;
  double cells = static_cast<double>(current) / total * kBarCells;
  if (!(cells > 0)) return 0;
  if (cells >= kBarCells) return kBarCells;
  return static_cast<int>(cells);
}

}  // namespace

void clearprogress() {
  for (int x = 1; x <= kBarCells; ++x) cells::PutCell(x, kStatusRow, ' ', kBarAttribute);
  cells::PutCell(kSendLampColumn, kStatusRow, 'T', kLampDark);
  cells::PutCell(kReceiveLampColumn, kStatusRow, 'R', kLampDark);
}

void updateprogress(int current, int total) {
  int filled = FilledCells(current, total);
  for (int x = 1; x <= filled; ++x) cells::PutCell(x, kStatusRow, BLOCK, kBarAttribute);
}
