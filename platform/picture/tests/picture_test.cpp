/*
 * Checks measuring, naming, drawing and loading of pictures against files written during the test
 * and stored fixtures. The test class empties the picture cache and the error state before a test,
 * then hands out paths in the temporary folder, so a test first writes its bytes and then passes
 * the path on. Drawing tests paint into a memory drawing context at 120 pixels to the inch and
 * read its pixels back. Refusal tests expect a return of 0 or -1 and then look at the error left
 * behind, discarding it before the next expectation that depends on it.
 */
#include "platform/picture/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/picture/picture_look.h"
#include "platform/picture/tests/fixture_files.h"

namespace {

void writeFile(const std::string& path, const QByteArray& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
}

// A GIF of one red pixel (Qt reads GIF but has no writer for it).
const QByteArray kOnePixelGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
    35);

// Encodes through Qt in memory. A request for GIF ignores the image and gives the fixed single
// pixel, so callers must expect 1 x 1 there whatever size they passed.
QByteArray encoded(const QImage& image, const char* format) {
    if (QByteArray(format) == "GIF") return kOnePixelGif;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The left half is blue (0x0000C8) and the right half red (0xE61414). With an odd width red gets
// the extra column: 65 wide gives 32 blue and 33 red.
QImage twoColours(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 200));
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) image.setPixel(x, y, qRgb(230, 20, 20));
    return image;
}

class PictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests reuse the temporary folder, so a picture kept from an earlier test must not answer
        // for a file of this one.
        L20_PicCacheClear();
        L20_SetError(0);
        L20_ErrorDiscard();
        dir_ = L20_GetDir(kDirTemp);
    }
    void TearDown() override { L20_ErrorDiscard(); }
    // Writes over a file of the same name and returns its path. The name is joined straight to
    // dir_, which therefore has to end in a separator.
    std::string file(const std::string& name, const QByteArray& bytes) {
        const std::string path = dir_ + name;
        writeFile(path, bytes);
        return path;
    }
    std::string dir_;
};

// The natural size is 15 units a pixel for every format read, and a
// metafile's frame in inches.
TEST_F(PictureTest, MeasuresEveryFormat) {
    const QImage image = twoColours(40, 30);
    for (const char* format : {"PNG", "JPG", "BMP", "GIF", "ICO", "TIFF", "WEBP"}) {
        SCOPED_TRACE(format);
        const std::string path = file(std::string("m.") + format, encoded(image, format));
        std::int32_t w = 0, h = 0;
        ASSERT_EQ(L20_PicMeasure(path, &w, &h), 1) << L20_GetErrorStr();
        const bool gif = std::string(format) == "GIF";
        // At 15 units a pixel the 40 x 30 image measures 600 x 450, and the one-pixel GIF 15 x 15.
        EXPECT_EQ(w, (gif ? 1 : 40) * kPicUnitsPerPixel);
        EXPECT_EQ(h, (gif ? 1 : 30) * kPicUnitsPerPixel);
    }
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(L20_PicMeasure(Fixture("rgb24.pcx"), &w, &h), 1);
    EXPECT_EQ(w, 37 * kPicUnitsPerPixel);
    ASSERT_EQ(L20_PicMeasure(Fixture("shapes.wmf"), &w, &h), 1);
    // 200 x 120 pixels at 96 to the inch.
    EXPECT_NEAR(w, 200 * 1800 / 96, 20);
    // That is 3750 x 2250 units. The tolerance of 20 allows a little more than one pixel of
    // rounding in the metafile's frame.
    EXPECT_NEAR(h, 120 * 1800 / 96, 20);
}

TEST_F(PictureTest, FormatNamesAndExtensions) {
    const QImage image = twoColours(8, 8);
    const struct {
        const char* writeAs;
        const char* name;
    } cases[] = {{"PNG", "PNG"}, {"JPG", "JPG"}, {"BMP", "BMP"}, {"GIF", "GIF"}, {"TIFF", "TIF"}};
    // The same file is rewritten for each format, so a name remembered by path alone would show up
    // as a mismatch.
    for (const auto& c : cases) {
        // The contents decide, not the name.
        const std::string path = file(std::string("named.dat"), encoded(image, c.writeAs));
        std::string name;
        ASSERT_EQ(L20_PicFormatName(path, &name), 1) << c.writeAs;
        EXPECT_EQ(name, c.name);
    }
    std::string name;
    EXPECT_EQ(L20_PicFormatName(Fixture("pal8.pcx"), &name), 1);
    EXPECT_EQ(name, "PCX");
    EXPECT_EQ(L20_PicFormatName(Fixture("curves.wmf"), &name), 1);
    EXPECT_EQ(name, "WMF");
    EXPECT_EQ(L20_PicFormatExtension("TIF"), "tif");
    // Plain words match no format, and the answer is 0 rather than a guess from the extension.
    EXPECT_EQ(L20_PicFormatName(file("text.txt", "just words"), &name), 0);
}

