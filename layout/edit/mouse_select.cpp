// Selecting text with the mouse, dragging a block to another place, and
// pressing on objects.
#include <algorithm>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/click_here_link.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/hit_test.h"
#include "layout/edit/mouse.h"
#include "layout/edit/mouse_modes.h"
#include "layout/edit/object_track_link.h"
#include "layout/text/line_positions.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_overlays.h"
#include "layout/text/view_redraw.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/hyperlinks.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "model/tracked_positions.h"
#include "model/view_link.h"
#include "platform/draw/draw_context.h"

namespace {

constexpr int kPageBorderBackgroundAction = 122;

bool samePos(const TextPos& a, const TextPos& b) {
    return a.para == b.para && a.index == b.index;
}

// Both flags must be set. A press then chooses no unit whatever its click count, so a double click
// selects no word, though dragging still marks a block.
bool readOnlyProtected() {
    return (g_edit->flags & kEditReadOnly) && (g_edit->flags & kEditFieldProtect);
}

// ---- Selecting ----------------------------------------------------------------------

struct SelectState {
    // The handler that was in place before the press, kept here for Mouse_PutBack.
    MouseHandler previous = nullptr;
    SelectUnit unit = SelectUnit::kEmpty;
    TextPos unitStart;  // the unit the press chose
    TextPos unitEnd;
    // Alt was down at the press. It is read only when the first move starts a block, so pressing
    // or releasing Alt during the drag changes nothing.
    bool column = false;
};
// It outlives the button's release: restoreSelectHandler gives back only the handler, and a later
// Shift press compares unitStart with the block's anchor to see whether the last unit still holds.
SelectState g_select;

MouseHandler restoreSelectHandler() {
    return Mouse_PutBack(&g_select.previous);
}

// Extends the block from the press's unit to the unit around `pos`.
void extendByUnit(TextPos pos) {
    // The anchor goes to whichever end of the press's unit is farther from the mouse, so that unit
    // stays selected in both directions. With a word at 10 to 15 pressed, moving into a word at 2
    // to 6 gives anchor 15 and target 2; moving into one at 20 to 25 gives anchor 10 and target
    // 25.
    TextPos from, to;
    Block_UnitAround(g_select.unit, pos, &from, &to);
    TextPos target;
    if (Text_ComparePosRec(pos, g_select.unitStart) < 0) {
        g_block->anchor = g_select.unitEnd;
        target = from;
    } else {
        g_block->anchor = g_select.unitStart;
        // The target never falls short of the unit's own end, so the block does not shrink below
        // what the press chose.
        target = Text_ComparePosRec(to, g_select.unitEnd) < 0 ? g_select.unitEnd : to;
    }
    Block_Extend(target.para, target.index, 0);
}

// ---- Drag and drop ------------------------------------------------------------------

struct DragState {
    // True from Mouse_DragBegin to endDrag; the timer's callback does nothing without it.
    bool active = false;
    // Decides what a release that counts as a click does: kDragObjects selects the object, while
    // the other case puts the caret at the mouse.
    int kind = kDragText;
    // Where the marker was last placed, and so where a release drops the text.
    TextPos drop;
    // Set by the timer or by a move. A release before that is a click, not a drop.
    bool started = false;
    // The last move found no place that takes the drop; letting go then leaves text and block as
    // they are.
    bool outside = false;
    UINT_PTR timer = 0;
    Overlay* marker = nullptr;
    DcRect markerRect{};
    MouseHandler previous = nullptr;
    FloatObj* object = nullptr;
};
DragState g_drag;

// Inverting the same rectangle twice restores the screen, so one drawing serves both showing and
// hiding. This holds only while markerRect is unchanged between the two, which is why the marker
// is hidden before it is placed anew.
void markerCallback(int state, Overlay* /*overlay*/) {
    if (state != kOverlayShown && state != kOverlayHidden) return;
    HDC dc = g_screen ? static_cast<HDC>(g_screen->surface) : nullptr;
    const DcRect& r = g_drag.markerRect;
    if (dc && r.w > 0 && r.h > 0) L20_DcInvertRect(dc, r);
}

// The marker's rectangle: a caret two pixels wide, as high as the line.
void placeMarker(TextPos at) {
    g_drag.drop = at;
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(at.para, at.index, &x, &y, &page, 1);
    // A line of height 0 still gets a marker one unit high, since markerCallback skips an empty
    // rectangle.
    const std::int32_t line = Line_OfIndex(at.para, at.index);
    g_drag.markerRect = {x, y, Edit_PixelsToUnits(2),
                         std::max<std::int32_t>(Para_GetLine(at.para, line)->height, 1)};
}

// Setting the state is what draws, so a state already reached is not set again: a second inversion
// would wipe out a marker that should be visible. A marker still frozen from Mouse_DragBegin is
// thawed first, and its state is compared only afterwards.
void showMarker(bool on) {
    if (!g_drag.marker) return;
    const int want = on ? kOverlayShown : kOverlayHidden;
    if (g_drag.marker->state == kOverlayFrozen) View_OverlaySetState(g_drag.marker, kOverlayThaw);
    if (g_drag.marker->state != want) View_OverlaySetState(g_drag.marker, want);
}

// The timer belongs to no window, so the id from SetTimer is all that names it. Zero means none is
// running, which makes repeated calls harmless.
void stopDragTimer() {
    if (g_drag.timer) KillTimer(nullptr, g_drag.timer);
    g_drag.timer = 0;
}

// Holding the button still long enough starts the drag without a move. A Windows timer repeats
// until it is killed, so it is stopped first; a timer message already queued can still arrive
// after KillTimer, hence the test of active.
void dragTimerProc(HWND, UINT, UINT_PTR, DWORD) {
    stopDragTimer();
    if (!g_drag.active) return;
    g_drag.started = true;
    showMarker(!g_drag.outside);
}

// Answers the handler put back.
MouseHandler endDrag() {
    stopDragTimer();
    if (g_drag.marker) View_OverlayRemove(g_drag.marker);
    g_drag.marker = nullptr;
    g_drag.active = false;
    MouseHandler previous = Mouse_PutBack(&g_drag.previous);
    g_screen->mouseCursorDirty = true;
    return previous;
}

// Inside the dragged block (its ends are not).
bool insideBlock(const TextPos& pos) {
    // The strict comparisons leave both ends out: in a block from 5 to 9 the positions 6, 7 and 8
    // are inside. A press at 5 or 9 therefore starts a new selection instead of a drag.
    if (!Block_HasTextBlock()) return false;
    const BlockState& b = *g_block;
    return Text_ComparePosRec(b.start, pos) < 0 && Text_ComparePosRec(pos, b.end) < 0;
}

}  // namespace

