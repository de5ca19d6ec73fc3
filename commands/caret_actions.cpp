// Caret movement and keyboard selection (actions 0-45, 584-588, 188).
#include <algorithm>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "commands/shell_link.h"
#include "commands/table_link.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/object_track_link.h"
#include "layout/edit/typing.h"
#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_positions.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "model/document.h"
#include "model/subtext.h"
#include "model/view_link.h"

namespace {

// Moves the caret for the keyboard: by character, word, line, column, screen, page, paragraph and
// document, and scrolls the view with the caret kept near it. Plain moves go from the action id
// through runMover to one mover; selecting moves open a block, run the same mover and then stretch
// the block to the new caret. Most movers compute a target and hand it to moveTo, after setting
// scroll request bits in the shared g_view where the view needs special treatment. Handlers act
// only when Cmd_Performs allows it.
constexpr std::int32_t kScreenMargin = 251;
// One scroll action moves the view this far; the margins in scrollVertically have this step worked
// into them, so change them together.
constexpr std::int32_t kScrollStep = 250;

void moveTo(Paragraph* para, std::int32_t index) {
    Caret_DoSetPos(para, index);
}

// Steps first and tests afterwards, so the first loop ends standing on the last character of the
// word, or at a paragraph start. In "ab cd " from index 6 it passes 5, stops on 4, and the second
// loop goes back to 3.
void moveWordLeft() {
    TextPos p = Cmd_CaretPos();
    // Back over the blanks, then over the word before them.
    while (Cmd_StepLeft(&p) && !Edit_IsWordChar(Cmd_UnitAt(p)) && p.index > 0) {
    }
    // Looks at the character before p, not the one at p, so p ends on the word's first character.
    while (p.index > 0 &&
           Edit_IsWordChar(Para_Text(p.para)[Layout_PrevCharIndex(Para_Text(p.para), p.index)]))
        p.index = Layout_PrevCharIndex(Para_Text(p.para), p.index);
    moveTo(p.para, p.index);
}

// Passes the rest of the word and then the blanks after it: in "ab cd" from index 1 it goes to 2,
// then 3. Both loops stay inside the paragraph; only a caret already at its end steps out of it.
void moveWordRight() {
    TextPos p = Cmd_CaretPos();
    if (Cmd_AtParaEnd(p)) {
        Cmd_StepRight(&p);
    } else {
        while (!Cmd_AtParaEnd(p) && Edit_IsWordChar(Cmd_UnitAt(p))) Cmd_StepRightInPara(&p);
        while (!Cmd_AtParaEnd(p) && !Edit_IsWordChar(Cmd_UnitAt(p))) Cmd_StepRightInPara(&p);
    }
    moveTo(p.para, p.index);
}

// Unlike moveWordLeft it crosses no blanks, so a caret right after a blank or at index 0 stays
// put.
void moveWordBegin() {
    TextPos p = Cmd_CaretPos();
    const HChar* text = Para_Text(p.para);
    while (p.index > 0 && Edit_IsWordChar(text[Layout_PrevCharIndex(text, p.index)]))
        p.index = Layout_PrevCharIndex(text, p.index);
    moveTo(p.para, p.index);
}

void moveWordEnd() {
    TextPos p = Cmd_CaretPos();
    while (!Cmd_AtParaEnd(p) && Edit_IsWordChar(Cmd_UnitAt(p))) Cmd_StepRightInPara(&p);
    moveTo(p.para, p.index);
}

// The first line of page `page` (its first column), or nothing.
void moveToPage(std::int32_t page) {
    // Pagination may not be interrupted here, because the page's record is read right after it. A
    // page before the first, or one that cannot be reached, leaves the caret alone.
    if (page < 0 || !Layout_PaginateTo(page, Interruptible::kNo)) return;
    const PageRec* rec = Page_GetRecord(page);
    if (!rec || !rec->columns[0].firstPara) return;
    Paragraph* para = rec->columns[0].firstPara;
    const std::int32_t line = std::min(rec->columns[0].firstLine, para->lineCount - 1);
    g_view->scrollRequest |= kScrollPageTop;
    moveTo(para, Para_GetLine(para, std::max(line, 0))->start);
}

std::int32_t caretPage() {
    PagePos pos{g_caret->para, g_caret->line, 0, 0};
    Layout_LocatePos(&pos);
    return pos.page;
}

bool pageMoveKeysSwapped() {
    return g_commandShell->pageKeysSwapped();
}

void screenMove(LineDir dir, int key) {
    // Assigned rather than OR-ed, so scroll requests set earlier are dropped and only keeping the
    // row remains.
    g_view->scrollRequest = kScrollKeepRow;
    // The move is shorter than the window, so part of the old screen stays in sight: a height of
    // 1000 moves by 749.
    Caret_MoveLines(g_screen->height - kScreenMargin, dir, 0, key);
}

void screenOrPage(int action) {
    const bool up = action == 7 || action == 21;
    const bool screenKey = action == 7 || action == 8;
    // The swap setting exchanges the two key pairs. Unswapped, 7 and 8 go by screen and 21 and 22
    // by page; swapped, 7 goes to the previous page and 21 one screen up.
    const bool byScreen = screenKey != pageMoveKeysSwapped();
    if (byScreen) {
        screenMove(up ? LineDir::kUp : LineDir::kDown, up ? 329 : 337);
        return;
    }
    // Only 21 and 22 leave an inner text before changing page. caretPage is asked afterwards, so
    // it counts from where the caret stands then.
    if (!screenKey && Doc_InInnerText()) Doc_SubEditLeave(0);
    moveToPage(caretPage() + (up ? -1 : 1));
}

void moveLineBegin() {
    moveTo(g_caret->para, g_caret->lineStart);
}

void moveLineEnd() {
    Paragraph* para = g_caret->para;
    const std::int32_t line = g_caret->line;
    if (line + 1 < para->lineCount)
        moveTo(para, Para_GetLine(para, line + 1)->start - 1);
    else
        moveTo(para, para->length - 1);
}

void moveDocBegin(bool leaveInner) {
    // Leaving comes before Edit_TextFirst is asked, so the start is that of the text entered by
    // leaving. Action 587 passes false and stays within the text being edited.
    if (leaveInner) Doc_LeaveCellOrShapeText();
    g_view->scrollRequest |= kScrollPageTop;
    moveTo(Edit_TextFirst(), 0);
}

void moveDocEnd(bool leaveInner) {
    if (leaveInner) Doc_LeaveCellOrShapeText();
    Paragraph* last = Edit_TextLast();
    moveTo(last, last->length - 1);
}

// The caret goes to a line the window shows whole, so the view stays
// where it is: the screen's top and bottom are the edges of what the user
// sees.
void screenTopOrBottom(bool top) {
    // The caret is brought into view first, so the window edges measured next belong to the part
    // of the text the caret is in.
    Caret_ScrollIntoViewEx(1, 0);
    TextPos target;
    const std::int32_t line =
        Caret_WindowEdgeLine(top ? LineDir::kUp : LineDir::kDown, kScreenMargin, &target);
    // On the edge line already, the caret keeps its place in the line instead of jumping to the
    // target index.
    if (target.para == g_caret->para && line == g_caret->line) return;
    g_view->scrollRequest |= kScrollKeepX | kScrollKeepOrigin;
    moveTo(target.para, target.index);
}

void scrollHorizontally(bool left) {
    const std::int32_t x =
        left ? std::max(g_view->scrollX - kScrollStep, 0) : g_view->scrollX + kScrollStep;
    Caret_ScrollIntoViewEx(1, 0);
    // The caret moves before the view does, by one step, when the new window would leave it
    // outside. With scrollX 500 and width 1000, x is 250 and a caret at 1250 or beyond steps left.
    if (left && g_view->caretX >= x + g_screen->width) Cmd_CaretLeftStep();
    if (!left && g_view->caretX < x) Cmd_CaretRightStep();
    g_view->scrollRequest |= kScrollNoMargin;
    View_DoScrollTo(x, g_view->scrollY, 0);
}

void scrollVertically(bool up) {
    const std::int32_t half = g_screen->height / 2;
    Caret_ScrollIntoViewEx(1, 0);
    const std::int32_t top = g_view->scrollY;
    if (up) {
        const std::int32_t newTop = std::max(top - kScrollStep, 0);
        // The margin applies only when the window is at least 1500 high; a smaller one has no room
        // to spare. With top 1000 and height 2000, newTop is 750 and a caret whose bottom lies
        // below 2000 goes up a line.
        const std::int32_t margin = half >= 750 ? 750 : 0;
        if (g_view->caretY + g_view->caretHeight > newTop + g_screen->height - margin)
            Cmd_CaretLineUp();
        g_view->scrollRequest |= kScrollNoMargin;
        View_DoScrollTo(g_view->scrollX, newTop, 0);
    } else {
        // Measured from the old top, so each value includes the 250 the view is about to move:
        // 1000 is the upward margin of 750 plus the step, and 250 is the step alone.
        const std::int32_t margin = half >= 750 ? 1000 : 250;
        if (g_view->caretY < top + margin) Cmd_CaretLineDown();
        g_view->scrollRequest |= kScrollNoMargin;
        View_DoScrollTo(g_view->scrollX, top + kScrollStep, 0);
    }
}

void moveParaBegin() {
    moveTo(g_caret->para, 0);
}
void moveParaEnd() {
    moveTo(g_caret->para, g_caret->para->length - 1);
}

// Goes to the neighbouring column of the same page at about the same height: the first line there
// whose top is not above the caret line's top, or the column's last line when it is shorter.
void moveColumn(int delta) {
    Caret_ScrollIntoViewEx(1, 0);
    PagePos pos{g_caret->para, g_caret->line, 0, 0};
    Layout_LocatePos(&pos);
    const std::int32_t column = pos.column + delta;
    const PageRec* rec = Page_GetRecord(pos.page);
    // There is no wrapping to another page: left from the first column or right from the last does
    // nothing.
    if (!rec || column < 0 || column >= g_pageGeom->columnCount) return;
    const PageColumn& col = rec->columns[column];
    if (!col.firstPara) return;
    const std::int32_t y = Para_GetLine(g_caret->para, g_caret->line)->top;
    Paragraph* para = col.firstPara;
    std::int32_t line = col.firstLine;
    for (;;) {
        if (Para_GetLine(para, line)->top >= y) break;
        // Tested before the line is advanced, so the search cannot run past the column's last line
        // into the text after it.
        if (para == col.lastPara && line >= col.lastLine) break;
        if (++line >= para->lineCount) {
            if (para == Edit_TextLast()) break;
            para = para->next;
            line = 0;
        }
    }
    moveTo(para, Para_GetLine(para, line)->start);
}

// The mover of each caret action; the selection actions run the same.
void runMover(int action) {
    // Cases 0 and 1 are reached through selection only, since plain left and right have handlers
    // of their own. An id without a case moves nothing.
    switch (action) {
        case 0:
            Cmd_CaretLeftStep();
            break;
        case 1:
            Cmd_CaretRightStep();
            break;
        case 2:
            Cmd_CaretLineUp();
            break;
        case 3:
            Cmd_CaretLineDown();
            break;
        case 4:
            moveWordLeft();
            break;
        case 5:
            moveWordRight();
            break;
        case 6:
            moveWordEnd();
            break;
        case 7:
        case 8:
        case 21:
        case 22:
            screenOrPage(action);
            break;
        case 9:
            screenTopOrBottom(true);
            break;
        case 10:
            screenTopOrBottom(false);
            break;
        case 11:
            moveDocBegin(true);
            break;
        case 12:
            moveDocEnd(true);
            break;
        case 13:
            moveLineBegin();
            break;
        case 14:
            moveLineEnd();
            break;
        case 19:
            moveParaBegin();
            break;
        case 20:
            moveParaEnd();
            break;
        case 23:
            moveColumn(-1);
            break;
        case 24:
            moveColumn(1);
            break;
        case 584:
            moveWordBegin();
            break;
        case 585:
            // The last paragraph has no next one to go to, so the caret stays.
            if (g_caret->para != Edit_TextLast()) moveTo(g_caret->para->next, 0);
            break;
        case 586:
            // Goes to the end of the previous paragraph, not its start; in the first paragraph
            // nothing happens.
            if (g_caret->para != Edit_TextFirst())
                moveTo(g_caret->para->prev, g_caret->para->prev->length - 1);
            break;
        case 587:
            moveDocBegin(false);
            break;
        case 588:
            moveDocEnd(false);
            break;
        default:
            break;
    }
}

// 25 -> 0 ... 39 -> 14, then 40 -> 19, 41 -> 20, 42 -> 7, 43 -> 8, 44 -> 23, 45 -> 24.
constexpr int kSelectMovers[21] = {0,  1,  2,  3,  4,  5,  6, 7, 8,  9, 10,
                                   11, 12, 13, 14, 19, 20, 7, 8, 23, 24};

void actMove() {
    if (!Cmd_Performs()) return;
    runMover(Cmd_GetId());
    // The result is 1 even when the mover found nowhere to go.
    Cmd_SetResult(1);
}

void actMoveLeft() {
    if (!Cmd_Performs()) return;
    const TextPos before = Cmd_CaretPos();
    // Only at the very start of the text does left turn into a move to the neighbouring cell.
    // While a block is open the plain step is taken instead, so marking stays within its text.
    if (!Block_HasTextBlock() && before.para == Edit_TextFirst() && before.index == 0) {
        g_layoutObjects->moveToNeighbourCell(331);
    } else {
        Cmd_CaretLeftStep();
        // A table the step landed on is entered from its right.
        const TextPos after = Cmd_CaretPos();
        // Tables are tried only when the step really moved the caret; otherwise a blocked step
        // could enter a table that was already there.
        if (!Block_HasTextBlock() && (after.para != before.para || after.index != before.index))
            g_caretTables->enterAtCaret(331);
    }
    Cmd_SetResult(1);
}

void actMoveRight() {
    if (!Cmd_Performs()) return;
    const TextPos p = Cmd_CaretPos();
    // Here the table is tried before the step, the reverse of moving left: a table at the caret
    // lies ahead of it and must be entered, not stepped over.
    if (!Block_HasTextBlock() && g_caretTables->enterAtCaret(333)) {
        Cmd_SetResult(1);
        return;
    }
    if (!Block_HasTextBlock() && p.para == Edit_TextLast() && Cmd_AtParaEnd(p))
        g_layoutObjects->moveToNeighbourCell(333);
    else
        Cmd_CaretRightStep();
    Cmd_SetResult(1);
}

void actScroll() {
    if (!Cmd_Performs()) return;
    switch (Cmd_GetId()) {
        case 15:
            scrollHorizontally(true);
            break;
        case 16:
            scrollHorizontally(false);
            break;
        case 17:
            scrollVertically(true);
            break;
        // Stands for action 18, the one remaining id installed for this handler.
        default:
            scrollVertically(false);
            break;
    }
    Cmd_SetResult(1);
}

void actSelectMove() {
    if (!Cmd_Performs()) return;
    const int action = Cmd_GetId();
    // The block opens before the mover runs, so its anchor is the place the caret leaves. A block
    // already open keeps its anchor and is only stretched.
    if (!Block_HasTextBlock()) Block_Begin(kBlockLinear, g_caret->para, g_caret->index, 0);
    // Action 40 takes entry 15, which is mover 19, the paragraph start.
    runMover(kSelectMovers[action - 25]);
    // A caret back on the anchor selects nothing, so the block is ended rather than kept empty.
    const TextPos& anchor = g_block->anchor;
    if (anchor.para == g_caret->para && anchor.index == g_caret->index)
        Block_End(0);
    else
        Block_Extend(g_caret->para, g_caret->index, 0);
    Cmd_SetResult(1);
}

// F3 and F4 start marking at the caret; the caret moves that follow extend
// the block until an action uses it or Esc ends it.
void actBlockBegin() {
    if (!Cmd_Performs()) return;
    // Action 243 marks a column block; the other id installed here marks a linear one.
    const std::int32_t kind = Cmd_GetId() == 243 ? kBlockColumn : kBlockLinear;
    Block_Begin(kind | kBlockCaretVisible, g_caret->para, g_caret->index, 0);
    Cmd_SetResult(1);
}

// Select All marks the whole text being edited (the body, or the cell or
// note the caret is in); its two siblings the caret's line and paragraph.
void actSelectAll() {
    if (!Cmd_Performs()) return;
    // Actions 350 and 351 narrow this to the line or the paragraph; 276 keeps the whole text.
    SelectUnit unit = SelectUnit::kWholeText;
    if (Cmd_GetId() == 350) unit = SelectUnit::kLine;
    if (Cmd_GetId() == 351) unit = SelectUnit::kPara;
    // A syllable being composed is finished where it stands first: a
    // script runs this without the menu, which would have done it.
    Ime_FlushComposition(0);
    Block_ClearByMask(6, 0);
    Block_SelectUnit(unit, kBlockKeepCaret);
    // An empty text leaves no empty block behind to swallow the next key.
    if (Block_HasTextBlock() && g_block->start.para == g_block->end.para &&
        g_block->start.index == g_block->end.index)
        Block_End(kBlockKeepCaret);
    Cmd_SetResult(1);
}

// Esc ends every selection (object tracking ends with the objects' own
// selection) and puts an armed drawing tool down.
void actCancel() {
    if (!Cmd_Performs()) return;
    Block_ClearAll(kBlockKeepCaret);
    g_objectTracking->toolOff();
    Cmd_SetResult(1);
}

void actBackToPrev() {
    if (!Cmd_Performs()) return;
    Caret_ActBackToPrev();
    Cmd_SetResult(1);
}

}  // namespace

