/*
 * Writes a drawing as an RTF shape, followed by an older drawing object for readers that do not
 * know shapes. DrawObj_WriteRtf opens the groups, writes the place and sets the writer's
 * placement, then sends the top shape a message to write its properties; the RtfShape_ functions
 * are the pieces for such answers. Shapes inside follow through writeShapesInGroup, which calls
 * itself for children. The placement must be set before the properties, because the group frame
 * and the size of a fill picture are taken from it. Shape numbers come from one counter shared by
 * all levels.
 */
#include "objects/drawing/rtf_shapes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/objects/float_obj.h"
#include "objects/drawing/drawing_geom.h"
#include "objects/drawing/drawing_style.h"
#include "objects/drawing/shape_procs.h"

namespace {

// Never set back, so numbers go on rising from one drawing to the next and none repeats within a
// document.
std::int32_t g_rtfShapeId = 0;

// The offsets of the group coordinates shapes in a group are written in,
// in twips; only the frame of those coordinates, they need not follow the
// page.
constexpr std::int32_t kRtfLeftOffset = 1701;
constexpr std::int32_t kRtfTopOffset = 1985;

// Holds 159 characters and cuts the rest without a sign, so it is for short pieces with numbers.
// Text of open length, such as paths and point lists, is appended outside it.
__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
    char buf[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return buf;
}

// A path as RTF text: the group and escape characters escaped, other
// characters as Unicode escapes, so that no name can close the property or
// start a control word.
std::string rtfEscaped(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            out += format("\\'%02x", c);
            ++i;
        } else {
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            std::uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : c & 0x1F;
            std::size_t j = i + 1;
            for (; extra > 0 && j < utf8.size(); --extra, ++j)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
            i = j;
            if (cp > 0xFFFF) {
                const std::uint32_t v = cp - 0x10000;
                out += format("\\u%d?", static_cast<std::int16_t>(0xD800 + (v >> 10)));
                out += format("\\u%d?", static_cast<std::int16_t>(0xDC00 + (v & 0x3FF)));
            } else {
                out += format("\\u%d?", static_cast<std::int16_t>(cp));
            }
        }
    }
    return out;
}

}  // namespace

// --- The writer's output ------------------------------------------------------------------

void RtfShapeWriter::write(std::string_view text) {
    // The break goes before the text, never inside it, so a text longer than the limit stays whole
    // on a line of its own. Only text that may follow a line break belongs here.
    if (lineLength_ > 0 && lineLength_ + text.size() > kLineLimit) {
        out_ += '\n';
        lineLength_ = 0;
    }
    writeRaw(text);
}

// Adds no break, for the rest of a property whose start went through write. The length counts from
// the last line break in the text: after "ab\ncde" it is 3.
void RtfShapeWriter::writeRaw(std::string_view text) {
    out_ += text;
    const std::size_t nl = text.rfind('\n');
    lineLength_ = nl == std::string_view::npos ? lineLength_ + text.size() : text.size() - nl - 1;
}

// Answers false without writing. For a shape that has text this ends DrawObj_WriteRtf with 0, so a
// writer for such drawings needs its own version.
bool RtfShapeWriter::writeParagraphs(Paragraph*) {
    return false;
}

// Also writes nothing, but fillProps does not look at the answer: the fill then has an empty
// picture and still gets its path.
bool RtfShapeWriter::writePictureFile(const std::string&, std::int32_t, std::int32_t) {
    return false;
}

std::int32_t DrawObj_NextShapeId() {
    return g_rtfShapeId++;
}

// RTF has 1440 twips to the inch, which makes 1800 units an inch. 355 units give 284 twips;
// fractions are cut towards zero, so 3 units give 2. The product is taken in 64 bits because it
// leaves 32 bits above about 1.49 million units.
std::int32_t RtfW_UnitsToTwips(std::int32_t units) {
    return static_cast<std::int32_t>(std::int64_t{units} * 1440 / 1800);
}

