// Actions 122 and 523 on a document: the border and background a record
// asks for become the document's, a picture to keep is copied into the
// document's keeping, one at a place is centred on the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/dispatcher.h"
#include "commands/page_background_link.h"
#include "commands/tests/editing_fixture.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/picture/picture.h"
#include "platform/tests/test_support.h"

namespace {

// Runs the two actions through Cmd_Execute on a small document with known page sizes, then checks
// the page setup, the current background and the saved flag. A request arrives either as a record
// given with the perform phase or from a stub dialog installed in g_pageBackgroundDialogs. SetUp
// leaves the saved flag at 1, so a test can tell an untouched document from a changed one. The
// installed dialogs and the current background are shared state, which TearDown resets before the
// base fixture's own teardown.
class PageBackgroundActionsTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        setBody({"text"});
        PageSetup& ps = g_docInfo->pageSetup;
        ps[kPsOrientation] = 0;
        ps[kPsWidth] = 14400;
        ps[kPsLength] = 19800;
        ps[kPsLeftMargin] = ps[kPsRightMargin] = 1800;
        ps[kPsGutter] = 0;
        // The text starts below margin and header, at 1000 + 800 = 1800. Its height is 19800 - 2 *
        // 1000 - 2 * 800 = 16200, and its width 14400 - 2 * 1800 = 10800. The centring test relies
        // on these figures.
        ps[kPsTopMargin] = ps[kPsBottomMargin] = 1000;
        ps[kPsHeaderHeight] = ps[kPsFooterHeight] = 800;
        g_docInfo->saved = 1;
    }
    void TearDown() override {
        // The stubs are locals of the test bodies and are already destroyed here, so the pointer
        // to one must not stay installed.
        g_pageBackgroundDialogs.install(nullptr);
        PageBg_Clear();
        EditingTest::TearDown();
    }

    // A picture file 40 pixels square: 600 units.
    std::string picture(const char* name) {
        PicBitmap bitmap;
        bitmap.width = bitmap.height = 40;
        bitmap.argb.assign(40 * 40, 0xFF00FF00u);
        const std::string path = home_.path("home") + "/" + name;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(L20_PicWriteFile(path, bitmap, "PNG", 100), 1);
        return path;
    }
    static std::string contents(const std::string& path) {
        // Binary mode keeps line-ending translation out of the byte comparison.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    const test::TestHome home_;
};

