// The object commands: an object made from its property record at the
// caret or at a point of a page, an object changed from its record, the
// table commands and entering an object.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/typing.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/object_selection.h"
#include "model/objects/inner_texts.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_tail.h"
#include "objects/equations/eqn_box.h"
#include "objects/object_record.h"
#include "objects/tables/hypertext_box.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_layout.h"
#include "objects/tables/table_pen.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"

namespace {

constexpr int kActCut = 97;
constexpr int kActPaste = 98;
constexpr int kActInsertTable = 260;
constexpr int kActModifyEquation = 269;
constexpr std::int32_t kLeastRowHeight = 125;
constexpr std::int32_t kShortRowHeight = 350;
constexpr std::int32_t kEmptyEquationSize = 300;

bool isButton(int kind) {
    return kind == kObjButton || kind == kObjHyperText;
}

// The kind's own data on the object made: the cells of a box, the text it
// was made around or given.
bool makeBoxData(FloatObj* box, const ObjDlgData& r, int kind) {
    const std::int32_t boxKind = Ctrl_ObjBoxKindOf(kind);
    if (kind == kObjTable && r.table.sizesGiven == kSizesFromCells && r.table.cells)
        return Tbl_CreateFromCells(box, *r.table.cells) != 0;
    // The record holds at most 30 given widths and heights: a table made
    // by them has at most 30 columns and rows.
    const bool given = kind == kObjTable && r.table.sizesGiven == kSizesGiven;
    const std::int32_t most = given ? kObjGivenSizes : kTableMaxCount;
    const std::int32_t cols = std::clamp(r.table.cols, 1, most);
    const std::int32_t rows = std::clamp(r.table.rows, 1, most);
    if (!Tbl_CreateGrid(box, boxKind, kind == kObjTable ? cols : 1, kind == kObjTable ? rows : 1,
                        given ? r.table.widths : nullptr, given ? r.table.heights : nullptr))
        return false;
    if (r.button.textSource == 2 && r.button.text && r.button.textLength > 0 &&
        !box->box.cells.empty() && box->box.cells.front().text) {
        TextRun run;
        run.para = box->box.cells.front().text;
        run.index = 0;
        run.units = r.button.text;
        run.count = r.button.textLength;
        if (!Text_InsertRun(run)) return false;
    }
    if (kind == kObjHyperText) HyperText_ApplyLook(box, r.button.look);
    return true;
}

// A table or text box standing as a character stands in a paragraph of its
// own: the text before the caret stays behind.
bool splitBefore(const ObjDlgData& r, int kind) {
    if ((kind != kObjTable && kind != kObjTextBox) || r.anchor != kAnchorChar ||
        (r.createMode & kCreateNoSplit))
        return true;
    if (g_caret->index == 0) return true;
    if (!Para_SplitAtCaret()) return false;
    Caret_DoSetPos(g_caret->para->next, 0);
    return true;
}

void splitAfter(FloatObj* obj, const ObjDlgData& r, int kind) {
    if ((kind != kObjTable && kind != kObjTextBox) || r.anchor != kAnchorChar ||
        (r.createMode & kCreateNoSplit))
        return;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    const std::int32_t after = at + Ctrl_UnitLength(obj->code);
    if (para->length - 1 <= after) return;
    Caret_DoSetPos(para, after);
    // A refused split leaves the text after the box beside it, with the
    // refusal pending for the user: the box itself stands.
    static_cast<void>(Para_SplitAtCaret());
    Caret_DoSetPos(para, at);
}

// The control just made at the caret goes again, with what it holds.
void removeAtCaret(int code) {
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    L20_ErrorPush();
    Para_FreeAndRemove(para, at, at + Ctrl_UnitLength(code), 0);
    L20_ErrorPop();
    LayoutText_ReflowPara(para, 0);
}

CtrlHandle handleOf(const FloatObj* obj) {
    return obj ? CtrlData_HandleOf(obj) : 0;
}

// What follows the making, by the creation mode.
void afterCreate(FloatObj* obj, int kind, std::int32_t mode) {
    const CtrlHandle ctrl = handleOf(obj);
    if (!ctrl || kind == kObjLine) return;
    switch (mode & 0xFF) {
        case kCreateEnterTable:
            if (kind != kObjPicture) Tbl_Enter(ctrl, 0, 0, 0);
            break;
        case kCreateEnterText:
            if (kind == kObjEquation)
                Eqn_Enter(ctrl);
            else if (kind == kObjPicture)
                Doc_SubEditEnter(ctrl, nullptr, kSubFigureCaption, kEnterOnly, 0);
            else
                Tbl_Enter(ctrl, 0, 0, 0);
            break;
        default:
            break;
    }
}

// The marked text goes into the new button: cut aside before it is made,
// pasted into its cell after, and the user's scrap comes back.
class BlockIntoButton {
  public:
    explicit BlockIntoButton(int kind) {
        if (!isButton(kind) || !Block_HasTextBlock() ||
            (g_block->mode & kBlockKindMask) != kBlockLinear)
            return;
        TextPos start, end;
        if (!Doc_BlockRange(&start, &end)) return;
        // A block that ends at a paragraph's end takes the paragraph end
        // along, and from a paragraph's start the whole paragraph.
        const bool wholeParagraphs = start.index == 0 && end.index >= end.para->length - 1;
        aside_.emplace();
        if (!aside_->ok() || !Cmd_Execute(kActCut, kPhasePerform, nullptr, 0) ||
            Cmd_GetLastResult() != 1) {
            aside_.reset();
            return;
        }
        carried_ = true;
        // The button takes the place of the paragraphs that went: an empty
        // paragraph of its own, not the start of the next one.
        if (wholeParagraphs) madeRoom_ = makeParagraph();
    }
    bool carried() const { return carried_; }
    // Into the button's text, in the button's look and without the
    // paragraph end the block took along; the caret then stands after the
    // button.
    void pasteInto(FloatObj* box, int kind, int look) {
        if (!carried_ || !box) return;
        Paragraph* para = g_caret->para;
        const std::int32_t at = g_caret->index;
        if (Tbl_Enter(handleOf(box), 0, 0, 0)) {
            Cmd_Execute(kActPaste, kPhasePerform, nullptr, 0);
            Paragraph* head = g_edit->textHead;
            while (head && head->prev != head && head->prev->length <= 1)
                if (!Para_MergeWithNext(head, head->prev->prev, 0)) break;
            if (kind == kObjHyperText) HyperText_ApplyLook(box, look);
            if (TableCell* cell = Tbl_CurCell()) Cell_ReflowText(cell);
            Doc_SubEditLeave(0);
        }
        Caret_DoSetPos(para, at + Ctrl_UnitLength(kCtrlBox));
    }
    // Made nothing: the cut text goes back where it was.
    void putBack() {
        if (madeRoom_ && g_caret->para) {
            Paragraph* head = g_edit->textHead;
            Paragraph* made = g_caret->para;
            const bool joined = made->next != head ? Para_MergeWithNext(head, made, 0)
                                : made != head    ? Para_MergeWithNext(head, made->prev, 0)
                                                  : 0;
            if (joined) madeRoom_ = false;
        }
        if (carried_) Cmd_Execute(kActPaste, kPhasePerform, nullptr, 0);
        carried_ = false;
    }

