// The enhanced metafile player. As with the older metafiles, one walk over
// the records serves both the check (no painter: every record's fields are
// measured against its length) and the playing.
#include "platform/picture/emf_player.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/byte_buffer.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/gdi_state.h"

namespace {

constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr std::size_t kMinHeaderBytes = 88;
constexpr std::uint32_t kStockFlag = 0x80000000u;
// Offsets stored inside a record count from the record's start, while Fields begins after these 8
// bytes, so Fields::at subtracts them.
constexpr std::uint64_t kRecordHead = 8;

enum Record : std::uint32_t {
    kHeader = 1,
    kPolygon = 3,
    kPolyline = 4,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExt = 9,
    kSetWindowOrg = 10,
    kSetViewportExt = 11,
    kSetViewportOrg = 12,
    kEof = 14,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kMoveTo = 27,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kLineTo = 54,
    kStretchDiBits = 81,
    kCreateFont = 82,
    kExtTextOutW = 84,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kExtCreatePen = 95,
};

// Fields of one record, read with their bounds checked: a read past the
// record's end answers 0 and fails the record.
class Fields : public ByteReader {
  public:
    explicit Fields(std::span<const std::uint8_t> b) : ByteReader(b), bytes_(b) {}
    std::int32_t s32() { return static_cast<std::int32_t>(u32()); }
    // A part of the record by offset from the record's start (its 8-byte
    // head is not among the fields) and length, both from the file; empty
    // and failed when it does not lie inside the record.
    std::span<const std::uint8_t> at(std::uint64_t offset, std::uint64_t length) {
        // The order matters: an offset below 8 is refused before the subtraction, which would wrap
        // around. The length is compared with what is left after the offset, so no sum of two file
        // values is formed. In a record of 100 bytes, offset 76 and length 10 give the 10 bytes
        // from index 68 of the 92 field bytes.
        if (offset < kRecordHead || offset - kRecordHead > bytes_.size() ||
            length > bytes_.size() - (offset - kRecordHead)) {
            fail();
            return {};
        }
        return bytes_.subspan(static_cast<std::size_t>(offset - kRecordHead),
                              static_cast<std::size_t>(length));
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

// Save and restore records copy this as a whole, so the mapping and the current position come back
// together with the pen, brush and font. The viewport extents count in map modes 7 and 8.
struct DcState : GdiState {
    std::uint32_t mapMode = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
};

// The stock objects a record may select by number with the high bit set;
// the stock fonts are the device's default one (height 0).
std::optional<GdiObject> stockObject(std::uint32_t n) {
    switch (n) {
        case 0: return GdiBrush{0, 0xFFFFFF, 0, {}};
        case 1: return GdiBrush{0, 0xC0C0C0, 0, {}};
        case 2: return GdiBrush{0, 0x808080, 0, {}};
        case 3: return GdiBrush{0, 0x404040, 0, {}};
        case 4: return GdiBrush{0, 0x000000, 0, {}};
        case 5: return GdiBrush{1, 0, 0, {}};
        case 6: return GdiPen{0, 0, 0xFFFFFF};
        case 7: return GdiPen{0, 0, 0x000000};
        case 8: return GdiPen{5, 0, 0};
        case 10: case 11: case 12: case 13: case 14: case 16: case 17: return GdiFont{};
        default: return std::nullopt;
    }
}

// Carries the drawing state from one record to the next, so one Player serves one walk. It keeps
// the painter and the colour map as plain pointers, and both must outlive it. With a null painter
// the records still change the state, but nothing is drawn.
class Player {
  public:
    Player(QPainter* painter, const QRectF& target, const EmfFrame& frame,
           const WmfColorMap* colors, double pxPerMmX, double pxPerMmY)
        : painter_(painter), target_(target), frame_(frame), colors_(colors),
          pxPerMmX_(pxPerMmX), pxPerMmY_(pxPerMmY) {}

    // Must come before the first record: the table starts empty, and create ignores an index
    // outside it. With n = 3 the indexes 0 to 2 can be filled.
    void setObjectCount(std::size_t n) { objects_.assign(n, std::nullopt); }
    bool record(std::uint32_t type, Fields& f);

  private:
    // --- mapping: logical units to the reference device, then to the target
    QPointF toDevice(double x, double y) const {
        const DcState& s = state_;
        double dx = x - s.winOrgX, dy = y - s.winOrgY;
        // Modes 7 and 8 scale by the ratio of the extents. With window origin 100, window extent
        // 1000, viewport extent 500 and viewport origin 20, x = 300 becomes 200 * 500 / 1000 + 20
        // = 120. The window extents are divisors, which is why record() does not store a zero.
        switch (s.mapMode) {
            case 7:
            case 8:
                dx = dx * s.vpExtX / s.winExtX;
                dy = dy * s.vpExtY / s.winExtY;
                break;
            // Modes 2 to 6 have units of fixed physical size, so the extents play no part. Their y
            // axis points up while the device's points down, hence the minus. At 4 pixels per
            // millimetre, (50, 50) in mode 2 becomes (20, -20) before the viewport origin is
            // added.
            case 2: dx *= pxPerMmX_ / 10; dy *= -pxPerMmY_ / 10; break;      // 0.1 mm
            case 3: dx *= pxPerMmX_ / 100; dy *= -pxPerMmY_ / 100; break;    // 0.01 mm
            case 4: dx *= pxPerMmX_ * 0.254; dy *= -pxPerMmY_ * 0.254; break;  // 0.01 in
            // The unit is 0.001 inch, which is 0.0254 mm.
            case 5: dx *= pxPerMmX_ * 0.0254; dy *= -pxPerMmY_ * 0.0254; break;
            // The unit is 1/1440 inch.
            case 6: dx *= pxPerMmX_ * 25.4 / 1440; dy *= -pxPerMmY_ * 25.4 / 1440; break;
            // Mode 1 and numbers not listed here take one logical unit as one device pixel.
            default: break;
        }
        return {dx + s.vpOrgX, dy + s.vpOrgY};
    }
    // Puts the frame's corner on the target's corner and stretches the two axes separately. With
    // frame left 100 and width 200 on a target 50 wide at 0, device x 150 lands on 12.5. The
    // frame's sides are divisors and must not be zero.
    QPointF deviceToTarget(QPointF d) const {
        return {target_.x() + (d.x() - frame_.left) * target_.width() / frame_.width,
                target_.y() + (d.y() - frame_.top) * target_.height() / frame_.height};
    }
    // The inverse of deviceToTarget. A target side of zero has no inverse; its scale becomes 0, so
    // the point falls on the frame's edge instead of dividing by zero.
    QPointF targetToDevice(QPointF t) const {
        const double sx = target_.width() != 0 ? frame_.width / target_.width() : 0;
        const double sy = target_.height() != 0 ? frame_.height / target_.height() : 0;
        return {frame_.left + (t.x() - target_.x()) * sx, frame_.top + (t.y() - target_.y()) * sy};
    }
    QPointF map(double x, double y) const { return deviceToTarget(toDevice(x, y)); }
    // A y axis that points up, or a negative extent, swaps the mapped corners; normalizing gives
    // the rectangle a positive width and height again.
    QRectF mapRect(double l, double t, double r, double b) const {
        return QRectF(map(l, t), map(r, b)).normalized();
    }
    // Length of one logical unit on the target.
    double scaleX() const {
        // Two mapped points are compared, so the length follows the map mode and extents in force
        // and the origins cancel out. The absolute value keeps it positive on a mirrored axis.
        const QPointF a = map(0, 0), b = map(1, 0);
        return std::abs(b.x() - a.x());
    }
    double scaleY() const {
        const QPointF a = map(0, 0), b = map(0, 1);
        return std::abs(b.y() - a.y());
    }
    // The reference device's default font on the target.
    double defaultFontPixels() const {
        // Points become millimetres, then device pixels, then target pixels. 12 points are 4.23
        // mm; at 4 pixels per millimetre that is 16.9 device pixels, and on a target half as high
        // as the frame 8.5.
        return kGdiDefaultFontPoints / 72 * 25.4 * pxPerMmY_ * std::abs(target_.height()) /
               frame_.height;
    }

    // --- objects
    bool create(std::uint32_t index, GdiObject obj) {
        // Answers true even for an ignored index, because false would end the walk and reject the
        // picture.
        if (index >= objects_.size()) return true;  // outside the table: ignored
        objects_[index] = std::move(obj);
        return true;
    }
    // The object is copied into the state, so deleting its slot or filling it anew later does not
    // change what is drawn with. An empty slot or an unknown number keeps the present selection.
    // 0x80000005 selects stock object 5, the brush that fills nothing.
    void select(std::uint32_t index) {
        std::optional<GdiObject> o;
        if (index & kStockFlag)
            o = stockObject(index & ~kStockFlag);
        else if (index < objects_.size())
            o = objects_[index];
        if (o) state_.select(*o);
    }

    // --- painter state
    void prepare(bool filled) {
        // Built anew for each drawing record, since the mapping, and with it the pen's width on
        // the target, may have changed after the pen was selected. Open figures pass false so that
        // Qt does not fill them.
        painter_->setPen(Gdi_Pen(state_.pen, scaleX(), colors_));
        painter_->setBrush(filled ? Gdi_Brush(state_.brush, colors_) : QBrush(Qt::NoBrush));
    }
    Qt::FillRule fillRule() const {
        return state_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill;
    }

    // --- records
    template <bool kShort>
    bool points(Fields& f, std::uint64_t count, QPolygonF* out) {
        // Checked before the reserve, so a damaged count cannot ask for a huge buffer. The count
        // is 64 bits wide, so the product of a 32-bit file value does not overflow: 1000 short
        // points need 4000 bytes.
        if (count * (kShort ? 4 : 8) > f.remaining()) return false;
        out->reserve(static_cast<qsizetype>(count));
        for (std::uint64_t i = 0; i < count; ++i) {
            // x and y are read in separate statements because their order in the record matters.
            // The points are mapped at once, with the mapping in force at this record.
            const double x = kShort ? f.s16() : f.s32();
            const double y = kShort ? f.s16() : f.s32();
            out->append(map(x, y));
        }
        return f.ok();
    }
    template <bool kShort>
    bool poly(std::uint32_t type, Fields& f);
    template <bool kShort>
    bool polyPoly(bool closed, Fields& f);
    bool text(Fields& f);
    bool stretchDib(Fields& f);
    bool font(Fields& f);

    QPainter* painter_;
    QRectF target_;
    EmfFrame frame_;
    const WmfColorMap* colors_;
    double pxPerMmX_, pxPerMmY_;
    DcState state_;
    GdiSavedStates<DcState> saved_;
    std::vector<std::optional<GdiObject>> objects_;
};

// Reads one run of points for six record types; kShort picks 16-bit or 32-bit coordinates, and the
// type decides where the line starts and whether the figure is closed and filled.
template <bool kShort>
bool Player::poly(std::uint32_t type, Fields& f) {
    f.skip(16);  // bounds
    const std::uint32_t count = f.u32();
    QPolygonF pts;
    if (!f.ok() || !points<kShort>(f, count, &pts)) return false;
    // The current position is kept on the device, the points on the target.
    const bool fromCurrent = type == kPolylineTo || type == kPolylineTo16;
    // The line starts at the current position and leaves it at its last point. This happens
    // without a painter too. Plain polylines and polygons neither use nor move the position.
    if (fromCurrent && !pts.isEmpty()) {
        pts.prepend(deviceToTarget(state_.current));
        state_.current = targetToDevice(pts.back());
    }
    // A count of zero is a sound record that draws nothing.
    if (!painter_ || pts.isEmpty()) return true;
    if (type == kPolygon || type == kPolygon16) {
        prepare(true);
        painter_->drawPolygon(pts, fillRule());
    } else {
        prepare(false);
        painter_->drawPolyline(pts);
    }
    return true;
}

// Gathers all the figures into one path instead of drawing them singly, so that the fill rule
// works across them: under the odd-even rule, a polygon inside another leaves a hole.
template <bool kShort>
bool Player::polyPoly(bool closed, Fields& f) {
    f.skip(16);  // bounds
    const std::uint64_t polys = f.u32();
    const std::uint64_t total = f.u32();
    // The list of counts has to fit in the record before memory is taken for it.
    if (!f.ok() || polys * 4 > f.remaining()) return false;
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(polys));
    std::uint64_t sum = 0;
    for (auto& c : counts) sum += (c = f.u32());
    // The counts must add up to the stated total, and the points must fit. Counts of 3 and 4 need
    // a total of 7 and, with short points, 28 bytes.
    if (!f.ok() || sum != total || total * (kShort ? 4 : 8) > f.remaining()) return false;
    QPainterPath path;
    path.setFillRule(fillRule());
    // The points of all figures follow each other without gaps, so each call goes on where the
    // last one stopped.
    for (const std::uint64_t c : counts) {
        QPolygonF pts;
        if (!points<kShort>(f, c, &pts)) return false;
        if (closed) {
            path.addPolygon(pts);
            path.closeSubpath();
        } else if (!pts.isEmpty()) {
            // Each open figure begins with its own move, so no line joins it to the one before.
            path.moveTo(pts.front());
            for (qsizetype i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
        }
    }
    if (painter_) {
        prepare(closed);
        painter_->drawPath(path);
    }
    return true;
}

bool Player::font(Fields& f) {
    const std::uint32_t index = f.u32();
    GdiFont font;
    // The sign is kept here; qtFont takes the absolute value when it works out the pixel size.
    font.height = f.s32();
    f.s32();  // width
    font.escapement = f.s32();
    f.s32();  // orientation
    font.weight = f.s32();
    font.italic = f.u8() != 0;
    font.underline = f.u8() != 0;
    font.strikeOut = f.u8() != 0;
    f.skip(5);  // character set, precisions, quality, pitch
    std::u16string face;
    // The name ends at its first zero or after 32 units, whichever comes first, so a name that
    // fills the field needs no zero. A failed read stops the loop and the record is refused below.
    for (int i = 0; i < 32 && f.ok(); ++i) {
        // Going through the unsigned type keeps the bits of units above 0x7FFF.
        const auto ch = static_cast<char16_t>(static_cast<std::uint16_t>(f.s16()));
        if (ch == 0) break;
        face.push_back(ch);
    }
    if (!f.ok()) return false;
    font.face = QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()));
    return create(index, font);
}

bool Player::text(Fields& f) {
    f.skip(16);  // bounds
    f.u32();     // graphics mode
    f.skip(8);   // scales
    const double x = f.s32(), y = f.s32();
    const std::uint64_t chars = f.u32();
    const std::uint64_t offset = f.u32();
    if (!f.ok()) return false;
    // The characters lie elsewhere in the record, at an offset from its start. The length is in
    // bytes, two for each unit, worked out in 64 bits.
    const std::span<const std::uint8_t> raw = f.at(offset, chars * 2);
    if (!f.ok()) return false;
    // The check ends here. Moving the current position needs the width of the drawn text, but no
    // field is judged by that position, so the check's answer stays the same.
    if (!painter_ || raw.empty()) return true;
    std::u16string units(raw.size() / 2, u'\0');
    // Units are put together from bytes, low byte first, so the text may begin at an odd address:
    // 0x41 0x00 gives 0x0041.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    const QString s = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    // With alignment bit 1 the text starts at the current position and the record's own point is
    // ignored.
    const QPointF at = (state_.textAlign & 1) ? deviceToTarget(state_.current) : map(x, y);
    // The width comes back in target pixels and has to be scaled to the device before it moves the
    // position. With a frame 200 wide on a target 100 wide, a width of 50 moves it by 100.
    const double width =
        Gdi_DrawText(*painter_, state_, s, at, scaleY(), defaultFontPixels(), colors_);
    // The current position is kept on the device; the width is the
    // target's.
    if ((state_.textAlign & 1) && target_.width() != 0)
        state_.current.rx() +=
            Gdi_TextAdvance(state_.textAlign, width) * frame_.width / target_.width();
    return true;
}

bool Player::stretchDib(Fields& f) {
    f.skip(16);  // bounds
    const double x = f.s32(), y = f.s32();
    const double srcX = f.s32(), srcY = f.s32(), srcW = f.s32(), srcH = f.s32();
    const std::uint64_t offBmi = f.u32(), cbBmi = f.u32(), offBits = f.u32(), cbBits = f.u32();
    f.u32();  // colour usage
    f.u32();  // raster operation
    const double w = f.s32(), h = f.s32();
    if (!f.ok()) return false;
    // Header and pixels have separate places in the record, possibly with a gap between them. Both
    // are checked, then joined below because Wmf_DibImage takes one block.
    const std::span<const std::uint8_t> bmi = f.at(offBmi, cbBmi);
    const std::span<const std::uint8_t> bits = f.at(offBits, cbBits);
    if (!f.ok()) return false;
    // A record without a bitmap header has no picture to draw and is not an error.
    if (!painter_ || bmi.empty()) return true;
    std::vector<std::uint8_t> dib(bmi.begin(), bmi.end());
    dib.insert(dib.end(), bits.begin(), bits.end());
    QImage image = Wmf_DibImage(dib);
    // A bitmap that gives no image is left out and the remaining records still play. Emf_Check
    // does not get this far, so it can accept such a file.
    if (image.isNull()) return true;
    Gdi_Recolor(&image, colors_);
    const QRectF source(srcX, srcY, std::abs(srcW), std::abs(srcH));
    painter_->drawImage(mapRect(x, y, x + w, y + h), image, source);
    return true;
}

// Plays or checks one record. False means that its fields do not fit, and walk then stops; a
// record that merely has nothing to draw answers true.
bool Player::record(std::uint32_t type, Fields& f) {
    switch (type) {
        case kPolygon:
        case kPolyline:
        case kPolylineTo:
            return poly<false>(type, f);
        case kPolygon16:
        case kPolyline16:
        case kPolylineTo16:
            return poly<true>(type, f);
        case kPolyPolygon:
        case kPolyPolyline:
            return polyPoly<false>(type == kPolyPolygon, f);
        case kPolyPolygon16:
        case kPolyPolyline16:
            return polyPoly<true>(type == kPolyPolygon16, f);
        case kSetWindowExt:
        case kSetViewportExt: {
            // Both values must be non-zero or neither is stored, so the pair stays together.
            // Negative extents are accepted and mirror the axis.
            const double x = f.s32(), y = f.s32();
            if (!f.ok()) return false;
            // An extent of zero would divide by zero; it keeps the last one.
            if (x != 0 && y != 0) {
                (type == kSetWindowExt ? state_.winExtX : state_.vpExtX) = x;
                (type == kSetWindowExt ? state_.winExtY : state_.vpExtY) = y;
            }
            return true;
        }
        case kSetWindowOrg:
        case kSetViewportOrg: {
            const double x = f.s32(), y = f.s32();
            (type == kSetWindowOrg ? state_.winOrgX : state_.vpOrgX) = x;
            (type == kSetWindowOrg ? state_.winOrgY : state_.vpOrgY) = y;
            return f.ok();
        }
        // The numbers in this group are stored unjudged; where they are used, unknown values fall
        // into a default case.
        case kSetMapMode: state_.mapMode = f.u32(); return f.ok();
        case kSetBkMode: state_.bkMode = f.u32(); return f.ok();
        case kSetPolyFillMode: state_.polyFill = f.u32(); return f.ok();
        case kSetTextAlign: state_.textAlign = f.u32(); return f.ok();
        case kSetTextColor: state_.textColor = f.u32(); return f.ok();
        case kSetBkColor: state_.bkColor = f.u32(); return f.ok();
        case kMoveTo: {
            const double x = f.s32(), y = f.s32();
            // Kept in device units, so a later change of the mapping does not move the position.
            state_.current = toDevice(x, y);
            return f.ok();
        }
        case kLineTo: {
            const double x = f.s32(), y = f.s32();
            if (!f.ok()) return false;
            const QPointF to = toDevice(x, y);
            if (painter_) {
                prepare(false);
                painter_->drawLine(deviceToTarget(state_.current), deviceToTarget(to));
            }
            // Moved after the drawing, which still needs the old position as the line's start, and
            // moved without a painter as well.
            state_.current = to;
            return true;
        }
        case kSaveDc:
            // The object table is not part of the saved state, so objects made after this survive
            // the restore.
            saved_.save(state_);
            return true;
        case kRestoreDc: {
            const std::int32_t n = f.s32();
            if (!f.ok()) return false;
            saved_.restore(n, &state_);
            return true;
        }
        case kSelectObject:
            select(f.u32());
            return f.ok();
        case kDeleteObject: {
            const std::uint32_t i = f.u32();
            // Frees the slot; a selected object stays in use as the state's own copy.
            if (i < objects_.size()) objects_[i].reset();
            return f.ok();
        }
        case kCreatePen: {
            const std::uint32_t index = f.u32();
            GdiPen pen;
            pen.style = f.u32();
            // The width is stored as a point; its x counts and the y read next is dropped.
            pen.width = f.s32();
            f.s32();
            pen.color = f.u32();
            return f.ok() && create(index, pen);
        }
        case kExtCreatePen: {
            const std::uint32_t index = f.u32();
            f.skip(16);  // the pattern bitmap's place, unused
            GdiPen pen;
            pen.style = f.u32();
            pen.width = f.u32();
            const std::uint32_t brushStyle = f.u32();
            pen.color = f.u32();
            if (!f.ok()) return false;
            // A pen of the empty brush draws nothing; a cosmetic one is thin.
            if (brushStyle == 1) pen.style = 5;
            // The bit 0x10000 marks a pen whose width is in logical units. Style 0x10000 with
            // width 30 keeps the 30; style 0 with width 30 gets 0, the thinnest line.
            if (!(pen.style & 0x10000)) pen.width = 0;
            return create(index, pen);
        }
        case kCreateBrush: {
            const std::uint32_t index = f.u32();
            // No pattern image is filled in here, so a brush of style 3 is painted by Gdi_Brush in
            // its plain colour.
            GdiBrush brush;
            brush.style = f.u32();
            brush.color = f.u32();
            brush.hatch = f.u32();
            return f.ok() && create(index, brush);
        }
        case kCreateFont:
            return font(f);
        case kRectangle:
        case kEllipse:
        case kRoundRect: {
            const double l = f.s32(), t = f.s32(), r = f.s32(), b = f.s32();
            double cw = 0, ch = 0;
            // The rounded rectangle has two more fields, the full width and height of the corner's
            // ellipse. Qt takes radii, so they are halved when drawn: a width of 20 at scale 0.5
            // gives a radius of 5.
            if (type == kRoundRect) {
                cw = f.s32();
                ch = f.s32();
            }
            if (!f.ok()) return false;
            if (painter_) {
                prepare(true);
                const QRectF box = mapRect(l, t, r, b);
                if (type == kRectangle)
                    painter_->drawRect(box);
                else if (type == kEllipse)
                    painter_->drawEllipse(box);
                else
                    painter_->drawRoundedRect(box, cw * scaleX() / 2, ch * scaleY() / 2);
            }
            return true;
        }
        case kExtTextOutW:
            return text(f);
        case kStretchDiBits:
            return stretchDib(f);
        default:
            // Records that change nothing shown here (palettes, comments,
            // paths, clipping, transforms) are passed over.
            return true;
    }
}

// Answers 0 so that Emf_Check can set the error and return in one statement. Inside Fields the
// reader's own fail() is meant instead.
int fail() {
    L20_SetError(kErrDamagedData);
    return 0;
}

// What the header tells the walk and the player. The scale of 1 pixel per millimetre stays when
// the header gives no usable device size.
struct Layout {
    std::size_t recordsAt = 0;
    std::size_t objects = 0;
    EmfFrame frame;
    double pxPerMmX = 1, pxPerMmY = 1;
};

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at) {
    // The start is held to the end of the bytes, as subspan requires; with fewer than four bytes
    // left the answer is 0.
    Fields f(b.subspan(std::min(at, b.size())));
    return f.u32();
}

