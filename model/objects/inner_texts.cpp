/*
 * Takes the caret into texts that controls own, and types the opening words of a new note or
 * caption. The entry points put a control at the caret or find the one there, then pass its handle
 * to Doc_SubEditEnter, which settles the text's type and number, switches, and then applies the
 * style and types the start. They share g_caret, which stands in the outer text before the switch
 * and in the inner one after it. So outer positions are saved, and the running number read, before
 * switching. A step that fails ends the call with 0.
 */
#include "model/objects/inner_texts.h"

#include <variant>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/model_errors.h"
#include "model/model_texts.h"
#include "model/objects/float_obj.h"
#include "model/objects/number_controls.h"
#include "model/page_setup.h"
#include "model/shapes.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/resources/res_ids.h"

namespace {

// The longest caption prefix typed before the number.
constexpr std::size_t kPrefixUnits = 10;

// Built-in style kinds of the texts that have one.
constexpr int kStyleCaption = 20;
constexpr int kStyleMemo = -2;

// Footnotes, endnotes and equations use their sub-edit type as the style kind too. 0 means no
// built-in style, and Doc_SubEditEnter then leaves the text's style alone.
int builtinStyleOf(std::int32_t type) {
    switch (type) {
        case kSubFootnote:
        case kSubEndnote:
        case kSubEquation:
            return type;
        case kSubFigureCaption:
        case kSubTableCaption:
        case kSubEquationCaption:
            return kStyleCaption;
        case kSubComment:
            return kStyleMemo;
        default:
            return 0;
    }
}

// The range test needs the three caption types to stay consecutive.
bool isCaption(std::int32_t type) {
    return type >= kSubFigureCaption && type <= kSubEquationCaption;
}

// The running number a new text starts with: its kind (0 none) and value.
struct StartNumber {
    std::int32_t kind = 0;
    std::int32_t value = 0;
};

// Looks at the control's data rather than at the type alone. A note that is not an endnote counts
// as a footnote, and an object gives a number only when its caption is entered, not its cell text.
StartNumber startNumberOf(CtrlData* data, std::int32_t type) {
    if (auto* note = std::get_if<NoteBlock>(data))
        return {note->kind == kNoteEndnote ? kNumberEndnote : kNumberFootnote, note->number};
    if (auto* obj = std::get_if<FloatObj>(data); obj && isCaption(type)) {
        // A text box's caption is no numbered table.
        if (type == kSubTableCaption && obj->code == kCtrlBox && obj->box.kind != kBoxTable)
            return {};
        // Works only while the caption types run figure, table, equation, as the number kinds do:
        // one step past the figure caption gives 3 + 1 = 4, kNumberTable.
        return {kNumberFigure + (type - kSubFigureCaption), obj->number};
    }
    return {};
}

// The alignment is changed in a copy and handed back through Para_SetParaShape, so the shape
// Para_GetParaShape points at is not altered in place.
void centreCaretParagraph() {
    ParaShape s = *Para_GetParaShape(g_caret->para);
    s.align = kAlignCenter;
    Para_SetParaShape(g_caret->para, s);
}

// The prefix, the running number and a blank at the start of a new note or
// caption, the caret after them.
void typeStart(std::int32_t type, StartNumber number) {
    HString typed;
    if (type == kSubFigureCaption || type == kSubTableCaption) {
        HString prefix = type == kSubFigureCaption ? Model_HText(RES_TEXT(5009), "Picture")
                                                   : Model_HText(RES_TEXT(5047), "Table");
        // The cut comes before the blank is added, so at most 11 units are typed.
        if (prefix.size() > kPrefixUnits) prefix.resize(kPrefixUnits);
        prefix += u' ';
        Text_InsertString(prefix, 0);
    } else if (type == kSubEquationCaption) {
        // An equation's number stands centred under it.
        centreCaretParagraph();
    }
    // Read after the prefix is typed: `at` is where the number control goes, not the start of the
    // text.
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    g_noteNumber = number.value;
    if (Ctrl_InsertAtCaret(kCtrlAutoNum)) {
        // The unit after the code holds the number's kind, as in Ctrl_InsertNumber.
        Para_Text(para)[at + 1] = static_cast<HChar>(number.kind);
        g_modelEditing->setCaret(para, at + Ctrl_UnitLength(kCtrlAutoNum));
    }
    if (type == kSubFootnote || type == kSubEndnote)
        if (const std::int32_t suffix = g_docInfo->pageSetup[kPsFootnoteSuffix]; suffix > 0)
            typed += static_cast<HChar>(suffix);
    // The blank goes in even without a suffix or when the number could not be inserted. With ')'
    // set as the suffix, a footnote gets its number followed by ") ".
    typed += u' ';
    Text_InsertString(typed, 0);
    g_modelLayout->reflowPara(g_caret->para, 0);
}

// The control of `code` at the caret, or null.
HChar* controlAtCaret(int code) {
    // An index equal to the length is refused too, so the unit read below lies within the
    // paragraph.
    if (!g_caret->para || g_caret->index >= g_caret->para->length) return nullptr;
    HChar* unit = Para_Text(g_caret->para) + g_caret->index;
    return *unit == code ? unit : nullptr;
}

// Inserts a control with a text of its own at the caret, or takes the one
// there; its handle, 0 when there is none.
CtrlHandle insertedOrAtCaret(int code, int insert) {
    // Both ways end with the control starting at `at` in `para`, which are saved before the
    // insertion. Taking an existing control leaves the text, the layout and the modified mark
    // untouched.
    if (!Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (insert) {
        if (!Ctrl_InsertAtCaret(code)) return 0;
    } else if (!controlAtCaret(code)) {
        Model_ErrBadControl();
        return 0;
    }
    const HChar* unit = Para_Text(para) + at;
    const CtrlHandle handle = Ctrl_HandleAt(unit);
    if (insert) {
        Ctrl_RescanAll();
        g_modelLayout->reflowPara(para, 0);
        // Back from the text the caret is behind the control, to type on.
        g_modelEditing->setCaret(para, at + Ctrl_UnitLength(static_cast<HChar>(code)));
        Edit_SetModified();
    }
    return handle;
}

}  // namespace

// A type out of range gives an empty string, not null.
const char* Ctrl_SubEditHelpKey(std::int32_t type) {
    return type >= 0 && type <= kSubDrawingText ? g_subEditHelpKeys[type] : "";
}

// A note or caption is styled and numbered only after Doc_SubEditSwitch succeeds, because both act
// at the caret, which must be in the inner text by then.
int Doc_SubEditEnter(CtrlHandle ctrl, void* shape, std::int32_t type, int flags, int keepPos) {
    if (!Doc_RequireCurrent()) return 0;
    g_modelView->hideFieldMarks();
    if (!Doc_InBodyText()) Doc_LeaveInnerText();
    // Looked up after leaving the open inner text, since leaving an empty one may drop its
    // control.
    CtrlData* data = CtrlData_GetAny(ctrl);
    if (!data) {
        Model_ErrBadControl();
        return 0;
    }
    // Callers may pass the table caption type for any box. The type is corrected before
    // startNumberOf runs, which would otherwise give an equation box no number.
    if (auto* obj = std::get_if<FloatObj>(data);
        obj && type == kSubTableCaption && obj->code == kCtrlBox && obj->box.kind == kBoxEquation)
        type = kSubEquationCaption;
    const StartNumber number = startNumberOf(data, type);
    if (!Doc_SubEditSwitch(type, ctrl, shape, keepPos)) return 0;
    // kEnterNew alone applies the style; together with kEnterKeepStyle (0x101) it skips the style
    // but still types the number below. Number kind 0, as for comments and text box captions,
    // types nothing.
    if (flags != kEnterOnly && !(flags & kEnterKeepStyle))
        if (const int style = builtinStyleOf(type); style != 0) Style_ApplyBuiltin(style, 1, 0);
    if ((flags & kEnterNew) && type != kSubEquation && number.kind != 0) typeStart(type, number);
    return 1;
}

int Ctrl_InsertHeaderFooter(std::int32_t kind, std::int32_t scope, int insert) {
    if (kind != kHeadFootHeader && kind != kHeadFootFooter) return 0;
    if (scope < kPagesAll || scope > kPagesOdd) return 0;
    const CtrlHandle handle = insertedOrAtCaret(kCtrlHeadFoot, insert);
    auto* block = handle ? CtrlData_As<HeadFootBlock>(handle, kCtrlHeadFoot) : nullptr;
    if (!block) return 0;
    // With insert 0 the arguments are only range-checked: the block keeps its own kind and pages,
    // and its kind decides below which text is entered.
    if (insert) {
        block->kind = kind;
        block->scope = scope;
        // Pages that already stand take the new header or footer.
        g_modelLayout->markDirty(g_edit->textHead, 0);
    }
    const std::int32_t type = block->kind == kHeadFootFooter ? kSubFooter : kSubHeader;
    return Doc_SubEditEnter(handle, nullptr, type, kEnterOnly, 0);
}

// A new comment is entered with kEnterNew for its style only; startNumberOf has no number for it.
int Ctrl_InsertHiddenComment(int insert) {
    const CtrlHandle handle = insertedOrAtCaret(kCtrlHiddenComment, insert);
    if (!handle) return 0;
    return Doc_SubEditEnter(handle, nullptr, kSubComment, insert ? kEnterNew : kEnterOnly, 0);
}

int Ctrl_EditCaptionAtCaret() {
    if (!Doc_RequireCurrent()) return 0;
    std::int32_t kind = 0;
    FloatObj* obj = Ctrl_ObjAtCaret(&kind);
    if (!obj || (obj->code != kCtrlBox && obj->code != kCtrlImage)) {
        Model_ErrBadControl();
        return 0;
    }
    const CtrlHandle handle = CtrlData_HandleOf(obj);
    if (!handle) return 0;
    int flags = kEnterOnly;
    // A missing caption is made as one empty paragraph with the shapes in use at the caret. When
    // the caret carries no character shape (a negative value), the one at the start of its
    // paragraph is taken.
    if (!obj->text) {
        obj->text = Para_NewEmpty();
        if (!obj->text) return 0;
        Para_ShareParaShape(obj->text, g_caret->para->paraShape);
        obj->text->charShape =
            g_caret->charShape >= 0 ? g_caret->charShape : Para_CharShapeAt(g_caret->para, 0);
    }
    // A caption without a word yet is new: it gets its prefix and number.
    if (obj->text->next == obj->text && obj->text->length <= 1) flags = kEnterNew;
    Edit_SetModified();
    // Each box is passed as a table caption here; Doc_SubEditEnter turns that of an equation box
    // into an equation caption.
    const std::int32_t type = obj->code == kCtrlImage ? kSubFigureCaption : kSubTableCaption;
    return Doc_SubEditEnter(handle, nullptr, type, flags, 0);
}

int Ctrl_HasEmptyInnerText(std::int32_t index, const Paragraph* para, const Paragraph* inner) {
    if (!para || !inner || index < 0 || index >= para->length) return 0;
    const HChar* unit = Para_Text(para) + index;
    // A ring of one paragraph points to itself, and a length of 1 is just the paragraph end. A
    // second paragraph, even an empty one, makes the text count as not empty.
    if (!inner->next || inner->next != inner || inner->length > 1) return 0;
    CtrlData* data = nullptr;
    switch (*unit) {
        case kCtrlFootnote:
        case kCtrlHiddenComment:
            data = Ctrl_Data(unit);
            break;
        case kCtrlBox: {
            const FloatObj* obj = Ctrl_Obj(unit);
            // An equation's text is its single cell, so the caption of the same box does not
            // match.
            if (!obj || obj->box.kind != kBoxEquation || obj->box.cells.size() != 1) return 0;
            return obj->box.cells[0].text == inner ? 1 : 0;
        }
        default:
            return 0;
    }
    // Compared by address: an equally empty text of another control gives 0.
    Paragraph** own = data ? CtrlData_OwnText(data) : nullptr;
    return own && *own == inner ? 1 : 0;
}