  private:
    // An empty paragraph at the caret, the caret in it.
    static bool makeParagraph() {
        Paragraph* para = g_caret->para;
        const bool atStart = g_caret->index == 0;
        if (!atStart) Caret_DoSetPos(para, para->length - 1);
        if (!Para_SplitAtCaret()) return false;
        Caret_DoSetPos(atStart ? para : para->next, 0);
        LayoutText_ReflowPara(g_caret->para, 0);
        return true;
    }

    std::optional<ScrapAside> aside_;
    bool carried_ = false;
    bool madeRoom_ = false;
};

// Makes the object at the caret; the caret stays before it.
FloatObj* createAtCaret(ObjDlgData* r, int kind) {
    // A picture goes through the picture code, which measures its file,
    // takes a copy of an embedded one and gives it its caption.
    if (kind == kObjPicture) return Pic_CreateAtCaret(*r);
    if (!splitBefore(*r, kind)) return nullptr;
    FloatObj prepared;
    prepared.code = static_cast<std::uint16_t>(Ctrl_ObjCodeOfKind(kind));
    prepared.box.kind = Ctrl_ObjBoxKindOf(kind);
    if (kind == kObjEquation && (r->innerWidth <= 0 || r->innerHeight <= 0))
        r->innerWidth = r->innerHeight = kEmptyEquationSize;
    Ctrl_ObjStore(&prepared, *r, kind);
    FloatObj* obj = Ctrl_ObjInsertCopy(&prepared, r->createMode | kCreateNoRescan);
    if (!obj) return nullptr;
    if (kind != kObjLine && !makeBoxData(obj, *r, kind)) {
        removeAtCaret(obj->code);
        return nullptr;
    }
    if (kind == kObjEquation) {
        // The script is written in the shape of the text it stands in.
        Paragraph* script = obj->box.cells.empty() ? nullptr : obj->box.cells.front().text;
        if (script)
            static_cast<void>(Para_SetCharShapeAt(script, 0, Para_CharShapeAt(g_caret->para,
                                                                              g_caret->index)));
    }
    if (kind != kObjLine) Ctrl_ObjUpdateOuterSize(obj);
    splitAfter(obj, *r, kind);
    if (!(r->createMode & kCreateNoRescan)) Ctrl_RescanAll();
    LayoutText_ReflowPara(g_caret->para, 0);
    LayoutText_MarkDirty(g_caret->para, 0);
    return obj;
}

ObjDlgData* paramRecord() {
    return static_cast<ObjDlgData*>(Cmd_GetParam());
}

// The new table's counts become the next defaults, unless it was made
// from drawn cells.
void keepTableCounts(const ObjDlgData& r) {
    if (r.table.sizesGiven != kSizesFromCells)
        Ctrl_SetTableDefaultSize(r.table.cols, r.table.rows);
}

}  // namespace

