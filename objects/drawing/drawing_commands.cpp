// The drawing commands on the selected objects: choosing a tool, the
// stacking order, grouping and ungrouping, turning and mirroring, aligning
// and the enabling test of these actions.
#include "objects/drawing/drawing_commands.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/mouse.h"
#include "layout/edit/typing.h"
#include "layout/text/float_placement.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/arrange_dialog_link.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_text_edit.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/drawing/grid_dialog_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/shape_procs.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// DrawObj_Group sets this as the error text when two or more objects are selected but groupable
// refuses them, for instance because one stands as a character.
constexpr int kTextNotGroupable = RES_TEXT(7185);

bool isDrawing(const FloatObj* obj) {
    return obj && obj->code == kCtrlImage && obj->pic.source == kPicDrawing && obj->pic.drawing;
}

// An empty list answers false, although std::all_of alone would answer true for it. Callers rely
// on this to read the first element without a size check.
bool allDrawings(const std::vector<FloatObj*>& objs) {
    return !objs.empty() && std::all_of(objs.begin(), objs.end(), isDrawing);
}

// The behind-the-text flag shares the word with the stacking rank, so it is masked off before
// ranks are compared. The object must have passed isDrawing.
std::uint32_t keyOf(const FloatObj* obj) {
    return obj->pic.drawing->zKey & ~kZKeyBehind;
}

// Every drawing of the document, in text order.
std::vector<FloatObj*> documentDrawings() {
    std::vector<FloatObj*> out;
    // Without a page state the list is simply empty, which callers handle as a document with no
    // drawings.
    if (!g_pageState) return out;
    for (FloatObj* obj = g_pageState->objects; obj; obj = obj->link2)
        if (isDrawing(obj)) out.push_back(obj);
    return out;
}

void sortByZOrder(std::vector<FloatObj*>* objs) {
    // The stable sort keeps drawings that compare equal in the order they came in, so renumbering
    // cannot swap them at random.
    std::stable_sort(objs->begin(), objs->end(), [](const FloatObj* a, const FloatObj* b) {
        return DrawObj_CompareZOrder(*a, *b) < 0;
    });
}

// The text around an object is laid out again and the window redrawn.
void relayout(FloatObj* obj) {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    // An object whose anchor is not found is passed over: no paragraph is laid out again for it.
    if (Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, obj, &para, &index)) {
        LayoutText_ReflowPara(para, 0);
        LayoutText_MarkDirty(para, 0);
    }
}

void finishChange(const std::vector<FloatObj*>& changed) {
    DrawObj_FinishChange(changed);
}

// Edges count as part of a frame, so frames that merely touch overlap: a right edge at 100 meets a
// left edge at 100. Frames on different pages never do.
bool overlaps(const TrackFrame& a, const TrackFrame& b) {
    return a.page == b.page && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
           b.top <= a.bottom;
}

// The union of the selection's content frames on the first one's page.
bool selectionBounds(const std::vector<FloatObj*>& objs, TrackFrame* out) {
    bool first = true;
    for (FloatObj* obj : objs) {
        TrackFrame f;
        if (!DrawObj_PageFrame(obj, &f)) continue;
        if (first) {
            *out = f;
            first = false;
        } else if (f.page == out->page) {
            out->left = std::min(out->left, f.left);
            out->top = std::min(out->top, f.top);
            out->right = std::max(out->right, f.right);
            out->bottom = std::max(out->bottom, f.bottom);
        }
    }
    return !first;
}

// ---- Handlers ----------------------------------------------------------------------------

void actShapeTool() {
    const int extra = Cmd_GetExtra();
    const int low = extra & 0xFFFF;
    // The low 16 bits name the shape type and a value from 0x10000 up asks for repeated use. So
    // 0x10000 alone has a low part of 0 and repeats the type last held in g_drawTool; a type at or
    // above kShapeTypes falls back to it as well.
    const std::int32_t type = low != 0 && low < kShapeTypes ? low : g_drawTool.shapeType;
    Box_FrameRefused();
    DrawTool_Select(&g_drawTool, extra >= 0x10000 ? kToolRepeat : kToolOnce, type);
    Cmd_SetResult(1);
}

void actCaptureTool() {
    Ime_FlushComposition(0);
    Box_FrameRefused();
    DrawTool_Select(&g_drawTool, Cmd_GetExtra() < kToolFrameType ? kToolFrame : kToolArea,
                    kToolCapture);
    Cmd_SetResult(1);
}

