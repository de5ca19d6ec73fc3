// The fax page files' module: TIFF class F through libtiff, loaded on first
// use (platform/draw/fax_tiff_module.h).
#include "platform/draw/fax_tiff_module.h"

#include <tiffio.h>

#include "platform/draw/fax_pages.h"
#include "platform/modules/module_entry.h"

namespace {

// Writes fax pages through libtiff and hands its functions out as a table. The file crosses that
// table as an untyped pointer, so addPage and close may be given only what open returned. Each
// page is a TIFF directory of its own: tags first, since the rows are coded by them, then the
// rows, then the directory itself.
constexpr int kRowBytes = kFaxWidthPx / 8;

void* open(const char* path) {
    // libtiff reports through its handlers; the caller reports the failure.
    TIFFSetWarningHandler(nullptr);
    // The handlers belong to libtiff as a whole, not to one file.
    TIFFSetErrorHandler(nullptr);
    return TIFFOpen(path, "w");
}

bool addPage(void* file, const std::uint8_t* bits, int rows, int page) {
    TIFF* t = static_cast<TIFF*>(file);
    TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(kFaxWidthPx));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, 0);
    // Zero is white, matching rows whose 1 bits are black.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // This orders the coded bytes; the rows passed in keep their first pixel in the top bit.
    TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(kFaxDpiAcross));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(kFaxDpiDown));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rows));
    // The second value is the page total; 0 leaves it unstated.
    TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(page),
                 static_cast<std::uint16_t>(0));
    bool ok = true;
    for (int y = 0; y < rows && ok; ++y) {
        // libtiff takes a row it may change in place: a copy of ours.
        std::uint8_t row[kRowBytes];
        const std::uint8_t* from = bits + static_cast<std::size_t>(y) * kRowBytes;
        for (int k = 0; k < kRowBytes; ++k) row[k] = from[k];
        ok = TIFFWriteScanline(t, row, static_cast<std::uint32_t>(y), 0) >= 0;
    }
    // Ends this page so the next can start; skipped once a row has failed.
    return ok && TIFFWriteDirectory(t) == 1;
}

void close(void* file) {
    TIFFClose(static_cast<TIFF*>(file));
}

constexpr TiffModule kTable{open, addPage, close};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    // A caller expecting another table version gets null.
    return version == TiffModule::kVersion ? &kTable : nullptr;
}