// These two move at once, without the phase check or the result a handler has, for callers outside
// the dispatcher.
void Act_MoveUp() {
    Cmd_CaretLineUp();
}
void Act_MoveDown() {
    Cmd_CaretLineDown();
}

void Cmd_InstallCaretHandlers() {
    Cmd_InstallHandler(act::MoveLeft, &actMoveLeft);
    Cmd_InstallHandler(act::MoveRight, &actMoveRight);
    // 0 and 1 are left out because actMoveLeft and actMoveRight serve left and right with their
    // cell and table handling.
    for (int action : {2,  3,  4,  5,  6,  7,  8,  9,   10,  11,  12,  13,
                       14, 19, 20, 21, 22, 23, 24, 584, 585, 586, 587, 588})
        Cmd_InstallHandler(action, &actMove);
    for (int action = 15; action <= 18; ++action) Cmd_InstallHandler(action, &actScroll);
    // The range must match kSelectMovers: its 21 entries serve ids 25 to 45, so a further id needs
    // a further entry.
    for (int action = 25; action <= 45; ++action) Cmd_InstallHandler(action, &actSelectMove);
    Cmd_InstallHandler(act::GotoPrevPos, &actBackToPrev);
    Cmd_InstallHandler(act::BlockBegin, &actBlockBegin);
    Cmd_InstallHandler(act::BlockBeginColumn, &actBlockBegin);
    Cmd_InstallHandler(act::Cancel, &actCancel);
    for (int action : {276, 350, 351}) Cmd_InstallHandler(action, &actSelectAll);
}
