// InsertPicture: a picture file put in at the caret, or placed freely at a
// point a client gives: on the screen, beside the caret, or on a page or
// its paper by an alignment word.
#include <cstdint>
#include <string>

#include "commands/dispatcher.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/text/column_geometry.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "model/subtext.h"
#include "objects/drawing/picture_actions.h"
#include "objects/drawing/picture_clipboard.h"
#include "objects/object_record.h"
#include "platform/errors.h"

namespace {

// Millimetres a client gives, in the program's units (1/1800 inch).
constexpr std::int32_t kUnitsPerMillimetre = 71;

bool numberOrAbsent(const DdeArg& arg) { return arg.kind == ArgKind::Number || arg.kind == ArgKind::Absent; }

// The point's halves: x in the high, y in the low 16 bits, each signed.
struct Point {
    std::int32_t x = 0, y = 0;
};
Point pointOf(std::int32_t packed) {
    const auto u = static_cast<std::uint32_t>(packed);
    return {static_cast<std::int16_t>(u >> 16), static_cast<std::int16_t>(u & 0xFFFF)};
}

void applyOptions(ObjDlgData& rec, const OptionWords& words) {
    if (words.has("embed")) rec.picture.source = kPicEmbedded;
    if (words.has("border")) rec.picture.options[0] = 1;
    if (words.has("fitsize")) rec.picture.fitToCell = 1;
    if (words.has("watermark")) {
        rec.picture.effect = 0;
        rec.picture.watermark = 1;
        rec.picture.brightness = 70;
        rec.picture.contrast = -50;
    } else if (words.has("grayscale")) {
        rec.picture.effect = 1;
    } else if (words.has("blackwhite")) {
        rec.picture.effect = 2;
    }
}

// A place on a page from a window point (document units, before scrolling).
struct PagePoint {
    std::int32_t page = 0, x = 0, y = 0;
};
PagePoint fromWindow(std::int32_t x, std::int32_t y) {
    PagePoint at{0, x, y};
    View_ScreenToPage(&at.x, &at.y, &at.page);
    return at;
}

// The caret's window point, the caret (of `doc`, the current document)
// scrolled into view first.
Point caretInWindow(const Document& doc) {
    Caret_DoScrollIntoView();
    Point p;
    std::int32_t page = 0;
    Caret_PosToScreen(doc.caret.para, doc.caret.index, &p.x, &p.y, &page, 1);
    return p;
}

// Where a picture of size (pw, ph) goes in an area of (areaW, areaH) by the
// alignment word, the point taken as an offset from the edges it names.
Point aligned(const DdeArg& word, std::int32_t areaW, std::int32_t areaH, std::int32_t pw, std::int32_t ph,
              Point d) {
    const std::int32_t w = areaW - pw, h = areaH - ph;
    struct Rule {
        const char* word;
        Point at;
    };
    const Rule rules[] = {
        {"leftcenter", {d.x, h / 2 + d.y}},      {"leftbottom", {d.x, h - d.y}},
        {"righttop", {w - d.x, d.y}},            {"rightcenter", {w - d.x, h / 2 + d.y}},
        {"rightbottom", {w - d.x, h - d.y}},     {"topcenter", {w / 2 + d.x, d.y}},
        {"bottomcenter", {w / 2 + d.x, h - d.y}}, {"center", {w / 2 + d.x, h / 2 + d.y}},
    };
    for (const Rule& r : rules)
        if (Dde_IsWord(word, r.word)) return r.at;
    return d;
}

// The picture's size as it will stand: the client's, or the file's own.
void pictureSize(const ObjDlgData& rec, std::int32_t* w, std::int32_t* h) {
    *w = rec.innerWidth;
    *h = rec.innerHeight;
    if (!rec.picture.naturalSize) return;
    if (!Pic_LoadForView(Obj_FieldText(rec.picture.path), w, h)) *w = *h = 0;
}

}  // namespace