// Clicks count from 0 for a single press, and the units repeat after three: 3 acts like 0, and 4
// like 1, a word in the text or a paragraph in the bar. Adding 3 before the second remainder keeps
// a negative count within 0 to 2, as -1 becomes 2.
SelectUnit Mouse_UnitOfClick(int clicks, bool inSelectionBar) {
    switch (((clicks % 3) + 3) % 3) {
        case 0:
            return inSelectionBar ? SelectUnit::kLine : SelectUnit::kEmpty;
        case 1:
            return inSelectionBar ? SelectUnit::kPara : SelectUnit::kWord;
        default:
            return inSelectionBar ? SelectUnit::kWholeText : SelectUnit::kPara;
    }
}

// A held key, a hit on the border, or an object already selected or being edited keeps the press
// from following the link, so such an object can still be worked on.
bool Mouse_ClickFollowsLink(const HitInfo& hit, int keys) {
    const FloatObj* obj = hit.object;
    return Edit_HyperlinkMode() && keys == 0 && obj && !Hit_IsPageBackground(obj) &&
           hit.part != kPartBorder && Mark_HasHyperlink(*obj) &&
           CtrlData_Obj(g_edit->editCtrl) != obj && Block_ObjFirstSelected() != obj;
}

bool Mouse_InSelectionBar(const HitInfo& hit) {
    if (hit.side != 0) return false;
    switch (hit.kind) {
        case kHitColumnGap:
        case kHitMargin:
        case kHitOutside:
            return true;
        case kHitTable:
        case kHitTextBox:
        case kHitButton:
            return hit.part == kPartBeside || hit.part == kPartCellMargin;
        default:
            return hit.part == kPartBeside;
    }
}

