// The object property record: a new object's defaults, the record of an
// object in the text, the store step that applies a record, and the size
// a new picture takes where it will stand.
#include "objects/object_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "layout/text/column_geometry.h"
#include "layout/text/line_positions.h"
#include "model/control_codes.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/small_controls.h"
#include "model/page_setup.h"
#include "model/subtext.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_tail.h"
#include "objects/tables/hypertext_box.h"
#include "objects/tables/table_cells.h"
#include "objects/tables/table_config.h"
#include "objects/tables/table_pen.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"

namespace {

// The margin a new table starts with on all four sides, both inside its cells and around the
// table.
constexpr std::int32_t kTableMargin = 35;
// Added to a cell's left and right margins for the least width of a column: with the default
// margins 35 + 35 + 71 = 141.
constexpr std::int32_t kTableCellExtra = 71;
constexpr std::int32_t kBoxMargin = 213;
constexpr std::int32_t kButtonMargin = 14;
// Above and below a button's text: its glyphs reach the top of their line,
// and without room they touch the button's border.
constexpr std::int32_t kButtonTextRoom = 57;
// Serves as the least size of a new text box in the body, as a button's width when no text is
// marked, and as the least room a picture is fitted to.
constexpr std::int32_t kLeastBoxSize = 1800;
// Outside the body a new text box is made this much narrower and this much higher.
constexpr std::int32_t kInnerTextShrink = 25;
constexpr std::int32_t kLeastCellRoom = 142;
constexpr std::int32_t kRoomGap = 71;
// Together with the contrast below this is how a watermark is kept: storePicture writes the pair
// and Ctrl_ObjLoadFrom knows a watermark by it, so a changed number would no longer match pictures
// already stored.
constexpr std::int32_t kWatermarkBrightness = 70;
constexpr std::int32_t kWatermarkContrast = -50;
// Beside an object (positions 4 and up) the caption is as wide as the
// record says, with the gap.
constexpr std::int32_t kCaptionBeside = 4;
// Being at least kCaptionBeside, this makes Ctrl_ObjStore keep a caption width for an equation.
constexpr std::int32_t kEquationCaptionPos = 8;

// The box or picture whose text is being edited.
FloatObj* beingEdited() {
    if (!g_curDoc) return nullptr;
    // A cell's or a drawing's text is reached through g_curObj, a caption through the control
    // recorded in the edit state, so the two cases read different handles.
    if (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing)
        return CtrlData_Obj(g_curObj->obj);
    if (g_edit->subEditType >= kSubFigureCaption && g_edit->subEditType != kSubComment)
        return CtrlData_Obj(g_edit->editCtrl);
    return nullptr;
}

// True only in a table's cell: the text of a text box, a button or an equation has the same text
// kind, and the box kind tells them apart.
bool inTableCell() {
    if (!g_curDoc || g_edit->textKind != kTextCell) return false;
    const FloatObj* box = CtrlData_Obj(g_curObj->obj);
    return box && box->box.kind == kBoxTable;
}

bool inBody() {
    return g_curDoc && Doc_InBodyText();
}

// The width of the caret's column. In the body it is that of the caret's
// page: the page the layout last loaded may have other columns (a text box
// made on a page in two columns took the width of a page in one).
std::int32_t columnWidth() {
    if (inBody() && g_caret->para) {
        // The page is found from the line the caret is in, not from the paragraph alone, since a
        // paragraph may run over pages with different columns.
        PagePos pos{g_caret->para, Line_OfIndex(g_caret->para, g_caret->index)};
        Layout_LocatePos(&pos);
        ColumnValues cols;
        Layout_PageColumns(PageSource::kCurrent, pos.page, &cols);
        if (cols.width > 0) return cols.width;
    }
    // Reached outside the body, without a caret, or when the page gives no column width; 9000
    // stands in when there is no page geometry either.
    return g_pageGeom && g_pageGeom->columnWidth > 0 ? g_pageGeom->columnWidth : 9000;
}

// The caret's x within its line, 0 without a caret.
std::int32_t caretX() {
    return g_view ? g_view->caretXInLine : 0;
}

// Hands the line back as well, so that blockExtent can tell whether both ends stand on one line.
std::int32_t xOf(const TextPos& p, std::int32_t* line) {
    *line = Line_OfIndex(p.para, p.index);
    return Layout_LineXOfIndex(p.para, *line, p.index);
}

// How wide the marked text is: its ends' distance on one line, the column
// across lines (two neighbouring lines whose end lies left of the start
// reach round the column).
std::int32_t blockExtent() {
    // With no document, or a block that is not linear, the extent is 0, which sizeButton takes as
    // nothing marked.
    if (!g_curDoc || (g_block->mode & kBlockKindMask) != kBlockLinear) return 0;
    const TextPos& a = g_block->start;
    const TextPos& b = g_block->end;
    // Paragraphs without lines have no positions to measure, so they too count as nothing marked.
    if (!a.para || !b.para || a.para->lineCount <= 0 || b.para->lineCount <= 0) return 0;
    std::int32_t lineA = 0, lineB = 0;
    const std::int32_t xa = xOf(a, &lineA), xb = xOf(b, &lineB);
    // May be zero or negative, when the end does not lie right of the start; sizeButton then falls
    // back to kLeastBoxSize.
    if (a.para == b.para && lineA == lineB) return xb - xa;
    // Neighbouring lines are two successive lines of one paragraph, or the last line of a
    // paragraph and the first of the next.
    const bool neighbours =
        (a.para == b.para && lineB == lineA + 1) ||
        (a.para->next == b.para && lineA == a.para->lineCount - 1 && lineB == 0);
    // With a column of 9000, a start at 7000 and an end at 1500, the text takes 1500 + 9000 - 7000
    // = 3500.
    if (neighbours && xb < xa) return xb + columnWidth() - xa;
    return columnWidth();
}

}  // namespace