TEST_F(PageBackgroundActionsTest, TheRecordBecomesTheDocumentsBorderAndBackground) {
    PageBorderBackRecord rec;
    // The defaults phase fills the record from the document, so the test changes a few fields and
    // performs with the rest as they were.
    ASSERT_EQ(Cmd_Execute(122, kPhaseDefaults, &rec, 0), 1);
    EXPECT_EQ(rec.margins[0], 1800);
    EXPECT_EQ(rec.paperWidth, 14400);
    EXPECT_FALSE(PageBg_Read(rec.background).hasColour()) << "a new document has none";
    rec.lineType = 4;
    rec.gaps[0] = 500;
    // The limit is the top margin alone, 1000, without the header's 800. The 500 above is within
    // the left margin of 1800 and is kept.
    rec.gaps[2] = 5000;  // past the top margin
    PageBackground bg;
    bg.colour = 0x00FF00;
    bg.pages = kBgOddPages;
    PageBg_Write(bg, rec.background);
    ASSERT_EQ(Cmd_Execute(122, kPhasePerform, &rec, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    const PageSetup& ps = g_docInfo->pageSetup;
    EXPECT_EQ(ps[kPsBorderKind], 4);
    EXPECT_EQ(ps[kPsBorderDistance], 500);
    EXPECT_EQ(ps[kPsBorderDistance + 2], 1000) << "the gap stops at the margin";
    EXPECT_EQ(PageBg_Current().colour, 0x00FF00);
    EXPECT_EQ(PageBg_Current().pages, kBgOddPages);
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(PageBackgroundActionsTest, ACancelledDialogChangesNothing) {
    struct Refuse final : PageBackgroundDialogs {
        // Fills in a colour and still returns 0, so the test fails if the record is used despite
        // the refusal.
        int askBorderBackground(PageBorderBackRecord* r) override {
            PageBackground bg;
            bg.colour = 0x123456;
            PageBg_Write(bg, r->background);
            return 0;
        }
        int askBackgroundPicture(std::byte*) override { return 0; }
    } refuse;
    g_pageBackgroundDialogs.install(&refuse);
    // Cmd_Execute returns 1 even when the dialog is refused; the outcome is in Cmd_GetLastResult.
    ASSERT_EQ(Cmd_Execute(122, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    ASSERT_EQ(Cmd_Execute(523, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_FALSE(PageBg_Any());
    EXPECT_EQ(g_docInfo->saved, 1);
}

// The background picture command stays enabled on a read-only document:
// it asks nothing, says the document is read-only and changes nothing, as
// a record from a script changes nothing either.
TEST_F(PageBackgroundActionsTest, AReadOnlyDocumentKeepsItsBackground) {
    struct Colour final : PageBackgroundDialogs {
        int asked = 0;
        int askBorderBackground(PageBorderBackRecord*) override { return ++asked, 1; }
        // Would accept with a colour, so a dialog wrongly shown would be seen both in the count
        // and in the background.
        int askBackgroundPicture(std::byte* r) override {
            PageBackground bg;
            bg.colour = 0x123456;
            PageBg_Write(bg, r);
            return ++asked, 1;
        }
    } colour;
    g_pageBackgroundDialogs.install(&colour);
    g_edit->flags |= kEditReadOnly;
    // Cleared first, so that the error found below comes from this action.
    L20_SetError(0);
    ASSERT_EQ(Cmd_Execute(523, kRunWithDialog, nullptr, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(colour.asked, 0);
    EXPECT_NE(L20_GetError(), 0u) << "the refusal says why";
    L20_SetError(0);
    std::byte rec[kPageBgBytes];
    PageBackground bg;
    bg.colour = 0x00FF00;
    PageBg_Write(bg, rec);
    // The perform phase takes the record directly, so the refusal has to hold without a dialog
    // too.
    ASSERT_EQ(Cmd_Execute(523, kPhasePerform, rec, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    g_edit->flags &= ~kEditReadOnly;
    L20_SetError(0);
    EXPECT_FALSE(PageBg_Any());
    EXPECT_EQ(g_docInfo->saved, 1);
    // Writable again, the same record is taken.
    ASSERT_EQ(Cmd_Execute(523, kPhasePerform, rec, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(PageBg_Current().colour, 0x00FF00);
}

TEST_F(PageBackgroundActionsTest, AKeptPictureIsCopiedAndAPlacedOneCentred) {
    const std::string file = picture("sky.png");
    std::byte rec[kPageBgBytes];
    PageBackground bg;
    bg.path = file;
    bg.storage = kBgStorageKept;
    bg.placement = kBgAtPosition;
    PageBg_Write(bg, rec);
    ASSERT_EQ(Cmd_Execute(523, kPhasePerform, rec, 0), 1);
    const PageBackground kept = PageBg_Current();
    EXPECT_EQ(kept.storage, kBgStorageKept);
    // A kept picture is recorded by a bare name without a folder; PageBg_PictureFile gives the
    // full path.
    ASSERT_EQ(kept.path.find('/'), std::string::npos) << kept.path;
    const std::string copy = PageBg_PictureFile(kept);
    // rfind with position 0 matches only at the start, so this checks that the copy's path begins
    // with the temporary folder.
    EXPECT_EQ(copy.rfind(L20_GetDir(kDirTemp), 0), 0u);
    EXPECT_EQ(contents(copy), contents(file));
    // The text area runs from (1800, 1800) and is 10800 by 16200.
    EXPECT_EQ(kept.w, 600);
    EXPECT_EQ(kept.h, 600);
    // 1800 + 5100 = 6900 across, and 1800 + 7800 = 9600 down on the next line.
    EXPECT_EQ(kept.x, 1800 + (10800 - 600) / 2);
    EXPECT_EQ(kept.y, 1800 + (16200 - 600) / 2);

    // A place the user gave stays while the picture does.
    bg = kept;
    // The record now holds the kept name and the computed size; only x differs, 100 instead of
    // 6900, and it must not be centred again.
    bg.x = 100;
    PageBg_Write(bg, rec);
    ASSERT_EQ(Cmd_Execute(523, kPhasePerform, rec, 0), 1);
    EXPECT_EQ(PageBg_Current().x, 100);

    // Another picture, linked: the old copy goes.
    bg.path = picture("sea.png");
    // With storage 0 the document refers to the file by the full path given, and the temporary
    // copy is deleted.
    bg.storage = 0;
    PageBg_Write(bg, rec);
    ASSERT_EQ(Cmd_Execute(523, kPhasePerform, rec, 0), 1);
    EXPECT_EQ(PageBg_Current().path, bg.path);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(PageBackgroundActionsTest, APictureThatCannotBeKeptChangesNothing) {
    std::byte rec[kPageBgBytes];
    PageBackground bg;
    // No file of this name is written, so the copy fails, and the action must report it before
    // touching the background or the saved flag.
    bg.path = home_.path("home") + "/missing.png";
    bg.storage = kBgStorageKept;
    PageBg_Write(bg, rec);
    ASSERT_EQ(Cmd_Execute(523, kPhasePerform, rec, 0), 1);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_NE(L20_GetError(), 0u);
    L20_SetError(0);
    EXPECT_FALSE(PageBg_Any());
    EXPECT_EQ(g_docInfo->saved, 1);
}

}  // namespace
