// The open and save-as dialogs driven through their control ids: the file
// kinds and their format tags, the text codes, the recent-files page, the
// preview of a native document's summary and text, the expandable part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>

#include "commands/dispatcher.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/file_dialogs.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "files/actions/tests/scripted_wires.h"
#include "files/native/dialogs_link.h"
#include "files/native/print_link.h"
#include "files/native/tests/native_fixture.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "files/preview/preview_cache.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/paragraph.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/error_codes.h"
#include "platform/font_table.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"
#include "platform/ui/help.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"

namespace {

using namespace dlgtest;
namespace fs = std::filesystem;

class FileDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {"Face" + std::to_string(g)});
        Pool_Init();
        Scrap_Init("");
        Files_InstallModelHooks();
        Dlg_InstallFileDialogs();
        folder_ = home_.path("docs") + "/";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        Dlg20_PreviewCacheClose();
        g_fileDialogs.install(nullptr);
        g_fileQuestions.install(nullptr);
        Doc_SetCurrent(nullptr);
        Scrap_Shutdown();
        Pool_Shutdown();
        for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {});
        DialogTest::TearDown();
    }

    // A native document with a title and one paragraph.
    std::string document(const std::string& name, const std::string& title,
                         const std::string& text) {
        Document* d = Doc_Create(nullptr, nullptr);
        {
            CurrentDocScope scope(d);
            const HString t = Code_Utf8ToHStr(title);
            std::copy(t.begin(), t.end(), g_docInfo->summary[kSumTitle]);
            const HString u = Code_Utf8ToHStr(text);
            EXPECT_EQ(
                Para_InsertUnits(g_docInfo->body, 0, u.data(), static_cast<std::int32_t>(u.size())),
                1);
            EXPECT_EQ(DocFile_SaveByTag(folder_ + name, "JWD", Overwrite::kNoQuestion, 0), 1);
        }
        Doc_Destroy(d);
        return folder_ + name;
    }

    FileOpenParams openParams() {
        FileOpenParams p{};
        return p;
    }

    std::string folder_;
};

int indexOf(const DialogDriver& d, int id, const std::string& text) {
    for (int i = 0; i < d.itemCount(id); ++i)
        if (d.itemText(id, i) == text) return i;
    return -1;
}

TEST_F(FileDialogsTest, OpenListsTheKindsFilesAndPreviewsANativeDocument) {
    test::FixedFirstPage firstPage(test::smallBitmapFile());
    g_pagePictures.install(&firstPage);
    const std::string report = document("report.jwd", "Quarterly report", "Sales rose in spring.");
    g_pagePictures.install(nullptr);
    std::ofstream(folder_ + "notes.txt") << "plain";
    fs::create_directories(folder_ + "old");
    L20_WriteIniInt("Open", "MRUTab", 0, "JWDW.INI");
    std::string preview, description;
    bool loadBoxShown = true;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), kFdTemplate);
        EXPECT_EQ(d.itemCount(kFdKinds), 13);
        EXPECT_FALSE(d.visible(kFdProgramTab));  // "MRUTab" is 0 and nothing asked for it
        EXPECT_FALSE(d.visible(kFdCodeList));
        loadBoxShown = d.visible(kFdLoadToCurrent);
        // A folder typed as the name is entered.
        EXPECT_TRUE(d.type(kFdFileName, folder_));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_EQ(d.text(kFdFolder), folder_);
        // Native documents only: the folder, the document, no text file.
        EXPECT_GE(indexOf(d, kFdFileList, "old/"), 0);
        EXPECT_EQ(indexOf(d, kFdFileList, "notes.txt"), -1);
        const int at = indexOf(d, kFdFileList, "report.jwd");
        EXPECT_TRUE(d.select(kFdFileList, at));
        EXPECT_EQ(d.text(kFdFileName), "report.jwd");
        description = d.text(kFdDescription);
        EXPECT_EQ(SendMessage(d.item(kFdPreviewPicture), STM_GETIMAGE, 0, 0), MAKELPARAM(2, 2));
        EXPECT_TRUE(d.click(kDlgExpandButtonId));  // the preview is in the expandable part
        preview = d.text(kFdPreview);
        if (const char* dir = std::getenv("JW_DIALOG_PICTURES"))
            d.savePicture(std::string(dir) + "/open_dialog.png");
        // The text kind shows the text file and hands on its tag.
        EXPECT_TRUE(d.select(kFdKinds, 3));
        EXPECT_GE(indexOf(d, kFdFileList, "notes.txt"), 0);
        EXPECT_TRUE(d.select(kFdKinds, 0));
        EXPECT_TRUE(d.select(kFdFileList, indexOf(d, kFdFileList, "report.jwd")));
        EXPECT_TRUE(d.click(IDOK));
    });
    FileOpenParams p = openParams();
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 1);
    EXPECT_EQ(Params_Text(p.fileName), report);
    EXPECT_TRUE(p.options & kOpenFromDialog);
    EXPECT_EQ(Params_Text(p.formatTag), "");
    EXPECT_TRUE(loadBoxShown);
    EXPECT_EQ(description, "Quarterly report");
    EXPECT_NE(preview.find("Quarterly report"), std::string::npos);
    EXPECT_NE(preview.find("Sales rose in spring."), std::string::npos);
    EXPECT_EQ(L20_GetIniInt("Dialog Extend", "Open", -1, "JWDW.INI"), 1);

    // A kind with a tag of its own hands it to the record.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.select(kFdKinds, 5));  // RTF
        EXPECT_TRUE(d.type(kFdFileName, "letter.rtf"));
        EXPECT_TRUE(d.click(IDOK));
    });
    std::ofstream(folder_ + "letter.rtf") << "{\\rtf1}";
    p = openParams();
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 1);
    EXPECT_EQ(Params_Text(p.formatTag), "RTF");
    EXPECT_EQ(Params_Text(p.fileName), folder_ + "letter.rtf");
}

