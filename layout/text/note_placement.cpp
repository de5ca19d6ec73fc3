// Footnotes at the foot of the column that holds their mark; a long note
// continues at the foot of the next columns and pages.
#include <algorithm>

#include "layout/text/column_geometry.h"
#include "layout/text/float_placement.h"
#include "layout/text/line_break.h"
#include "model/attr_pool.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "model/text_edit.h"

namespace {

std::int32_t setupValue(int index) {
    return g_docInfo ? g_docInfo->pageSetup[index] : 0;
}

// Space between the body text and the separator, gap between the separator
// and the notes, and gap between two notes.
std::int32_t separatorSpace() {
    return setupValue(kPsNoteDistance1);
}
std::int32_t gapAboveNotes() {
    return setupValue(kPsNoteDistance2);
}
std::int32_t gapBetweenNotes() {
    return setupValue(kPsNoteDistance3);
}

// Without a list no note counts as placed, so a repeated call would place it again.
bool alreadyPlaced(const PlacementContext& ctx, const NoteBlock* note) {
    if (!ctx.placedNotes) return false;
    return std::find(ctx.placedNotes->begin(), ctx.placedNotes->end(), note) !=
           ctx.placedNotes->end();
}

// A note never runs on over more pages than this.
constexpr std::int32_t kMaxNotePages = 64;

// The next line of the note to place; a null para means the whole note is done.
struct NoteCursor {
    Paragraph* para;
    std::int32_t line;
};

}  // namespace

// A column without notes reserves nothing, not even the separator's distances. With notes of 300
// and distances of 50 and 30 it reserves 380.
std::int32_t Layout_NoteSpace(const PageColumn& column) {
    if (column.noteHeight == 0) return 0;
    return column.noteHeight + separatorSpace() + gapAboveNotes();
}

void Layout_FitObjectText(NoteBlock* note) {
    if (!note || !note->text || !g_pageGeom) return;
    const std::int32_t width = g_pageGeom->columnWidth;
    if (note->width == width) return;
    const std::int32_t pitch = g_pageGeom->columnPitch;
    const std::int32_t count = g_pageGeom->columnCount;
    const std::int32_t gap = g_pageGeom->columnGap;
    // The reflow works on the shared column geometry, so the body's values and the frozen state
    // are saved here and put back afterwards. The note's width is set last and lets later calls
    // skip the reflow while the column width is the same.
    const std::int32_t frozen = g_edit->layoutFrozen;
    LayoutText_ReflowParaList(note->text, width, NoWrap::kNo);
    g_pageGeom->columnWidth = width;
    g_pageGeom->columnPitch = pitch;
    g_pageGeom->columnCount = count;
    g_pageGeom->columnGap = gap;
    g_edit->layoutFrozen = frozen;
    note->width = width;
}

void Layout_PlaceNote(PlacementContext& ctx, NoteBlock* note) {
    if (!note || !note->text || alreadyPlaced(ctx, note)) return;
    // Recorded before any line is placed, so a later call with the same list returns early even if
    // this one stops halfway.
    if (ctx.placedNotes) ctx.placedNotes->push_back(note);
    Layout_FitObjectText(note);
    const std::int32_t markPage = ctx.page;
    std::int32_t page = ctx.page;
    std::int32_t column = ctx.column;
    const std::int32_t columnCount = g_pageGeom->columnCount;
    Paragraph* head = note->text;
    NoteCursor at{head, 0};
    bool enteredColumn = true;
    bool firstInColumn = true;
    std::int32_t area = 0;
    std::int32_t linesHere = 0;
    std::int32_t lastGap = 0;
    PageColumn* col = nullptr;
    while (at.para) {
        if (enteredColumn) {
            PageRec* rec = Page_GetRecord(page);
            if (!rec) return;
            col = &rec->columns[column];
            // Notes already in the column keep their place: this one starts below them, after the
            // gap between notes.
            area = col->noteHeight;
            firstInColumn = area == 0;
            if (!firstInColumn) area += gapBetweenNotes();
            linesHere = 0;
            enteredColumn = false;
        }
        LineRec& line = *Para_GetLine(at.para, at.line);
        const ParaShape& shape = *Para_GetParaShape(at.para);
        const std::int32_t before = at.line == 0 ? shape.spaceBefore : 0;
        const std::int32_t height = line.height + before;
        const bool columnHasText = col->usedHeight > 0;
        const std::int32_t need =
            col->usedHeight +
            (columnHasText ? separatorSpace() + gapAboveNotes() : gapAboveNotes());
        // The first line in a column without text or notes is accepted whatever its height.
        // Otherwise a line taller than the body would be pushed from page to page until the limit.
        const bool emptyColumn = !columnHasText && col->noteHeight == 0 && linesHere == 0;
        // With a body of 1000, text of 700 and distances of 20 and 10, need is 730. A line of 50
        // then fits at an area of 220, since 1000 - 50 - 220 is 730, but not at 221.
        if (ctx.bodyHeight - height - area >= need || emptyColumn) {
            // The column remembers only the first note in it and the line it starts or continues
            // from; later notes leave these fields alone.
            if (linesHere == 0 && firstInColumn) {
                col->noteObject = note;
                col->notePara = at.para;
                col->noteLine = at.line;
                col->notePage = markPage;
            }
            // Measured from the top of the column's notes, below the space before the paragraph.
            line.top = static_cast<std::int16_t>(area + before);
            area += height;
            ++linesHere;
            // Held back from area until another line follows, so the gap under the last line does
            // not count as note height.
            lastGap = Para_LineGap(Para_LineHeight(at.para, at.line), shape.lineSpacing);
            if (at.line + 1 < at.para->lineCount) {
                ++at.line;
            } else {
                // The paragraphs form a ring, so coming back to the head means the end of the
                // note.
                at.para = at.para->next == head ? nullptr : at.para->next;
                at.line = 0;
                lastGap += shape.spaceAfter;
            }
            if (at.para) area += lastGap;
            continue;
        }
        // The rest of the note moves on to the next column or page.
        if (linesHere > 0) col->noteHeight = area - lastGap;
        // If no line fitted here, the column's note height is unchanged and the gap added on entry
        // is dropped.
        if (column + 1 < columnCount) {
            ++column;
        } else {
            column = 0;
            ++page;
            // Giving up here leaves the lines already placed where they are, and the rest of the
            // note unplaced.
            if (page > markPage + kMaxNotePages || !Page_EnsureCount(page)) return;
        }
        enteredColumn = true;
    }
    // After the last line no gap was added to area, so nothing is taken off here as it is when a
    // note moves on.
    if (col && linesHere > 0) col->noteHeight = area;
}
