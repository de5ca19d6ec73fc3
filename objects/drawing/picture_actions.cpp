#include "objects/drawing/picture_actions.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/model_texts.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/object_record.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr std::int32_t kNewPictureMargin = 213;
// A caption begins with the kind's word, at most ten characters of it.
constexpr int kCaptionPrefixText = RES_TEXT(5009);
constexpr std::size_t kCaptionPrefixMax = 10;
// Figure numbers are number kind 3 of the automatic-number control.
constexpr HChar kFigureNumber = 3;

PictureRecord* record() {
    return static_cast<PictureRecord*>(Cmd_GetParam());
}

void insertPicture() {
    PictureRecord* rec = record();
    const int flags = Cmd_GetFlags();
    if (!rec) return;
    if (flags & kPhaseDefaults) Pic_RecordDefaults(rec);
    if (flags & kPhaseDialog) {
        const int answer = g_pictureDialogs->insertPicture(rec);
        if (answer == 2 || (answer < 0 && rec->path[0] == 0)) {
            Cmd_SetResult(answer == 2 ? 2 : 0);
            if (answer < 0) L20_SetError(kErrFeatureUnavailable);
            return;
        }
        // Asked without making it (a frame is dragged for it next): the
        // answer is the user's yes.
        Cmd_SetResult(1);
    }
    if (flags & kPhasePerform) Cmd_SetResult(Pic_CreateAtCaret(*rec) ? 1 : 0);
}

std::string pathOf(const PictureRecord& r) {
    return std::string(r.path, strnlen(r.path, sizeof r.path));
}

// The picture's own data: its file copied to a temporary file when it is
// embedded, its name when it is linked.
bool attachFile(FloatObj* obj, const PictureRecord& r, const std::string& found) {
    obj->pic.source = r.kind == kPicEmbedded ? kPicEmbedded : kPicLinked;
    if (obj->pic.source == kPicLinked) {
        if (!Pic_SetSourceName(obj, pathOf(r))) {
            L20_SetErrorStr(kErrNoSuchFile, pathOf(r));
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

void Pic_RecordDefaults(PictureRecord* r) {
    *r = PictureRecord{};
    const bool body = g_curDoc && Doc_InBodyText();
    r->anchor = body ? kAnchorPara : kAnchorChar;
    r->flow = body ? kFlowBeside : kFlowBlock;
    for (std::int32_t& m : r->outerMargins) m = kNewPictureMargin;
    r->kind = kPicLinked;
    r->naturalSize = 1;
    r->keepSpacing = 1;
    r->caption = 1;
}

void Pic_DefaultSize(const PictureRecord& r, std::int32_t naturalW, std::int32_t naturalH,
                     std::int32_t* width, std::int32_t* height) {
    ObjDlgData room;
    *width = naturalW;
    *height = naturalH;
    const auto sum = [](const std::int32_t(&m)[4], int first) { return m[first] + m[first + 1]; };
    Ctrl_ObjDefaultSize(room, width, height, sum(r.outerMargins, 0) + sum(r.innerMargins, 0),
                        sum(r.outerMargins, 2) + sum(r.innerMargins, 2), r.anchor, r.xOffset,
                        r.yOffset);
}

FloatObj* Pic_CreateAtCaret(const PictureRecord& r) {
    if (!Doc_RequireCurrent()) return nullptr;
    const std::string name = pathOf(r);
    const std::string found = Pic_FindLinkedFile(name);
    if (found.empty()) {
        L20_SetErrorStr(kErrNoSuchFile, name);
        return nullptr;
    }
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
    obj->anchor = Doc_InBodyText() ? r.anchor : kAnchorChar;
    obj->flow = r.flow;
    obj->xOffset = obj->anchor == kAnchorChar ? 0 : r.xOffset;
    obj->yOffset = obj->anchor == kAnchorChar ? 0 : r.yOffset;
    obj->captionPos = std::clamp(r.captionPos, 0, 8);
    obj->keepSpacing = r.keepSpacing;
    obj->flags = r.border ? kPicBorder : 0;
    ObjGeom& g = obj->geom;
    Geom_SetOuterMargins(g, r.outerMargins);
    Geom_SetInnerMargins(g, r.innerMargins);
    if (r.naturalSize || r.innerWidth <= 0 || r.innerHeight <= 0)
        Pic_DefaultSize(r, naturalW, naturalH, &g.innerWidth, &g.innerHeight);
    else {
        g.innerWidth = r.innerWidth;
        g.innerHeight = r.innerHeight;
    }
    Pic_SetNatural(obj, naturalW, naturalH);
    Pic_SetLook(obj, r.brightness, r.contrast, r.effect);
    obj->page = -1;
    if (r.caption) {
        // A picture without its caption is still a picture: a caption that
        // cannot be made leaves the caption empty and raises nothing.
        L20_ErrorPush();
        addCaption(obj);
        L20_ErrorPop();
    }
    if (obj->text) g_modelLayout->reflowParaList(obj->text, std::max(1, g.innerWidth), NoWrap::kNo);
    Ctrl_ObjUpdateTextHeight(obj);
    Ctrl_ObjUpdateOuterSize(obj);
    Ctrl_RescanAll();
    g_modelEditing->setCaret(para, at + Ctrl_UnitLength(kCtrlImage));
    g_modelLayout->reflowPara(para, 0);
    g_modelLayout->markDirty(para, 0);
    g_modelView->invalidate(kRedrawFull, nullptr, 0);
    Edit_SetModified();
    return obj;
}

void Pic_InstallActions() {
    Cmd_InstallHandler(kActInsertPicture, &insertPicture, sizeof(PictureRecord));
}