// The read-only box starts on the open word's read-only bit alone: a file
// named on the command line (which asks the dialog's questions) is not
// opened read-only for that.
TEST_F(FileDialogsTest, TheReadOnlyBoxFollowsOnlyTheReadOnlyBit) {
    const std::string report = document("report.jwd", "Report", "Text.");
    struct Case {
        std::int32_t openWord;
        int checked;
    };
    for (const Case c :
         {Case{kOpenAskQuestions, 0}, Case{kOpenReadOnly | kOpenAskQuestions, 1}, Case{0, 0}}) {
        int shown = -1;
        L20_SetDialogHook([&](DialogDriver& d) {
            shown = d.checkState(kFdReadOnlyBox);
            EXPECT_TRUE(d.type(kFdFileName, report));
            EXPECT_TRUE(d.click(IDOK));
        });
        FileOpenParams p = openParams();
        p.openWord = c.openWord;
        EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 1);
        EXPECT_EQ(shown, c.checked) << c.openWord;
        EXPECT_EQ(p.openWord, c.checked) << c.openWord;
    }
}

TEST_F(FileDialogsTest, TheRecentPageOpensItsEntriesAndInsertModeHidesTheProgramsButtons) {
    test::ScriptedFileWires wires;
    wires.onFiles = [] {
        return test::ScriptedFileWires::RecentList{{"/x/A.JWD", "first"}, {"/y/b.rtf", "second"}};
    };
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.visible(kFdRecentList));  // asked for: shown at once
        EXPECT_FALSE(d.visible(kFdFileList));
        ASSERT_EQ(d.itemCount(kFdRecentList), 2);
        EXPECT_EQ(GetFocus(), d.item(kFdRecentList));  // Enter opens the newest at once
        EXPECT_EQ(d.selection(kFdRecentList), 0);
        EXPECT_EQ(d.itemText(kFdRecentList, 0), "A.JWD\tfirst\t/x/A.JWD");
        EXPECT_TRUE(d.select(kFdRecentList, 1));
        EXPECT_EQ(d.text(kFdFileName), "/y/b.rtf");
        if (const char* dir = std::getenv("JW_DIALOG_PICTURES"))
            d.savePicture(std::string(dir) + "/open_dialog_recent.png");
        EXPECT_TRUE(d.doubleClick(kFdRecentList, 0));
    });
    FileOpenParams p = openParams();
    p.recentTab = 1;
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 1);
    EXPECT_EQ(Params_Text(p.fileName), "/x/A.JWD");
    EXPECT_EQ(L20_GetIniInt("Open", "MRUTab", -1, "JWDW.INI"), 1);

    // Entries leave the list by the Delete key and by the list's menu; the
    // recent-files list follows.
    std::vector<std::pair<std::string, std::string>> recent{
        {"/x/A.JWD", "first"}, {"/y/b.rtf", "second"}, {"/z/c.jwd", "third"}};
    wires.onFiles = [&] { return recent; };
    wires.onRemoveFile = [&](int n) { recent.erase(recent.begin() + n); };
    std::string offered;
    Ui_SetMenuTrackHook([&](HMENU menu) {
        offered = GetMenuItemCount(menu) == 1 ? "one item" : "other";
        return 6001u;
    });
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.select(kFdRecentList, 1));
        EXPECT_TRUE(d.pressKey(kFdRecentList, VK_DELETE));
        ASSERT_EQ(d.itemCount(kFdRecentList), 2);
        EXPECT_EQ(d.itemText(kFdRecentList, 1), "c.jwd\tthird\t/z/c.jwd");
        // A right click on the list (what the list sends its dialog).
        EXPECT_TRUE(d.select(kFdRecentList, 0));
        SendMessage(d.dialog(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d.item(kFdRecentList)), 0);
        ASSERT_EQ(d.itemCount(kFdRecentList), 1);
        EXPECT_EQ(d.itemText(kFdRecentList, 0), "c.jwd\tthird\t/z/c.jwd");
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    p = openParams();
    p.recentTab = 1;
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 0);
    Ui_SetMenuTrackHook({});
    EXPECT_EQ(offered, "one item");
    EXPECT_EQ(recent, (std::vector<std::pair<std::string, std::string>>{{"/z/c.jwd", "third"}}));

    // The user closes the page: "MRUTab" becomes 0. Insert mode hides the
    // load-into-current box and the find button.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_FALSE(d.visible(kFdLoadToCurrent));
        EXPECT_FALSE(d.visible(kFdFindDocuments));
        EXPECT_TRUE(d.click(kFdProgramTab));
        EXPECT_TRUE(d.click(kFdCloseTab));
        EXPECT_FALSE(d.visible(kFdProgramTab));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    p = openParams();
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Insert", 1), 0);
    EXPECT_EQ(L20_GetIniInt("Open", "MRUTab", -1, "JWDW.INI"), 0);
}

