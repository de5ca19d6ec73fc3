// Safe saving, backups, autosave copies, block saves, style files, and the
// values of the information block.
#include "files/native/tests/native_fixture.h"

#include <cstring>

#include "files/native/file_names.h"
#include "files/native/info_block.h"
#include "layout/text/pagination.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/ctrl_handle.h"
#include "model/subtext.h"
#include "model/tests/model_links.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

namespace test {
namespace {

class SavingTest : public NativeTest {
  protected:
    std::vector<std::string> folderEntries(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<std::string> textsIn(const std::string& path) {
        Document* keep = g_curDoc;
        freshDocument();
        EXPECT_EQ(DocFile_Open(path, "JWD", nullptr, kLoadOpen), 1) << L20_GetErrorStr();
        auto out = textsOf(body());
        Doc_SetCurrent(keep);
        return out;
    }
};

TEST_F(SavingTest, BackupsKeepThePreviousVersionOnce) {
    DocFile_SaveOptions().backups = true;
    const std::string path = file("b.jwd");
    setBody({"one"});
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    EXPECT_EQ(folderEntries(dir_), std::vector<std::string>{"b.jwd"});
    setBody({"two"});
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    setBody({"three"});
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    // One backup, of the version before the last save; no temporary left.
    EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"b.BAK", "b.jwd"}));
    EXPECT_EQ(textsIn(file("b.BAK")), std::vector<std::string>{"two"});
    EXPECT_EQ(textsIn(path), std::vector<std::string>{"three"});
    // Style files keep theirs under another extension.
    ASSERT_EQ(DocFile_SaveByTag(file("s.sty"), "STY", Overwrite::kNoQuestion, 0), 1);
    ASSERT_EQ(DocFile_SaveByTag(file("s.sty"), "STY", Overwrite::kNoQuestion, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(file("s.STB")));
}

TEST_F(SavingTest, WithoutBackupsTheOldFileIsReplacedWhole) {
    const std::string path = file("r.jwd");
    home_.write(path, "old contents");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    setBody({"new"});
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    EXPECT_EQ(folderEntries(dir_), std::vector<std::string>{"r.jwd"});
    EXPECT_EQ(permissionsOf(path), 0640u);  // the replaced file's permissions stay
    EXPECT_EQ(textsIn(path), std::vector<std::string>{"new"});
    EXPECT_EQ(g_docInfo->saved, 1);
}

TEST_F(SavingTest, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    const std::string path = file("f.jwd");
    setBody({"old"});
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    const std::string before = TestHome::read(path);
    setBody({"new", "second"});
    g_docInfo->saved = 0;
    DocFile_SetWriteHook([](const char* point) {
        if (std::string(point) == "paragraph") L20_SetErrorStr(kErrNoMemory, "disk full");
    });
    EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 0);
    DocFile_SetWriteHook({});
    EXPECT_FALSE(drainErrors().empty());
    EXPECT_EQ(TestHome::read(path), before);
    EXPECT_EQ(folderEntries(dir_), std::vector<std::string>{"f.jwd"});
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(SavingTest, TheOverwriteQuestionDecides) {
    const std::string path = file("q.jwd");
    home_.write(path, "keep");
    setBody({"new"});
    ASSERT_NE(L20_LoadResModule(), nullptr);
    Res_SetLanguage(ResLanguage::English);
    std::vector<MessageBoxCall> asked;
    bool agree = false;
    L20_SetMessageBoxHook([&](const MessageBoxCall& call) {
        asked.push_back(call);
        return kMessageBoxFirst + (agree ? 0 : 1);
    });
    EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kRefuse, 0), 0);
    EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kAsk, 0), 0);
    EXPECT_EQ(TestHome::read(path), "keep");
    EXPECT_EQ(folderEntries(dir_), std::vector<std::string>{"q.jwd"});
    agree = true;
    EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kAsk, 0), 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(textsIn(path), std::vector<std::string>{"new"});
    // The question names the file, shortened from the front.
    EXPECT_EQ(asked[0].text, File_ShortenPath(path) + " already exists. Replace it?");
    EXPECT_EQ(asked[0].caption, "Save As");
    EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"&Replace", "No"}));
    // A file that does not exist yet is not asked about.
    EXPECT_EQ(DocFile_SaveByTag(file("fresh.jwd"), "JWD", Overwrite::kAsk, 0), 1);
    EXPECT_EQ(asked.size(), 2u);
    L20_SetMessageBoxHook({});
    Res_SetLanguage(ResLanguage::Korean);
    L20_FreeResModule();
}

