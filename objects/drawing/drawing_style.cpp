/*
 * Keeps the attributes that new shapes start with, stores them in an INI file, and turns a shape's
 * attributes into pens, fills, pictures and arrowheads on a device context. Small tests on the
 * attributes decide whether there is a line or a fill and of which kind, and the selecting
 * functions build on them. Picture fills take a path of their own: selecting the fill gives a
 * hollow brush, and DrawStyle_FillPicture paints the image from its file. Lines with arrowheads
 * draw the heads first and then a shortened line.
 */
#include "objects/drawing/drawing_style.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "model/document.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_tools.h"
#include "objects/drawing/picture_temp.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/ini_access.h"

namespace {

constexpr const char kIniFile[] = "JWDW.INI";
constexpr const char kSection[] = "DrawingObject";
constexpr std::int32_t kMaxTextMargin = 7100;

}  // namespace

DrawAttrs DrawObj_BuiltInDefaults() {
    DrawAttrs a;
    a.lineThick = 50;
    a.faceColor = 0x0000FFFF;
    a.hMargin = 71;
    a.vMargin = 71;
    a.gradient.fromColor = 0xFFFFFF;
    a.gradient.centreX = 50;
    a.gradient.centreY = 50;
    a.gradient.steps = 50;
    return a;
}

// Loading passes the present value as the fallback, so a key missing from the INI file keeps the
// value set here.
DrawAttrs g_drawDefaults = DrawObj_BuiltInDefaults();

namespace {

// Pointers to members let one table drive both loading and saving. tileKind and etc are unsigned
// and so are handled apart.
struct IniField {
    const char* key;
    std::int32_t DrawAttrs::*field;
};
constexpr IniField kIntFields[] = {
    {"line_pstyle", &DrawAttrs::lineStyle},   {"line_hstyle", &DrawAttrs::endKind},
    {"line_tstyle", &DrawAttrs::startKind},   {"line_color", &DrawAttrs::lineColor},
    {"line_width", &DrawAttrs::lineThick},    {"fill_color", &DrawAttrs::faceColor},
    {"pattern_color", &DrawAttrs::tileColor}, {"hmargin", &DrawAttrs::hMargin},
    {"vmargin", &DrawAttrs::vMargin},
};

// The grid values of new documents, in the order of GridValue.
constexpr const char* kGridKeys[kGridValues] = {"grid_mode", "grid_x",      "grid_y",
                                                "grid_show", "grid_near_x", "grid_near_y"};

void loadSaveGrid(int load) {
    // grid is a view of the live values, so assigning through v when loading changes the defaults
    // themselves.
    const auto grid = DrawObj_GridDefaults();
    for (int i = 0; i < kGridValues; ++i) {
        auto& v = grid[static_cast<std::size_t>(i)];
        if (load)
            v = L20_GetIniInt(kSection, kGridKeys[i], v, kIniFile);
        else
            L20_WriteIniInt(kSection, kGridKeys[i], v, kIniFile);
    }
}

}  // namespace

void DrawObj_LoadSaveDefaults(int load) {
    DrawAttrs& d = g_drawDefaults;
    loadSaveGrid(load);
    if (!load) {
        for (const IniField& f : kIntFields) L20_WriteIniInt(kSection, f.key, d.*f.field, kIniFile);
        L20_WriteIniInt(kSection, "pattern_type", static_cast<int>(d.tileKind), kIniFile);
        L20_WriteIniInt(kSection, "flag", static_cast<int>(d.etc), kIniFile);
        return;
    }
    for (const IniField& f : kIntFields)
        d.*f.field = L20_GetIniInt(kSection, f.key, d.*f.field, kIniFile);
    d.tileKind = static_cast<std::uint32_t>(
        L20_GetIniInt(kSection, "pattern_type", static_cast<int>(d.tileKind), kIniFile));
    // Flags above the low 16 bits are dropped on loading: a stored 0x00F00012 comes back as 0x12.
    d.etc = static_cast<std::uint32_t>(
                L20_GetIniInt(kSection, "flag", static_cast<int>(d.etc), kIniFile)) &
            0xFFFFu;
    // A margin out of range falls back to 0 and is not clamped: 7100 stays, 7101 becomes 0.
    if (d.hMargin < 0 || d.hMargin > kMaxTextMargin) d.hMargin = 0;
    if (d.vMargin < 0 || d.vMargin > kMaxTextMargin) d.vMargin = 0;
}