// Only the opening goes through write, so a line break can fall before the property but not within
// its name or value.
void RtfShape_Prop(RtfShapeWriter& w, std::string_view name, std::int64_t value) {
    w.write("{\\sp{\\sn ");
    w.writeRaw(name);
    w.writeRaw(format("}{\\sv %lld}}", static_cast<long long>(value)));
}

// Leaves out a value equal to the default given by the caller, which a reader is taken to assume
// by itself.
void RtfShape_PropIf(RtfShapeWriter& w, std::string_view name, std::int64_t value,
                     std::int64_t defaultValue) {
    if (value != defaultValue) RtfShape_Prop(w, name, value);
}

// --- Hatch pattern pictures ---------------------------------------------------------------

namespace {

constexpr std::uint8_t kHatchRows[6][8] = {
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
    {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77},
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE},
    {0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77, 0x00},
    {0xFE, 0x7D, 0xBB, 0xD7, 0xEF, 0xD7, 0xBB, 0x7D},
};
// One tag for each row of kHatchRows, in the same order; RtfShape_HatchBlip uses the same index
// for both.
constexpr int kHatchBlipTags[6] = {207, 199, 199, 206, 203, 235};

// Metafiles and bitmaps store the low byte first; put32 relies on this for both of its halves.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A Windows metafile whose one drawing record makes a pattern brush from
// an 8 x 8 monochrome bitmap with the palette white, black.
std::vector<std::uint8_t> hatchMetafile(int kind) {
    // The sizes must match what is pushed below, since the header states them in 16-bit words. The
    // bitmap takes 40 + 8 + 32 = 80 bytes, the record (6 + 4 + 80) / 2 = 45 words, and the file 9
    // + 45 + 3 = 57 words, or 114 bytes.
    constexpr std::uint32_t kDibBytes = 40 + 8 + 32;
    constexpr std::uint32_t kRecordWords = (6 + 4 + kDibBytes) / 2;
    constexpr std::uint32_t kFileWords = 9 + kRecordWords + 3;
    std::vector<std::uint8_t> b;
    put16(b, 1);       // memory metafile
    put16(b, 9);       // header words
    put16(b, 0x0300);  // version
    put32(b, kFileWords);
    put16(b, 1);  // objects
    // This field asks for the size of the largest record, and the brush record is the largest one
    // here. The same number then opens the record itself.
    put32(b, kRecordWords);
    put16(b, 0);
    put32(b, kRecordWords);
    put16(b, 0x0142);  // create a pattern brush from a device-independent bitmap
    put16(b, 5);       // a packed bitmap
    put16(b, 0);       // colours are RGB values
    put32(b, 40);      // bitmap header
    put32(b, 8);
    put32(b, 8);
    put16(b, 1);
    put16(b, 1);
    put32(b, 0);
    put32(b, 32);
    put32(b, 0);
    put32(b, 0);
    put32(b, 2);
    put32(b, 2);
    put32(b, 0x00FFFFFF);  // white
    put32(b, 0x00000000);  // black
    for (const std::uint8_t row : kHatchRows[kind]) {
        b.push_back(row);
        // Bitmap rows are filled up to four bytes, so eight pixels need three empty bytes after
        // them. With a positive height the first row is the bottom one.
        b.insert(b.end(), 3, 0);
    }
    put32(b, 3);  // end of the file
    put16(b, 0);
    return b;
}

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const std::uint8_t v : bytes) {
        out += kDigits[v >> 4];
        out += kDigits[v & 15];
    }
    return out;
}

}  // namespace

std::string RtfShape_HatchBlip(int kind) {
    // A kind without a pattern gives empty text, so the tables are not read outside their six
    // entries.
    if (kind < 0 || kind > 5) return {};
    const auto& rows = kHatchRows[kind];
    // The identifier names the pattern: its rows, twice.
    std::uint8_t uid[16];
    std::memcpy(uid, rows, 8);
    std::memcpy(uid + 8, rows, 8);
    return "{\\sp{\\sn fillBlip}{\\sv {\\pict\\picscalex-1\\picscaley-1\\piccropl0\\piccropr0"
           "\\piccropt0\\piccropb0\\picw0\\pich0\\picwgoal0\\pichgoal0\\wmetafile8" +
           format("\\bliptag%d{\\*\\blipuid ", kHatchBlipTags[kind]) + hex(uid) + "}" +
           hex(hatchMetafile(kind)) + "}}}";
}

