// The actions of the small controls and of the texts controls own:
// headers and footers, hidden comments, captions, page-number positions
// and hiding, new numbers, mail-merge fields, overlapped characters,
// contents and index marks, editing the date form and the control at the
// caret.
#include <algorithm>
#include <cstring>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/control_dialogs_link.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "commands/handler_steps.h"
#include "layout/edit/caret.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/object_selection.h"
#include "model/objects/date_controls.h"
#include "model/objects/float_obj.h"
#include "model/objects/inner_texts.h"
#include "model/objects/small_controls.h"
#include "model/page_background.h"
#include "model/subtext.h"

// Inserts and edits the small controls in the text: page-number controls, new numbers, merge
// fields, composed characters, index marks and others. Most handlers follow one path: take the
// caller's record or a local one, fill in defaults, ask the dialog, pack the record into control
// units and put them at the caret. Editing reuses those handlers: editAtCaret finds what is at the
// caret, unpacks it where needed and runs the matching action, with kEditAtCaret as the extra
// value where the handler must be told to rewrite instead of insert.
Wire<ControlDialogs> g_controlDialogs("ControlDialogs");

namespace {

// The extra value of an action run on the control at the caret, which it
// rewrites instead of inserting a new one.
constexpr int kEditAtCaret = 0x45444954;

// Runs an action and answers its own result (0 when it was refused).
int run(int action, int flags, void* param, int extra = 0) {
    // The inner action's result is read straight after it ran, before another action can replace
    // it. Callers cannot tell a refusal from an action that itself answered 0.
    return Cmd_Execute(action, flags, param, extra) == 1 ? Cmd_GetLastResult() : 0;
}

// --- Headers, footers, comments and captions ---------------------------------------------

void actHeaderFooter() {
    HeadFootRecord local;
    HeadFootRecord* rec = Cmd_ParamOr(&local);
    // Without the defaults phase the values the caller put in the record stand, which is how an
    // action is run with ready values.
    if (Cmd_GetFlags() & kPhaseDefaults) *rec = HeadFootRecord{};
    if (!Cmd_AskThenPerform([&] { return g_controlDialogs->askHeadFoot(rec); })) return;
    Cmd_SetResult(Ctrl_InsertHeaderFooter(rec->kind, rec->pages, 1));
}

void actInsertComment() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Ctrl_InsertHiddenComment(1));
}

void actCaptionEdit() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(Ctrl_EditCaptionAtCaret());
}

// --- Page numbers ------------------------------------------------------------------------

void actPageNumPosition() {
    PageNumPosRecord local;
    PageNumPosRecord* rec = Cmd_ParamOr(&local);
    const bool edit = Cmd_GetId() == 254;
    // Set first, so the early return below leaves a failure behind.
    Cmd_SetResult(0);
    if (Cmd_GetFlags() & kPhaseDefaults) {
        *rec = PageNumPosRecord{};
        // Only action 254 starts from the control at the caret; the inserting action starts from
        // an empty record.
        if (edit) {
            auto units = Ctrl_EmptyRecord<kPageNumUnits>(kCtrlPageNumPos);
            // Nothing at the caret to edit: the action does nothing.
            if (!Ctrl_GetRecord(kCtrlPageNumPos, units.data(), kPageNumUnits)) return;
            rec->position = units[1];
            // The format and the dash share one unit, the dash adding 3: a value of 5 is format 2
            // with a dash, and 2 is format 2 without one.
            rec->format = units[2] % 3;
            rec->dash = units[2] / 3 != 0;
        }
    }
    if (!Cmd_AskThenPerform([&] { return g_controlDialogs->askPageNumPos(rec); })) return;
    const auto units = Ctrl_PageNumPosRecord(rec->position, rec->format, rec->dash);
    // A first argument of 0 rewrites the control at the caret and 1 inserts a new one; the other
    // handlers here use the same convention.
    Cmd_SetResult(Ctrl_PutRecord(edit ? 0 : 1, units.data(), kPageNumUnits));
}

