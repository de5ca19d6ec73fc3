/*
 * Joins the drawing and command code to the property sheet, the line dialog and the file and
 * folder choosers. For drawings, pictures and boxes, DrawingSheet copies an object's settings into
 * an ObjPropRecord with a context, runs the sheet and writes back only when the answer is not 0.
 * The DlgObjProp_RunFor functions answer 1 for confirmed and 2 for cancelled, and several set
 * afterStep when the object is to be entered next. The line dialog edits a copy that it reaches
 * through g_line, set only while that dialog runs. Dlg_InstallObjectDialogs registers the three
 * file-level adapters through which other code makes these calls.
 */
#include "dialogs/object_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/folder_dialog.h"
#include "dialogs/hypertext_dialog.h"
#include "dialogs/object_sheet.h"
#include "dialogs/picture_file_dialog.h"
#include "dialogs/table_dialogs.h"
#include "layout/text/paint_colors.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/marks/hyperlinks.h"
#include "model/subtext.h"
#include "objects/drawing/drawing_attrs.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/object_record.h"
#include "objects/tables/hypertext_box.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

using dlg::addItem;
using dlg::selection;
using dlg::spinValue;

constexpr int kPicPathTitle = RES_TEXT(5755);
constexpr int kObjectFileTitle = RES_TEXT(6271);
constexpr int kAllFilesKind = RES_TEXT(6541);
constexpr int kLineTemplate = RES_DIALOG(543);
constexpr int kFirstAnchorText = RES_TEXT(5140);
constexpr int kAnchorKinds = 4;
constexpr int kPaletteColours = 8;

// The sheet's property kinds.
constexpr int kSheetTable = 0, kSheetBox = 1, kSheetHyperText = 2, kSheetEquation = 3,
              kSheetPicture = 4, kSheetDrawing = 5, kSheetOle = 6, kSheetShapes = 7;
constexpr int kGoIn = 2;

class ObjectDialogs final : public PictureDialogs {
  public:
    int insertPicture(ObjDlgData* record) override {
        ObjDlgContext context;
        return DlgObjProp_RunForPicture(record, context);
    }
    int askFolder(const std::string& fileName, std::string* folder, int* changeLink) override {
        return DlgPic_AskPath(fileName, folder, changeLink);
    }
    int insertObjectFile(std::string* path) override { return DlgObj_AskObjectFile(path); }
};
ObjectDialogs g_objectDialogs;

// The object keeps alignment and distance in one number, the sheet in two. This takes the
// alignment out and offsetOf() joins them again: an offset of 500 gives align 0 and comes back as
// 500, while kAlignCentred gives 2 and comes back as kAlignCentred whatever distance the sheet
// holds.
std::int32_t alignOf(std::int32_t offset) {
    return offset == kAlignCentred ? 2 : offset == kAlignFar ? 3 : 0;
}
// An align other than 2 or 3 keeps the distance, with a negative one raised to 0.
std::int32_t offsetOf(std::int32_t align, std::int32_t offset) {
    return align == 2 ? kAlignCentred : align == 3 ? kAlignFar : std::max(offset, 0);
}

// The hypertext page's bookmark lists: the names of the file last asked
// about are kept, as the page asks for them one by one.
int enumBookmarks(int op, const char* file, int index, HChar* name, void*) {
    // Op 0 answers the number of names; another op writes the name at `index` and answers 1, or 0
    // when the index is out of range. A file that cannot be read gives -1.
    static std::string kept;
    static std::vector<HString> names;
    static bool read = false;
    const std::string path = file ? file : "";
    // Op 0 reads the file again even if the path is the same, so a new count never comes from old
    // names. The other calls read only after a failed read or for a different path.
    if (op == 0 || !read || path != kept) {
        kept = path;
        read = DlgHyperText_Bookmarks(path, &names);
        if (!read) return -1;
    }
    if (op == 0) return static_cast<int>(names.size());
    if (index < 0 || index >= static_cast<int>(names.size())) return 0;
    // The document's start is the empty name, which the page shows by its
    // own text and keeps as no bookmark.
    const HString n = Mark_IsEmptyName(MarkName(names[static_cast<std::size_t>(index)]))
                          ? HString()
                          : names[static_cast<std::size_t>(index)];
    // The caller's buffer must hold kLinkBookmarkUnits units. It is cleared whole and at most one
    // unit fewer is copied, so the name stays terminated.
    std::fill_n(name, kLinkBookmarkUnits, HChar{0});
    std::copy_n(n.begin(), std::min<std::size_t>(n.size(), kLinkBookmarkUnits - 1), name);
    return 1;
}

