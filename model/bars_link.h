// What the rulers, the formatting bar, the drawing bar and the object tool
// bar are told to show as the caret moves and the document changes. The
// shell's bars implement it and install it; until they exist nothing is
// shown.
#pragma once

#include <cstdint>

#include "platform/wiring.h"

struct CharShapeDlgData;
struct ParaShapeDlgData;

// What the ruler shows of a paragraph and of a page.
struct RulerParaRec {
    std::int32_t textX = 0, textWidth = 0;
    std::int32_t leftMargin = 0, rightMargin = 0, indent = 0;
    std::int32_t tabSet = 0;
    std::int32_t pageLeft = 0, pageRight = 0;
};
struct RulerPageRec {
    std::int32_t pageHeight = 0, topMargin = 0, bottomMargin = 0, headerHeight = 0,
                 footerHeight = 0;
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