void actSelectTool() {
    Box_FrameRefused();
    DrawTool_Select(&g_drawTool, kToolArea, kToolMarquee);
    Cmd_SetResult(1);
}

// The commands on selected drawings change the body text, where the
// drawings stand: a table cell's or a shape's text being typed in is left
// first, the selection kept.
bool performsInBody() {
    // In the other phases the answer is false, so a handler that returns on it changes nothing and
    // sets no result.
    if (!(Cmd_GetFlags() & kPhasePerform)) return false;
    if (g_curDoc && (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing)) {
        // The selection is copied before the text is left, then cleared and rebuilt from the copy.
        // Commands must therefore call DrawObj_Selected after this function, as the DrawObj_
        // functions called by the handlers do.
        const std::vector<FloatObj*> sel = DrawObj_Selected();
        Doc_LeaveCellOrShapeText();
        Block_ClearAll(0);
        for (FloatObj* obj : sel) Block_ObjSelect(obj);
    }
    return true;
}

void actZOrder() {
    if (performsInBody()) Cmd_SetResult(DrawObj_ChangeOrder(Cmd_GetId()));
}

void actGroup() {
    if (performsInBody()) Cmd_SetResult(DrawObj_Group());
}

void actUngroup() {
    if (performsInBody()) Cmd_SetResult(DrawObj_Ungroup());
}

void actFlip() {
    if (!performsInBody()) return;
    const int id = Cmd_GetId();
    // The handler is installed for the whole run of ids from DrawObjTurn90 to DrawObjMirrorV.
    // Every id in it other than 383 and 384 ends up with bit 4, so an id added to that run would
    // do so too.
    Cmd_SetResult(DrawObj_Flip(id == 383 ? 1u : id == 384 ? 2u : 4u));
}

// A caller's extra word says what to do at once (the alignment bits and the
// spacing bits in one word); without it the dialog asks.
void actArrange() {
    const int flags = Cmd_GetFlags();
    const int extra = Cmd_GetExtra();
    ArrangeRecord rec;
    if (extra != 0) {
        // The bits stay in place and are not shifted down: an extra word of 0x11 gives vertical
        // 0x10 and horizontal 0x01. DrawOrder_Align receives them in that form.
        rec.vertical = extra & 0x38;
        rec.horizontal = extra & 0x07;
        rec.spacing = extra & (kSpaceAcross | kSpaceDown);
    } else if ((flags & kPhaseDialog) &&
               !g_arrangeDialog->arrange(&rec, static_cast<int>(DrawObj_Selected().size()))) {
        Cmd_SetResult(0);
        return;
    }
    // This comes after the dialog, so cancelling leaves the user in the cell or shape text being
    // typed in.
    if (!performsInBody()) return;
    Cmd_SetResult(DrawObj_Arrange(rec.vertical, rec.horizontal, rec.spacing));
}

// ---- The grid ----

void redrawGrid() {
    View_DoInvalidate(kRedrawFull, nullptr, 0);
}

void actToggleGrid() {
    if (!(Cmd_GetFlags() & kPhasePerform) || !g_curDoc) return;
    DrawGrid g = DrawObj_CurrentGrid();
    g.show = !g.show;
    DrawObj_SetGrid(g);
    redrawGrid();
    Cmd_SetResult(1);
}

GridRecord gridRecord(const DrawGrid& g) {
    GridRecord r;
    r.mode = g.snapMode;
    r.spacingX = g.spacingX;
    r.spacingY = g.spacingY;
    r.show = g.show ? 1 : 0;
    r.nearX = g.snapDistX;
    r.nearY = g.snapDistY;
    return r;
}

// The set-up edits the document's grid and the one of new documents.
void actGridSetup() {
    if (!g_curDoc) return;
    GridRecord local;
    // A caller may pass its own record, which then carries the values from one phase to the next.
    // The local one lasts for this call only, so it serves when the phases run together.
    auto* rec = static_cast<GridRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    const DrawGrid before = DrawObj_CurrentGrid();
    if (flags & kPhaseDefaults) *rec = gridRecord(before);
    // A cancelled dialog leaves before anything is stored, and without setting a result.
    if ((flags & kPhaseDialog) && !g_gridDialog->setUp(rec)) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    // Starting from the current grid keeps whatever the record does not carry. The values are
    // limited here and not only in the dialog, because a caller's record can reach this phase
    // without one: a mode of 5 becomes 2, a snap distance of -3 becomes 0.
    DrawGrid g = before;
    g.snapMode = std::clamp(rec->mode, 0, 2);
    g.spacingX = DrawGrid_Spacing(rec->spacingX);
    g.spacingY = DrawGrid_Spacing(rec->spacingY);
    g.show = rec->show != 0;
    g.snapDistX = std::max(rec->nearX, 0);
    g.snapDistY = std::max(rec->nearY, 0);
    DrawObj_SetGrid(g);
    const auto defaults = DrawObj_GridDefaults();
    std::copy(std::begin(g_docExtra->viewDefaults), std::end(g_docExtra->viewDefaults),
              defaults.begin());
    // A redraw is needed only when the visible picture changes: the grid is switched on or off, or
    // its spacing changes while it shows. A new snap mode or a spacing set on a hidden grid draws
    // nothing.
    if (g.show != before.show || (g.show && (g.spacingX != before.spacingX ||
                                             g.spacingY != before.spacingY)))
        redrawGrid();
    Cmd_SetResult(1);
}

