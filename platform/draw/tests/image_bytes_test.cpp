// Pictures decoded from bytes: Qt's own formats by their signatures, the
// others by the plug-ins, and bytes that are no picture refused.
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImageWriter>

#include <cstring>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/draw/tests/draw_test_support.h"
#include "platform/errors.h"

namespace {

QImage picture() {
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixel(2, 3, qRgb(250, 0, 0));
    return image;
}

QByteArray encoded(const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture().save(&buffer, format);
    return bytes;
}

DcImage* decode(const QByteArray& bytes) {
    return L20_DcImageFromBytes(
        std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

// The decoded picture drawn at its own size: at 1800 pixels an inch a
// unit is a pixel.
QImage drawn(DcImage* image) {
    int w = 0, h = 0;
    L20_DcImageSize(image, &w, &h);
    HDC dc = L20_DcCreateMem(w, h, 1800);
    EXPECT_EQ(L20_DcDrawImage(dc, image, {0, 0, w, h}), 1);
    QImage out = test::imageOf(dc).copy();
    L20_DcDestroy(dc);
    return out;
}

TEST(ImageBytes, PicturesOfEveryReadableFormatDecodeToTheirPixels) {
    std::vector<const char*> formats = {"png", "bmp"};
    // Formats of the plug-ins, where this machine has them.
    for (const char* other : {"jpeg", "gif"})
        if (QImageWriter::supportedImageFormats().contains(other)) formats.push_back(other);
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encoded(format);
        ASSERT_FALSE(bytes.isEmpty());
        DcImage* image = decode(bytes);
        ASSERT_NE(image, nullptr);
        int w = 0, h = 0;
        ASSERT_EQ(L20_DcImageSize(image, &w, &h), 1);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        if (std::strcmp(format, "jpeg") != 0) {  // a lossy format keeps no exact pixel
            const QImage out = drawn(image);
            EXPECT_EQ(out.pixelColor(2, 3), QColor(250, 0, 0));
            EXPECT_EQ(out.pixelColor(0, 0), QColor(10, 200, 30));
        }
        L20_DcImageFree(image);
    }
}

TEST(ImageBytes, BytesThatAreNoPictureAreRefusedWithAnError) {
    QByteArray cutPng = encoded("png");
    cutPng.truncate(20);  // the signature and half a header
    QByteArray cutBmp = encoded("bmp");
    cutBmp.truncate(10);
    const QByteArray rows[] = {cutPng, cutBmp, QByteArray("BM is no picture"),
                               QByteArray("\x89PNG\r\n\x1a\n"), QByteArray()};
    for (const QByteArray& bytes : rows) {
        SCOPED_TRACE(bytes.size());
        L20_ErrorDiscard();
        EXPECT_EQ(decode(bytes), nullptr);
        EXPECT_NE(L20_GetError(), 0u);
    }
}

}  // namespace
