// Calls that drawing and the view make outside themselves: into the
// measuring and pagination beside them (advances, justification, page
// records), which tests may replace with lines and pages set by hand, and
// into parts not built yet (the caret's display, the system and mark
// colours, the table border drawer). Each is a hook (Paint_InstallHooks);
// without one the function named beside it runs: the real one, or the
// least stand-in that keeps drawing right. The objects, the scroll bars
// and the click-here marks are reached through their wires instead
// (objects_link.h, layout/edit/shell_link.h, layout/edit/click_here_link.h).
#pragma once

#include <cstdint>
#include <functional>

#include "model/page_rec.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "platform/draw/draw_context.h"
#include "platform/hstring.h"

struct NoteBlock;

// System colours the view paints with.
enum class SysColor : int { Window = 5, WindowText = 8, PageGap = 16 };
// The configured mark colours: control marks, and the second mark colour
// (widow and orphan marks, page frames and page-boundary lines).
enum class MarkColor : int { Control = 0, Second = 1 };

// The document's footnote and page-border settings.
struct NoteSettings {
    std::int32_t separatorSpace = 0;  // between the text and the separator
    std::int32_t aboveGap = 0;        // between the separator and the notes
    std::int32_t noteGap = 0;         // between notes
    // The separator: 0 3545 units, 1 1418, 2 a third of the column, 3 the
    // column, other values none.
    std::int32_t lengthKind = 0;
};
struct PageBorderSettings {
    std::int32_t kind = 0;         // border-line kind; 0 none
    std::int32_t offsets[4] = {};  // left, right, top, bottom from the text area
};

struct PaintHooks {
    //   charAdvance     a unit's advance under a shape: Layout_CharAdvance.
    std::function<std::int32_t(const HChar* unit, const CharShape& shape)> charAdvance;
    //   letterSpacing   the spacing after a character: Layout_LetterSpacing.
    std::function<std::int32_t(HChar code, std::int32_t advance, const CharShape& shape)>
        letterSpacing;
    //   justifyLine     computes a line's stale extras: Layout_JustifyLine.
    std::function<void(Paragraph* para, std::int32_t line)> justifyLine;
    //   runMetrics      largest ascent and ascent + descent of units:
    //                   Layout_RunMetrics.
    std::function<void(Paragraph* para, std::int32_t index, std::int32_t count,
                       std::int32_t* ascent, std::int32_t* total)>
        runMetrics;
    //   pageRecord      page n, paginated up to it; null when it does not
    //                   exist: Layout_PaginateTo and Page_GetRecord.
    std::function<const PageRec*(std::int32_t page)> pageRecord;
    //   locatePos       fills a position's page and column:
    //                   Layout_LocatePos.
    std::function<void(PagePos& pos)> locatePos;
    //   loadPageColumns the page's column geometry into the page geometry:
    //                   Layout_LoadPageColumns.
    std::function<void(std::int32_t page)> loadPageColumns;
    //   caretHide, caretShow  the caret's display: Caret_Hide, Caret_Show.
    std::function<void()> caretHide;
    std::function<void()> caretShow;
    //   systemColor, markColor  Stand-ins: white window, black text, grey
    //                   page gaps; blue control marks, red second marks.
    std::function<COLORREF(SysColor)> systemColor;
    std::function<COLORREF(MarkColor)> markColor;
    //   noteSuffix      the document's footnote suffix character.
    //                   Stand-in: the page set-up's, else ')'.
    std::function<HChar()> noteSuffix;
    //   borderLine      one side of a border in a border-line kind (the
    //                   table border drawer). Stand-in: a thin black line.
    std::function<void(HDC dc, DcPoint from, DcPoint to, std::int32_t kind)> borderLine;
    //   noteSettings, pageBorder  the document's settings. Stand-ins:
    //                   the note distances and the border of the page
    //                   set-up; separator kind 0.
    std::function<NoteSettings()> noteSettings;
    std::function<PageBorderSettings()> pageBorder;
    //   bodyHeight      the body height of a page: Layout_PageBodyHeight.
    std::function<std::int32_t()> bodyHeight;
};
void Paint_InstallHooks(PaintHooks hooks);

namespace paint_seam {

std::int32_t CharAdvance(const HChar* unit, const CharShape& shape);
std::int32_t LetterSpacing(HChar code, std::int32_t advance, const CharShape& shape);
void JustifyLine(Paragraph* para, std::int32_t line);
void RunMetrics(Paragraph* para, std::int32_t index, std::int32_t count, std::int32_t* ascent,
                std::int32_t* total);
const PageRec* PageRecord(std::int32_t page);
void LocatePos(PagePos& pos);
void LoadPageColumns(std::int32_t page);
void CaretHide();
void CaretShow();
COLORREF SystemColor(SysColor which);
COLORREF MarkColorOf(MarkColor which);
HChar NoteSuffix();
void BorderLine(HDC dc, DcPoint from, DcPoint to, std::int32_t kind);
NoteSettings Notes();
PageBorderSettings PageBorder();
std::int32_t BodyHeight();

}  // namespace paint_seam