// An object's link record as the sheet's hypertext page edits it, and back.
void linkToSheet(const std::vector<std::byte>& bytes, ObjPropLink* l) {
    l->enumerate = &enumBookmarks;
    // -1 means no link and is set before the early return, so an object without a link record
    // shows none. Otherwise the sheet uses 2 for an address and 0 for the rest, which linkFrom()
    // turns back.
    l->kind = -1;
    if (bytes.empty()) return;
    const LinkRec rec = Mark_LinkFromBytes(bytes);
    l->kind = rec.kind == kLinkAddress ? 2 : 0;
    // No closing zero is written here or for the bookmark, so the sheet's record must come in
    // cleared.
    std::memcpy(l->target, rec.path.data(), std::min(rec.path.size(), sizeof l->target - 1));
    std::copy_n(rec.bookmark.begin(),
                std::min<std::size_t>(rec.bookmark.size(), kLinkBookmarkUnits - 1), l->bookmark);
}

// The drawings' side of the property sheet: the line and fill of the
// selected shapes, and the whole sheet of one drawing.
class DrawingSheet final : public DrawAttrDialogs {
  public:
    int editAttributes(DrawAttrDlg* rec, std::int32_t caps, int mixed) override {
        // Only the kind and the drawing attributes are filled for this sheet. The caller's record
        // is replaced only after a confirmed run, so Cancel leaves it alone.
        ObjPropRecord record;
        record.kind = kPropShapes;
        record.draw = *rec;
        ObjPropContext context;
        context.mixed = mixed;
        context.caps = static_cast<std::uint32_t>(caps);
        if (DlgObjProp_Run(&record, &context) == 0) return 0;
        *rec = record.draw;
        return 1;
    }

    int editDrawing(FloatObj* obj) override {
        ObjPropRecord record;
        record.kind = kPropDrawing;
        const DrawPlacement p = DrawObj_GetPlacement(obj);
        ObjPropContext context;
        boxFrom(p, &record.box, &context);
        std::int32_t caps = 0;
        // Collected from this one object; `caps` is filled by the same call and must reach the
        // context before the sheet runs.
        DrawObj_CollectAttributes(&record.draw, &caps, {obj});
        context.mixed = DrawAttr_IsMixed(record.draw) ? 1 : 0;
        context.caps = static_cast<std::uint32_t>(caps);
        if (DlgObjProp_Run(&record, &context) == 0) return 0;
        DrawObj_ApplyAttributes(record.draw, {obj});
        // The new placement is built on the old one, so what the sheet does not edit keeps its
        // value.
        DrawObj_SetPlacement(obj, placementFrom(p, record.box));
        return 1;
    }