bool readHeader(std::span<const std::uint8_t> bytes, Layout* out) {
    // The fields read below end at byte 88: 8 of head, 32 of bounds and frame, 12, 4, 4 and 12 in
    // the middle, and 16 of device sizes.
    if (!Emf_Sniff(bytes) || bytes.size() < kMinHeaderBytes) return false;
    const std::uint32_t size = u32At(bytes, 4);
    // The header's size is also where the next record starts, so it must lie inside the file and
    // be a multiple of 4.
    if (size < kMinHeaderBytes || size > bytes.size() || size % 4 != 0) return false;
    Fields f(bytes.subspan(8, size - 8));
    const std::int32_t bl = f.s32(), bt = f.s32(), br = f.s32(), bb = f.s32();
    const std::int32_t fl = f.s32(), ft = f.s32(), fr = f.s32(), fb = f.s32();
    f.skip(12);  // signature, version, total bytes
    f.u32();     // record count
    // The low half holds the number of objects, so the table has at most 65535 slots.
    const std::uint32_t handles = f.u32() & 0xFFFF;
    f.skip(12);  // description and palette
    const std::int32_t devX = f.s32(), devY = f.s32(), mmX = f.s32(), mmY = f.s32();
    if (!f.ok()) return false;
    out->objects = handles;
    out->recordsAt = size;
    // A device of 1920 pixels over 480 mm gives 4 pixels per millimetre.
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        out->pxPerMmX = static_cast<double>(devX) / mmX;
        out->pxPerMmY = static_cast<double>(devY) / mmY;
    }
    EmfFrame& fr2 = out->frame;
    // Subtracted in 64 bits, because two far apart 32-bit values could overflow.
    fr2.widthHmm = static_cast<std::int32_t>(std::abs(std::int64_t{fr} - fl));
    fr2.heightHmm = static_cast<std::int32_t>(std::abs(std::int64_t{fb} - ft));
    // The frame (in hundredths of a millimetre) on the reference device;
    // the drawn bounds when it gives none.
    if (fr2.widthHmm > 0 && fr2.heightHmm > 0) {
        // A frame side of 5000 hundredths at 4 pixels per millimetre is 200 device pixels.
        fr2.left = fl * out->pxPerMmX / 100;
        fr2.top = ft * out->pxPerMmY / 100;
        fr2.width = fr2.widthHmm * out->pxPerMmX / 100;
        fr2.height = fr2.heightHmm * out->pxPerMmY / 100;
    } else if (br > bl && bb > bt) {
        // The bounds include their last pixel, so 0 to 99 is 100 wide. The sum is done in double
        // to avoid integer overflow.
        fr2.left = bl;
        fr2.top = bt;
        fr2.width = static_cast<double>(br) - bl + 1;
        fr2.height = static_cast<double>(bb) - bt + 1;
        // The size in hundredths is worked back from the pixels: 100 pixels at 4 per millimetre
        // give 2500.
        fr2.widthHmm = static_cast<std::int32_t>(fr2.width * 100 / out->pxPerMmX);
        fr2.heightHmm = static_cast<std::int32_t>(fr2.height * 100 / out->pxPerMmY);
    } else {
        return false;
    }
    return fr2.width > 0 && fr2.height > 0;
}