TEST_F(SavingTest, AutosaveCopiesLiveApartAndNeverCollide) {
    home_.setEnv("XDG_STATE_HOME", home_.path("state"));
    const std::string a = DocFile_AutosaveName(home_.path("x/report.jwd"));
    const std::string b = DocFile_AutosaveName(home_.path("y/report.jwd"));
    EXPECT_NE(a, b);
    EXPECT_EQ(a.rfind(home_.path("state/jwdw/autosave/report-"), 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 4), ".ASV");
    EXPECT_EQ(DocFile_AutosaveName(home_.path("x/report.jwd")), a);  // stable

    const std::string path = file("auto.jwd");
    setBody({"saved"});
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    g_docInfo->path = path;
    setBody({"changed"});
    g_docInfo->saved = 0;
    ASSERT_EQ(DocFile_SaveFile(path, kSaveDocument | kSaveAutosave, kSigDoc300,
                               Overwrite::kNoQuestion, 1),
              1);
    const std::string copy = DocFile_AutosaveName(path);
    EXPECT_EQ(g_docInfo->saved, 2);
    EXPECT_EQ(textsIn(path), std::vector<std::string>{"saved"});
    EXPECT_EQ(textsIn(copy), std::vector<std::string>{"changed"});
    // A real save removes the copy.
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
    EXPECT_FALSE(std::filesystem::exists(copy));
    // A document that is itself its autosave copy is never written over.
    ASSERT_EQ(DocFile_SaveFile(copy, kSaveDocument | kSaveAutosave, kSigDoc300,
                               Overwrite::kNoQuestion, 1),
              1);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(SavingTest, ABlockSaveWritesOnlyTheBlockAndLeavesTheDocument) {
    setBody({"first", "second", "third"});
    g_docInfo->saved = 0;
    selectBlock(nth(0), 2, nth(1), 3);
    const std::vector<std::string> before = bodyTexts();
    const std::string path = file("block.jwd");
    ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1) << L20_GetErrorStr();
    EXPECT_EQ(bodyTexts(), before);
    EXPECT_EQ(g_docInfo->saved, 0);
    const std::string bytes = TestHome::read(path);
    EXPECT_EQ(bytes[30 + 28], 5);  // the format word marks a block
    g_block->mode = kBlockNone;
    EXPECT_EQ(textsIn(path), (std::vector<std::string>{"rst", "sec"}));
}

TEST_F(SavingTest, BlockFlagsWithoutABlockSaveTheWholeDocument) {
    setBody({"first", "second"});
    for (const std::int32_t flags : {kBlockCaretVisible, kBlockUndelete}) {
        g_block->mode = flags;
        const std::string path = file("whole-" + std::to_string(flags) + ".jwd");
        ASSERT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1)
            << flags << " " << L20_GetErrorStr();
        g_block->mode = kBlockNone;
        EXPECT_EQ(textsIn(path), (std::vector<std::string>{"first", "second"})) << flags;
    }
}

TEST_F(SavingTest, StyleFilesCarryOnlyTheStyles) {
    RichDocument build(*this, Form::k300);
    const std::string styles = describeDocument().substr(0, describeDocument().find("\nsetup"));
    ASSERT_EQ(DocFile_SaveByTag(file("set.sty"), "STY", Overwrite::kNoQuestion, 0), 1);
    freshDocument();
    setBody({"my own text"});
    const std::string bodyBefore = describeDocument().substr(describeDocument().find("\npara"));
    ASSERT_EQ(DocFile_Open(file("set.sty"), "STY", nullptr, kLoadStyles), 1) << L20_GetErrorStr();
    EXPECT_EQ(describeDocument().substr(0, describeDocument().find("\nsetup")), styles);
    EXPECT_EQ(describeDocument().substr(describeDocument().find("\npara")), bodyBefore);
    // The 2.00 form writes at most 20 styles and five face lists.
    for (int i = 3; i < 30; ++i) {
        StyleEntry e;
        std::snprintf(e.name, sizeof e.name, "More %d", i);
        Style_AddOrReplace(g_curDoc, e, StyleAddMode::kOverwrite);
    }
    ASSERT_EQ(DocFile_SaveByTag(file("old.sty"), "STY20", Overwrite::kNoQuestion, 0), 1);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("old.sty"), "STY", nullptr, kLoadStyles), 1);
    EXPECT_EQ(g_styles->count, 20);
}