TEST_F(FileDialogsTest, LoadingIntoTheCurrentDocumentAsksToSaveItOnlyWhenOpening) {
    const std::string report = document("report.jwd", "Quarterly report", "Sales.");
    Document* current = Doc_Create(nullptr, nullptr);
    Doc_SetCurrent(current);
    g_docInfo->saved = 0;
    L20_WriteIniInt("Open", "LoadToCurDoc", 1, "JWDW.INI");
    int asked = 0;
    int answer = kMessageBoxFirst + 2;  // Cancel
    L20_SetMessageBoxHook([&](const MessageBoxCall&) { return ++asked, answer; });
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kFdFileName, report));
        EXPECT_TRUE(d.click(IDOK));
    });
    // Opening asks about the changed document; Cancel stops after the dialog.
    FileOpenParams p = openParams();
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 0);
    EXPECT_EQ(asked, 1);
    // Inserting never asks, and the record says the name is an insert's.
    p = openParams();
    p.options = kOpenFromDialog;
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Insert", 1), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(p.options & kOpenFromDialog);
    // Not saving loads the file into the current window.
    answer = kMessageBoxFirst + 1;
    p = openParams();
    p.options = kOpenNewWindow;
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(p.options & (kOpenNewWindow | kOpenCurrentWindow), kOpenCurrentWindow);
    EXPECT_EQ(Params_Text(p.fileName), report);
    Doc_SetCurrent(nullptr);
    Doc_Destroy(current);
}

