/*
 * Draws pages of the document, whole or only the lines a pending window request names, on the
 * window and on paper alike. Paint_Page places the page in g_paintPage for as long as it runs, and
 * the helpers read the paper's and body's corners from there through View_PageOrigin. It works in
 * layers: border, objects behind and header, then lines, notes and gaps column by column, then
 * objects in front, footer and number. When input waits it returns 1, with the request in g_view
 * moved to the next line, and a later call resumes there. A full window redraw relies on
 * Paint_PageGap having cleared the paper first.
 */
#include "layout/text/page_paint.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "layout/text/border_lines.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/drawn_pages.h"
#include "layout/text/line_paint.h"
#include "layout/text/line_positions.h"
#include "layout/text/object_paint.h"
#include "layout/text/objects_link.h"
#include "layout/text/paint_colors.h"
#include "layout/text/paint_texts.h"
#include "layout/text/shell_link.h"
#include "layout/text/view_geometry.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/page_rec.h"
#include "model/shell_link.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// The document's footnote distances (its page set-up's).
struct NoteSettings {
    std::int32_t separatorSpace = 0;  // between the text and the separator
    std::int32_t aboveGap = 0;        // between the separator and the notes
    std::int32_t noteGap = 0;         // between notes
    // The separator: 0 3545 units, 1 1418, 2 a third of the column, 3 the
    // column, other values none.
    std::int32_t lengthKind = 0;
};

// Without a document all distances are 0, which also makes the separator kind 0, the long one, not
// none.
NoteSettings noteSettings() {
    if (!g_docInfo) return NoteSettings{};
    const PageSetup& ps = g_docInfo->pageSetup;
    return NoteSettings{ps[kPsNoteDistance1], ps[kPsNoteDistance2], ps[kPsNoteDistance3],
                        ps[kPsNoteSeparator]};
}

// The document's page border (its page set-up's).
struct PageBorderSettings {
    std::int32_t kind = 0;         // border-line kind; 0 none
    std::int32_t offsets[4] = {};  // left, right, top, bottom from the text area
};

PageBorderSettings pageBorder() {
    PageBorderSettings border;
    if (!g_docInfo) return border;
    const PageSetup& ps = g_docInfo->pageSetup;
    border.kind = ps[kPsBorderKind];
    for (int i = 0; i < 4; ++i) border.offsets[i] = ps[kPsBorderDistance + i];
    return border;
}

// The resource that holds the name of the page number's style; numberShape looks the style up by
// that name.
constexpr int kNumberStyleName = RES_TEXT(5978);

// Page-number display bits of a page record.
enum PageDisplay : std::int32_t {
    // These bits share PageRec::numberDisplay with the bit 0x10 that leaves out the page
    // background, so a new bit here must not use that value.
    kPageNoHeader = 0x01,
    kPageNoFooter = 0x02,
    kPageNoNumber = 0x04,
    kPageNoBorder = 0x08,
};
constexpr std::int32_t kSeparatorLong = 3545;
constexpr std::int32_t kSeparatorShort = 1418;

bool onWindow() {
    return Paint_OnWindow() != 0;
}

// Border, header, footer and page number go on paper in every case, but on the window only in page
// view, where there is paper around the text to hold them.
bool furnitureShown() {
    return !onWindow() || g_view->pageView;
}

// The gap below a line grows from its height and the paragraph's line spacing. Drawing a list
// leaves it out after a paragraph's last line, while the clearing in Paint_Page counts it for that
// line too.
std::int32_t lineGap(Paragraph* para, std::int32_t line) {
    return Para_LineGap(Para_LineHeight(para, line), Para_GetParaShape(para)->lineSpacing);
}

// The width across all columns, not of one: border, header, footer and page number are laid out
// over it.
std::int32_t textWidth() {
    const PageSetup& ps = g_docInfo->pageSetup;
    return g_pageGeom->pageWidth - ps[kPsLeftMargin] - ps[kPsRightMargin] - ps[kPsGutter];
}

// Whether the pending window request wants a line drawn.
bool requested(Paragraph* para, std::int32_t line) {
    const ViewState& v = *g_view;
    const std::uint32_t word = v.redraw;
    auto cmp = [](const Paragraph* a, std::int32_t la, const Paragraph* b, std::int32_t lb) {
        if (a->number != b->number) return a->number < b->number ? -1 : 1;
        return la < lb ? -1 : la > lb ? 1 : 0;
    };
    // The request is a word of bits in which wider requests have higher values, hence the plain
    // comparison. The tests go from the widest to the narrowest, so when several bits are set the
    // widest decides.
    if (word >= kRedrawView) return true;
    const PagePos& d = v.firstDirty;
    // Without a first dirty paragraph the whole text counts as lying after it, and each line is
    // drawn.
    if (word & kRedrawToEnd) return !d.para || cmp(para, line, d.para, d.line) >= 0;
    // Both ends belong to the range; if either is not set, no line is wanted.
    if (word & kRedrawRange)
        return v.rangeStart.para && v.rangeEnd.para &&
               cmp(para, line, v.rangeStart.para, v.rangeStart.line) >= 0 &&
               cmp(para, line, v.rangeEnd.para, v.rangeEnd.line) <= 0;
    if (word & kRedrawPara) return para == d.para && line >= d.line;
    if (word & kRedrawLine) return para == d.para && line == d.line;
    return true;
}

