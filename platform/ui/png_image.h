// PNG pictures read for the window layer's own use.
#pragma once

#include <QImage>

#include <cstddef>
#include <span>

// Decodes PNG bytes with Qt's own reader, never asking the image format
// plug-ins first: asked with a format, Qt's reader otherwise loads every
// plug-in (and the libraries under them) to ask whether it reads PNG.
bool Ui_DecodePng(std::span<const std::byte> png, QImage* image);