void actEditPoints() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    const std::vector<FloatObj*> sel = DrawObj_Selected();
    // With several objects selected, the first one is the one whose points are edited.
    Cmd_SetResult(sel.empty() ? 0 : DrawObj_BeginPointEdit(sel.front()));
}

void actCancelRotation() {
    if (performsInBody()) Cmd_SetResult(DrawObj_CancelRotation());
}

void actOpenPolygon() {
    if (Cmd_GetFlags() & kPhasePerform) Cmd_SetResult(DrawObj_OpenPolygon());
}

void actAddText() {
    if (Cmd_GetFlags() & kPhasePerform) Cmd_SetResult(DrawObj_AddText());
}

// A copy of a drawing's top-level shapes moved by (dx, dy); null when
// memory runs out (nothing of it stays).
DrawShape* copyMoved(const FloatObj* obj, std::int32_t dx, std::int32_t dy) {
    DrawShape* copy = DrawObj_CopyShapes(obj->pic.drawing->root, 0);
    // Only the top level moves, because a child's position counts from its parent and follows by
    // itself.
    for (DrawShape* s = copy; s; s = s->next) {
        s->posX += dx;
        s->posY += dy;
    }
    return copy;
}

// Removes an object's control from the text (its drawing with it).
bool removeControl(FloatObj* obj) {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, obj, &para, &index)) return false;
    // The range covers the whole control, which takes several units of text, since cutting it part
    // way would leave stray units behind. After success obj must not be used again.
    if (!Para_FreeAndRemove(para, index, index + Ctrl_UnitLength(kCtrlImage), 0)) return false;
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    return true;
}

// The selection as grouping needs it: drawings anchored in the text, all
// placed on one page.
bool groupable(const std::vector<FloatObj*>& objs) {
    // The empty list is refused here, which makes objs[0] below valid.
    if (!allDrawings(objs)) return false;
    for (FloatObj* obj : objs) {
        Paragraph* para = nullptr;
        std::int32_t index = 0;
        const std::int32_t page = Layout_ObjPage(obj);
        // A negative page means the layout has not placed the object. Each page is compared with
        // that of the first object, so passing the loop means one common page, which both grouping
        // and ungrouping need for their frame arithmetic.
        if (obj->anchor == kAnchorChar || page < 0 || page != Layout_ObjPage(objs[0])) return false;
        if (!Ctrl_ObjFindAnchor(kFindInCurrentText | kFindInBody, obj, &para, &index)) return false;
    }
    return true;
}

// The one selected object, when it is a drawing.
FloatObj* singleDrawing() {
    const std::vector<FloatObj*> sel = DrawObj_Selected();
    return sel.size() == 1 && isDrawing(sel[0]) ? sel[0] : nullptr;
}

// The one selected drawing when its size may change: editing its points,
// opening it or levelling it changes its frame.
FloatObj* singleResizableDrawing() {
    FloatObj* obj = singleDrawing();
    return obj && !Pic_FixedSize(obj) ? obj : nullptr;
}

// Its shape, when the drawing holds one shape and no group.
DrawShape* singleShape(const FloatObj* obj) {
    // Null is accepted, so the result of singleDrawing can be passed straight in. Any other object
    // must already be known to be a drawing, as pic.drawing is read unchecked.
    DrawShape* s = obj ? obj->pic.drawing->root : nullptr;
    return s && !s->next && s->type != kShapeGroup ? s : nullptr;
}

