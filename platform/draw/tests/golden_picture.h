// A drawn page against its golden picture file, on screen and through a
// PDF file, for the picture tests of every layer that draws. The helpers
// fail fatally: call them through ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/draw/draw_context.h"
#include "platform/draw/pdf_pages.h"
#include "platform/draw/tests/picture_compare.h"

namespace test {

// The golden picture, which must be as large as the picture it is held
// against.
inline void readGolden(const std::string& path, int width, int height,
                       std::vector<std::uint32_t>* golden) {
    int gw = 0, gh = 0;
    ASSERT_EQ(Dc_ReadPictureFile(path, golden, &gw, &gh), 1) << path;
    ASSERT_EQ(gw, width) << path;
    ASSERT_EQ(gh, height) << path;
}

// What the context shows against the golden picture (JW_UPDATE_GOLDEN=1
// writes the picture anew first); the context is destroyed. More than
// minInked pixels are drawn, and at most 0.5 % differ (comparePixels).
inline void expectMatchesGolden(HDC dc, const std::string& path, std::size_t minInked) {
    std::vector<std::uint32_t> drawn;
    int w = 0, h = 0;
    const int read = L20_DcReadPixels(dc, &drawn, &w, &h);
    if (read == 1 && std::getenv("JW_UPDATE_GOLDEN")) {
        EXPECT_EQ(L20_DcSavePng(dc, path), 1) << path;
    }
    L20_DcDestroy(dc);
    ASSERT_EQ(read, 1);
    std::vector<std::uint32_t> golden;
    ASSERT_NO_FATAL_FAILURE(readGolden(path, w, h, &golden));
    const PixelComparison cmp = comparePixels(drawn, golden);
    EXPECT_GT(cmp.inked, minInked) << path;
    EXPECT_LE(cmp.differing, drawn.size() / 200) << path << ": " << cmp.differing << " pixels differ";
}

// The first page of a PDF file, rendered at dpi, against the golden
// picture block by block (compareBlocks); the caller holds the blocks to
// its own limits.
inline void comparePdfWithGolden(const std::string& pdf, int dpi, const std::string& path,
                                 BlockComparison* out) {
    std::vector<std::uint32_t> read;
    int w = 0, h = 0;
    ASSERT_EQ(Dc_RenderPdfPage(pdf, 0, dpi, &read, &w, &h), 1) << pdf;
    std::vector<std::uint32_t> golden;
    ASSERT_NO_FATAL_FAILURE(readGolden(path, w, h, &golden));
    *out = compareBlocks(read, golden, w, h);
}

}  // namespace test
