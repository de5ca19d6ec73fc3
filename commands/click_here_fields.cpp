// Click-here fields as the editing code meets them (layout/edit/
// click_here_link.h): the guide goes when the user types into a field and
// comes back when the caret leaves it empty; the field's help text stands
// in the status line while the caret is inside. Also the actions that
// insert a click-here field and a ruby text.
#include <algorithm>
#include <cstring>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dialogs_link.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "layout/edit/block.h"
#include "layout/edit/click_here_link.h"
#include "layout/edit/field_marks.h"
#include "layout/edit/status_line.h"
#include "layout/text/line_break.h"
#include "layout/text/view_redraw.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/interop_link.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/fields.h"
#include "model/marks/named_fields.h"
#include "model/model_texts.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr int kTextClickHereGuide = RES_TEXT(5067);
constexpr int kActInsertRuby = 409;
// The properties of a field: 431 edits a table formula, 433 any other field.
constexpr int kActFormulaField = 431;
constexpr int kActFieldDialog = 433;
constexpr std::uint16_t kRubyStyleValid = 0x04;

class ClickHereForEditing final : public ClickHereFields {
  public:
    bool leave() override { return Field_LeaveClickHere() != 0; }
    void saveCaret() override { Field_SaveCaret(); }
    void caretMoved(int cleanup) override {
        Field_OnCaretMove(cleanup);
        if (cleanup) {
            Field_HideMarks();
            return;
        }
        Field_ShowMarks();
    }
    bool canEditHere() override {
        // A read-only document keeps its names as they are.
        if (!g_curDoc || (g_edit->flags & (kEditFieldProtect | kEditReadOnly))) return false;
        // A cell is named alone, never a block of them.
        return Field_ClickHereAtCaret(nullptr) != nullptr ||
               (g_edit->textKind == kTextCell && g_block->cellFlags == 0);
    }
    void refresh() override { Field_RestoreGuides(); }
    void removeMarks() override { Field_HideMarks(); }
};

ClickHereForEditing g_clickHere;

void copyUnits(HChar* to, std::size_t room, HStringView from) {
    const std::size_t n = std::min(from.size(), room - 1);
    std::copy_n(from.begin(), n, to);
    to[n] = 0;
}

HString unitsOf(const HChar* text, std::size_t room) {
    HString out;
    for (std::size_t i = 0; i < room && text[i] != 0; ++i) out += text[i];
    return out;
}

// Action 432: a click-here field with its name, guide and help text, the
// guide starting as the default one.
void actInsertTemplateField() {
    FieldRecord local{};
    auto* rec = static_cast<FieldRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        *rec = FieldRecord{};
        rec->kind = kFieldClickHere;
        copyUnits(rec->text, kFieldRecordUnits,
                  Code_Utf8ToHStr(Model_Text(kTextClickHereGuide, "Type here")));
    }
    if (flags & kPhaseDialog) {
        int answer = g_fieldDialogs->askFieldInfo(rec);
        if (answer == -2) answer = g_fieldDialogs->askClickHere(rec);
        if (answer == 0) return;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (rec->kind == kFieldPairedValue) {
        // A value from elsewhere (user information, summary, date), shown
        // at once.
        const FieldObj f = Field_Make(kFieldPairedValue, rec->subKind, {}, {},
                                      unitsOf(rec->subText, kFieldRecordUnits), {}, 0);
        Cmd_SetResult(Field_InsertPair(f, {}, kPairRefresh));
        return;
    }
    if (rec->kind != kFieldClickHere) return;
    if (!Field_CreateClickHere(unitsOf(rec->text, kFieldRecordUnits),
                               unitsOf(rec->subText, kFieldRecordUnits)))
        return;
    TextPos begin;
    if (HChar* unit = Field_ClickHereAtCaret(&begin)) {
        const HString name = unitsOf(rec->name, kFieldRecordUnits);
        if (FieldObj* f = Field_Object(unit); f && !name.empty()) Field_SetDictName(0, *f, name);
    }
    g_modelInterop->notifyFieldEvent(kFieldEventInserted);
    g_clickHere.caretMoved(0);
    Cmd_SetResult(1);
}