// --- Common properties -------------------------------------------------------------------

namespace {

bool hatchOn(const DrawAttrs& a) {
    return (a.tileKind & kTileHatch) != 0;
}
// The picture bit alone is not enough: without a file name the fill falls through to the gradient
// test or stays plain.
bool pictureOn(const DrawAttrs& a) {
    return (a.tileKind & kTilePicture) && a.fill.name[0] != 0;
}
// Both end colours are needed; with one missing the shape keeps its plain face colour.
bool gradientOn(const DrawAttrs& a) {
    return a.gradient.style >= 1 && a.gradient.style <= 4 && a.gradient.fromColor != kDrawNoColor &&
           a.gradient.toColor != kDrawNoColor;
}

void lineProps(RtfShapeWriter& w, const DrawAttrs& a, RtfLine line) {
    if (line == RtfLine::kNone) {
        RtfShape_Prop(w, "fLine", 0);
        return;
    }
    const bool hasLine = a.lineColor != kDrawNoColor;
    if (hasLine) RtfShape_PropIf(w, "lineColor", a.lineColor, 0);
    // Widths are in EMU, 635 to the twip: 10 units are 8 twips and give 5080.
    RtfShape_PropIf(w, "lineWidth", std::int64_t{RtfW_UnitsToTwips(a.lineThick)} * 635, 0);
    RtfShape_PropIf(w, "lineDashing", a.lineStyle, 0);
    RtfShape_PropIf(w, "lineStartArrowHead", a.startKind, 0);
    RtfShape_PropIf(w, "lineEndArrowHead", a.endKind, 0);
    if (a.startKind && a.endKind) RtfShape_Prop(w, "fArrowheadsOK", 1);
    // A shape without a line colour still writes its width, dashes and arrows, and only then says
    // that the line is off.
    if (!hasLine) RtfShape_Prop(w, "fLine", 0);
}

// Answers whether a picture or gradient was written.
bool fillProps(RtfShapeWriter& w, const DrawAttrs& a) {
    const bool hasFace = a.faceColor != kDrawNoColor;
    // The first kind that applies wins: hatch, then picture, then gradient. Under a hatch the face
    // colour moves to the background and the tile colour becomes the fill colour. It answers
    // false, so RtfShape_CommonProps adds no explicit fill switch for it.
    if (hatchOn(a)) {
        if (hasFace) RtfShape_PropIf(w, "fillBackColor", a.faceColor, 0xFFFFFF);
        RtfShape_PropIf(w, "fillColor", a.tileColor, 0xFFFFFF);
        RtfShape_Prop(w, "fillType", 1);
        const std::uint32_t kind = a.tileKind & kTileHatchKindMask;
        if (kind <= 5) w.write(RtfShape_HatchBlip(static_cast<int>(kind)));
        return false;
    }
    if (hasFace) RtfShape_PropIf(w, "fillColor", a.faceColor, 0xFFFFFF);
    if (pictureOn(a)) {
        const DrawPictureFill& f = a.fill;
        if (f.effect == 1) RtfShape_Prop(w, "pictureGray", 1);
        if (f.effect == 2) RtfShape_Prop(w, "pictureBiLevel", 1);
        // Percentages become 16.16 fixed-point numbers. Brightness runs around 0, so 50 gives
        // 16384; contrast runs around 65536, so 0 gives 65536, 50 gives 98304 and -100 gives 0.
        RtfShape_Prop(w, "pictureBrightness", std::int64_t{f.brightness} * 32768 / 100);
        RtfShape_Prop(w, "pictureContrast", std::int64_t{f.contrast} * 65536 / 100 + 65536);
        RtfShape_Prop(w, "fillColor", 0xFFFFFF);
        RtfShape_PropIf(w, "JWDfillToLeft", RtfW_UnitsToTwips(f.left), 0);
        RtfShape_PropIf(w, "JWDfillToTop", RtfW_UnitsToTwips(f.top), 0);
        RtfShape_PropIf(w, "JWDfillToRight", RtfW_UnitsToTwips(f.right), 0);
        RtfShape_PropIf(w, "JWDfillToBottom", RtfW_UnitsToTwips(f.bottom), 0);
        RtfShape_Prop(w, "fillType", (a.etc & kEtcAutoSizeBitmap) ? 3 : 2);
        const std::string path = DrawStyle_FillPath(a);
        w.write("{\\sp{\\sn fillBlip}{\\sv ");
        // The picture's size is that of the writer's placement, in twips, so a placement left from
        // another shape would scale it wrongly.
        w.writePictureFile(path, RtfW_UnitsToTwips(w.placement.right - w.placement.left),
                           RtfW_UnitsToTwips(w.placement.bottom - w.placement.top));
        w.writeRaw("}}");
        w.write("{\\sp{\\sn fillBlipName}{\\sv ");
        // A path can hold backslashes or braces, which would break the group if written as they
        // are.
        w.writeRaw(rtfEscaped(path));
        w.writeRaw("}}");
        return true;
    }
    if (gradientOn(a)) {
        const DrawGradient& g = a.gradient;
        if (g.style == 1) RtfShape_Prop(w, "fillType", 7);
        if (g.style == 4) {
            RtfShape_Prop(w, "fillType", 6);
            // 32768 is one half in 16.16 fixed point, so all four sides of the inner rectangle
            // meet in the middle of the shape.
            for (const char* side : {"fillToLeft", "fillToTop", "fillToRight", "fillToBottom"})
                RtfShape_Prop(w, side, 32768);
        }
        RtfShape_Prop(w, "JWDfillType", g.style);
        // The angle is counted the other way round and in 16.16 fixed point: 90 degrees become 270
        // * 65536 = 17694720.
        if (g.angle != 0) RtfShape_Prop(w, "fillAngle", (360 - std::int64_t{g.angle}) * 65536);
        RtfShape_PropIf(w, "JWDfillFocusX", g.centreX, 50);
        RtfShape_PropIf(w, "JWDfillFocusY", g.centreY, 50);
        // The standard property has one number for both directions, so it gets their mean, and
        // only when that is 0, 50 or 100. A centre of 30 and 40 gives 35 and is left out; the two
        // JWDfillFocus properties carry the exact values.
        const std::int64_t focus = (std::int64_t{g.centreX} + g.centreY) / 2;
        if (focus == 0 || focus == 50 || focus == 100) RtfShape_Prop(w, "fillFocus", focus);
        RtfShape_PropIf(w, "JWDfillSteps", g.steps, 50);
        RtfShape_Prop(w, "fillColor", g.toColor);
        RtfShape_Prop(w, "fillBackColor", g.fromColor);
        return true;
    }
    return false;
}

}  // namespace

