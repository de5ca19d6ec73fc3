// The metafile player. One walk over the records serves both the check
// (without a painter: every record's parameters are read and measured
// against its length) and the playing, so that what is played is exactly
// what was checked.
#include "platform/picture/wmf_player.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_buffer.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/picture/gdi_state.h"
#include "platform/picture/picture.h"

namespace {

// The key is the first four bytes read as a little-endian number. The placeable header it opens is
// 22 bytes long and stands before the standard header of 9 words.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableBytes = 22;
constexpr std::size_t kHeaderBytes = 18;
// Bitmaps inside a metafile are held to this many pixels.
constexpr std::int64_t kMaxDibPixels = 64LL * 1024 * 1024;

// Record numbers as the metafile format defines them. A number without a case in Player::record is
// accepted and passed over.
enum Function : std::uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kCreatePalette = 0x00F7,
    kSetBkMode = 0x0102,
    kSetPolyFillMode = 0x0106,
    kSelectClipRegion = 0x012C,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kRestoreDc = 0x0127,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kOffsetWindowOrg = 0x020F,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kDibStretchBlt = 0x0B41,
    kStretchDib = 0x0F43,
};

// The parameters of one record, read with their bounds checked: a read
// past the record's end answers 0 and fails the record.
using Params = ByteReader;

// Everything a save record stores and a restore record brings back. The clip belongs here for that
// reason; it is held in target coordinates, and an empty one means the metafile set no clipping.
struct DcState : GdiState {
    std::optional<QPainterPath> clip;
};

}  // namespace