// Strips from the attributes what belongs to one particular shape. The text pointer is dropped
// without freeing the list, so the list needs another owner; its flag goes with it.
void DrawObj_NewShapeDefaults(DrawAttrs* attrs) {
    attrs->centre = {};
    attrs->fill = DrawPictureFill{};
    attrs->tileKind &= ~kTilePicture;
    attrs->text = nullptr;
    attrs->etc &= ~static_cast<std::uint32_t>(kEtcHasText);
}

// --- Pen and fill -------------------------------------------------------------------

bool DrawStyle_HasLine(const DrawAttrs& a) {
    return a.lineColor != kDrawNoColor;
}

bool DrawStyle_HasPictureFill(const DrawAttrs& a) {
    return (a.tileKind & kTilePicture) && a.fill.name[0] != 0;
}

namespace {


// The range check is what lets DrawStyle_SelectFill cast the style to DcGradient. A gradient
// lacking either colour counts as none, and a hatch or solid fill takes its place if there is one.
bool hasGradient(const DrawAttrs& a) {
    return a.gradient.style >= 1 && a.gradient.style <= 4 && a.gradient.fromColor != kDrawNoColor &&
           a.gradient.toColor != kDrawNoColor;
}

bool hasHatch(const DrawAttrs& a) {
    return (a.tileKind & kTileHatch) && a.tileColor != kDrawNoColor;
}

// The mask drops the top byte, so kDrawNoColor has to be tested on the raw value before coming
// here.
COLORREF colourOf(std::int32_t c) {
    return static_cast<COLORREF>(c) & 0x00FFFFFFu;
}

DcPenStyle penStyleOf(std::int32_t style) {
    switch (style) {
        case 1:
            return DcPenStyle::Dash;
        case 2:
            return DcPenStyle::Dot;
        case 3:
            return DcPenStyle::DashDot;
        case 4:
            return DcPenStyle::DashDotDot;
        default:
            return DcPenStyle::Solid;
    }
}

DcHatch hatchOf(std::uint32_t kind) {
    return static_cast<DcHatch>(std::min<std::uint32_t>(kind & kTileHatchKindMask, 5));
}

}  // namespace

bool DrawStyle_IsFilled(const DrawAttrs& a) {
    return a.faceColor != kDrawNoColor || hasHatch(a) || hasGradient(a) || DrawStyle_HasPictureFill(a);
}

// The first match wins: picture, gradient, hatch, solid. A picture fill selects a hollow brush
// because DrawStyle_FillPicture paints it separately.
int DrawStyle_SelectFill(HDC dc, const DrawAttrs& a) {
    DcFill fill;
    if (!DrawStyle_IsFilled(a) || DrawStyle_HasPictureFill(a)) {
        fill.kind = DcFillKind::Hollow;
    } else if (hasGradient(a)) {
        fill.kind = DcFillKind::Gradient;
        fill.color = colourOf(a.gradient.fromColor);
        fill.gradientTo = colourOf(a.gradient.toColor);
        fill.gradientAngle = a.gradient.angle;
        fill.gradientShape = static_cast<DcGradient>(a.gradient.style);  // 1..4, checked above
        fill.gradientCentreX = a.gradient.centreX;
        fill.gradientCentreY = a.gradient.centreY;
    } else if (hasHatch(a)) {
        fill.kind = DcFillKind::Hatch;
        fill.hatch = hatchOf(a.tileKind);
        fill.hatchColor = colourOf(a.tileColor);
        fill.color = a.faceColor == kDrawNoColor ? kColorNone : colourOf(a.faceColor);
    } else {
        // faceColor is a real colour here: the shape counts as filled and the other kinds are
        // ruled out.
        fill.kind = DcFillKind::Solid;
        fill.color = colourOf(a.faceColor);
    }
    return L20_DcSetFill(dc, fill);
}

