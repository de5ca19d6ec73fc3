/*
 * Works out where the floating objects, footnotes and page-level controls of one laid-out line go.
 * Layout_PlaceParaObjects walks the line's controls for one pass and sends objects to
 * Layout_PlaceObject, which chooses a placement by anchor and stores it through commitPlace. A
 * return of 1 travels back up to ask for the page to be laid out again. Bit 31 of an object's page
 * ties the steps together: Layout_MarkLineObjects sets it, commitPlace clears it by storing a
 * plain page number, and objects not anchored to a character are placed only while it is set.
 */
#include "layout/text/float_placement.h"

#include <algorithm>

#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/page_setup.h"

namespace {

constexpr std::int32_t kAscentPercent = 85;
constexpr std::int32_t kMinInnerWidth = 360;
constexpr std::uint8_t kMovedRedraw = 0x01;

constexpr std::uint32_t kObjectCtrlBits =
    Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) | Ctrl_Bit(kCtrlLine);
constexpr std::uint32_t kPageCtrlBits = Ctrl_Bit(kCtrlHeadFoot) | Ctrl_Bit(kCtrlNewNum) |
                                        Ctrl_Bit(kCtrlPageNumPos) | Ctrl_Bit(kCtrlPageNumCtrl);

// False without an editing state, outside the body text, or while layout is frozen; then only
// character-anchored objects are still placed.
bool inBody() {
    return g_edit && g_edit->textKind == kTextBody && !g_edit->layoutFrozen;
}

// The floor of 1 keeps every walk over a line moving forward, whatever length a unit reports.
std::int32_t unitLength(HChar u) {
    return std::max(Ctrl_UnitLength(u), 1);
}

// Fields, boxes and images can change the ascent, so a paragraph holding one has its line
// measured. Otherwise 85% of the line height serves: a height of 1000 gives 850.
std::int32_t lineAscent(Paragraph* para, std::int32_t line) {
    const LineRec& rec = *Para_GetLine(para, line);
    if (para->ctrlBits & (Ctrl_Bit(kCtrlField) | Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage))) {
        std::int32_t ascent = 0;
        Layout_RunMetrics(para, rec.start, Layout_LineEnd(para, line) - rec.start, &ascent,
                          nullptr);
        return ascent;
    }
    return L20_MulDiv(rec.height, kAscentPercent, 100);
}

// Only a box can supply its own inline metrics; every other object, or a box whose metrics are
// refused, counts as a character of this height.
std::int32_t objectAscent(const FloatObj& obj, std::int32_t charHeight) {
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    if (obj.code == kCtrlBox && g_layoutObjects->inlineMetrics(obj, &ascent, &descent))
        return ascent;
    return L20_MulDiv(charHeight, kAscentPercent, 100);
}

// A page without a record yet has no notes to subtract.
std::int32_t columnNoteSpace(const PlacementContext& ctx) {
    const PageRec* rec = Page_GetRecord(ctx.page);
    return rec ? Layout_NoteSpace(rec->columns[ctx.column]) : 0;
}

// A box whose width follows the line takes the line's width.
void fitWidthToLine(FloatObj* obj, Paragraph* para, std::int32_t line) {
    if (obj->code != kCtrlBox || !(obj->flags & kObjWidthFollowsLine)) return;
    const LineRec& rec = *Para_GetLine(para, line);
    // The right limit is inclusive, hence the + 1: limit 4999, no right margin and text starting
    // at 0 give a width of 5000.
    const std::int32_t width =
        rec.rightLimit - Para_GetParaShape(para)->rightMargin - rec.textLeft + 1;
    if (width == obj->geom.outerWidth) return;
    // Marked here because a change of width needs redrawing even when the place stays the same.
    obj->moved |= kMovedRedraw;
    const std::int32_t margins = Ctrl_ObjHorzMargins(obj);
    obj->geom.outerWidth = width;
    obj->geom.innerWidth = width - margins;
    // Margins wider than the line would leave a negative inner width. With width 300 and margins
    // 400, the inner width becomes 360 and the outer 760, wider than the line itself.
    if (obj->geom.innerWidth < 0) {
        obj->geom.innerWidth = kMinInnerWidth;
        obj->geom.outerWidth = margins + kMinInnerWidth;
    }
    Layout_ReflowBoxText(obj);
}