// Every kind but pictures and lines shares the box code, so a code alone does not give the kind
// back; Ctrl_ObjBoxKindOf supplies the rest.
int Ctrl_ObjCodeOfKind(int kind) {
    switch (kind) {
        case kObjPicture:
            return kCtrlImage;
        case kObjLine:
            return kCtrlLine;
        default:
            return kCtrlBox;
    }
}

// Pictures and lines also get kBoxTable here, as createAtCaret asks for a line's box kind too; the
// result has a meaning only for kinds whose code is kCtrlBox.
std::int32_t Ctrl_ObjBoxKindOf(int kind) {
    switch (kind) {
        case kObjTextBox:
            return kBoxTextBox;
        case kObjButton:
            return kBoxButton;
        case kObjEquation:
            return kBoxEquation;
        case kObjHyperText:
            return kBoxHyperText;
        default:
            return kBoxTable;
    }
}

// Reads the counts and margins already in the record, so it must run after they are set, and again
// when the counts change, as Ctrl_TableCreate does.
void Ctrl_ObjSizeTable(ObjDlgData* r) {
    const std::int32_t cols = std::max(r->table.cols, 1), rows = std::max(r->table.rows, 1);
    // The table fills the column unless its columns need more: in a column of 9000 with default
    // margins, 3 columns need 423 and the table gets 9000 - 70 = 8930.
    r->innerWidth = std::max(cols * (r->inner[0] + r->inner[1] + kTableCellExtra),
                             columnWidth() - r->outer[0] - r->outer[1]);
    r->innerHeight = (Tbl_CaretCharSize() + r->inner[2] + r->inner[3]) * rows;
    r->table.sizeFromColumn = 1;
}