// Answers 0, with the device context untouched, when the shape has neither line nor fill. The edit
// frame ignores the attributes.
int DrawStyle_Select(HDC dc, const DrawAttrs& a, StyleFrame frame) {
    if (frame == StyleFrame::kEditFrame) {
        L20_DcSetPen(dc, DcPenStyle::Dot, 8, 0xFF0000);
        L20_DcSetFill(dc, DcFill{});
        return 1;
    }
    if (!DrawStyle_HasLine(a) && !DrawStyle_IsFilled(a)) return 0;
    if (DrawStyle_HasLine(a))
        L20_DcSetPen(dc, penStyleOf(a.lineStyle), a.lineThick, colourOf(a.lineColor));
    else
        L20_DcSetPen(dc, DcPenStyle::Null, 0, kColorNone);
    DrawStyle_SelectFill(dc, a);
    return 1;
}

void DrawStyle_SelectFillPen(HDC dc, const DrawAttrs& a) {
    L20_DcSetPen(dc, DcPenStyle::Null, 0, kColorNone);
    DrawStyle_SelectFill(dc, a);
}

std::string DrawStyle_FillPath(const DrawAttrs& a) {
    if (!DrawStyle_HasPictureFill(a)) return {};
    const std::string name(a.fill.name.data(), strnlen(a.fill.name.data(), a.fill.name.size()));
    if (a.fill.type == kFillEmbedded) return a.fill.unrenewed ? std::string() : Pic_TempPath(name);
    std::string folder;
    if (g_docInfo) {
        const std::size_t slash = g_docInfo->path.rfind('/');
        if (slash != std::string::npos) folder = g_docInfo->path.substr(0, slash);
    }
    return folder.empty() ? name : File_PathAbsolute(name, folder);
}

int DrawStyle_FillPicture(HDC dc, const DrawAttrs& a, const DrawRect& bounds) {
    if (!DrawStyle_HasPictureFill(a) || a.fillMissing) return 0;
    const std::string path = DrawStyle_FillPath(a);
    std::string bytes;
    // A fill that cannot be shown leaves the shape unfilled, not an error.
    L20_ErrorPush();
    DcImage* image = nullptr;
    if (!path.empty() && L20_FileExists(path.c_str()) && File_ReadAll(path, bytes))
        image =
            L20_DcImageFromBytes({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()});
    // Popped before the null check, so that the early return cannot leave the error state pushed.
    L20_ErrorPop();
    if (!image) return 0;
    // Margins move the picture's edges inwards: width 1000 with left 100 and right 50 gives 850.
    // Negative ones push it past the bounds, which is why the drawing is clipped.
    const DrawRect inner{bounds.x + a.fill.left, bounds.y + a.fill.top,
                         bounds.w - a.fill.left - a.fill.right,
                         bounds.h - a.fill.top - a.fill.bottom};
    if (inner.w > 0 && inner.h > 0) {
        L20_DcClipPush(dc, {bounds.x, bounds.y, bounds.w, bounds.h});
        L20_DcDrawImage(dc, image, {inner.x, inner.y, inner.w, inner.h});
        L20_DcClipPop(dc);
    }
    L20_DcImageFree(image);
    return 1;
}

// --- Arrowheads ----------------------------------------------------------------------

std::int32_t DrawStyle_ArrowLength(std::int32_t thickness) {
    // Three times the thickness, but at least 90: 50 gives 150, while 20 gives 90.
    return std::max<std::int32_t>(3 * std::max(thickness, 0), 90);
}

