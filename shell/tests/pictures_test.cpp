// Pictures as a user inserts them: Ctrl+N, Ctrl+I, the picture file
// dialog with its embed box, the picture shown on the page at its size,
// saved, the program closed, the picture files deleted, the document
// opened again and the pictures shown from the document alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/picture_file_dialog.h"
#include "files/actions/file_actions.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "objects/drawing/picture_install.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "platform/font_table.h"
#include "platform/fonts/font_catalog.h"
#include "platform/input/ime.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/idle_work.h"
#include "shell/recent_lists.h"
#include "shell/startup.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/shell_test_support.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

// The test makes picture files, inserts them by keys and dialog, and compares the picture objects
// and the window's pixels before saving and after reopening. The small functions either build a
// test bitmap or measure what came out: the objects in the body, their captions, their overlap,
// the pixels of a colour. Object pointers belong to the open document, so they are collected again
// once it has been closed and reopened. The two window pictures can only match if the same keys
// and idle work come before each.
constexpr std::uint32_t kRed = 0xD02020, kBlue = 0x2040C0;

// Opaque pixels, row by row. For a width of 120, columns 0 to 59 take the left colour and 60 to
// 119 the right; an odd width gives the right side the extra column.
PicBitmap halves(int w, int h, std::uint32_t left, std::uint32_t right) {
    PicBitmap b{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.argb.push_back(0xFF000000u | (x < w / 2 ? left : right));
    return b;
}

// Returns the objects in text order; they stay the document's. The paragraphs form a ring, so the
// walk ends on coming back to the body's first. Stepping by Ctrl_UnitLength jumps over a control's
// inner units, which could otherwise be taken for control codes.
std::vector<FloatObj*> pictures() {
    std::vector<FloatObj*> out;
    for (Paragraph* p = g_docInfo->body;;) {
        const HChar* t = Para_Text(p);
        for (std::int32_t i = 0; i < p->length; i += Ctrl_UnitLength(t[i]))
            if (t[i] == kCtrlImage) out.push_back(Ctrl_Obj(t + i));
        p = p->next;
        if (p == g_docInfo->body) return out;
    }
}

// The caption as it reads: its characters, with the figure number in
// place of the number control.
std::string captionOf(const FloatObj* pic) {
    std::string out;
    const Paragraph* p = pic->text;
    // A picture without caption text reads as an empty string.
    if (!p) return out;
    const HChar* t = Para_Text(const_cast<Paragraph*>(p));
    // Ends at the paragraph's end code, 13, or at its length; only the caption's first paragraph
    // is read, and characters from 128 up are dropped.
    for (std::int32_t i = 0; i < p->length && t[i] != 13; i += Ctrl_UnitLength(t[i])) {
        if (t[i] == kCtrlAutoNum)
            out += std::to_string(t[i + 2]);
        else if (t[i] < 128)
            out += static_cast<char>(t[i]);
    }
    return out;
}

// The comparisons are strict, so boxes that only touch do not overlap: with one from 0 to 900 down
// and the next starting at 900, 900 < 900 fails. Boxes on different pages do not overlap either.
bool overlaps(const FloatObj* a, const FloatObj* b) {
    return a->page == b->page && a->x < b->x + b->geom.outerWidth &&
           b->x < a->x + a->geom.outerWidth && a->y < b->y + b->geom.outerHeight &&
           b->y < a->y + a->geom.outerHeight;
}

std::size_t countOf(const std::vector<std::uint32_t>& picture, std::uint32_t rgb) {
    std::size_t n = 0;
    for (const std::uint32_t p : picture) {
        // Compares one colour channel, chosen by the shift, with room for what JPEG and drawing
        // change. For the red channel of kRed, 0xD0 or 208, values from 185 to 231 pass. Alpha is
        // not looked at.
        const auto near = [](std::uint32_t a, std::uint32_t b, int shift) {
            return std::abs(static_cast<int>((a >> shift) & 0xFF) -
                            static_cast<int>((b >> shift) & 0xFF)) < 24;
        };
        n += near(p, rgb, 0) && near(p, rgb, 8) && near(p, rgb, 16);
    }
    return n;
}

class PicturesTest : public ProgramFrameTest {
  protected:
    void SetUp() override {
        ProgramFrameTest::SetUp();
        folder_ = fs::path(home_.path("home"));
        // Empties the picture cache, so that pictures loaded earlier in the same process play no
        // part here.
        L20_PicCacheClear();
    }
    void installParts() override { Pic_Install(); }

    // Ctrl+N, Ctrl+I, then the file typed into the picture dialog, whose
    // embed box starts checked, and OK.
    void insertPicture(const fs::path& file) {
        bool asked = false;
        // Answers whatever dialog comes up and refers to locals of this method, so it is taken
        // away again below, before they go.
        L20_SetDialogHook([&](DialogDriver& d) {
            asked = true;
            EXPECT_TRUE(d.type(kFdFileName, file.string()));
            EXPECT_TRUE(d.click(IDOK));
        });
        press(VK_A + ('n' - 'a'), kCtrl);
        press(VK_A + ('i' - 'a'), kCtrl);
        L20_SetDialogHook({});
        EXPECT_TRUE(asked) << file;
        // Lets the pending idle work finish, so positions and captions are settled before the next
        // insertion or check.
        idleUntilQuiet();
    }

    fs::path folder_;
};

TEST_F(PicturesTest, InsertedPicturesTravelInTheDocument) {
    const fs::path png = folder_ / "halves.png", jpg = folder_ / "photo.jpg",
                   wmf = folder_ / "shapes.wmf", doc = folder_ / "pictures.jwd";
    ASSERT_EQ(L20_PicWriteFile(png.string(), halves(120, 60, kRed, kBlue), "PNG", -1), 1);
    ASSERT_EQ(L20_PicWriteFile(jpg.string(), halves(80, 80, kBlue, kRed), "JPG", 95), 1);
    // Copied into the test's folder because the picture files are deleted later; the fixture
    // itself must stay.
    fs::copy_file(fs::path(test::sourcePath("platform/picture/tests/fixtures/shapes.wmf")), wmf);

    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeEnglish);
    typeLetters("pictures");
    press(VK_RETURN);
    for (const fs::path& f : {png, jpg, wmf}) insertPicture(f);
    std::vector<FloatObj*> pics = pictures();
    ASSERT_EQ(pics.size(), 3u);
    for (FloatObj* pic : pics) {
        EXPECT_EQ(pic->pic.source, kPicEmbedded);
        // The embedded picture also has to stand as a file of its own, since drawing without the
        // inserted file depends on it.
        EXPECT_TRUE(fs::exists(Pic_EmbeddedPath(pic))) << Pic_SourceName(pic);
    }
    // Anchored to their paragraph, each below the one before, with a
    // numbered caption under it.
    for (std::size_t i = 0; i < pics.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pics[i]->anchor, kAnchorPara);
        EXPECT_EQ(captionOf(pics[i]), "Picture " + std::to_string(i + 1) + " ");
        EXPECT_GT(pics[i]->geom.textHeight, 0);
        if (i > 0) {
            EXPECT_FALSE(overlaps(pics[i - 1], pics[i]));
        }
    }
    // Shown at their natural size: 15 units a pixel.
    EXPECT_EQ(pics[0]->geom.innerWidth, 120 * kPicUnitsPerPixel);
    // At 15 units a pixel, 120 by 60 pixels come to 1800 by 900 units, and the 80 pixels of the
    // next picture to 1200.
    EXPECT_EQ(pics[0]->geom.innerHeight, 60 * kPicUnitsPerPixel);
    EXPECT_EQ(pics[1]->geom.innerWidth, 80 * kPicUnitsPerPixel);
    // The same key and idle wait come before the second window picture, so both show the same
    // view.
    press(VK_HOME, kCtrl);
    idleUntilQuiet();
    const auto shown = windowPicture();
    EXPECT_GT(countOf(shown, kRed), 1000u);
    EXPECT_GT(countOf(shown, kBlue), 1000u);

    // A new line above their paragraph moves them down with it.
    const std::int32_t top = pics[0]->y;
    press(VK_RETURN);
    idleUntilQuiet();
    EXPECT_GT(pics[0]->y, top);
    // Takes the new line out again, so the document is saved with the layout that `shown`
    // recorded.
    press(VK_BACK);
    idleUntilQuiet();
    EXPECT_EQ(pics[0]->y, top);

    ASSERT_EQ(saveAs(doc), "");
    press(VK_A + ('x' - 'a'), kAlt);
    EXPECT_EQ(g_docWinList.count, 0);
    closeFrame();
    // Another machine: the picture files are gone.
    for (const fs::path& f : {png, jpg, wmf}) fs::remove(f);

    startFrame();
    ASSERT_TRUE(openFile(doc));
    // The old pointers went with the closed document and must not be used after the restart.
    pics = pictures();
    ASSERT_EQ(pics.size(), 3u);
    for (FloatObj* pic : pics) {
        EXPECT_EQ(pic->pic.source, kPicEmbedded);
        EXPECT_TRUE(fs::exists(Pic_EmbeddedPath(pic))) << Pic_SourceName(pic);
    }
    press(VK_HOME, kCtrl);
    idleUntilQuiet();
    // An exact match, pixel for pixel: any shift in layout, scaling or decoding after the reopen
    // fails here.
    EXPECT_TRUE(windowPicture() == shown);
    // No message box may have come up on the way, not even about the deleted picture files.
    EXPECT_EQ(boxes_, std::vector<std::string>{});
}

}  // namespace