// Walks every record; with a painter it plays them. False when one does
// not hold together or the records end without their end record.
bool walk(std::span<const std::uint8_t> bytes, const Layout& layout, Player& player) {
    player.setObjectCount(layout.objects);
    std::size_t at = layout.recordsAt;
    for (;;) {
        // The position cannot pass the end, since each size is checked against what is left before
        // it is added; the subtraction therefore does not wrap.
        if (bytes.size() - at < 8) return false;
        const std::uint32_t type = u32At(bytes, at);
        const std::uint32_t size = u32At(bytes, at + 4);
        // The lower limit also keeps the loop moving: a size of 0 would read the same record for
        // ever.
        if (size < 8 || size % 4 != 0 || size > bytes.size() - at) return false;
        // The end record's size has been checked by now; bytes after it are not looked at.
        if (type == kEof) return true;
        if (type == kHeader) return false;  // a second header
        Fields fields(bytes.subspan(at + 8, size - 8));
        if (!player.record(type, fields)) return false;
        at += size;
    }
}

}  // namespace

int Emf_Sniff(std::span<const std::uint8_t> head) {
    return head.size() >= 44 && u32At(head, 0) == kHeader && u32At(head, 40) == kSignature ? 1 : 0;
}

int Emf_Check(std::span<const std::uint8_t> bytes, EmfFrame* frame) {
    Layout layout;
    if (!readHeader(bytes, &layout)) return fail();
    // The target is a unit square, so the mapping has sides to divide by although nothing is
    // drawn.
    Player checker(nullptr, QRectF(0, 0, 1, 1), layout.frame, nullptr, layout.pxPerMmX,
                   layout.pxPerMmY);
    if (!walk(bytes, layout, checker)) return fail();
    // Written after the whole walk has passed, so the caller's frame is untouched on failure; null
    // is allowed.
    if (frame) *frame = layout.frame;
    return 1;
}

void Emf_Play(QPainter& painter, std::span<const std::uint8_t> bytes, const EmfFrame& frame,
              const QRectF& target, const WmfColorMap& colors) {
    Layout layout;
    // The header is read again for the start of the records, the object count and the device
    // scale, while the frame is the caller's.
    if (!readHeader(bytes, &layout)) return;
    layout.frame = frame;
    painter.save();
    // A clip the painter already has is narrowed, not replaced, so the picture stays inside both.
    painter.setClipRect(target, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    Player player(&painter, target, frame, &colors, layout.pxPerMmX, layout.pxPerMmY);
    // Should a record fail, playing stops there, what is already drawn stays, and the painter is
    // still restored.
    walk(bytes, layout, player);
    painter.restore();
}
