// Windows metafiles (WMF), which Qt does not read: every record is checked
// first, then the records are played onto a painter, the metafile's frame
// mapped to a target rectangle. Only platform/ includes this header.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <span>

struct WmfFrame {
    bool placeable = false;
    // The picture's frame in the metafile's own coordinates.
    int left = 0, top = 0, width = 0, height = 0;
    // Units per inch of a placeable metafile's frame; 0 without one.
    int unitsPerInch = 0;
};

// 1 when the bytes are a metafile whose records all hold together, with
// its frame; 0 (with a pending error for a metafile that is damaged or
// cut short) otherwise.
int Wmf_Check(std::span<const std::uint8_t> bytes, WmfFrame* frame);

// Every colour the metafile names passes through this on its way to the
// painter (brightness, contrast and the colour effects).
using WmfColorMap = std::function<QColor(QColor)>;

// A device-independent bitmap (header, colours, pixels) as a picture;
// null when it is damaged or larger than the players allow.
QImage Wmf_DibImage(std::span<const std::uint8_t> dib);

// Plays a metafile Wmf_Check accepted onto a painter. The painter's
// clipping and state are restored afterwards.
void Wmf_Play(QPainter& painter, std::span<const std::uint8_t> bytes, const WmfFrame& frame,
              const QRectF& target, const WmfColorMap& colors);