namespace {

// Needs the outer margins set before it.
void sizeTextBox(ObjDlgData* r) {
    // The box takes what is left of the line after the caret: in a column of 9000 with margins of
    // 213, a caret at 2000 gives 6574, while one at 8000 leaves 574 and so gives 1800.
    r->innerWidth = std::max(columnWidth() - caretX() - r->outer[0] - r->outer[1], kLeastBoxSize);
    r->innerHeight = Tbl_CaretCharSize() + r->inner[2] + r->inner[3];
    if (inBody()) {
        r->innerHeight = std::max(r->innerHeight, kLeastBoxSize);
    } else {
        // This comes after the least width was applied, so outside the body the width can be 1775;
        // the height has no least size there.
        r->innerHeight += kInnerTextShrink;
        r->innerWidth -= kInnerTextShrink;
    }
}

// The button is made as wide as the marked text it will take in, plus its side margins; without
// marked text that is 1800 + 14 + 14 = 1828.
void sizeButton(ObjDlgData* r) {
    std::int32_t extent = blockExtent();
    if (extent <= 0) extent = kLeastBoxSize;
    r->innerWidth = extent + r->inner[0] + r->inner[1];
    r->innerHeight = Tbl_CaretCharSize() + r->inner[2] + r->inner[3];
}

// The nearest earlier object of the kind before the caret: a box only of
// the kind's box kind, a picture only from a file, OLE or copy.
const FloatObj* previousOfKind(int kind) {
    // The search goes by control code, which several kinds share, so the test given to it checks
    // the kind as well. The object returned is the one in the text, not a copy.
    TextPos found;
    int code = 0;
    const int want = Ctrl_ObjCodeOfKind(kind);
    if (!Ctrl_FindPrev(want, &found, &code, [kind](const HChar* unit) {
            return Ctrl_ObjKindOf(Ctrl_Obj(unit)) == kind &&
                   (kind != kObjPicture || Ctrl_Obj(unit)->pic.source <= kPicEmbedded);
        }))
        return nullptr;
    return Ctrl_Obj(Para_Text(found.para) + found.index);
}

// An alignment has no field of its own in the object: it is stored as a special value in the
// offset, which replaces the number given. Ctrl_ObjLoadFrom takes the two apart again with
// Obj_AlignChoice.
std::int32_t storedOffset(std::int32_t choice, std::int32_t offset) {
    switch (choice) {
        case 1:
            return kAlignNear;
        case 2:
            return kAlignCentred;
        case 3:
            return kAlignFar;
        default:
            return offset;
    }
}

// The four values run left, right, top, bottom, the order every margin array of the record has.
// For a box the inner ones are the margins of its cells, not those of the object.
void marginsOf(const ObjGeom& g, bool box, std::int32_t (&inner)[4], std::int32_t (&outer)[4]) {
    const std::int32_t in[4] = {box ? g.cellLeft : g.innerLeft, box ? g.cellRight : g.innerRight,
                                box ? g.cellTop : g.innerTop, box ? g.cellBottom : g.innerBottom};
    std::copy(in, in + 4, inner);
    const std::int32_t out[4] = {g.outerLeft, g.outerRight, g.outerTop, g.outerBottom};
    std::copy(out, out + 4, outer);
}

// Only placement, outer margins and a few settings of the kind are taken over; size, content, link
// and a picture's look stay the new object's own. The load goes into a scratch record so that the
// defaults in r are not cleared.
void takePrevious(ObjDlgData* r, const FloatObj& prev, int kind) {
    ObjDlgData p;
    Ctrl_ObjLoadFrom(&prev, &p, kind);
    r->anchor = p.anchor;
    r->hAlign = p.hAlign;
    r->xOffset = p.xOffset;
    r->vAlign = p.vAlign;
    r->yOffset = p.yOffset;
    r->flow = p.flow;
    std::copy(p.outer, p.outer + 4, r->outer);
    // Tables, text boxes and buttons keep the default cell margins.
    if (kind == kObjPicture || kind == kObjEquation) std::copy(p.inner, p.inner + 4, r->inner);
    // An equation's caption position is fixed by Ctrl_ObjStore, and a line has no caption.
    if (kind != kObjEquation && kind != kObjLine) {
        r->captionPos = p.captionPos;
        r->captionWidth = p.captionWidth;
    }
    if (kind == kObjPicture) std::copy(p.picture.options, p.picture.options + 4, r->picture.options);
    if (kind == kObjEquation) r->lineWidthFlag = p.lineWidthFlag;
}

// Reduces the kind to two values, as linkBytes does, so that a link loaded and stored unchanged
// keeps its kind.
std::int32_t linkKindOf(const LinkRec& l) {
    return l.kind == kLinkAddress ? kLinkAddress : 0;
}

void loadLink(const FloatObj& obj, ObjLinkRec* out) {
    *out = ObjLinkRec{};
    LinkRec l;
    // Without a link the record stays as just cleared.
    if (!Mark_LinkOf(obj, &l)) return;
    Obj_SetFieldText(out->path, l.path);
    // One unit less than the field holds is copied at most, which leaves room for the end of the
    // string.
    std::copy_n(l.bookmark.begin(), std::min<std::size_t>(l.bookmark.size(), kObjBookmarkUnits - 1),
                out->bookmark);
    out->kind = linkKindOf(l);
}

// The link record bytes of a record's link; empty for none.
std::vector<std::byte> linkBytes(const ObjLinkRec& l) {
    // A negative kind is how a record says that it has no link.
    if (l.kind < 0) return {};
    // Cleared first, so that parts the copies below do not reach are the same each time; storeLink
    // compares the resulting bytes.
    HyperTextRecord rec{};
    std::memcpy(rec.target, l.path, std::min(sizeof rec.target, sizeof l.path));
    std::copy_n(l.bookmark, std::min(kHyperBookmarkUnits, kObjBookmarkUnits), rec.bookmark);
    rec.kind = l.kind == kLinkAddress ? kLinkAddress : 0;
    return HyperText_LinkBytes(rec);
}

// Bytes and flag change together: whenever new bytes are stored, the flag is set if there are any
// and cleared if there are none. Equal bytes report no change.
int storeLink(FloatObj* obj, std::vector<std::byte>* bytes, const ObjLinkRec& l) {
    std::vector<std::byte> now = linkBytes(l);
    if (now == *bytes) return 0;
    *bytes = std::move(now);
    if (bytes->empty())
        obj->flags &= ~kObjHasLinkRecord;
    else
        obj->flags |= kObjHasLinkRecord;
    return kObjChangedFlags;
}

// Each setting is compared with the object's before it is written, so the returned bits name real
// changes only and an unchanged record returns 0.
int storePicture(FloatObj* obj, const ObjDlgData& r) {
    int bits = 0;
    const ObjPictureRec& p = r.picture;
    std::uint32_t flags = obj->flags;
    flags = p.options[0] ? (flags | kPicBorder) : (flags & ~kPicBorder);
    // This option is stored the other way round: 1 in the record means the inverted bit is clear,
    // and Ctrl_ObjLoadFrom reads it back the same way.
    flags = p.options[1] ? (flags & ~kPicInvertedBit) : (flags | kPicInvertedBit);
    if (flags != obj->flags) {
        obj->flags = flags;
        bits |= kObjChangedFlags;
    }
    if (p.options[2] != Pic_ParamA(obj) || p.options[3] != Pic_ParamB(obj)) {
        Pic_SetParams(obj, p.options[2], p.options[3]);
        bits |= kObjChangedFlags;
    }
    // A watermark overrides the brightness and contrast the record gives.
    const int brightness = p.watermark ? kWatermarkBrightness : p.brightness;
    const int contrast = p.watermark ? kWatermarkContrast : p.contrast;
    if (brightness != Pic_Brightness(obj) || contrast != Pic_Contrast(obj) ||
        p.effect != Pic_Effect(obj)) {
        Pic_SetLook(obj, brightness, contrast, p.effect);
        bits |= kObjChangedFlags;
    }
    if (p.displayMode != Pic_FixedSize(obj)) {
        Pic_SetFixedSize(obj, p.displayMode);
        bits |= kObjChangedFlags;
    }
    const std::string file = Pic_SourceName(obj);
    // A linked picture whose file could not be measured yet gets its natural size as soon as the
    // file is found; until then the flag stays and the next store tries again.
    if ((obj->flags & kPicNotMeasured) && obj->pic.source == kPicLinked) {
        std::int32_t w = 0, h = 0;
        const std::string found = Pic_FindLinkedFile(file);
        if (!found.empty() && L20_PicMeasure(found, &w, &h)) {
            Pic_SetNatural(obj, w, h);
            obj->flags &= ~kPicNotMeasured;
            bits |= kObjChangedSize;
        }
    }
    // The bit is flipped once only, because the pending flag goes as soon as the file is found. It
    // must follow the option step above, which would otherwise overwrite the flipped bit.
    if ((obj->flags & kPicPcxPending) && !Pic_FindLinkedFile(file).empty()) {
        obj->flags &= ~kPicPcxPending;
        // The length check keeps size() - 4 from wrapping round for a name shorter than four
        // characters.
        std::string ext = file.size() >= 4 ? file.substr(file.size() - 4) : "";
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ext == ".pcx") obj->flags ^= kPicInvertedBit;
    }
    bits |= storeLink(obj, &obj->pic.link, p.link);
    return bits;
}

