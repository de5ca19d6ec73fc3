// A page of equations drawn in the pinned faces: on a picture compared with
// a committed one, in a PDF file read back, and beside groff's eqn
// rendering of the same formulas for a look at the layout's quality.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objects/equations/eqn_format.h"
#include "objects/equations/tests/eqn_test_support.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/pdf_pages.h"
#include "platform/draw/tests/golden_picture.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_catalog.h"
#include "platform/tests/test_support.h"
#include "platform/ui/tests/ui_fonts_environment.h"
#include "platform/ui/window.h"

namespace {

using eqn_test::h;

// Equations are measured with the faces' own metrics.
class EquationFonts : public test::UiFontsEnvironment {
  public:
    using UiFontsEnvironment::UiFontsEnvironment;
    void SetUp() override {
        UiFontsEnvironment::SetUp();
        Font_SetMetricsSource(MetricsSource::Fonts);
    }
};
const bool kFonts =
    (::testing::AddGlobalTestEnvironment(new EquationFonts("jw_equation_picture_tests")), true);

// Each formula in our script and in eqn's.
struct Formula {
    const char* script;
    const char* eqn;
};
constexpr Formula kPage[] = {
    {"x = {-b +- sqrt {b^2 - 4ac}} over {2a}", "x = {- b +- sqrt {b sup 2 - 4ac}} over {2a}"},
    {"a_{ij}^2 + e^{i pi} = x_1^n", "a sub {ij} sup 2 + e sup {i pi} = x sub 1 sup n"},
    {"SUM from {k=1} to n k = {n(n+1)} over 2", "sum from {k=1} to n k = {n(n+1)} over 2"},
    {"INT _0 ^inf e^{-x^2} dx = {sqrt pi} over 2",
     "int from 0 to inf e sup {- x sup 2} dx = {sqrt pi} over 2"},
    {"LEFT ( {a over b} RIGHT ) ^2 + LEFT [ x + y RIGHT ]",
     "left ( {a over b} right ) sup 2 + left [ x + y right ]"},
    {"PMATRIX{a & b # c & d} ~ pile{1#2#3}",
     "left ( matrix { ccol {a above c} ccol {b above d} } right ) ~ pile {1 above 2 above 3}"},
    {"f(x) = cases{ x & x>0 # -x & x<=0 }",
     "f(x) = left { lpile { x above - x } ~~ lpile { x>0 above x<=0 } right ."},
    {"lim from {n -> inf} (1 + 1 over n)^n = e", "lim from {n -> inf} (1 + 1 over n) sup n = e"},
    {"hat x + bar y + vec v + tilde z + dot a", "x hat + y bar + v vec + z tilde + a dot"},
    {"LEFT { x over y RIGHT } ~ sqrt {a over b} ~ PROD from i x_i",
     "left { {x over y} right } ~ sqrt {a over b} ~ prod from i x sub i"},
};

constexpr int kDpi = 100;  // 18 units a pixel
constexpr int kPageWidth = 8100;
constexpr int kPageHeight = 13500;
constexpr int kWidthPx = kPageWidth * kDpi / 1800;
constexpr int kHeightPx = kPageHeight * kDpi / 1800;

CharShape pageShape() {
    CharShape shape;
    shape.size = 350;  // 14 points
    return shape;
}

// Draws the page: the formulas one under another, a line apart.
void drawPage(HDC dc) {
    const CharShape base = pageShape();
    std::int32_t top = 450;
    for (const Formula& f : kPage) {
        const EqnFormatted eq = Eqn_FormatScript(h(f.script), base);
        ASSERT_EQ(eq.error, 0) << f.script;
        Eqn_DrawFormatted(dc, eq, base, 450, top);
        top += eq.extent.height + 450;
    }
}

std::string goldenPath() {
    return test::sourcePath("objects/equations/tests/golden/equations_page.png");
}

TEST(EqnPictureTest, APageOfEquationsMatchesItsPicture) {
    HDC image = L20_DcCreateMem(kWidthPx, kHeightPx, kDpi);
    ASSERT_NE(image, nullptr);
    drawPage(image);
    ASSERT_NO_FATAL_FAILURE(test::expectMatchesGolden(image, goldenPath(), 3000));
}

TEST(EqnPictureTest, TheSamePageInAPdfFileReadsBackAsThePicture) {
    const test::TestHome home;
    const std::string path = home.path("tmp") + "/equations.pdf";
    HDC pdf = L20_DcCreatePdf(path, kPageWidth, kPageHeight, 300);
    ASSERT_NE(pdf, nullptr);
    drawPage(pdf);
    L20_DcDestroy(pdf);
    test::BlockComparison cmp;
    ASSERT_NO_FATAL_FAILURE(test::comparePdfWithGolden(path, kDpi, goldenPath(), &cmp));
    EXPECT_GT(cmp.inked, 100);
    EXPECT_LE(cmp.differing, 4);
}

// The pixels of one equation drawn alone in the page's faces.
std::vector<std::uint32_t> pixelsOf(const char* script, int* width) {
    constexpr int kSide = 120;
    HDC image = L20_DcCreateMem(kSide, kSide, kDpi);
    EXPECT_NE(image, nullptr);
    const CharShape base = pageShape();
    const EqnFormatted eq = Eqn_FormatScript(h(script), base);
    EXPECT_EQ(eq.error, 0) << script;
    Eqn_DrawFormatted(image, eq, base, 180, 180);
    std::vector<std::uint32_t> pixels;
    int w = 0, hgt = 0;
    EXPECT_EQ(L20_DcReadPixels(image, &pixels, &w, &hgt), 1);
    L20_DcDestroy(image);
    *width = w;
    return pixels;
}

// The upper limit of a big operator, whose sign is drawn larger than the
// text, stands clear of the sign: rows of paper lie between their inks.
// PHANTOM leaves the limit's room and draws none of it.
TEST(EqnPictureTest, ABigOperatorsUpperLimitStandsClearOfItsSign) {
    for (const char* op : {"SUM", "PROD", "BIGCUP"}) {
        SCOPED_TRACE(op);
        int w = 0;
        const auto both = pixelsOf((std::string(op) + " to {n}").c_str(), &w);
        const auto sign = pixelsOf((std::string(op) + " to {PHANTOM n}").c_str(), &w);
        ASSERT_EQ(both.size(), sign.size());
        int signTop = -1, limitBottom = -1;
        for (std::size_t i = 0; i < both.size(); ++i) {
            const int row = static_cast<int>(i) / w;
            const bool inked = (sign[i] & 0xFFFFFF) != 0xFFFFFF;
            if (inked && signTop < 0) signTop = row;
            if (!inked && (both[i] & 0xFFFFFF) != 0xFFFFFF)
                limitBottom = std::max(limitBottom, row);
        }
        ASSERT_GE(signTop, 0);
        ASSERT_GE(limitBottom, 0);
        // A tenth of the size at least: two pixels of a 19-pixel size.
        EXPECT_GE(signTop - limitBottom - 1, (pageShape().size * kDpi + 17999) / 18000);
    }
}

// A 24-bit BMP of 0x00RRGGBB pixels, which the drawing context reads.
std::vector<std::byte> bmpOf(const std::vector<std::uint32_t>& pixels, int w, int hgt) {
    const int row = (w * 3 + 3) & ~3;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * hgt);
    std::vector<std::byte> out(size, std::byte{0});
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + static_cast<std::size_t>(i)] = std::byte(v >> (8 * i));
    };
    out[0] = std::byte{'B'};
    out[1] = std::byte{'M'};
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(hgt), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
            const std::size_t at = 54 + static_cast<std::size_t>((hgt - 1 - y) * row + x * 3);
            put(at, p & 0xFFFFFF, 3);
        }
    return out;
}