void RtfShape_CommonProps(RtfShapeWriter& w, const DrawShape& s, bool inGroup,
                          std::int32_t parentAngle, RtfFill fill, RtfLine line, RtfForm form) {
    const DrawAttrs& a = s.attrs;
    // Only lines and arcs have a direction to mirror: bit 1 of dirBits flips across, bit 2 down.
    // Inside a group the relative names are used.
    if ((s.type == kShapeLine || s.type == kShapeArc) && form == RtfForm::kShape) {
        if (s.data.dirBits & 1) RtfShape_Prop(w, inGroup ? "fRelFlipH" : "fFlipH", 1);
        if (s.data.dirBits & 2) RtfShape_Prop(w, inGroup ? "fRelFlipV" : "fFlipV", 1);
    }
    // The angle is written relative to the parent's: 30 degrees inside a group turned by 10 gives
    // 20 * 65536 = 1310720.
    const std::int64_t rotation = DrawObj_ShapeAngle(&s, 1000) - std::int64_t{parentAngle};
    if (rotation != 0) RtfShape_Prop(w, "rotation", rotation * 65536);
    lineProps(w, a, line);
    if (fill == RtfFill::kNone) {
        RtfShape_Prop(w, "fFilled", 0);
        return;
    }
    const bool special = fillProps(w, a);
    // fillProps has already written its properties when this switches the fill off. A plain or
    // hatched fill writes no switch at all; a picture or gradient asks for the fill explicitly.
    if (!DrawStyle_IsFilled(a)) {
        RtfShape_Prop(w, "fFilled", 0);
    } else if (special) {
        RtfShape_Prop(w, "fFilled", 1);
        RtfShape_Prop(w, "fillShape", 1);
    }
}