void actPageNumHide() {
    PageNumCtrlRecord local;
    PageNumCtrlRecord* rec = Cmd_ParamOr(&local);
    const bool dialog = Cmd_GetId() == 156;
    if (Cmd_GetFlags() & kPhaseDefaults) {
        *rec = PageNumCtrlRecord{};
        // A hiding control at the caret lends its value to the defaults. A page-number control of
        // another kind is ignored, since its value means something else.
        auto units = Ctrl_EmptyRecord<kPageNumUnits>(kCtrlPageNumCtrl);
        if (Ctrl_GetRecord(kCtrlPageNumCtrl, units.data(), kPageNumUnits) &&
            units[1] == kPageNumHide)
            rec->value = units[2];
    }
    if (!Cmd_AskThenPerform([&] {
            // Only action 156 has a dialog. The other action answers 1 as if confirmed and keeps
            // the kind the caller gave.
            if (!dialog) return 1;
            // The dialog asks for the value alone, so the kind is fixed here.
            rec->kind = kPageNumHide;
            return g_controlDialogs->askPageHide(&rec->value);
        }))
        return;
    // The record can come from a caller with any kind in it; kinds other than these two write
    // nothing and answer 0.
    if (rec->kind != kPageNumOddPage && rec->kind != kPageNumHide) {
        Cmd_SetResult(0);
        return;
    }
    const auto units = Ctrl_PageNumCtrlRecord(rec->kind, rec->value);
    Cmd_SetResult(
        Ctrl_PutRecord(Cmd_GetExtra() == kEditAtCaret ? 0 : 1, units.data(), kPageNumUnits));
}

// --- New numbers -------------------------------------------------------------------------

std::uint16_t presetKind(int action) {
    if (action == 154) return kNewNumPage;
    // Ids 287 to 291 give kinds 1 to 5: 289 - 286 = 3. Action 292 falls through to the page kind,
    // which its dialog can change.
    if (action >= 287 && action <= 291) return static_cast<std::uint16_t>(action - 286);
    return kNewNumPage;
}

void actNewNumber() {
    NewNumRecord local;
    NewNumRecord* rec = Cmd_ParamOr(&local);
    const bool editing = Cmd_GetExtra() == kEditAtCaret;
    // When editing, the record already holds the values of the control at the caret, and defaults
    // would wipe them out.
    if ((Cmd_GetFlags() & kPhaseDefaults) && !editing) {
        *rec = NewNumRecord{};
        rec->kind = presetKind(Cmd_GetId());
    }
    if (!Cmd_AskThenPerform([&] { return g_controlDialogs->askNewNumber(rec); })) return;
    if (rec->kind == kNewNumOddPageKind && !editing) {
        // The odd-page start is a page-number control, not a new number.
        PageNumCtrlRecord odd{kPageNumOddPage, 0};
        // The perform phase alone is run, so no second dialog opens, and the extra value of 0
        // makes it an insertion. The record is local, which is enough because the action finishes
        // before this returns.
        Cmd_SetResult(run(153, kPhasePerform, &odd, 0));
        return;
    }
    // Kinds past the last known one are refused before a control is built from them.
    if (rec->kind > kNewNumLastKind) {
        Cmd_SetResult(0);
        return;
    }
    const auto units = Ctrl_NewNumRecord(rec->kind, rec->value);
    Cmd_SetResult(Ctrl_PutRecord(editing ? 0 : 1, units.data(), kNewNumUnits));
}

// --- Mail merge, overlapped characters, contents and index marks ---------------------------

