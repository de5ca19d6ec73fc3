// What the rulers, the formatting bar, the drawing bar and the object tool
// bar are told to show as the caret moves and the document changes. The
// shell's bars implement it and install it; until they exist nothing is
// shown.
#pragma once

#include <cstdint>

#include "model/shapes.h"
#include "platform/wiring.h"

struct CharShapeDlgData;
struct ParaShapeDlgData;

// What the horizontal ruler shows of the caret's paragraph, in units: the
// paper and its margins as the view shows them, the paragraph's indents
// and tab stops, and the band of the text being edited (the current
// column, cell or drawing text). The ruler's side adds the view's scale.
// Back from the ruler, the change bytes say what the user changed.
struct RulerParaRec {
    std::int32_t paperLeft = 0;  // the paper's left edge, from the view's left edge
    std::int32_t paperWidth = 0;
    std::int32_t leftMargin = 0;  // the page's
    std::int32_t rightMargin = 0;
    std::int32_t leftIndent = 0;  // the paragraph's
    std::int32_t rightIndent = 0;
    std::int32_t firstLine = 0;  // from the left indent
    TabSet tabs;
    std::int32_t textLeft = 0;  // from the left margin
    std::int32_t textWidth = 0;
    // Bytes 4 to 7: the left indent, right indent, first line and tabs
    // were changed.
    std::uint8_t changed[8] = {};
    // Pixels = units x scaleNum / scaleDen (0: the ruler's default).
    std::int32_t scaleNum = 0;
    std::int32_t scaleDen = 0;
    std::int32_t unit = 0;  // the ruler unit 0..4 (the status line's position unit)
};
inline constexpr int kRulerChangedLeft = 4;
inline constexpr int kRulerChangedRight = 5;
inline constexpr int kRulerChangedFirst = 6;
inline constexpr int kRulerChangedTabs = 7;

// What the vertical ruler shows of the caret's page, in units.
struct RulerPageRec {
    std::int32_t pageTop = 0;  // the paper's top edge, from the view's top edge
    std::int32_t pageLength = 0;
    std::int32_t topMargin = 0;  // the two offsets above the text
    std::int32_t headerHeight = 0;
    std::int32_t bottomMargin = 0;
    std::int32_t footerHeight = 0;
    std::int32_t textOffset = 0;  // in a cell or box: its text's offset in the text area
    std::int32_t textHeight = 0;
    std::int32_t scaleNum = 0;
    std::int32_t scaleDen = 0;
    std::int32_t unit = 0;
};

class ModelBars {
  public:
    virtual ~ModelBars() = default;

    virtual void showRulerParagraph(const RulerParaRec&) {}
    virtual void showRulerPage(const RulerPageRec&) {}
    virtual void showCharShape(const CharShapeDlgData&) {}
    // Bold 1, italic 2, underline 4, superscript 8, subscript 0x10.
    virtual void showCharFlags(std::uint32_t /*bits*/) {}
    virtual void showParaShape(const ParaShapeDlgData&) {}
    // The document's style table changed.
    virtual void refreshStyleList() {}
    virtual void showStyle(const char* /*name*/) {}
    virtual void showColumnCount(std::int32_t /*count*/, std::int32_t /*kind*/,
                                 std::int32_t /*gap*/) {}
    virtual void showZoom(std::int32_t /*mode*/, std::int32_t /*percent*/) {}
    // The font tables were read again.
    virtual void fontTableChanged() {}
    // The object tool bar while an object's tool has the keyboard, and back.
    virtual void showObjectToolbar() {}
    virtual void restoreObjectToolbar() {}
    // The drawing bar shows the current drawing mode.
    virtual void showDrawMode() {}
};

extern Wire<ModelBars> g_modelBars;