// What a paragraph-anchored object keeps clear of: the page-level objects
// of its page, and the paragraph-anchored objects already placed there
// that text does not flow over (pictures inserted one after another in a
// paragraph would otherwise lie on top of each other).
bool isObstacle(const FloatObj* obj, const FloatObj* other) {
    // Character-anchored objects move with the text and are never in the way. The object's own
    // page is compared as it stands, so the caller must have stored a page number without the
    // to-place bit.
    if (other == obj || other->anchor == kAnchorChar || Layout_ObjPage(other) != obj->page)
        return false;
    // Relies on the page and paper anchors having the highest values. These objects block whatever
    // their flow, even while waiting to be placed again.
    if (other->anchor >= kAnchorPage) return true;
    return other->flow != kFlowIgnore && !Layout_ObjIsToPlace(other);
}

// Pushes a paragraph-anchored object below the objects of its page that
// it overlaps; false when it no longer fits under one.
bool clearPageObjects(FloatObj* obj, std::int32_t room) {
    // Moving below one object may bring it onto another met earlier: walk
    // again until it overlaps none (each move goes down, so it ends).
    for (bool moved = true; moved;) {
        moved = false;
        for (FloatObj* other = g_pageState->objects; other; other = other->link1) {
            if (!isObstacle(obj, other)) continue;
            // The object may just have been moved down, so its span is brought up to date before
            // the overlap test.
            Layout_UpdateObjSpan(obj);
            if (!Layout_ObjectsOverlap(obj, other)) continue;
            // Room is the lowest top at which the object still fits. With room 700, an object at
            // 500 of height 250 ends beyond it and the column is given up; at height 200 the next
            // free y is exactly 700 and fits.
            if (room - other->geom.outerHeight < other->y) return false;
            obj->y = other->geom.bottomY + 1;
            // The stored bottom can lie below y plus height, as Layout_UpdateObjSpan does for an
            // object without height, so the new y is tested as well.
            if (obj->y > room) return false;
            moved = true;
        }
    }
    return true;
}

// A candidate place in body coordinates; the page is a plain number without the to-place bit.
struct Placed {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t page = 0;
};

Placed placeAsChar(const PlacementContext& ctx, FloatObj* obj, Paragraph* para, std::int32_t line,
                   std::int32_t index) {
    const LineRec& rec = *Para_GetLine(para, line);
    const PageGeom& g = *g_pageGeom;
    Placed p{ctx.column * g.columnPitch + rec.textLeft + Layout_XInLine(para, line, index), 0,
             ctx.page};
    const std::int32_t charHeight = Para_GetCharShape(para, index)->size;
    if (obj->code == kCtrlLine) {
        // A drawn line hangs from the top of a character resting on the line's bottom, shifted by
        // its own offsets, which are used as plain distances here.
        p.y = rec.top + rec.height - charHeight + obj->yOffset;
        p.x += obj->xOffset;
    } else {
        // Aligns the object's ascent with that of the line. The result is held at 0 because the -
        // 1 would otherwise put an object on the first line above the body.
        p.y = std::max(rec.top + lineAscent(para, line) - objectAscent(*obj, charHeight) - 1, 0);
    }
    return p;
}

// Paragraph anchor: below the text placed so far, moving on to the next
// column or page when the column has no room left.
Placed placeInParagraph(const PlacementContext& ctx, FloatObj* obj, std::int32_t room) {
    const PageGeom& g = *g_pageGeom;
    // Only x understands the alignment codes; yOffset is a plain distance below the text placed so
    // far.
    Placed p{ctx.column * g.columnPitch +
                 Layout_AlignOffset(obj->xOffset, g.columnWidth, obj->geom.outerWidth),
             obj->yOffset + ctx.columnY, ctx.page};
    std::int32_t column = ctx.column;
    // Goes to the next column, or to the first column of the next page after the last one. The y
    // restarts at 0, so the vertical offset is dropped.
    auto moveOn = [&] {
        if (column + 1 < g.columnCount) {
            ++column;
            p.x += g.columnPitch;
        } else {
            column = 0;
            ++p.page;
            p.x = Layout_AlignOffset(obj->xOffset, g.columnWidth, obj->geom.outerWidth);
        }
        p.y = 0;
    };
    if (p.y > room) moveOn();
    // An object that text ignores may lie over others, so no free spot is searched for.
    if (obj->flow == kFlowIgnore) return p;
    // The bound ends the search for an object that fits in no column; it then keeps the top of the
    // last column reached.
    for (int tries = 0; tries < 2 * kMaxColumns; ++tries) {
        // The overlap test and the page comparison read the object itself, so the candidate has to
        // be written into it before each try.
        obj->x = p.x;
        obj->y = p.y;
        obj->page = p.page;
        if (clearPageObjects(obj, room)) {
            p.y = obj->y;
            break;
        }
        moveOn();
    }
    return p;
}