// The window stops drawing when input waits and more lines are asked for;
// the request is kept, moved to the next line, so that the next flush
// resumes there.
bool stopForInput(Paragraph* para, std::int32_t line) {
    ViewState& v = *g_view;
    PagePos next{para, line + 1, 0, 0};
    if (line + 1 >= para->lineCount) next = {para->next, 0, 0, 0};
    // Being back at the head's first line means the text has been drawn to its end and nothing
    // remains to resume.
    const bool wrapped = next.para == g_edit->textHead && next.line == 0;
    bool more = false;
    if (v.redraw >= kRedrawToEnd)
        more = !wrapped;
    else if (v.redraw & kRedrawRange)
        more = !wrapped && v.rangeEnd.para &&
               (next.para->number < v.rangeEnd.para->number ||
                (next.para == v.rangeEnd.para && next.line <= v.rangeEnd.line));
    else if (v.redraw & kRedrawPara)
        more = next.para == para;
    // Input is asked for only when lines remain. With nothing left the drawing runs to its normal
    // end, and the request is not set again for an empty rest.
    if (!more || !g_modelShell->isInputPending()) return false;
    // For a request to the end or for one paragraph this alone moves the start, as requested
    // compares lines with firstDirty.
    v.firstDirty = next;
    if (v.redraw >= kRedrawView) {
        // The page frames are on the window already: what is left runs
        // from here to the end.
        v.redraw = (v.redraw & ~std::uint32_t{kRedrawView | kRedrawFromTop}) | kRedrawToEnd;
    } else if ((v.redraw & kRedrawRange) && v.redraw < kRedrawToEnd) {
        // A range is tested against rangeStart and not firstDirty, so its start has to move as
        // well or the lines already drawn would be drawn again. The end stays where it was.
        v.rangeStart = {next.para, Para_GetLine(next.para, next.line)->start, next.line};
    }
    return true;
}

// The 0 asks for a fill in any case: the page's background where there is one, else the plain
// colour. Empty or negative sizes are dropped here, so callers may pass differences unchecked.
void clearArea(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (w > 0 && h > 0) Paint_PageBackgroundFill(x, y, w, h, 0);
}

// Fills with one flat colour, past the page background, for what lies outside the paper: the gaps
// between pages, the frame and the area below the last page.
void fillWindow(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, COLORREF colour) {
    HDC dc = Paint_Surface();
    if (dc && w > 0 && h > 0) L20_DcFillRect(dc, {x, y, w, h}, colour);
}

// The height of an inner text drawn as a list: lines, gaps and spaces.
std::int32_t listHeight(Paragraph* head) {
    // The sum follows the steps of y in Paint_ParaList, so that a footer placed by this height
    // ends on its bottom edge. Two lines of 300 with a gap of 100 and a space before of 50 give 50
    // + 300 + 100 + 300 = 750.
    std::int32_t h = 0;
    Paragraph* p = head;
    do {
        const ParaShape& ps = *Para_GetParaShape(p);
        h += ps.spaceBefore;
        // A paragraph with a line count of 0 still counts as one line, here as in the loops that
        // draw.
        for (std::int32_t n = 0; n < std::max(p->lineCount, 1); ++n) {
            h += Para_GetLine(p, n)->height;
            // The gap stands between lines only; after the last one comes the paragraph's space
            // after.
            if (n + 1 < p->lineCount) h += lineGap(p, n);
        }
        h += ps.spaceAfter;
        p = p->next;
    } while (p != head);
    return h;
}

const CharShape& numberShape() {
    const std::string name = L20_LoadResString(L20_CurrentResModule(), kNumberStyleName);
    // A missing name, an unknown style or an index past the table all fall back to style 0, so the
    // reference returned always comes from an entry of the style table.
    std::int32_t style = name.empty() ? -1 : Style_FindByName(name.c_str());
    if (style < 0 || style >= g_styles->count) style = 0;
    return *CharShape_Get(g_styles->entries[style].charShape);
}

}  // namespace

// Steps to the line that follows in reading order, across paragraphs and from the body into the
// endnotes. At the very end it returns false with the line already set to 0 and the paragraph
// unchanged, so a caller must stop there and not use the pair.
bool Paint_NextColumnLine(Paragraph** para, std::int32_t* line) {
    Paragraph* p = *para;
    if (*line + 1 < std::max(p->lineCount, 1)) {
        ++*line;
        return true;
    }
    *line = 0;
    // Number 0 belongs to the head of a text, so a next paragraph with another number is still in
    // the same text.
    if (p->next->number != 0) {
        *para = p->next;
        return true;
    }
    // The end of a text: the body text goes on with the first endnote's
    // text, an endnote's text with the next endnote's.
    Paragraph* head = p->next;
    NoteBlock* note = g_pageState ? g_pageState->endnotes : nullptr;
    // From the body the first endnote is next. From an endnote the list is searched for the note
    // that owns this head, and the one after it is taken; a text that is no endnote's finds none
    // and ends here.
    if (head != g_edit->textHead) {
        while (note && note->text != head) note = note->nextInList;
        if (note) note = note->nextInList;
    }
    if (!note || !note->text) return false;
    *para = note->text;
    return true;
}

std::int32_t Paint_NoteSeparatorLength(std::int32_t lengthKind, std::int32_t columnWidth) {
    std::int32_t length = 0;
    switch (lengthKind) {
        case 0:
            length = kSeparatorLong;
            break;
        case 1:
            length = kSeparatorShort;
            break;
        case 2:
            length = columnWidth / 3;
            break;
        case 3:
            length = columnWidth;
            break;
        default:
            return 0;
    }
    // No separator is longer than its column: in a column of 1200, kind 1 gives 1200 and not 1418,
    // while kind 2 gives 400.
    return std::min(length, columnWidth);
}