int storeLine(FloatObj* obj, const ObjDlgData& r) {
    ObjLineRec l = r.line;
    // Outside the body a line can only stand as a character, whatever anchor the record asks for.
    l.anchor = inBody() ? std::clamp(l.anchor, 0, 3) : kAnchorChar;
    // Compared before Line_Store applies the record to the object.
    const int bits = l.anchor != obj->anchor ? kObjChangedAnchor : 0;
    Line_Store(obj, l);
    Ctrl_ObjUpdateOuterSize(obj);
    // A line always reports a changed size, even when its record is the same as before.
    return bits | kObjChangedSize;
}

// Landscape swaps the stored sides, here and in paperLength. Both read g_docInfo without a check,
// so the caller must have made sure of it.
std::int32_t paperWidth() {
    const PageSetup& s = g_docInfo->pageSetup;
    return (s[kPsOrientation] & kPsLandscape) ? s[kPsLength] : s[kPsWidth];
}
std::int32_t paperLength() {
    const PageSetup& s = g_docInfo->pageSetup;
    return (s[kPsOrientation] & kPsLandscape) ? s[kPsWidth] : s[kPsLength];
}

}  // namespace

// The order matters: the record is cleared, the kind's defaults are set, the previous object's
// settings go over them, and a picture is measured last.
void Ctrl_ObjDialogInit(ObjDlgData* r, int kind, int fromPrevious) {
    // A picture's file, when the caller named one, is what it is sized by.
    char path[kObjPathBytes] = {};
    // Clearing the record would lose the path, so it is set aside first. For other kinds the path
    // ends up empty.
    if (kind == kObjPicture) std::memcpy(path, r->picture.path, sizeof path);
    *r = ObjDlgData{};
    std::memcpy(r->picture.path, path, sizeof path);
    r->picture.path[kObjPathBytes - 1] = 0;
    r->keepSpacing = 1;
    switch (kind) {
        case kObjTable:
            // While a table drawing tool is active the table starts as a single cell; otherwise
            // the counts last kept by Ctrl_SetTableDefaultSize are used.
            if (Tbl_DrawTool() != 0) {
                r->table.cols = r->table.rows = 1;
            } else {
                Ctrl_TableDefaultSize(&r->table.cols, &r->table.rows);
            }
            std::fill(std::begin(r->inner), std::end(r->inner), kTableMargin);
            std::fill(std::begin(r->outer), std::end(r->outer), kTableMargin);
            Ctrl_ObjSizeTable(r);
            break;
        case kObjTextBox:
            std::fill(std::begin(r->outer), std::end(r->outer), kBoxMargin);
            sizeTextBox(r);
            break;
        case kObjButton:
        case kObjHyperText:
            r->inner[0] = r->inner[1] = r->outer[0] = r->outer[1] = kButtonMargin;
            r->inner[2] = r->inner[3] = kButtonTextRoom;
            sizeButton(r);
            if (kind == kObjHyperText) {
                r->button.link.kind = 0;
                r->button.bookmarks = nullptr;  // the dialog layer gives its own
            }
            break;
        case kObjEquation:
            // No size is set here: createAtCaret gives an equation kEmptyEquationSize when either
            // side is not positive.
            r->outer[0] = r->outer[1] = kButtonMargin;
            break;
        case kObjPicture:
            if (inBody()) {
                r->anchor = kAnchorPara;
                r->flow = kFlowBeside;
            }
            // In a table cell the picture keeps the cleared record's outer margins.
            if (!inTableCell()) std::fill(std::begin(r->outer), std::end(r->outer), kBoxMargin);
            r->picture.source = kPicLinked;
            r->picture.naturalSize = 1;
            r->picture.options[0] = 0;
            r->picture.options[1] = 1;
            break;
        case kObjLine: {
            r->keepSpacing = 0;
            // At the caret's height: a line anchored to its paragraph stands
            // at its offset below the line its anchor is in, which is the
            // caret's, and one standing as a character is in that line.
            r->line = ObjLineRec{inBody() ? kAnchorPara : kAnchorChar, 0, 0, columnWidth() - 1, 0,
                                 kDefaultLineWidth, kLineStyleSolid, 0};
            // storeLine reads the anchor from the line part only; the record's general anchor is
            // kept equal to it.
            r->anchor = r->line.anchor;
            break;
        }
        default:
            break;
    }
    if (fromPrevious && g_curDoc && kind != kObjLine) {
        if (const FloatObj* prev = previousOfKind(kind)) takePrevious(r, *prev, kind);
    }
    if (kind == kObjPicture) {
        // The size follows from where the picture will stand, as found.
        L20_ErrorPush();
        // Reads the anchor, offsets and margins, so it comes after takePrevious may have changed
        // them. The result is ignored: a file not found just leaves the size unset.
        Ctrl_ObjMeasurePicture(r);
        L20_ErrorPop();
    }
}