void actMergeField() {
    MergeFieldRecord local;
    MergeFieldRecord* rec = Cmd_ParamOr(&local);
    const bool editing = Cmd_GetExtra() == kEditAtCaret;
    if ((Cmd_GetFlags() & kPhaseDefaults) && !editing) *rec = MergeFieldRecord{};
    if (!Cmd_AskThenPerform([&] { return g_controlDialogs->askMergeField(rec); })) return;
    CtrlRecord<kMergeUnits> units;
    // The name is taken out of the record's units and packed afresh; when no control can be made
    // of it, nothing is written and the result is 0.
    if (!Ctrl_MergeRecord(Ctrl_MergeName(rec->units), &units)) {
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(Ctrl_PutRecord(editing ? 0 : 1, units.data(), kMergeUnits));
}

void actCompose() {
    ComposeRecord local;
    ComposeRecord* rec = Cmd_ParamOr(&local);
    const bool editing = Cmd_GetExtra() == kEditAtCaret;
    if ((Cmd_GetFlags() & kPhaseDefaults) && !editing) *rec = ComposeRecord{};
    if (!Cmd_AskThenPerform([&] { return g_controlDialogs->askCompose(rec); })) return;
    CtrlRecord<kComposeUnits> units;
    // Both parts must be given: one character alone overlaps nothing.
    if (rec->chars[0] == 0 || rec->chars[1] == 0 ||
        !Ctrl_ComposeRecord(HStringView(rec->chars, kComposeChars), &units)) {
        // Also reached when both characters are given but Ctrl_ComposeRecord cannot build a
        // control from them.
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(Ctrl_PutRecord(editing ? 0 : 1, units.data(), kComposeUnits));
}

void actTocMark() {
    if (!Cmd_Performs()) return;
    // The three installed ids, 177 to 179, become 0, 1 and 2.
    Cmd_SetResult(Ctrl_InsertTocMark(Cmd_GetId() - 177));
}

void actIndexMark() {
    IndexMarkRecord local;
    IndexMarkRecord* rec = Cmd_ParamOr(&local);
    // Remembers whether the caret is on an index mark, which decides at the end between rewriting
    // that mark and inserting a new one.
    int onMark = 0;
    if (Cmd_GetFlags() & kPhaseDefaults) {
        CtrlRecord<kIndexMarkUnits> units;
        onMark = Ctrl_IndexMarkLoad(&units);
        std::copy(units.begin(), units.end(), rec->units);
    } else {
        // Without the defaults phase the caller's keys must stay untouched, so the caret is asked
        // directly instead of loading the mark.
        int code = 0;
        onMark = Ctrl_AtCaret(&code) && code == kCtrlIndex;
    }
    if (!Cmd_AskThenPerform([&] { return g_controlDialogs->askIndexMark(rec); })) return;
    // The control is built anew from the two keys read out of the record, rather than written back
    // as the dialog left it.
    const auto units =
        Ctrl_IndexMarkRecord(Ctrl_IndexMarkKey(rec->units, 0), Ctrl_IndexMarkKey(rec->units, 1));
    if (units[1] == 0) {
        // A mark without a first key would stand for nothing in the index.
        Cmd_SetResult(0);
        return;
    }
    Cmd_SetResult(Ctrl_PutRecord(onMark ? 0 : 1, units.data(), kIndexMarkUnits));
}

// --- Editing what is at the caret ------------------------------------------------------

// The date-format control at the caret through the date dialog; the dates
// after it take the new form.
int editDateFormat() {
    int code = 0;
    const HChar* unit = Ctrl_AtCaret(&code);
    if (!unit || code != kCtrlDateForm) return 0;
    DateFormatRecord rec;
    std::copy(unit, unit + kDateFormUnits, rec.form.begin());
    // The date action is borrowed for its dialog only, to choose a form; it runs without the
    // perform phase and is told to insert nothing.
    rec.insertKind = kDateInsertNothing;
    rec.insertChoice = 0;
    if (run(175, kPhaseDialog, &rec) != 1) return 0;
    // The form array is the whole control, with its code at both ends. Both are put back before
    // writing, whatever the dialog left there.
    rec.form.front() = rec.form.back() = kCtrlDateForm;
    if (!Ctrl_PutRecord(0, rec.form.data(), kDateFormUnits)) return 0;
    // Runs after the new form is in the text, so the dates are brought up to date with it. Its
    // result is ignored: the form has been changed either way.
    run(61, kRunWithoutDialog, nullptr, 0);
    return 1;
}

void actDateFormatEdit() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(editDateFormat());
}

// An action run on the record of the control at the caret, which it
// writes back.
template <class Rec>
int editThrough(int action, Rec rec) {
    // Leaves out the defaults phase, so the handler starts from this record. The address of the
    // by-value copy is good for the whole call, dialog included.
    return run(action, kPhaseDialog | kPhasePerform, &rec, kEditAtCaret);
}

int editRecordControl(int code, const HChar* unit) {
    switch (code) {
        case kCtrlNewNum: {
            NewNumRecord rec;
            rec.flag = 1;  // a new number stays one
            // Unit 0 holds the control code, so the values start at 1.
            rec.kind = unit[1];
            rec.value = unit[2];
            return editThrough(292, rec);
        }
        case kCtrlPageNumPos:
            // No record is passed: with the defaults phase, action 254 reads the control at the
            // caret itself. The index mark below works the same way.
            return run(254, kRunWithDialog, nullptr, 0);
        case kCtrlPageNumCtrl: {
            // Only the hiding has anything to ask.
            if (unit[1] != kPageNumHide) return 0;
            PageNumCtrlRecord rec{kPageNumHide, unit[2]};
            return editThrough(156, rec);
        }
        case kCtrlMailMerge: {
            MergeFieldRecord rec;
            // The merge record keeps the whole control, code included, while the compose record
            // below holds only the characters and so skips unit 0.
            std::copy(unit, unit + kMergeUnits, rec.units);
            return editThrough(183, rec);
        }
        case kCtrlCompose: {
            ComposeRecord rec;
            std::copy(unit + 1, unit + 1 + kComposeChars, rec.chars);
            return editThrough(115, rec);
        }
        case kCtrlIndex:
            return run(181, kRunWithDialog, nullptr, 0);
        default:
            return 0;
    }
}

int objectModifyAction(const FloatObj* obj) {
    static constexpr int kModify[] = {266, 267, 268, 269, 270, 271, 389};
    const std::int32_t kind = Ctrl_ObjKindOf(obj);
    // Kinds outside 0 to 6 answer 0, which the caller takes as nothing to edit. Kind 6 gives 389,
    // which does not follow on from the others, so the ids come from a table and not from a sum.
    return kind >= 0 && kind < 7 ? kModify[kind] : 0;
}

// Tries targets in a fixed order: the selected page background, a field around the caret, the
// control at the caret, and last, when search is set, the nearest editable control before it.
// Answers 0 when none is found or its action was refused.
int editAtCaret(int search) {
    if (!Doc_RequireCurrent()) return 0;
    // The selected page background picture is edited in its own sheet.
    if (Block_ObjOnlySelected() == &g_bgPseudoObj) return run(122, kRunWithDialog, nullptr, 0);
    TextPos fieldBegin;
    // A field wins over a control at the caret, and its own result is final; no search follows a
    // failed field edit.
    if (HChar* field = Field_AtCaret(&fieldBegin)) return Field_EditAtCaret(field);
    int code = 0;
    HChar* unit = Ctrl_AtCaret(&code);
    // A control that cannot be edited counts as none, so the search goes on past it.
    if (search && !(unit && (kEditableCtrlBits & Ctrl_Bit(code)))) {
        // Outline numbers that only follow a style are no edit target.
        TextPos found;
        const bool any = Ctrl_FindPrev(kAnyEditableCtrl, &found, &code, [](const HChar* u) {
            return !(u[0] == kCtrlOutline && u[1] != 0);
        });
        if (!any) return 0;
        // The caret has to move there, because the actions run below look for their control at the
        // caret. unit and code are then read again from the new place, and the caret stays there
        // even if the dialog is cancelled.
        Caret_DoSetPos(found.para, found.index);
        unit = Ctrl_AtCaret(&code);
    }
    if (!unit) return 0;
    switch (code) {
        case kCtrlField:
            return Field_EditAtCaret(unit);
        case kCtrlBookmark:
            return run(387, kRunWithDialog, nullptr, 0);
        case kCtrlDateForm:
            return editDateFormat();
        case kCtrlBox:
        case kCtrlImage:
        case kCtrlLine:
            // An object of a kind without a modify action answers 0 instead of running action 0.
            if (const int action = objectModifyAction(Ctrl_Obj(unit)); action != 0)
                return run(action, kRunWithDialog, nullptr, 0);
            return 0;
        case kCtrlHiddenComment:
            return Ctrl_InsertHiddenComment(0);
        case kCtrlHeadFoot:
            return Ctrl_InsertHeaderFooter(kHeadFootHeader, kPagesAll, 0);
        case kCtrlFootnote: {
            // The note's own data tells which kind of text to enter, since footnotes and endnotes
            // share one control code.
            const auto* note = Ctrl_DataAs<NoteBlock>(unit);
            if (!note) return 0;
            return Doc_SubEditEnter(Ctrl_HandleAt(unit), nullptr,
                                    note->kind == kNoteEndnote ? kSubEndnote : kSubFootnote,
                                    kEnterOnly, 0);
        }
        case kCtrlOutline:
            return run(168, kRunWithDialog, nullptr, 0);
        case kCtrlReference:
            return run(397, kRunWithDialog, nullptr, 0);
        default:
            // What is left either keeps its values in its own units or has nothing to edit, and
            // then answers 0.
            return editRecordControl(code, unit);
    }
}

void actControlEdit() {
    if (!Cmd_Performs()) return;
    Cmd_SetResult(editAtCaret(1));
}

}  // namespace