// Uses the placement as the frame in which the children's rel values are read, so both carry the
// same fixed offsets.
void RtfShape_GroupRect(RtfShapeWriter& w) {
    RtfShape_Prop(w, "groupLeft", w.placement.left);
    RtfShape_Prop(w, "groupTop", w.placement.top);
    RtfShape_Prop(w, "groupRight", w.placement.right);
    RtfShape_Prop(w, "groupBottom", w.placement.bottom);
}

void RtfShape_FreeForm(RtfShapeWriter& w, std::span<const DrawPoint> points, std::int32_t width,
                       std::int32_t height, bool closed, const DrawShape& s,
                       std::int32_t parentAngle, RtfFill fill, RtfLine line) {
    RtfShape_Prop(w, "shapeType", 0);
    RtfShape_CommonProps(w, s, false, parentAngle, fill, line, RtfForm::kFreeForm);
    std::vector<DrawPoint> vertices(points.begin(), points.end());
    std::int32_t geoW = RtfW_UnitsToTwips(width), geoH = RtfW_UnitsToTwips(height);
    const std::int32_t angle = DrawObj_ShapeAngle(&s, 1000);
    // The rotation property turns the shape again when it is read, so the points have to be those
    // of the unturned shape. They are first turned back about the middle of the bounds and then
    // moved to the corner of the unturned frame, whose size also replaces the given width and
    // height.
    if (angle != 0) {
        const DrawRect box = DrawGeom_Bounds4(s.attrs.par);
        const DrawPoint mid{box.x + box.w / 2, box.y + box.h / 2};
        DrawRect unrotated{};
        DrawObj_RotatedFrame(&s, &unrotated);
        for (DrawPoint& p : vertices) {
            p = DrawGeom_Rotate(p, mid, -angle);
            p = {p.x - (unrotated.x - box.x), p.y - (unrotated.y - box.y)};
        }
        geoW = RtfW_UnitsToTwips(unrotated.w);
        geoH = RtfW_UnitsToTwips(unrotated.h);
    }
    RtfShape_Prop(w, "geoRight", geoW);
    RtfShape_Prop(w, "geoBottom", geoH);
    const auto count = static_cast<std::int32_t>(vertices.size());
    // The list opens with the bytes in one element, 8 for a point of two 32-bit numbers, and then
    // the number of points.
    std::string v = format("\n{\\sp{\\sn pVerticies}{\\sv 8;%d", count);
    for (const DrawPoint& p : vertices)
        v += format(";(%d,%d)", RtfW_UnitsToTwips(p.x), RtfW_UnitsToTwips(p.y));
    v += "}}";
    w.writeRaw(v);
    // This count must equal the numbers that follow. Four points give 2 to start, 3 * 2 for the
    // other points and 1 to end, so 9 when open; closing adds one more and makes 10. It holds from
    // one point upwards.
    const std::int32_t n = 2 * count + (closed ? 2 : 1);
    std::string seg = format("\n{\\sp{\\sn pSegmentInfo}{\\sv 2;%d;16384;44032;", n);
    for (std::int32_t i = 1; i < count; ++i) seg += "1;44032;";
    seg += closed ? "24577;32768}}" : "32768}}";
    w.writeRaw(seg);
}