// On a missing object or another kind it returns 0 and leaves the record untouched; otherwise
// nothing of the record's earlier content survives.
int Ctrl_ObjLoadFrom(const FloatObj* obj, ObjDlgData* r, int kind) {
    if (!obj || Ctrl_ObjKindOf(obj) != kind) return 0;
    *r = ObjDlgData{};
    const ObjGeom& g = obj->geom;
    r->innerWidth = g.innerWidth;
    r->innerHeight = g.innerHeight;
    marginsOf(g, obj->code == kCtrlBox, r->inner, r->outer);
    r->anchor = obj->anchor;
    r->flow = obj->flow;
    // A non-zero choice means that the stored offset is an alignment value and no distance, so the
    // record's offset is then 0.
    r->hAlign = Obj_AlignChoice(obj->xOffset);
    r->xOffset = r->hAlign ? 0 : obj->xOffset;
    r->vAlign = Obj_AlignChoice(obj->yOffset);
    r->yOffset = r->vAlign ? 0 : obj->yOffset;
    // Beside its paragraph an object stands at an offset below it only.
    if (obj->anchor == kAnchorPara && r->vAlign != 0) r->vAlign = 0;
    r->keepSpacing = obj->keepSpacing;
    r->createMode = kCreateNothing;
    if (obj->code != kCtrlLine) {
        // The stored width includes the gap and the record's does not: it is taken off here and
        // added again in Ctrl_ObjStore, so loading and storing leave the width as it was.
        r->captionPos = obj->captionPos;
        r->captionWidth = obj->captionPos >= kCaptionBeside ? g.captionWidth - kCaptionGap : 0;
    }
    switch (kind) {
        case kObjTable:
            // The counts come from the highest column and row of the cells in use: cells reaching
            // column 2 and row 1 give 3 columns and 2 rows, and no cell in use gives 0 by 0.
            r->table.cols = r->table.rows = 0;
            for (const TableCell& c : obj->box.cells) {
                if (!c.inUse) continue;
                r->table.cols = std::max<std::int32_t>(r->table.cols, c.col + 1);
                r->table.rows = std::max<std::int32_t>(r->table.rows, c.row + 1);
            }
            r->kindValue = g.kindValue1;
            break;
        case kObjTextBox:
        case kObjButton:
            r->kindValue = g.kindValue1;
            break;
        case kObjHyperText:
            r->kindValue = g.kindValue1;
            loadLink(*obj, &r->button.link);
            break;
        case kObjEquation:
            r->lineWidthFlag = (obj->flags & kObjWidthFollowsLine) ? 1 : 0;
            break;
        case kObjPicture: {
            ObjPictureRec& p = r->picture;
            p.source = obj->pic.source;
            Obj_SetFieldText(p.path, Pic_SourceName(obj));
            p.options[0] = (obj->flags & kPicBorder) ? 1 : 0;
            p.options[1] = (obj->flags & kPicInvertedBit) ? 0 : 1;
            p.options[2] = Pic_ParamA(obj);
            p.options[3] = Pic_ParamB(obj);
            p.effect = Pic_Effect(obj);
            p.brightness = Pic_Brightness(obj);
            p.contrast = Pic_Contrast(obj);
            // A picture set by hand to brightness 70 and contrast -50 reads as a watermark too, as
            // nothing else marks one.
            p.watermark =
                p.brightness == kWatermarkBrightness && p.contrast == kWatermarkContrast ? 1 : 0;
            p.displayMode = Pic_FixedSize(obj);
            r->kindValue = p.displayMode;
            loadLink(*obj, &p.link);
            break;
        }
        case kObjLine:
            r->line = Line_Get(obj);
            break;
        default:
            break;
    }
    return 1;
}