// Turned back by whole degrees, a frame can stay a unit or two off level.
void levelFrames(DrawShape* s) {
    for (; s; s = s->next) {
        levelFrames(s->child);
        auto& par = s->attrs.par;
        // Points 0 and 1 should share their y, points 1 and 2 their x. Both must be within 2 units
        // before either is corrected: y values of 100 and 102 become 100 and 100, while 100 and
        // 103 leave the frame as it is. A shape that is really turned inside a group is thus kept.
        if (std::abs(par[1].y - par[0].y) <= 2 && std::abs(par[2].x - par[1].x) <= 2) {
            par[1].y = par[0].y;
            par[2].x = par[1].x;
        }
    }
}

bool rotated(FloatObj* obj) {
    DrawShape* root = obj ? obj->pic.drawing->root : nullptr;
    // A shape that answers KeepsRotation with something other than 0 counts as not rotated,
    // whatever its angle. An angle of 360 is level too, because of the remainder below.
    if (!root || Shape_Send(root, ShapeMsg_KeepsRotation, nullptr, 1) != 0) return false;
    return DrawObj_ShapeAngle(root, 1000) % 360 != 0;
}

bool closedShape(FloatObj* obj) {
    DrawShape* s = singleShape(obj);
    return s && Shape_Send(s, ShapeMsg_IsClosed, nullptr, 1) != 0;
}

bool canTakeText(FloatObj* obj) {
    DrawShape* s = singleShape(obj);
    // The shape must not hold text yet, and its kind must list the text attribute in its mask;
    // DrawObj_AddText repeats this test before it sets the flag.
    return s && !DrawObj_TreeHasText(s) && (Shape_Send(s, ShapeMsg_AttrMask) & kMaskHasText);
}

}  // namespace

void DrawObj_FinishChange(const std::vector<FloatObj*>& changed) {
    for (FloatObj* obj : changed) relayout(obj);
    // An empty list does not mark the document as modified, yet the redraw and the trackers still
    // run. The failure path of DrawObj_Ungroup uses this to restore the display.
    if (!changed.empty()) Edit_SetModified();
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    // The trackers come last because the layout above may have moved the drawings they surround.
    DrawObj_SyncTrackers();
}

bool DrawObj_IsCommandEnabled(int action) {
    const std::vector<FloatObj*> sel = DrawObj_Selected();
    const auto count = sel.size();
    switch (action) {
        case 370:
        case 371:
        case 372:
            return true;
        case 373:
            // An empty selection is allowed here, unlike in most cases below: the attributes are
            // then edited for the defaults alone.
            return sel.empty() || allDrawings(sel);
        case kZToFront:
        case kZToBack:
        case kZForward:
        case kZBackward:
        case kZBeforeText:
        case kZBehindText: {
            if (!allDrawings(sel)) return false;
            // Only a drawing that is not a character and that the text ignores can change sides
            // with the text. DrawObj_ChangeOrder skips the others by the same test.
            const auto floating = [](const FloatObj* o) {
                return o->anchor != kAnchorChar && o->flow == kFlowIgnore;
            };
            if (action == kZBeforeText)
                return std::any_of(sel.begin(), sel.end(), [&](const FloatObj* o) {
                    return floating(o) && (o->pic.drawing->zKey & kZKeyBehind);
                });
            if (action == kZBehindText)
                return std::any_of(sel.begin(), sel.end(), [&](const FloatObj* o) {
                    return floating(o) && !(o->pic.drawing->zKey & kZKeyBehind);
                });
            return std::any_of(sel.begin(), sel.end(), floating);
        }
        case 380:
            // Anchors and pages are not looked at here, so DrawObj_Group can still refuse an
            // enabled command and then sets its error text.
            return count >= 2 && allDrawings(sel);
        case 381:
            // One drawing that can be split is enough: it has several top-level shapes, or a group
            // with at least two children. DrawObj_Ungroup leaves the others as they are.
            return allDrawings(sel) && std::any_of(sel.begin(), sel.end(), [](const FloatObj* o) {
                       const DrawShape* r = o->pic.drawing->root;
                       return r &&
                              (r->next || (r->type == kShapeGroup && r->child && r->child->next));
                   });
        case 382:
            return singleResizableDrawing() && DrawObj_IsPointEditable(singleDrawing());
        case 539:
            return rotated(singleResizableDrawing());
        case 558:
            return closedShape(singleResizableDrawing());
        case 579:
            return canTakeText(singleResizableDrawing());
        case 524:
            // Objects of other kinds count as well, since arranging only needs page frames.
            return count >= 2;
        default:
            return allDrawings(sel);
    }
}

