#include "objects/drawing/box_insert.h"

#include <algorithm>
#include <cstring>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_action_support.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/objects/float_obj.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/picture_actions.h"
#include "objects/object_record.h"
#include "objects/tables/cell_geometry.h"
#include "objects/tables/table_actions.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_dialog_link.h"
#include "objects/tables/table_editing.h"
#include "objects/tables/table_pen.h"

namespace {

constexpr int kActInsertTable = 260;

// The action that makes each kind at the caret; -1 for none.
int actionOf(int kind) {
    switch (kind) {
        case kToolTable:
            return kActInsertTable;
        case kToolTextBox:
            return 261;
        case kToolButton:
            return 262;
        case kToolPicture:
            return kActInsertPicture;
        case kToolLine:
            return 265;
        default:
            return -1;
    }
}

// 1 when the action ran and did not answer cancelled (2) or failure (0).
int run(int action, int flags, void* record) {
    if (!Cmd_Execute(action, flags, record, 0)) return 0;
    return Cmd_GetLastResult() == 1 ? 1 : 0;
}

// A table or picture asks its settings first; the frame then drawn
// receives them. Without a frame tool the object is made at the caret
// with those settings, so that what the user chose is not lost.
template <class Record>
int askThenFrame(int action, std::int32_t toolType) {
    Record record{};
    if (!run(action, kPhaseDefaults | kPhaseDialog, &record)) return 0;
    if (DrawObj_SelectTool(1, toolType, &record, sizeof record)) return 1;
    return run(action, kPhasePerform, &record);
}

// The caret goes into the new box's cell, to type its text.
int enterBox(FloatObj* box) {
    const CtrlHandle ctrl = box ? CtrlData_HandleOf(box) : 0;
    return ctrl ? Tbl_Enter(ctrl, 0, 0, 0) : 0;
}

// What an object made in a frame is anchored to, as the settings say: it
// stays on the page where it was drawn (page or paper) unless the user
// asked for the paragraph. Other values count as the paper.
std::int32_t frameAnchor() {
    const std::int32_t anchor = g_tableSettings->frameObjectAnchor();
    return anchor >= kAnchorPara && anchor <= kAnchorPaper ? anchor : kAnchorPaper;
}

// A box filling a frame drawn on the page, anchored as the settings say;
// its margins lie around the frame.
FloatObj* boxInFrame(int kind, std::span<const std::uint8_t> record, const BoxFrame& f,
                     std::int32_t w, std::int32_t h);

// A record kept for a frame tool, read back into its own type.
template <class Record>
Record recordOf(std::span<const std::uint8_t> bytes) {
    Record r{};
    if (bytes.size() == sizeof r) std::memcpy(&r, bytes.data(), sizeof r);
    return r;
}

}  // namespace