// Style names are stored in the format's byte code, as face names are, and
// a stored name of nine Korean syllables comes back whole.
TEST_F(SavingTest, StyleNamesAreStoredInTheFormatsByteCode) {
    setBody({"x"});
    const std::string korean = "본문 제목";
    const std::string longest = "가나다라마바사아자";  // 18 bytes stored, 27 in memory
    for (const std::string& name : {korean, longest}) {
        StyleEntry e;
        std::memcpy(e.name, name.data(), name.size());
        ASSERT_GE(Style_AddOrReplace(g_curDoc, e, StyleAddMode::kOverwrite), 0) << name;
    }
    ASSERT_EQ(DocFile_SaveByTag(file("names.sty"), "STY", Overwrite::kNoQuestion, 0), 1);
    const std::string bytes = TestHome::read(file("names.sty"));
    DocFile_SaveOptions().compress = false;
    ASSERT_EQ(DocFile_SaveByTag(file("plain.sty"), "STY", Overwrite::kNoQuestion, 0), 1);
    const std::string plain = TestHome::read(file("plain.sty"));
    EXPECT_NE(plain.find(Style_StoredName(korean)), std::string::npos);
    EXPECT_EQ(plain.find(korean), std::string::npos) << "no UTF-8 in the file";
    EXPECT_EQ(Style_StoredName(longest).size(), 18u);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("names.sty"), "STY", nullptr, kLoadStyles), 1) << L20_GetErrorStr();
    EXPECT_GE(Style_FindByName(korean.c_str()), 1);
    EXPECT_GE(Style_FindByName(longest.c_str()), 1);
    // Cut to what the stored form holds, never inside a character.
    EXPECT_EQ(Style_CutName("  " + longest + "차카  "), longest);
    EXPECT_EQ(Style_CutName(std::string(25, 'a')), std::string(19, 'a'));
    EXPECT_EQ(Style_CutName("   "), "");
    EXPECT_EQ(Style_NameOfStored(Style_StoredName("Heading")), "Heading");
}