void DrawObj_RefreshSelectionOrder() {
    if (!g_curDoc) return;
    std::vector<FloatObj*> all = documentDrawings();
    sortByZOrder(&all);
    std::vector<std::uint32_t> keys;
    keys.reserve(all.size());
    for (const FloatObj* obj : all) keys.push_back(obj->pic.drawing->zKey);
    // No drawing is inserted, so this only renumbers the keys in their present order and stores
    // the counter that results. keys[j] belongs to all[j], which is why neither list may be
    // reordered before the write-back.
    g_docExtra->zOrder = static_cast<std::int32_t>(DrawOrder_Renumber(keys, 0, {}));
    for (std::size_t j = 0; j < all.size(); ++j) all[j]->pic.drawing->zKey = keys[j];
}

int DrawObj_ChangeOrder(int action) {
    std::vector<FloatObj*> sel = DrawObj_Selected();
    if (!allDrawings(sel)) return 0;
    std::vector<FloatObj*> changed;
    if (action == kZBeforeText || action == kZBehindText) {
        for (FloatObj* obj : sel) {
            if (obj->anchor == kAnchorChar || obj->flow != kFlowIgnore) continue;
            std::uint32_t& key = obj->pic.drawing->zKey;
            const bool behind = (key & kZKeyBehind) != 0;
            // A drawing already on the wanted side is passed over, which makes the flip of the bit
            // below correct and keeps it out of the changed list.
            if (behind == (action == kZBehindText)) continue;
            key ^= kZKeyBehind;
            changed.push_back(obj);
        }
        finishChange(changed);
        return changed.empty() ? 0 : 1;
    }
    std::vector<FloatObj*> others;
    for (FloatObj* obj : documentDrawings())
        if (std::find(sel.begin(), sel.end(), obj) == sel.end()) others.push_back(obj);
    // Moving in the stacking order is relative to the drawings outside the selection, so with none
    // there is nothing to do.
    if (others.empty()) return 0;
    sortByZOrder(&others);
    TrackFrame bounds;
    if (!selectionBounds(sel, &bounds)) return 0;
    std::uint32_t minKey = keyOf(sel[0]), maxKey = keyOf(sel[0]);
    for (FloatObj* obj : sel) {
        minKey = std::min(minKey, keyOf(obj));
        maxKey = std::max(maxKey, keyOf(obj));
    }
    std::vector<ZOrderEntry> entries;
    std::vector<std::uint32_t> otherKeys, selKeys;
    for (FloatObj* obj : others) {
        TrackFrame f;
        const bool placed = DrawObj_PageFrame(obj, &f) && f.page == bounds.page;
        // Each entry tells whether the drawing is on the selection's page and whether it touches
        // the selection's bounds, so the insert position can depend on what the user sees
        // overlapping. entries, otherKeys and others run in parallel, lowest first.
        entries.push_back({obj->pic.drawing->zKey, placed, placed && overlaps(f, bounds)});
        otherKeys.push_back(obj->pic.drawing->zKey);
    }
    for (FloatObj* obj : sel) selKeys.push_back(obj->pic.drawing->zKey);
    // The position is an index into the sorted others, the place where the selected keys are put
    // in during renumbering.
    const std::size_t at = DrawOrder_InsertIndex(action, entries, minKey, maxKey);
    g_docExtra->zOrder = static_cast<std::int32_t>(DrawOrder_Renumber(otherKeys, at, selKeys));
    for (std::size_t j = 0; j < others.size(); ++j) others[j]->pic.drawing->zKey = otherKeys[j];
    for (std::size_t i = 0; i < sel.size(); ++i) sel[i]->pic.drawing->zKey = selKeys[i];
    finishChange(sel);
    return 1;
}