// --- Placement and the shape group ------------------------------------------------------

std::int32_t DrawObj_RtfPlacement(const DrawShape& s, DrawRect* rect, DrawRect* unrotated,
                                  std::int32_t parentAngle) {
    const std::int32_t angle = DrawObj_ShapeAngle(&s, 1000);
    DrawRect flat{};
    DrawObj_RotatedFrame(&s, &flat);
    const DrawRect box = DrawGeom_Bounds4(s.attrs.par);
    // The turned frame keeps the centre of the shape's bounds.
    flat.x = box.x + box.w / 2 - flat.w / 2;
    flat.y = box.y + box.h / 2 - flat.h / 2;
    if (unrotated) *unrotated = flat;
    const std::int32_t d = (angle - parentAngle) % 180;
    DrawRect r = flat;
    // A shape nearer to upright than to level is placed by a frame with width and height exchanged
    // about the same centre: 100 x 40 at 0,0 turned by 90 becomes 40 x 100 at 30,-30. The limits
    // agree for angles half a turn apart: 45 and -135 exchange, 135 and -45 do not.
    if ((d > 44 && d < 135) || (d >= -135 && d < -45)) {
        const std::int32_t cx = flat.x + flat.w / 2, cy = flat.y + flat.h / 2;
        r = {cx - flat.h / 2, cy - flat.w / 2, flat.h, flat.w};
    }
    if (rect) *rect = r;
    // The shape's full angle, not the one relative to the parent; writeShapesInGroup hands it on
    // as the parent angle of the children.
    return angle;
}

