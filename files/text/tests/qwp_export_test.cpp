// The QWP export: the header, the at sign, the attribute codes and the
// two-byte symbols, double-size characters, and its three limits (pages,
// line bytes, write failures) reported instead of passing for success.
#include <filesystem>
#include <string>
#include <vector>

#include "files/native/writer.h"
#include "files/text/tests/text_fixture.h"
#include "model/attr_pool.h"
#include "model/page_setup.h"

namespace test {
namespace {

// Saves small documents through DocFile_SaveByTag with the tag "QWP" and compares the written
// bytes with exact expectations. A test sets the body first, then character shapes or page setup,
// and then saves to out.qwp and reads it back. The output is a 512-byte header followed by the
// text, so header fields are read by offset and the text is compared after the header is dropped.
// Tests of limits and failures call the save directly, clearing the error first so that the
// message they read belongs to that save.
class QwpExportTest : public TextTest {
  protected:
    // Gives units [from, to) of the first paragraph the shape.
    void shape(std::int32_t from, std::int32_t to, const CharShape& cs) {
        const std::int32_t index = Pool_Intern(cs);
        ASSERT_GE(index, 0);
        // The positions count units, not bytes. A failed ASSERT leaves only this helper, and the
        // calling test goes on.
        for (std::int32_t i = from; i < to; ++i) ASSERT_EQ(Para_SetCharShapeAt(body(), i, index), 1);
    }

    std::string exported() {
        // EXPECT is needed here because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(DocFile_SaveByTag(file("out.qwp"), "QWP", Overwrite::kNoQuestion, 0), 1)
            << L20_GetErrorStr();
        return slurp(file("out.qwp"));
    }

