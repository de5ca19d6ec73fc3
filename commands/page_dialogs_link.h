// The page's own dialogs as the actions ask them: paper and margins
// (241), columns (164), the footnote options (144) and the zoom (239). The
// dialogs install their object at start-up; until then every dialog
// answers as if cancelled.
#pragma once

#include <cstdint>

#include "model/document.h"
#include "model/page_setup.h"
#include "platform/wiring.h"

// Action 164: the columns, whether the dialog changed each of the three
// values, and a copy of the page set-up's first eleven values (paper kind,
// orientation, length, width, then the seven margins) for the preview.
struct ColumnSetupRecord {
    std::int32_t count = 1;     // 1..8
    std::int32_t lineType = 0;  // separator: 0 none .. 4 double
    std::int32_t gap = 0;       // length units
    std::uint8_t changed[3] = {};  // count, line type, gap
    std::int32_t setup[11] = {};
};
inline constexpr int kMaxColumnCount = 8;
inline constexpr int kColumnLineTypes = 5;

// Action 144: the note distances (between the text and the separator,
// above the notes, between notes), the separator's length kind and the
// place of the notes.
struct FootnoteOptionsRecord {
    std::int32_t spacing[3] = {};
    std::int32_t separator = 0;  // 0 5 cm, 1 2 cm, 2 a third of the column, 3 the column
    std::int32_t option = 0;     // 0 or 1
};
inline constexpr std::int32_t kMaxNoteSpacing = 1420;
inline constexpr int kNoteSeparatorKinds = 4;

// The view's zoom modes (ZoomRec::mode).
enum ZoomMode : std::int32_t {
    kZoomFitWidth = 1,
    kZoomFitPage = 2,
    kZoomRatio = 3,   // typed by the user
    kZoomPreset = 4,  // one of the dialog's ratios
};

class PageDialogs {
  public:
    virtual ~PageDialogs() = default;
    // Each answers 1 on OK (the record edited) and 0 on Cancel.
    virtual int askPageSetup(PageSetupRec* /*rec*/) { return 0; }
    virtual int askColumns(ColumnSetupRecord* /*rec*/) { return 0; }
    virtual int askFootnoteOptions(FootnoteOptionsRecord* /*rec*/) { return 0; }
    virtual int askZoom(ZoomRec* /*rec*/) { return 0; }
};
extern Wire<PageDialogs> g_pageDialogs;

// The ratio a zoom step in (up) or out reaches from `ratio`: steps of 5
// below 100 percent and of 10 from there, within 10..250.
std::int32_t Cmd_ZoomStep(std::int32_t ratio, bool up);

// Paper and margins, columns, breaks, footnote options and the zoom
// (144, 161-164, 239, 241, 349, 353, 354, 468, 469).
void Cmd_InstallPageHandlers();