    int editPicture(FloatObj* obj) override {
        // The same kind is used to load the record and to write it back. A failed load answers 0,
        // just as Cancel does.
        const int kind = Ctrl_ObjKindOf(obj);
        ObjDlgData data;
        if (!Ctrl_ObjLoadFrom(obj, &data, kind)) return 0;
        ObjPropRecord record;
        record.kind = obj->pic.source == kPicOle ? kPropOle : kPropPicture;
        ObjPropContext context;
        // Gives the sheet the position on the page only; sizes, margins and alignment come from
        // the loaded record through sheetFrom().
        contextFrom(DrawObj_GetPlacement(obj), &context);
        sheetFrom(data, &record.box);
        ObjPropPicture& pic = record.picture;
        pic.source = data.picture.source;
        Obj_SetFieldText(pic.fileName, Obj_FieldText(data.picture.path));
        pic.effect = data.picture.effect;
        pic.brightness = data.picture.brightness;
        pic.contrast = data.picture.contrast;
        context.naturalWidth = Pic_NaturalW(obj);
        context.naturalHeight = Pic_NaturalH(obj);
        linkToSheet(obj->pic.link, &record.link);
        const int answer = DlgObjProp_Run(&record, &context);
        if (answer == 0) return 0;
        // Overwrites only the layout fields in the record loaded above, so its other values go
        // back to the object as they were, apart from those set below.
        recordFrom(record.box, &data);
        // "Edit Content" goes on into the caption.
        data.createMode = answer == kSheetConfirmedGoIn ? kCreateEnterText : kCreateNothing;
        data.picture.effect = pic.effect;
        data.picture.brightness = pic.brightness;
        data.picture.contrast = pic.contrast;
        // The watermark, and naturalSize further down, go in as 0 whatever was loaded, so the
        // brightness, contrast and size are passed on just as the sheet returned them.
        data.picture.watermark = 0;
        linkFrom(record.link, &data.picture.link);
        data.picture.naturalSize = 0;
        Obj_SetFieldText(data.picture.path, Obj_FieldText(pic.fileName));
        data.picture.source = pic.source;
        // Answers 0 also when the change itself fails, so 0 does not always mean that the user
        // cancelled.
        return Ctrl_ObjModify(obj, &data, kind) ? 1 : 0;
    }

    int editBox(FloatObj* obj) override {
        const int kind = Ctrl_ObjKindOf(obj);
        ObjDlgData data;
        if (!Ctrl_ObjLoadFrom(obj, &data, kind)) return 0;
        ObjPropRecord record;
        const bool linked = kind == kObjHyperText;
        // The picture source and shape count passed here are fillers: DlgObjProp_SheetKind looks
        // at them only for pictures.
        record.kind = DlgObjProp_SheetKind(kind, 0, 1);
        // An equation's size follows its script; the sheet chooses whether
        // it is set like the text or displayed, the width taking its line.
        record.equationOption = data.lineWidthFlag;
        ObjPropContext context;
        contextFrom(DrawObj_GetPlacement(obj), &context);
        sheetFrom(data, &record.box);
        // Only a hypertext box has its link loaded here and written back after the sheet; for
        // other boxes the link in the record is left alone.
        if (linked) linkToSheet(obj->box.linkRecord, &record.link);
        const int answer = DlgObjProp_Run(&record, &context);
        if (answer == 0) return 0;
        recordFrom(record.box, &data);
        if (linked) linkFrom(record.link, &data.button.link);
        // The sheet's option returns to the record for equations only. Other boxes keep the
        // lineWidthFlag they were loaded with.
        if (kind == kObjEquation) data.lineWidthFlag = record.equationOption;
        // "Edit Content" goes on into the box.
        data.createMode = answer == kSheetConfirmedGoIn ? kCreateEnterText : kCreateNothing;
        return Ctrl_ObjModify(obj, &data, kind) ? 1 : 0;
    }

    int editLine(FloatObj* obj) override {
        LinePlacement line = Line_Get(obj);
        // Outside the body a line stands in its line: its anchor is fixed.
        if (askLine(&line, Doc_InBodyText() ? 0 : 1, 0) != 1) return 0;
        Line_Set(obj, line);
        return 1;
    }

    int newLine(LinePlacement* line, int innerText) override {
        return askLine(line, innerText, 1) == 1 ? 1 : 0;
    }

