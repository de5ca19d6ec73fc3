// Control bits, inserting empty controls, and freeing and scanning the
// controls of a range.
#include "model/controls.h"

#include <algorithm>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/marks/text_marks.h"
#include "model/model_errors.h"
#include "model/object_link.h"
#include "model/objects/small_controls.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "model/tools_link.h"
#include "model/view_link.h"
#include "platform/errors.h"

// Puts inline controls into paragraph text, reports what a range of them holds, and frees them
// again. Insertion opens a gap at the caret, builds the data block and any text ring, and writes
// the control code at both ends last. Ctrl_DeleteRange runs the other way: a scan collects
// dependency bits, Para_FreeControls releases the data and blanks the units, the paragraph's
// control bits are recomputed, and the dependency bits choose the rescan and redraw. Freeing never
// shortens the text, so removing the blanked units is left to the caller.
std::int32_t g_redrawSuppress = 0;
std::int32_t g_noteNumber = 0;

namespace {

constexpr HChar kBlank = 32;
// Further named controls are still counted, so five of them give three names and a count of five.
constexpr std::int32_t kMaxScanNames = 3;

bool isObjectCode(int code) {
    return code == 10 || code == 11 || code == 14;
}

bool freesBlockOnly(int code) {
    return (code >= 1 && code <= 6) || code == 12 || code == 27 || code == 29;
}

// Whether [from, to) starts on a unit boundary and ends without cutting a
// control.
bool rangeKeepsControlsWhole(const Paragraph* para, std::int32_t from, std::int32_t to) {
    // The walk starts at unit 0 because a unit inside a control can hold any value and does not
    // show where the control began. With a four-unit control at 0, from = 2 steps to 4 and is
    // refused.
    if (from < 0 || to > para->length || from > to) return false;
    const HChar* text = Para_Text(para);
    std::int32_t i = 0;
    while (i < from) i += Ctrl_UnitLength(text[i]);
    if (i != from) return false;
    while (i < to) i += Ctrl_UnitLength(text[i]);
    // A last control that runs past the end of the paragraph is accepted when the range ends there
    // too; otherwise truncated text could never be freed.
    return i == to || (i > to && to == para->length);
}

void blankUnits(Paragraph* para, std::int32_t at, std::int32_t n) {
    HChar* text = Para_Text(para);
    std::fill_n(text + at, n, kBlank);
    // All the blanks take the shape of the first unit, so the blanked stretch has a single shape.
    if (std::uint16_t* shapes = Para_Shapes(para)) std::fill_n(shapes + at, n, shapes[at]);
}

void deselectIfSelected(FloatObj* obj) {
    if (!g_block || g_block->selectedCount == 0) return;
    const CtrlHandle h = CtrlData_HandleOf(obj);
    for (std::int32_t i = 0; i < PArr_Count(&g_block->selected); ++i)
        if (*PArr_At<CtrlHandle>(&g_block->selected, i) == h) {
            PArr_Delete(&g_block->selected, i, 1);
            g_block->selectedCount = PArr_Count(&g_block->selected);
            return;
        }
}

// Lists built by the rescan must not keep an object that is freed.
void forgetFromLists(const void* block) {
    // A list is dropped whole by clearing its head; the block is not unlinked from it. This must
    // run while the block still exists, since the walk reads the links inside the blocks.
    if (!g_pageState) return;
    for (FloatObj* o = g_pageState->objects; o; o = o->link2)
        if (o == block) {
            g_pageState->objects = nullptr;
            break;
        }
    for (NoteBlock** list : {&g_pageState->endnotes, &g_pageState->footnotes})
        for (NoteBlock* n = *list; n; n = n->nextInList)
            if (n == block) {
                *list = nullptr;
                break;
            }
}

// Codes that fall to the default need no rescan or redraw when deleted. A box gives 7, all three
// bits.
std::uint32_t scanBitsOf(int code) {
    switch (code) {
        case 16:
        case 20:
        case 21:
            return kScanRedraw;
        case 7:
        case 17:
        case 19:
        case 28:
            return kScanNumbers;
        case 10:
        case 11:
        case 14:
            return kScanRedraw | kScanNumbers | kScanObjects;
        default:
            return 0;
    }
}

// A bookmark is four units long, so a range of more than four holds something besides it. There a
// bookmark of non-zero kind goes unnamed, while alone in its range it is named whatever its kind.
bool isNamed(const HChar* unit, std::int32_t rangeLength) {
    switch (unit[0]) {
        case 0:
        case 9:
        case 23:
        case 31:
        case 13:
            return false;
        case 6:
            if (rangeLength > 4)
                if (const auto* mark = Ctrl_DataAs<BookmarkData>(unit); mark && mark->kind != 0)
                    return false;
            return true;
        default:
            return true;
    }
}

// The ring of the previous control of `code` with a text of its own.
Paragraph* previousOwnText(int code) {
    TextPos at;
    if (!Ctrl_FindPrevOfCode(code, &at)) return nullptr;
    CtrlData* data = Ctrl_Data(Para_Text(at.para) + at.index);
    Paragraph** own = data ? CtrlData_OwnText(data) : nullptr;
    return own ? *own : nullptr;
}

}  // namespace

