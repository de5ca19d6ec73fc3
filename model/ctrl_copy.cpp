// Copying control data and whole rings.
#include <algorithm>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/text_marks.h"
#include "model/model_errors.h"
#include "model/object_link.h"
#include "model/text_edit.h"
#include "platform/errors.h"

namespace {

constexpr HChar kBlank = 32;

// Gives a fresh copy of an object its own rings, cells and drawing; on
// failure the copy's half-made parts are freed by the caller through the
// ordinary object release.
bool deepenObject(FloatObj& copy, int code, int toScrap) {
    // The clone still carries the source's links; left in, a walk from the copy would run on into
    // the source's neighbours.
    copy.link1 = copy.link2 = copy.link3 = nullptr;
    // The rescan never gives out -1, so the copy's caption number will differ there and its
    // caption is visited even in a shallow pass.
    copy.number = code == 14 ? copy.number : -1;
    copy.page = -1;
    copy.anchorPage = -1;
    if (!toScrap && g_edit && g_edit->textKind != kTextBody) copy.anchor = kAnchorChar;
    // The rings, cells and drawing still point at the source's: clear them
    // first so that a failure frees only what was made here.
    Paragraph* ownSrc = copy.text;
    copy.text = nullptr;
    std::vector<Paragraph*> cellSrc;
    std::vector<std::uint16_t> nameSrc;
    for (TableCell& cell : copy.box.cells) {
        cellSrc.push_back(cell.text);
        nameSrc.push_back(cell.nameId);
        cell.text = nullptr;
        cell.nameId = 0;
    }
    DrawTree* drawing = copy.pic.drawing;
    copy.pic.drawing = nullptr;

    if (code == 11) {
        if (drawing && !(copy.pic.drawing = g_modelObjects->copyDrawing(drawing))) return false;
        // The clone already holds the source's picture fields, so it serves as both source and
        // destination.
        if (!g_modelObjects->copyPictureData(&copy, &copy)) return false;
        if (drawing && !toScrap) g_modelObjects->drawingCopiedIn(&copy);
    }
    if (code == 10) {
        if (copy.box.kind < kBoxTable || copy.box.kind > kBoxHyperText) {
            L20_SetError(kErrBadBoxKind);
            return false;
        }
        // Names go back in a loop of their own, so each cell has been through Field_CellCopied
        // before a text copy can fail.
        for (std::size_t k = 0; k < nameSrc.size(); ++k) {
            copy.box.cells[k].nameId = nameSrc[k];
            Field_CellCopied(copy.box.cells[k], toScrap);
        }
        // A failure at cell k leaves the later cells null: with three cells and a failure at the
        // second, the copy owns just the first ring.
        for (std::size_t k = 0; k < cellSrc.size(); ++k)
            if (cellSrc[k] &&
                !(copy.box.cells[k].text = Para_CopyList(cellSrc[k], CopyMode::kMemory, toScrap)))
                return false;
    }
    if (code != 14 && ownSrc && !(copy.text = Para_CopyList(ownSrc, CopyMode::kMemory, toScrap)))
        return false;
    return true;
}

bool deepenInnerText(CtrlData& data, int toScrap) {
    Paragraph** own = CtrlData_OwnText(&data);
    if (!own || !*own) return true;
    Paragraph* src = *own;
    *own = nullptr;
    *own = Para_CopyList(src, CopyMode::kMemory, toScrap);
    return *own != nullptr;
}

// Clones the block, deepens the clone, and writes its handle to dst last. When the lookup or the
// clone fails, dst is left as it was, so a caller that got 0 must not keep the unit.
int copyInMemory(const HChar* src, HChar* dst, int toScrap) {
    const int code = src[0];
    const CtrlHandle from = Ctrl_HandleAt(src);
    if (from == 0) {
        Ctrl_SetHandleAt(dst, 0);
        return 1;
    }
    // CtrlData_Clone takes a handle of whatever code; this lookup also checks that the block
    // belongs to a control of this code.
    if (!Ctrl_Data(src)) return 0;
    const CtrlHandle h = CtrlData_Clone(from);
    if (!h) return 0;
    // The reference is to the block, not to its slot, so it stays valid when nested copies add
    // slots and the table moves in memory.
    CtrlData& data = *CtrlData_Get(h, code);
    bool ok = true;
    if (auto* field = std::get_if<FieldObj>(&data)) Field_ControlCopied(field, toScrap);
    if (auto* mark = std::get_if<BookmarkData>(&data); mark && !toScrap)
        Mark_ControlCopied(mark);
    if (auto* obj = std::get_if<FloatObj>(&data))
        ok = deepenObject(*obj, code, toScrap);
    else if (Ctrl_HasOwnText(code))
        ok = deepenInnerText(data, toScrap);
    if (!ok) {
        Ctrl_FreeObject(code, h, toScrap ? 1 : 0);
        Ctrl_SetHandleAt(dst, 0);
        return 0;
    }
    Ctrl_SetHandleAt(dst, h);
    return 1;
}

}  // namespace