void View_PageOrigin(std::int32_t page, std::int32_t* paperX, std::int32_t* bodyY, std::int32_t* x0,
                     std::int32_t* y0) {
    // While Paint_Page runs for this page, the corners it was called with win over the view's.
    // That is what lets the same helpers draw on paper, where scrolling plays no part. For another
    // page, or between paints, the view gives the answer.
    if (g_paintPage.valid && g_paintPage.page == page) {
        *paperX = g_paintPage.paperX;
        *bodyY = g_paintPage.bodyY;
        *x0 = g_paintPage.x0;
        *y0 = g_paintPage.y0;
        return;
    }
    *x0 = View_XToScreen(0);
    *y0 = View_PaperTop(0, page);
    *paperX = *x0 - (g_view->pageView ? g_docInfo->pageSetup[kPsLeftMargin] : 0);
    *bodyY = *y0 + g_pageGeom->topPlusHeader;
}

// Draws a ring of paragraphs from y0 downwards, and with a note chain the texts of the following
// notes after it. Returns 1 only if it stopped for input, and 0 also when nothing was visible or
// the room ran out.
int Paint_ParaList(Paragraph* firstPara, std::int32_t fromLine, std::int32_t y0, std::int32_t maxY,
                   std::int32_t x0, std::int32_t x1, NoteBlock* noteChain, std::int32_t page,
                   unsigned flags) {
    HDC dc = Paint_Surface();
    if (!dc || !firstPara || !Paint_IsVisible(x0, y0, x1 - x0, maxY - y0)) return 0;
    const bool clip = flags & (kListClip | kListClipTaller);
    if (clip) {
        // The taller clip reaches one device pixel further down, turned into layout units.
        const std::int32_t extra = flags & kListClipTaller ? L20_DcPixToLogH(dc, 1) : 0;
        L20_DcClipPush(dc, {x0, y0, x1 - x0, maxY - y0 + extra});
    }
    const bool window = onWindow();
    const NoteSettings notes = noteSettings();
    std::int32_t y = y0;
    int interrupted = 0;
    Paragraph* head = firstPara;
    NoteBlock* note = noteChain;
    std::int32_t line = fromLine;
    bool stop = false;
    while (!stop) {
        Paragraph* p = head;
        do {
            const ParaShape& ps = *Para_GetParaShape(p);
            for (; line < std::max(p->lineCount, 1) && !stop; ++line) {
                LineRec* rec = Para_GetLine(p, line);
                if (line == 0) y += ps.spaceBefore;
                // The line's place is stored relative to y0 for later users of the record. The
                // field has 16 bits, so a list longer than that is held at the limit, 40000
                // becoming 32767, and does not wrap to a negative place.
                rec->top = static_cast<std::int16_t>(std::clamp(y - y0, -0x8000, 0x7FFF));
                if ((note ? y + rec->height : y) > maxY) {
                    stop = true;
                    break;
                }
                // On paper each line is drawn. On the window a list can be held to the lines the
                // request names, but y moves on past the others all the same, so the places stay
                // right.
                if (!window)
                    Paint_Line(p, line, x0, y, x1);
                else if (!(flags & kListRequested) || requested(p, line))
                    Paint_ScreenLine(page, p, line, y, x0, x1, (flags & kListOverShape) ? 0 : 1);
                // Asked after the line is drawn, so each call gets at least one line further even
                // while input keeps coming.
                if (window && (flags & kListInterrupt) && stopForInput(p, line)) {
                    interrupted = 1;
                    stop = true;
                    break;
                }
                y += rec->height;
                if (line + 1 < p->lineCount) y += lineGap(p, line);
            }
            if (stop) break;
            y += ps.spaceAfter;
            line = 0;
            p = p->next;
        } while (p != head);
        // Without a note chain one pass over the ring is all. With one, the next note's text
        // becomes the new ring, set off by the gap between notes.
        if (stop || !note || !note->nextInList || !note->nextInList->text) break;
        note = note->nextInList;
        head = note->text;
        y += notes.noteGap;
    }
    // Skipped after an interruption, as the lines still to come would be below y, and for narrow
    // requests, which leave what stands below as it is.
    if (!interrupted && window && (flags & kListClearBelow) && g_view->redraw >= kRedrawToEnd)
        clearArea(x0, y, x1 - x0, maxY - y);
    if (clip) L20_DcClipPop(dc);
    return interrupted;
}

void Paint_PageBorder(std::int32_t page) {
    const PageRec* rec = Paint_Pages().pageRecord(page);
    const PageBorderSettings border = pageBorder();
    if (!rec || !furnitureShown() || (rec->numberDisplay & kPageNoBorder) || border.kind == 0)
        return;
    HDC dc = Paint_Surface();
    std::int32_t paperX, bodyY, x0, y0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    // The offsets push each side outwards from the text area: with the text at 1000 and a left
    // offset of 100 the line stands at 900.
    const std::int32_t left = x0 - border.offsets[0];
    const std::int32_t right = x0 + textWidth() + border.offsets[1];
    const std::int32_t top = bodyY - border.offsets[2];
    const std::int32_t bottom = bodyY + Layout_PageBodyHeight() + border.offsets[3];
    Paint_BorderLine(dc, {left, top}, {right, top}, border.kind, Paint_TextRGB(0));
    Paint_BorderLine(dc, {right, top}, {right, bottom}, border.kind, Paint_TextRGB(0));
    Paint_BorderLine(dc, {left, bottom}, {right, bottom}, border.kind, Paint_TextRGB(0));
    Paint_BorderLine(dc, {left, top}, {left, bottom}, border.kind, Paint_TextRGB(0));
}