TEST_F(FileDialogsTest, HelpShowsTheTopicOfEachDialog) {
    std::vector<std::string> pages;
    auto pressHelp = [&](DialogDriver& d) {
        EXPECT_TRUE(d.click(3));
        pages.push_back(Path_Leaf(Ui_HelpViewerPage()));
        EXPECT_TRUE(d.click(IDCANCEL));
    };
    L20_SetDialogHook(pressHelp);
    FileOpenParams p = openParams();
    DlgFileOpen_Run(nullptr, &p, "Open", 0);
    p = openParams();
    DlgFileOpen_Run(nullptr, &p, "Insert", 1);
    char name[kPathBytes] = "memo.jwd";
    char tag[kTagBytes] = {};
    DlgFileSaveAs_Run(nullptr, name, tag, 0);
    L20_WinHelp(nullptr, nullptr, HELP_QUIT, nullptr);
    EXPECT_EQ(pages, (std::vector<std::string>{"FILE_BOX_HELP.html", "M_RETRIEVE_FILE.html",
                                               "SAVEAS.html"}));
}

TEST_F(FileDialogsTest, OpeningTakesSeveralFilesOfAFolderAndInsertingOne) {
    const std::string a = document("a.jwd", "A", "first");
    const std::string b = document("b.jwd", "B", "second");
    int boxes = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall&) { return ++boxes, kMessageBoxFirst; });
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.select(kFdKinds, 0));  // the kind is kept from the last dialog
        EXPECT_TRUE(d.type(kFdFileName, folder_));
        EXPECT_TRUE(d.click(IDOK));
        const int at = indexOf(d, kFdFileList, "a.jwd");
        ASSERT_GE(at, 0);
        EXPECT_TRUE(d.selectMany(kFdFileList, {at, at + 1}));
        EXPECT_EQ(d.text(kFdFileName), "\"a.jwd\" \"b.jwd\"");
        // A name that is not there is refused before the dialog ends.
        EXPECT_TRUE(d.type(kFdFileName, "\"a.jwd\" \"gone.jwd\""));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.selectMany(kFdFileList, {at, at + 1}));
        EXPECT_TRUE(d.click(IDOK));
    });
    FileOpenParams p = openParams();
    ASSERT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 1);
    EXPECT_EQ(boxes, 1);
    int state = 0;
    std::string path;
    std::vector<std::string> chosen;
    while (FileCmd_NextSelectedFile(&state, p.fileName, sizeof p.fileName, &path))
        chosen.push_back(path);
    EXPECT_EQ(chosen, (std::vector<std::string>{a, b}));

    // Inserting takes one file: the list allows no more.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_FALSE(d.selectMany(kFdFileList, {0, 1}));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    p = openParams();
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Insert", 1), 0);
}

TEST_F(FileDialogsTest, FindAndPrintEndTheOpenDialogWithTheirOwnResults) {
    const std::string report = document("report.jwd", "Quarterly report", "Sales.");
    L20_SetDialogHook([&](DialogDriver& d) { EXPECT_TRUE(d.click(kFdFindDocuments)); });
    FileOpenParams p = openParams();
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 8);
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kFdFileName, report));
        EXPECT_TRUE(d.click(kFdPrint));
    });
    p = openParams();
    EXPECT_EQ(DlgFileOpen_Run(nullptr, &p, "Open", 0), 128);
    EXPECT_EQ(Params_Text(p.fileName), report);
}

