// Reading a PDF page back into a picture (see pdf_pages.h).
#include <QImage>
#include <QPainter>
#include <QPdfDocument>

#include <cerrno>
#include <cmath>

#include "platform/draw/pdf_pages.h"
#include "platform/errors.h"

// Loads a PDF, renders one page, counted from 0, at the asked resolution over white, and hands its
// pixels back row by row as 0xRRGGBB; a bad argument or a failed load gives 0 and ENOENT.
int Dc_RenderPdfPage(std::string_view path, int page, int dpi, std::vector<std::uint32_t>* pixels,
                     int* widthPx, int* heightPx) {
    QPdfDocument document;
    if (pixels == nullptr || dpi <= 0 ||
        document.load(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))) !=
            QPdfDocument::Error::None ||
        page < 0 || page >= document.pageCount()) {
        L20_SetError(Err_FromErrno(ENOENT));
        return 0;
    }
    const QSizeF points = document.pagePointSize(page);
    // PDF points are 1/72 inch: a page of 612 by 792 points at 150 dpi becomes 1275 by 1650
    // pixels.
    const QSize size(static_cast<int>(std::lround(points.width() * dpi / 72.0)),
                     static_cast<int>(std::lround(points.height() * dpi / 72.0)));
    // Pages render onto no background: they are laid on white paper.
    QImage paper(size, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        // The block ends the painter before the rows are read below.
        QPainter painter(&paper);
        painter.drawImage(0, 0, document.render(page, size));
    }
    pixels->clear();
    pixels->reserve(static_cast<std::size_t>(size.width()) *
                    static_cast<std::size_t>(size.height()));
    for (int y = 0; y < paper.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
        for (int x = 0; x < paper.width(); ++x) pixels->push_back(row[x] & 0xFFFFFFu);
    }
    if (widthPx) *widthPx = paper.width();
    if (heightPx) *heightPx = paper.height();
    return 1;
}