namespace {

std::int32_t twips(std::int32_t v) {
    return RtfW_UnitsToTwips(v);
}
// The last unit inside the rectangle, not the one after it: x 10 and width 5 give 14.
std::int32_t right(const DrawRect& r) {
    return r.x + r.w - 1;
}
std::int32_t bottom(const DrawRect& r) {
    return r.y + r.h - 1;
}

// A shape without text counts as written. When the paragraphs fail, the text group stays open in
// the output, so what was written is of no use after a 0 from DrawObj_WriteRtf.
bool writeShapeText(RtfShapeWriter& w, DrawShape* s) {
    Paragraph* text = nullptr;
    Shape_Send(s, ShapeMsg_GetText, &text);
    if (!text) return true;
    w.write("{\\shptxt ");
    if (!w.writeParagraphs(text)) return false;
    w.write("}");
    return true;
}

bool writeShapesInGroup(RtfShapeWriter& w, DrawShape* shape, std::int32_t x, std::int32_t y,
                        std::int32_t cx, std::int32_t cy, std::int32_t angle) {
    for (DrawShape* s = shape; s; s = s->next) {
        // A group inside a group makes no level of its own. Its children are written beside its
        // neighbours with its position added, so a child at 20 in a group at 100 lies at 120, and
        // they keep the outer centre and angle.
        if (s->type == kShapeGroup) {
            if (!writeShapesInGroup(w, s->child, x + s->posX, y + s->posY, cx, cy, angle))
                return false;
            continue;
        }
        const bool asGroup = Shape_Send(s, ShapeMsg_RtfAsGroup) != 0;
        w.write(asGroup ? "\n{\\shpgrp " : "\n{\\shp ");
        w.write(format("{\\*\\shpinst \\shplid%d", DrawObj_NextShapeId()));
        DrawRect rect{};
        const std::int32_t own = DrawObj_RtfPlacement(*s, &rect, nullptr, angle);
        const DrawRect box = DrawGeom_Bounds4(s->attrs.par);
        // The shape's middle is turned about the parent's centre by the parent's angle, and the
        // frame is then laid around the result.
        const DrawPoint centre = DrawGeom_Rotate(
            {x + s->posX + box.x + box.w / 2, y + s->posY + box.y + box.h / 2}, {cx, cy}, angle);
        // The offset is added after the conversion, since it is already in twips: a centre at 1000
        // and a width of 200 give 720 + 1701 = 2421 on the left and 880 + 1701 = 2581 on the
        // right.
        RtfShape_Prop(w, "relLeft", twips(centre.x - rect.w / 2) + kRtfLeftOffset);
        RtfShape_Prop(w, "relTop", twips(centre.y - rect.h / 2) + kRtfTopOffset);
        RtfShape_Prop(w, "relRight", twips(centre.x + rect.w / 2) + kRtfLeftOffset);
        RtfShape_Prop(w, "relBottom", twips(centre.y + rect.h / 2) + kRtfTopOffset);
        ShapeRtfArgs args{&w, angle};
        Shape_Send(s, ShapeMsg_RtfPropsInGroup, &args, angle);
        // A shape that writes itself as a group has its contents covered by its property message;
        // writing its text and children here would repeat them.
        if (!asGroup) {
            if (!writeShapeText(w, s)) return false;
            // The children are turned about this shape's own centre, by its full angle, and no
            // longer about those of the parent.
            if (!writeShapesInGroup(w, s->child, x + s->posX, y + s->posY, centre.x, centre.y, own))
                return false;
        }
        // The first brace closes \shpinst, the second the shape or group around it.
        w.write("}\n");
        w.write("}\n");
    }
    return true;
}

// \shpwr as RTF means it: 1 text above and below only, 2 text around
// the shape, 3 text over or under it.
std::int32_t wrapOf(std::int32_t flow) {
    switch (flow) {
        case kFlowBlock:
            return 1;
        case kFlowIgnore:
            return 3;
        // Any other flow lets the text run around the shape.
        default:
            return 2;
    }
}

// The position words of a shape and of its older drawing object.
struct AnchorWords {
    const char* shape;
    const char* old;
};
AnchorWords acrossWords(RtfShapeFrom from) {
    switch (from) {
        case RtfShapeFrom::kPage:
            return {"\\shpbxpage", "\\dobxpage"};
        case RtfShapeFrom::kMargin:
            return {"\\shpbxmargin", "\\dobxmargin"};
        // Any other origin counts from the column.
        default:
            return {"\\shpbxcolumn", "\\dobxcolumn"};
    }
}
AnchorWords downWords(RtfShapeFrom from) {
    switch (from) {
        case RtfShapeFrom::kMargin:
            return {"\\shpbymargin", "\\dobymargin"};
        case RtfShapeFrom::kParagraph:
            return {"\\shpbypara", "\\dobypara"};
        // Any other origin counts from the page.
        default:
            return {"\\shpbypage", "\\dobypage"};
    }
}

}  // namespace

