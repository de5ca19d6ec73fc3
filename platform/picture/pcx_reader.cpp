// The PCX reader. Every value of the header is checked against the others
// and against the bytes there are before anything is allocated.
#include "platform/picture/pcx_reader.h"

#include <array>

#include "platform/error_codes.h"
#include "platform/errors.h"

namespace {

// Turns the bytes of a PCX file into 0xAARRGGBB pixels. Both entry points start with readHeader,
// and the later steps index by the fields it has checked without checking them again. Pcx_Decode
// then picks the palette, which also settles where the coded data end, compares the data with the
// size they must fill, expands them into one buffer of planes and converts that to pixels.
// readHeader and expand only answer false; Pcx_Decode turns this into a pending error, while
// Pcx_ReadSize stays silent.
constexpr std::uint8_t kManufacturer = 0x0A;
constexpr std::uint8_t kPaletteMark = 0x0C;
// The mark byte and 256 colours of three bytes: 1 + 768.
constexpr std::size_t kVgaPaletteBytes = 769;
constexpr std::size_t kHeaderPalette = 16;

struct PcxHeader {
    int bitsPerPixel = 0;
    int planes = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    bool runLength = true;
};

// Little-endian; the caller makes sure that at + 1 is inside `b`.
std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Bits are per pixel and plane. The pairs that use a palette have at most 8 bits together, so an
// index stays below 256.
bool supportedDepth(int bits, int planes) {
    switch (bits) {
        case 1:
            return planes >= 1 && planes <= 4;
        case 2:
        case 4:
            return planes == 1;
        case 8:
            return planes == 1 || planes == 3 || planes == 4;
        default:
            return false;
    }
}

bool readHeader(std::span<const std::uint8_t> b, PcxHeader* h) {
    if (b.size() < kPcxHeaderBytes || b[0] != kManufacturer || b[2] > 1) return false;
    h->runLength = b[2] == 1;
    h->bitsPerPixel = b[3];
    h->planes = b[65];
    // Both corners belong to the picture: xMin 0 and xMax 319 make 320 pixels. With the order
    // checked below, width and height are at least 1.
    const int xMin = u16At(b, 4), yMin = u16At(b, 6), xMax = u16At(b, 8), yMax = u16At(b, 10);
    if (xMax < xMin || yMax < yMin || !supportedDepth(h->bitsPerPixel, h->planes)) return false;
    h->width = xMax - xMin + 1;
    h->height = yMax - yMin + 1;
    h->bytesPerLine = u16At(b, 66);
    // Every line must hold the bits of its pixels.
    const long needed = (static_cast<long>(h->width) * h->bitsPerPixel + 7) / 8;
    // A line may be longer than its pixels need, not shorter: 10 pixels of 1 bit need (10 + 7) / 8
    // = 2 bytes.
    return h->bytesPerLine >= needed;
}

bool fail(std::uint32_t code) {
    L20_SetError(code);
    return false;
}

// The planes of every line, one after the other, as the file codes them.
bool expand(std::span<const std::uint8_t> data, const PcxHeader& h,
            std::vector<std::uint8_t>* out) {
    const std::size_t total = static_cast<std::size_t>(h.height) *
                              static_cast<std::size_t>(h.planes) *
                              static_cast<std::size_t>(h.bytesPerLine);
    out->assign(total, 0);
    std::size_t at = 0, i = 0;
    while (at < total) {
        if (i >= data.size()) return false;
        std::uint8_t value = data[i++];
        std::size_t count = 1;
        // Two high bits mark a run: 0xC5 0x07 gives five bytes of 7. A value from 0xC0 up must
        // therefore be coded as a run itself, and a count of 0 uses up two bytes and writes
        // nothing.
        if (h.runLength && (value & 0xC0) == 0xC0) {
            if (i >= data.size()) return false;
            count = value & 0x3F;
            value = data[i++];
        }
        // A run may cross the end of a line, as some writers make it; the
        // end of the picture cuts it.
        for (; count > 0 && at < total; --count) (*out)[at++] = value;
    }
    return true;
}

std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

using Palette = std::array<std::uint32_t, 256>;

Palette headerPalette(std::span<const std::uint8_t> b) {
    Palette p{};
    for (std::size_t i = 0; i < kHeaderPalette; ++i)
        p[i] = rgb(b[16 + 3 * i], b[17 + 3 * i], b[18 + 3 * i]);
    return p;
}

// The 256 colours after the data, when the file has them; a grey ramp
// otherwise, so that a picture without its palette still shows.
Palette vgaPalette(std::span<const std::uint8_t> b, std::size_t* dataEnd) {
    Palette p{};
    // For a short file this wraps round, but the size test comes before `b[at]` is read.
    const std::size_t at = b.size() - kVgaPaletteBytes;
    if (b.size() >= kPcxHeaderBytes + kVgaPaletteBytes && b[at] == kPaletteMark) {
        for (std::size_t i = 0; i < 256; ++i)
            p[i] = rgb(b[at + 1 + 3 * i], b[at + 2 + 3 * i], b[at + 3 + 3 * i]);
        *dataEnd = at;
        return p;
    }
    for (std::size_t i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        p[i] = rgb(v, v, v);
    }
    return p;
}

// The leftmost pixel sits in the highest bits. With 2 bits, x = 5 starts at bit 10: byte 1, shift
// 8 - 2 - 2 = 4, mask 3.
int bitsAt(const std::uint8_t* line, int x, int bits) {
    const int bit = x * bits;
    const int shift = 8 - bits - (bit & 7);
    return (line[bit >> 3] >> shift) & ((1 << bits) - 1);
}

void convert(const std::vector<std::uint8_t>& planes, const PcxHeader& h, const Palette& palette,
             PicPixels* out) {
    const std::size_t lineBytes = static_cast<std::size_t>(h.bytesPerLine);
    const std::size_t rowBytes = lineBytes * static_cast<std::size_t>(h.planes);
    out->argb.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height));
    for (int y = 0; y < h.height; ++y) {
        const std::uint8_t* row = planes.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint32_t* px = out->argb.data() + static_cast<std::size_t>(y) * h.width;
        for (int x = 0; x < h.width; ++x) {
            // Red, green and blue lie one line of bytes apart; a fourth plane is left out.
            if (h.bitsPerPixel == 8 && h.planes >= 3) {
                px[x] = rgb(row[x], row[lineBytes + x], row[2 * lineBytes + x]);
            } else if (h.bitsPerPixel == 8) {
                px[x] = palette[row[x]];
            } else if (h.planes == 1 && h.bitsPerPixel == 1) {
                // The two colours are fixed here, whatever the header's palette says.
                px[x] = bitsAt(row, x, 1) ? rgb(255, 255, 255) : rgb(0, 0, 0);
            } else {
                // Plane p gives the bits from p * bitsPerPixel up: with four planes of 1 bit, ones
                // in planes 0 and 2 make index 5.
                int index = 0;
                for (int p = 0; p < h.planes; ++p)
                    index |=
                        bitsAt(row + static_cast<std::size_t>(p) * lineBytes, x, h.bitsPerPixel)
                        << (p * h.bitsPerPixel);
                px[x] = palette[static_cast<std::size_t>(index) & 0xFF];
            }
        }
    }
}

}  // namespace

