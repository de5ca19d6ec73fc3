// Fax pages through libtiff, which comes in a module with the first fax.
#include "platform/draw/fax_pages.h"

#include <QImage>

#include <algorithm>
#include <vector>

#include "platform/draw/fax_tiff_module.h"
#include "platform/modules.h"

// Turns each page picture into packed one-bit rows and passes them to the libtiff module, which
// writes them to the open file. The state below exists only between a successful open and the next
// close, so its presence marks the file as open. A failed page is remembered there until close
// reports it for the whole file.
struct FaxPageFile::Tiff {
    const TiffModule* library = nullptr;
    void* file = nullptr;
    bool failed = false;
};

FaxPageFile::FaxPageFile() = default;

FaxPageFile::~FaxPageFile() {
    close();
}

bool FaxPageFile::open(const std::string& path) {
    close();
    // A module that cannot be loaded is traced by the loader; the caller
    // reports the failure.
    const TiffModule* library = L20_Module<TiffModule>(nullptr);
    void* file = library ? library->open(path.c_str()) : nullptr;
    if (!file) return false;
    tiff_ = std::make_unique<Tiff>();
    tiff_->library = library;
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
    const int rows = page.height();
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    constexpr std::size_t kRowBytes = kFaxWidthPx / 8;
    // The bits start as zero, which is white, so a picture narrower than 1728 pixels is padded on
    // the right; a row takes 216 bytes.
    std::vector<std::uint8_t> bits(kRowBytes * static_cast<std::size_t>(std::max(rows, 0)));
    const int width = std::min(grey.width(), kFaxWidthPx);
    for (int y = 0; y < rows; ++y) {
        std::uint8_t* row = bits.data() + kRowBytes * static_cast<std::size_t>(y);
        const uchar* line = grey.constScanLine(y);
        // The leftmost pixel takes the top bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
        for (int x = 0; x < width; ++x)
            if (line[x] < 128)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    const bool ok = tiff_->library->addPage(tiff_->file, bits.data(), rows, pages_);
    if (!ok) tiff_->failed = true;
    // Page numbers run from 0, and a failed page uses one up too.
    ++pages_;
    return ok;
}

bool FaxPageFile::close() {
    if (!tiff_) return true;
    const bool ok = !tiff_->failed;
    if (tiff_->file) tiff_->library->close(tiff_->file);
    tiff_.reset();
    return ok;
}