FloatObj* Ctrl_ObjInsertCopy(FloatObj* prepared, int createMode) {
    if (!prepared || !g_curDoc || !g_caret->para) return nullptr;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    FloatObj* obj = Ctrl_InsertObjectAtCaret(prepared->code);
    if (!obj) return nullptr;
    // The prepared object's own text wins over the fresh one.
    Paragraph* fresh = obj->text;
    FloatObj* const links[3] = {obj->link1, obj->link2, obj->link3};
    *obj = std::move(*prepared);
    prepared->text = nullptr;
    prepared->pic.drawing = nullptr;
    obj->link1 = links[0];
    obj->link2 = links[1];
    obj->link3 = links[2];
    if (obj->text) {
        if (fresh) Para_FreeList(fresh, 1);
    } else {
        obj->text = fresh;
    }
    obj->page = -1;
    if (!(createMode & kCreateNoRescan)) Ctrl_RescanAll();
    Caret_DoSetPos(para, at);
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return obj;
}

int Ctrl_ObjCreateFromDialog(ObjDlgData* rec, int kind) {
    return Ctrl_ObjCreate(rec, kind) ? 1 : 0;
}

FloatObj* Ctrl_ObjCreate(ObjDlgData* rec, int kind) {
    if (!rec || kind < 0 || kind >= kObjKinds || !Doc_RequireCurrent()) return nullptr;
    BlockIntoButton block(kind);
    FloatObj* obj = createAtCaret(rec, kind);
    if (!obj) {
        block.putBack();
        return nullptr;
    }
    if (kind == kObjTable) keepTableCounts(*rec);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    if (block.carried()) {
        block.pasteInto(obj, kind, rec->button.look);
        return obj;
    }
    // The caret steps over what was made (a picture's own code put it
    // there): what is typed next, also after its text was typed and left,
    // goes after it. A table and a line keep the caret where they were made.
    if (kind != kObjPicture && kind != kObjTable && kind != kObjLine)
        Caret_DoSetPos(g_caret->para, g_caret->index + Ctrl_UnitLength(obj->code));
    afterCreate(obj, kind, rec->createMode);
    if (kind == kObjLine || (rec->createMode & 0xFF) == kCreateNothing)
        Caret_DoScrollIntoView();
    return obj;
}

FloatObj* Ctrl_ObjCreateAtPoint(ObjDlgData* rec, int kind, std::int32_t page, std::int32_t x,
                                std::int32_t y) {
    if (!rec || !g_curDoc || !Doc_InBodyText()) return nullptr;
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_PosFromPagePoint(page, x, y, &para, &index)) return nullptr;
    Caret_DoSetPos(para, index);
    ObjDlgData r = *rec;
    r.createMode = (r.createMode & ~0xFF) | kCreateNothing | kCreateNoSplit;
    FloatObj* obj = createAtCaret(&r, kind);
    if (!obj) return nullptr;
    if (kind == kObjTable) keepTableCounts(r);
    Ctrl_ObjSetRelativePos(FromPoint::kNo, obj, g_caret->para, g_caret->index, x, y);
    Ctrl_ObjUpdateOuterSize(obj);
    LayoutText_ReflowPara(g_caret->para, 0);
    LayoutText_MarkDirty(g_caret->para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return obj;
}

