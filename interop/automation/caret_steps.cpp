// The automation functions that walk a document for a client: stepping
// over the controls after the caret (entering the texts they own), and
// moving to a click-here field or a table cell by its name.
#include <algorithm>
#include <cstdint>

#include "commands/dispatcher.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/named_fields.h"
#include "model/objects/float_obj.h"
#include "model/objects/inner_texts.h"
#include "model/subtext.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_editing.h"

namespace {

constexpr int kActLeaveInnerText = 78;
constexpr std::int32_t kLinearBlock = static_cast<std::int32_t>(kBlockLinear) | kBlockCaretVisible;
constexpr std::int32_t kFieldCodeUnits = Ctrl_UnitLength(kCtrlField);

// Enters the text the control at (para, index) owns; false when it owns
// none that can be edited.
bool enterControl(Paragraph* para, std::int32_t index) {
    HChar* unit = Para_Text(para) + index;
    Caret_DoSetPos(para, index);
    switch (*unit) {
        case kCtrlBox: {
            const FloatObj* box = Ctrl_Obj(unit);
            return box && box->box.kind != kBoxEquation && Tbl_Enter(Ctrl_HandleAt(unit), 0, 0, 0) == 1;
        }
        case kCtrlFootnote: {
            const auto* note = Ctrl_DataAs<NoteBlock>(unit);
            return note && Doc_SubEditEnter(Ctrl_HandleAt(unit), nullptr,
                                            note->kind == kNoteEndnote ? kSubEndnote : kSubFootnote, kEnterOnly,
                                            0) == 1;
        }
        case kCtrlHeadFoot: {
            const auto* block = Ctrl_DataAs<HeadFootBlock>(unit);
            return block && Ctrl_InsertHeaderFooter(block->kind, block->scope, 0) == 1;
        }
        case kCtrlHiddenComment:
            return Ctrl_InsertHiddenComment(0) == 1;
        default:
            return false;
    }
}

// Steps from the caret to the next piece of its paragraph: 1 on text, 3
// on text after controls passed, 2 at the next paragraph's start, 4 in an
// inner text entered, 5 past the control whose text was left, 0 at the
// end of the text. `doc` is the current document, whose caret the moves
// and actions below move.
int stepOverControls(Document& doc, bool enter) {
    Paragraph* para = doc.caret.para;
    if (!para) return 0;
    const std::int32_t last = para->length - 1;
    bool passed = false;
    for (std::int32_t i = std::min(doc.caret.index, last); i < last;) {
        const HChar u = Para_Text(para)[i];
        if (u > 31) {
            Caret_DoSetPos(para, i);
            return passed ? 3 : 1;
        }
        if (enter && enterControl(para, i)) return 4;
        i += Ctrl_UnitLength(u);
        passed = true;
    }
    if (para != Edit_TextLast()) {
        Caret_DoSetPos(para->next, 0);
        return 2;
    }
    if (!enter || doc.edit.textKind == kTextBody) return 0;
    if (doc.edit.textKind == kTextCell && Cell_GotoNext(false)) return 4;
    Cmd_Execute(kActLeaveInnerText, kRunWithDialog, nullptr, 0);
    // Leaving puts the caret on the control: past it.
    Paragraph* outer = doc.caret.para;
    const HChar u = outer ? Para_Text(outer)[doc.caret.index] : 0;
    if (outer && u < 32 && u != kCtrlParaEnd)
        Caret_DoSetPos(outer, doc.caret.index + Ctrl_UnitLength(u));
    return 5;
}

// Puts the caret (and with `select` the block) on a range of the current
// text: at its start, or its end with `atEnd`.
void placeOn(TextPos from, TextPos to, bool atEnd, bool select) {
    if (select) {
        Block_Begin(kLinearBlock, from.para, from.index, 0);
        Block_Extend(to.para, to.index, 0);
    }
    const TextPos at = atEnd ? to : from;
    Caret_DoSetPos(at.para, at.index);
}

}  // namespace

int Api_MoveToGetNext(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (!doc) return 0;
    switch (stepOverControls(*doc, !Dde_IsWord(call.arg(1), "skipctrl"))) {
        case 0:
            return 0;
        case 2:
            return 2;
        case 3:
            return 5;
        case 4:
            return 3;
        case 5:
            return 4;
        default:
            return 1;
    }
}

int Api_MoveToField(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    bool code = false, atEnd = false, select = false;
    for (std::size_t i = 2; i <= 4; ++i) {
        const DdeArg& word = call.arg(i);
        if (word.kind != ArgKind::Identifier && word.kind != ArgKind::Absent) return Dde_BadArgument(call);
        code = code || Dde_IsWord(word, "code");
        atEnd = atEnd || Dde_IsWord(word, "end");
        select = select || Dde_IsWord(word, "select");
    }
    if (!doc || !doc->info.body) return -1;
    NamedCall locate;
    locate.op = NamedOp::kLocate;
    locate.requests = Dde_FieldRequests(call.arg(1), 0);
    if (locate.requests.empty()) {
        call.error = kApiNoSuchField;
        return -1;
    }
    locate.requests.resize(1);
    Field_NamedOp(doc->info.body, locate);
    const NamedPlace& place = locate.place;
    // Nothing found leaves the caret where it was.
    if (!place.found) {
        call.error = kApiNoSuchField;
        return -1;
    }
    const bool blockShown = Block_HasTextBlock() != 0 && doc->edit.textKind == kTextBody;
    const TextPos blockFrom = doc->block.start;
    Doc_EnsureBodyText();
    if (place.boxPara) {
        Caret_DoSetPos(place.boxPara, place.boxIndex);
        if (Tbl_Enter(Ctrl_HandleAt(Para_Text(place.boxPara) + place.boxIndex), 0, 0, 0) != 1) return -1;
        Cell_Enter(place.cellIndex);
    }
    if (place.isCell) {
        Paragraph* head = doc->edit.textHead;
        Paragraph* last = head->prev;
        placeOn({head, 0}, {last, last->length - 1}, atEnd, select);
    } else {
        const TextPos from{place.begin.para, place.begin.index + (code ? 0 : kFieldCodeUnits)};
        const TextPos to{place.end.para, place.end.index + (code ? kFieldCodeUnits : 0)};
        placeOn(from, to, atEnd, select);
    }
    // A block the client had marked in the body reaches the field.
    if (blockShown && !select && doc->edit.textKind == kTextBody) {
        Block_Begin(kLinearBlock, blockFrom.para, blockFrom.index, 0);
        Block_Extend(doc->caret.para, doc->caret.index, 0);
    }
    return 0;
}