Paragraph* Para_DetachTemporaryHead(Paragraph* temp) {
    // With temp, A and B in the ring, A and B are closed up and A is returned. A ring of temp
    // alone is kept, so the result is never empty.
    if (temp->next == temp) return temp;
    Paragraph* ring = temp->next;
    temp->prev->next = temp->next;
    temp->next->prev = temp->prev;
    Para_MakeSingleList(temp);
    Para_FreeContents(temp, 0);
    Para_Renumber(ring, ring);
    return ring;
}

int Ctrl_CopyData(const HChar* src, HChar* dst, CopyMode mode, int toScrap) {
    const int code = src[0];
    if (Ctrl_DataSize(code) == 0) return 1;
    switch (mode) {
        case CopyMode::kMemory:
            return copyInMemory(src, dst, toScrap);
        case CopyMode::kVisit:
            return 1;
    }
    return 0;
}

// The units of src from `from` up to `to` must already stand in dst at `at`: the loop walks dst
// and replaces the source's handles with new ones. A control that cannot be copied becomes blanks
// of the same length, so later positions hold.
int Para_CopyControls(Paragraph* src, std::int32_t from, std::int32_t to, Paragraph* dst,
                      std::int32_t at, int toScrap) {
    ++g_redrawSuppress;
    HChar* out = Para_Text(dst);
    const HChar* in = Para_Text(src);
    const bool inCell = !toScrap && g_edit && g_edit->textKind == kTextCell;
    int ok = 1;
    for (std::int32_t i = 0; i < to - from;) {
        HChar* unit = out + at + i;
        // Taken before the unit may be blanked, so the step still covers the whole control; the
        // minimum of 1 keeps the loop moving.
        const std::int32_t len = std::max(1, Ctrl_UnitLength(*unit));
        if (Ctrl_IsControl(*unit) && *unit != 0 && Ctrl_DataSize(*unit) != 0) {
            const FloatObj* obj = *unit == kCtrlBox ? Ctrl_Obj(in + from + i) : nullptr;
            // After one failure the loop goes on, blanking the remaining controls with data, so
            // that none keeps a handle owned by the source text.
            if (!ok) {
                Ctrl_SetHandleAt(unit, 0);
                std::fill_n(unit, len, kBlank);
            } else if (inCell && obj && obj->box.kind == kBoxTable) {
                // A table cannot go into a table cell.
                std::fill_n(unit, len, kBlank);
            } else if (!Ctrl_CopyData(in + from + i, unit, CopyMode::kMemory, toScrap)) {
                ok = 0;
                std::fill_n(unit, len, kBlank);
            }
        }
        i += *unit == 0 ? 1 : len;
    }
    Para_UpdateCtrlBits(dst);
    --g_redrawSuppress;
    return ok;
}

Paragraph* Para_CopyList(Paragraph* head, CopyMode mode, int toScrap) {
    switch (mode) {
        case CopyMode::kMemory: {
            if (!head) return nullptr;
            Paragraph* temp = Para_NewEmpty();
            if (!temp) return nullptr;
            Paragraph* p = head;
            do {
                // The ring's last paragraph is temp->prev, at first temp itself, so the copies
                // follow in source order and need no special case for the first.
                if (!Para_CopyRangeAfter(p, temp->prev, 0, p->length, toScrap)) {
                    Para_FreeList(temp, toScrap ? 1 : 0);
                    return nullptr;
                }
                p = p->next;
            } while (p != head);
            return Para_DetachTemporaryHead(temp);
        }
        case CopyMode::kVisit:
            return head;
    }
    return nullptr;
}
