// A label paper drawn as a sheet of label frames, with or without what
// the labels hold, in the small previews of the label dialogs and on the
// printer; and the preview windows the dialogs lay over a frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/draw_context.h"
#include "print/labels/label_items.h"
#include "print/labels/label_paper.h"

// Drawing modes of a sheet.
enum class LabelSheetMode : int {
    kItems = 0,      // easy labels: frames (selected ones in colour 4) and what each label holds
    kFrames = 1,     // the paper dialogs: frames only
    kSelection = 3,  // easy labels: frames only, nothing filled (a selection changed)
    kPrinting = 4,   // no frames, crop marks when asked, each label's item
};

// Where the last sheet was drawn, for finding the label under the mouse.
struct LabelSheetPlace {
    std::int32_t x = 0, y = 0;        // the paper's corner, in units
    std::int64_t scaleNum = 1, scaleDen = 1;  // units to the context's units at scale 1
};
const LabelSheetPlace& Label_LastSheetPlace();

// Draws the paper centred in a view of the given pixels (modes 0, 1, 3).
void Label_DrawSheet(HDC dc, int widthPx, int heightPx, LabelSheetMode mode,
                     const LabelPaper& paper, const std::vector<LabelItem>* items);
// The labels from the sheet's corner at (x, y).
void Label_DrawLabels(HDC dc, std::int32_t x, std::int32_t y, LabelSheetMode mode,
                      const LabelPaper& paper, const std::vector<LabelItem>* items);
// One item in a label whose corner is at (x, y).
void Label_DrawItem(HDC dc, std::int32_t x, std::int32_t y, std::int32_t labelWidth,
                    const LabelItem& item);
// One label of the paper at the size of the view, with the item in it.
void Label_DrawItemPreview(HDC dc, int widthPx, int heightPx, const LabelPaper* paper,
                           const LabelItem& item);
// The label (1-based row and column) under a point of the view in pixels;
// false when the point is on none.
bool Label_HitTest(HDC dc, const LabelPaper& paper, int xPx, int yPx, std::int32_t* row,
                   std::int32_t* column);