  private:
    // The line dialog on a line's settings: 1 confirmed, 2 cancelled.
    static int askLine(LinePlacement* line, int innerText, int insert) {
        // Both initialisers go by position, so the order anchor, start, end, thickness, style,
        // colour must match the declarations of LineDlgRecord and LinePlacement. Reordering fields
        // there would mix up values without an error.
        LineDlgRecord record{line->anchor, line->x1,        line->y1,    line->x2,
                             line->y2,     line->thickness, line->style, line->colour};
        ObjDlgContext context;
        context.insert = insert;
        context.innerText = innerText;
        // On 2 the caller's line has not been written, so editLine() and newLine() can simply
        // answer 0.
        if (DlgObjProp_RunForLine(&record, context) != 1) return 2;
        *line = {record.anchor, record.startX,    record.startY, record.endX,
                 record.endY,   record.thickness, record.style,  record.colour};
        return 1;
    }

    // The object's record as the sheet's layout pages edit it, and back.
    static void sheetFrom(const ObjDlgData& r, ObjPropBox* b) {
        b->width = r.innerWidth;
        b->height = r.innerHeight;
        std::copy(r.inner, r.inner + 4, b->inner);
        std::copy(r.outer, r.outer + 4, b->outer);
        b->anchor = r.anchor;
        b->hAlign = r.hAlign;
        b->xOffset = r.xOffset;
        b->vAlign = r.vAlign;
        b->yOffset = r.yOffset;
        b->flow = r.flow;
        b->captionPos = r.captionPos;
        // The caption gap is called captionWidth in the object's record. recordFrom() mirrors this
        // function field by field, and a field added to one but not the other would be lost or
        // reset on OK.
        b->captionGap = r.captionWidth;
        b->sizeFixed = r.picture.displayMode;
    }
    static void recordFrom(const ObjPropBox& b, ObjDlgData* r) {
        r->innerWidth = b.width;
        r->innerHeight = b.height;
        std::copy(b.inner, b.inner + 4, r->inner);
        std::copy(b.outer, b.outer + 4, r->outer);
        r->anchor = b.anchor;
        r->hAlign = b.hAlign;
        r->xOffset = b.xOffset;
        r->vAlign = b.vAlign;
        r->yOffset = b.yOffset;
        r->flow = b.flow;
        r->captionPos = b.captionPos;
        r->captionWidth = b.captionGap;
        r->picture.displayMode = b.sizeFixed;
    }
    static void linkFrom(const ObjPropLink& l, ObjLinkRec* out) {
        *out = ObjLinkRec{};
        // `out` has just been cleared, so a kind below 0 takes away a link the object had before.
        if (l.kind < 0) return;
        Obj_SetFieldText(out->path, Obj_FieldText(l.target));
        // Bounded by the smaller of the two arrays, so neither is overrun if their sizes differ.
        std::copy_n(l.bookmark, std::min(kLinkBookmarkUnits, kObjBookmarkUnits), out->bookmark);
        out->kind = l.kind == 2 ? kLinkAddress : 0;
    }
    static void contextFrom(const DrawPlacement& p, ObjPropContext* context) {
        // An object without a place on a page leaves the context's position values as they were
        // set up.
        if (!p.placed) return;
        context->x = p.pageX;
        context->y = p.pageY;
        // The paragraph's reference point is known only from the present
        // offsets of an object anchored to it.
        if (p.anchor == kAnchorPara && p.xOffset >= 0 && p.yOffset >= 0) {
            // With the object at page x 3000 and an offset of 500, the paragraph's reference point
            // is at 2500. A negative offset is no distance to subtract, so the point is then left
            // unset.
            context->paraX = p.pageX - p.xOffset;
            context->paraY = p.pageY - p.yOffset;
        }
    }
    static void boxFrom(const DrawPlacement& p, ObjPropBox* b, ObjPropContext* context) {
        b->width = p.width;
        b->height = p.height;
        std::copy(p.outer, p.outer + 4, b->outer);
        std::copy(p.inner, p.inner + 4, b->inner);
        b->anchor = p.anchor;
        b->flow = p.flow;
        // Alignment is taken from the raw offset, which carries it; the distance next to it is
        // raised to 0 for the sheet.
        b->hAlign = alignOf(p.xOffset);
        b->xOffset = std::max(p.xOffset, 0);
        b->vAlign = alignOf(p.yOffset);
        b->yOffset = std::max(p.yOffset, 0);
        b->captionPos = p.captionPos;
        contextFrom(p, context);
    }
    // Starts from a copy of the old placement and replaces only what the sheet edits. offsetOf()
    // folds each alignment and distance back into one number.
    static DrawPlacement placementFrom(const DrawPlacement& p, const ObjPropBox& b) {
        DrawPlacement out = p;
        out.width = b.width;
        out.height = b.height;
        std::copy(b.outer, b.outer + 4, out.outer);
        std::copy(b.inner, b.inner + 4, out.inner);
        out.anchor = b.anchor;
        out.flow = b.flow;
        out.xOffset = offsetOf(b.hAlign, b.xOffset);
        out.yOffset = offsetOf(b.vAlign, b.yOffset);
        out.captionPos = b.captionPos;
        return out;
    }
};
DrawingSheet g_drawingSheet;