int Api_InsertPicture(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    const DdeArg& width = call.arg(3);
    const DdeArg& height = call.arg(4);
    const bool sized = width.kind == ArgKind::Number && height.kind == ArgKind::Number;
    if (!sized && !(width.kind == ArgKind::Absent && height.kind == ArgKind::Absent)) return Dde_BadArgument(call);
    if (call.arg(2).kind != ArgKind::String && call.arg(2).kind != ArgKind::Absent) return Dde_BadArgument(call);
    const DdeArg& point = call.arg(5);
    const DdeArg& place = call.arg(6);
    if (!numberOrAbsent(point)) return Dde_BadArgument(call);
    if (point.kind == ArgKind::Number && place.kind != ArgKind::Identifier && place.kind != ArgKind::Absent)
        return Dde_BadArgument(call);
    if (!doc) return -1;

    ObjDlgData rec;
    Cmd_Execute(kActInsertPicture, kPhaseDefaults, &rec, 0);
    Obj_SetFieldText(rec.picture.path, Dde_ArgToSystem(call.arg(1)));
    rec.anchor = kAnchorChar;
    for (int i = 0; i < 4; ++i) rec.inner[i] = rec.outer[i] = 0;
    rec.picture.options[0] = 0;
    rec.picture.effect = 0;
    rec.picture.naturalSize = 1;
    if (sized) {
        rec.innerWidth = width.number * kUnitsPerMillimetre;
        rec.innerHeight = height.number * kUnitsPerMillimetre;
        rec.picture.naturalSize = 0;
    }
    applyOptions(rec, Dde_OptionWords(call.arg(2)));

    if (point.kind == ArgKind::Absent) {
        // A picture that cannot be read (or found) is the client's wrong file.
        L20_SetError(0);
        const int made = Cmd_Execute(kActInsertPicture, kPhasePerform, &rec, 0);
        if (!made || L20_GetError() != 0) return Dde_BadArgument(call);
        return 0;
    }
    const Point d = pointOf(point.number);
    PagePoint at;
    rec.anchor = kAnchorPaper;
    if (Dde_IsWord(place, "curoffset") || Dde_IsWord(place, "curoffset2")) {
        const bool pixels = Dde_IsWord(place, "curoffset");
        const Point caret = caretInWindow(*doc);
        at = fromWindow(caret.x + (pixels ? Edit_PixelsToUnits(d.x) : d.x),
                        caret.y + (pixels ? Edit_PixelsToUnits(d.y) : d.y));
    } else if (Dde_IsWord(place, "paperoffset") || Dde_IsWord(place, "pageoffset")) {
        const bool paper = Dde_IsWord(place, "paperoffset");
        at.page = call.arg(7).kind == ArgKind::Number ? call.arg(7).number : 0;
        Doc_EnsureBodyText();
        Layout_Paginate(-1, Interruptible::kNo);
        const PageSetup& setup = doc->info.pageSetup;
        const bool landscape = (setup[kPsOrientation] & 1) != 0;
        const std::int32_t areaW = paper ? (landscape ? setup[kPsLength] : setup[kPsWidth]) : Layout_ColumnTextWidth();
        const std::int32_t areaH = paper ? (landscape ? setup[kPsWidth] : setup[kPsLength]) : Layout_PageBodyHeight();
        std::int32_t pw = 0, ph = 0;
        pictureSize(rec, &pw, &ph);
        const Point p = aligned(call.arg(8), areaW, areaH, pw, ph, d);
        at.x = p.x;
        at.y = p.y;
        if (paper) {
            // Page points run from the text's origin on the paper, in
            // every view.
            const PaperOrigin origin = PageSetup_TextOrigin(setup);
            at.x -= origin.x;
            at.y -= origin.y;
        } else {
            rec.anchor = kAnchorPage;
        }
    } else {
        at = fromWindow(doc->view.scrollX + Edit_PixelsToUnits(d.x),
                        doc->view.scrollY + Edit_PixelsToUnits(d.y));
    }
    Doc_EnsureBodyText();
    if (!Ctrl_ObjCreateAtPoint(&rec, kObjPicture, at.page, at.x, at.y)) return Dde_BadArgument(call);
    return 0;
}
