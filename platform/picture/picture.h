// The library's picture operations: measuring, drawing at any size with
// cropping left to the caller's clip, re-measuring, the colour looks
// (brightness, contrast, grey, black and white), and the facts the program
// asks of a picture file. Qt's image readers read BMP, GIF, JPEG, PNG, ICO,
// TIFF and WebP; PCX and Windows metafiles have readers of their own here.
//
// Picture files are opened only when they are regular files, never
// waiting on a FIFO or a device; paths are never fetched from a network.
// A file that claims more pixels than a picture may have, is cut short or
// is damaged answers 0 with a pending error; nothing is allocated for a
// size read from a file before it was checked. Decoded pictures are kept
// by file (path, size and change time), drawn size and look, so that
// drawing the same page again decodes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/draw_context.h"

// A pixel of a picture is 15 length units (120 pixels to the inch).
inline constexpr std::int32_t kPicUnitsPerPixel = 15;
// The most pixels a picture may have.
inline constexpr std::int64_t kPicMaxPixels = 100LL * 1000 * 1000;

// Colour effects.
inline constexpr int kPicEffectColor = 0;
inline constexpr int kPicEffectGrey = 1;
inline constexpr int kPicEffectBlackWhite = 2;

// How a picture is drawn. Brightness and contrast run from -100 to 100
// (a watermark is brightness 70 with contrast -50). `normal` 0 swaps the
// two colours of a two-colour picture. The two picture values travel with
// a picture for the program; this library gives them no meaning.
struct PicDrawArgs {
    DcRect rect;  // where the whole picture goes; the caller's clip crops it
    std::int32_t naturalW = 0, naturalH = 0;
    std::int32_t paramA = 0, paramB = 0;
    int normal = 1;
    int brightness = 0;
    int contrast = 0;
    int effect = kPicEffectColor;
    int flags = 0;
};

// The natural size of a picture file in length units.
int L20_PicMeasure(const std::string& path, std::int32_t* width, std::int32_t* height);
// Measures the file again. When its natural size differs from the stored
// one, answers 1 with the new natural size and the shown size scaled by
// the same factors; 0 when it is the same or cannot be measured (then
// with a pending error).
int L20_PicRemeasure(const std::string& path, std::int32_t storedW, std::int32_t storedH,
                     std::int32_t shownW, std::int32_t shownH, std::int32_t* naturalW,
                     std::int32_t* naturalH, std::int32_t* newShownW, std::int32_t* newShownH);
// Draws the picture into args.rect of a drawing context.
int L20_PicDraw(HDC dc, const std::string& path, const PicDrawArgs& args);

// The picture format of a file's contents as a short upper-case name
// ("BMP", "GIF", "JPG", "PNG", "TIF", "WMF", "PCX", "ICO", "WEBP"); 0 when
// the contents are of no format read here.
int L20_PicFormatName(const std::string& path, std::string* name);
// The file extension of that format, in lower case without the dot.
std::string L20_PicFormatExtension(const std::string& formatName);
// 1 when the picture covers every pixel of its rectangle (no transparent
// parts), so that nothing behind it needs painting.
int L20_PicIsOpaque(const std::string& path);

// Decoded pixels, row by row from the top, one 0xAARRGGBB word each.
struct PicBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};
// The picture at its natural pixel size (a metafile at 120 pixels to the
// inch), for the clipboard's bitmap form.
int L20_PicLoadBitmap(const std::string& path, PicBitmap* out);
// Writes pixels as a picture file of a format Qt writes ("PNG", "JPG",
// "BMP"...), JPEG at a quality of 1..100; 0 with a pending error.
int L20_PicWriteFile(const std::string& path, const PicBitmap& bitmap, const char* format,
                     int quality);
// Writes pixels as a GIF file (giflib): at most 256 colours, pixels less
// than half opaque transparent. 0 with a pending error.
int L20_PicWriteGif(const std::string& path, const PicBitmap& bitmap);
// The clipboard's metafile-picture description: the mapping mode
// (8, anisotropic), the size in 1/100 mm and the metafile's records
// without their placeable header. 0 when the file is no metafile.
struct PicMetafile {
    std::int32_t mapMode = 8;
    std::int32_t widthHmm = 0;
    std::int32_t heightHmm = 0;
    std::vector<std::uint8_t> records;
};
int L20_PicMetafileOf(const std::string& path, PicMetafile* out);

// Opens a file for reading only when it is a regular file, without ever
// blocking on a FIFO or a device; -1 with a pending error otherwise.
int L20_PicOpenRegular(const std::string& path);

// The cache of decoded pictures.
void L20_PicCacheClear();
// Bytes the cache may hold (the least recently drawn go first).
void L20_PicCacheSetLimit(std::size_t bytes);
// Pictures decoded since the program started (benchmarks and tests see
// from it that drawing again decodes nothing).
std::int64_t L20_PicDecodeCount();