// Recomputed from the text because one bit stands for any number of controls of a code, so freeing
// one cannot simply clear it. Code 0 and the paragraph end set no bit.
void Para_UpdateCtrlBits(Paragraph* para) {
    const HChar* text = Para_Text(para);
    std::uint32_t bits = 0;
    for (std::int32_t i = 0; i < para->length && text[i] != kCtrlParaEnd;) {
        const HChar u = text[i];
        if (Ctrl_IsControl(u) && u != 0) bits |= Ctrl_Bit(u);
        i += u == 0 ? 1 : Ctrl_UnitLength(u);
    }
    para->ctrlBits = bits;
}

int Ctrl_FindPrevOfCode(int code, TextPos* out) {
    return Ctrl_FindPrev(code, out, nullptr, {});
}

int Ctrl_InsertAtCaret(int code) {
    if (!Doc_RequireCurrent()) return 0;
    if (code < 0 || code >= 32 || code == kCtrlEnter) {
        Model_ErrInternal("a control of an unknown code was inserted");
        return 0;
    }
    if (g_edit->flags & kEditReadOnly) {
        Model_ErrReadOnly();
        return 0;
    }
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    // The table is shifted by one: code 8 reads entry 9, which is 48 units.
    const std::int32_t len = g_ctrlCodeLen[code + 1];
    // A misspelling mark carried in the shape must not spread to the control.
    const std::int32_t markedShape =
        g_modelTools->spellMarkShapes() && Para_Shapes(para) ? Para_CharShapeAt(para, at) : -1;
    if (!Para_OpenGap(para, -1, at, len)) return 0;
    HChar* unit = Para_Text(para) + at;
    // Until the code is written, the first unit reads as code 0, one unit long, so a walk does not
    // take the unfinished control for a real one.
    std::fill_n(unit, len, HChar{0});
    if (code == kCtrlDateCode) Ctrl_DateText(unit, nullptr, 0);
    if (code == kCtrlAutoNum) unit[2] = static_cast<HChar>(g_noteNumber);

    if (Ctrl_DataSize(code) > 0) {
        const CtrlHandle h = CtrlData_New(code);
        Paragraph* ring = nullptr;
        if (h && Ctrl_HasOwnText(code)) {
            Caret_CommitCharShape();
            ring = Para_NewEmpty();
            if (ring) {
                // The text takes the shapes of the previous control of its
                // kind, else the caret's.
                if (Paragraph* nearest = previousOwnText(code)) {
                    Para_ShareParaShape(ring, nearest->paraShape);
                    ring->charShape = nearest->charShape;
                } else {
                    // A negative caret shape means none is set there, and the shape at the
                    // insertion index is used.
                    Para_ShareParaShape(ring, para->paraShape);
                    ring->charShape =
                        g_caret->charShape >= 0 ? g_caret->charShape : Para_CharShapeAt(para, at);
                }
            }
        }
        // On failure both the block and the gap are taken back, so no control without its data
        // stays in the text.
        if (!h || (Ctrl_HasOwnText(code) && !ring)) {
            if (h) CtrlData_Free(h);
            Para_RemoveUnits(para, at, len, AnchorMode::kOff);
            return 0;
        }
        // From here the block owns the ring, and Ctrl_FreeObject frees both together.
        if (ring) *CtrlData_OwnText(CtrlData_Get(h, code)) = ring;
        Ctrl_SetHandleAt(unit, h);
    }
    unit[0] = unit[len - 1] = static_cast<HChar>(code);
    para->ctrlBits |= Ctrl_Bit(code);
    // A shape without a mark comes back unchanged, and then nothing is set.
    if (markedShape >= 0)
        if (const std::int32_t plain = g_modelTools->shapeWithoutSpellMark(markedShape);
            plain != markedShape)
            Para_SetCharShapeAt(para, at, plain);
    return 1;
}

// Contents go first and the block last, since cells, drawing and ring are all reached through it.
// A handle with no data is ignored.
void Ctrl_FreeObject(int code, CtrlHandle handle, int mode) {
    CtrlData* data = CtrlData_Get(handle, code);
    if (!data) return;
    // The lists link the object held inside the variant, so its address is compared, not the
    // variant's.
    forgetFromLists(std::visit([](auto& v) -> const void* { return &v; }, *data));
    if (auto* obj = std::get_if<FloatObj>(data)) {
        if (code == kCtrlImage) {
            g_modelObjects->freePictureData(obj);
            g_modelObjects->freeDrawing(obj->pic.drawing);
            obj->pic.drawing = nullptr;
        }
        for (TableCell& cell : obj->box.cells) {
            // Told before the cell's text is freed, while the cell is still complete.
            Field_CellFreed(cell, mode);
            Para_FreeList(cell.text, mode);
            cell.text = nullptr;
        }
    }
    if (Paragraph** own = CtrlData_OwnText(data)) {
        Para_FreeList(*own, mode);
        *own = nullptr;
    }
    CtrlData_Free(handle);
}

