// A document whose page record cannot be laid out (margins wider than the
// paper, no paper size) or whose columns are out of range opens with the
// values repaired and says so, instead of laying out nothing or dividing
// by nothing.
#include <cstring>
#include <string>

#include "files/native/native_errors.h"
#include "files/native/tests/native_fixture.h"
#include "model/attr_pool.h"
#include "model/page_geometry.h"
#include "model/page_setup.h"
#include "model/shapes.h"

namespace test {
namespace {

class PageRepairTest : public NativeTest {
  protected:
    void SetUp() override {
        NativeTest::SetUp();
        DocFile_SaveOptions().compress = false;  // the tests spoil bytes they find
    }
    // The saved bytes of a one-paragraph document with two columns whose
    // gap is 777 units, a value no other field of the file holds.
    std::string saved() {
        setBody({"text"});
        ParaShape s = *Para_GetParaShape(body());
        s.columns = 2;
        s.columnGap = 777;
        EXPECT_EQ(Para_SetParaShape(body(), s), 1);
        EXPECT_EQ(DocFile_SaveByTag(file("good.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1);
        return TestHome::read(file("good.jwd"));
    }
    // Opens the bytes as a document: 1 when it opened.
    int open(const std::string& bytes) {
        home_.write(file("bad.jwd"), bytes);
        freshDocument();
        return DocFile_Open(file("bad.jwd"), "JWD", nullptr, kLoadOpen);
    }
    // Whether the load said it repaired the page.
    static bool warned() {
        bool said = false;
        for (const auto& [code, detail] : drainErrors())
            said |= code == kErrPaperKind && detail.find("bad.jwd") != std::string::npos;
        return said;
    }
    static void putU16(std::string& b, std::size_t at, std::uint16_t v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>(v >> 8);
    }
};

constexpr std::size_t kInfo = 30;  // the information block after the signature

TEST_F(PageRepairTest, BadPageRecordsOpenRepairedWithAMessage) {
    const std::string good = saved();
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("good.jwd"), "JWD", nullptr, kLoadOpen), 1);
    for (const auto& [code, detail] : drainErrors()) EXPECT_NE(code, kErrPaperKind) << detail;

    struct Case {
        const char* what;
        void (*spoil)(std::string&);
    };
    const Case cases[] = {
        {"margins wider than the paper",
         [](std::string& b) {
             for (int m = 0; m < 7; ++m) putU16(b, kInfo + 10 + 2 * m, 40000);
         }},
        {"no paper size",
         [](std::string& b) {
             b[kInfo + 4] = 0;
             putU16(b, kInfo + 6, 0);
             putU16(b, kInfo + 8, 0);
         }},
        {"a custom paper larger than any",
         [](std::string& b) {
             b[kInfo + 4] = 0;
             putU16(b, kInfo + 6, 65000);
         }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.spoil(bytes);
        ASSERT_EQ(open(bytes), 1) << c.what;
        EXPECT_TRUE(warned()) << c.what;
        const PageSetup& ps = g_docInfo->pageSetup;
        EXPECT_GE(ps[kPsLength], kPaperMinExtent) << c.what;
        EXPECT_LE(ps[kPsLength], kPaperMaxExtent) << c.what;
        EXPECT_GT(g_pageGeom->columnWidth, 0) << c.what;
        EXPECT_GE(g_pageGeom->pageHeight - g_pageGeom->topMargin - g_pageGeom->bottomMargin -
                      g_pageGeom->headerHeight - g_pageGeom->footerHeight,
                  kPageMinTextHeight)
            << c.what;
    }
}

TEST_F(PageRepairTest, ColumnsOutOfRangeOpenRepairedWithAMessage) {
    std::string bytes = saved();
    // The shape's columns, separator and gap stand together: 2, 0, 777.
    const std::string pattern("\x02\x00\x09\x03", 4);
    const std::size_t at = bytes.find(pattern);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = static_cast<char>(200);
    putU16(bytes, at + 2, 65535);
    ASSERT_EQ(open(bytes), 1);
    EXPECT_TRUE(warned());
    const ParaShape& s = *Para_GetParaShape(body());
    EXPECT_GE(s.columns, 1);
    EXPECT_LE(s.columns, 8);
    EXPECT_LE(s.columnGap, kPaperMaxExtent);
}

}  // namespace
}  // namespace test