Placed placeOnPage(FloatObj* obj, std::int32_t page, std::int32_t bodyHeight) {
    const std::int32_t w = obj->geom.outerWidth;
    const std::int32_t h = obj->geom.outerHeight;
    if (obj->anchor == kAnchorPage)
        return {Layout_AlignOffset(obj->xOffset, Layout_ColumnTextWidth(), w),
                Layout_AlignOffset(obj->yOffset, bodyHeight, h), page};
    const PageSetup& ps = g_docInfo->pageSetup;
    // In landscape the sheet is turned, so its width setting becomes the height.
    const std::int32_t paperHeight =
        (ps[kPsOrientation] & kPsLandscape) ? ps[kPsWidth] : ps[kPsLength];
    const PaperOrigin origin = PageSetup_TextOrigin(ps);
    // Aligned against the sheet first, then shifted to body coordinates: far-aligned at height
    // 1000 on a sheet of 29700 gives 28700, and with a text origin of 2000 the stored y is 26700.
    // Objects in the margins get negative values.
    return {Layout_AlignOffset(obj->xOffset, Layout_PageTextRight(), w) - origin.x,
            Layout_AlignOffset(obj->yOffset, paperHeight, h) - origin.y, page};
}

// A page-level object that lands left of the column or above the text
// already placed: 1 to lay the page out again, 0 to keep it, or it moves
// to the next page.
int checkPageObject(const PlacementContext& ctx, FloatObj* obj, Placed& p) {
    // With no text on the page yet, or text that ignores the object, nothing already laid out is
    // disturbed.
    if (obj->flow == kFlowIgnore || ctx.nothingOnPage) return 0;
    const PageGeom& g = *g_pageGeom;
    const bool leftOfColumn = p.x + obj->geom.outerWidth - 1 < ctx.column * g.columnPitch;
    const bool aboveText = p.y < ctx.columnY;
    if (!leftOfColumn && !aboveText) return 0;
    const bool lastColumn = ctx.column + 1 >= g.columnCount;
    // Laying out again is worth it before the last column, or while the last one is less than
    // three quarters full. For a body of 1000, text down to 749 starts the page again, while from
    // 750 the object goes to the next page.
    const std::int32_t threeQuarters = ctx.bodyHeight - ctx.bodyHeight / 4;
    if (!lastColumn || ctx.columnY < threeQuarters) return 1;
    ++p.page;
    return 0;
}

// Where the object stood before this placement: placing it beside other
// objects writes its place as it goes, so the end result is compared with
// this.
Placed placeBefore(const FloatObj* obj) {
    // The page is read without the to-place bit, so being flagged does not by itself count as a
    // move.
    return {obj->x, obj->y, Layout_ObjPage(obj)};
}

void commitPlace(FloatObj* obj, const Placed& before, const Placed& p) {
    const bool changed = before.x != p.x || before.y != p.y || before.page != p.page;
    obj->x = p.x;
    obj->y = p.y;
    // When the page cannot be provided, -1 leaves the object waiting to be placed. A plain number
    // clears the to-place bit.
    obj->page = Page_EnsureCount(p.page) ? p.page : -1;
    if (changed) {
        // Every object that moved is drawn again with the whole view: the
        // lines redrawn after an edit above an object anchored to a
        // paragraph did not cover where it stood, so its old picture stayed
        // in part over the text and its new place was left empty.
        obj->moved |= kMovedRedraw;
        View_DoInvalidate(kRedrawFull, nullptr, 0);
    }
    Layout_UpdateObjSpan(obj);
}

}  // namespace

// An object never placed, with page -1, counts as waiting too.
bool Layout_ObjIsToPlace(const FloatObj* obj) {
    return obj->page == -1 || (static_cast<std::uint32_t>(obj->page) & kObjToPlace) != 0;
}