// Writes ours and eqn's side by side into the build folder; skipped where
// groff is not installed.
TEST(EqnPictureTest, BesideGroffsEqnForALookAtTheLayout) {
    if (std::system("command -v eqn > /dev/null 2>&1 && command -v gropdf > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "groff is not installed";
    const test::TestHome home;
    const std::string source = home.path("tmp") + "/page.tr";
    const std::string pdfPath = home.path("tmp") + "/page.pdf";
    {
        std::ofstream out(source);
        out << ".po 0.25i\n.ll 4.2i\n.ps 14\n.vs 0.25i\n.nf\n";
        for (const Formula& f : kPage) out << ".EQ\n" << f.eqn << "\n.EN\n.sp 0.25i\n";
    }
    const std::string command = "eqn -Tpdf " + source + " | groff -Tpdf -P-p7.5i,4.5i > " + pdfPath;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<std::uint32_t> theirs;
    int tw = 0, th = 0;
    ASSERT_EQ(Dc_RenderPdfPage(pdfPath, 0, kDpi, &theirs, &tw, &th), 1);

    HDC both = L20_DcCreateMem(kWidthPx + tw, std::max(kHeightPx, th), kDpi);
    ASSERT_NE(both, nullptr);
    drawPage(both);
    const std::vector<std::byte> bmp = bmpOf(theirs, tw, th);
    DcImage* picture = L20_DcImageFromBytes(bmp);
    ASSERT_NE(picture, nullptr);
    L20_DcDrawImage(both, picture, {kPageWidth, 0, tw * 1800 / kDpi, th * 1800 / kDpi});
    L20_DcImageFree(picture);
    const std::string out = test::pathFromEnv("JW_EQN_COMPARE_DIR") + "/equations_beside_eqn.png";
    EXPECT_EQ(L20_DcSavePng(both, out), 1);
    L20_DcDestroy(both);
    std::vector<std::uint32_t> saved;
    int sw = 0, sh = 0;
    ASSERT_EQ(Dc_ReadPictureFile(out, &saved, &sw, &sh), 1);
    // eqn's half has ink where its formulas stand.
    std::size_t inked = 0;
    for (int y = 0; y < sh; ++y)
        for (int x = kWidthPx; x < sw; ++x)
            if (saved[static_cast<std::size_t>(y * sw + x)] != 0xFFFFFF) ++inked;
    EXPECT_GT(inked, 2000u);
}

}  // namespace