int Ctrl_ObjModify(FloatObj* obj, ObjDlgData* rec, int kind) {
    if (!obj || !rec || Ctrl_ObjKindOf(obj) != kind) return 0;
    // A selected object is let go during the change and chosen again after.
    const bool selected = Block_ObjOnlySelected() == obj;
    if (selected) Block_ClearByMask(4, 0);
    const std::int32_t oldW = obj->geom.innerWidth, oldH = obj->geom.innerHeight;
    const std::int32_t oldAnchor = obj->anchor;
    const bool drawing = kind == kObjPicture && obj->pic.source == kPicDrawing;
    const bool box = obj->code == kCtrlBox;
    if (kind == kObjPicture && rec->picture.naturalSize && !drawing &&
        Obj_FieldText(rec->picture.path) != Pic_SourceName(obj)) {
        // A new file at its natural size is measured first; a missing one
        // is refused below.
        L20_ErrorPush();
        Ctrl_ObjMeasurePicture(rec);
        L20_ErrorPop();
    }
    // A box's cells and a drawing's shapes follow a new size themselves.
    ObjDlgData applied = *rec;
    int fileBits = 0;
    if (kind == kObjPicture && !drawing && obj->pic.source != kPicOle) {
        // Another file, or the same one linked instead of copied or back:
        // an embedded one is copied, a missing one refused by name.
        const std::string chosen = Obj_FieldText(rec->picture.path);
        const bool embed = rec->picture.source == kPicEmbedded;
        if (!chosen.empty() && (chosen != Pic_SourceName(obj) ||
                                embed != (obj->pic.source == kPicEmbedded))) {
            const std::string found = embed ? Pic_FindLinkedFile(chosen) : chosen;
            if (found.empty()) L20_SetErrorStr(kErrNoSuchFile, chosen);
            if (found.empty() || !Pic_ChangeFile(obj, found, embed)) {
                if (selected) Block_ObjSelect(obj);
                return 0;
            }
            fileBits = kObjChangedFile;
        }
        Obj_SetFieldText(applied.picture.path, Pic_SourceName(obj));
    }
    if (box || drawing) {
        applied.innerWidth = oldW;
        applied.innerHeight = oldH;
    }
    int bits = Ctrl_ObjStore(obj, applied, kind) | fileBits;
    if ((box || drawing) && rec->innerWidth > 0 && rec->innerHeight > 0 &&
        (rec->innerWidth != oldW || rec->innerHeight != oldH)) {
        if (box)
            DrawObj_ScaleBoxCells(obj, rec->innerWidth, rec->innerHeight);
        else
            DrawObj_ResizeTree(obj, rec->innerWidth, rec->innerHeight, ResizeNotify::kYes, 0);
        Ctrl_ObjUpdateOuterSize(obj);
        bits |= kObjChangedSize;
    }
    if ((oldAnchor == kAnchorChar) != (obj->anchor == kAnchorChar)) Ctrl_RescanAll();
    if (kind == kObjEquation && (bits & kObjChangedSize)) static_cast<void>(Eqn_Format(obj, false));
    if (box && kind != kObjEquation && (bits & (kObjChangedCellMargins | kObjChangedSize)))
        Tbl_RelayoutBox(obj);
    // What was drawn of the old file is drawn again.
    if (bits & kObjChangedFile) Pic_ForgetMarks(obj);
    if (obj->text && (bits & kObjChangedSize))
        LayoutText_ReflowParaList(obj->text, std::max(1, obj->geom.innerWidth), NoWrap::kNo);
    Ctrl_ObjUpdateTextHeight(obj);
    Ctrl_ObjUpdateOuterSize(obj);
    DrawObj_FinishChange({obj});
    if ((rec->createMode & 0xFF) > kCreateNothing && kind != kObjLine) {
        // Asked to go on into the object: its text is entered.
        afterCreate(obj, kind, rec->createMode);
        return 1;
    }
    if (selected) Block_ObjSelect(obj);
    Caret_DoScrollIntoView();
    return 1;
}

int Ctrl_ObjModifyFromDialog(ObjDlgData* rec, int kind) {
    std::int32_t found = -1;
    FloatObj* obj = Ctrl_ObjAtCaret(&found);
    if (!obj || found != kind) return 0;
    return Ctrl_ObjModify(obj, rec, kind);
}

int Ctrl_TableCmd(std::int32_t cols, std::int32_t rows) {
    if (!g_curDoc) return 0;
    if (g_tableSettings->dragToCreateFrame() && Doc_TextKindNonZero()) {
        // The counts wait for the frame the user draws next.
        Ctrl_SetTableDefaultSize(cols, rows);
        TableSizeRecord size{std::clamp(rows, 1, kTableMaxCount),
                             std::clamp(cols, 1, kTableMaxCount)};
        return DrawObj_SelectTool(1, kFrameToolTable, &size, sizeof size);
    }
    if (!Cmd_IsEnabled(kActInsertTable)) return 0;
    Ime_FlushComposition(0);
    TableSizeRecord size{rows, cols};
    return Cmd_Execute(kActInsertTable, kPhasePerform, &size, 0) && Cmd_GetLastResult() == 1;
}

