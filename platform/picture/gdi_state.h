// What the two metafile players share: the pens, brushes and fonts their
// records make and select, the drawing state they save and restore, and
// how that state becomes Qt's pens, brushes and text. Only platform/
// includes this header.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "platform/picture/wmf_player.h"

struct GdiPen {
    std::uint32_t style = 0;  // 5 draws nothing
    double width = 0;         // in logical units; 0 is the thinnest line
    std::uint32_t color = 0;
};
struct GdiBrush {
    std::uint32_t style = 0;  // 0 solid, 1 none, 2 hatched, 3 pattern
    std::uint32_t color = 0;
    std::uint32_t hatch = 0;
    QImage pattern;
};
struct GdiFont {
    std::int32_t height = 0;  // 0: the device's default size
    std::int32_t escapement = 0;  // tenths of a degree
    std::int32_t weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    int charset = 0;
    QString face;
};
// An object a record makes that draws nothing here (palettes, regions),
// kept so that the numbers of the objects after it stay right.
struct GdiOther {};
using GdiObject = std::variant<GdiPen, GdiBrush, GdiFont, GdiOther>;

// The drawing state both kinds of metafile keep; each player adds its own
// mapping and clipping to it.
struct GdiState {
    GdiPen pen;
    GdiBrush brush{0, 0xFFFFFF, 0, {}};
    GdiFont font;
    std::uint32_t textColor = 0;
    std::uint32_t bkColor = 0xFFFFFF;
    std::uint32_t bkMode = 2;  // 1 transparent, 2 opaque
    std::uint32_t polyFill = 1;
    std::uint32_t textAlign = 0;
    QPointF current;
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;

    // A selected pen, brush or font becomes the one drawn with.
    void select(const GdiObject& object);
};

// The states a save record keeps, at most a fixed number of them.
template <class State>
class GdiSavedStates {
  public:
    void save(const State& state) {
        if (saved_.size() < kMaxSaved) saved_.push_back(state);
    }
    // Back to a saved state: a negative number counts back from the last
    // one, a positive one names it (from 1). A state that was not saved
    // leaves everything as it is.
    void restore(std::int64_t n, State* state) {
        std::size_t keep = saved_.size();
        if (n < 0 && static_cast<std::size_t>(-n) <= keep)
            keep -= static_cast<std::size_t>(-n);
        else if (n > 0 && static_cast<std::size_t>(n) <= keep)
            keep = static_cast<std::size_t>(n - 1);
        else
            return;
        *state = saved_[keep];
        saved_.resize(keep);
    }

  private:
    static constexpr std::size_t kMaxSaved = 256;
    std::vector<State> saved_;
};

// A colour reference (0x00BBGGRR) through the caller's colour map.
QColor Gdi_Color(std::uint32_t ref, const WmfColorMap* colors);
// The pen and brush to draw with; scaleX is the width of one logical unit
// on the target.
QPen Gdi_Pen(const GdiPen& pen, double scaleX, const WmfColorMap* colors);
QBrush Gdi_Brush(const GdiBrush& brush, const WmfColorMap* colors);
// Every pixel of the bitmap through the colour map (none: as it is).
void Gdi_Recolor(QImage* image, const WmfColorMap* colors);
// The device's default font, which text takes with no font selected, a
// font of height 0 or a stock font: 12 points.
inline constexpr double kGdiDefaultFontPoints = 12;

// Draws the text at a target point in the state's font (scaleY: the
// height of one logical unit on the target; defaultPixels: the size of
// the device's default font there), aligned as the state says, turned by
// the font's escapement, on the background colour when the background is
// opaque. The painter is left as it was. Answers the text's width.
double Gdi_DrawText(QPainter& painter, const GdiState& state, const QString& text, QPointF at,
                    double scaleY, double defaultPixels, const WmfColorMap* colors);
// How far text of the given width drawn at the current position (the
// update-position alignment, bit 1) moves that position along the line:
// past its end when it starts there, back to its start when it ends there;
// centred text leaves the position where it was.
double Gdi_TextAdvance(std::uint32_t textAlign, double width);