TEST_F(FileDialogsTest, SaveAsDerivesTheFormatTagFromKindCodeAndLineBreaks) {
    struct Case {
        int kind, code, lineBreak;
        const char* tag;
    };
    const Case cases[] = {{0, 0, 0, "JWD"},      {1, 0, 0, "JWT"},     {2, 1, 1, "ASC/KS"},
                          {2, 1, 0, "TYP/KS"},   {2, 5, 1, "ASC/UCS"}, {3, 1, 0, "RTF/SJIS"},
                          {4, 0, 0, "DOC/KS"},   {6, 3, 0, "HTM/BF"},  {7, 0, 0, "QWP"},
                          {8, 0, 0, "JWD20"},    {10, 0, 1, "ASC/2B"}, {10, 0, 0, "TYP/2B"},
                          {2, 6, 0, "TYP/ENG"},  {2, 6, 1, "ASC/ENG"}, {5, 4, 0, "JML/BF"},
                          {5, 6, 0, "JML/KSSM"}, {3, 4, 0, "RTF/KS"}};
    for (const Case& c : cases)
        EXPECT_EQ(DlgFile_CodeForIndex(c.kind, c.code, c.lineBreak), c.tag) << c.kind;
    // Every kind and code the dialog offers is one a save can write.
    for (int kind = 0; kind <= 10; ++kind)
        for (int code = 0; code < 7; ++code)
            for (int lineBreak : {0, 1}) {
                const std::string tag = DlgFile_CodeForIndex(kind, code, lineBreak);
                EXPECT_TRUE(DocFile_CanSaveTag(tag)) << tag;
            }

    L20_SetDialogHook([&](DialogDriver& d) {
        // Typing replaces the proposed name.
        EXPECT_EQ(GetFocus(), d.item(kFdFileName));
        EXPECT_EQ(SendMessage(d.item(kFdFileName), kEditGetSel, 0, 0), MAKELPARAM(0, 8));
        EXPECT_FALSE(d.enabled(kFdCodeList));  // a native document has no code
        EXPECT_TRUE(d.select(kFdKinds, 5));    // the markup: the five its writer takes
        EXPECT_EQ(d.itemCount(kFdCodeList), 5);
        EXPECT_EQ(d.selection(kFdCodeList), 0);
        EXPECT_TRUE(d.select(kFdKinds, 2));  // text: the six and UTF-8, the system's code
        EXPECT_TRUE(d.enabled(kFdCodeList));
        EXPECT_EQ(d.itemCount(kFdCodeList), 7);
        EXPECT_EQ(d.selection(kFdCodeList), 6);
        EXPECT_EQ(d.text(kFdFileName), "memo.txt");
        EXPECT_TRUE(d.select(kFdCodeList, 1));
        EXPECT_TRUE(d.setCheck(kFdLineBreak, 1));
        EXPECT_TRUE(d.click(IDOK));
    });
    char name[kPathBytes] = {};
    char tag[kTagBytes] = {};
    std::snprintf(name, sizeof name, "%smemo.jwd", folder_.c_str());
    EXPECT_NE(DlgFileSaveAs_Run(nullptr, name, tag, 0), 0);
    EXPECT_STREQ(tag, "ASC/KS");
    EXPECT_EQ(std::string(name), folder_ + "memo.txt");
    EXPECT_EQ(L20_GetIniInt("SaveAs", "LineBreak", -1, "JWDW.INI"), 1);

    // The code list starts on the code of "SaveAscCodeType" (Shift-JIS):
    // third in the full list, second in the short one.
    test::ScriptedFileWires wires;
    wires.ascCodeType = 6;
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.select(kFdKinds, 2));
        EXPECT_EQ(d.selection(kFdCodeList), 2);
        EXPECT_TRUE(d.select(kFdKinds, 3));  // RTF: the short list
        EXPECT_EQ(d.itemCount(kFdCodeList), 4);
        EXPECT_EQ(d.selection(kFdCodeList), 1);
        EXPECT_FALSE(d.enabled(kFdLineBreak));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_NE(DlgFileSaveAs_Run(nullptr, name, tag, 0), 0);
    EXPECT_STREQ(tag, "RTF/SJIS");

    // RTF is written: the next dialog starts on it again.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.selection(kFdKinds), 3);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgFileSaveAs_Run(nullptr, name, tag, 0), 0);
    // HTML is written too: the next dialog starts on it.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.select(kFdKinds, 6));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_NE(DlgFileSaveAs_Run(nullptr, name, tag, 0), 0);
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_EQ(d.selection(kFdKinds), 6);
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(DlgFileSaveAs_Run(nullptr, name, tag, 0), 0);

    // A template is handed on as a native document; an existing name asks.
    std::ofstream(folder_ + "form.jwt") << "x";
    int asked = 0;
    L20_SetMessageBoxHook([&](const MessageBoxCall&) { return ++asked, kMessageBoxFirst; });
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.select(kFdKinds, 1));
        EXPECT_TRUE(d.type(kFdFileName, "form.jwt"));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_NE(DlgFileSaveAs_Run(nullptr, name, tag, 0), 0);
    EXPECT_STREQ(tag, "JWD");
    EXPECT_EQ(asked, 1);

    // A name longer than the record holds is refused, never cut.
    L20_SetDialogHook([&](DialogDriver& d) {
        EXPECT_TRUE(d.type(kFdFileName, std::string(kPathBytes, 'n') + ".jwd"));
        EXPECT_TRUE(d.click(IDOK));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    std::snprintf(name, sizeof name, "%skept.jwd", folder_.c_str());
    EXPECT_EQ(DlgFileSaveAs_Run(nullptr, name, tag, 0), 0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(std::string(name), folder_ + "kept.jwd");
}

// Save As through the real dialog, in every kind its list offers: each
// built kind writes its file, which opens again with the text; the kinds
// whose writers are not built yet say so and write nothing.
TEST_F(FileDialogsTest, SaveAsWritesEveryKindItOffersAndEachOpensAgain) {
    FileCmd_InstallHandlers();
    Cmd_Execute(kActNewFromGallery, kRunWithoutDialog, nullptr, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1);
    const HString text = Code_Utf8ToHStr("Every kind 한글");
    ASSERT_EQ(Para_InsertUnits(g_docInfo->body, 0, text.data(), static_cast<std::int32_t>(text.size())),
              1);
    struct Kind {
        int index;
        const char* name;
        const char* openTag;  // "" when the file's type is found on opening
        bool built;
        bool exportOnly = false;  // written for another program, not read back
    };
    const Kind kinds[] = {
        {0, "k0.jwd", "", true},    {1, "k1.jwt", "", true},      {2, "k2.txt", "", true},
        {3, "k3.rtf", "", true},    {4, "k4.doc", "", true},      {5, "k5.jml", "", true},
        {6, "k6.htm", "", true},   {7, "k7.qwp", "", true, true},     {8, "k8.jwd", "", true},
        {9, "k9.jwd", "", true},    {10, "k10.2b", "ASC/2B", true},
    };
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst; });
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string path = folder_ + k.name;
        L20_SetDialogHook([&](DialogDriver& d) {
            EXPECT_TRUE(d.select(kFdKinds, k.index));
            EXPECT_TRUE(d.type(kFdFileName, path));
            EXPECT_TRUE(d.click(IDOK));
        });
        L20_SetError(0);
        Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
        if (!k.built) {
            EXPECT_EQ(Cmd_GetLastResult(), 0);
            EXPECT_EQ(L20_GetError(), kErrFeatureUnavailable);
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
        EXPECT_EQ(L20_GetError(), 0u) << L20_GetErrorStr();
        ASSERT_TRUE(fs::exists(path));
        if (k.exportOnly) {
            // The QWP header, then the text in KS.
            std::ifstream in(path, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            ASSERT_GT(bytes.size(), 512u);
            EXPECT_EQ(bytes.substr(0, 2), "\x1A\x1A");
            EXPECT_EQ(bytes.substr(512, 15), "Every kind \xC7\xD1\xB1\xDB");
            continue;
        }
        Document* reopened = Doc_Create(nullptr, nullptr);
        {
            CurrentDocScope scope(reopened);
            EXPECT_EQ(DocFile_Open(path, k.openTag, nullptr, kLoadOpen), 1) << L20_GetErrorStr();
            Paragraph* p = g_docInfo->body;
            while (p->next != g_docInfo->body && p->length == 1) p = p->next;
            EXPECT_EQ(HString(Para_Text(p), Para_Text(p) + p->length - 1), text);
        }
        Doc_Destroy(reopened);
    }
    L20_SetError(0);
    L20_SetMessageBoxHook({});
    while (g_docWinList.count > 0) {
        Document* d = g_docWinList.recs[0].doc;
        Doc_SetCurrent(d);
        FileCmd_CloseCleanup();
        Doc_Destroy(d);
    }
}

// A document that was never saved is offered its own kind, whatever kind
// the last Save As chose: Enter there keeps its formatting. A document
// saved as a native file starts Save As on the kind chosen last.
TEST_F(FileDialogsTest, ADocumentNeverSavedIsOfferedTheNativeKind) {
    FileCmd_InstallHandlers();
    L20_SetMessageBoxHook([](const MessageBoxCall&) { return kMessageBoxFirst; });
    const auto newDocument = [](const char* text) {
        Cmd_Execute(kActNewFromGallery, kRunWithoutDialog, nullptr, 0);
        ASSERT_EQ(Cmd_GetLastResult(), 1);
        const HString t = Code_Utf8ToHStr(text);
        ASSERT_EQ(
            Para_InsertUnits(g_docInfo->body, 0, t.data(), static_cast<std::int32_t>(t.size())), 1);
    };
    const auto saveAs = [this](int action, int kind, const std::string& name, int* shownKind) {
        L20_SetDialogHook([&](DialogDriver& d) {
            *shownKind = d.selection(kFdKinds);
            if (kind >= 0) {
                EXPECT_TRUE(d.select(kFdKinds, kind));
            }
            EXPECT_TRUE(d.type(kFdFileName, folder_ + name));
            EXPECT_TRUE(d.click(IDOK));
        });
        Cmd_Execute(action, kRunWithDialog, nullptr, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    };
    const auto signature = [this](const std::string& name) {
        std::ifstream in(folder_ + name, std::ios::binary);
        std::string head(18, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        return head;
    };
    const auto saveNew = [&](const char* text, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(newDocument(text));
        int shown = -1;
        L20_SetDialogHook([&](DialogDriver& d) {
            shown = d.selection(kFdKinds);
            EXPECT_TRUE(d.text(kFdFileName).ends_with(".jwd")) << d.text(kFdFileName);
            EXPECT_TRUE(d.type(kFdFileName, folder_ + name));
            EXPECT_TRUE(d.click(IDOK));
        });
        Cmd_Execute(kActFileSave, kRunWithDialog, nullptr, 0);
        EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
        EXPECT_EQ(shown, 0) << "the kind offered";
        EXPECT_EQ(signature(name), "JWD Document File ");
    };
    ASSERT_NO_FATAL_FAILURE(saveNew("Letter", "letter.jwd"));
    int shown = -1;
    saveAs(kActFileSaveAs, 2, "letter.txt", &shown);
    EXPECT_EQ(shown, 0);

    // A native document opened starts Save As on the kind chosen last, as a
    // series of exports wants.
    FileOpenParams open{};
    Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
    Params_SetText(open.fileName, folder_ + "letter.jwd");
    Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
    ASSERT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    saveAs(kActFileSaveAs, -1, "letter2.txt", &shown);
    EXPECT_EQ(shown, 2);

    // A new document's Save (the status bar's pane, Alt+S): the native kind
    // and a native name, not the text of the last Save As.
    ASSERT_NO_FATAL_FAILURE(saveNew("Memo", "memo.jwd"));
    L20_SetMessageBoxHook({});
    L20_SetDialogHook({});
    L20_SetError(0);
    while (g_docWinList.count > 0) {
        Document* d = g_docWinList.recs[0].doc;
        Doc_SetCurrent(d);
        FileCmd_CloseCleanup();
        Doc_Destroy(d);
    }
}

// A file of one kind asked for by anything but the file commands (an
// object's file, a template, a macro file) shows none of their buttons.
TEST_F(FileDialogsTest, AOneKindQuestionShowsOnlyWhatChoosingAFileNeeds) {
    const std::string file = folder_ + "notes.txt";
    std::ofstream(file) << "hello";
    char dir[1024] = {};
    std::snprintf(dir, sizeof dir, "%s*.*", folder_.c_str());
    OneKindFileQuestion q;
    q.kind = "All files (*.*)";
    q.pattern = "*.*";
    q.dirPattern = std::span<char>(dir, sizeof dir);
    q.title = "Insert Object from a File";
    q.options = kFdMustExist | kFdHideReadOnly;
    bool shown = false;
    L20_SetDialogHook([&](DialogDriver& d) {
        shown = true;
        for (const int id : {11001, 11002, 11003, 11005, 11006, 11007, 11008, 12000})
            EXPECT_FALSE(d.visible(id)) << id;
        EXPECT_TRUE(d.visible(kFdFileList));
        EXPECT_GE(indexOf(d, kFdFileList, "notes.txt"), 0);
        EXPECT_TRUE(d.type(kFdFileName, "notes.txt"));
        d.click(IDOK);
    });
    const std::string chosen = Dlg20_AskOneKindFile(q);
    L20_SetDialogHook({});
    EXPECT_TRUE(shown);
    EXPECT_EQ(chosen, file);
}

// A named chooser starts the next run in the folder it last ended in with
// OK: its caller's buffer is empty again then, as at every start. Cancel
// keeps nothing; each name keeps its own folder; a folder that is gone is
// forgotten.
TEST_F(FileDialogsTest, ANamedChooserStartsTheNextRunWhereItLastEnded) {
    const std::string first = home_.path("first") + "/", second = home_.path("second") + "/";
    fs::create_directories(first);
    fs::create_directories(second);
    std::ofstream(second + "kept.txt") << "x";
    // One run's question: the caller's buffer is empty until the chooser
    // fills it (as a caller's static buffer is at start).
    auto ask = [&](const char* name, const std::string& pick, int button) {
        char dir[1024] = {};
        std::string shown;
        OneKindFileQuestion q;
        q.kind = "All files (*.*)";
        q.pattern = "*.*";
        q.dirPattern = std::span<char>(dir, sizeof dir);
        q.name = name;
        L20_SetDialogHook([&](DialogDriver& d) {
            shown = d.text(kFdFolder);
            if (!pick.empty()) {
                EXPECT_TRUE(d.type(kFdFileName, pick));
            }
            d.click(button);
        });
        Dlg20_AskOneKindFile(q);
        L20_SetDialogHook({});
        return shown;
    };
    const std::string start = fs::current_path().string();

    EXPECT_EQ(Dlg20_RememberedFolder("Chosen"), "");
    EXPECT_EQ(ask("Chosen", second + "kept.txt", IDOK).rfind(start, 0), 0u)
        << "nothing kept yet: the current folder";
    EXPECT_EQ(Dlg20_RememberedFolder("Chosen"), second);
    EXPECT_EQ(L20_GetIniString("File Dialog Folders", "Chosen", "", "JWDW.INI"), second);

    struct Case {
        const char* what;
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"the kept folder", "Chosen", second},
        {"another name keeps nothing of it", "Other", start},
        {"no name keeps nothing", nullptr, start},
    };
    // Folders as shown, without the '/' at their end.
    auto bare = [](std::string f) {
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        return f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bare(ask(c.name, "", IDCANCEL)), bare(c.expected));
    }
    EXPECT_EQ(Dlg20_RememberedFolder("Chosen"), second) << "Cancel keeps the folder as it was";
    EXPECT_EQ(Dlg20_StartFolder("Chosen", first), second);
    EXPECT_EQ(Dlg20_StartFolder("Other", first), first);

    // A caller's own folder comes first.
    char dir[1024] = {};
    std::snprintf(dir, sizeof dir, "%s*.*", first.c_str());
    OneKindFileQuestion q;
    q.kind = "All files (*.*)";
    q.pattern = "*.*";
    q.dirPattern = std::span<char>(dir, sizeof dir);
    q.name = "Chosen";
    std::string shown;
    L20_SetDialogHook([&](DialogDriver& d) {
        shown = d.text(kFdFolder);
        d.click(IDCANCEL);
    });
    Dlg20_AskOneKindFile(q);
    L20_SetDialogHook({});
    EXPECT_EQ(shown, first);

    fs::remove_all(second);
    EXPECT_EQ(Dlg20_RememberedFolder("Chosen"), "") << "the folder is gone";
    EXPECT_EQ(Dlg20_StartFolder("Chosen", first), first);
}

TEST(FileDialogLibraryTest, PatternsAndTheirExtensions) {
    EXPECT_TRUE(Dlg20_MatchesPattern("Report.JWD", "*.jwd;*.frm"));
    EXPECT_TRUE(Dlg20_MatchesPattern("a.frm", "*.jwd;*.frm"));
    EXPECT_FALSE(Dlg20_MatchesPattern("a.jwt", "*.jwd;*.frm"));
    EXPECT_TRUE(Dlg20_MatchesPattern("sheet.wk3", "*.wk?"));
    EXPECT_TRUE(Dlg20_MatchesPattern("anything", "*.*"));
    EXPECT_EQ(Dlg20_GetFilterExt("*.jwd;*.frm"), ".jwd");
    EXPECT_EQ(Dlg20_GetFilterExt("*.*"), "");
    EXPECT_EQ(Dlg20_GetFilterExt("*.wk?"), "");
}

}  // namespace