// A hypertext box's own dialogs: its link, and the property sheet of its box.
class HyperTextDialogsHere final : public HyperTextDialogs {
  public:
    int link(HyperTextRecord* rec, int hide) override { return DlgHyperText_Run(rec, hide); }
    int properties(FloatObj* box) override {
        const int answer = g_drawingSheet.editBox(box);
        return answer < 0 ? -1 : answer > 0 ? 1 : 0;
    }
};
HyperTextDialogsHere g_hyperTextHere;

// A change goes through the property sheet; confirmed with the request to
// go on, the object is entered afterwards.
int modify(int sheetKind, ObjDlgContext& context) {
    ObjPropRecord record;
    record.kind = sheetKind;
    const int answer = DlgObjProp_Run(&record, nullptr);
    if (answer == kSheetConfirmedGoIn) context.afterStep = kGoIn;
    // Any answer but 0 counts as confirmed, so going on into the object is reported as 1, with
    // afterStep telling the two apart.
    return answer != 0 ? 1 : 2;
}

// --- The line dialog -------------------------------------------------------------

constexpr int kAnchorList = 1012;
constexpr int kColourList = 1017;
// In the order start x, start y, end x, end y. initLine() and readLine() both walk their lengths
// in this order and must stay in step with it.
constexpr int kLengthSpins[4] = {1002, 1004, 1007, 1009};
constexpr int kThicknessSpin = 1014;
constexpr int kStyleSpin = 1019;
constexpr int kMaxLength = 27000;
constexpr int kMaxThickness = 18000;
constexpr int kFullStyle = kLineStyleSolid;
// The spins show lengths in the user's unit.
constexpr int kSpinModeUserLength = 71;

// The dialog edits `copy`; `out` is the caller's record and is written only on OK, so Cancel needs
// no undoing.
struct LineDialog {
    LineDlgRecord copy;
    const ObjDlgContext* context = nullptr;
    LineDlgRecord* out = nullptr;
};
// Points to a local of DlgObjProp_RunForLine and is null once that returns, so the functions below
// may use it only during that call.
LineDialog* g_line = nullptr;

void setupSpin(HWND d, int id, int mode, int unit, int high, int value) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, mode);
    // MAKELPARAM keeps 16 bits of each limit, so a limit above 65535 would be cut; 27000 and 18000
    // fit.
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(unit), MAKELPARAM(0, high));
    // A value outside the range shows as the nearest limit, and as OK reads all spins back, that
    // limit is also what gets stored: a thickness of 20000 comes back as 18000.
    SendDlgItemMessage(d, id, kSpinSetValue, static_cast<WPARAM>(std::clamp(value, 0, high)), 0);
}

// Only a full line has a thickness of its own.
void enableThickness(HWND d) {
    EnableWindow(GetDlgItem(d, kThicknessSpin), spinValue(d, kStyleSpin) == kFullStyle);
}