// The texts of a block in one paragraph, as a ruby text takes them: the
// characters as they stand, and for a ruby text in the block its main
// text and its annotation. False without such a block.
bool rubyTextsOfBlock(HString* main, HString* annotation) {
    TextPos start, end;
    if ((g_block->mode & 0x7F) != kBlockLinear || !Doc_BlockRange(&start, &end) ||
        start.para != end.para)
        return false;
    const HChar* text = Para_Text(start.para);
    for (std::int32_t i = start.index; i < end.index;) {
        const HChar u = text[i];
        if (u == kCtrlField)
            if (const FieldObj* f = Field_Object(text + i); f && f->kind == kFieldRuby) {
                *main += f->text;
                *annotation += f->subText;
            }
        if (!Ctrl_IsControl(u)) *main += u;
        i += Ctrl_IsControl(u) && u != 0 ? Ctrl_UnitLength(u) : 1;
    }
    return true;
}

// Action 409: a ruby text made of the block's text (or typed in the
// dialog) with an annotation over or under it.
void actInsertRuby() {
    RubyRecord local{};
    auto* rec = static_cast<RubyRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    Cmd_SetResult(0);
    if (!Doc_RequireCurrent()) return;
    if (flags & kPhaseDefaults) {
        *rec = RubyRecord{};
        HString main, annotation;
        rubyTextsOfBlock(&main, &annotation);
        copyUnits(rec->main, kRubyRecordUnits, main);
        copyUnits(rec->annotation, kRubyRecordUnits, annotation);
        rec->position = L20_GetIniInt("Dutmal", "PosType", 1, "JWDW.INI") == 0 ? 0 : 1;
        rec->style = L20_GetIniInt("Dutmal", "StyleNo", -1, "JWDW.INI");
    }
    if (flags & kPhaseDialog) {
        if (g_fieldDialogs->askRuby(rec) == 0) return;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    const HString main = unitsOf(rec->main, kRubyRecordUnits);
    Cmd_SetResult(0);
    if (main.empty()) return;
    const FieldObj ruby =
        Field_RubyNew(main, unitsOf(rec->annotation, kRubyRecordUnits), rec->position, rec->style);
    // The ruby text takes the place of the block it was made of.
    HString blockMain, blockAnnotation;
    if (rubyTextsOfBlock(&blockMain, &blockAnnotation) && !Scrap_CutCopyBlock(kScrapDelete, 0))
        return;
    Block_End(0);
    if (!Field_RubyInsert(ruby)) return;
    L20_WriteIniInt("Dutmal", "PosType", rec->position, "JWDW.INI");
    L20_WriteIniInt("Dutmal", "StyleNo", rec->style, "JWDW.INI");
    Cmd_SetResult(1);
}

// The ruby text of a unit in the ruby dialog alone; confirmed, a new ruby
// text of the dialog's texts takes its place.
int editRuby(HChar* unit) {
    FieldObj* f = Field_Object(unit);
    if (!f) return 0;
    RubyRecord rec;
    copyUnits(rec.main, kRubyRecordUnits, f->text);
    copyUnits(rec.annotation, kRubyRecordUnits, f->subText);
    rec.position = f->position;
    rec.style = (f->flags & kRubyStyleValid) ? f->style : -1;
    if (!Cmd_Execute(kActInsertRuby, kPhaseDialog, &rec, 0) || Cmd_GetLastResult() != 1) return 0;
    const HString main = unitsOf(rec.main, kRubyRecordUnits);
    if (main.empty()) return 0;
    *f = Field_RubyNew(main, unitsOf(rec.annotation, kRubyRecordUnits), rec.position, rec.style);
    Edit_SetModified();
    Paragraph* para = g_caret->para;
    LayoutText_ReflowPara(para, 0);
    View_DoInvalidate(kRedrawPara, para, 0);
    return 1;
}

// Actions 431 and 433: the field at the caret into the record, through its
// dialog, and back into the field, which shows its new text.
void actFieldProperties() {
    FieldRecord local{};
    auto* rec = static_cast<FieldRecord*>(Cmd_GetParam());
    if (!rec) rec = &local;
    const int flags = Cmd_GetFlags();
    Cmd_SetResult(0);
    if (!Doc_RequireCurrent()) return;
    if (flags & kPhaseDefaults) {
        *rec = FieldRecord{};
        FieldProps props;
        if (!Field_GetProps(&props)) return;
        rec->kind = props.kind;
        rec->subKind = props.subKind;
        copyUnits(rec->name, kFieldRecordUnits, props.name);
        copyUnits(rec->subText, kFieldRecordUnits, props.subText);
        copyUnits(rec->text, kFieldRecordUnits, props.text);
    }
    if (flags & kPhaseDialog) {
        if (g_fieldDialogs->askFieldProps(rec, Cmd_GetId()) == 0) return;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    FieldProps props;
    props.kind = rec->kind;
    props.subKind = rec->subKind;
    props.name = unitsOf(rec->name, kFieldRecordUnits);
    props.subText = unitsOf(rec->subText, kFieldRecordUnits);
    props.text = unitsOf(rec->text, kFieldRecordUnits);
    if (!Field_SetProps(props, 1)) return;
    g_clickHere.caretMoved(0);
    Cmd_SetResult(1);
}

// Action 592: names the click-here field or the table cell at the caret.
void actFieldName() {
    static HChar local[kFieldNameRecordUnits];
    auto* rec = static_cast<HChar*>(Cmd_GetParam());
    if (!rec) rec = local;
    const int flags = Cmd_GetFlags();
    Cmd_SetResult(0);
    if (!Doc_RequireCurrent()) return;
    if (flags & kPhaseDefaults) {
        HString name;
        if (!Field_NameHere(&name)) return;
        copyUnits(rec, kFieldNameRecordUnits, name);
    }
    if (flags & kPhaseDialog) {
        if (g_fieldDialogs->askFieldName(rec, kFieldNameRecordUnits) == 0) return;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (!Field_RenameHere(unitsOf(rec, kFieldNameRecordUnits))) return;
    Cmd_SetResult(1);
}

}  // namespace

int Field_EditAtCaret(HChar* unit) {
    const FieldObj* f = unit ? Field_Object(unit) : nullptr;
    if (!f) return 0;
    switch (f->kind) {
        case kFieldRuby:
            return editRuby(unit);
        case kFieldFormula:
            return Cmd_Execute(kActFormulaField, kRunWithDialog, nullptr, 0) ? Cmd_GetLastResult()
                                                                             : 0;
        case kFieldPairedValue:
        case kFieldClickHere:
            return Cmd_Execute(kActFieldDialog, kRunWithDialog, nullptr, 0) ? Cmd_GetLastResult()
                                                                            : 0;
        default:
            return 0;
    }
}

void Cmd_ClickHereCaretMoved(int cleanup) {
    g_clickHere.caretMoved(cleanup);
}

bool Cmd_CanEditClickHere() {
    return g_clickHere.canEditHere();
}

void Cmd_InstallFieldHandlers() {
    g_clickHereFields.install(&g_clickHere);
    Cmd_InstallHandler(act::InsertTemplateField, &actInsertTemplateField);
    Cmd_InstallHandler(kActInsertRuby, &actInsertRuby, sizeof(RubyRecord));
    Cmd_InstallHandler(kActFormulaField, &actFieldProperties, sizeof(FieldRecord));
    Cmd_InstallHandler(kActFieldDialog, &actFieldProperties, sizeof(FieldRecord));
    Cmd_InstallHandler(act::TextEditDialog, &actFieldName, kFieldNameRecordUnits * sizeof(HChar));
}