// The order matters: the block ends and the click-here field is left while the old place is still
// current, then the hit's text becomes current, then the caret moves, and the fields are refreshed
// for the new caret.
void Mouse_ClickText(const HitInfo& hit) {
    Block_End(0);
    g_clickHereFields->leave();
    if (hit.kind != kHitInner) {
        EditLocation loc = hit.location;
        Edit_CtxRestore(&loc);
    }
    // Without a text position the caret is not moved here.
    if (hit.pos.para) Caret_DoSetPos(hit.pos.para, hit.pos.index);
    g_clickHereFields->refresh();
}

// Only a single press without Shift, exactly on text inside the block, picks the block up. A
// double click there has clicks 1 and goes on to select a word.
void Mouse_TextClick(const HitInfo& hit, MouseEvent* ev, int mode) {
    const bool shift = (ev->keys & kMouseShift) != 0;
    if (ev->clicks == 0 && !shift && Block_HasTextBlock() && hit.pos.para &&
        Hit_IsInCurrentText(&hit, false) && insideBlock(hit.pos) && hit.exact) {
        Mouse_DragBegin(hit, ev, kDragText);
        return;
    }
    if (hit.flags & kHitFoundInside) return;
    Mouse_TextSelectBegin(hit, ev, mode);
}

// A plain press sets the caret and the unit; Shift extends what is there. Shift together with Ctrl
// counts as a plain press.
void Mouse_TextSelectBegin(const HitInfo& hit, MouseEvent* ev, int /*mode*/) {
    Block_ClearByMask(6, 0);
    const bool shift = (ev->keys & kMouseShift) != 0;
    const bool ctrl = (ev->keys & kMouseCtrl) != 0;
    g_select.column = (ev->keys & kMouseAlt) != 0;
    if (!shift || ctrl) {
        Mouse_ClickText(hit);
        g_select.unit = readOnlyProtected()
                            ? SelectUnit::kEmpty
                            : Mouse_UnitOfClick(ev->clicks, Mouse_InSelectionBar(hit));
        if (g_select.unit != SelectUnit::kEmpty && g_caret->para) {
            Block_UnitAround(g_select.unit, {g_caret->para, g_caret->index}, &g_select.unitStart,
                             &g_select.unitEnd);
            Block_BeginUnit(g_select.unit, g_select.unitStart.para, g_select.unitStart.index,
                            g_select.unitEnd.para, g_select.unitEnd.index, 0);
        } else {
            // No block is begun for a plain press, only its anchor noted. The first move to
            // another position begins it, so a click leaves no empty block behind.
            g_select.unitStart = g_select.unitEnd = {g_caret->para, g_caret->index};
            g_block->anchor = g_select.unitStart;
            g_block->mouseUnit = 0;
        }
    } else {
        // Shift cannot extend into another text. Returning here leaves the current handler in
        // place, so no drag follows.
        if (!hit.pos.para || !Hit_IsInCurrentText(&hit, false)) return;
        if (!Block_HasTextBlock()) {
            g_select.unit = SelectUnit::kEmpty;
            g_select.unitStart = g_select.unitEnd = {g_caret->para, g_caret->index};
            Block_Begin(kBlockLinear, g_caret->para, g_caret->index, 0);
        } else if (g_select.unitStart.para == nullptr ||
                   !samePos(g_block->anchor, g_select.unitStart)) {
            // A block marked by keys grows from its own anchor.
            g_select.unit = SelectUnit::kEmpty;
            g_select.unitStart = g_select.unitEnd = g_block->anchor;
        }
        // If the anchor still equals unitStart, the last press's unit is kept: after a double
        // click on a word, a Shift press grows the block by whole words.
        extendByUnit(hit.pos);
    }
    // The caret lies where the press was: the scroll its move asked for is
    // done now, so that it does not pull the view back while dragging.
    Caret_DoScrollIntoView();
    View_DoFlushRedraw(Interruptible::kNo);
    g_select.previous = Mouse_SetHandler(&Mouse_TextSelectHandler);
}

