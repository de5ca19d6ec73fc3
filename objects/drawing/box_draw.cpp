#include "objects/drawing/box_draw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layout/text/column_geometry.h"
#include "layout/text/line_paint.h"
#include "layout/text/page_paint.h"
#include "layout/text/paint_colors.h"
#include "model/controls.h"
#include "model/document.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_text_edit.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/picture_dialog_link.h"
#include "objects/drawing/picture_files.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/equations/eqn_box.h"
#include "objects/ole/ole_presentation.h"
#include "objects/tables/table_paint.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/picture/picture.h"

namespace {

constexpr std::int32_t kGap = kCaptionGap;
constexpr std::uint32_t kShowControlCodes = 0x04;
constexpr std::uint32_t kPicturesHidden = 0x04;
constexpr std::uint32_t kPrintPictures = 0x01;
constexpr std::uint32_t kPrintDrawings = 0x02;
constexpr COLORREF kUndrawnGrey = 0xC0C0C0;
// The handles of a selected object stand this far outside it.
constexpr std::int32_t kHandleMargin = 45;

enum class Contents { kDrawn, kInterrupted, kMissing, kFailed };

bool printing() {
    return g_edit && g_edit->outputTarget != 0;
}

std::int32_t captionWidthBeside(const FloatObj* obj) {
    return obj->captionPos == 4 || obj->captionPos == 5 ? obj->geom.captionWidth : 0;
}

std::int32_t captionHeightAbove(const FloatObj* obj) {
    return obj->captionPos == 1 || obj->captionPos == 3 ? obj->geom.captionHeight : 0;
}

// The frame around the contents and the contents themselves, in page
// units, from the object's top-left.
struct Frames {
    std::int32_t frameLeft, frameTop, frameRight, frameBottom;
    std::int32_t contentLeft, contentTop, contentRight, contentBottom;
    DcRect caption{};
    bool hasCaption = false;
};

Frames framesOf(const FloatObj* obj, std::int32_t x, std::int32_t y) {
    const ObjGeom& g = obj->geom;
    Frames f{};
    f.frameLeft = x + g.outerLeft;
    f.contentLeft = f.frameLeft + g.innerLeft;
    f.contentRight = f.contentLeft + g.innerWidth - 1;
    f.frameRight = f.contentRight + g.innerRight;
    f.frameTop = y + g.outerTop;
    f.contentTop = f.frameTop + g.innerTop;
    f.contentBottom = f.contentTop + g.innerHeight - 1;
    f.frameBottom = f.contentBottom + g.innerBottom;
    f.hasCaption =
        obj->code != kCtrlLine && obj->text && (g.textHeight != 0 || obj->captionPos > 3);
    if (!f.hasCaption) return f;
    const std::int32_t ch = g.captionHeight, cw = g.captionWidth, th = g.textHeight;
    std::int32_t capLeft = f.contentLeft, capRight = f.contentRight + 1, capTop = 0;
    switch (obj->captionPos) {
        case 0:
            capTop = f.frameBottom + kGap;
            break;
        case 1:
            capTop = f.frameTop;
            f.frameTop += ch;
            f.frameBottom += ch;
            f.contentTop += ch;
            f.contentBottom += ch;
            break;
        case 2:
            capTop = f.contentBottom + kGap;
            f.frameBottom += ch;
            break;
        case 3:
            capTop = f.contentTop;
            f.contentTop += ch;
            f.contentBottom += ch;
            f.frameBottom += ch;
            break;
        case 4:
        case 5:
            capLeft = f.frameLeft;
            capRight = f.frameLeft + cw - kGap;
            capTop = obj->captionPos == 4 ? f.frameBottom - th + 1 : f.frameTop;
            f.frameLeft += cw;
            f.contentLeft += cw;
            f.contentRight += cw;
            f.frameRight += cw;
            break;
        case 6:
        case 7:
            capLeft = f.frameRight + kGap;
            capRight = f.frameRight + cw;
            capTop = obj->captionPos == 6 ? f.frameBottom - th + 1 : f.frameTop;
            break;
        default:
            capTop = f.contentTop + (g.innerHeight - th) / 2;
            break;
    }
    // The caption may take its text's height, down to the object's bottom.
    const std::int32_t room = y + g.outerHeight - capTop;
    f.caption = {capLeft, capTop, capRight - capLeft, std::max(0, std::min(th, room))};
    return f;
}

}  // namespace