    // Low byte first: 02 00 reads as 2. The casts keep bytes above 0x7F from turning negative, and
    // the caller must make sure that at + 1 is inside the string.
    static int u16(const std::string& bytes, std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) |
               static_cast<unsigned char>(bytes[at + 1]) << 8;
    }
    // substr throws if the output is shorter than the 512-byte header.
    static std::string text(const std::string& bytes) { return bytes.substr(512); }
};

TEST_F(QwpExportTest, AnEmptyDocumentIsTheHeaderAndOneEmptyLine) {
    setBody({""});
    g_docInfo->pageSetup[kPsPaperKind] = 3;  // A4, portrait
    g_docInfo->pageSetup[kPsOrientation] = 0;
    const std::string out = exported();
    ASSERT_EQ(out.size(), 514u);
    EXPECT_EQ(u16(out, 0), 0x1A1A);
    EXPECT_EQ(out[15], 1);  // A4 portrait
    EXPECT_EQ(out[16], 1);  // one page
    EXPECT_EQ(out[17], 62);
    EXPECT_EQ(out[18], 96);
    EXPECT_EQ(out[62], 6);
    EXPECT_EQ(u16(out, 200), 2);  // page 1: CR LF
    EXPECT_EQ(text(out), "\r\n");
}

TEST_F(QwpExportTest, TheAtSignIsDoubledAndKoreanIsWrittenInKs) {
    setUtf8Body({"a@b 한글"});
    EXPECT_EQ(text(exported()), "a@@b \xC7\xD1\xB1\xDB\r\n");
}

TEST_F(QwpExportTest, AttributeRunsGetCodesOrTheSymbolsInPlaceOfBlanks) {
    CharShape underline;
    underline.attrs = kAttrUnderline;
    CharShape bold;
    bold.attrs = kAttrBold;
    struct Case {
        const char* what;
        const char* body;
        std::int32_t from, to;
        CharShape cs;
        std::string line;
    };
    // The blanks run from unit 1 to 2 and from 7 to 8 in the first case. At a line end the closing
    // symbol is simply appended, and with a single blank each side the @ codes are inserted and
    // the blanks stay.
    const Case cases[] = {
        // Two blanks each side: the symbols replace them, the length stays.
        {"underline between blanks", "x  word  y", 3, 7, underline,
         "x\xA1\xF6word\xA1\xF7y"},
        {"underline at the line end", "x  word", 3, 7, underline, "x\xA1\xF6word\xA1\xF7"},
        {"underline without room", "x word y", 2, 6, underline, "x @-1word@-0 y"},
        {"bold has no symbol", "x  word  y", 3, 7, bold, "x  @Eword@F  y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUtf8Body({c.body});
        shape(c.from, c.to, c.cs);
        EXPECT_EQ(text(exported()), c.line + "\r\n");
    }
}

TEST_F(QwpExportTest, DoubleSizeCharactersCarryTheirMarkers) {
    CharShape wide;
    wide.size = 250;
    wide.ratio[kGroupKor] = 200;
    setUtf8Body({"가"});
    shape(0, 1, wide);
    // The marker 0x11 goes before each of the character's two KS bytes, B0 and A1.
    EXPECT_EQ(text(exported()), "\x11\xB0\x11\xA1\r\n");

    // A 20-point character marks the line above at its columns.
    CharShape big;
    big.size = 500;
    big.ratio[kGroupKor] = 100;
    setUtf8Body({"above", "x"});
    const std::int32_t index = Pool_Intern(big);
    // shape() reaches only the first paragraph, so the second is set directly.
    ASSERT_EQ(Para_SetCharShapeAt(body()->next, 0, index), 1);
    g_docInfo->pageSetup[kPsPaperKind] = 3;
    g_docInfo->pageSetup[kPsOrientation] = 0;
    const std::string lines = text(exported());
    // The line above is padded to the 96 bytes of a line and carries the
    // four markers of the character below it.
    ASSERT_EQ(lines.size(), 96u + 2 + 2 + 2);
    // The markers take the place of "ab"; they are not inserted before it.
    EXPECT_EQ(lines.substr(0, 5), "\x0B\x0B" "ove");
    EXPECT_EQ(lines.substr(5, 91), std::string(91, ' '));
    EXPECT_EQ(lines.substr(96), "\r\n\x0Bx\r\n");
}

TEST_F(QwpExportTest, PagesAreCountedAndMoreThanTheHeaderHoldsAreRefused) {
    g_docInfo->pageSetup[kPsPaperKind] = 3;
    g_docInfo->pageSetup[kPsOrientation] = 0;
    for (const int pages : {156, 157, 300}) {
        SCOPED_TRACE(pages);
        setBody(std::vector<std::string>(static_cast<std::size_t>(pages), "p"));
        // The paragraphs form a ring, so the loop stops at the last one and leaves it unflagged:
        // 156 paragraphs get 155 breaks and make 156 pages.
        for (Paragraph* p = body(); p->next != body(); p = p->next) p->breakFlags |= kBreakPage;
        // The file from the 156-page pass would otherwise still be there when the refused saves
        // check that none exists.
        std::filesystem::remove(file("out.qwp"));
        L20_SetError(0);
        const int ok = DocFile_SaveByTag(file("out.qwp"), "QWP", Overwrite::kNoQuestion, 0);
        if (pages <= 156) {
            ASSERT_EQ(ok, 1) << L20_GetErrorStr();
            const std::string out = slurp(file("out.qwp"));
            EXPECT_EQ(static_cast<unsigned char>(out[16]), pages);
            // Page n's length is at 198 + 2n: page 1 at 200, page 156 at 510, the last two bytes
            // of the header.
            EXPECT_EQ(u16(out, 198 + 2 * 156), 3);  // the last page's "p" CR LF
            EXPECT_EQ(out.size(), 512u + 3u * static_cast<std::size_t>(pages));
        } else {
            EXPECT_EQ(ok, 0);
            EXPECT_NE(L20_GetErrorStr().find("156"), std::string::npos) << L20_GetErrorStr();
            EXPECT_FALSE(std::filesystem::exists(file("out.qwp")));
        }
    }
    L20_SetError(0);
}

TEST_F(QwpExportTest, ALineIsCutAtItsBytesWithAWarning) {
    // One unbroken line of 200 two-byte characters: 400 bytes.
    std::string longLine;
    for (int i = 0; i < 200; ++i) longLine += "한";
    setUtf8Body({longLine, "next"});
    L20_SetError(0);
    ASSERT_EQ(DocFile_SaveByTag(file("out.qwp"), "QWP", Overwrite::kNoQuestion, 0), 1);
    const std::string lines = text(slurp(file("out.qwp")));
    const std::size_t end = lines.find("\r\n");
    // 160 bytes are 80 whole characters; the other 120 are dropped, not wrapped to a new line.
    EXPECT_EQ(end, 160u);
    EXPECT_EQ(lines.substr(end), "\r\nnext\r\n");
    EXPECT_NE(L20_GetErrorStr().find("160"), std::string::npos) << L20_GetErrorStr();
    L20_SetError(0);
}

TEST_F(QwpExportTest, AFileThatCannotBeWrittenFailsTheSave) {
    setUtf8Body({"text"});
    L20_SetError(0);
    EXPECT_EQ(DocFile_SaveByTag(file("no-such-folder/out.qwp"), "QWP", Overwrite::kNoQuestion, 0),
              0);
    EXPECT_NE(L20_GetError(), 0u);
    EXPECT_NE(L20_GetErrorStr().find("out.qwp"), std::string::npos) << L20_GetErrorStr();
    L20_SetError(0);
}

}  // namespace
}  // namespace test
