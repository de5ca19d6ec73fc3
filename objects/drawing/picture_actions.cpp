#include "objects/drawing/picture_actions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/model_texts.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/object_record.h"
#include "objects/ole/ole_insert.h"
#include "objects/tables/table_pen.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_ids.h"

namespace {

// A caption begins with the kind's word, at most ten characters of it.
constexpr int kCaptionPrefixText = RES_TEXT(5009);
constexpr std::size_t kCaptionPrefixMax = 10;
// Figure numbers are number kind 3 of the automatic-number control.
constexpr HChar kFigureNumber = 3;

ObjDlgData* record() {
    return static_cast<ObjDlgData*>(Cmd_GetParam());
}

void insertPicture() {
    ObjDlgData* rec = record();
    const int flags = Cmd_GetFlags();
    if (!rec) return;
    if (flags & (kPhaseDialog | kPhasePerform)) Cmd_CancelTableDrawModes();
    if (flags & kPhaseDefaults) Pic_RecordDefaults(rec);
    if (flags & kPhaseDialog) {
        const int answer = g_pictureDialogs->insertPicture(rec);
        if (answer == 2 || (answer < 0 && rec->picture.path[0] == 0)) {
            Cmd_SetResult(answer == 2 ? 2 : 0);
            if (answer < 0) L20_SetError(kErrFeatureUnavailable);
            return;
        }
        // Asked without making it (a frame is dragged for it next): the
        // answer is the user's yes.
        Cmd_SetResult(1);
    }
    if (flags & kPhasePerform) Cmd_SetResult(Ctrl_ObjCreateFromDialog(rec, kObjPicture));
}

// The picture's own data: its file copied to a temporary file when it is
// embedded, its name when it is linked.
bool attachFile(FloatObj* obj, const ObjDlgData& r, const std::string& found) {
    obj->pic.source = r.picture.source == kPicEmbedded ? kPicEmbedded : kPicLinked;
    if (obj->pic.source == kPicLinked) {
        const std::string name = Obj_FieldText(r.picture.path);
        if (!Pic_SetSourceName(obj, name)) {
            L20_SetErrorStr(kErrNoSuchFile, name);
            return false;
        }
        return true;
    }
    std::string name;
    if (!Pic_CopyToTempFile(&name, TempExt::kFromContents, found, found)) return false;
    Pic_SetSourceName(obj, name);
    return true;
}

// A new picture's caption reads as a caption entered for the first time
// begins: "Picture", a blank, the figure number and a blank.
bool addCaption(FloatObj* obj) {
    Paragraph* para = obj->text;
    if (!para) return false;
    HString text = Model_HText(kCaptionPrefixText, "Picture");
    if (text.size() > kCaptionPrefixMax) text.resize(kCaptionPrefixMax);
    text.push_back(' ');
    HString number(static_cast<std::size_t>(Ctrl_UnitLength(kCtrlAutoNum)), HChar{0});
    number.front() = number.back() = kCtrlAutoNum;
    number[1] = kFigureNumber;
    number[2] = static_cast<HChar>(obj->number);
    text += number;
    text.push_back(' ');
    TextRun run;
    run.para = para;
    run.index = 0;
    run.units = text.data();
    run.count = static_cast<std::int32_t>(text.size());
    if (!Text_InsertRun(run)) return false;
    para->ctrlBits |= Ctrl_Bit(kCtrlAutoNum);
    return true;
}

}  // namespace

void Pic_RecordDefaults(ObjDlgData* r) {
    Ctrl_ObjDialogInit(r, kObjPicture, 1);
    r->picture.caption = 1;
    r->createMode = kCreateNothing;
}

FloatObj* Pic_CreateAtCaret(const ObjDlgData& r) {
    if (!Doc_RequireCurrent()) return nullptr;
    const std::string name = Obj_FieldText(r.picture.path);
    // An object without a file is made by the object dialog, which does
    // not exist here.
    if (r.picture.source == kPicOle && name.empty()) return Ole_InsertObjectDialog();
    const std::string found = Pic_FindLinkedFile(name);
    if (found.empty()) {
        L20_SetErrorStr(kErrNoSuchFile, name);
        return nullptr;
    }
    // A file inserted as an object is packaged whole, whatever it holds.
    if (r.picture.source == kPicOle) return Ole_InsertObjectFromFile(found);
    std::int32_t naturalW = 0, naturalH = 0;
    if (!L20_PicMeasure(found, &naturalW, &naturalH)) return nullptr;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(kCtrlImage)) return nullptr;
    HChar* unit = Para_Text(para) + at;
    FloatObj* obj = Ctrl_Obj(unit);
    if (!obj) return nullptr;
    Pic_Head(obj);
    if (!attachFile(obj, r, found)) {
        // The control goes again; nothing of the picture stays.
        Para_FreeAndRemove(para, at, at + Ctrl_UnitLength(kCtrlImage), 0);
        return nullptr;
    }
    // The record's placement, margins, options and look, at the size the
    // picture takes where it stands.
    ObjDlgData placed = r;
    Obj_SetFieldText(placed.picture.path, Pic_SourceName(obj));
    placed.picture.source = obj->pic.source;
    if (r.picture.naturalSize || r.innerWidth <= 0 || r.innerHeight <= 0) {
        placed.innerWidth = naturalW;
        placed.innerHeight = naturalH;
        Ctrl_ObjDefaultSize(r, &placed.innerWidth, &placed.innerHeight,
                            r.outer[0] + r.outer[1] + r.inner[0] + r.inner[1],
                            r.outer[2] + r.outer[3] + r.inner[2] + r.inner[3], r.anchor,
                            r.xOffset, r.yOffset);
    }
    Pic_SetNatural(obj, naturalW, naturalH);
    obj->flags &= ~kPicNotMeasured;
    Ctrl_ObjStore(obj, placed, kObjPicture);
    const ObjGeom& g = obj->geom;
    obj->page = -1;
    if (r.picture.caption) {
        // A picture without its caption is still a picture: a caption that
        // cannot be made leaves the caption empty and raises nothing.
        L20_ErrorPush();
        addCaption(obj);
        L20_ErrorPop();
    }
    if (obj->text) LayoutText_ReflowParaList(obj->text, std::max(1, g.innerWidth), NoWrap::kNo);
    Ctrl_ObjUpdateTextHeight(obj);
    Ctrl_ObjUpdateOuterSize(obj);
    Ctrl_RescanAll();
    Caret_DoSetPos(para, at + Ctrl_UnitLength(kCtrlImage));
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    View_DoInvalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return obj;
}

namespace {

void insertObject() {
    if (!(Cmd_GetFlags() & kPhasePerform)) return;
    // A picture of object source with no file: the object dialog makes it.
    ObjDlgData r;
    if (!Cmd_Execute(kActInsertPicture, kPhaseDefaults, &r, 0)) return;
    r.picture.source = kPicOle;
    Obj_SetFieldText(r.picture.path, "");
    if (!Cmd_Execute(kActInsertPicture, kPhasePerform, &r, 0)) return;
    Cmd_SetResult(Cmd_GetLastResult());
}

}  // namespace

void Pic_InstallActions() {
    Cmd_InstallHandler(kActInsertPicture, &insertPicture, sizeof(ObjDlgData));
    Cmd_InstallHandler(kActInsertObject, &insertObject);
}