bool Box_CaptionHolds(const FloatObj* obj, std::int32_t x, std::int32_t y) {
    if (!obj) return false;
    const Frames f = framesOf(obj, 0, 0);
    const DcRect& c = f.caption;
    return f.hasCaption && x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
}

namespace {

bool isPlaceholder(const FloatObj* obj) {
    const bool drawing = obj->code == kCtrlImage && obj->pic.source == kPicDrawing;
    if (obj->code != kCtrlImage) return false;
    if (printing()) {
        const std::uint32_t settings = g_print ? g_print->settings : 0;
        return drawing ? !(settings & kPrintDrawings) : !(settings & kPrintPictures);
    }
    if (drawing) return false;
    if (g_view && (g_view->options & kPicturesHidden)) return true;
    return obj->pic.source == kPicLinked && Pic_SourceName(obj).empty();
}

void outline(HDC dc, const Frames& f, bool solid, bool diagonals) {
    L20_DcSetPen(dc, solid ? DcPenStyle::Solid : DcPenStyle::Dot, 0,
                 solid ? Paint_IndexedColor(0) : kUndrawnGrey);
    L20_DcSetBrush(dc, kColorNone);
    const DcRect r{f.frameLeft, f.frameTop, f.frameRight - f.frameLeft + 1,
                   f.frameBottom - f.frameTop + 1};
    L20_DcRectangle(dc, r);
    if (diagonals) {
        L20_DcLine(dc, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1);
        L20_DcLine(dc, r.x + r.w - 1, r.y, r.x, r.y + r.h - 1);
    }
}

void drawLine(const FloatObj* obj, std::int32_t x, std::int32_t y) {
    const std::int32_t minX = std::min(obj->captionPos, obj->x2);
    const std::int32_t minY = std::min(obj->number, obj->y2);
    Paint_StyledLine(x + obj->captionPos - minX, y + obj->number - minY, x + obj->x2 - minX,
                     y + obj->y2 - minY, Paint_IndexedColor(obj->line.colour), obj->lineWidth,
                     obj->keepSpacing);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isFile(const std::string& path) {
    ErrorScope quiet;
    const int fd = L20_PicOpenRegular(path);
    if (fd < 0) return false;
    L20_FileClose(fd);
    return true;
}

// A PCX name waiting for its check is settled once its file is there: a
// monochrome picture draws with its colours the other way round.
void settlePcxCheck(FloatObj* obj, const std::string& path) {
    if (!(obj->flags & kPicPcxPending)) return;
    obj->flags &= ~kPicPcxPending;
    if (Pic_IsPcxFile(path.c_str())) obj->flags ^= kPicInvertedBit;
}

Contents drawFile(FloatObj* obj, const std::string& path, std::int32_t x, std::int32_t y) {
    if (path.empty()) return Contents::kFailed;
    HDC dc = Paint_Surface();
    ObjGeom& g = obj->geom;
    const std::int32_t natW = Pic_NaturalW(obj), natH = Pic_NaturalH(obj);
    if (g_edit && g_edit->mode == 0 && natW > 0 && natH > 0) {
        ErrorScope quiet;
        std::int32_t w = 0, h = 0, shownW = 0, shownH = 0;
        if (L20_PicRemeasure(path, natW, natH, g.innerWidth, g.innerHeight, &w, &h, &shownW,
                             &shownH)) {
            Pic_SetNatural(obj, w, h);
            if (w != natW) g.innerWidth = shownW;
            if (h != natH) g.innerHeight = shownH;
            Ctrl_ObjUpdateOuterSize(obj);
        }
    }
    PicDrawArgs a;
    a.rect = {x, y, g.innerWidth, g.innerHeight};
    a.naturalW = Pic_NaturalW(obj);
    a.naturalH = Pic_NaturalH(obj);
    a.paramA = Pic_ParamA(obj);
    a.paramB = Pic_ParamB(obj);
    a.normal = (obj->flags & kPicInvertedBit) ? 0 : 1;
    a.brightness = Pic_Brightness(obj);
    a.contrast = Pic_Contrast(obj);
    a.effect = Pic_Effect(obj);
    a.flags = 1;
    // A picture that cannot be drawn is outlined; its error is not the
    // user's business while the page is painted.
    ErrorScope scope;
    return L20_PicDraw(dc, path, a) ? Contents::kDrawn : Contents::kFailed;
}

// The frame decides the size: the picture fills it.
bool drawObjectPicture(HDC dc, const DcRect& clip, const std::string& path, std::int32_t x,
                       std::int32_t y, const ObjGeom& g) {
    PicDrawArgs a;
    a.rect = {x, y, g.innerWidth, g.innerHeight};
    a.naturalW = g.innerWidth;
    a.naturalH = g.innerHeight;
    a.flags = 1;
    ErrorScope scope;
    L20_DcClipPush(dc, clip);
    const bool drawn = L20_PicDraw(dc, path, a) != 0;
    L20_DcClipPop(dc);
    return drawn;
}

Contents drawContents(FloatObj* obj, std::int32_t x, std::int32_t y) {
    HDC dc = Paint_Surface();
    if (!dc) return Contents::kFailed;
    const ObjGeom& g = obj->geom;
    // Negative inner margins crop: the clip starts that much further in.
    DcRect clip{x, y, g.innerWidth, g.innerHeight};
    if (g.innerLeft < 0) {
        clip.x -= g.innerLeft;
        clip.w += g.innerLeft;
    }
    if (g.innerRight < 0) clip.w += g.innerRight;
    if (g.innerTop < 0) {
        clip.y -= g.innerTop;
        clip.h += g.innerTop;
    }
    if (g.innerBottom < 0) clip.h += g.innerBottom;
    if (clip.w <= 0 || clip.h <= 0) return Contents::kInterrupted;
    std::string path;
    switch (obj->pic.source) {
        case kPicEmbedded:
            path = Pic_EmbeddedPath(obj);
            break;
        case kPicLinked:
            if (Pic_SourceName(obj).empty()) return Contents::kDrawn;
            if (!Pic_ResolvePath(obj, &path)) return Contents::kMissing;
            settlePcxCheck(obj, path);
            break;
        case kPicOle:
            // An object shows the picture its server cached, over its frame.
            path = Ole_PicturePath(obj);
            if (path.empty()) return Contents::kFailed;
            return drawObjectPicture(dc, clip, path, x, y, g) ? Contents::kDrawn
                                                              : Contents::kFailed;
        default:
            // Drawings are not picture files.
            return Contents::kFailed;
    }
    L20_DcClipPush(dc, clip);
    const Contents c = drawFile(obj, path, x, y);
    L20_DcClipPop(dc);
    return c;
}

// The caption's lines are drawn over what lies under them, as on paper:
// the object's place was cleared already where it needs clearing (by its
// line, by the page's objects being drawn again, by a box itself), and a
// caption clearing its own lines on the window wiped what they cross, such
// as the line between two columns under a picture wider than its column.
void drawCaption(FloatObj* obj, const Frames& f) {
    if (!f.hasCaption || f.caption.h <= 0 || f.caption.w <= 0) return;
    Paint_ParaList(obj->text, 0, f.caption.y, f.caption.y + f.caption.h, f.caption.x,
                   f.caption.x + f.caption.w, nullptr, g_paintPage.page,
                   kListClip | kListOverShape);
}

}  // namespace

std::string Pic_FindLinkedFile(const std::string& name) {
    // Web addresses are shown only when they were fetched by other means;
    // opening a document never fetches anything.
    if (name.empty() || name.find("://") != std::string::npos) return {};
    std::vector<std::string> candidates;
    if (name.front() == '/') candidates.push_back(name);
    const std::string docFolder = g_docInfo ? folderOf(g_docInfo->path) : std::string();
    if (!docFolder.empty()) {
        if (name.front() != '/') candidates.push_back(docFolder + name);
        // A path from another machine: its last part beside the document.
        const std::size_t cut = name.find_last_of("/\\");
        if (cut != std::string::npos) candidates.push_back(docFolder + name.substr(cut + 1));
    }
    if (name.front() != '/') candidates.push_back(name);
    for (const std::string& c : candidates)
        if (isFile(c)) return c;
    return {};
}

namespace {

// The folder the user last chose for a missing picture; the next question
// starts there.
std::string g_lastPictureFolder;

std::string baseName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Asks where a linked picture's file went: 1 with the path found there.
int askPath(FloatObj* obj, const std::string& name, std::string* path) {
    std::string folder = g_lastPictureFolder;
    int changeLink = 0;
    const int answer = g_pictureDialogs->askFolder(baseName(name), &folder, &changeLink);
    switch (answer) {
        case 1: {
            g_lastPictureFolder = folder;
            const std::string found = Pic_FindLinkedFile(folder + baseName(name));
            if (found.empty()) return 0;
            if (changeLink && Pic_SetSourceName(obj, found)) Edit_SetModified();
            if (path) *path = found;
            return 1;
        }
        case 2:
            obj->placedChanged = 0;
            return 0;
        case kAskSkip:
            Pic_MarkLinkedMissing(&name);
            return 0;
        case kAskSkipAll:
            Pic_MarkLinkedMissing(nullptr);
            return 0;
        case -1:
            // Nobody to ask: the file is not looked for again.
            Pic_SetMissing(obj, true);
            return 0;
        default:
            return 0;
    }
}

}  // namespace

int Pic_ResolvePath(FloatObj* obj, std::string* path) {
    if (!Pic_IsPicture(obj) || obj->pic.source != kPicLinked) return 1;
    if (obj->flags & kPicNotMeasured) return 0;
    const std::string name = Pic_SourceName(obj);
    if (name.empty() || Pic_IsMissing(obj)) return 0;
    const std::string found = Pic_FindLinkedFile(name);
    if (!found.empty()) {
        if (path) *path = found;
        return 1;
    }
    if (name.find("://") != std::string::npos) {
        // Never fetched, so never found: not asked for either.
        Pic_SetMissing(obj, true);
        return 0;
    }
    // The window's own painting runs in the idle pass and while the user
    // types: a question there would stop the work it is part of.
    const bool windowPaint = !printing() && (!g_edit || g_edit->mode == 0);
    if (windowPaint) return 0;
    return askPath(obj, name, path);
}

int Pic_DrawContents(FloatObj* obj, std::int32_t x, std::int32_t y) {
    switch (drawContents(obj, x, y)) {
        case Contents::kInterrupted:
            return 1;
        case Contents::kMissing:
            return 2;
        default:
            return 0;
    }
}

namespace {

// The view's redraw request is 128 (the whole view) for the time an
// object is drawn, and what was pending comes back after, with what the
// drawing itself asked for.
class ViewRequestWhileDrawn {
  public:
    ViewRequestWhileDrawn() : saved_(g_view ? g_view->redraw : 0) {
        if (g_view) g_view->redraw = kRedrawView;
    }
    ~ViewRequestWhileDrawn() {
        if (g_view) g_view->redraw = saved_ | (g_view->redraw & ~std::uint32_t{kRedrawView});
    }
    ViewRequestWhileDrawn(const ViewRequestWhileDrawn&) = delete;
    ViewRequestWhileDrawn& operator=(const ViewRequestWhileDrawn&) = delete;

