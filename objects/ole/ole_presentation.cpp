/*
 * Finds the picture cached in an object's storage and turns it into a file that can be drawn.
 * Ole_PicturePath drives the work: Ole_FindPresentation picks the best presentation stream,
 * Ole_PresentationFile makes its data into a metafile or bitmap file, and the temporary file's
 * name stays in the record. The record also remembers that the search was made, even when it
 * failed, until Ole_InvalidatePicture resets it. Ole_DrawPicture renders that file at the
 * control's inner size into a BMP.
 */
#include "objects/ole/ole_presentation.h"

#include <algorithm>

#include "model/objects/float_obj.h"
#include "objects/drawing/picture_temp.h"
#include "platform/byte_buffer.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/picture/picture.h"

namespace {

constexpr std::string_view kPresPrefix = "\x02OlePres";
// The bitmaps of objects: 1800 units an inch at 120 pixels an inch.
constexpr int kPixelsPerInch = 120;
constexpr int kUnitsPerPixel = 15;

// Little-endian; a read past the end gives 0, which lets callers fetch a field before they check
// the length.
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Zero marks a format that cannot be drawn, and Ole_FindPresentation relies on that to mean
// "nothing found" as well.
int rank(std::uint32_t format) {
    switch (format) {
        case kCfMetafilePict: return 3;
        case kCfEnhMetafile: return 2;
        case kCfDib: return 1;
        default: return 0;
    }
}

// A metafile's records begin with a head of 9 words (type 1 or 2); a
// placeable one with its key.
bool isMetafile(std::span<const std::uint8_t> d) {
    if (d.size() >= 4 && get32(d, 0) == 0x9AC6CDD7u) return true;
    return d.size() >= 18 && (d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0;
}

// A DIB as a bitmap file: the 14-byte file head before it, its pixels
// after the header and the colour table.
bool dibToBmp(std::span<const std::uint8_t> dib, std::vector<std::uint8_t>* out) {
    const std::uint32_t headerSize = get32(dib, 0);
    if (dib.size() < 12 || headerSize < 12 || headerSize > dib.size()) return false;
    std::uint64_t table = 0;
    // The old 12-byte header has three-byte colour entries: at 8 bits the table takes 768 bytes,
    // so the pixels start at 14 + 12 + 768 = 794.
    if (headerSize == 12) {
        const std::uint16_t bits = static_cast<std::uint16_t>(dib[10] | (dib[11] << 8));
        table = bits <= 8 ? (std::uint64_t{1} << bits) * 3 : 0;
    } else {
        // From here on the block has at least 40 bytes, so the fixed offsets read below lie inside
        // it.
        if (headerSize < 40) return false;
        const std::uint16_t bits = static_cast<std::uint16_t>(dib[14] | (dib[15] << 8));
        const std::uint32_t compression = get32(dib, 16);
        const std::uint32_t used = get32(dib, 32);
        // A zero count means the full palette up to 8 bits and none above: 8 bits give 256 entries
        // of 4 bytes, and pixels at 14 + 40 + 1024 = 1078.
        const std::uint64_t colours = used ? used : (bits <= 8 ? (std::uint64_t{1} << bits) : 0);
        table = colours * 4;
        // Only with a 40-byte header do the colour masks stand after it, three or four of 4 bytes
        // each; longer headers hold them inside.
        if (headerSize == 40 && (compression == 3 || compression == 6)) table += compression == 3 ? 12 : 16;
    }
    const std::uint64_t offset = 14 + headerSize + table;
    // The sum is 64 bits wide so that a huge colour count cannot wrap round to a small offset and
    // pass.
    if (offset > dib.size() + 14) return false;
    ByteWriter w;
    w.put("BM", 2);
    w.u32(static_cast<std::uint32_t>(dib.size() + 14));
    w.u32(0);
    w.u32(static_cast<std::uint32_t>(offset));
    w.put(dib);
    *out = w.release();
    return true;
}

}  // namespace

// Aspect and extent are stored before the final check, so the result may be used only when 1 is
// returned.
int Ole_ReadPresentation(std::span<const std::uint8_t> stream, OlePresentation* out) {
    ByteReader r(stream);
    const std::uint32_t marker = r.u32();
    std::uint32_t format = 0;
    if (marker == 0xFFFFFFFFu || marker == 0xFFFFFFFEu)
        format = r.u32();
    else
        r.skip(marker);  // a format by name: none that is drawn here
    const std::uint32_t deviceSize = r.u32();
    // The size counts its own four bytes, so 4 means that no device data follows.
    if (deviceSize >= 4) r.skip(deviceSize - 4);
    out->aspect = static_cast<std::int32_t>(r.u32());
    r.u32();  // lindex
    r.u32();  // advise flags
    r.u32();
    out->width = static_cast<std::int32_t>(r.u32());
    out->height = static_cast<std::int32_t>(r.u32());
    const std::uint32_t size = r.u32();
    if (!r.ok() || size > r.remaining()) return 0;
    const auto data = r.view(size);
    out->format = format;
    out->data.assign(data.begin(), data.end());
    return 1;
}

// Writes the layout Ole_ReadPresentation takes: ten words, 40 bytes in all, then the picture data.
std::vector<std::uint8_t> Ole_WritePresentation(const OlePresentation& pres) {
    ByteWriter w;
    w.u32(0xFFFFFFFFu);
    w.u32(pres.format);
    w.u32(4);
    w.u32(static_cast<std::uint32_t>(pres.aspect));
    w.u32(0xFFFFFFFFu);
    w.u32(0);
    w.u32(0);
    w.u32(static_cast<std::uint32_t>(pres.width));
    w.u32(static_cast<std::uint32_t>(pres.height));
    w.u32(static_cast<std::uint32_t>(pres.data.size()));
    w.put(pres.data);
    return w.release();
}

// A matching aspect outweighs format: for a content object, a DIB of the content aspect replaces a
// metafile of the icon aspect found before it. The result is left untouched when nothing fits.
int Ole_FindPresentation(const OleObj& record, OlePresentation* out) {
    int best = 0;
    bool bestAspect = false;
    for (const StorageNode& s : record.storage.children) {
        if (s.isStorage || s.name.compare(0, kPresPrefix.size(), kPresPrefix) != 0) continue;
        OlePresentation p;
        if (!Ole_ReadPresentation(s.data, &p) || rank(p.format) == 0 || p.data.empty()) continue;
        const bool aspect = p.aspect == record.aspect;
        // The object's own aspect first, then the better format.
        if (best && (bestAspect && !aspect)) continue;
        // On equal rank the earlier stream stays.
        if (best && bestAspect == aspect && rank(p.format) <= best) continue;
        best = rank(p.format);
        bestAspect = aspect;
        *out = std::move(p);
    }
    return best ? 1 : 0;
}

int Ole_PresentationFile(const OlePresentation& pres, std::vector<std::uint8_t>* bytes,
                         std::string* extension) {
    std::span<const std::uint8_t> d = pres.data;
    switch (pres.format) {
        case kCfMetafilePict:
            // Some writers keep the METAFILEPICT head (mapping mode and
            // extent, 8 bytes) before the records.
            if (!isMetafile(d) && d.size() > 8 && isMetafile(d.subspan(8))) d = d.subspan(8);
            if (!isMetafile(d)) return 0;
            bytes->assign(d.begin(), d.end());
            *extension = "wmf";
            return 1;
        case kCfEnhMetafile:
            // An enhanced metafile starts with record type 1 and has the signature " EMF" at byte
            // 40, so 44 bytes are the least that can be checked.
            if (d.size() < 44 || get32(d, 0) != 1 || get32(d, 40) != 0x464D4520u) return 0;
            bytes->assign(d.begin(), d.end());
            *extension = "emf";
            return 1;
        case kCfDib:
            *extension = "bmp";
            // The extension is set even if the conversion fails; it counts only with a return of
            // 1.
            return dibToBmp(d, bytes) ? 1 : 0;
        default:
            return 0;
    }
}

std::string Ole_PicturePath(FloatObj* control) {
    OleObj* r = Ole_RecordOf(control);
    if (!r) return {};
    if (!r->pictureLooked) {
        // Set before the attempt, so an object without a usable picture is not searched again at
        // each drawing.
        r->pictureLooked = true;
        OlePresentation pres;
        std::vector<std::uint8_t> bytes;
        std::string extension;
        ErrorScope quiet;
        if (Ole_FindPresentation(*r, &pres) && Ole_PresentationFile(pres, &bytes, &extension)) {
            std::string made;
            if (Pic_BytesToTempFile(&made, TempExt::kFromSource, "object." + extension, bytes))
                r->pictureFile = made;
        }
    }
    return r->pictureFile.empty() ? std::string() : Pic_TempPath(r->pictureFile);
}

int Ole_DrawPicture(FloatObj* control, const std::string& path) {
    const std::string picture = Ole_PicturePath(control);
    if (picture.empty()) return 0;
    // The division drops any part pixel: 1418 units give 94 pixels, drawn as 1410 units. A side
    // under 15 units gives 0 and is refused below.
    const int w = control->geom.innerWidth / kUnitsPerPixel;
    const int h = control->geom.innerHeight / kUnitsPerPixel;
    if (w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > kPicMaxPixels) return 0;
    HDC dc = L20_DcCreateMem(w, h, kPixelsPerInch);
    if (!dc) return 0;
    PicDrawArgs args;
    args.rect = {0, 0, w * kUnitsPerPixel, h * kUnitsPerPixel};
    PicBitmap bitmap;
    std::vector<std::uint32_t> pixels;
    // The result is kept rather than returned at once, because the context must be destroyed on
    // failure too.
    const bool drawn = L20_PicDraw(dc, picture, args) &&
                       L20_DcReadPixels(dc, &pixels, &bitmap.width, &bitmap.height);
    L20_DcDestroy(dc);
    if (!drawn) return 0;
    bitmap.argb.reserve(pixels.size());
    // The alpha byte is forced to full, so the bitmap is opaque whatever the context held there.
    for (const std::uint32_t px : pixels) bitmap.argb.push_back(px | 0xFF000000u);
    return L20_PicWriteFile(path, bitmap, "BMP", -1);
}

// Needed after the storage's cached picture or the aspect changes, or Ole_PicturePath goes on
// giving the old file. The file is deleted before its name is cleared, since the record needs the
// name to find it.
void Ole_InvalidatePicture(OleObj* record) {
    if (!record) return;
    if (!record->pictureFile.empty()) Pic_DeleteTempFile(record->pictureFile);
    record->pictureFile.clear();
    record->pictureLooked = false;
}
