/*
 * Writes real PDF files through the PDF context, the printer context and the print job calls, then
 * reads the bytes back to check signature, page count and what is left on disk. The files go into
 * a temporary folder, and each is read only after its context is destroyed. The last test walks a
 * job through its full call order and ends it in different ways, to show when an earlier file
 * survives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/draw/print_output.h"
#include "platform/draw/tests/draw_test_support.h"
#include "platform/errors.h"

namespace {

// A4 in units of 1/1800 inch: 210 mm / 25.4 x 1800 = 14882 and 297 mm / 25.4 x 1800 = 21047,
// rounded.
constexpr int kA4Width = 14882, kA4Height = 21047;

// Reads in binary so that PDF bytes stay unchanged. A file that cannot be opened gives an empty
// string, which then fails the caller's checks.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts page objects by their type entry. The search text also matches the page tree's "/Type
// /Pages", so a twelfth character is compared to leave those out. It relies on the entries
// standing uncompressed in the file with this exact spacing.
int countPages(const std::string& pdf) {
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
    return pages;
}

// Puts an outline, a shaded area and a line of text on the current page. It neither begins nor
// ends a page; that is the caller's part.
void drawPage(HDC dc, const char* words) {
    L20_DcSetPen(dc, DcPenStyle::Solid, 25, 0);
    L20_DcRectangle(dc, {1800, 1800, kA4Width - 3600, 2000});
    L20_DcShadeRect(dc, {1800, 4000, 3000, 500}, 20, Dc_Rgb(0, 0, 255));
    L20_DcSetTextColor(dc, 0);
    HString text = Code_Utf8ToHStr(words);
    std::vector<std::int32_t> xs;
    // Text output needs one position for each character, here 250 units apart: 2000, 2250, 2500.
    for (std::size_t i = 0; i < text.size(); ++i)
        xs.push_back(static_cast<std::int32_t>(2000 + i * 250));
    L20_DcTextOut(dc, 3000, text, xs);
}

TEST(PagedOutput, PdfAt1200DpiIsWrittenWithItsPages) {
    test::TempFolder folder;
    std::string path = folder.file("out.pdf");
    HDC dc = L20_DcCreatePdf(path, kA4Width, kA4Height, 1200);
    ASSERT_NE(dc, nullptr);
    int w = 0, h = 0;
    L20_DcGetPixelSize(dc, &w, &h);
    // PDF pages are measured in points: the page is A4 to within one point.
    EXPECT_NEAR(w, kA4Width * 1200 / 1800, 1200 / 72);
    EXPECT_NEAR(h, kA4Height * 1200 / 1800, 1200 / 72);
    EXPECT_EQ(L20_DcLogToPixX(dc, 1800), 1200);
    L20_DcBegin(dc);
    drawPage(dc, "첫 쪽 page one 漢字");
    // The first page exists from the start, so one new page makes the two counted below.
    ASSERT_EQ(L20_DcNewPage(dc), 1);
    drawPage(dc, "둘째 쪽");
    L20_DcEnd(dc);
    L20_DcDestroy(dc);
    std::string pdf = readFile(path);
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(countPages(pdf), 2);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
}

TEST(PagedOutput, PrinterOutputToAFile) {
    test::TempFolder folder;
    std::string path = folder.file("printed.pdf");
    // No printer is named; with an output path the pages go into that file.
    HDC dc = L20_DcCreatePrinter("", kA4Width, kA4Height, path);
    ASSERT_NE(dc, nullptr);
    int dpi = 0;
    L20_DcGetResolution(dc, &dpi, nullptr);
    EXPECT_GE(dpi, 300);
    drawPage(dc, "인쇄");
    L20_DcDestroy(dc);
    std::string pdf = readFile(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_EQ(countPages(pdf), 1);
}

TEST(PagedOutput, AFileThatCannotBeMadeIsAnError) {
    L20_SetError(0);
    EXPECT_EQ(L20_DcCreatePdf("/nonexistent-folder-for-tests/out.pdf", kA4Width, kA4Height, 300),
              nullptr);
    EXPECT_NE(L20_GetError(), 0u);
    L20_SetError(0);
    EXPECT_EQ(L20_DcCreatePdf("", kA4Width, kA4Height, 300), nullptr);
    EXPECT_EQ(L20_DcCreatePdf("x.pdf", 0, kA4Height, 300), nullptr);
    L20_SetError(0);
    L20_ErrorDiscard();
}

// A print job into a PDF file changes the file asked for only when it ends
// with sheets; a file there before keeps its contents otherwise, and its
// permissions when it is replaced. Nothing of the job stays beside it.
TEST(PagedOutput, APdfFileIsReplacedOnlyByAJobThatEndsWithSheets) {
    // Release means that the job is neither finished nor aborted: destroying the context has to
    // abandon it.
    enum class End { Finish, Abort, Release };
    struct Case {
        const char* what;
        int sheets;
        End end;
        bool replaced;
    };
    const Case cases[] = {
        {"finished", 2, End::Finish, true},
        {"cancelled", 1, End::Abort, false},
        {"released unfinished", 1, End::Release, false},
        {"finished without sheets", 0, End::Finish, false},
    };
    namespace fs = std::filesystem;
    // Unlike the 0644 a new file usually gets or the 0600 of a private temporary file, so a
    // replacement that did not take over the old permissions would show.
    constexpr auto kOwnPermissions =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        const std::string path = folder.file("out.pdf");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the job starts.
        std::ofstream(path) << "the earlier file";
        fs::permissions(path, kOwnPermissions);
        PrinterRequest request;
        request.outputFile = path;
        request.sheetWidth = kA4Width;
        request.sheetHeight = kA4Height;
        HDC dc = L20_PrintCreate(&request);
        ASSERT_NE(dc, nullptr);
        ASSERT_EQ(L20_PrintStartDoc(dc), 1);
        for (int i = 0; i < c.sheets; ++i) {
            ASSERT_EQ(L20_PrintBeginPage(dc), 1);
            DcRect band;
            // Ends when no band is left or when the band just drawn was the last. The band's
            // rectangle is not used: the page is drawn whole for each band.
            while (L20_PrintNextBand(dc, &band)) {
                drawPage(dc, "쪽");
                if (L20_PrintBandDone(dc)) break;
            }
            ASSERT_EQ(L20_PrintFinishPage(dc), 1);
        }
        if (c.end == End::Finish) {
            // Succeeds without sheets too; the job then simply leaves the earlier file in place.
            EXPECT_EQ(L20_PrintFinishDoc(dc), 1);
        } else if (c.end == End::Abort) {
            L20_PrintAbort(dc);
        }
        // Needed after each ending, and before the folder is examined, because an unfinished job
        // is only cleared away here.
        L20_PrintDestroy(dc);
        const std::string now = readFile(path);
        if (c.replaced) {
            EXPECT_EQ(now.substr(0, 5), "%PDF-");
            EXPECT_EQ(countPages(now), c.sheets);
            EXPECT_EQ(fs::status(path).permissions(), kOwnPermissions);
        } else {
            EXPECT_EQ(now, "the earlier file");
        }
        std::vector<std::string> left;
        // The folder is new for each case, so any second name would be a working file the job left
        // behind.
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"out.pdf"});
    }
    L20_SetError(0);
}

}  // namespace