// The page number survives under the bit: page 3 becomes 0x80000003, and -1 stays -1.
void Layout_FlagToPlace(FloatObj* obj) {
    obj->page = static_cast<std::int32_t>(static_cast<std::uint32_t>(obj->page) | kObjToPlace);
}

std::int32_t Layout_ObjPage(const FloatObj* obj) {
    // Tested first, since clearing bit 31 of -1 would yield the page 0x7FFFFFFF.
    if (obj->page == -1) return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(obj->page) & ~kObjToPlace);
}

// For room 5000 and size 1200, far gives 3800 and centred 1900. An aligned object larger than the
// room starts at 0 instead of at a negative offset.
std::int32_t Layout_AlignOffset(std::int32_t offset, std::int32_t room, std::int32_t size) {
    switch (offset) {
        case kAlignNear:
            return 0;
        case kAlignFar:
            return size > room ? 0 : room - size;
        case kAlignCentred:
            return size > room ? 0 : (room - size) / 2;
        default:
            return offset;
    }
}

bool Layout_UpdateObjSpan(FloatObj* obj) {
    const std::int32_t top = obj->y;
    std::int32_t bottom = obj->y + obj->geom.outerHeight - 1;
    // An object without height would end above its top; it is taken to reach down to the paper
    // length instead.
    if (bottom < top && g_docInfo) bottom = g_docInfo->pageSetup[kPsLength];
    const bool changed = obj->geom.topY != top || obj->geom.bottomY != bottom;
    obj->geom.topY = top;
    obj->geom.bottomY = bottom;
    obj->placedChanged = 0;
    return changed;
}

// Adds the advances of the units before the index, so the line's first unit is at 0. Steps go by
// whole units because a control can occupy several positions.
std::int32_t Layout_XInLine(Paragraph* para, std::int32_t line, std::int32_t index) {
    const HChar* text = Para_Text(para);
    std::int32_t x = 0;
    for (std::int32_t i = Para_GetLine(para, line)->start; i < index; i += unitLength(text[i]))
        x += Layout_CharAdvanceInLine(para, line, i, nullptr);
    return x;
}

int Layout_PlaceObject(PlacementContext& ctx, FloatObj* obj, Paragraph* para, std::int32_t line,
                       std::int32_t index, int pass) {
    obj->anchorPage = ctx.page;
    // Taken before anything below writes trial places into the object.
    const Placed before = placeBefore(obj);
    if (obj->anchor == kAnchorChar) {
        // Objects in the text wait for the pass after the line, and are placed each time without
        // regard to the to-place bit.
        if (pass != kPassAllObjects) return 0;
        commitPlace(obj, before, placeAsChar(ctx, obj, para, line, index));
        return 0;
    }
    const int ownPass = obj->anchor == kAnchorPara ? kPassParaObjects : kPassPageObjects;
    // The pass for all objects picks up those still waiting; one placed before the line has lost
    // its bit and is left alone.
    if ((pass != ownPass && pass != kPassAllObjects) || !inBody() || !Layout_ObjIsToPlace(obj))
        return 0;
    // Must come before the room is computed and the object aligned, as both use its size.
    fitWidthToLine(obj, para, line);
    const std::int32_t room = ctx.bodyHeight - obj->geom.outerHeight - columnNoteSpace(ctx);
    Placed p;
    if (obj->anchor == kAnchorPara) {
        p = placeInParagraph(ctx, obj, room);
    } else {
        p = placeOnPage(obj, ctx.page, ctx.bodyHeight);
        if (checkPageObject(ctx, obj, p)) {
            // Stored even though the page starts over: with the bit cleared, the object keeps this
            // place in the next round unless it is flagged anew.
            commitPlace(obj, before, p);
            return 1;
        }
    }
    commitPlace(obj, before, p);
    return 0;
}