int DrawObj_Group() {
    std::vector<FloatObj*> sel = DrawObj_Selected();
    if (sel.size() < 2) return 0;
    if (!groupable(sel)) {
        // The command was offered: it says why nothing happens.
        L20_SetErrorResText(kTextNotGroupable);
        return 0;
    }
    TrackFrame u;
    if (!selectionBounds(sel, &u)) return 0;
    // Sorting before copying makes the children run from the lowest drawing to the highest, so the
    // group keeps their stacking.
    sortByZOrder(&sel);
    std::uint32_t key = 0;
    for (FloatObj* obj : sel)
        if (keyOf(obj) >= (key & ~kZKeyBehind)) key = obj->pic.drawing->zKey;
    // Copies first: until the group stands in the text nothing is changed.
    DrawShape* group = DrawObj_NewShape(kShapeGroup, u.width() + 1, u.height() + 1);
    if (!group) return 0;
    group->attrs.centre = {(u.width() + 1) / 2, (u.height() + 1) / 2};
    // Holds the link where the next copy is hung in. One drawing can bring several top-level
    // shapes, so the link is walked to the end of each copied run before the next member is added.
    DrawShape** tail = &group->child;
    for (FloatObj* obj : sel) {
        TrackFrame f;
        DrawObj_PageFrame(obj, &f);
        // Positions become relative to the group: a member at left 250 in a group starting at 200
        // is moved by 50.
        DrawShape* copy = copyMoved(obj, f.left - u.left, f.top - u.top);
        if (!copy) {
            DrawObj_FreeShapes(group, 0);
            return 0;
        }
        *tail = copy;
        while (*tail) tail = &(*tail)->next;
    }
    DrawTree* tree = DrawObj_NewTree();
    if (!tree) {
        DrawObj_FreeShapes(group, 0);
        return 0;
    }
    tree->root = group;
    const std::int32_t counter = g_docExtra->zOrder;
    FloatObj* made =
        DrawObj_InsertDrawing(tree, u.page, {u.left, u.top, u.width() + 1, u.height() + 1});
    if (!made) return 0;
    // Put back because the group takes over a member's key and needs no new one from the counter.
    g_docExtra->zOrder = counter;
    made->pic.drawing->zKey = key;
    // The selection still names the members, which are removed next, so it has to be emptied
    // first.
    Block_ClearAll(0);
    for (FloatObj* obj : sel) removeControl(obj);
    Ctrl_RescanAll();
    Block_ObjSelect(made);
    finishChange({made});
    return 1;
}

// True means that the one selected object offers nothing to ungroup: it is no drawing, an empty
// drawing, a single shape, or a group with fewer than two children.
bool DrawObj_SingleSelectionIsShape() {
    const std::vector<FloatObj*> sel = DrawObj_Selected();
    if (sel.size() != 1) return false;
    // Only a drawing of several shapes has anything to ungroup.
    if (!isDrawing(sel[0])) return true;
    const DrawShape* root = sel[0]->pic.drawing->root;
    if (!root || root->next) return !root;
    return root->type != kShapeGroup || !root->child || !root->child->next;
}

int DrawObj_Ungroup() {
    std::vector<FloatObj*> sel = DrawObj_Selected();
    if (!groupable(sel)) return 0;
    std::vector<FloatObj*> made, emptied;
    Block_ClearAll(0);
    for (FloatObj* obj : sel) {
        DrawShape* root = obj->pic.drawing->root;
        // A lone group is split into its children; a drawing with several top-level shapes is
        // split into those.
        DrawShape* children = root && root->type == kShapeGroup && !root->next ? root->child : root;
        if (!children || !children->next) {
            Block_ObjSelect(obj);
            continue;
        }
        TrackFrame f;
        DrawObj_PageFrame(obj, &f);
        // Children count their position from the group, so its own offset is added: a frame at
        // 200, a group at 10 and a child at 30 put the part at 240. Top-level shapes already count
        // from the frame.
        if (children != root) {
            f.left += root->posX;
            f.top += root->posY;
        }
        const std::uint32_t key = obj->pic.drawing->zKey;
        // Each child becomes a drawing of its own; a failure takes back
        // what this member made and leaves the group whole.
        std::vector<FloatObj*> parts;
        bool failed = false;
        for (DrawShape* c = children; c && !failed; c = c->next) {
            DrawShape* next = c->next;
            // Copying follows the next link, so the shape is cut off from its siblings for the
            // copy. The link is restored before any failure is handled, which keeps the original
            // list complete.
            c->next = nullptr;
            DrawShape* copy = DrawObj_CopyShapes(c, 0);
            c->next = next;
            DrawTree* tree = copy ? DrawObj_NewTree() : nullptr;
            if (!tree) {
                if (copy) DrawObj_FreeShapes(copy, 0);
                failed = true;
                break;
            }
            tree->root = copy;
            DrawObj_ComputeTreeBounds(tree);
            const std::int32_t x = f.left + copy->posX, y = f.top + copy->posY;
            // The position now lives in the new drawing's frame, so the shape itself starts at 0.
            // x and y must be worked out before this.
            copy->posX = copy->posY = 0;
            copy->attrs.centre = {copy->width / 2, copy->height / 2};
            FloatObj* part = DrawObj_InsertDrawing(
                tree, f.page, {x, y, std::max(copy->width, 1), std::max(copy->height, 1)});
            if (!part) {
                failed = true;
                break;
            }
            // Ranks follow directly on the group's: a key of 5 with three children gives 6, 7 and
            // 8, each with the group's flag. The loop over the other drawings below then lifts one
            // at rank 6 to 9.
            part->pic.drawing->zKey =
                (key & kZKeyBehind) |
                ((key & ~kZKeyBehind) + static_cast<std::uint32_t>(parts.size()) + 1);
            parts.push_back(part);
        }
        if (failed) {
            for (FloatObj* p : parts) removeControl(p);
            Ctrl_RescanAll();
            for (FloatObj* o : sel) Block_ObjSelect(o);
            finishChange({});
            return 0;
        }
        // The drawings above the group make room for its parts.
        const auto n = static_cast<std::uint32_t>(parts.size());
        for (FloatObj* other : documentDrawings())
            if (std::find(parts.begin(), parts.end(), other) == parts.end() && other != obj &&
                keyOf(other) > (key & ~kZKeyBehind))
                other->pic.drawing->zKey += n;
        made.insert(made.end(), parts.begin(), parts.end());
        emptied.push_back(obj);
    }
    // The originals go only after the loop, since the parts are copied from their shapes while it
    // runs.
    for (FloatObj* obj : emptied) removeControl(obj);
    Ctrl_RescanAll();
    for (FloatObj* p : made) Block_ObjSelect(p);
    finishChange(made);
    return 1;
}