void Paint_PageNumber(std::int32_t page) {
    const PageRec* rec = Paint_Pages().pageRecord(page);
    HDC dc = Paint_Surface();
    if (!rec || !dc) return;
    const std::int32_t pos = rec->numberPos[0];
    // Places 1 to 8 are the ones drawn; any other value means the page has no number.
    if (pos < 1 || pos > 8) return;
    const CharShape& shape = numberShape();
    const HString text = Paint_PageNumberText(rec->pageNumber, rec->numberPos[1]);
    std::int32_t width = 0;
    // The text is measured first, since centring and setting to the right both need its width.
    for (HChar c : text) width += Layout_CharAdvance(&c, shape);
    const bool odd = rec->pageNumber % 2 != 0;
    // 0 left, 1 centre, 2 right; top for 1-3 and 7.
    int across = 0;
    // Places 1 to 3 run left, centre, right at the top and 4 to 6 the same at the bottom: 5 gives
    // (5 - 1) % 3 = 1, the centre. Places 7 (top) and 8 (bottom) change sides with the page
    // number, odd to the right and even to the left.
    if (pos <= 6)
        across = (pos - 1) % 3;
    else
        across = odd ? 2 : 0;
    const bool top = pos <= 3 || pos == 7;
    const std::int32_t room = textWidth();
    // With room for 5000 and a number 400 wide, the centre starts at 2300 and the right at 4600.
    const std::int32_t dx = across == 0 ? 0 : across == 1 ? (room - width) / 2 : room - width;
    const PageGeom& g = *g_pageGeom;
    std::int32_t y = 0;
    if (top) {
        y = shape.size + g.topMargin - 1;
        // Where there is no header the number moves up by half the margin: size 200 and top margin
        // 1000 give 1199, less 500 is 699. The bottom case mirrors this, moving down when there is
        // no footer.
        if (g.headerHeight == 0) y -= g.topMargin / 2;
    } else {
        y = g.pageHeight - g.bottomMargin - 1;
        if (g.footerHeight == 0) y += g.bottomMargin / 2;
    }
    std::int32_t paperX, bodyY, x0, y0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    // y is the bottom of the number's box; the baseline lies 15 hundredths of the size above it,
    // 30 for a size of 200.
    const std::int32_t baseline = y0 + y - L20_MulDiv(shape.size, 15, 100);
    Paint_TextRun(dc, text.c_str(), static_cast<std::int32_t>(text.size()), shape, x0 + dx,
                  0x7FFFFFFF, baseline, 0, 0, kRunNoSpacing);
}

// Kind 0 is the header, 1 the footer and 2 the page number, which needs no room of its own and so
// is handled before the heights are looked at.
void Paint_HeaderFooter(std::int32_t page, int kind) {
    if (!furnitureShown()) return;
    const PageRec* rec = Paint_Pages().pageRecord(page);
    if (!rec) return;
    if (kind == 2) {
        if (!(rec->numberDisplay & kPageNoNumber)) Paint_PageNumber(page);
        return;
    }
    const PageGeom& g = *g_pageGeom;
    const std::int32_t space = kind == 0 ? g.headerHeight : g.footerHeight;
    if (space <= 0 || (rec->numberDisplay & (kind == 0 ? kPageNoHeader : kPageNoFooter))) return;
    // Odd page numbers use the second slot.
    const int slot = rec->pageNumber % 2 != 0 ? 1 : 0;
    const CtrlHandle handle = kind == 0 ? rec->header[slot] : rec->footer[slot];
    const HeadFootBlock* block = CtrlData_As<HeadFootBlock>(handle, kCtrlHeadFoot);
    if (!block || !block->text) return;
    std::int32_t paperX, bodyY, x0, y0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    std::int32_t top = y0 + g.topMargin;
    if (kind == 1) {
        const std::int32_t bottom = y0 + g.pageHeight - g.bottomMargin;
        // A footer stands on the bottom margin, so it starts higher the taller it is. One of 300
        // in a space of 800 starts 300 above the margin; one of 1000 starts 800 above it, and its
        // lower part is clipped.
        top = bottom - std::min(listHeight(block->text), space);
    }
    Paint_ParaList(block->text, 0, top, top + space, x0, x0 + textWidth(), nullptr, page,
                   kListClip);
}

namespace {

// A later column the text did not reach (nothing used, one position) only
// names where the text goes on: after a page break, or at the end. The
// first column always holds the page's first line.
bool columnHasLines(const PageColumn& c, std::int32_t col) {
    return col == 0 || c.usedHeight > 0 || c.firstPara != c.lastPara || c.firstLine != c.lastLine;
}

}  // namespace