// A style file cut short, damaged in the middle of its styles or of
// another kind is refused with a message naming it, and the document keeps
// its styles and its text.
TEST_F(SavingTest, ABadStyleFileChangesNothing) {
    setBody({"own text"});
    for (const char* name : {"First", "Second", "Third"}) {
        StyleEntry e;
        std::strcpy(e.name, name);
        ASSERT_GE(Style_AddOrReplace(g_curDoc, e, StyleAddMode::kOverwrite), 0);
    }
    DocFile_SaveOptions().compress = false;
    ASSERT_EQ(DocFile_SaveByTag(file("good.sty"), "STY", Overwrite::kNoQuestion, 0), 1);
    ASSERT_EQ(DocFile_SaveByTag(file("doc.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1);
    const std::string good = TestHome::read(file("good.sty"));
    // Cut just after the third style's name: two whole styles are there.
    const std::size_t third = good.find("Third");
    ASSERT_NE(third, std::string::npos);
    home_.write(file("half.sty"), good.substr(0, third + 20));
    home_.write(file("short.sty"), good.substr(0, 40));
    home_.write(file("text.sty"), "These are no styles.\n");
    home_.write(file("empty.sty"), "");

    freshDocument();
    setBody({"mine"});
    StyleEntry own;
    std::strcpy(own.name, "First");
    ASSERT_GE(Style_AddOrReplace(g_curDoc, own, StyleAddMode::kOverwrite), 0);
    ASSERT_EQ(Para_SetStyle(body(), 1), 1);
    const std::string before = describeDocument();
    for (const char* name : {"half.sty", "short.sty", "text.sty", "empty.sty", "doc.jwd"}) {
        EXPECT_EQ(DocFile_Open(file(name), "STY", nullptr, kLoadStyles), 0) << name;
        const auto errors = drainErrors();
        ASSERT_FALSE(errors.empty()) << name;
        EXPECT_NE(errors.front().second.find(name), std::string::npos)
            << name << ": " << errors.front().second;
        EXPECT_EQ(firstDifference(describeDocument(), before), "") << name;
    }
    EXPECT_EQ(DocFile_Open(file("good.sty"), "STY", nullptr, kLoadStyles), 1);
    EXPECT_EQ(g_styles->count, 4);
}

TEST_F(SavingTest, InformationBlockValuesByForm) {
    setBody({"x"});
    g_docInfo->pageSetup[kPsPaperKind] = 0;
    Info_SetContinuationName(g_docInfo->pageSetup, std::string(38, 'n'));
    ASSERT_EQ(DocFile_SaveByTag(file("v20.jwd"), "JWD20", Overwrite::kNoQuestion, 0), 1);
    std::string bytes = TestHome::read(file("v20.jwd"));
    EXPECT_EQ(bytes[30 + 4], 7);        // paper kind 0 is 7 in the 2.00 form
    EXPECT_EQ(bytes[30 + 32 + 38], 0);  // a 38-character name leaves no room for the page count
    EXPECT_EQ(bytes[30 + 125], 0);      // no trailing blocks
    EXPECT_EQ(bytes[30 + 123], 1);
    freshDocument();
    ASSERT_EQ(DocFile_Open(file("v20.jwd"), "JWD", nullptr, kLoadOpen), 1);
    // The 2.00 form names one face for the last two groups, which these
    // tables lack: the face is reported missing.
    EXPECT_EQ(drainErrors().front().first, kErrMissingFonts);
    EXPECT_EQ(g_docInfo->pageSetup[kPsPaperKind], 0);
    EXPECT_EQ(Info_ContinuationName(g_docInfo->pageSetup), std::string(38, 'n'));
    Info_SetContinuationName(g_docInfo->pageSetup, "next.jwd");
    ASSERT_EQ(DocFile_SaveByTag(file("v30.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1);
    bytes = TestHome::read(file("v30.jwd"));
    EXPECT_EQ(bytes[30 + 125], 1);
    EXPECT_EQ(bytes[30 + 28], 4);
    EXPECT_EQ(bytes[30 + 32 + 38], g_pageState->pagesLaidOut + 1);  // laid-out pages plus one
    // The pages are counted after the whole document is laid out, however
    // little of it was laid out before the save.
    setBody(std::vector<std::string>(300, "line"));
    LayoutText_Reset();
    ASSERT_EQ(DocFile_SaveByTag(file("v30.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1);
    EXPECT_GT(g_pageState->pagesLaidOut, 1);
    EXPECT_EQ(TestHome::read(file("v30.jwd"))[30 + 32 + 38], g_pageState->pagesLaidOut + 1);
    // Saved while a note's text is edited, the count is still the body's:
    // the note has pages of its own.
    const int bodyPages = g_pageState->pagesLaidOut;
    HChar* note = insertControl(body(), 2, kCtrlFootnote);
    fill(*Ctrl_OwnText(note), "note");
    ASSERT_EQ(Doc_SubEditSwitch(kSubFootnote, Ctrl_HandleAt(note), nullptr, 1), 1);
    ASSERT_EQ(DocFile_SaveByTag(file("in-note.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1);
    Doc_SubEditLeave(0);
    EXPECT_EQ(TestHome::read(file("in-note.jwd"))[30 + 32 + 38], bodyPages + 1);
    // A revision from a newer program loads with a warning.
    bytes[30 + 125] = 2;
    home_.write(file("newer.jwd"), bytes);
    freshDocument();
    EXPECT_EQ(DocFile_Open(file("newer.jwd"), "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(drainErrors().front().first, kErrNewerRevision);
    // An unknown paper kind falls back to the defaults, with a warning.
    bytes[30 + 125] = 1;
    bytes[30 + 4] = 12;
    home_.write(file("paper.jwd"), bytes);
    freshDocument();
    EXPECT_EQ(DocFile_Open(file("paper.jwd"), "JWD", nullptr, kLoadOpen), 1);
    EXPECT_EQ(drainErrors().front().first, kErrPaperKind);
    EXPECT_EQ(g_docInfo->pageSetup[kPsPaperKind], g_defPageSetup[kPsPaperKind]);
}

// The document's layout flags: flag A (the option by which empty
// paragraphs at a column's foot take no room) comes back as its bit 0,
// flag B is written as 1 whatever it is.
TEST_F(SavingTest, TheDocumentsLayoutFlagsComeBackAsTheFileKeepsThem) {
    setBody({"x"});
    for (const std::int32_t flagA : {0x11, 0x10}) {
        SCOPED_TRACE(flagA);
        g_docInfo->pageSetup[kPsOptions] = flagA;
        g_docInfo->pageSetup[kPsDocFlagB] = 0;
        ASSERT_EQ(DocFile_SaveByTag(file("flags.jwd"), "JWD", Overwrite::kNoQuestion, 0), 1);
        freshDocument();
        ASSERT_EQ(DocFile_Open(file("flags.jwd"), "JWD", nullptr, kLoadOpen), 1);
        EXPECT_EQ(g_docInfo->pageSetup[kPsOptions], flagA & 1);
        EXPECT_EQ(g_docInfo->pageSetup[kPsDocFlagB], 1);
    }
}

TEST_F(SavingTest, FileNamesAndFindingFiles) {
    std::string out;
    EXPECT_EQ(DocFile_ReplaceExt("/d/a.jwd", &out, ".jwt", ".bak"), 0);
    EXPECT_EQ(out, "/d/a.jwd");
    EXPECT_EQ(DocFile_ReplaceExt("/d/a.JWT", &out, ".jwt", ".bak"), 1);
    EXPECT_EQ(out, "/d/a.bak");
    EXPECT_EQ(DocFile_ReplaceExt("/d.x/noext", &out, nullptr, ".jwd"), 1);
    EXPECT_EQ(out, "/d.x/noext.jwd");
    // A picture named with a relative folder is found under the document's
    // folder when it is not beside the document.
    home_.write(file("pic/a.bmp"), "bmp");
    g_docInfo->path = file("doc.jwd");
    EXPECT_EQ(DocFile_FindFile("pic/a.bmp", &out, ""), 1);
    EXPECT_EQ(out, file("pic/a.bmp"));
    home_.write(file("a.bmp"), "bmp");
    EXPECT_EQ(DocFile_FindFile("elsewhere/a.bmp", &out, ""), 1);
    EXPECT_EQ(out, file("a.bmp"));
    home_.write(home_.path("extra/b.bmp"), "bmp");
    EXPECT_EQ(DocFile_FindFile("b.bmp", &out, home_.path("extra")), 1);
    EXPECT_EQ(out, home_.path("extra/b.bmp"));
    EXPECT_EQ(DocFile_FindFile("none.bmp", &out, ""), 0);
    // Names a document of another system holds: backslashes separate their
    // folders, and a drive, a network folder or an address names nothing
    // here, so only the name (and a relative folder) is looked for.
    home_.write(file("pic/c.bmp"), "bmp");
    home_.write(file("d.bmp"), "bmp");
    const struct {
        const char* name;
        std::string found;
    } others[] = {
        {"pic\\c.bmp", file("pic/c.bmp")},
        {"C:\\pics\\d.bmp", file("d.bmp")},
        {"\\\\server\\share\\d.bmp", file("d.bmp")},
        {"http://host/pics/d.bmp", file("d.bmp")},
    };
    for (const auto& c : others) {
        out.clear();
        EXPECT_EQ(DocFile_FindFile(c.name, &out, ""), 1) << c.name;
        EXPECT_EQ(out, c.found) << c.name;
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(SavingTest, UntitledNamesSkipThoseOfOpenWindows) {
    std::vector<Document*> docs;
    int window = 1;
    auto open = [&](const std::string& path) {
        Document* d = extraDoc();
        d->info.path = path;
        DocWinRec rec;
        rec.docWindow = reinterpret_cast<WindowHandle>(static_cast<std::intptr_t>(window++));
        rec.doc = d;
        ASSERT_EQ(DocWin_Register(rec), 1);
    };
    EXPECT_EQ(Native_UntitledName(), "noname01.jwd");
    open("/d/NONAME01.JWD");
    open("noname02.jwd");
    EXPECT_EQ(Native_UntitledName(), "noname03.jwd");
    EXPECT_TRUE(DocFile_IsUntitled("NoName07.jwd"));
    EXPECT_FALSE(DocFile_IsUntitled("noname7.jwd"));
    for (int n = 3; n <= 9; ++n) open("noname0" + std::to_string(n) + ".jwd");
    EXPECT_EQ(Native_UntitledName(), "noname10.jwd");
}

TEST_F(SavingTest, AutosaveAllCopiesOnlyTheChangedDocuments) {
    home_.setEnv("XDG_STATE_HOME", home_.path("state"));
    Document* keep = g_curDoc;
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i) {
        Document* d = extraDoc();
        Doc_SetCurrent(d);
        setBody({"document " + std::to_string(i)});
        d->info.path = file("w" + std::to_string(i) + ".jwd");
        d->info.saved = i == 0 ? 0 : 1;
        paths.push_back(d->info.path);
        DocWinRec rec;
        rec.docWindow = reinterpret_cast<WindowHandle>(static_cast<std::intptr_t>(100 + i));
        rec.doc = d;
        ASSERT_EQ(DocWin_Register(rec), 1);
    }
    Doc_SetCurrent(keep);
    DocFile_AutosaveAll();
    EXPECT_EQ(g_curDoc, keep);
    EXPECT_TRUE(std::filesystem::exists(DocFile_AutosaveName(paths[0])));
    EXPECT_FALSE(std::filesystem::exists(DocFile_AutosaveName(paths[1])));
    EXPECT_EQ(textsIn(DocFile_AutosaveName(paths[0])), std::vector<std::string>{"document 0"});
    EXPECT_TRUE(DocFile_SaveOptions().previews);  // switched off only while it runs
}

}  // namespace
}  // namespace test