void initLine(HWND d) {
    const LineDlgRecord& r = g_line->copy;
    const std::int32_t lengths[4] = {r.startX, r.startY, r.endX, r.endY};
    // Lengths show in millimetres, as on the property sheet; the user may
    // choose another unit.
    for (int i = 0; i < 4; ++i)
        setupSpin(d, kLengthSpins[i], kSpinModeUserLength, kUnitMm, kMaxLength, lengths[i]);
    setupSpin(d, kThicknessSpin, kSpinModeUserLength, kUnitMm, kMaxThickness, r.thickness);
    // The solid style is the top of this range and also the one value at which enableThickness()
    // opens the thickness spin.
    setupSpin(d, kStyleSpin, kSpinModeLength, kUnitPercent, kFullStyle, r.style);
    for (int k = 0; k < kAnchorKinds; ++k)
        addItem(d, kAnchorList, L20_LoadResString(L20_CurrentResModule(), kFirstAnchorText + k));
    SendDlgItemMessage(d, kAnchorList, kListSetSel,
                       static_cast<WPARAM>(std::clamp(r.anchor, 0, kAnchorKinds - 1)), 0);
    // The list is only disabled, not emptied, so readLine() still gets the anchor shown in it.
    EnableWindow(GetDlgItem(d, kAnchorList), !g_line->context->innerText);
    for (int c = 0; c < kPaletteColours; ++c) addItem(d, kColourList, Paint_ColorName(c));
    SendDlgItemMessage(d, kColourList, kListSetSel,
                       static_cast<WPARAM>(std::clamp(r.colour, 0, kPaletteColours - 1)), 0);
    // Must come after the style spin has its value, since the state is read from that control.
    enableThickness(d);
    SetFocus(GetDlgItem(d, kThicknessSpin));
}

void readLine(HWND d) {
    LineDlgRecord& r = g_line->copy;
    std::int32_t* lengths[4] = {&r.startX, &r.startY, &r.endX, &r.endY};
    for (int i = 0; i < 4; ++i) *lengths[i] = spinValue(d, kLengthSpins[i]);
    r.thickness = spinValue(d, kThicknessSpin);
    r.style = spinValue(d, kStyleSpin);
    // A list with no selection answers below 0, which the clamp turns into the first entry.
    r.anchor = std::clamp(selection(d, kAnchorList), 0, kAnchorKinds - 1);
    r.colour = std::clamp(selection(d, kColourList), 0, kPaletteColours - 1);
}

LRESULT lineProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        initLine(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    switch (id) {
        case kStyleSpin:
            if (HIWORD(w) == kSpinValueChanged) enableThickness(d);
            return 1;
        case IDOK:
            // The controls go into the copy first and then the copy goes out whole, so the caller
            // never sees a half-read line.
            readLine(d);
            *g_line->out = g_line->copy;
            L20_EndDialog(d, 1);
            return 1;
        case IDCANCEL:
            L20_EndDialog(d, 2);
            return 1;
        case IDHELP:
            Dlg_ShowHelp(d, "M_RECTANGLE_BOX");
            return 1;
        default:
            return 0;
    }
}

}  // namespace

// The picture source and the number of selected shapes matter only for a picture object: a drawing
// with three shapes selected gets the shapes sheet, with one the drawing sheet. An unknown object
// kind gives -1.
int DlgObjProp_SheetKind(int objectKind, int pictureKind, int selectedShapes) {
    switch (objectKind) {
        case kObjTable:
            return kSheetTable;
        case kObjTextBox:
        case kObjButton:
            return kSheetBox;
        case kObjHyperText:
            return kSheetHyperText;
        case kObjEquation:
            return kSheetEquation;
        case kObjPicture:
            if (pictureKind == kPicOle) return kSheetOle;
            if (pictureKind == kPicDrawing)
                return selectedShapes > 1 ? kSheetShapes : kSheetDrawing;
            return kSheetPicture;
        default:
            return -1;
    }
}

int DlgObjProp_RunForTable(TableSizeRecord* record, ObjDlgContext& context) {
    // Without `insert` an existing object is being changed, which goes through the property sheet.
    // Only a new table is asked for its size, and it is entered only after that is confirmed.
    if (!context.insert) return modify(kSheetTable, context);
    if (DlgTableSize_Run(record) != 1) return 2;
    context.afterStep = kGoIn;
    return 1;
}

