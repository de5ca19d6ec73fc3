// Fax pages through libtiff.
#include "platform/draw/fax_pages.h"

#include <QImage>
#include <tiffio.h>

#include <algorithm>
#include <vector>

struct FaxPageFile::Tiff {
    TIFF* file = nullptr;
    bool failed = false;
};

FaxPageFile::FaxPageFile() = default;

FaxPageFile::~FaxPageFile() {
    close();
}

bool FaxPageFile::open(const std::string& path) {
    close();
    // libtiff reports through its handlers; the caller reports the failure.
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    TIFF* file = TIFFOpen(path.c_str(), "w");
    if (!file) return false;
    tiff_ = std::make_unique<Tiff>();
    tiff_->file = file;
    path_ = path;
    pages_ = 0;
    return true;
}

bool FaxPageFile::isOpen() const {
    return tiff_ && tiff_->file;
}

bool FaxPageFile::addPage(const QImage& page) {
    if (!isOpen() || page.isNull()) return false;
    TIFF* t = tiff_->file;
    const int rows = page.height();
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(kFaxWidthPx));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 0);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(kFaxDpiAcross));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(kFaxDpiDown));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rows));
    TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(pages_),
                 static_cast<std::uint16_t>(0));
    std::vector<std::uint8_t> row(kFaxWidthPx / 8);
    const int width = std::min(grey.width(), kFaxWidthPx);
    bool ok = true;
    for (int y = 0; y < rows && ok; ++y) {
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (line[x] < 128) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        ok = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) >= 0;
    }
    ok = ok && TIFFWriteDirectory(t) == 1;
    if (!ok) tiff_->failed = true;
    ++pages_;
    return ok;
}

bool FaxPageFile::close() {
    if (!tiff_) return true;
    const bool ok = !tiff_->failed;
    if (tiff_->file) TIFFClose(tiff_->file);
    tiff_.reset();
    return ok;
}
