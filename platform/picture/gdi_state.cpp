/*
 * Turns the pens, brushes, fonts and colours of metafile records into Qt's, and draws text with
 * them. Selected objects are copied into the state, and the Qt objects are built from that state
 * when something is drawn. Colours pass through the caller's map, and lengths are scaled from
 * logical units to the target. Gdi_DrawText answers the text's width, which a player hands to
 * Gdi_TextAdvance to move its current position.
 */
#include "platform/picture/gdi_state.h"

#include <QBrush>
#include <QFontMetricsF>
#include <QPen>

#include <algorithm>
#include <cmath>

void GdiState::select(const GdiObject& object) {
    // A GdiOther matches none of these, so selecting one changes nothing.
    if (const auto* p = std::get_if<GdiPen>(&object)) pen = *p;
    if (const auto* b = std::get_if<GdiBrush>(&object)) brush = *b;
    if (const auto* f = std::get_if<GdiFont>(&object)) font = *f;
}

QColor Gdi_Color(std::uint32_t ref, const WmfColorMap* colors) {
    // Red is the lowest byte: 0x00C08040 is red 64, green 128, blue 192.
    const QColor c(static_cast<int>(ref & 0xFF), static_cast<int>((ref >> 8) & 0xFF),
                   static_cast<int>((ref >> 16) & 0xFF));
    return colors && *colors ? (*colors)(c) : c;
}

QPen Gdi_Pen(const GdiPen& pen, double scaleX, const WmfColorMap* colors) {
    // The higher bits hold other pen settings, so 0x10002 is still a dotted line.
    const std::uint32_t style = pen.style & 0x0F;
    if (style == 5) return Qt::NoPen;
    QPen out(Gdi_Color(pen.color, colors));
    const double w = pen.width * scaleX;
    // Qt draws width 0 as a line one pixel wide at any scale, so 30 units at 0.02, which is 0.6,
    // do not fade away.
    out.setWidthF(w < 1 ? 0 : w);
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                               Qt::SolidLine};
    out.setStyle(style < 7 ? kStyles[style] : Qt::SolidLine);
    return out;
}

QBrush Gdi_Brush(const GdiBrush& brush, const WmfColorMap* colors) {
    if (brush.style == 1) return Qt::NoBrush;
    if (brush.style == 2) {
        static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                      Qt::FDiagPattern, Qt::BDiagPattern,
                                                      Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(Gdi_Color(brush.color, colors),
                      brush.hatch < 6 ? kHatches[brush.hatch] : Qt::SolidPattern);
    }
    if (brush.style == 3 && !brush.pattern.isNull()) return QBrush(brush.pattern);
    return QBrush(Gdi_Color(brush.color, colors));
}

void Gdi_Recolor(QImage* image, const WmfColorMap* colors) {
    if (!colors || !*colors) return;
    *image = image->convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < image->height(); ++row) {
        // The conversion above makes a row an array of QRgb. The map gets the colour without its
        // alpha, which is put back from the old pixel.
        auto* px = reinterpret_cast<QRgb*>(image->scanLine(row));
        for (int col = 0; col < image->width(); ++col) {
            const QColor c = (*colors)(QColor::fromRgb(px[col]));
            px[col] = qRgba(c.red(), c.green(), c.blue(), qAlpha(px[col]));
        }
    }
}

namespace {

// A font is never drawn taller than this many pixels, whatever the
// metafile's numbers multiply to.
constexpr double kMostFontPixels = 16384;

QFont qtFont(const GdiFont& f, double scaleY, double defaultPixels) {
    QFont font(f.face.isEmpty() ? QStringLiteral("DejaVu Sans") : f.face);
    const double pixels = f.height == 0 ? defaultPixels : std::abs(f.height) * scaleY;
    // Qt needs a size above zero; the upper limit also keeps the rounding in range.
    font.setPixelSize(static_cast<int>(std::lround(std::clamp(pixels, 1.0, kMostFontPixels))));
    font.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

}  // namespace

double Gdi_DrawText(QPainter& painter, const GdiState& state, const QString& text, QPointF at,
                    double scaleY, double defaultPixels, const WmfColorMap* colors) {
    const QFont font = qtFont(state.font, scaleY, defaultPixels);
    painter.save();
    painter.setFont(font);
    painter.setPen(Gdi_Color(state.textColor, colors));
    const QFontMetricsF m(font);
    const double width = m.horizontalAdvance(text);
    // Alignment: 2 right, 6 centred; 8 on the bottom, 24 on the baseline,
    // else by the top.
    double dx = 0;
    // 6 contains the bit of 2, so it is tested first; 24 and 8 below work the same way.
    if ((state.textAlign & 6) == 6)
        dx = -width / 2;
    else if (state.textAlign & 2)
        dx = -width;
    // Qt draws from the baseline, so text hung by its top moves down by the ascent.
    double dy = m.ascent();
    if ((state.textAlign & 24) == 24)
        dy = 0;
    else if (state.textAlign & 8)
        dy = -m.descent();
    // Moving before turning makes the text turn about its own point. Qt turns clockwise and the
    // escapement counts the other way: 900 becomes -90 degrees.
    painter.translate(at);
    if (state.font.escapement) painter.rotate(-state.font.escapement / 10.0);
    if (state.bkMode == 2)
        painter.fillRect(QRectF(dx, dy - m.ascent(), width, m.height()),
                         Gdi_Color(state.bkColor, colors));
    painter.drawText(QPointF(dx, dy), text);
    painter.restore();
    return width;
}

double Gdi_TextAdvance(std::uint32_t textAlign, double width) {
    if ((textAlign & 6) == 6) return 0;
    return (textAlign & 2) ? -width : width;
}