std::vector<ObjectPastColumn> Paint_ObjectsPastColumns(const PageRec& rec) {
    std::vector<ObjectPastColumn> out;
    const PageGeom& g = *g_pageGeom;
    constexpr std::uint32_t kObjectBits = Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage);
    for (std::int32_t col = 0; col < std::min(g.columnCount, kMaxColumns); ++col) {
        const PageColumn& c = rec.columns[col];
        if (!c.firstPara || !columnHasLines(c, col)) continue;
        Paragraph* p = c.firstPara;
        std::int32_t line = c.firstLine;
        for (;;) {
            // The paragraph's control bits rule out those without a box or picture before their
            // text is read.
            if (p->ctrlBits & kObjectBits) {
                const LineSpan span = Line_Span(p, line);
                const HChar* text = Para_Text(p);
                // A control takes several units of the text, and its inner units must not be read
                // as characters, so the step is the control's whole length. A zero unit steps by
                // 1, which keeps the loop moving.
                for (std::int32_t i = span.from; i < span.to;
                     i += text[i] ? Ctrl_UnitLength(text[i]) : 1) {
                    if (text[i] != kCtrlBox && text[i] != kCtrlImage) continue;
                    FloatObj* obj = Ctrl_Obj(text + i);
                    if (!obj || obj->anchor != kAnchorChar) continue;
                    const std::int32_t x = Layout_LineXOfIndex(p, line, i);
                    // An object that ends exactly on the column's edge is not past it. In a column
                    // of 4000, one at 3500 with a width of 800 reaches 4300 and is listed.
                    if (x + obj->geom.outerWidth <= g.columnWidth) continue;
                    const std::int32_t colLeft = col * g.columnPitch;
                    // Left and right are counted from the first column's left edge, not the
                    // object's own column; the caller adds the page's x0.
                    out.push_back(
                        {p, line, i, col, obj, colLeft + x, colLeft + x + obj->geom.outerWidth});
                }
            }
            if (p == c.lastPara && line >= c.lastLine) break;
            if (!Paint_NextColumnLine(&p, &line)) break;
        }
    }
    return out;
}

namespace {

// An object standing as a character that runs on past its column stands
// over the gap and the next column: it is drawn again there, over what
// those drew or cleared, on the window as on paper. It stands on its
// line's bottom.
void paintPastColumns(const PageRec& rec) {
    HDC dc = Paint_Surface();
    const PageGeom& g = *g_pageGeom;
    const std::int32_t paperRight = g_paintPage.paperX + g.pageWidth;
    for (const ObjectPastColumn& o : Paint_ObjectsPastColumns(rec)) {
        const std::int32_t colX = g_paintPage.x0 + o.column * g.columnPitch;
        // Only the part beyond the column is drawn again. With x0 at 1000, a column of 4000 and an
        // object from 3500 to 4300, that is the strip from 5000 to 5300. The paper's edge limits
        // it on the right.
        const std::int32_t left = std::max(colX + g.columnWidth, g_paintPage.x0 + o.left);
        const std::int32_t right = std::min(g_paintPage.x0 + o.right, paperRight);
        const LineRec* lr = Para_GetLine(o.para, o.line);
        const std::int32_t bottom = g_paintPage.bodyY + lr->top + lr->height;
        // An object lower than its line leaves the room above it alone; one taller than its line
        // is cut at the line's top.
        const std::int32_t top =
            std::max(g_paintPage.bodyY + lr->top, bottom - o.obj->geom.outerHeight);
        if (right <= left || bottom <= top ||
            !Paint_IsVisible(left, top, right - left, bottom - top))
            continue;
        // The whole line is drawn again, so without this clip it would paint a second time over
        // its own column. The fill first removes what the next column left in the strip.
        L20_DcClipPush(dc, {left, top, right - left, bottom - top});
        Paint_PageBackgroundFill(left, top, right - left, bottom - top, 0);
        Paint_Line(o.para, o.line, colX, g_paintPage.bodyY + lr->top, colX + g.columnWidth,
                   LineReach::kPaper);
        L20_DcClipPop(dc);
    }
}

// The stretches (top, bottom) of the line at x between two columns that
// floating objects in front of the text, keeping their room, cover: the
// line is left out there, as the object stands over it. Lines, objects
// standing as characters and objects the text flows over leave it whole.
std::vector<std::pair<std::int32_t, std::int32_t>> coveredStretches(std::int32_t page,
                                                                    std::int32_t x) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    const PageRec* rec = Paint_Pages().pageRecord(page);
    if (!rec) return out;
    for (const FloatObj* obj = rec->objectsFront; obj; obj = obj->link3) {
        if (obj->anchor == kAnchorChar || obj->code == kCtrlLine || obj->flow == kFlowIgnore)
            continue;
        // The left edge counts as covered and the right edge does not. These are View_ObjectRect's
        // coordinates, the same as those of the x passed in.
        const DcRect r = View_ObjectRect(obj);
        if (x >= r.x && x < r.x + r.w && r.h > 0) out.emplace_back(r.y, r.y + r.h);
    }
    // Sorted by top, because Paint_ColumnGaps goes down the line once and never back up.
    std::ranges::sort(out);
    return out;
}

// Clears on the window the gap right of a column, or after the last column
// the right margin.
void clearAfterColumn(std::int32_t page, std::int32_t column, std::int32_t top,
                      std::int32_t bottom) {
    if (!onWindow() || bottom <= top) return;
    const PageGeom& g = *g_pageGeom;
    std::int32_t paperX, bodyY, x0, y0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    const std::int32_t right = x0 + column * g.columnPitch + g.columnWidth;
    if (column + 1 < g.columnCount) {
        clearArea(right, top, g.columnGap, bottom - top);
        return;
    }
    const PageBorderSettings border = pageBorder();
    std::int32_t margin = g_docInfo->pageSetup[kPsRightMargin];
    // With a page border the clearing stops three pixels short of its right line, which would be
    // erased otherwise. If the border stands closer than that, the width is negative and clearArea
    // does nothing.
    if (border.kind != 0) margin = border.offsets[1] - L20_DcPixToLogW(Paint_Surface(), 3);
    clearArea(right, top, margin, bottom - top);
}

}  // namespace