  private:
    std::uint32_t saved_;
};

}  // namespace

void Box_Draw(FloatObj* obj, int paintMode, std::int32_t pageX, std::int32_t pageY, int interrupt) {
    HDC dc = Paint_Surface();
    if (!obj || !dc) return;
    const int editMode = g_edit ? g_edit->mode : 0;
    // The window showing control codes shows no objects; paper shows them.
    if (!printing() && editMode == 0 && g_view && (g_view->displayFlags & kShowControlCodes))
        return;
    if (obj->code == kCtrlLine) {
        drawLine(obj, pageX, pageY);
        return;
    }
    DcRect bounds;
    Box_GetControlRect(obj, &bounds, kRectPaint);
    bounds.x += pageX - obj->x;
    bounds.y += pageY - obj->y;
    if (!Paint_IsVisible(bounds.x, bounds.y, bounds.w, bounds.h)) return;
    const Frames f = framesOf(obj, pageX, pageY);
    // While an object is drawn the view asks for itself whole: the inner
    // texts' own drawing paths then draw everything, and take no request
    // that is still pending away.
    const ViewRequestWhileDrawn whileDrawn;
    if (obj->code == kCtrlBox) {
        // A box clears its place first, so its caption comes after it.
        Box_DrawContents(obj, pageX, pageY);
        drawCaption(obj, f);
        return;
    }
    const bool picture = obj->code == kCtrlImage;
    const bool placeholder = isPlaceholder(obj);
    if (picture && obj->anchor != kAnchorChar && !placeholder &&
        (obj->pic.source == kPicLinked || obj->pic.source == kPicEmbedded ||
         obj->pic.source == kPicOle)) {
        // An object is drawn from the picture cached in its storage, which
        // is as opaque as that picture.
        std::string path = obj->pic.source == kPicEmbedded ? Pic_EmbeddedPath(obj)
                           : obj->pic.source == kPicOle    ? Ole_PicturePath(obj)
                                                           : std::string();
        if (obj->pic.source == kPicLinked && !Pic_IsMissing(obj))
            path = Pic_FindLinkedFile(Pic_SourceName(obj));
        if (!path.empty() && !L20_PicIsOpaque(path))
            Paint_PageBackgroundFill(f.frameLeft, f.frameTop, f.frameRight - f.frameLeft + 1,
                                     f.frameBottom - f.frameTop + 1, 0);
    }
    drawCaption(obj, f);
    Contents drawn = Contents::kDrawn;
    if (picture && obj->pic.source == kPicDrawing && !placeholder) {
        if (!printing()) DrawText_NoteDrawn(obj, pageX, pageY);
        DrawObj_DrawTree(DrawObj_TreeOf(obj), f.contentLeft, f.contentTop, paintMode, 0, nullptr);
        if (!printing()) DrawText_DrawEditFrame(obj, f.contentLeft, f.contentTop);
    } else if (picture && !placeholder) {
        if (interrupt)
            drawn = Contents::kInterrupted;
        else
            drawn = drawContents(obj, f.contentLeft, f.contentTop);
    }
    const int mark = drawn == Contents::kInterrupted ? 1 : drawn == Contents::kMissing ? 2 : 0;
    Pic_SetDirtyMark(obj, printing() ? 0 : mark);
    const bool undrawn = drawn != Contents::kDrawn;
    if ((obj->flags & kPicBorder) || placeholder || undrawn) {
        const bool solid = (!placeholder && !undrawn) || editMode == 2 || editMode == 3;
        outline(dc, f, solid, placeholder);
    }
}

void Box_DrawContents(FloatObj* box, std::int32_t x, std::int32_t y) {
    if (!box || box->code != kCtrlBox) return;
    if (box->box.kind == kBoxEquation)
        Eqn_Format(box, true, x, y);
    else
        Tbl_Draw(box, x, y, CellPaint::kAll, false);
}

DcPoint Box_ContentOrigin(const FloatObj* obj, std::int32_t x, std::int32_t y) {
    const Frames f = framesOf(obj, x, y);
    return {f.contentLeft, f.contentTop};
}

void Box_GetControlRect(const FloatObj* obj, DcRect* rect, int modeAndFlags) {
    const int mode = modeAndFlags & 0x7FFFFFFF;
    const ObjGeom& g = obj->geom;
    const DrawTree* tree = obj->code == kCtrlImage ? DrawObj_TreeOf(obj) : nullptr;
    switch (mode) {
        case kRectLine: {
            // Across the object's place on its line.
            std::int32_t left = obj->x, right = obj->x + g.outerWidth;
            if (obj->page >= 0) Layout_ObjHorzExtent(obj, &left, &right);
            *rect = {left, obj->y, right - left, g.outerHeight};
            break;
        }
        case kRectOuter:
            *rect = {obj->x, obj->y, g.outerWidth, g.outerHeight};
            break;
        case kRectContent: {
            rect->x = obj->x + g.outerLeft + std::max(0, g.innerLeft) + captionWidthBeside(obj);
            rect->y = obj->y + g.outerTop + std::max(0, g.innerTop) + captionHeightAbove(obj);
            rect->w = g.innerWidth + std::min(0, g.innerLeft) + std::min(0, g.innerRight);
            rect->h = g.innerHeight + std::min(0, g.innerTop) + std::min(0, g.innerBottom);
            break;
        }
        case kRectInside:
            *rect = {obj->x + g.outerLeft, obj->y + g.outerTop,
                     g.outerWidth - g.outerLeft - g.outerRight,
                     g.outerHeight - g.outerTop - g.outerBottom};
            // A drawing's is what its shapes cover.
            if (tree)
                *rect = {rect->x + tree->bounds.x, rect->y + tree->bounds.y, tree->bounds.w,
                         tree->bounds.h};
            break;
        case kRectPaint: {
            DcRect outer{obj->x, obj->y, g.outerWidth, g.outerHeight}, content;
            Box_GetControlRect(obj, &content, kRectContent);
            // A drawing paints what its shapes cover, thick lines and
            // arrowheads beyond its frame included.
            if (tree)
                content = {content.x + tree->bounds.x, content.y + tree->bounds.y, tree->bounds.w,
                           tree->bounds.h};
            const std::int32_t left = std::min(outer.x, content.x) - kHandleMargin;
            const std::int32_t top = std::min(outer.y, content.y) - kHandleMargin;
            const std::int32_t right =
                std::max(outer.x + outer.w, content.x + content.w) + kHandleMargin;
            const std::int32_t bottom =
                std::max(outer.y + outer.h, content.y + content.h) + kHandleMargin;
            *rect = {left, top, right - left, bottom - top};
            break;
        }
        default:
            return;
    }
}

std::int32_t Box_EdgeOffset(const FloatObj* obj, int which) {
    const ObjGeom& g = obj->geom;
    const int pos = obj->captionPos;
    switch (which) {
        case 0:
            return g.outerLeft + g.innerLeft + captionWidthBeside(obj);
        case 1:
            return g.outerTop + g.innerTop + captionHeightAbove(obj);
        case 2:
            return g.innerRight + g.outerRight + (pos == 6 || pos == 7 ? g.captionWidth : 0);
        case 3:
            return g.innerBottom + g.outerBottom + (pos == 0 || pos == 2 ? g.captionHeight : 0);
        case 4:
            return g.innerLeft + g.innerRight + g.captionWidth;
        case 5:
            return g.innerTop + g.innerBottom + g.captionHeight;
        default:
            return 0;
    }
}
