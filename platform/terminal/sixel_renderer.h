// The graphics screen as a sixel image, pixel for pixel at the largest whole
// scale that fits the terminal, the printed text as text cells over and
// below it. Where even one terminal pixel per screen pixel does not fit, the
// block renderer takes over. A change of a few rows sends only the cell rows
// that hold them; any other change clears the screen (CSI 2 J, which also
// removes the image) and sends everything.
#pragma once

#include <memory>
#include <optional>

#include "platform/terminal/graphics_layout.h"
#include "platform/terminal/graphics_renderer.h"
#include "platform/terminal/sixel_encoder.h"

namespace platform::terminal {

class SixelRenderer final : public GraphicsRenderer {
 public:
  // A terminal that does not tell its cell size is taken to have cells this
  // small, so that the image is never larger than the terminal.
  static constexpr int kAssumedCellWidth = 6;
  static constexpr int kAssumedCellHeight = 12;
  static constexpr int kLargestScale = 16;

  SixelRenderer(const TerminalCaps& caps, std::unique_ptr<GraphicsRenderer> fallback);
  void render(const Snapshot& screen, TerminalSize size, FrameWriter& cells, std::string& out) override;

  struct Placement {
    int scale;
    GraphicsLayout layout;
  };
  // The largest scale at which the region and the text fit, the image
  // keeping clear of the last row (so that the terminal never scrolls).
  std::optional<Placement> place(const Snapshot& screen, PixelRegion region, TerminalSize size) const;

  // The region's pixels with their colours in registers. Beyond `registers`
  // colours, the least used ones take the nearest colour kept.
  static SixelPicture picture_of(const Snapshot& screen, PixelRegion region, int registers);

 private:
  TerminalCaps caps_;
  std::unique_ptr<GraphicsRenderer> fallback_;
  Frame frame_;
  // What the terminal shows.
  bool showing_ = false;
  SixelPicture sent_;
  int sent_scale_ = 0;
  TerminalSize sent_size_;
};

}  // namespace platform::terminal