// A DIB of a record as a picture: Qt's BMP reader takes it once it has
// the file header that a DIB in memory lacks.
QImage Wmf_DibImage(std::span<const std::uint8_t> dib) {
    // 40 bytes is the smallest header read here; the older 12-byte form gives a null image.
    if (dib.size() < 40) return {};
    Params p(dib);
    const std::uint32_t headerSize = p.u32();
    const std::int32_t width = static_cast<std::int32_t>(p.u32());
    const std::int32_t height = static_cast<std::int32_t>(p.u32());
    p.u16();
    const std::uint16_t bits = p.u16();
    const std::uint32_t compression = p.u32();
    p.skip(12);
    const std::uint32_t used = p.u32();
    // A negative height is let through, as it marks rows stored from the top down. A header longer
    // than the data is refused.
    if (!p.ok() || headerSize < 40 || headerSize > dib.size() || width <= 0 || height == 0)
        return {};
    // Both sides are widened to 64 bits first: the absolute value of the lowest 32-bit height, and
    // the product of two large sides, would not fit in 32.
    const std::int64_t pixels = static_cast<std::int64_t>(width) * std::abs(std::int64_t{height});
    if (pixels > kMaxDibPixels) return {};
    // A count of 0 means a full palette for up to 8 bits a pixel, so 4 bits give 16 colours.
    // Deeper images have none unless they state one.
    std::uint32_t colors = used ? used : (bits <= 8 ? 1u << bits : 0u);
    // The limit also keeps the palette at 1024 bytes or less in the sum below.
    if (colors > 256) return {};
    // The offset counts from the start of the file being built. A 40-byte header with 16 colours
    // and no masks puts the pixels at 14 + 40 + 64 = 118.
    std::uint32_t offset = 14 + headerSize + colors * 4 + (compression == 3 ? 12 : 0);
    QByteArray file;
    file.reserve(static_cast<qsizetype>(dib.size() + 14));
    const std::uint32_t total = static_cast<std::uint32_t>(dib.size()) + 14;
    const char head[14] = {'B',
                           'M',
                           static_cast<char>(total),
                           static_cast<char>(total >> 8),
                           static_cast<char>(total >> 16),
                           static_cast<char>(total >> 24),
                           0,
                           0,
                           0,
                           0,
                           static_cast<char>(offset),
                           static_cast<char>(offset >> 8),
                           static_cast<char>(offset >> 16),
                           static_cast<char>(offset >> 24)};
    file.append(head, 14);
    file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
    // The image stays null when Qt cannot read the data; callers test for that instead of getting
    // an error.
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

namespace {

QImage dibImage(std::span<const std::uint8_t> dib) {
    return Wmf_DibImage(dib);
}

// Carries out one record at a time on a drawing state and an object table. Without a painter it
// reads the same parameters and draws nothing, so a record's method has to read everything and
// test the bounds before it looks at painter_. If it returned early on a null painter, the check
// would accept a record that the playing then fails on.
class Player {
  public:
    Player(QPainter* painter, const QRectF& target, const WmfFrame& frame,
           const WmfColorMap* colors)
        : painter_(painter), target_(target), frame_(frame), colors_(colors) {
        // Until a record sets a window, the frame serves as one. A side of 0, as in the check of a
        // file without a placeable header, becomes 1 because the mapping divides by it.
        state_.winOrgX = frame.left;
        state_.winOrgY = frame.top;
        state_.winExtX = frame.width ? frame.width : 1;
        state_.winExtY = frame.height ? frame.height : 1;
        // The caller's clipping is remembered here because applyClip replaces the painter's clip
        // path each time.
        if (painter && painter->hasClipping()) base_ = painter->clipPath();
    }

    // The table has a fixed number of slots for the whole walk, taken from the file's header.
    void setObjectCount(std::size_t n) { objects_.assign(n, std::nullopt); }
    // False when the record does not hold its parameters.
    bool record(std::uint16_t function, Params& p);
    bool sawWindowExt() const { return sawWindowExt_; }
    QRectF firstWindow() const { return firstWindow_; }

  private:
    // --- mapping ----------------------------------------------------------------
    double mapX(double x) const {
        // Moves a window coordinate onto the target. With a window of 100 from origin 0 on a
        // target 400 wide, 10 lands at 40. A negative extent turns the axis round.
        return target_.x() + (x - state_.winOrgX) * target_.width() / state_.winExtX;
    }
    double mapY(double y) const {
        return target_.y() + (y - state_.winOrgY) * target_.height() / state_.winExtY;
    }
    QPointF map(double x, double y) const { return {mapX(x), mapY(y)}; }
    // Sizes such as pen widths and corner radii need a positive scale even when an axis is turned
    // round.
    double scaleX() const { return std::abs(target_.width() / state_.winExtX); }
    double scaleY() const { return std::abs(target_.height() / state_.winExtY); }
    QRectF mapRect(double l, double t, double r, double b) const {
        // A turned axis swaps the mapped corners, which normalized() puts back in order.
        return QRectF(map(l, t), map(r, b)).normalized();
    }
    // The device's default font on the target: 12 points at the picture's
    // own scale, a placeable frame measured by its units to the inch, any
    // other counting a logical unit a pixel of the picture.
    double defaultFontPixels() const {
        // Without a placeable frame this is 1800 / 15 = 120 units to the inch.
        const double perInch = frame_.placeable && frame_.unitsPerInch > 0
                                   ? frame_.unitsPerInch
                                   : 1800.0 / kPicUnitsPerPixel;
        const double frameInches = std::abs(frame_.height ? frame_.height : 1) / perInch;
        // A frame 100 units high is then 100 / 120 inch. On a target of 400 pixels, 12 points come
        // to 400 * 12 / 72 / 0.8333 = 80 pixels. The frame is used and not the current window, so
        // later window records do not change the default size.
        return std::abs(target_.height()) * kGdiDefaultFontPoints / 72 / frameInches;
    }

    QColor color(std::uint32_t ref) const { return Gdi_Color(ref, colors_); }

    // --- objects ----------------------------------------------------------------
    void create(GdiObject obj) {
        // An object takes the lowest free slot, and later records name it by that slot's index.
        // Each create record therefore has to come through here in file order, or the indexes
        // after it would point at the wrong objects. With a full table the object is dropped.
        for (auto& slot : objects_)
            if (!slot) {
                slot = std::move(obj);
                return;
            }
    }
    void select(std::size_t index) {
        // An index past the table or an empty slot leaves the selection as it was; the record
        // still counts as well formed.
        if (index >= objects_.size() || !objects_[index]) return;
        state_.select(*objects_[index]);
    }

    // --- painter state ----------------------------------------------------------
    QPen pen() const { return Gdi_Pen(state_.pen, scaleX(), colors_); }
    QBrush brush() const { return Gdi_Brush(state_.brush, colors_); }
    // Sets up the painter afresh from the state before a shape, since records change only state_.
    // Open figures pass false so that no brush fills them. A background mode of 1 is transparent;
    // other values paint the gaps in the background colour.
    void prepare(bool filled) {
        painter_->setPen(pen());
        painter_->setBrush(filled ? brush() : QBrush(Qt::NoBrush));
        painter_->setBackgroundMode(state_.bkMode == 1 ? Qt::TransparentMode : Qt::OpaqueMode);
        painter_->setBackground(color(state_.bkColor));
        applyClip();
    }
    // The metafile's own clipping stays inside the clipping it was given.
    void applyClip() {
        // The path is set anew and not narrowed further, because a restore or a clip region record
        // can make the clip wider again.
        if (state_.clip)
            painter_->setClipPath(base_ ? base_->intersected(*state_.clip) : *state_.clip);
        else if (base_)
            painter_->setClipPath(*base_);
        else
            painter_->setClipping(false);
    }

    // --- records ----------------------------------------------------------------
    bool points(Params& p, std::size_t count, QPolygonF* out) {
        // A point takes 4 bytes. Testing the count against the record before reserving keeps a
        // false count from claiming memory.
        if (count * 4 > p.remaining()) return false;
        out->reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i) {
            // Points in a list come with x first, while the other coordinate pairs of these
            // records have y first.
            const double x = p.s16();
            const double y = p.s16();
            out->append(map(x, y));
        }
        return p.ok();
    }
    bool polyPolygon(Params& p);
    bool arcRecord(std::uint16_t function, Params& p);
    bool text(Params& p, bool extended);
    bool bitmap(std::uint16_t function, Params& p);
    bool clipRect(Params& p, bool intersect);

    // Null during the check.
    QPainter* painter_;
    QRectF target_;
    WmfFrame frame_;
    const WmfColorMap* colors_;
    // The current position in this state is already in target pixels, not in window units.
    DcState state_;
    GdiSavedStates<DcState> saved_;
    std::vector<std::optional<GdiObject>> objects_;
    // Set by the first window extent without a zero in it; firstWindow_ then keeps that window for
    // Wmf_Check to use as the frame.
    bool sawWindowExt_ = false;
    QRectF firstWindow_;
    std::optional<QPainterPath> base_;
};

bool Player::polyPolygon(Params& p) {
    const std::size_t polys = p.u16();
    // The list of counts has to fit in the record before memory is taken for it.
    if (polys * 2 > p.remaining()) return false;
    std::vector<std::size_t> counts(polys);
    std::size_t total = 0;
    for (auto& c : counts) total += (c = p.u16());
    // Two polygons claiming 0xFFFF points each would need 524,280 bytes, so a short record is
    // refused here before a point is read.
    if (!p.ok() || total * 4 > p.remaining()) return false;
    QPainterPath path;
    // All polygons go into one path, so the fill rule works across them and an inner one can cut a
    // hole in an outer one.
    path.setFillRule(state_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    for (const std::size_t c : counts) {
        QPolygonF poly;
        if (!points(p, c, &poly)) return false;
        path.addPolygon(poly);
        path.closeSubpath();
    }
    if (painter_) {
        prepare(true);
        painter_->drawPath(path);
    }
    return true;
}

bool Player::arcRecord(std::uint16_t function, Params& p) {
    // The format stores these parameters last to first. Declarators in one statement are evaluated
    // from left to right, so the order of the names is the order of the reads and must not be
    // rearranged.
    const double yEnd = p.s16(), xEnd = p.s16(), yStart = p.s16(), xStart = p.s16();
    const double b = p.s16(), r = p.s16(), t = p.s16(), l = p.s16();
    if (!p.ok()) return false;
    if (!painter_) return true;
    const QRectF box = mapRect(l, t, r, b);
    const QPointF c = box.center(), s = map(xStart, yStart), e = map(xEnd, yEnd);
    // Angles counter-clockwise on the screen, where y grows downwards.
    const auto angle = [&](QPointF q) {
        return std::atan2(-(q.y() - c.y()), q.x() - c.x()) * 180 / std::numbers::pi;
    };
    // A metafile whose y grows upwards turns the sense of the arc round.
    const bool flipped = (state_.winExtY < 0) != (state_.winExtX < 0);
    double a0 = angle(s), a1 = angle(e);
    if (flipped) std::swap(a0, a1);
    // The loop brings the span above 0 and up to 360. From 170 to -170 degrees the difference of
    // -340 becomes 20, and equal start and end points give the full ellipse.
    double span = a1 - a0;
    while (span <= 0) span += 360;
    // Qt counts angles in sixteenths of a degree, so 90 degrees are 1440.
    const int start16 = static_cast<int>(std::lround(a0 * 16));
    const int span16 = static_cast<int>(std::lround(span * 16));
    if (function == kArc) {
        prepare(false);
        painter_->drawArc(box, start16, span16);
    } else if (function == kPie) {
        prepare(true);
        painter_->drawPie(box, start16, span16);
    } else {
        prepare(true);
        painter_->drawChord(box, start16, span16);
    }
    return true;
}

QString decodeText(std::span<const std::uint8_t> bytes, int charset) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    // Korean text of a Hangul font; everything else read as Latin-1.
    if (charset == 129) {
        // If Qt has no decoder of this name, the bytes are read as Latin-1 after all.
        QStringDecoder decoder("CP949");
        if (decoder.isValid()) return decoder.decode(raw);
    }
    return QString::fromLatin1(raw);
}

// Reads either text record. The plain one has the count, the characters and then the position; the
// extended one has the position, the count, the options and then the characters.
bool Player::text(Params& p, bool extended) {
    double x = 0, y = 0;
    std::span<const std::uint8_t> chars;
    if (extended) {
        y = p.s16();
        x = p.s16();
        const std::size_t count = p.u16();
        const std::uint16_t options = p.u16();
        // Either of these option bits means that a rectangle of four words stands before the
        // characters. It has to be stepped over or it would be read as text.
        if (options & 0x0006) p.skip(8);
        chars = p.view(count);
        if (count & 1) p.skip(1);
    } else {
        const std::size_t count = p.u16();
        chars = p.view(count);
        // Characters are padded to a whole word, so 3 of them take 4 bytes and the position starts
        // after the padding.
        if (count & 1) p.skip(1);
        y = p.s16();
        x = p.s16();
    }
    if (!p.ok()) return false;
    if (!painter_ || chars.empty()) return true;
    const QString s = decodeText(chars, state_.font.charset);
    // Bit 0 of the alignment draws at the current position and ignores the point in the record.
    // That position is already mapped, so it must not go through map() again.
    const QPointF at = (state_.textAlign & 1) ? state_.current : map(x, y);
    // Painter changes made while drawing the text end at the matching restore.
    painter_->save();
    applyClip();
    const double width =
        Gdi_DrawText(*painter_, state_, s, at, scaleY(), defaultFontPixels(), colors_);
    painter_->restore();
    // Moves the current position by what the alignment asks for, so that a following text record
    // goes on from there.
    if (state_.textAlign & 1) state_.current.rx() += Gdi_TextAdvance(state_.textAlign, width);
    return true;
}

bool Player::bitmap(std::uint16_t function, Params& p) {
    p.u32();  // raster operation
    double srcH = 0, srcW = 0, srcY = 0, srcX = 0;
    if (function == kStretchDib) p.u16();  // colour usage
    // This record has no source size of its own; the size of the destination, read further down,
    // is used for both.
    if (function == kDibBitBlt) {
        srcY = p.s16();
        srcX = p.s16();
    } else {
        srcH = p.s16();
        srcW = p.s16();
        srcY = p.s16();
        srcX = p.s16();
    }
    const double h = p.s16(), w = p.s16(), y = p.s16(), x = p.s16();
    if (function == kDibBitBlt) {
        srcW = w;
        srcH = h;
    }
    // The rest of the record is the bitmap, so all the fixed parameters have to be read before
    // this.
    const std::span<const std::uint8_t> dib = p.view(p.remaining());
    if (!p.ok()) return false;
    if (!painter_) return true;
    QImage image = dibImage(dib);
    // A bitmap that cannot be decoded is left out and the walk goes on. The check never decodes it
    // and so accepts the record too.
    if (image.isNull()) return true;
    Gdi_Recolor(&image, colors_);
    applyClip();
    const QRectF source(srcX, srcY, std::abs(srcW), std::abs(srcH));
    painter_->drawImage(mapRect(x, y, x + w, y + h), image, source);
    return true;
}

bool Player::clipRect(Params& p, bool intersect) {
    const double b = p.s16(), r = p.s16(), t = p.s16(), l = p.s16();
    if (!p.ok()) return false;
    QPainterPath rect;
    // The rectangle is mapped now, so later window records do not move a clip already set.
    rect.addRect(mapRect(l, t, r, b));
    if (intersect) {
        state_.clip = state_.clip ? state_.clip->intersected(rect) : rect;
    } else {
        QPainterPath whole;
        // Cutting a hole needs an area to cut from. Without a clip that is the target widened by
        // 10,000 pixels on each side; applyClip still holds the result inside the caller's
        // clipping.
        whole.addRect(target_.adjusted(-1e4, -1e4, 1e4, 1e4));
        state_.clip = (state_.clip ? *state_.clip : whole).subtracted(rect);
    }
    return true;
}

// Returns false only for parameters that do not fit in the record. Values that fit but make no
// sense, such as an unknown slot, return true and leave the state alone.
bool Player::record(std::uint16_t function, Params& p) {
    switch (function) {
        case kSaveDc:
            saved_.save(state_);
            return true;
        case kRestoreDc:
            // The parameter is signed: 0xFFFF is read as -1.
            saved_.restore(p.s16(), &state_);
            return p.ok();
        case kSetBkMode:
            // A record too short would put 0 into the state here, but returning false ends the
            // walk before anything is drawn with it.
            state_.bkMode = p.u16();
            return p.ok();
        case kSetPolyFillMode:
            state_.polyFill = p.u16();
            return p.ok();
        case kSetTextAlign:
            state_.textAlign = p.u16();
            return p.ok();
        case kSetBkColor:
            state_.bkColor = p.u32();
            return p.ok();
        case kSetTextColor:
            state_.textColor = p.u32();
            return p.ok();
        case kSetWindowOrg:
            state_.winOrgY = p.s16();
            state_.winOrgX = p.s16();
            return p.ok();
        case kOffsetWindowOrg:
            state_.winOrgY += p.s16();
            state_.winOrgX += p.s16();
            return p.ok();
        case kSetWindowExt: {
            const int y = p.s16(), x = p.s16();
            if (!p.ok()) return false;
            // An extent of zero would divide by zero; it keeps the last one.
            if (x != 0 && y != 0) {
                state_.winExtX = x;
                state_.winExtY = y;
                // The window is taken with the origin in force at this moment. An origin record
                // that comes later does not move the frame.
                if (!sawWindowExt_) firstWindow_ = QRectF(state_.winOrgX, state_.winOrgY, x, y);
                sawWindowExt_ = true;
            }
            return true;
        }
        case kScaleWindowExt: {
            const int yDen = p.s16(), yNum = p.s16(), xDen = p.s16(), xNum = p.s16();
            if (!p.ok()) return false;
            // A zero below would divide by zero and a zero above would leave a zero extent, so one
            // zero passes over the whole record, both axes included.
            if (xDen && yDen && xNum && yNum) {
                state_.winExtX = state_.winExtX * xNum / xDen;
                state_.winExtY = state_.winExtY * yNum / yDen;
            }
            return true;
        }
        case kMoveTo: {
            const double y = p.s16(), x = p.s16();
            // Stored as mapped, so a window change between this record and the next line does not
            // move the starting point.
            state_.current = map(x, y);
            return p.ok();
        }
        case kLineTo: {
            const double y = p.s16(), x = p.s16();
            if (!p.ok()) return false;
            const QPointF to = map(x, y);
            if (painter_) {
                prepare(false);
                painter_->drawLine(state_.current, to);
            }
            state_.current = to;
            return true;
        }
        case kSetPixel: {
            const std::uint32_t c = p.u32();
            const double y = p.s16(), x = p.s16();
            if (!p.ok()) return false;
            if (painter_) {
                applyClip();
                // The block is at least one target pixel on each side, so a single pixel does not
                // vanish when the picture is scaled down.
                painter_->fillRect(
                    QRectF(map(x, y), QSizeF(std::max(1.0, scaleX()), std::max(1.0, scaleY()))),
                    color(c));
            }
            return true;
        }
        case kCreatePenIndirect: {
            GdiPen pen;
            pen.style = p.u16();
            pen.width = p.s16();
            // The width is stored as a point; its y half is read only to reach the colour.
            p.s16();
            pen.color = p.u32();
            if (!p.ok()) return false;
            create(pen);
            return true;
        }
        case kCreateBrushIndirect: {
            GdiBrush brush;
            brush.style = p.u16();
            brush.color = p.u32();
            brush.hatch = p.u16();
            if (!p.ok()) return false;
            create(brush);
            return true;
        }
        case kDibCreatePatternBrush: {
            p.u16();
            p.u16();
            GdiBrush brush;
            brush.style = 3;
            const std::span<const std::uint8_t> dib = p.view(p.remaining());
            if (!p.ok()) return false;
            // The check leaves the pattern null and so makes a brush of style 0, as does a bitmap
            // that cannot be read. Either way the brush fills its slot and the indexes stay the
            // same in both walks.
            if (painter_) brush.pattern = dibImage(dib);
            if (brush.pattern.isNull()) brush.style = 0;
            create(brush);
            return true;
        }
        case kCreateFontIndirect: {
            GdiFont font;
            font.height = p.s16();
            p.s16();
            font.escapement = p.s16();
            p.s16();
            font.weight = p.s16();
            font.italic = p.u8() != 0;
            font.underline = p.u8() != 0;
            font.strikeOut = p.u8() != 0;
            font.charset = p.u8();
            // The character set was read just before because the face name below is decoded with
            // it. The four bytes passed over lie between the two.
            p.skip(4);
            if (!p.ok()) return false;
            // A record may hold fewer than 32 bytes of the name. It ends at the first zero byte,
            // or with the bytes there are when none is zero.
            const std::span<const std::uint8_t> face =
                p.view(std::min<std::size_t>(32, p.remaining()));
            const auto end = std::find(face.begin(), face.end(), 0);
            font.face =
                decodeText(face.first(static_cast<std::size_t>(end - face.begin())), font.charset);
            create(font);
            return true;
        }
        case kCreatePalette:
        case kCreatePatternBrush:
        case kCreateRegion:
            // These kinds are not drawn with, but they take a slot so that the objects after them
            // keep their indexes.
            create(GdiOther{});
            return true;
        case kSelectObject:
            select(p.u16());
            return p.ok();
        case kDeleteObject: {
            const std::size_t i = p.u16();
            // Frees the slot for the next create record. The state is not touched, so a shape
            // drawn after this still uses the brush or pen selected before.
            if (i < objects_.size()) objects_[i].reset();
            return p.ok();
        }
        case kSelectClipRegion:
            // The region number is not read: the metafile's own clip is dropped, and the clipping
            // given by the caller stays in force.
            state_.clip.reset();
            return true;
        case kIntersectClipRect:
            return clipRect(p, true);
        case kExcludeClipRect:
            return clipRect(p, false);
        case kRectangle:
        case kEllipse: {
            const double b = p.s16(), r = p.s16(), t = p.s16(), l = p.s16();
            if (!p.ok()) return false;
            if (painter_) {
                prepare(true);
                if (function == kRectangle)
                    painter_->drawRect(mapRect(l, t, r, b));
                else
                    painter_->drawEllipse(mapRect(l, t, r, b));
            }
            return true;
        }
        case kRoundRect: {
            const double h = p.s16(), w = p.s16();
            const double b = p.s16(), r = p.s16(), t = p.s16(), l = p.s16();
            if (!p.ok()) return false;
            if (painter_) {
                prepare(true);
                // The record gives the full width and height of the corner ellipse and Qt wants
                // radii, hence the halves: a width of 20 at scale 4 is a radius of 40 pixels.
                painter_->drawRoundedRect(mapRect(l, t, r, b), w * scaleX() / 2, h * scaleY() / 2);
            }
            return true;
        }
        case kPatBlt: {
            const std::uint32_t rop = p.u32();
            const double h = p.s16(), w = p.s16(), y = p.s16(), x = p.s16();
            if (!p.ok()) return false;
            if (painter_) {
                applyClip();
                const QRectF box = mapRect(x, y, x + w, y + h);
                // The two codes are the raster operations BLACKNESS and WHITENESS, which use no
                // brush. Other codes fill with the brush, except style 1, the empty brush.
                if (rop == 0x00000042)
                    painter_->fillRect(box, Qt::black);
                else if (rop == 0x00FF0062)
                    painter_->fillRect(box, Qt::white);
                else if (state_.brush.style != 1)
                    painter_->fillRect(box, brush());
            }
            return true;
        }
        case kPolygon:
        case kPolyline: {
            const std::size_t n = p.u16();
            QPolygonF poly;
            if (!p.ok() || !points(p, n, &poly)) return false;
            if (painter_) {
                prepare(function == kPolygon);
                if (function == kPolygon)
                    painter_->drawPolygon(poly,
                                          state_.polyFill == 2 ? Qt::WindingFill : Qt::OddEvenFill);
                else
                    painter_->drawPolyline(poly);
            }
            return true;
        }
        case kPolyPolygon:
            return polyPolygon(p);
        case kArc:
        case kPie:
        case kChord:
            return arcRecord(function, p);
        case kTextOut:
            return text(p, false);
        case kExtTextOut:
            return text(p, true);
        case kDibBitBlt:
        case kDibStretchBlt:
        case kStretchDib:
            return bitmap(function, p);
        default:
            // Records that change nothing a picture shows (palettes, escapes,
            // mapping modes of the viewport) are passed over.
            return true;
    }
}

// Returns 0 so that a check can set the error and leave in one statement.
int fail() {
    L20_SetError(kErrDamagedData);
    return 0;
}

// What the headers say: where the first record starts, how many object slots there are, and the
// frame, which stays at its default without a placeable header.
struct Layout {
    std::size_t recordsAt = 0;
    std::size_t objects = 0;
    WmfFrame frame;
};

bool readHeader(std::span<const std::uint8_t> bytes, Layout* out) {
    Params p(bytes);
    std::size_t at = 0;
    // Fewer than four bytes read as 0 and do not match. Without the key the reading starts over at
    // offset 0 with a new reader.
    if (p.u32() == kPlaceableKey) {
        p.u16();
        const int left = p.s16(), top = p.s16(), right = p.s16(), bottom = p.s16();
        const int inch = p.u16();
        // The mapping and the font size divide by these values, so a frame with an empty side or
        // no units to the inch is refused.
        if (!p.ok() || right == left || bottom == top || inch == 0) return false;
        out->frame = WmfFrame{true, left, top, right - left, bottom - top, inch};
        at = kPlaceableBytes;
    }
    // This has to come before subspan, which must not reach past the end.
    if (bytes.size() < at + kHeaderBytes) return false;
    Params h(bytes.subspan(at, kHeaderBytes));
    const std::uint16_t type = h.u16(), headerWords = h.u16(), version = h.u16();
    // The file size stated here is not used; the walk measures records against the bytes it really
    // has.
    h.u32();
    out->objects = h.u16();
    if (type < 1 || type > 2 || headerWords != 9 || (version != 0x100 && version != 0x300))
        return false;
    out->recordsAt = at + kHeaderBytes;
    return true;
}

// Walks every record; with a painter it plays them. False when one does
// not hold together or the records end without their end record.
bool walk(std::span<const std::uint8_t> bytes, const Layout& layout, Player& player) {
    player.setObjectCount(layout.objects);
    std::size_t at = layout.recordsAt;
    for (;;) {
        // The position never passes the end, because a record's length is tested before it is
        // added, so this subtraction cannot wrap round.
        if (bytes.size() - at < 6) return false;
        Params head(bytes.subspan(at, 6));
        // Held in 64 bits because the doubling below could wrap in 32: 0x80000000 words would come
        // out as 0 bytes.
        const std::uint64_t words = head.u32();
        const std::uint16_t function = head.u16();
        // A record counts its own 3-word head. A smaller number would make the parameter length
        // below wrap round, and 0 would keep the walk on the same record for ever.
        if (words < 3 || words * 2 > bytes.size() - at) return false;
        if (function == kEof) return true;
        // A record of 7 words has 14 bytes, 6 of head and 8 of parameters. The reader sees just
        // those 8, so a read cannot run on into the next record.
        Params params(bytes.subspan(at + 6, static_cast<std::size_t>(words * 2 - 6)));
        if (!player.record(function, params)) return false;
        at += static_cast<std::size_t>(words * 2);
    }
}

}  // namespace