void Cmd_InstallControlHandlers() {
    // The size given here must be that of the record type the handler takes from Cmd_ParamOr;
    // handlers without a record give none.
    Cmd_InstallHandler(act::ComposeChar, &actCompose, sizeof(ComposeRecord));
    Cmd_InstallHandler(act::InsertComment, &actInsertComment);
    Cmd_InstallHandler(act::PageNumHide, &actPageNumHide, sizeof(PageNumCtrlRecord));
    Cmd_InstallHandler(act::NewNumberPage, &actNewNumber, sizeof(NewNumRecord));
    Cmd_InstallHandler(act::PageNumPosition, &actPageNumPosition, sizeof(PageNumPosRecord));
    Cmd_InstallHandler(act::PageNumHideDialog, &actPageNumHide, sizeof(PageNumCtrlRecord));
    Cmd_InstallHandler(act::ControlEdit, &actControlEdit);
    for (int action = 177; action <= 179; ++action) Cmd_InstallHandler(action, &actTocMark);
    Cmd_InstallHandler(act::IndexMarkDialog, &actIndexMark, sizeof(IndexMarkRecord));
    Cmd_InstallHandler(act::InsertMergeField, &actMergeField, sizeof(MergeFieldRecord));
    Cmd_InstallHandler(act::DateFormatEdit, &actDateFormatEdit);
    Cmd_InstallHandler(act::PageNumPositionEdit, &actPageNumPosition, sizeof(PageNumPosRecord));
    // These ids and NewNumberPage share one handler, which picks its starting kind by id through
    // presetKind.
    for (int action = 287; action <= 292; ++action)
        Cmd_InstallHandler(action, &actNewNumber, sizeof(NewNumRecord));
    Cmd_InstallHandler(act::HeaderFooter, &actHeaderFooter, sizeof(HeadFootRecord));
    Cmd_InstallHandler(act::CaptionEdit, &actCaptionEdit);
}