int DrawObj_Flip(std::uint32_t bits) {
    std::vector<FloatObj*> changed;
    for (FloatObj* obj : DrawObj_Selected()) {
        if (!isDrawing(obj)) continue;
        const std::int32_t w = obj->geom.innerWidth, h = obj->geom.innerHeight;
        DrawObj_FlipControl(obj, bits);
        // A quarter turn keeps the middle where it was.
        DrawObj_ShiftControl(obj, (w - obj->geom.innerWidth) / 2, (h - obj->geom.innerHeight) / 2);
        changed.push_back(obj);
    }
    finishChange(changed);
    return changed.empty() ? 0 : 1;
}

namespace {

// Moves the selected drawings to the frames `arrange` makes of their page
// frames; nothing with fewer than `least` selected.
int arrangeSelected(
    std::size_t least,
    const std::function<std::vector<DrawRect>(const std::vector<DrawRect>&)>& arrange) {
    const std::vector<FloatObj*> sel = DrawObj_Selected();
    if (sel.size() < least) return 0;
    std::vector<DrawRect> frames;
    std::vector<FloatObj*> placed;
    for (FloatObj* obj : sel) {
        TrackFrame f;
        if (!DrawObj_PageFrame(obj, &f)) continue;
        frames.push_back({f.left, f.top, f.width(), f.height()});
        placed.push_back(obj);
    }
    // The result must hold one frame for each input, in the same order, because out[i] is matched
    // with placed[i]. Objects without a page frame never reach it.
    const std::vector<DrawRect> out = arrange(frames);
    for (std::size_t i = 0; i < placed.size(); ++i)
        DrawObj_ShiftControl(placed[i], out[i].x - frames[i].x, out[i].y - frames[i].y);
    finishChange(placed);
    return 1;
}

}  // namespace

int DrawObj_Align(int value) {
    return arrangeSelected(
        2, [value](const std::vector<DrawRect>& frames) { return DrawOrder_Align(frames, value); });
}

int DrawObj_Distribute(int bit) {
    return arrangeSelected(3, [bit](const std::vector<DrawRect>& frames) {
        return DrawOrder_Distribute(frames, bit);
    });
}

// The steps work on the frames in turn and the objects move once: the
// layout has not placed them anew between the steps.
int DrawObj_Arrange(int vertical, int horizontal, int spacing) {
    // Without an alignment or spacing bit nothing is laid out or marked as modified.
    if (vertical == 0 && horizontal == 0 && (spacing & (kSpaceAcross | kSpaceDown)) == 0) return 0;
    return arrangeSelected(2, [=](const std::vector<DrawRect>& frames) {
        std::vector<DrawRect> out = frames;
        if (vertical) out = DrawOrder_Align(out, vertical);
        if (horizontal) out = DrawOrder_Align(out, horizontal);
        // Spacing needs an object between two others. The count is of placed frames, so three
        // selected objects of which one has no frame are aligned but not spaced.
        if (out.size() >= 3) {
            if (spacing & kSpaceAcross) out = DrawOrder_Distribute(out, kSpaceAcross);
            if (spacing & kSpaceDown) out = DrawOrder_Distribute(out, kSpaceDown);
        }
        return out;
    });
}

