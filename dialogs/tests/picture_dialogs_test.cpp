// The picture file dialog and the picture adapter driven through their
// control ids: the picture types, the embed box, the save form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "dialogs/file_dialog_library.h"
#include "dialogs/folder_dialog.h"
#include "dialogs/object_dialogs.h"
#include "dialogs/picture_file_dialog.h"
#include "model/document.h"
#include "objects/drawing/picture_actions.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;
namespace fs = std::filesystem;

class PictureDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        folder_ = home_.path("pictures") + "/";
        fs::create_directories(folder_);
        std::ofstream(folder_ + "photo.png") << "png";
        std::ofstream(folder_ + "scan.pcx") << "pcx";
    }
    std::string folder_;
};

// The embed box starts checked, so a chosen file is embedded; the
// twenty-one types list every picture pattern, then all files.
TEST_F(PictureDialogsTest, InsertingAskForTheFileAndWhetherToEmbedIt) {
    int types = 0;
    bool embedShown = false, linkedHidden = false;
    std::string first;
    L20_SetDialogHook([&](DialogDriver& d) {
        types = d.itemCount(kFdKinds);
        first = d.itemText(kFdKinds, 0);
        embedShown = d.visible(kPicEmbedBox);
        linkedHidden = !d.visible(11001) && !d.visible(11006);
        EXPECT_EQ(d.checkState(kPicEmbedBox), 1);
        EXPECT_TRUE(d.type(kFdFileName, folder_ + "photo.png"));
        EXPECT_TRUE(d.click(IDOK));
    });
    ObjDlgData rec;
    ObjDlgContext insert;
    EXPECT_EQ(DlgObjProp_RunForPicture(&rec, insert), 1);
    EXPECT_EQ(rec.picture.source, kPicEmbedded);
    EXPECT_EQ(Obj_FieldText(rec.picture.path), folder_ + "photo.png");
    EXPECT_EQ(types, 22) << "all pictures, every kind with PNG, all files";
    EXPECT_EQ(first, "All pictures");
    EXPECT_TRUE(embedShown);
    EXPECT_TRUE(linkedHidden);

    // Unticked, the picture stays linked; a cancelled dialog answers 2.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.setCheck(kPicEmbedBox, 0));
        EXPECT_TRUE(d.type(kFdFileName, folder_ + "scan.pcx"));
        EXPECT_TRUE(d.click(IDOK));
    });
    rec = ObjDlgData{};
    EXPECT_EQ(DlgObjProp_RunForPicture(&rec, insert), 1);
    EXPECT_EQ(rec.picture.source, kPicLinked);
    L20_SetDialogHook([&](DialogDriver& d) { EXPECT_TRUE(d.click(IDCANCEL)); });
    EXPECT_EQ(DlgObjProp_RunForPicture(&rec, insert), 2);
}