void Paint_ColumnGaps(std::int32_t page, std::int32_t column, int clear) {
    const PageGeom& g = *g_pageGeom;
    std::int32_t paperX, bodyY, x0, y0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    const std::int32_t bodyH = Layout_PageBodyHeight();
    const std::int32_t right = x0 + column * g.columnPitch + g.columnWidth;
    if (clear) clearAfterColumn(page, column, bodyY, bodyY + bodyH);
    if (column + 1 < g.columnCount) {
        if (g.columnKind != 0) {
            const std::int32_t mid = right + g.columnGap / 2;
            const std::int32_t bottom = bodyY + bodyH;
            std::int32_t from = bodyY;
            // Draws from where the line was left off down to the given place, or nothing if that
            // place is already passed.
            const auto piece = [&](std::int32_t to) {
                if (to > from)
                    Paint_BorderLine(Paint_Surface(), {mid, from}, {mid, to}, g.columnKind,
                                     Paint_TextRGB(0));
            };
            for (const auto& [top, below] : coveredStretches(page, mid)) {
                piece(std::min(top, bottom));
                // The larger bottom wins, so overlapping objects count as one. In a body from 0 to
                // 1000, stretches 200 to 400 and 300 to 500 leave pieces 0 to 200 and 500 to 1000.
                from = std::max(from, below);
            }
            piece(bottom);
        }
    }
}