int DlgObjProp_RunForBoxes(int objectKind, ObjDlgContext& context) {
    if (!context.insert)
        return modify(DlgObjProp_SheetKind(objectKind, 0, context.selectedShapes), context);
    // Text boxes, buttons and the like need no question and are confirmed at once. For hypertext
    // the step is set before the link is asked for, so callers should look at the answer before
    // afterStep.
    context.afterStep = kGoIn;
    if (objectKind != kObjHyperText) return 1;
    return DlgHyperText_Run(nullptr, 0) ? 1 : 2;
}

int DlgObjProp_RunForEquation(ObjDlgContext& context) {
    if (!context.insert) return modify(kSheetEquation, context);
    context.afterStep = kGoIn;
    return 1;
}

int DlgObjProp_RunForPicture(ObjDlgData* record, ObjDlgContext& context) {
    ObjPictureRec& pic = record->picture;
    if (!context.insert)
        return modify(DlgObjProp_SheetKind(kObjPicture, pic.source, context.selectedShapes),
                      context);
    // The chooser fills a path of its own size.
    char path[kPropPathBytes] = {};
    Obj_SetFieldText(path, Obj_FieldText(pic.path));
    // The path is edited in the local buffer and copied to the record only after a choice. The
    // source goes in by address, so the chooser works on the record's own field.
    if (!DlgUtil_AskPictureFile(nullptr, path, nullptr, &pic.source, 1)) return 2;
    Obj_SetFieldText(pic.path, Obj_FieldText(path));
    return 1;
}

int DlgObjProp_RunForLine(LineDlgRecord* record, ObjDlgContext& context) {
    LineDialog state{*record, &context, record};
    g_line = &state;
    // The modal call returns only when the dialog has closed, which is why the dialog's state can
    // live on this stack frame.
    const int result = Dlg_RunModal(kLineTemplate, nullptr, &lineProc, record);
    g_line = nullptr;
    return result == 1 ? 1 : 2;
}

int DlgPic_AskPath(const std::string& fileName, std::string* folder, int* changeLink) {
    const std::string title = L20_LoadResString(L20_CurrentResModule(), kPicPathTitle);
    const int answer = Dlg20_BrowseDir(title, fileName, folder, "PIC_PATH_HELP", changeLink);
    // Turns the folder dialog's 0 into -1; other answers pass through unchanged.
    return answer == 0 ? -1 : answer;
}

int DlgObj_AskObjectFile(std::string* path) {
    // The chooser starts where the last object's file was found.
    static char folder[1024] = {};
    // Worked out on the first call only. The static buffer, folder and "*.*" together, is then
    // lent to the chooser as writable space, and later calls start from what it holds.
    if (!folder[0])
        std::snprintf(folder, sizeof folder, "%s*.*",
                      Dlg20_StartFolder("InsertObjectFile", L20_GetDir(kDirDocuments)).c_str());
    OneKindFileQuestion q;
    q.kind = L20_LoadResString(L20_CurrentResModule(), kAllFilesKind);
    q.pattern = "*.*";
    q.dirPattern = std::span<char>(folder, sizeof folder);
    q.title = L20_LoadResString(L20_CurrentResModule(), kObjectFileTitle);
    q.options = kFdMustExist | kFdHideReadOnly;
    q.name = "InsertObjectFile";
    *path = Dlg20_AskOneKindFile(q);
    // An empty path means that nothing was chosen and is answered with 2, like a cancelled dialog.
    // The caller's string has been emptied by then.
    return path->empty() ? 2 : 1;
}

void Dlg_InstallObjectDialogs() {
    // The links keep pointers to file-level objects, which last as long as the program.
    g_pictureDialogs.install(&g_objectDialogs);
    g_drawAttrDialogs.install(&g_drawingSheet);
    g_hyperTextDialogs.install(&g_hyperTextHere);
}