TEST_F(PictureTest, DrawsScaledIntoItsRectangle) {
    const std::string path = file("two.png", encoded(twoColours(40, 20), "PNG"));
    HDC dc = L20_DcCreateMem(200, 100, 120);
    PicDrawArgs a;
    // 120 pixels to the inch: 15 units a pixel; 100 x 50 pixels at (20, 10).
    a.rect = {300, 150, 1500, 750};
    ASSERT_EQ(L20_PicDraw(dc, path, a), 1) << L20_GetErrorStr();
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    L20_DcReadPixels(dc, &px, &w, &h);
    // Pixels come row by row from the top, so a point is found at y * w + x.
    const auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; };
    // The picture covers columns 20 to 119 and its halves meet at column 70, so 30 is blue and 110
    // red. Columns 10 and 130 lie outside and must keep the white paper.
    EXPECT_EQ(at(30, 30), 0x0000C8u);
    EXPECT_EQ(at(110, 30), 0xE61414u);
    EXPECT_EQ(at(10, 30), 0xFFFFFFu);
    EXPECT_EQ(at(130, 30), 0xFFFFFFu);
    L20_DcDestroy(dc);
}

// Drawing the same picture at the same size again, as scrolling does,
// decodes nothing; another size or look decodes once more; a changed
// file is read again.
TEST_F(PictureTest, DecodedPicturesAreKept) {
    const std::string path = file("kept.jpg", encoded(twoColours(64, 48), "JPG"));
    HDC dc = L20_DcCreateMem(200, 100, 120);
    PicDrawArgs a;
    a.rect = {0, 0, 900, 600};
    // The count runs on across tests, so only its growth from here is compared.
    const std::int64_t before = L20_PicDecodeCount();
    for (int i = 0; i < 5; ++i) ASSERT_EQ(L20_PicDraw(dc, path, a), 1);
    EXPECT_EQ(L20_PicDecodeCount(), before + 1);
    a.effect = kPicEffectGrey;
    L20_PicDraw(dc, path, a);
    // The width drops from 60 to 30 pixels while the grey look stays, so this draw differs from
    // the last one by size alone.
    a.rect.w = 450;
    L20_PicDraw(dc, path, a);
    // One decode for the five equal draws, one for the grey look and one for the narrower size
    // make three.
    EXPECT_EQ(L20_PicDecodeCount(), before + 3);
    // A new file under the same name (another size) is no longer the kept one.
    writeFile(path, encoded(twoColours(65, 48), "JPG"));
    L20_PicDraw(dc, path, a);
    EXPECT_EQ(L20_PicDecodeCount(), before + 4);
    L20_DcDestroy(dc);
}

TEST_F(PictureTest, LooksChangeTheColours) {
    const std::uint32_t red = 0xFFE61414u;
    PicLook grey{0, 0, kPicEffectGrey, false};
    const std::uint32_t g = Pic_ApplyLook(red, grey);
    // Grey means that red, green and blue come out equal, whatever the exact level.
    EXPECT_EQ((g >> 16) & 0xFF, g & 0xFF);
    EXPECT_EQ((g >> 8) & 0xFF, g & 0xFF);
    // The dark grey 0x30 falls to black and the light grey 0xC0 rises to white, while the alpha
    // byte stays at 0xFF.
    EXPECT_EQ(Pic_ApplyLook(0xFF303030u, PicLook{0, 0, kPicEffectBlackWhite, false}), 0xFF000000u);
    EXPECT_EQ(Pic_ApplyLook(0xFFC0C0C0u, PicLook{0, 0, kPicEffectBlackWhite, false}), 0xFFFFFFFFu);
    // A watermark: brighter and flatter.
    const std::uint32_t w = Pic_ApplyLook(0xFF000000u, PicLook{70, -50, 0, false});
    EXPECT_GT(w & 0xFF, 0x80u);
    // A default look must leave a pixel alone, here one with alpha 0 whose colour bytes are still
    // set.
    EXPECT_EQ(Pic_ApplyLook(0x00102030u, PicLook{}), 0x00102030u);
    // Two colours swapped.
    std::vector<std::uint32_t> two = {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u};
    // The swap goes through the overload that takes a whole list of pixels and changes it in
    // place: black, white, black becomes white, black, white.
    Pic_ApplyLook(two, PicLook{0, 0, 0, true});
    EXPECT_EQ(two, (std::vector<std::uint32_t>{0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}));
}