FloatObj* Box_CreateInFrame(std::int32_t toolType, std::span<const std::uint8_t> record,
                            const BoxFrame& f, bool* entered) {
    *entered = false;
    if (!g_curDoc || !Doc_InBodyText()) return nullptr;
    const int kind = toolType == kFrameToolTable ? kToolTable : (toolType & 0xFFFF);
    const std::int32_t w = std::max(f.right - f.left, 1), h = std::max(f.bottom - f.top, 1);
    if (toolType == kFrameToolTemplate) {
        DrawTplInsertParams p;
        p.pagePoint = 1;
        p.anchor = DrawObj_ConfiguredAnchor();
        p.page = f.page;
        p.x = f.left;
        p.y = f.top;
        p.width = w;
        p.height = h;
        p.keepSize = 0;
        return DrawTpl_Insert(p);
    }
    if (kind == kToolTable || kind == kToolTextBox || kind == kToolButton) {
        FloatObj* box = boxInFrame(kind, record, f, w, h);
        if (!box) return nullptr;
        View_DoInvalidate(kRedrawFull, nullptr, 0);
        // A new table or box is typed into at once, as when made at the
        // caret; the pen's table stays outside, to be split with the pen.
        const bool pen = kind == kToolTable && Tbl_DrawTool() != 0;
        if (!pen) *entered = enterBox(box) != 0;
        return box;
    }
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    if (!Ctrl_PosFromPagePoint(f.page, f.left, f.top, &para, &index)) return nullptr;
    Caret_DoSetPos(para, index);
    para = g_caret->para;
    index = g_caret->index;
    FloatObj* obj = nullptr;
    switch (kind) {
        case kToolPicture: {
            ObjDlgData pic = recordOf<ObjDlgData>(record);
            pic.anchor = frameAnchor();
            pic.picture.naturalSize = 0;
            pic.innerWidth = w - pic.inner[0] - pic.inner[1];
            pic.innerHeight = h - pic.inner[2] - pic.inner[3];
            obj = Pic_CreateAtCaret(pic);
            break;
        }
        case kToolLine: {
            // The ends by the frame's direction: dragged leftwards or upwards
            // the line runs the other way.
            const bool rx = (f.dir & 1) != 0, ry = (f.dir & 2) != 0;
            ObjDlgData r;
            Ctrl_ObjDialogInit(&r, kObjLine, 0);
            r.line.anchor = r.anchor = frameAnchor();
            r.line.x1 = rx ? w : 0;
            r.line.y1 = ry ? h : 0;
            r.line.x2 = rx ? 0 : w;
            r.line.y2 = ry ? 0 : h;
            obj = Ctrl_ObjCreate(&r, kObjLine);
            break;
        }
        default:
            return nullptr;
    }
    if (!obj) return nullptr;
    // The content stands where the frame was drawn: the object's own
    // margins lie around it.
    const std::int32_t x = kind == kToolLine ? f.left : f.left - obj->geom.outerLeft;
    const std::int32_t y = kind == kToolLine ? f.top : f.top - obj->geom.outerTop;
    obj->anchor = frameAnchor();
    Ctrl_ObjSetRelativePos(FromPoint::kNo, obj, para, index, x, y);
    if (kind == kToolLine) {
        // A line's place is its ends': they go to the offsets found. A solid
        // line's ends were moved there already; moved again they stood
        // twice the offsets away from the anchor.
        const std::int32_t dx = obj->xOffset - std::min(obj->captionPos, obj->x2);
        const std::int32_t dy = obj->yOffset - std::min(obj->number, obj->y2);
        obj->captionPos += dx;
        obj->x2 += dx;
        obj->number += dy;
        obj->y2 += dy;
        Ctrl_ObjNormalizeLine(obj);
    }
    Ctrl_ObjUpdateOuterSize(obj);
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return obj;
}

namespace {

FloatObj* boxInFrame(int kind, std::span<const std::uint8_t> record, const BoxFrame& f,
                     std::int32_t w, std::int32_t h) {
    const int objKind = kind == kToolTable    ? kObjTable
                        : kind == kToolButton ? kObjButton
                                              : kObjTextBox;
    ObjDlgData r;
    Ctrl_ObjDialogInit(&r, objKind, 0);
    if (objKind == kObjTable) {
        const TableSizeRecord size = recordOf<TableSizeRecord>(record);
        r.table.rows = std::clamp(size.rows, 1, kTableMaxCount);
        r.table.cols = std::clamp(size.cols, 1, kTableMaxCount);
        r.table.sizeFromColumn = 0;
    }
    r.anchor = frameAnchor();
    r.innerWidth = w;
    r.innerHeight = h;
    r.createMode = kCreateNothing;
    return Ctrl_ObjCreateAtPoint(&r, objKind, f.page, f.left - r.outer[0], f.top - r.outer[2]);
}

}  // namespace

void Box_FrameRefused() {
    Cmd_CancelTableDrawModes();
}

void Box_InstallActions() {
    Obj_InstallRecordActions();
}

int Box_InsertByTool(int kind, ObjectMode mode) {
    const int action = actionOf(kind);
    if (action < 0) return 0;
    DrawObj_FinishTracking();
    // Only the body, a table cell or a drawing's text take framed objects.
    // A button made from marked text takes that text where it stands.
    const bool aroundBlock = kind == kToolButton && Block_HasTextBlock();
    const bool framed = mode == ObjectMode::kOn && Doc_TextKindNonZero() && !aroundBlock;
    if (framed) {
        if (kind == kToolTable) return askThenFrame<TableSizeRecord>(action, kFrameToolTable);
        if (kind == kToolPicture) return askThenFrame<ObjDlgData>(action, kFrameToolPicture);
        if (DrawObj_SelectTool(1, kind | kFrameToolKind, nullptr, 0)) return 1;
    }
    return run(action, kRunWithDialog, nullptr);
}
