// The page border and background sheet and the background picture dialog
// driven through their controls as a user would, with the picture file
// dialog they open answered the same way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs/colour_button.h"
#include "dialogs/tests/colour_stand_ins.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/page_background_dialogs.h"
#include "dialogs/picture_file_dialog.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;
namespace fs = std::filesystem;

// These two are template ids, which the hooks compare with templateId(). The value 1000 is also a
// control id in the picture dialog, kPicCombo, so the two uses must be kept apart.
constexpr int kSheet = 693, kFileDialog = 1000;
// Border page.
constexpr int kLineList = 1001, kGapLeft = 1015, kGapTop = 1017;
// Background page.
constexpr int kColour = 2002, kUsePicture = 2003, kHistory = 2011, kBrowse = 2012, kKeep = 2013;
constexpr int kOverText = 2016, kAtPlace = 2014, kEvenPages = 2044, kAllPages = 2031;
constexpr int kEffect = 2022, kWashout = 2023, kBright = 2026, kContrast = 2027;
// Background picture dialog.
constexpr int kPicCombo = 1000, kPicBrowse = 1001, kStretch = 1002, kPicColour = 10002;
constexpr int kPicWashout = 10006, kPicBright = 10007, kPicContrast = 10009;

class PageBackgroundDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        folder_ = home_.path("pictures") + "/";
        fs::create_directories(folder_);
        // The files hold just the text "png", so the tests can rely on names and paths but not on
        // a decoded image.
        for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png", "sky.png"})
            std::ofstream(folder_ + name) << "png";
        // The first two margins are wider than the last two, so a gap cut to 800 shows that it was
        // measured against its own margin.
        rec_.margins[0] = rec_.margins[1] = 1000;
        rec_.margins[2] = rec_.margins[3] = 800;
        rec_.gaps[0] = 300;
        rec_.lineType = 1;
        PageBackground bg;
        bg.colour = kBgNoColour;
        PageBg_Write(bg, rec_.background);
        Picker_SetInDialogMaker(&makeStandInInDialog);
    }
    void TearDown() override {
        Picker_SetInDialogMaker(nullptr);
        DialogTest::TearDown();
    }

    // Decodes the record afresh on each call, so a check made after a run sees what that run
    // stored.
    PageBackground background() const { return PageBg_Read(rec_.background); }

    // The file dialog chooses `path`, embedded or not.
    static void choose(DialogDriver& d, const std::string& path, bool keep) {
        // The embed box has to be set before OK, which closes the dialog. It decides whether the
        // picture is linked by its path or copied and kept.
        EXPECT_TRUE(d.setCheck(kPicEmbedBox, keep ? 1 : 0));
        EXPECT_TRUE(d.type(kFdFileName, path));
        EXPECT_TRUE(d.click(IDOK));
    }

    std::string folder_;
    PageBorderBackRecord rec_;
};