TEST_F(PictureTest, OpaquePictures) {
    QImage clear(8, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // JPEG has no alpha channel, so it counts as opaque. A metafile does not, since its shapes can
    // leave paper uncovered.
    EXPECT_EQ(L20_PicIsOpaque(file("clear.png", encoded(clear, "PNG"))), 0);
    EXPECT_EQ(L20_PicIsOpaque(file("solid.jpg", encoded(twoColours(8, 8), "JPG"))), 1);
    EXPECT_EQ(L20_PicIsOpaque(Fixture("shapes.wmf")), 0);
}

// --- Hostile files ----------------------------------------------------------------------------

// A PNG whose header claims 100,000 x 100,000 pixels, with a right CRC.
QByteArray hugePng() {
    QByteArray png = encoded(twoColours(4, 4), "PNG");
    // PNG stores its numbers with the highest byte first: 100000 is written as 00 01 86 A0.
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) png[at + k] = static_cast<char>(v >> (24 - 8 * k));
    };
    // After the 8-byte signature come the IHDR length at 8 and its type at 12, so the width stands
    // at 16 and the height at 20.
    put32(16, 100000);
    put32(20, 100000);
    // CRC-32 of the IHDR chunk type and data.
    std::uint32_t crc = 0xFFFFFFFFu;
    // The checksum covers the 4 type bytes and 13 data bytes, offsets 12 to 28, but not the chunk
    // length.
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<std::uint8_t>(png[i]);
        // Subtracting the low bit from 0 gives a mask of all ones or all zeros, which applies the
        // polynomial only when that bit is set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    // The checksum is stored inverted, right behind the data at 16 + 13 = 29. With a wrong one the
    // file could be refused for its checksum, and the pixel limit would go untested.
    put32(29, ~crc);
    return png;
}

TEST_F(PictureTest, RefusesAPictureClaimingTooManyPixels) {
    const std::string path = file("huge.png", hugePng());
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(L20_PicMeasure(path, &w, &h), 0);
    // The claimed 10,000,000,000 pixels are reported as a lack of memory, not as damaged data, and
    // already when measuring.
    EXPECT_EQ(L20_GetError(), kErrNoMemory);
    L20_ErrorDiscard();
    HDC dc = L20_DcCreateMem(50, 50, 120);
    PicDrawArgs a;
    a.rect = {0, 0, 750, 750};
    EXPECT_EQ(L20_PicDraw(dc, path, a), 0);
    EXPECT_NE(L20_GetError(), 0u);
    L20_DcDestroy(dc);
}

TEST_F(PictureTest, RefusesFilesCutShort) {
    const QByteArray png = encoded(twoColours(300, 200), "PNG");
    // The first third still holds the PNG header, so the failure has to come from the missing
    // pixel data.
    const std::string path = file("cut.png", png.left(png.size() / 3));
    HDC dc = L20_DcCreateMem(50, 50, 120);
    PicDrawArgs a;
    a.rect = {0, 0, 750, 750};
    EXPECT_EQ(L20_PicDraw(dc, path, a), 0);
    EXPECT_NE(L20_GetError(), 0u);
    // The PNG's error is dropped here so that the code checked below belongs to the metafile.
    L20_ErrorDiscard();
    std::vector<std::uint8_t> wmf = FixtureBytes("shapes.wmf");
    const std::string cutWmf = file("cut.wmf", QByteArray(reinterpret_cast<const char*>(wmf.data()),
                                                          static_cast<qsizetype>(wmf.size() / 2)));
    EXPECT_EQ(L20_PicDraw(dc, cutWmf, a), 0);
    EXPECT_EQ(L20_GetError(), kErrDamagedData);
    L20_DcDestroy(dc);
}