// Runs from the press to the release or cancel. Moves hit-test the mouse and extend the block, and
// a move that reaches another cell hands over to cell selection.
void Mouse_TextSelectHandler(MouseEvent* ev) {
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove: {
            if (!g_curDoc || !g_select.unitStart.para) break;
            Mouse_AutoScrollEdges(ev);
            HitInfo hit;
            Hit_Test(&hit, ev->x, ev->y, 0, kLayerTextOnly | kLayerNoNested);
            if (!hit.pos.para && !hit.cell) break;
            if (!Hit_IsInCurrentText(&hit, true)) break;
            // Into another cell, or to the edge of this one: a cell block.
            if (Mouse_ReachesOtherCell(hit)) {
                // The text block goes and the earlier handler is put back before the cell block
                // starts, so that the cell block does not take this handler for the one to return
                // to.
                Block_ClearAll(0);
                restoreSelectHandler();
                Mouse_StartCellBlockAt(hit.cellIndex);
                break;
            }
            if (!hit.pos.para) break;
            if (!Block_HasTextBlock()) {
                // A move that stays at the pressed position begins no block, so a slight shake
                // during a click selects nothing.
                if (samePos(hit.pos, g_select.unitStart)) break;
                const std::int32_t mode = g_select.column ? kBlockColumn : kBlockLinear;
                Block_Begin(mode, g_select.unitStart.para, g_select.unitStart.index, 0);
            }
            extendByUnit(hit.pos);
            View_DoFlushRedraw(Interruptible::kNo);
            break;
        }
        case kMouseLeftUp:
            if (Block_HasTextBlock()) {
                const BlockState& b = *g_block;
                // Dragging back to the start leaves a linear block of no length, which is dropped.
                // Otherwise the caret goes to the end that moved, which may be the block's start
                // after a backward drag.
                if ((b.mode & kBlockKindMask) == kBlockLinear && samePos(b.start, b.end)) {
                    Block_End(0);
                } else {
                    Caret_DoSetPos(b.extend.para, b.extend.index);
                    Caret_DoScrollIntoView();
                }
            }
            View_DoFlushRedraw(Interruptible::kNo);
            restoreSelectHandler();
            break;
        case kMouseCancel:
            // The cancel is passed on to the handler just put back, so that it can end its own
            // work too.
            restoreSelectHandler()(ev);
            break;
        default:
            break;
    }
}

// ---- Drag and drop ------------------------------------------------------------------

void Mouse_DragBegin(const HitInfo& hit, MouseEvent* /*ev*/, int kind) {
    g_drag = DragState{};
    g_drag.active = true;
    g_drag.kind = kind;
    g_drag.object = hit.object;
    g_drag.marker = View_OverlayAdd(&markerCallback, 0);
    // The marker stays frozen while the press may still turn out to be a click; showMarker thaws
    // it.
    if (g_drag.marker) View_OverlaySetState(g_drag.marker, kOverlayFrozen);
    placeMarker(hit.pos.para ? hit.pos : TextPos{g_caret->para, g_caret->index});
    g_drag.timer = SetTimer(nullptr, 0, kDragStartMs, &dragTimerProc);
    g_drag.previous = Mouse_SetHandler(&Mouse_DragDropHandler);
}

// 0 is no drag, 1 a press still waiting to become one, 2 a drag that may drop, 3 a drag over a
// place that takes no drop.
int Mouse_DragState() {
    if (!g_drag.active) return 0;
    if (!g_drag.started) return 1;
    return g_drag.outside ? 3 : 2;
}