// A start name ending in .BMP shows the BMP type first; .TIF matches no
// label ("TIFF" is not "TIF") and the last choice stays.
TEST_F(PictureDialogsTest, TheStartNameChoosesTheTypeShownFirst) {
    std::string shown;
    L20_SetDialogHook([&](DialogDriver& d) {
        shown = d.itemText(kFdKinds, d.selection(kFdKinds));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    char path[260] = {};
    std::int32_t kind = 0;
    DlgUtil_AskPictureFile(nullptr, path, (folder_ + "old.bmp").c_str(), &kind, 1);
    EXPECT_EQ(shown, "BMP");
    DlgUtil_AskPictureFile(nullptr, path, (folder_ + "old.TIF").c_str(), &kind, 1);
    EXPECT_EQ(shown, "BMP");
    EXPECT_EQ(kind, 0);
}

// Without a start name the dialog opens beside the saved document, then,
// for that document, where the last picture was chosen; another saved
// document opens beside itself again.
TEST_F(PictureDialogsTest, ThePictureDialogStartsBesideTheDocumentThenWhereTheLastCameFrom) {
    const std::string docs = home_.path("docs"), other = home_.path("other");
    fs::create_directories(docs);
    fs::create_directories(other);
    fs::create_directories(folder_ + "more");
    std::ofstream(folder_ + "more/logo.png") << "png";
    DocInfo info;
    DocInfo* const was = g_docInfo;
    g_docInfo = &info;
    std::string startedIn;
    auto ask = [&](const std::string& choose) {
        L20_SetDialogHook([&](DialogDriver& d) {
            startedIn = d.text(kFdFolder);
            if (choose.empty()) {
                EXPECT_TRUE(d.click(IDCANCEL));
            } else {
                EXPECT_TRUE(d.type(kFdFileName, choose));
                EXPECT_TRUE(d.click(IDOK));
            }
        });
        char path[260] = {};
        std::int32_t kind = 0;
        DlgUtil_AskPictureFile(nullptr, path, nullptr, &kind, 1);
        return std::string(path);
    };
    info.path = docs + "/letter.jwd";
    ask("");
    EXPECT_EQ(startedIn, docs + "/");
    EXPECT_EQ(ask(folder_ + "more/logo.png"), folder_ + "more/logo.png");
    ask("");
    EXPECT_EQ(startedIn, folder_ + "more/");
    info.path = other + "/report.jwd";
    ask("");
    EXPECT_EQ(startedIn, other + "/");
    g_docInfo = was;
}

// Saving without a name shows nothing; saving a picture offers its own
// format only and proposes noname01 with it.
TEST_F(PictureDialogsTest, SavingOffersThePicturesOwnFormat) {
    int shown = 0;
    std::string type, proposal;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        type = d.itemText(kFdKinds, 0);
        proposal = d.text(kFdFileName);
        EXPECT_FALSE(d.visible(kPicEmbedBox));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    char path[260] = {};
    std::int32_t kind = 0;
    EXPECT_EQ(DlgUtil_AskPictureFile(nullptr, path, nullptr, &kind, 0), 0);
    EXPECT_EQ(shown, 0);
    DlgUtil_AskPictureFile(nullptr, path, (folder_ + "scan.gif").c_str(), &kind, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(type, "GIF");
    EXPECT_EQ(proposal, "noname01.GIF");
}

// A missing linked picture's folder: the question names the file and
// starts in the given folder; a sub-folder is entered by a double click;
// OK answers the folder shown with the state of the link box, Skip and
// Skip All their own answers, Cancel 2.
TEST_F(PictureDialogsTest, TheFolderOfAMissingPictureIsAskedFor) {
    fs::create_directories(folder_ + "moved");
    std::string prompt, title, startFolder;
    std::vector<std::string> listed;
    L20_SetDialogHook([&](DialogDriver& d) {
        prompt = d.text(kBrowsePrompt);
        startFolder = d.text(kBrowseFolder);
        for (int i = 0; i < d.itemCount(kBrowseList); ++i)
            listed.push_back(d.itemText(kBrowseList, i));
        const auto moved = std::find(listed.begin(), listed.end(), "moved");
        ASSERT_NE(moved, listed.end());
        EXPECT_TRUE(d.doubleClick(kBrowseList, static_cast<int>(moved - listed.begin())));
        EXPECT_TRUE(d.setCheck(kBrowseChangeLink, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    std::string folder = folder_;
    int changeLink = 0;
    EXPECT_EQ(DlgPic_AskPath("photo.png", &folder, &changeLink), 1);
    EXPECT_NE(prompt.find("\"photo.png\""), std::string::npos) << prompt;
    EXPECT_EQ(startFolder, folder_);
    EXPECT_EQ(listed.front(), "..");
    EXPECT_EQ(folder, folder_ + "moved/");
    EXPECT_EQ(changeLink, 1);

    for (const int button : {kBrowseSkip, kBrowseSkipAll, static_cast<int>(IDCANCEL)}) {
        L20_SetDialogHook([&](DialogDriver& d) { EXPECT_TRUE(d.click(button)); });
        folder = folder_;
        EXPECT_EQ(DlgPic_AskPath("photo.png", &folder, &changeLink),
                  button == IDCANCEL ? 2 : button);
        EXPECT_EQ(folder, folder_);
    }
    // A typed name that is no folder is not taken.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kBrowseFolder, folder_ + "photo.png"));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_EQ(d.text(kBrowseFolder), folder_);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgPic_AskPath("photo.png", &folder, &changeLink), 2);
}

}  // namespace