TEST_F(PageBackgroundDialogsTest, TheSheetEditsTheBorderAndTheBackground) {
    // The same hook answers the sheet and the file dialog opened from it, so the template id is
    // tested first.
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == kFileDialog) return choose(d, folder_ + "sky.png", false);
        ASSERT_EQ(d.templateId(), kSheet);
        ASSERT_TRUE(d.selectPage(0));
        DialogDriver border = d.page(0);
        EXPECT_EQ(border.selection(kLineList), 1);
        EXPECT_EQ(border.spinValue(kGapLeft), 300);
        EXPECT_TRUE(border.select(kLineList, 4));
        EXPECT_TRUE(border.setSpin(kGapTop, 5000));  // beyond the top margin
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver back = d.page(1);
        EXPECT_FALSE(back.enabled(kHistory)) << "no picture yet";
        EXPECT_EQ(back.checkState(kAllPages), 1);
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(back.item(kColour), kColourButtonGet, 0, 0)), kColourButtonNone);
        pickColour(back.item(kColour), 0x0000FF);
        // The history is empty: the picture is asked for at once.
        EXPECT_TRUE(back.click(kUsePicture));
        EXPECT_TRUE(back.enabled(kHistory));
        EXPECT_EQ(back.text(kHistory), folder_ + "sky.png");
        EXPECT_EQ(back.checkState(kKeep), 0);
        EXPECT_TRUE(back.click(kOverText));
        EXPECT_TRUE(back.click(kEvenPages));
        EXPECT_TRUE(back.click(kWashout));
        // Checking washout fills in brightness 70 and contrast -50; the test does not set these
        // two values itself.
        EXPECT_EQ(back.spinValue(kBright), 70);
        EXPECT_EQ(back.spinValue(kContrast), -50);
        EXPECT_TRUE(back.select(kEffect, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgPageBorderBack_Run(&rec_), 1);
    EXPECT_EQ(rec_.lineType, 4);
    EXPECT_EQ(rec_.gaps[0], 300);
    // The 5000 typed for the top gap is cut to margins[2], which is 800. The left gap of 300 fits
    // within its margin of 1000 and stays as it was.
    EXPECT_EQ(rec_.gaps[2], 800) << "a gap stops at its margin";
    const PageBackground bg = background();
    EXPECT_EQ(bg.colour, 0x0000FF);
    EXPECT_EQ(bg.path, folder_ + "sky.png");
    // Storage 0 marks a picture linked by its full path, which follows from leaving the embed box
    // off.
    EXPECT_EQ(bg.storage, 0);
    EXPECT_EQ(bg.placement, kBgOverText);
    EXPECT_EQ(bg.pages, kBgEvenPages);
    EXPECT_EQ(bg.effect, 1);
    EXPECT_EQ(bg.brightness, 70);
    EXPECT_EQ(bg.contrast, -50);
    EXPECT_EQ(DlgPageBorderBack_LastPage(), 1);

    // It opens again on the background page, with the picture remembered;
    // turning the picture off stores no path. Cancel changes nothing.
    PageBorderBackRecord before = rec_;
    L20_SetDialogHook([&](DialogDriver& d) {
        // The last page shown is remembered between runs, so this hook and the next use page 1
        // without selecting it. They depend on the first run having ended there.
        EXPECT_EQ(L20_TabDlgGetPage(d.dialog()), 1);
        DialogDriver back = d.page(1);
        EXPECT_EQ(back.checkState(kUsePicture), 1);
        EXPECT_EQ(back.checkState(kWashout), 1);
        EXPECT_TRUE(back.click(kUsePicture));
        EXPECT_FALSE(back.enabled(kBrowse));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgPageBorderBack_Run(&rec_), 0);
    EXPECT_EQ(background(), PageBg_Read(before.background));
    L20_SetDialogHook([&](DialogDriver& d) {
        // Turning the picture off with OK clears the path but leaves the colour. The history entry
        // stays too, so the picture can be found again later.
        EXPECT_TRUE(d.page(1).click(kUsePicture));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgPageBorderBack_Run(&rec_), 1);
    EXPECT_EQ(background().path, "");
    EXPECT_EQ(background().colour, 0x0000FF);
    EXPECT_EQ(L20_GetIniString("Background Picture History", "FileList0", "", "JWDW.INI"),
              folder_ + "sky.png");
}

// The background page's lowest controls, the group of pages and its
// radios, lie inside the page the sheet shows, in both languages: none is
// cut off at the sheet's foot.
TEST_F(PageBackgroundDialogsTest, TheBackgroundPageShowsItsLowestRowWhole) {
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        // The language has to be set before the run, because the sheet is built from that
        // language's resources.
        Res_SetLanguage(language);
        L20_SetDialogHook([](DialogDriver& d) {
            ASSERT_TRUE(d.selectPage(1));
            const DialogDriver back = d.page(1);
            RECT page{};
            GetClientRect(back.dialog(), &page);
            for (const int id : {2030, kAllPages, kEvenPages}) {
                RECT r{};
                GetWindowRect(back.item(id), &r);
                POINT bottom{r.right, r.bottom};
                // GetWindowRect answers in screen coordinates and GetClientRect in the page's own,
                // so the control's lower corner is converted before the two are compared.
                ScreenToClient(back.dialog(), &bottom);
                EXPECT_LE(bottom.y, page.bottom) << id;
            }
            EXPECT_TRUE(d.click(IDCANCEL));
        });
        EXPECT_EQ(DlgPageBorderBack_Run(&rec_), 0);
    }
}

TEST_F(PageBackgroundDialogsTest, AKeptPictureStaysUnlessSavedAsAFile) {
    const std::string leaf = "bkgKEPT";
    // A kept picture is stored as a bare file name inside the temporary folder. The text written
    // here is looked for again in the saved file at the end of the test.
    std::ofstream(L20_GetDir(kDirTemp) + leaf) << "PICTURE";
    PageBackground bg = background();
    bg.path = leaf;
    bg.storage = kBgStorageKept;
    bg.placement = kBgAtPosition;
    PageBg_Write(bg, rec_.background);
    // Left alone, it stays kept.
    L20_SetDialogHook([&](DialogDriver& d) {
        ASSERT_TRUE(d.selectPage(1));
        DialogDriver back = d.page(1);
        EXPECT_EQ(back.checkState(kKeep), 1);
        // A kept picture has no path to show, so the history box carries a fixed text. History and
        // browse stay disabled for as long as the picture is kept.
        EXPECT_EQ(back.text(kHistory), "(embedded picture)");
        EXPECT_FALSE(back.enabled(kHistory));
        EXPECT_FALSE(back.enabled(kBrowse));
        EXPECT_EQ(back.checkState(kAtPlace), 1);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgPageBorderBack_Run(&rec_), 1);
    EXPECT_EQ(background().path, leaf);
    EXPECT_EQ(background().storage, kBgStorageKept);
    // Unchecking keep and cancelling the save leaves it kept.
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == kFileDialog) {
            EXPECT_TRUE(d.click(IDCANCEL));
            return;
        }
        DialogDriver back = d.page(1);
        // Unchecking keep opens the save dialog within the click. Cancelling it leaves the picture
        // without a file to link to, so the box is checked again by the time the click returns.
        EXPECT_TRUE(back.click(kKeep));
        EXPECT_EQ(back.checkState(kKeep), 1);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgPageBorderBack_Run(&rec_), 1);
    EXPECT_EQ(background().storage, kBgStorageKept);
    // Saved as a file, it becomes a picture linked to that file.
    const std::string saved = folder_ + "saved.png";
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == kFileDialog) {
            EXPECT_TRUE(d.type(kFdFileName, saved));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        DialogDriver back = d.page(1);
        EXPECT_TRUE(back.click(kKeep));
        // After a save the box stays unchecked, the history box is enabled and shows the new path,
        // and OK then stores that path with storage 0.
        EXPECT_EQ(back.checkState(kKeep), 0);
        EXPECT_TRUE(back.enabled(kHistory));
        EXPECT_EQ(back.text(kHistory), saved);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgPageBorderBack_Run(&rec_), 1);
    EXPECT_EQ(background().path, saved);
    EXPECT_EQ(background().storage, 0);
    // Reading the file back shows that the kept picture's contents were written to it, not just
    // that the record names it.
    std::ifstream in(saved);
    std::string bytes;
    std::getline(in, bytes);
    EXPECT_EQ(bytes, "PICTURE");
}