// The first event after the press ends the wait for the timer. From then on moves place the
// marker, and the release chooses between a click, a drop and nothing.
void Mouse_DragDropHandler(MouseEvent* ev) {
    stopDragTimer();
    g_screen->mouseCursorDirty = true;
    switch (ev->type) {
        case kMouseDrag:
        case kMouseSynthMove: {
            if (ev->type == kMouseDrag && (g_edit->flags & kEditReadOnly)) break;
            g_drag.started = true;
            // The right and bottom edges are outside: with scrollX 100 and a width of 800, x
            // counts as in view from 100 to 899.
            const bool inView = ev->x >= g_view->scrollX && ev->y >= g_view->scrollY &&
                                ev->x < g_view->scrollX + g_screen->width &&
                                ev->y < g_view->scrollY + g_screen->height;
            if (!inView) {
                // Hidden before the scroll, because the inversion must be undone where it was
                // drawn.
                showMarker(false);
                Mouse_AutoScrollEdges(ev);
                g_drag.outside = true;
                break;
            }
            HitInfo hit;
            Hit_Test(&hit, ev->x, ev->y, 0, kLayerTextOnly | kLayerNoNested);
            if (hit.pos.para && Hit_IsText(&hit) && Hit_IsInCurrentText(&hit, false) &&
                !insideBlock(hit.pos)) {
                // The old rectangle has to be inverted back before placeMarker overwrites it, or a
                // stray marker would stay on the screen.
                showMarker(false);
                placeMarker(hit.pos);
                showMarker(true);
                g_drag.outside = false;
            } else {
                showMarker(false);
                g_drag.outside = true;
            }
            Mouse_SetCursorForHit(ev->x, ev->y, ev->keys, 0, 0);
            break;
        }
        case kMouseLeftUp: {
            HitInfo hit;
            Hit_Test(&hit, ev->x, ev->y, 0, kLayerTextOnly | kLayerNoNested);
            const bool onItself = hit.pos.para && insideBlock(hit.pos);
            showMarker(false);
            // The drag never began, or it ended on the block itself: the release acts as the click
            // the press had put off.
            if (!g_drag.started || onItself) {
                if (g_drag.kind == kDragObjects && g_drag.object) {
                    Block_ClearAll(0);
                    Block_ObjSelect(g_drag.object);
                } else {
                    Block_ClearAll(0);
                    Mouse_ClickText(hit);
                }
            } else if (!g_drag.outside) {
                // The marker and this handler are gone before the text changes. Ctrl counts as it
                // is at the release, not at the press.
                const TextPos to = g_drag.drop;
                endDrag();
                Mouse_DropText(to, (ev->keys & kMouseCtrl) != 0);
                View_DoFlushRedraw(Interruptible::kNo);
                return;
            }
            endDrag();
            View_DoFlushRedraw(Interruptible::kNo);
            break;
        }
        case kMouseCancel:
            endDrag()(ev);
            break;
        default:
            break;
    }
}

// Copies the block, pastes it at the target and only then cuts the source, so a refused paste
// loses nothing. Answers 1 when the drop is done, otherwise 0.
int Mouse_DropText(TextPos to, bool copy) {
    if (!g_curDoc || !Block_HasTextBlock() || !to.para) return 0;
    struct {
        // Copied out, because ending and beginning blocks below changes g_block.
        TextPos start, end;
    } b{g_block->start, g_block->end};
    const std::int32_t kind = g_block->mode & kBlockKindMask;
    // Moving a block to its own end would change nothing. A copy there is allowed and doubles the
    // text.
    if (kind == kBlockLinear && !copy && (samePos(to, b.start) || samePos(to, b.end))) return 0;
    if (kind == kBlockLinear && insideBlock(to)) return 0;
    // Lives until the method returns, so it spans both the copy and the later cut.
    ScrapAside scrap;
    if (!scrap.ok()) return 0;
    if (!Scrap_CutCopyBlock(kScrapCopy | kScrapKeepBlock, 0)) return 0;
    // The source and the drop follow each other's edits.
    TrackedPos sourceStart(b.start.para, b.start.index);
    // Moving 10 to 14 to position 4 pastes at 4 to 8 and pushes the source to 14 to 18, where the
    // cut must happen. Moving it to 20 pastes at 20 to 24, and the cut then pulls the drop back to
    // 16 to 20.
    TrackedPos sourceEnd(b.end.para, b.end.index);
    Block_End(0);
    Caret_DoSetPos(to.para, to.index);
    TextPos pastedStart, pastedEnd;
    if (!Scrap_PasteAtCaret(kind == kBlockColumn ? 1 : 0, &pastedStart, &pastedEnd)) {
        // Refused: the block stays where it was.
        if (!sourceStart.lost() && !sourceEnd.lost()) {
            Block_Begin(kind, sourceStart.para(), sourceStart.index(), 0);
            Block_Extend(sourceEnd.para(), sourceEnd.index(), 0);
        }
        return 0;
    }
    // Tracked before the cut, which can shift the pasted text.
    TrackedPos dropStart(pastedStart.para, pastedStart.index);
    TrackedPos dropEnd(pastedEnd.para, pastedEnd.index);
    if (!copy && !sourceStart.lost() && !sourceEnd.lost()) {
        Block_Begin(kind, sourceStart.para(), sourceStart.index(), 0);
        Block_Extend(sourceEnd.para(), sourceEnd.index(), 0);
        if (!Scrap_CutCopyBlock(kScrapCut | kScrapEmptyFirst, 0)) return 0;
    }
    // The dropped text ends up selected with the caret at its end. The new block is linear even
    // when the source was a column block.
    if (!dropStart.lost() && !dropEnd.lost()) {
        Block_Begin(kBlockLinear, dropStart.para(), dropStart.index(), 0);
        Block_Extend(dropEnd.para(), dropEnd.index(), 0);
        Caret_DoSetPos(dropEnd.para(), dropEnd.index());
    }
    return 1;
}