// A header that does not fit answers 0 without setting an error; from the first record on, a
// failure sets kErrDamagedData. The frame is written only on success and may be null.
int Wmf_Check(std::span<const std::uint8_t> bytes, WmfFrame* frame) {
    Layout layout;
    if (!readHeader(bytes, &layout)) return 0;
    // The 1 x 1 target only gives the mapping something to work with, as nothing is drawn.
    Player checker(nullptr, QRectF(0, 0, 1, 1), layout.frame, nullptr);
    if (!walk(bytes, layout, checker)) return fail();
    if (!layout.frame.placeable) {
        // Without a placeable header the first window the records set is
        // the picture's frame.
        if (!checker.sawWindowExt()) return fail();
        const QRectF w = checker.firstWindow();
        layout.frame.left = static_cast<int>(w.x());
        layout.frame.top = static_cast<int>(w.y());
        layout.frame.width = static_cast<int>(w.width());
        layout.frame.height = static_cast<int>(w.height());
    }
    if (frame) *frame = layout.frame;
    return 1;
}

void Wmf_Play(QPainter& painter, std::span<const std::uint8_t> bytes, const WmfFrame& frame,
              const QRectF& target, const WmfColorMap& colors) {
    Layout layout;
    if (!readHeader(bytes, &layout)) return;
    // The caller's frame replaces the one just read, because a file without a placeable header
    // gets its frame only from the walk in Wmf_Check. That check therefore has to run first.
    layout.frame = frame;
    painter.save();
    Player player(&painter, target, frame, &colors);
    // The result is not passed on: a record that fails ends the playing, and what was drawn before
    // it stays.
    walk(bytes, layout, player);
    painter.restore();
}
