// Measuring the text a player drew: how tall its ink is, where it starts
// and ends across, and how tall the same text is in the players' default
// face at a given pixel size.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <utility>

// Rows from the first to the last holding a dark pixel; 0 when none does.
inline int InkHeight(const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// The first and last columns holding a dark pixel; {-1, -1} when none does.
inline std::pair<int, int> InkColumns(const QImage& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The ink height of `text` in DejaVu Sans of `pixels` pixels.
inline double ExpectedInkHeight(const QString& text, int pixels) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return QFontMetricsF(font).tightBoundingRect(text).height();
}