int DrawObj_CancelRotation() {
    int done = 0;
    for (FloatObj* obj : DrawObj_Selected()) {
        if (!isDrawing(obj)) break;
        if (!rotated(obj)) continue;
        // Turned back about the middle by its own angle, the drawing stands
        // level again with its middle where it was.
        const std::int32_t angle = DrawObj_ShapeAngle(obj->pic.drawing->root, 1000);
        // The remaining part of a full turn is added: an angle of 450 counts as 90 and is turned
        // by 270, which comes to 360.
        done |= DrawObj_CommitRotation(obj, 360 - angle % 360);
        levelFrames(obj->pic.drawing->root);
    }
    if (done) finishChange(DrawObj_Selected());
    return done;
}

int DrawObj_OpenPolygon() {
    FloatObj* obj = singleDrawing();
    DrawShape* s = singleShape(obj);
    if (!s || !closedShape(obj)) return 0;
    // The outline opens after the vertex the menu was asked for, if any.
    std::int32_t x = 0, y = 0, index = -1;
    Mouse_LastDownPointDoc(&x, &y);
    TrackFrame f;
    if (DrawObj_WindowFrame(obj, &f)) {
        const DrawPoint* v = nullptr;
        const int n = Shape_Send(s, ShapeMsg_PointList, &v);
        ShapeHitArgs at{x, y, f.left + s->posX, f.top + s->posY};
        const int hit = Shape_Send(s, ShapeMsg_PointHit, &at);
        // The index stays -1 unless the last mouse press hit one of the n vertices; -1 tells the
        // shape that no vertex was asked for.
        if (v && hit >= 0 && hit < n) index = hit;
    }
    Shape_Send(s, ShapeMsg_OpenAt, nullptr, index);
    DrawTree* tree = obj->pic.drawing;
    DrawObj_SetAbsolute(tree->root, 0, 0);
    // Opening can change the extent of the outline, so the bounds are computed first, then the
    // control's inner size is taken from the shape, and the outer size from that. The layout run
    // by finishChange needs all three.
    DrawObj_ComputeTreeBounds(tree);
    obj->geom.innerWidth = std::max(s->width, 1);
    // At least 1, so that a flat outline still gives the control a size.
    obj->geom.innerHeight = std::max(s->height, 1);
    Ctrl_ObjUpdateOuterSize(obj);
    finishChange({obj});
    return 1;
}

int DrawObj_AddText() {
    FloatObj* obj = singleDrawing();
    if (!canTakeText(obj)) return 0;
    DrawShape* s = singleShape(obj);
    s->attrs.etc |= kEtcHasText;
    // The flag is set before the shape is told, as the message reports a change already made. When
    // the shape refuses, the flag is taken back and the drawing stays as it was.
    if (!Shape_Send(s, ShapeMsg_AttrsChanged, nullptr, static_cast<int>(kMaskHasText))) {
        s->attrs.etc &= ~static_cast<std::uint32_t>(kEtcHasText);
        return 0;
    }
    finishChange({obj});
    // The new text is typed at once.
    DrawText_Enter(obj, s);
    return 1;
}

void DrawObj_InstallActions() {
    Cmd_InstallHandler(act::DrawToolShape, &actShapeTool);
    Cmd_InstallHandler(act::DrawToolSelect, &actSelectTool);
    Cmd_InstallHandler(act::DrawToolCapture, &actCaptureTool);
    // These loops rely on the ids between the two ends being consecutive, all meant for the same
    // handler.
    for (int a = kZToFront; a <= kZBehindText; ++a) Cmd_InstallHandler(a, &actZOrder);
    Cmd_InstallHandler(act::DrawObjGroup, &actGroup);
    Cmd_InstallHandler(act::DrawObjUngroup, &actUngroup);
    for (int a = act::DrawObjTurn90; a <= act::DrawObjMirrorV; ++a) Cmd_InstallHandler(a, &actFlip);
    Cmd_InstallHandler(act::DrawObjArray, &actArrange);
    Cmd_InstallHandler(act::DrawObjEditPoints, &actEditPoints);
    Cmd_InstallHandler(act::ToggleGrid, &actToggleGrid);
    Cmd_InstallHandler(act::GridSetup, &actGridSetup);
    Cmd_InstallHandler(act::DrawObjCancelRotate, &actCancelRotation);
    Cmd_InstallHandler(act::DrawObjOpenPolygon, &actOpenPolygon);
    Cmd_InstallHandler(act::DrawObjToTextBox, &actAddText);
    DrawObj_InstallAttributeActions();
}