// Returns 0 and leaves the record as it is when the caret has no object or one of another kind.
int Ctrl_ObjDialogLoad(ObjDlgData* r, int kind) {
    std::int32_t found = -1;
    const FloatObj* obj = Ctrl_ObjAtCaret(&found);
    if (!obj || found != kind) return 0;
    return Ctrl_ObjLoadFrom(obj, r, kind);
}

// Returns which parts changed, so that Ctrl_ObjModify can do just the layout work needed. 0 means
// either nothing to report or an object that is not of this kind.
int Ctrl_ObjStore(FloatObj* obj, const ObjDlgData& r, int kind) {
    if (!obj || Ctrl_ObjKindOf(obj) != kind) return 0;
    if (kind == kObjLine) return storeLine(obj, r);
    int bits = 0;
    ObjGeom& g = obj->geom;
    // Outside the body only the object being edited keeps its anchor.
    const std::int32_t anchor =
        inBody() || obj == beingEdited() ? std::clamp(r.anchor, 0, 3) : kAnchorChar;
    if (anchor != obj->anchor) bits |= kObjChangedAnchor;
    obj->anchor = anchor;
    // An object standing as a character is placed by its line, so offsets and alignments of the
    // record are dropped.
    const std::int32_t x = anchor == kAnchorChar ? 0 : storedOffset(r.hAlign, r.xOffset);
    const std::int32_t y = anchor == kAnchorChar ? 0 : storedOffset(r.vAlign, r.yOffset);
    obj->xOffset = x;
    obj->yOffset = y;
    const std::int32_t flow = std::clamp(r.flow, 0, 2);
    if (flow != obj->flow) bits |= kObjChangedFlow;
    obj->flow = flow;
    const bool box = obj->code == kCtrlBox;
    if (box) {
        const std::int32_t cell[4] = {g.cellLeft, g.cellRight, g.cellTop, g.cellBottom};
        // Changed cell margins have a bit of their own, since they call for a new layout of the
        // cells; for other objects changed inner margins count as a changed size.
        if (!std::equal(cell, cell + 4, r.inner)) bits |= kObjChangedCellMargins;
        Geom_SetCellMargins(g, r.inner);
    } else {
        const std::int32_t in[4] = {g.innerLeft, g.innerRight, g.innerTop, g.innerBottom};
        if (!std::equal(in, in + 4, r.inner)) bits |= kObjChangedSize;
        Geom_SetInnerMargins(g, r.inner);
    }
    const std::int32_t out[4] = {g.outerLeft, g.outerRight, g.outerTop, g.outerBottom};
    if (!std::equal(out, out + 4, r.outer)) bits |= kObjChangedSize;
    Geom_SetOuterMargins(g, r.outer);
    // A picture takes a new size only when both sides stay positive.
    const bool sizeOk = kind != kObjPicture || (r.innerWidth > 0 && r.innerHeight > 0);
    if (sizeOk && (r.innerWidth != g.innerWidth || r.innerHeight != g.innerHeight)) {
        // For kinds other than pictures a side of zero or less is raised to 1, so no stored side
        // is below 1.
        g.innerWidth = std::max(r.innerWidth, 1);
        g.innerHeight = std::max(r.innerHeight, 1);
        bits |= kObjChangedSize;
    }
    std::int32_t captionPos = std::clamp(r.captionPos, 0, 8);
    // Overrides the record, so an equation's caption position cannot be changed from outside.
    if (kind == kObjEquation) captionPos = kEquationCaptionPos;
    if (captionPos != obj->captionPos) bits |= kObjChangedSize;
    obj->captionPos = captionPos;
    if (captionPos < kCaptionBeside) {
        g.captionWidth = 0;
    } else {
        // A record width of 0 or less stores the gap alone, which loads back as 0.
        const std::int32_t width = std::max(r.captionWidth, 0) + kCaptionGap;
        if (width != g.captionWidth) bits |= kObjChangedSize;
        g.captionWidth = width;
        g.captionHeight = 0;
    }
    obj->keepSpacing = r.keepSpacing;
    if (kind == kObjEquation) {
        const std::uint32_t flags = r.lineWidthFlag ? (obj->flags | kObjWidthFollowsLine)
                                                    : (obj->flags & ~kObjWidthFollowsLine);
        if (flags != obj->flags) bits |= kObjChangedFlags;
        obj->flags = flags;
    }
    if (kind == kObjPicture) bits |= storePicture(obj, r);
    if (kind == kObjHyperText) bits |= storeLink(obj, &obj->box.linkRecord, r.button.link);
    // Comes after the margins, size and caption have all been stored.
    Ctrl_ObjUpdateOuterSize(obj);
    return bits;
}