FloatObj* Ctrl_TableCreate(std::int32_t rows, std::int32_t cols, const std::int32_t* widths) {
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, kObjTable, 0);
    r.table.rows = std::clamp(rows, 1, kObjGivenSizes);
    r.table.cols = std::clamp(cols, 1, kObjGivenSizes);
    Ctrl_ObjSizeTable(&r);
    r.createMode = kCreateNothing;
    if (widths) {
        r.table.sizesGiven = kSizesGiven;
        const std::int32_t rowHeight = Tbl_CaretCharSize() + r.inner[2] + r.inner[3];
        r.innerWidth = r.innerHeight = 0;
        for (std::int32_t c = 0; c < r.table.cols; ++c) {
            r.table.widths[c] = std::max(widths[c], 1);
            r.innerWidth += r.table.widths[c];
        }
        for (std::int32_t w = 0; w < r.table.rows; ++w) {
            r.table.heights[w] = rowHeight < kLeastRowHeight ? kShortRowHeight : rowHeight;
            r.innerHeight += r.table.heights[w];
        }
    }
    return Ctrl_ObjCreate(&r, kObjTable);
}

int Ctrl_ObjEdit(int enterText) {
    std::int32_t kind = -1;
    FloatObj* obj = Ctrl_ObjAtCaret(&kind);
    if (!obj) return 0;
    const CtrlHandle ctrl = handleOf(obj);
    if (kind == kObjEquation) {
        ObjDlgData r;
        Ctrl_ObjLoadFrom(obj, &r, kind);
        r.createMode = kCreateEnterText;
        r.lineWidthFlag = 1;
        return Cmd_Execute(kActModifyEquation, kPhasePerform, &r, 0);
    }
    if (kind == kObjLine || !ctrl) return 0;
    const bool hasText = obj->text && (obj->text->length > 1 || obj->text->next != obj->text);
    const int style = hasText ? 1 : (enterText == 0 ? 2 : 0);
    if (kind == kObjPicture)
        return Doc_SubEditEnter(ctrl, nullptr, kSubFigureCaption,
                                style == 2 ? kEnterNew : kEnterOnly, 0);
    return Tbl_Enter(ctrl, 0, 0, 0);
}

int Ctrl_ObjEditDefault() {
    return Ctrl_ObjEdit(0);
}

int Ctrl_ObjEditImage() {
    return Cmd_Execute(399, kRunWithDialog, nullptr, 0);
}

// --- The actions ---------------------------------------------------------------------

namespace {

// A text box, a button or a line at the caret, from its record.
void actCreate(int kind) {
    ObjDlgData local;
    ObjDlgData* rec = paramRecord() ? paramRecord() : &local;
    const int flags = Cmd_GetFlags();
    if (flags & (kPhaseDialog | kPhasePerform)) Cmd_CancelTableDrawModes();
    if ((flags & kPhaseDefaults) || rec == &local) {
        Ctrl_ObjDialogInit(rec, kind, 1);
        rec->createMode = kind == kObjLine ? kCreateNothing : kCreateEnterText;
    }
    // A new line asks its settings; the other kinds need nothing asked.
    if ((flags & kPhaseDialog) && kind == kObjLine) {
        const int answer =
            g_drawAttrDialogs->newLine(&rec->line, g_curDoc && Doc_InBodyText() ? 0 : 1);
        if (answer == 0) {
            Cmd_SetResult(0);
            return;
        }
        rec->anchor = rec->line.anchor;
    }
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (!g_curDoc || !g_caret->para) return;
    Cmd_SetResult(Ctrl_ObjCreateFromDialog(rec, kind));
}

void actInsertTextBox() {
    actCreate(kObjTextBox);
}
void actInsertButton() {
    actCreate(kObjButton);
}
void actInsertLine() {
    actCreate(kObjLine);
}

}  // namespace

void Obj_InstallRecordActions() {
    Cmd_InstallHandler(act::InsertTextBox, &actInsertTextBox, sizeof(ObjDlgData));
    Cmd_InstallHandler(act::InsertButton, &actInsertButton, sizeof(ObjDlgData));
    Cmd_InstallHandler(act::InsertLine, &actInsertLine, sizeof(ObjDlgData));
}
