// Enhanced metafiles (EMF), which Qt does not read: like the older
// metafiles, every record is checked first against its own length and the
// file's, then the records are played onto a painter with the picture's
// frame mapped to a target rectangle. Records that do not change what the
// picture shows, or that this player does not know, are passed over.
// Only platform/ includes this header.
#pragma once

#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <span>

#include "platform/picture/wmf_player.h"

struct EmfFrame {
    // The picture's frame in the device units its records are mapped to.
    double left = 0, top = 0, width = 1, height = 1;
    // The frame in hundredths of a millimetre, as the header gives it.
    std::int32_t widthHmm = 0, heightHmm = 0;
};

// 1 when the bytes begin like an enhanced metafile (a header record and
// its signature); nothing else is checked.
int Emf_Sniff(std::span<const std::uint8_t> head);

// 1 when the bytes are an enhanced metafile whose records all hold
// together, with its frame; 0 (with a pending error for one that is
// damaged or cut short) otherwise.
int Emf_Check(std::span<const std::uint8_t> bytes, EmfFrame* frame);

// Plays a metafile Emf_Check accepted onto a painter; the painter's state
// is restored afterwards.
void Emf_Play(QPainter& painter, std::span<const std::uint8_t> bytes, const EmfFrame& frame,
              const QRectF& target, const WmfColorMap& colors);
