// Text: a run of internal codes at given x positions, each character in
// the face that measured it.
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>

#include <cerrno>
#include <cmath>

#include "platform/charcode/convert.h"
#include "platform/draw/device_context.h"
#include "platform/errors.h"
#include "platform/fonts/face_cache.h"
#include "platform/fonts/font_groups.h"

namespace {

std::string utf8Of(std::span<const HChar> text) {
    return Code_HStrToUtf8(HStringView(text.data(), text.size()));
}

std::string textLogLine(std::int32_t y, std::span<const HChar> text,
                        std::span<const std::int32_t> xs) {
    std::string line = "TextOut " + std::to_string(y);
    for (std::size_t i = 0; i < xs.size(); ++i)
        line += (i == 0 ? " " : ",") + std::to_string(xs[i]);
    return line + " \"" + utf8Of(text) + "\"";
}

// The raw font of a face at a pixel size. Faces that are a file's only face
// load from that file, so the glyphs are the very ones measured; faces of a
// collection are asked for by family. Each face is read once; every size
// shares its data.
QRawFont fromFamily(const FaceVariant& face, QFont::HintingPreference hinting, double size) {
    QFont font(QString::fromStdString(face.family));
    font.setBold(face.bold);
    font.setItalic(face.italic);
    font.setHintingPreference(hinting);
    font.setPixelSize(static_cast<int>(size));
    return QRawFont::fromFont(font);
}

// Paged devices (PDF, printers) embed a face only when it comes from the
// font database, which knows its file: there the family is asked for
// first, and kept when it is the very face measured.
QRawFont loadFace(const FaceVariant& face, QFont::HintingPreference hinting, bool paged) {
    constexpr double kLoadSize = 16;
    QRawFont raw;
    if (paged) {
        raw = fromFamily(face, hinting, kLoadSize);
        if (raw.isValid() && raw.familyName() == QString::fromStdString(face.family) &&
            (face.unitsPerEm == 0 || std::lround(raw.unitsPerEm()) == face.unitsPerEm))
            return raw;
        raw = QRawFont();
    }
    if (face.faceIndex == 0 && !face.file.empty())
        raw = QRawFont(QString::fromStdString(face.file), kLoadSize, hinting);
    if (!raw.isValid()) raw = fromFamily(face, hinting, kLoadSize);
    return raw;
}

QRawFont& rawFontFor(DeviceContext& c, const FaceVariant& face, double pixelSize) {
    auto key = std::make_pair(face.id, static_cast<int>(std::lround(pixelSize * 64)));
    auto it = c.rawFonts.find(key);
    if (it != c.rawFonts.end()) return it->second;
    QFont::HintingPreference hinting =
        c.hasImage() ? QFont::PreferDefaultHinting : QFont::PreferNoHinting;
    auto base = c.rawFonts.find(std::make_pair(face.id, -1));
    if (base == c.rawFonts.end())
        base = c.rawFonts
                   .emplace(std::make_pair(face.id, -1),
                            loadFace(face, hinting, !c.hasImage() && !c.recording()))
                   .first;
    QRawFont sized = base->second;
    if (sized.isValid()) sized.setPixelSize(pixelSize);
    return c.rawFonts.emplace(key, sized).first->second;
}

struct Run {
    const FaceVariant* face = nullptr;
    int ratio = 100;
    std::vector<quint32> glyphs;
    std::vector<double> xs;  // device x of each glyph's origin
};

// Draws one run whose glyphs stand at the given device x positions, widened
// by `stretch` (the width ratio, and the device's x/y scale difference).
void drawRun(QPainter& p, const QRawFont& raw, const Run& run, double baseline, double stretch,
             bool syntheticBold, bool syntheticItalic, bool outline) {
    QGlyphRun glyphs;
    glyphs.setRawFont(raw);
    QList<quint32> indexes(run.glyphs.begin(), run.glyphs.end());
    QList<QPointF> positions;
    double x0 = run.xs.front();
    for (double x : run.xs) positions.append(QPointF((x - x0) / stretch, 0));
    glyphs.setGlyphIndexes(indexes);
    glyphs.setPositions(positions);
    p.save();
    p.translate(x0, baseline);
    p.scale(stretch, 1);
    if (syntheticItalic) p.shear(-0.2, 0);
    if (outline) {
        QPainterPath path;
        for (qsizetype i = 0; i < indexes.size(); ++i)
            path.addPath(raw.pathForGlyph(indexes[i]).translated(positions[i]));
        QPen pen = p.pen();
        p.fillPath(path, Qt::white);
        p.strokePath(path, pen);
    } else {
        p.drawGlyphRun(QPointF(0, 0), glyphs);
        if (syntheticBold) p.drawGlyphRun(QPointF(std::max(1.0, raw.pixelSize() / 24), 0), glyphs);
    }
    p.restore();
}

std::vector<Run> runsOf(DeviceContext& c, std::span<const HChar> text,
                        std::span<const std::int32_t> xs) {
    std::vector<Run> runs;
    const DcFontSet& fonts = c.fonts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int group = L20_GetFontGroup(text[i]);
        GlyphSource source =
            Font_ResolveGlyph(text[i], fonts.faces[static_cast<std::size_t>(group)], fonts.attrs);
        if (source.face == nullptr) continue;
        int ratio = fonts.ratios[static_cast<std::size_t>(group)];
        if (ratio <= 0) ratio = 100;
        if (runs.empty() || runs.back().face != source.face || runs.back().ratio != ratio)
            runs.push_back(Run{source.face, ratio, {}, {}});
        // The glyph index comes from the drawing font below; keep the code.
        runs.back().glyphs.push_back(source.unicode);
        runs.back().xs.push_back(c.deviceXf(xs[i]));
    }
    return runs;
}

}  // namespace