int Pcx_ReadSize(std::span<const std::uint8_t> bytes, int* width, int* height) {
    PcxHeader h;
    if (!readHeader(bytes, &h)) return 0;
    if (width) *width = h.width;
    if (height) *height = h.height;
    return 1;
}

int Pcx_Decode(std::span<const std::uint8_t> bytes, std::size_t maxPixels, PicPixels* out) {
    *out = PicPixels{};
    PcxHeader h;
    if (!readHeader(bytes, &h)) return fail(kErrDamagedData);
    if (static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) > maxPixels)
        return fail(kErrNoMemory);
    std::size_t dataEnd = bytes.size();
    const Palette palette =
        h.bitsPerPixel == 8 && h.planes == 1 ? vgaPalette(bytes, &dataEnd) : headerPalette(bytes);
    std::vector<std::uint8_t> planes;
    // Each coded byte gives at most 63, so a file too short for its size is
    // refused before the planes are made.
    const std::size_t coded = dataEnd - kPcxHeaderBytes;
    const std::size_t total = static_cast<std::size_t>(h.height) *
                              static_cast<std::size_t>(h.planes) *
                              static_cast<std::size_t>(h.bytesPerLine);
    if (total > coded * (h.runLength ? 63u : 1u)) return fail(kErrDamagedData);
    if (!expand(bytes.subspan(kPcxHeaderBytes, coded), h, &planes)) return fail(kErrDamagedData);
    out->width = h.width;
    out->height = h.height;
    convert(planes, h, palette, out);
    return 1;
}