TEST_F(PageBackgroundDialogsTest, ThePictureDialogKeepsFiveRecentPictures) {
    std::byte rec[kPageBgBytes];
    PageBackground bg;
    bg.brightness = 70;
    // The record holds washout as its two values, 70 and -50. The dialog is expected to open with
    // the box checked on the strength of these.
    bg.contrast = -50;
    PageBg_Write(bg, rec);
    // Five pictures chosen in turn, then a sixth: the oldest goes.
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "f.png"}) {
        L20_SetDialogHook([&](DialogDriver& d) {
            if (d.templateId() == kFileDialog) return choose(d, folder_ + name, false);
            EXPECT_TRUE(d.click(kPicBrowse));
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_EQ(DlgBackPicture_Run(rec), 1) << name;
        EXPECT_EQ(PageBg_Read(rec).path, folder_ + name);
    }
    std::vector<std::string> shown;
    bool washout = false, stretchEnabled = true;
    L20_SetDialogHook([&](DialogDriver& d) {
        // The list is copied before anything is picked, so it shows the history as the dialog
        // opened with it: newest first, f to b, then the entry for no picture. The first choice,
        // a.png, has dropped out.
        for (int i = 0; i < d.itemCount(kPicCombo); ++i) shown.push_back(d.itemText(kPicCombo, i));
        washout = d.checkState(kPicWashout) == 1;
        EXPECT_EQ(d.spinValue(kPicBright), 70);
        EXPECT_EQ(d.spinValue(kPicContrast), -50);
        // The picker shows no colour while there is a picture; a colour
        // picked means no picture.
        EXPECT_EQ(static_cast<COLORREF>(SendMessage(d.item(kPicColour), kColourButtonGet, 0, 0)), kBgNoColour);
        pickInDialog(d, kPicColour, 0xFFFFFF);
        // Picking a colour moves the list to its last item, "(No picture)". Stretching then has
        // nothing to act on and is disabled, and OK stores an empty path with the colour.
        EXPECT_EQ(d.selection(kPicCombo), d.itemCount(kPicCombo) - 1);
        stretchEnabled = d.enabled(kStretch);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgBackPicture_Run(rec), 1);
    EXPECT_EQ(shown,
              (std::vector<std::string>{folder_ + "f.png", folder_ + "e.png", folder_ + "d.png",
                                        folder_ + "c.png", folder_ + "b.png", "(No picture)"}));
    EXPECT_TRUE(washout);
    EXPECT_FALSE(stretchEnabled);
    EXPECT_EQ(PageBg_Read(rec).path, "");
    EXPECT_EQ(PageBg_Read(rec).colour, 0xFFFFFF);

    // Choosing one already there moves it to the top; Cancel answers 0.
    L20_SetDialogHook([&](DialogDriver& d) {
        // The history still reads f, e, d, c, b, as the run without a picture did not change it.
        // Item 3 is therefore c.png, which must then come first in the stored list.
        EXPECT_TRUE(d.select(kPicCombo, 3));
        EXPECT_TRUE(d.setCheck(kStretch, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgBackPicture_Run(rec), 1);
    EXPECT_EQ(PageBg_Read(rec).path, folder_ + "c.png");
    // The stretch box is stored as a placement: checked, it becomes kBgOverText.
    EXPECT_EQ(PageBg_Read(rec).placement, kBgOverText);
    EXPECT_EQ(L20_GetIniString("Background Picture History", "FileList0", "", "JWDW.INI"),
              folder_ + "c.png");
    L20_SetDialogHook([&](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgBackPicture_Run(rec), 0);
}

TEST_F(PageBackgroundDialogsTest, ThePictureDialogKeepsAChosenPictureInACopy) {
    std::byte rec[kPageBgBytes];
    PageBg_Write(PageBackground{}, rec);
    std::string shown;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == kFileDialog) return choose(d, folder_ + "sky.png", true);
        EXPECT_TRUE(d.click(kPicBrowse));
        // Read after the browse has returned, when the list has already moved to the entry for an
        // embedded picture.
        shown = d.itemText(kPicCombo, d.selection(kPicCombo));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgBackPicture_Run(rec), 1);
    const PageBackground bg = PageBg_Read(rec);
    EXPECT_EQ(shown, "(embedded picture)");
    EXPECT_EQ(bg.storage, kBgStorageKept);
    // A kept picture is recorded by name alone, without a folder. PageBg_PictureFile turns that
    // name into a path, and the copy must exist there once OK has closed the dialog.
    EXPECT_EQ(bg.path.find('/'), std::string::npos) << bg.path;
    EXPECT_TRUE(fs::exists(PageBg_PictureFile(bg)));
}

TEST_F(PageBackgroundDialogsTest, SavingAKeptPictureProposesItsOwnNameInTheTemporaryFolder) {
    std::ofstream(L20_GetDir(kDirTemp) + "bkgOWN") << "PICTURE";
    PageBackground bg = background();
    bg.path = "bkgOWN";
    bg.storage = kBgStorageKept;
    PageBg_Write(bg, rec_.background);
    std::string proposed;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == kFileDialog) {
            // The folder box is read before Cancel closes the file dialog. The comparison waits
            // until the sheet has closed too.
            proposed = d.text(kFdFolder);
            EXPECT_TRUE(d.click(IDCANCEL));
            return;
        }
        ASSERT_TRUE(d.selectPage(1));
        EXPECT_TRUE(d.page(1).click(kKeep));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgPageBorderBack_Run(&rec_), 0);
    // The dialog opens in the temporary folder itself, never above it.
    const auto folder = [](std::string path) {
        while (path.ends_with('/')) path.pop_back();
        // Trailing slashes are removed first, because a path that ends in one does not compare
        // equal to the same path without it, even when normalised.
        return fs::path(path).lexically_normal();
    };
    EXPECT_EQ(folder(proposed), folder(L20_GetDir(kDirTemp)));
}

TEST_F(PageBackgroundDialogsTest, CancelAfterBrowsingKeepsTheRecordAndNoCopy) {
    std::byte rec[kPageBgBytes];
    PageBackground before;
    before.path = folder_ + "a.png";
    PageBg_Write(before, rec);
    std::byte kept[kPageBgBytes];
    // The raw bytes are copied, so the final check covers the whole record and not just the fields
    // that PageBg_Read returns.
    std::memcpy(kept, rec, sizeof rec);
    const auto filesInTemp = [] {
        int n = 0;
        // Counts regular files and skips folders; is_regular_file() adds 1 or 0 to the total.
        for (const auto& e : fs::directory_iterator(L20_GetDir(kDirTemp))) n += e.is_regular_file();
        return n;
    };
    // The count is taken before the run and compared as a difference, so files already in the
    // temporary folder do not matter.
    const int tempBefore = filesInTemp();
    int tempDuring = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == kFileDialog) return choose(d, folder_ + "sky.png", true);
        EXPECT_TRUE(d.click(kPicBrowse));
        tempDuring = filesInTemp();
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgBackPicture_Run(rec), 0);
    EXPECT_EQ(tempDuring, tempBefore + 1);  // the browse made its copy
    // The copy is made while browsing, before the user has confirmed anything, so Cancel has to
    // delete it again. Without that, the count would stay one higher.
    EXPECT_EQ(filesInTemp(), tempBefore);
    EXPECT_EQ(std::memcmp(rec, kept, sizeof rec), 0);
}

}  // namespace