int DrawObj_WriteRtf(RtfShapeWriter& w, const FloatObj& obj, std::int32_t x, std::int32_t y,
                     RtfShapeAnchor anchor) {
    const DrawTree* tree = DrawObj_TreeOf(&obj);
    // A control without a drawing has nothing to write and is no failure. 0 comes only from text
    // that could not be written.
    if (!tree || !tree->root) return 1;
    DrawShape* top = tree->root;
    const bool behind = (tree->zKey & kZKeyBehind) != 0;
    const std::int32_t key = static_cast<std::int32_t>(tree->zKey & ~kZKeyBehind);
    // Two cases open a group: a real group, and a single shape that answers that it writes itself
    // as one. They part again below, where only the second leaves out its text and children.
    const bool group = top->type == kShapeGroup || Shape_Send(top, ShapeMsg_RtfAsGroup) != 0;
    w.write(group ? "\n{\\shpgrp " : "\n{\\shp ");
    w.write("{\\*\\shpinst ");
    DrawRect rect{}, flat{};
    const std::int32_t angle = DrawObj_RtfPlacement(*top, &rect, &flat, 0);
    // anchor.top is already in twips, so it is added after the conversion. It moves the shape on
    // the page but is kept out of the placement, which is only a frame for inner coordinates.
    const std::int32_t left = twips(x + rect.x), topY = twips(y + rect.y) + anchor.top;
    const std::int32_t rightX = twips(x + right(rect)),
                       bottomY = twips(y + bottom(rect)) + anchor.top;
    w.write(format("\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d", left, topY, rightX, bottomY));
    // The placement is only the frame of the group's own coordinates.
    w.placement = {left + kRtfLeftOffset, twips(y + rect.y) + kRtfTopOffset,
                   rightX + kRtfLeftOffset, twips(y + bottom(rect)) + kRtfTopOffset};
    const AnchorWords across = acrossWords(anchor.across), down = downWords(anchor.down);
    w.write("\\shpfhdr0");
    w.write(across.shape);
    w.write(down.shape);
    w.write(format("\\shpwr%d\\shpwrk0\\shpfblwtxt%d\\shpz%d\\shplid%d", wrapOf(obj.flow),
                   behind ? 1 : 0, key, DrawObj_NextShapeId()));
    // A real group takes the frame without the exchange of width and height for a quarter turn.
    // Other shapes keep the placement set above.
    if (top->type == kShapeGroup)
        w.placement = {twips(x + flat.x) + kRtfLeftOffset, twips(y + flat.y) + kRtfTopOffset,
                       twips(x + right(flat)) + kRtfLeftOffset,
                       twips(y + bottom(flat)) + kRtfTopOffset};
    if (anchor.inLine) RtfShape_Prop(w, "fPseudoInline", 1);
    // The origin means something only together with an alignment, so neither is written when the
    // alignment is 0.
    if (anchor.posH) {
        RtfShape_Prop(w, "posh", anchor.posH);
        RtfShape_Prop(w, "posrelh", anchor.posRelH);
    }
    if (anchor.posV) {
        RtfShape_Prop(w, "posv", anchor.posV);
        RtfShape_Prop(w, "posrelv", anchor.posRelV);
    }
    ShapeRtfArgs args{&w, 0};
    Shape_Send(top, ShapeMsg_RtfProps, &args, 0);
    if (!(top->type != kShapeGroup && group)) {
        if (!writeShapeText(w, top)) return 0;
        // The centre is the middle between the first and last unit of the frame: x 0 and width 101
        // end at 100 and give 50.
        if (!writeShapesInGroup(w, top->child, x, y, x + (rect.x + right(rect)) / 2,
                                y + (rect.y + bottom(rect)) / 2, angle))
            return 0;
    }
    w.write("}\n");
    // What follows is the fallback, which readers that know \shp skip.
    w.write("{\\shprslt ");
    w.write("\n{\\*\\do");
    w.write(across.old);
    w.write(down.old);
    w.write("\\dodhgt");
    // The older object has a single height for order and side, so the range is split at 8192: key
    // 5 gives 8197 in front of the text and 5 behind it. Keys from 8192 up that lie behind are all
    // held at 8191, or they would come out in front.
    const std::int32_t height = !behind ? key + 8192 : (key >= 8192 ? 8191 : key);
    w.write(format("%d", height));
    ShapeRtfArgs old{&w, 0};
    Shape_Send(top, ShapeMsg_RtfOld, &old);
    const std::int32_t tx = twips(x), ty = twips(y) + anchor.top;
    // Each size is the difference of two converted edges, so position plus size meets the
    // converted far edge. With x 1 and width 4 that is 4 - 0 = 4 twips, where converting the width
    // alone would give 3.
    w.write(format("\\dpx%d\\dpy%d\\dpxsize%d\\dpysize%d", tx, ty,
                   twips(x + obj.geom.innerWidth) - twips(x),
                   twips(y + obj.geom.innerHeight) + anchor.top - ty));
    // The three braces close the older object, \shprslt and the outer shape group; \shpinst was
    // closed before the fallback began.
    w.write("}\n");
    w.write("}\n");
    w.write("}\n");
    return 1;
}