// Draws one page with its text corner at x, y, from its start or from pagePos when that names a
// paragraph. Returns 1 only when waiting input broke it off; a page that is missing, out of sight
// or out of the range gives 0.
int Paint_Page(std::int32_t y, int interruptible, PagePos pagePos, std::int32_t x) {
    const std::int32_t page = pagePos.page;
    const PageRec* rec = Paint_Pages().pageRecord(page);
    HDC dc = Paint_Surface();
    if (!rec || !dc) return 0;
    const PageGeom& g = *g_pageGeom;
    const bool window = onWindow();
    g_paintPage = {true,
                   page,
                   rec->pageNumber,
                   x,
                   y,
                   x - (g_view->pageView || !window ? g_docInfo->pageSetup[kPsLeftMargin] : 0),
                   y + g.topPlusHeader};
    // The page's place must not outlive the call, whichever return is taken, or View_PageOrigin
    // would go on giving it out in place of the view's.
    struct Done {
        ~Done() { g_paintPage.valid = false; }
    } done;
    // Paper has no pending request, so a word with its low 16 bits set stands for one that asks
    // for everything.
    const std::uint32_t word = window ? g_view->redraw : 0xFFFF;
    // A page whose first line comes after the range's last paragraph has nothing to draw.
    if (window && (word & kRedrawRange) && word < kRedrawToEnd && g_view->rangeEnd.para &&
        rec->columns[0].firstPara &&
        g_view->rangeEnd.para->number < rec->columns[0].firstPara->number)
        return 0;
    if (!Paint_IsVisible(g_paintPage.paperX, y, g.pageWidth, g.pageHeight)) return 0;
    // Nothing of a page leaves its paper: an object wider or taller than
    // the paper is cut at its edge, on the window as on paper.
    L20_DcClipPush(dc, {g_paintPage.paperX, y, g.pageWidth, g.pageHeight});
    struct PaperClip {
        HDC dc;
        // The clips are popped in destructors, so that each return leaves the surface balanced.
        // They run in reverse order of declaration, so the inner clip goes before this one.
        ~PaperClip() { L20_DcClipPop(dc); }
    } paperClip{dc};
    const bool full = !window || word >= kRedrawView;
    // A typing echo draws only the changed part of its line.
    const bool echo = window && (word & kRedrawRange) && g_view->echo;
    // A request for a single line, or a typing echo, leaves the notes and the gaps between columns
    // alone.
    const bool columnsToo = !window || (word > kRedrawLine && !echo);
    // A typing echo clears under its own box too: the characters it
    // replaces must not show through.
    const bool clearing = window && word < kRedrawView;
    const PageColumn& first = rec->columns[0];
    // When a broken-off page is taken up further down, its border, header and objects behind the
    // text are there already; drawing them again would cover lines drawn before the break.
    const bool atStart =
        !pagePos.para || (pagePos.para == first.firstPara && pagePos.line == first.firstLine);
    if (atStart && full) {
        // Paper starts out blank, so only a background that is set gets filled. On the window
        // Paint_PageGap has filled the paper before.
        if (!window) Paint_PageBackgroundFill(g_paintPage.paperX, y, g.pageWidth, g.pageHeight, 1);
        Paint_PageBorder(page);
        Paint_PageObjects(page, kObjectsBehind, 1, 0);
        Paint_HeaderFooter(page, 0);
    }
    // Text must not paint over the front objects that keep their room.
    if (clearing) {
        // A clip level of its own for the objects' areas: popping it later gives back the plain
        // paper clip, under which the objects themselves are drawn.
        L20_DcClipPush(dc, {g_paintPage.paperX, y, g.pageWidth, g.pageHeight});
        Paint_PageObjects(page, kObjectsKeepRoom | kObjectsClipOnly, 0, 0);
    }
    struct ClipDone {
        HDC dc;
        bool pushed;
        ~ClipDone() {
            if (pushed) L20_DcClipPop(dc);
        }
    } clipDone{dc, clearing};
    Paint_Pages().loadPageColumns(page);
    const std::int32_t bodyH = Layout_PageBodyHeight();
    const NoteSettings notes = noteSettings();
    // A column from the resumed position is held within the record's array; with no paragraph
    // given the page starts at column 0.
    const std::int32_t startColumn =
        pagePos.para ? std::clamp(pagePos.column, 0, kMaxColumns - 1) : 0;
    for (std::int32_t col = startColumn; col < std::min(g.columnCount, kMaxColumns); ++col) {
        const PageColumn& c = rec->columns[col];
        const std::int32_t colX = x + col * g.columnPitch;
        const std::int32_t colRight = colX + g.columnWidth;
        const bool hasLines = columnHasLines(c, col);
        if (c.firstPara && Paint_IsVisible(colX, g_paintPage.bodyY, g.columnWidth, bodyH)) {
            // The resumed position applies to the column where drawing starts; later columns begin
            // at their own first line.
            Paragraph* const firstP =
                col == startColumn && pagePos.para ? pagePos.para : c.firstPara;
            const std::int32_t firstLine =
                col == startColumn && pagePos.para ? pagePos.line : c.firstLine;
            if (columnsToo && clearing) {
                // The gap or margin right of the column is cleared beside the
                // lines drawn again, before they are drawn: a table or
                // picture wider than the column runs on over it.
                std::int32_t bandTop = g_paintPage.bodyY + bodyH, bandBottom = g_paintPage.bodyY;
                Paragraph* p = firstP;
                std::int32_t line = firstLine;
                for (; hasLines;) {
                    if (requested(p, line)) {
                        const LineRec* lr = Para_GetLine(p, line);
                        const std::int32_t top = g_paintPage.bodyY + lr->top;
                        bandTop = std::min(bandTop, top);
                        // The band grows to hold each wanted line with its gap: lines at 300 and
                        // 550, each 200 high with a gap of 50, make a band from 300 to 800 below
                        // the body's top.
                        bandBottom = std::max(bandBottom, top + lr->height + lineGap(p, line));
                    }
                    if (p == c.lastPara && line >= c.lastLine) break;
                    if (!Paint_NextColumnLine(&p, &line)) break;
                }
                // A request to the end clears down to the body's bottom, since the text may have
                // become shorter and old content may stand below its last line.
                if (word & kRedrawToEnd) bandBottom = g_paintPage.bodyY + bodyH;
                clearAfterColumn(page, col, bandTop, bandBottom);
            }
            Paragraph* p = firstP;
            std::int32_t line = firstLine;
            for (; hasLines;) {
                const LineRec* lr = Para_GetLine(p, line);
                const std::int32_t top = g_paintPage.bodyY + lr->top;
                if (!window) {
                    Paint_Line(p, line, colX, top, colRight, LineReach::kPaper);
                } else if (requested(p, line)) {
                    Paint_ScreenLine(page, p, line, top, colX, colRight, clearing,
                                     LineReach::kPaper);
                    // The request has been moved on by now, so the rest of the page, its notes and
                    // front objects included, is left to the next call.
                    if (interruptible && stopForInput(p, line)) return 1;
                }
                if (p == c.lastPara && line >= c.lastLine) break;
                if (!Paint_NextColumnLine(&p, &line)) break;
            }
            if (window && clearing && (word & kRedrawToEnd)) {
                // The last line's box owns its gap (a block shows over it).
                std::int32_t used = g_paintPage.bodyY + c.usedHeight;
                if (const LineRec* last =
                        hasLines && c.lastPara ? Para_GetLine(c.lastPara, c.lastLine) : nullptr)
                    used = std::max(used, g_paintPage.bodyY + last->top + last->height +
                                              lineGap(c.lastPara, c.lastLine));
                // Clears from the end of the text to the top of the notes. If the text reaches
                // that far, the height is zero or negative and nothing happens.
                clearArea(colX, used, g.columnWidth,
                          g_paintPage.bodyY + bodyH - c.noteHeight - used);
            }
        }
        if (columnsToo && c.noteHeight != 0) {
            const std::int32_t areaTop = g_paintPage.bodyY + bodyH - c.noteHeight;
            if (window) clearArea(colX, areaTop, g.columnWidth, c.noteHeight);
            const std::int32_t length = Paint_NoteSeparatorLength(notes.lengthKind, g.columnWidth);
            if (length > 0) {
                // The notes fill the bottom noteHeight of the body and the separator stands above
                // them. With a body from 1000 to 9000, notes of 900 and a gap of 100, the notes
                // start at 8100 and the line is at 8000.
                const std::int32_t ly = areaTop - notes.aboveGap;
                Paint_SimpleLine(colX, ly, colX + length, ly, 0x000000);
            }
            // Passing the note object makes the list run on through the following notes and stop
            // before a line that does not fit whole. With no flags set, it draws each line that
            // fits and cannot be broken off.
            Paint_ParaList(c.notePara, c.noteLine, areaTop, g_paintPage.bodyY + bodyH, colX,
                           colRight, c.noteObject, page, 0);
        }
        // No clearing here: the gap was cleared before the lines were drawn, and clearing it now
        // would cut off a table or picture that runs over it.
        if (columnsToo) Paint_ColumnGaps(page, col, 0);
    }
    // Has to wait until all columns are drawn, as a later column would cover the part that reaches
    // into it.
    paintPastColumns(*rec);
    if (clearing) {
        L20_DcClipPop(dc);
        // The clip is popped early, so the destructor is told not to pop it a second time.
        clipDone.pushed = false;
    }
    Paint_PageObjects(page, kObjectsKeepRoom, full, clearing);
    // Footer and number come only with a full draw, and the objects that lie over the text come
    // last so that nothing printed on the page covers them.
    if (full) {
        Paint_HeaderFooter(page, 1);
        Paint_HeaderFooter(page, 2);
        Paint_PageObjects(page, kObjectsTextOver, 1, 0);
    }
    if (window) g_layoutObjects->drawGrid(page);
    return 0;
}