int Layout_PlaceParaObjects(PlacementContext& ctx, Paragraph* para, std::int32_t line, int pass) {
    const bool objects =
        pass == kPassPageObjects || pass == kPassParaObjects || pass == kPassAllObjects;
    const std::uint32_t wanted = objects              ? kObjectCtrlBits
                                 : pass == kPassNotes ? Ctrl_Bit(kCtrlFootnote)
                                                      : kPageCtrlBits;
    // The paragraph's summary of its controls spares walking lines that cannot hold a wanted one.
    if (!(para->ctrlBits & wanted)) return 0;
    // Objects go on outside the body because those anchored to a character are placed there too.
    if (!objects && !inBody()) return 0;
    HChar* text = Para_Text(para);
    const std::int32_t end = Layout_LineEnd(para, line);
    PageRec* rec = Page_GetRecord(ctx.page);
    for (std::int32_t i = Para_GetLine(para, line)->start; i < end; i += unitLength(text[i])) {
        const HChar u = text[i];
        if (!Ctrl_IsControl(u) || !(wanted & Ctrl_Bit(u))) continue;
        if (objects) {
            // Stopping here leaves the rest of the line unplaced, which the new layout of the page
            // makes up for.
            if (FloatObj* obj = Ctrl_Obj(text + i))
                if (Layout_PlaceObject(ctx, obj, para, line, i, pass)) return 1;
        } else if (u == kCtrlFootnote) {
            if (auto* note = Ctrl_DataAs<NoteBlock>(text + i); note && note->kind == kNoteFootnote)
                Layout_PlaceNote(ctx, note);
        } else if (rec) {
            if (u == kCtrlHeadFoot) Page_SetHeaderFooter(rec, text + i);
            if (u == kCtrlNewNum) Page_ApplyNewNumber(rec, text + i);
            if (u == kCtrlPageNumPos) Page_ApplyNumberPosition(rec, text + i);
            if (u == kCtrlPageNumCtrl) Page_ApplyNumberControl(rec, text + i);
        }
    }
    return 0;
}

void Layout_MarkLineObjects(const PlacementContext& ctx, Paragraph* para, std::int32_t line,
                            std::int32_t columnCount) {
    if (!(para->ctrlBits & kObjectCtrlBits)) return;
    const HChar* text = Para_Text(para);
    const std::int32_t end = Layout_LineEnd(para, line);
    const bool lastColumn = ctx.column + 1 >= columnCount;
    for (std::int32_t i = Para_GetLine(para, line)->start; i < end; i += unitLength(text[i])) {
        if (!Ctrl_IsControl(text[i]) || !(kObjectCtrlBits & Ctrl_Bit(text[i]))) continue;
        FloatObj* obj = Ctrl_Obj(text + i);
        if (!obj) continue;
        if (obj->anchor == kAnchorChar) {
            // It goes wherever its line goes, so there is no limit on how often it is flagged.
            Layout_FlagToPlace(obj);
            continue;
        }
        // Page-level objects stay on their page unless the last column is full and text ignores
        // them.
        const bool once = obj->anchor == kAnchorPara || (lastColumn && obj->flow == kFlowIgnore);
        // One move per object: without this mark, an object could be flagged again each time its
        // line failed to fit.
        if (once && !(obj->flags & kObjMovedOnce)) {
            obj->flags |= kObjMovedOnce;
            Layout_FlagToPlace(obj);
        }
    }
}

void Page_SetHeaderFooter(PageRec* rec, const HChar* unit) {
    const auto* block = Ctrl_DataAs<HeadFootBlock>(unit);
    if (!block) return;
    CtrlHandle* pair = block->kind != 0 ? rec->footer : rec->header;
    const CtrlHandle handle = Ctrl_HandleAt(unit);
    // Scope 0 fills both slots, 1 the first and 2 the second; a later control on the page replaces
    // an earlier one.
    if (block->scope == 0 || block->scope == 1) pair[0] = handle;
    if (block->scope == 0 || block->scope == 2) pair[1] = handle;
}

void Page_ApplyNewNumber(PageRec* rec, const HChar* unit) {
    if (unit[1] == 0) rec->pageNumber = unit[2];
}

void Page_ApplyNumberControl(PageRec* rec, const HChar* unit) {
    // Steps an even page number up to the next odd one: 4 becomes 5, while 5 stays.
    if (unit[1] == 0 && rec->pageNumber % 2 == 0) ++rec->pageNumber;
    if (unit[1] == 1) rec->numberDisplay = unit[2] & 0xFF;
}

void Page_ApplyNumberPosition(PageRec* rec, const HChar* unit) {
    rec->numberPos[0] = static_cast<std::uint16_t>(unit[1] & 0xFF);
    rec->numberPos[1] = static_cast<std::uint16_t>(unit[2] & 0xFF);
}