int L20_DcTextOut(HDC dc, std::int32_t y, std::span<const HChar> text,
                  std::span<const std::int32_t> xs) {
    DcCall c(dc);
    if (!c) return 0;
    if (text.size() != xs.size()) {
        L20_SetError(Err_FromErrno(EINVAL));
        return 0;
    }
    c->log(textLogLine(y, text, xs));
    auto color = c->color(c->textColor);
    // Glyphs need the application's font database; recordings draw nothing.
    if (c->recording() || !color || text.empty() || QGuiApplication::instance() == nullptr)
        return 1;
    const DcFontSet& fonts = c->fonts;
    int size = Font_GlyphSize(fonts.size, fonts.attrs);
    if (size <= 0) return 1;
    std::int32_t baselineUnits = y;
    if (fonts.attrs & kFontAttrSuperscript) baselineUnits -= fonts.size / 3;
    if (fonts.attrs & kFontAttrSubscript) baselineUnits += fonts.size / 6;
    double pixelSize = c->unitsToPixelsY(size);
    if (pixelSize < 0.5) return 1;
    double aspect = (double(c->mapping.nx) * c->dpiX * c->mapping.dy) /
                    (double(c->mapping.dx) * c->dpiY * c->mapping.ny);
    double baseline = c->deviceYf(baselineUnits);

    QPainter* p = c->prepare(false);
    if (p == nullptr) return 1;
    bool xorMode = c->mode == DcDrawMode::Xor && c->image() != nullptr;
    // Antialiased edges cannot be XORed back; XOR text is drawn aliased.
    p->setRenderHint(QPainter::TextAntialiasing, !xorMode);
    for (Run& run : runsOf(*c, text, xs)) {
        QRawFont& raw = rawFontFor(*c, *run.face, pixelSize);
        if (!raw.isValid()) continue;
        for (quint32& glyph : run.glyphs) {
            char32_t u = glyph;
            QList<quint32> index = raw.glyphIndexesForString(QString::fromUcs4(&u, 1));
            glyph = index.isEmpty() ? 0 : index.front();
        }
        double stretch = aspect * run.ratio / 100.0;
        bool syntheticBold = run.face->bold && raw.weight() < QFont::DemiBold;
        bool syntheticItalic = run.face->italic && raw.style() == QFont::StyleNormal;
        if ((fonts.attrs & kDcAttrShadow) && !xorMode) {
            double offset = std::max(1.0, pixelSize / 16);
            p->setPen(QColor(128, 128, 128));
            Run shadow = run;
            for (double& x : shadow.xs) x += offset;
            drawRun(*p, raw, shadow, baseline + offset, stretch, syntheticBold, syntheticItalic,
                    false);
        }
        p->setPen(xorMode ? QColor(Qt::white) : *color);
        drawRun(*p, raw, run, baseline, stretch, syntheticBold, syntheticItalic,
                (fonts.attrs & kDcAttrOutline) != 0);
    }
    return 1;
}