// A FIFO nobody writes to, a device and a folder are refused at once.
TEST_F(PictureTest, OpensRegularFilesOnly) {
    // A pipe left by an interrupted run is removed first, because mkfifo fails when the name
    // exists.
    const std::string fifo = dir_ + "pipe.png";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    // Opening a pipe for reading normally waits until somebody writes, and /dev/zero never comes
    // to an end, so the kind of file has to be known before any reading.
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir_}) {
        SCOPED_TRACE(path);
        std::int32_t w = 0, h = 0;
        EXPECT_EQ(L20_PicMeasure(path, &w, &h), 0);
        EXPECT_NE(L20_GetError(), 0u);
        L20_ErrorDiscard();
        EXPECT_EQ(L20_PicOpenRegular(path), -1);
        L20_ErrorDiscard();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ::unlink(fifo.c_str());
}

// An enhanced metafile is measured by its frame (50 x 25 mm), named by its
// contents, drawn into a drawing context, and refused when cut short.
TEST_F(PictureTest, EnhancedMetafilesGoThroughEveryOperation) {
    const std::vector<std::uint8_t> emf = FixtureBytes("shapes.emf");
    const QByteArray bytes(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size()));
    const std::string path = file("object.dat", bytes);
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(L20_PicMeasure(path, &w, &h), 1) << L20_GetErrorStr();
    // The frame is in hundredths of a millimetre and 2540 of them make an inch: 5000 gives 3543
    // units and 2500 gives 1771.
    EXPECT_EQ(w, 5000 * 1800 / 2540);
    EXPECT_EQ(h, 2500 * 1800 / 2540);
    std::string name;
    ASSERT_EQ(L20_PicFormatName(path, &name), 1);
    EXPECT_EQ(name, "EMF");
    EXPECT_EQ(L20_PicIsOpaque(path), 0);
    HDC dc = L20_DcCreateMem(200, 100, 120);
    PicDrawArgs a;
    a.rect = {0, 0, 3000, 1500};  // 200 x 100 pixels
    ASSERT_EQ(L20_PicDraw(dc, path, a), 1) << L20_GetErrorStr();
    std::vector<std::uint32_t> px;
    int pw = 0, ph = 0;
    L20_DcReadPixels(dc, &px, &pw, &ph);
    // The red square's middle and the empty corner.
    EXPECT_EQ(px[static_cast<std::size_t>(25 * pw + 25)], 0xFF0000u);
    EXPECT_EQ(px[static_cast<std::size_t>(95 * pw + 170)], 0xFFFFFFu);
    PicBitmap bitmap;
    ASSERT_EQ(L20_PicLoadBitmap(path, &bitmap), 1);
    // 3543 units at 15 a pixel are 236 whole pixels.
    EXPECT_EQ(bitmap.width, w / kPicUnitsPerPixel);
    // The missing 20 bytes take away the end of the file, where an enhanced metafile has its end
    // record.
    const std::string cut = file("cut.emf", bytes.left(bytes.size() - 20));
    EXPECT_EQ(L20_PicDraw(dc, cut, a), 0);
    EXPECT_EQ(L20_GetError(), kErrDamagedData);
    L20_DcDestroy(dc);
}

TEST_F(PictureTest, BitmapAndMetafileForms) {
    PicBitmap bitmap;
    ASSERT_EQ(L20_PicLoadBitmap(Fixture("pal8.pcx"), &bitmap), 1);
    EXPECT_EQ(bitmap.width, 37);
    EXPECT_EQ(bitmap.argb.size(), 37u * 23u);
    ASSERT_EQ(L20_PicLoadBitmap(Fixture("shapes.wmf"), &bitmap), 1);
    EXPECT_NEAR(bitmap.width, 250, 3);  // 200 pixels at 96 to the inch, at 120
    PicMetafile mf;
    ASSERT_EQ(L20_PicMetafileOf(Fixture("shapes.wmf"), &mf), 1);
    // Mapping mode 8 is MM_ANISOTROPIC, in which width and height scale independently. The width
    // is in hundredths of a millimetre, about 5291.
    EXPECT_EQ(mf.mapMode, 8);
    EXPECT_NEAR(mf.widthHmm, 200 * 2540 / 96, 30);
    // The records start with the standard header.
    ASSERT_GE(mf.records.size(), 18u);
    // Byte 2 is the header's own length of 9 words, so the records were handed out without the
    // placeable header in front.
    EXPECT_EQ(mf.records[2], 9);
    EXPECT_EQ(L20_PicMetafileOf(Fixture("pal8.pcx"), &mf), 0);
}

}  // namespace