// ---- Cells --------------------------------------------------------------------------

void Mouse_CellClick(const HitInfo& hit, MouseEvent* ev) {
    if (!hit.object || !hit.cell) return;
    // Shift extends a cell block of the table being edited to the cell.
    if ((ev->keys & kMouseShift) && hit.part != kPartBorder && Hit_IsInCurrentText(&hit, true) &&
        g_edit->textKind == kTextCell) {
        Mouse_StartCellBlockAt(hit.cellIndex);
        return;
    }
    Block_ClearAll(0);
    if (hit.part == kPartBorder) {
        // In a read-only document a press on a border only clears the block.
        if (!(g_edit->flags & kEditReadOnly)) Mouse_BorderMoveBegin(hit, ev);
        return;
    }
    // enterCellAt takes cell coordinates: with objX 500 and the cells' origin at 120, the point
    // passed is 380.
    std::int32_t ox = 0, oy = 0;
    Hit_CellOrigin(hit.object, &ox, &oy);
    if (!g_layoutObjects->enterCellAt(hit.object, hit.objX - ox, hit.objY - oy)) return;
    // The cell's own text: the caret goes where the press was.
    if (hit.pos.para && Edit_TextFirst() == hit.cell->text)
        Caret_DoSetPos(hit.pos.para, hit.pos.index);
    g_select.unit = Mouse_UnitOfClick(ev->clicks, false);
    // Taken from the caret rather than the hit, so the selection has a start even when the press
    // had no text position.
    g_select.unitStart = g_select.unitEnd = {g_caret->para, g_caret->index};
    if (g_select.unit != SelectUnit::kEmpty) {
        Block_UnitAround(g_select.unit, g_select.unitStart, &g_select.unitStart, &g_select.unitEnd);
        Block_BeginUnit(g_select.unit, g_select.unitStart.para, g_select.unitStart.index,
                        g_select.unitEnd.para, g_select.unitEnd.index, 0);
    }
    // A drag begun by this press marks a linear block even with Alt held.
    g_select.column = false;
    View_DoFlushRedraw(Interruptible::kNo);
    g_select.previous = Mouse_SetHandler(&Mouse_TextSelectHandler);
}

// ---- Objects ------------------------------------------------------------------------

void Mouse_ObjectPress(const HitInfo& hit, MouseEvent* ev) {
    if (!hit.object || (hit.flags & kHitFoundInside)) return;
    Mouse_ObjectClick(hit, ev);
}

void Mouse_ObjectClick(const HitInfo& hit, MouseEvent* ev) {
    // The page background's picture: a double click opens the page border
    // and background sheet; a single click selects it like any object, to
    // move, size or cut it.
    if (Hit_IsPageBackground(hit.object) && ev->clicks == 1) {
        if (!(g_edit->flags & kEditReadOnly)) {
            Block_ClearAll(0);
            g_editCommands->runAction(kPageBorderBackgroundAction);
        }
        return;
    }
    // A double click opens the object's own editing (an equation's script).
    if (ev->clicks == 1 && !(g_edit->flags & kEditReadOnly)) {
        // If the object does not open, the press goes on to select it like a single click.
        Block_ClearAll(0);
        if (g_layoutObjects->openObject(hit.object)) {
            View_DoFlushRedraw(Interruptible::kNo);
            return;
        }
    }
    const bool shift = (ev->keys & kMouseShift) != 0;
    // With Shift the earlier selection is kept when this object is selected.
    if (!shift) Block_ClearAll(0);
    Block_ObjSelect(hit.object);
    View_DoFlushRedraw(Interruptible::kNo);
    // The selected object moves with the mouse while the button is held.
    if (!(g_edit->flags & kEditReadOnly)) g_objectTracking->pressObject(hit.object, ev);
}
