// The page's dialogs: paper, orientation and margins with a drawn page
// (582), the columns with a drawn page (568), the footnote options (573,
// expandable) and the zoom of the view (544). Each answers 1 on OK with
// the record edited and 0 on Cancel with the record as it was.
#pragma once

#include <cstdint>

#include "commands/page_dialogs_link.h"
#include "platform/draw/draw_context.h"

int DlgPageLayout_Run(PageSetupRec* record);
int DlgColumns_Run(ColumnSetupRecord* record);
int DlgFootnoteOpt_Run(FootnoteOptionsRecord* record);
int DlgZoom_Run(ZoomRec* record);

// The largest margin the page layout dialog takes for a paper kind: a
// third of a standard kind's height, 7090 units for a size of the user's own.
std::int32_t DlgPageLayout_MarginMax(std::int32_t kind);

// The page preview in pixels of a client area: the page centred, the text
// area inside the margins and, when the record has a border line, the
// border around the text area at its gaps.
struct PagePreviewShape {
    DcRect page;
    DcRect text;
    DcRect border;
    bool hasBorder = false;
};
PagePreviewShape DlgPageLayout_Preview(const PageSetupRec& work, std::int32_t clientW,
                                       std::int32_t clientH);

// The widest gap the columns dialog offers for `count` columns on the
// record's paper (its own size, turned for landscape): each column keeps
// 360 units. 0 for one column.
std::int32_t DlgColumns_LargestGap(const ColumnSetupRecord& record, std::int32_t count);
// The paper width across the page of the record's set-up copy.
std::int32_t DlgColumns_PaperAcross(const ColumnSetupRecord& record);

// The zoom dialog's typed ratio, kept in "Current Config".
inline constexpr const char* kZoomUserTypeKey = "ZoomUserTypeValue";

// The wire the page actions ask through.
void Dlg_InstallPageDialogs();