void Paint_PageGap(std::int32_t page) {
    HDC dc = Paint_Surface();
    if (!dc) return;
    const PageGeom& g = *g_pageGeom;
    const std::int32_t pitch = g.screenPageHeight;
    const std::int32_t stripTop = page * pitch;
    const std::int32_t paperTop = View_PaperTop(0, page);
    const std::int32_t left = g_view->scrollX;
    const std::int32_t width = std::max(g_screen->width, 1);
    if (!g_view->pageView) {
        clearArea(left, stripTop, width, g.screenTop);
        clearArea(left, paperTop + g.pageHeight, width, g.screenTop);
        // The page itself too, across the window, as the paper is in page
        // view: the lines are drawn on it without clearing first.
        clearArea(left, paperTop, width, g.pageHeight);
        // The first page has no page before it, so no dividing line is drawn above it.
        if (page == 0) return;
        const PageRec* rec = Paint_Pages().pageRecord(page - 1);
        // The mark is chosen by the page before: bit 0x02 of its break kind gives a solid line in
        // the control colour, otherwise it is dashed in the second colour.
        const bool broken = rec && (rec->breakKind & 0x02);
        L20_DcSetPen(dc, broken ? DcPenStyle::Solid : DcPenStyle::Dash, 0,
                     g_viewColours->markColour(broken ? MarkColor::Control : MarkColor::Second));
        for (std::int32_t col = 0; col < g.columnCount; ++col) {
            const std::int32_t cx = View_XToScreen(col * g.columnPitch);
            L20_DcLine(dc, cx, stripTop, cx + g.columnWidth, stripTop);
        }
        return;
    }
    std::int32_t paperX, bodyY, x0, y0;
    View_PageOrigin(page, &paperX, &bodyY, &x0, &y0);
    const COLORREF gapColour = g_viewColours->systemColour(SysColor::PageGap);
    clearArea(paperX, paperTop, g.pageWidth, g.pageHeight);
    // Four fills surround the paper. With the window from 0 to 10000 and paper from 1500 to 7500,
    // the sides are 0 to 1500 and 7500 to 10000. Where the paper reaches past the window, the
    // width is negative and fillWindow skips it.
    fillWindow(left, stripTop, width, g.screenTop, gapColour);
    fillWindow(left, paperTop + g.pageHeight, width, g.screenTop, gapColour);
    fillWindow(left, paperTop, paperX - left, g.pageHeight, gapColour);
    fillWindow(paperX + g.pageWidth, paperTop, left + width - paperX - g.pageWidth, g.pageHeight,
               gapColour);
    const COLORREF frame = g_viewColours->markColour(MarkColor::Second);
    // A pixel can come out as 0 layout units at a large scale; at least 1 keeps the frame and its
    // shadow from vanishing.
    const std::int32_t px = std::max(L20_DcPixToLogW(dc, 1), 1);
    const std::int32_t py = std::max(L20_DcPixToLogH(dc, 1), 1);
    L20_DcSetPen(dc, DcPenStyle::Solid, 0, frame);
    // Without a brush the rectangle is an outline only and leaves the cleared paper inside it as
    // it is.
    L20_DcSetBrush(dc, kColorNone);
    L20_DcRectangle(dc, {paperX - px, paperTop - py, g.pageWidth + 2 * px, g.pageHeight + 2 * py});
    // The shadow, two pixels thick and shifted down and to the right, lies over the gap colour and
    // so has to follow the fills above.
    fillWindow(paperX + g.pageWidth + px, paperTop + 2 * py, 2 * px, g.pageHeight, frame);
    fillWindow(paperX + 2 * px, paperTop + g.pageHeight + py, g.pageWidth, 2 * py, frame);
}

void Paint_PageGapsFrom(std::int32_t page) {
    // A pitch of at least 1 makes n * pitch grow, so the loop can reach the window's bottom.
    const std::int32_t pitch = std::max(g_pageGeom->screenPageHeight, 1);
    for (std::int32_t n = page; n * pitch < g_screen->visibleBottom; ++n) {
        if (!Paint_Pages().pageRecord(n)) break;
        Paint_PageGap(n);
        // Keeps the furthest page whose gap has been drawn; going back to an earlier page does not
        // lower it.
        g_view->lastGapPage = std::max(g_view->lastGapPage, n);
    }
}

void Paint_ClearBelowPages(std::int32_t page) {
    // Pages stand one pitch apart, so with a pitch of 12000 the area below page 1 starts at 24000.
    // If that is past the window's bottom, the height is negative and nothing is filled.
    const std::int32_t below = (page + 1) * std::max(g_pageGeom->screenPageHeight, 1);
    const COLORREF colour = g_view->pageView ? g_viewColours->systemColour(SysColor::PageGap)
                                             : g_viewColours->systemColour(SysColor::Window);
    fillWindow(g_view->scrollX, below, std::max(g_screen->width, 1),
               g_screen->visibleBottom - below, colour);
}