namespace {

// The arrowhead at `tip` for a line arriving from `from`; the answer is
// where the line itself should end so that it does not poke through.
DrawPoint drawArrowhead(HDC dc, DrawPoint tip, DrawPoint from, std::int32_t kind,
                        const DrawAttrs& a) {
    const double dx = static_cast<double>(tip.x) - from.x, dy = static_cast<double>(tip.y) - from.y;
    const double len = std::hypot(dx, dy);
    // Two equal points give no direction, and the division below would be by zero.
    if (kind == 0 || len == 0) return tip;
    const double ux = dx / len, uy = dy / len;
    const double L = DrawStyle_ArrowLength(a.lineThick), W = L / 2;
    // along runs back from the tip and side across the line: for a tip at (100, 0) reached from
    // (0, 0), at(90, 45) is (10, 45).
    const auto at = [&](double along, double side) {
        return DcPoint{static_cast<std::int32_t>(std::lround(tip.x - ux * along - uy * side)),
                       static_cast<std::int32_t>(std::lround(tip.y - uy * along + ux * side))};
    };
    const COLORREF colour = colourOf(a.lineColor);
    L20_DcSetPen(dc, DcPenStyle::Solid, std::min(a.lineThick, 20), colour);
    L20_DcSetBrush(dc, colour);
    const DcPoint t{tip.x, tip.y};
    switch (kind) {
        case 2: {
            // A swept-back head; the line ends in its notch, 0.6 of the length behind the tip.
            const DcPoint head[] = {t, at(L, W), at(L * 0.6, 0), at(L, -W)};
            L20_DcPolygon(dc, head);
            return {at(L * 0.6, 0).x, at(L * 0.6, 0).y};
        }
        case 3: {
            const DcPoint head[] = {t, at(L / 2, W), at(L, 0), at(L / 2, -W)};
            L20_DcPolygon(dc, head);
            return {at(L / 2, 0).x, at(L / 2, 0).y};
        }
        case 4: {
            std::vector<DcPoint> oval;
            // Sixteen points, 22.5 degrees apart, starting at the tip.
            for (int i = 0; i < 16; ++i) {
                const double r = i * std::numbers::pi / 8;
                oval.push_back(at(L / 2 - std::cos(r) * L / 2, std::sin(r) * W));
            }
            L20_DcPolygon(dc, oval);
            return {at(L / 2, 0).x, at(L / 2, 0).y};
        }
        case 5: {
            // The open head is drawn with the line's full thickness instead of the capped pen, and
            // the line runs on to the tip.
            L20_DcSetPen(dc, DcPenStyle::Solid, a.lineThick, colour);
            const DcPoint open[] = {at(L, W), t, at(L, -W)};
            L20_DcPolyline(dc, open);
            return tip;
        }
        default: {
            // Kind 1 and unknown kinds get a plain triangle, with the line ending at its base.
            const DcPoint head[] = {t, at(L, W), at(L, -W)};
            L20_DcPolygon(dc, head);
            return {at(L, 0).x, at(L, 0).y};
        }
    }
}

}  // namespace

void DrawStyle_ArrowedLine(HDC dc, std::span<const DrawPoint> points, const DrawAttrs& a) {
    if (points.size() < 2 || !DrawStyle_HasLine(a)) return;
    // A copy, because the ends are pulled back under the heads while the caller's points stay as
    // given.
    std::vector<DrawPoint> line(points.begin(), points.end());
    if (a.startKind) line.front() = drawArrowhead(dc, line.front(), line[1], a.startKind, a);
    if (a.endKind)
        line.back() = drawArrowhead(dc, line.back(), line[line.size() - 2], a.endKind, a);
    // Set after the heads, since drawing them changes the pen.
    L20_DcSetPen(dc, penStyleOf(a.lineStyle), a.lineThick, colourOf(a.lineColor));
    std::vector<DcPoint> dcLine;
    dcLine.reserve(line.size());
    for (const DrawPoint& p : line) dcLine.push_back({p.x, p.y});
    L20_DcPolyline(dc, dcLine);
}

std::int32_t DrawStyle_HitTolerance(const DrawAttrs& a) {
    // Half the pen, and a little more than a pixel of the screen at 100 %.
    const std::int32_t pen = DrawStyle_HasLine(a) ? std::max(a.lineThick, 0) : 0;
    return pen / 2 + 30;
}