int Para_FreeControls(Paragraph* para, std::int32_t from, std::int32_t to, int mode) {
    // Relies on current control bits: a stale zero here would leave the data blocks unfreed.
    if (para->ctrlBits == 0) return 1;
    // Checked before anything is freed, so a refused range is left untouched.
    if (!rangeKeepsControlsWhole(para, from, to)) {
        Model_ErrSplitsControl();
        return 0;
    }
    HChar* text = Para_Text(para);
    for (std::int32_t i = from; i < to && text[i] != kCtrlParaEnd;) {
        const int code = text[i];
        if (!Ctrl_IsControl(text[i]) || code == 0) {
            ++i;
            continue;
        }
        // A control cut short by the paragraph end is blanked only as far as the text goes: four
        // units starting at 8 in a length of 10 give 2.
        const std::int32_t len = std::min(Ctrl_UnitLength(text[i]), para->length - i);
        // A control without a data block has nothing to free and keeps its units and its control
        // bit.
        if (Ctrl_DataSize(code) != 0) {
            HChar* unit = text + i;
            const CtrlHandle h = Ctrl_HandleAt(unit);
            // Bookmark and reference notices go out only in mode 0, and before the block is freed,
            // because they read its data.
            if (mode == 0 && code == kCtrlBookmark)
                if (const auto* mark = Ctrl_DataAs<BookmarkData>(unit))
                    Mark_ControlFreed(mark);
            if (mode == 0 && code == kCtrlReference)
                if (const auto* x = Ctrl_DataAs<XrefData>(unit); x && x->role == 0)
                    Xref_TargetFreed(x);
            if (isObjectCode(code) || Ctrl_HasOwnText(code)) {
                if (mode == 0 && isObjectCode(code))
                    if (FloatObj* obj = Ctrl_Obj(unit)) deselectIfSelected(obj);
                Ctrl_FreeObject(code, h, mode);
            } else if (freesBlockOnly(code)) {
                if (code == kCtrlField)
                    if (auto* field = Ctrl_DataAs<FieldObj>(unit))
                        Field_ControlFreed(field, mode);
                CtrlData_Free(h);
            }
            // The text stays walkable until the caller removes the units.
            blankUnits(para, i, len);
        }
        i += len;
    }
    return 1;
}

// The start must lie on a unit boundary, which is not checked here; the end is clamped to the
// paragraph. firstNamed points into the paragraph's text, so it holds only while that text stays
// in place.
CtrlScan Ctrl_ScanRange(Paragraph* para, std::int32_t start, std::int32_t length) {
    CtrlScan scan;
    scan.bits = kScanAlways;
    HChar* text = Para_Text(para);
    const std::int32_t end = std::min(start + length, para->length);
    for (std::int32_t i = start; i < end;) {
        HChar* unit = text + i;
        if (Ctrl_IsControl(*unit) && *unit != kCtrlParaEnd) {
            ++scan.controls;
            scan.bits |= scanBitsOf(*unit);
            if (isNamed(unit, length)) {
                if (scan.named < kMaxScanNames) {
                    if (!scan.names.empty()) scan.names += u", ";
                    scan.names += Ctrl_DisplayName(unit, 0);
                }
                if (!scan.firstNamed) scan.firstNamed = unit;
                ++scan.named;
            }
        }
        i += *unit == 0 ? 1 : Ctrl_UnitLength(*unit);
    }
    return scan;
}

int Ctrl_DeleteRange(CtrlRange& rec) {
    // A caller that has already scanned passes its bits and saves a second scan. A scan always
    // sets kScanAlways, so its result is never mistaken for "not scanned".
    if (rec.bits == 0) {
        const CtrlScan scan = Ctrl_ScanRange(rec.para, rec.start, rec.length);
        if (scan.controls == 0) return 1;
        rec.bits = scan.bits;
    }
    if (!Para_FreeControls(rec.para, rec.start, rec.start + rec.length, rec.mode)) return 0;
    // Needed before the rescan, as the blanked controls would otherwise still show in the bits.
    Para_UpdateCtrlBits(rec.para);
    // Mode 2 ends here, with no rescan, redraw or layout mark.
    if (rec.mode == 2) return 1;
    if (g_pageState) {
        if (rec.bits & kScanObjects) g_pageState->objects = nullptr;
        if (rec.bits & kScanNumbers) g_pageState->endnotes = nullptr;
    }
    // A footnote's bits are 0x8002, which rescans without a redraw; a header's are 0x8001, which
    // redraws without a rescan.
    if (rec.bits & (kScanNumbers | kScanObjects)) Ctrl_RescanAll();
    if ((rec.bits & kScanRedraw) && g_edit)
        g_modelView->invalidate(kRedrawFromTop, g_edit->textHead, 0);
    // Done even when no dependency bit is set, because blanked units alone change the paragraph.
    g_modelLayout->markDirty(rec.para, 0);
    return 1;
}