// Replaces the record's inner size by the file's, fitted to the place the record describes. On
// failure the error names the file and the size stays as it was.
int Ctrl_ObjMeasurePicture(ObjDlgData* r) {
    const std::string name = Obj_FieldText(r->picture.path);
    // Naming no file counts as success and leaves the size alone.
    if (name.empty()) return 1;
    const std::string found = Pic_FindLinkedFile(name);
    std::int32_t w = 0, h = 0;
    if (found.empty() || !L20_PicMeasure(found, &w, &h)) {
        L20_SetErrorStr(kErrNoSuchFile, name);
        return 0;
    }
    // Outer and inner margins are both passed, because the size found is that of the picture alone
    // and the margins must fit in the same room.
    Ctrl_ObjDefaultSize(*r, &w, &h, r->outer[0] + r->outer[1] + r->inner[0] + r->inner[1],
                        r->outer[2] + r->outer[3] + r->inner[2] + r->inner[3], r->anchor,
                        r->xOffset, r->yOffset);
    r->innerWidth = w;
    r->innerHeight = h;
    return 1;
}

// Width and height go in as the natural size and come out fitted. Apart from the fit to a cell the
// size is only ever reduced, never enlarged.
void Ctrl_ObjDefaultSize(const ObjDlgData& r, std::int32_t* width, std::int32_t* height,
                         std::int32_t hMargins, std::int32_t vMargins, std::int32_t anchor,
                         std::int32_t x, std::int32_t y) {
    // This case ignores the natural size and its proportions: the picture fills the cell.
    if (r.picture.fitToCell && inTableCell()) {
        // Fitted to the cell: its text area less its margins.
        *width = std::max(g_curObj->textWidth - g_curObj->margins[0] - g_curObj->margins[1], 1);
        *height = std::max(g_curObj->textHeight - g_curObj->margins[2] - g_curObj->margins[3], 1);
        return;
    }
    const std::int32_t column = columnWidth();
    const std::int32_t body =
        g_pageGeom && g_pageGeom->pageHeight > 0 ? g_pageGeom->pageHeight : 13000;
    std::int32_t roomW = column, roomH = body;
    // Inside a cell or a drawing the text area sets the room and the anchor is not looked at.
    if (g_curDoc && (g_edit->textKind == kTextCell || g_edit->textKind == kTextDrawing)) {
        roomW = std::max(g_curObj->textWidth - g_curObj->margins[0] - g_curObj->margins[1],
                         kLeastCellRoom);
        roomH = std::max(g_curObj->textHeight - g_curObj->margins[2] - g_curObj->margins[3],
                         kLeastCellRoom);
    } else if (anchor == kAnchorChar) {
        // With less than 1800 left after the caret the whole column counts as room, as if the
        // picture stood at the start of a line.
        const std::int32_t left = column - caretX();
        roomW = left < kLeastBoxSize ? column : left;
    } else if (anchor == kAnchorPara) {
        // A negative offset counts as 0, so moving the picture out to the left gives it no extra
        // room.
        roomW = column - std::max(x, 0);
    } else if (anchor == kAnchorPage) {
        const std::int32_t textW = g_pageGeom && g_pageGeom->pageWidth > 0 ? g_pageGeom->pageWidth
                                                                           : column;
        roomW = textW - std::max(x, 0);
        roomH = body - std::max(y, 0);
    } else if (g_docInfo) {
        // The remaining anchor measures from the paper's edge; without document settings the
        // column and page height set above stay.
        roomW = paperWidth() - std::max(x, 0);
        roomH = paperLength() - std::max(y, 0);
    }
    // In a column of 9000 with side margins of 213 the room is 9000 - 426 - 71 = 8503. The least
    // room of 1800 holds even where the place itself is smaller.
    roomW = std::max(kLeastBoxSize, roomW - hMargins - kRoomGap);
    roomH = std::max(kLeastBoxSize, roomH - vMargins - kRoomGap);
    std::int64_t w = std::max(1, *width), h = std::max(1, *height);
    // Proportions kept in thousandths, as the ratio is kept.
    if (w > roomW) {
        // A picture of 12000 by 6000 in a room 8503 wide gets the ratio 708, cut down from 708.58,
        // and becomes 8503 by 4248. A ratio cut to 0 still leaves a height of 1.
        const std::int64_t ratio = roomW * 1000 / w;
        w = roomW;
        h = std::max<std::int64_t>(1, h * ratio / 1000);
    }
    // Tests the height as already reduced, and can only narrow the width further, so both sides
    // fit at the end. With room for 1800, 8503 by 4248 gets the ratio 423 and becomes 3596 by
    // 1800.
    if (h > roomH) {
        const std::int64_t ratio = roomH * 1000 / h;
        h = roomH;
        w = std::max<std::int64_t>(1, w * ratio / 1000);
    }
    *width = static_cast<std::int32_t>(w);
    *height = static_cast<std::int32_t>(h);
}

// The table settings take rows before columns, the reverse of this function, so the arguments are
// swapped on purpose, and likewise in Ctrl_TableDefaultSize. Counts outside 1 to kTableMaxCount
// are brought into range before they are kept.
void Ctrl_SetTableDefaultSize(std::int32_t cols, std::int32_t rows) {
    g_tableSettings->setTableDefaultSize(std::clamp(rows, 1, kTableMaxCount),
                                         std::clamp(cols, 1, kTableMaxCount));
}

void Ctrl_TableDefaultSize(std::int32_t* cols, std::int32_t* rows) {
    g_tableSettings->tableDefaultSize(rows, cols);
}
