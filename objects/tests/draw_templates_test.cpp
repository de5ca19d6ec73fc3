// Drawing template files byte by byte, damaged ones refused whole, the
// store's editing and its write-back through a file renamed over the old
// one, the list of templates used last and the category list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/draw_templates.h"
#include "objects/drawing/drawing_model.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds an entry wholly in memory, with part sizes fixed so that the tests can work out offsets
// by hand. The preview is 8 bytes of fill and the data 5 bytes of fill + 1, so the two cannot be
// mistaken for each other: entry("two", 2) has eight 2s and then five 3s.
DrawTplEntry entry(const std::string& name, std::uint8_t fill, std::uint32_t options = 0) {
    DrawTplEntry e;
    e.loaded = kTplAllParts;
    e.name = name;
    e.preview = Bytes(8, fill);
    e.data = Bytes(5, static_cast<std::uint8_t>(fill + 1));
    e.options = options;
    return e;
}

// Makes the bytes of a template file without touching the disk. Tests either parse them directly,
// damage them first, or hand them to write() to get a real file.
Bytes fileOf(const std::string& description, const std::vector<DrawTplEntry>& entries) {
    DrawTplFile store;
    store.description = description;
    store.entries = entries;
    return DrawTpl_Serialize(store);
}

// Stores v with its lowest byte first, over four bytes that must already exist: the index is not
// checked, so at + 4 may not pass the end of the vector. A v of 1000 (0x3E8) becomes E8 03 00 00.
void putU32(Bytes* b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        (*b)[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Reads in binary mode so that line ends are compared as they stand. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether a UTF-8 text holds a Hangul syllable (U+AC00..U+D7A3).
bool hasHangul(const std::string& text) {
    // Written as i + 2 < size and not i < size - 2, because the unsigned subtraction would wrap
    // round on texts shorter than two bytes.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        // Hangul syllables take three bytes in UTF-8, and the first of three has the form
        // 1110xxxx. Continuation bytes have the form 10xxxxxx and never match, so stepping byte by
        // byte cannot start in the middle of a character.
        if ((b(0) & 0xF0) != 0xE0) continue;
        // Joins 4 + 6 + 6 bits. For "점", EC A0 90: 0xC000 | 0x800 | 0x10 = 0xC810, which lies in
        // the range.
        const unsigned c = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
        if (c >= 0xAC00 && c <= 0xD7A3) return true;
    }
    return false;
}

// Gives each test its own home folder and clears what the library keeps for the whole process: the
// category and recent lists, the interface language and the last error. Without that, one test's
// rows or language would show up in the next.
class DrawTemplates : public ::testing::Test {
  protected:
    // The lists are forgotten before the test starts because they outlive a fixture object, and
    // rows read from another test's home would still be held.
    void SetUp() override {
        DrawTpl_ForgetLists();
        // No shipped files unless a test puts some there.
        home_.setEnv("JWDW_DATA_DIR", home_.path("data"));
    }
    // Runs while home_ still exists, since members are destroyed after TearDown. Korean is the
    // language put back, so a test that needs English must set it itself.
    void TearDown() override {
        Res_SetLanguage(ResLanguage::Korean);
        DrawTpl_ForgetLists();
        L20_SetError(0);
        L20_ErrorDiscard();
    }
    // Puts the bytes under the test's home and returns the full path, which is the form the store,
    // the recent list and the category list are given.
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string p = home_.path(name);
        home_.write(p, std::string(bytes.begin(), bytes.end()));
        return p;
    }
    test::TestHome home_;
};

TEST_F(DrawTemplates, AFileReadsBackAsItWasWritten) {
    const Bytes b = fileOf("Arrows", {entry("right", 1, kTplTakeLine), entry("left", 7, 3)});
    // Guards the fixed offsets read below, which would run past the end of a shorter result.
    ASSERT_GE(b.size(), kTplEntriesAt);
    EXPECT_TRUE(std::equal(DrawTpl_Signature().begin(), DrawTpl_Signature().end(), b.begin()));
    // The description starts right after the 48 bytes of signature.
    EXPECT_EQ(std::string(b.begin() + 48, b.begin() + 54), "Arrows");
    EXPECT_EQ(b[48 + 120], 2) << "the count at header offset 120";
    // T = name + 1 + preview + data + 16.
    EXPECT_EQ(b[kTplEntriesAt], 6 + 8 + 5 + 16);
    // From here the same bytes go back through the parser, so writer and reader are checked
    // against each other as well as against the fixed offsets above.
    auto store = DrawTpl_Parse(b, "a.dtm");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->description, "Arrows");
    ASSERT_EQ(DrawTpl_Count(*store), 2);
    EXPECT_EQ(DrawTpl_EntryName(*store, 1), "left");
    // The last argument says which parts the caller wants. The pointer refers to an entry of the
    // store, so it is used here while the store is alive and unchanged.
    const DrawTplEntry* e = DrawTpl_LoadEntry(*store, 0, kTplAllParts);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->preview, Bytes(8, 1));
    EXPECT_EQ(e->data, Bytes(5, 2));
    EXPECT_EQ(e->options, kTplTakeLine);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 1, kTplOptions)->options, 3u);
    // With two entries the valid indices are 0 and 1; one past the end and a negative index both
    // give null.
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 2, kTplName), nullptr);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, -1, kTplName), nullptr);
}

// The option bits are the last four bytes of an entry and may be absent. The parser must tell this
// from the entry's length and report 0, not read on into what follows.
TEST_F(DrawTemplates, AnEntryWithoutRoomForOptionsHasNone) {
    Bytes b = fileOf("x", {entry("a", 1, 7)});
    // Cut the option bits: T exactly 16 + name + preview + data.
    b.resize(b.size() - 4);
    // T leaves out its own four bytes. The name "a" with its zero is 2, preview and data are 8 and
    // 5, and three lengths take 12: 27, where the entry with options had 31.
    putU32(&b, kTplEntriesAt, 2 + 8 + 5 + 12);
    auto store = DrawTpl_Parse(b, "x.dtm");
    ASSERT_TRUE(store);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 0, kTplAllParts)->options, 0u);
}

// Each case changes one thing in a good file of two entries, so a refusal can be put down to that
// change. Parsing must give no store at all, not the entries read before the damage.
TEST_F(DrawTemplates, DamagedFilesAreRefusedWithAMessage) {
    const Bytes good = fileOf("Shapes", {entry("one", 1), entry("two", 2)});
    const std::size_t first = kTplEntriesAt;
    // The first entry takes 4 bytes for T and then T itself: "one" with its zero 4, preview 8,
    // data 5, and 16 for three lengths and the options. The second therefore starts 37 bytes after
    // the first.
    const std::size_t second = first + 4 + (4 + 8 + 5 + 16);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Copies the good file before changing it, so the cases do not add up.
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // Offset 168 is the count, 48 + 120. In an entry, T is at 0, the name's length at 4, the name
    // at 8 and, for the four bytes of "one", the preview's length at 12. The very large values
    // test sums that would overflow in 32 bits. Cutting 9 bytes takes the last entry's options and
    // its five data bytes.
    const Case cases[] = {
        {"empty", {}},
        {"a signature only", Bytes(good.begin(), good.begin() + 48)},
        {"a wrong signature", with([](Bytes& b) { b[31] = 'X'; })},
        {"the signature's tail differs", with([](Bytes& b) { b[40] = 1; })},
        {"the header cut short", Bytes(good.begin(), good.begin() + 300)},
        {"more entries than the file holds", with([](Bytes& b) { putU32(&b, 168, 3); })},
        {"a count past any file", with([](Bytes& b) { putU32(&b, 168, 0xFFFFFFFF); })},
        {"an entry longer than the file", with([&](Bytes& b) { putU32(&b, second, 1000); })},
        {"an entry shorter than its chunks", with([&](Bytes& b) { putU32(&b, first, 10); })},
        {"a name longer than its entry", with([&](Bytes& b) { putU32(&b, first + 4, 500); })},
        {"a preview longer than its entry",
         with([&](Bytes& b) { putU32(&b, first + 4 + 4 + 4, 0x7FFFFFF0); })},
        {"the last entry cut", Bytes(good.begin(), good.end() - 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or the code left by the case before would satisfy the check
        // below.
        L20_SetError(0);
        EXPECT_FALSE(DrawTpl_Parse(c.bytes, "bad.dtm"));
        EXPECT_EQ(L20_GetError(), kErrDamagedData);
    }
    // A missing file.
    L20_SetError(0);
    // Here it is enough that some error is set; which one depends on why the file could not be
    // opened.
    EXPECT_FALSE(DrawTpl_OpenFile(home_.path("none.dtm")));
    EXPECT_NE(L20_GetError(), 0u);
}

TEST_F(DrawTemplates, NamesWithoutTheirZeroAreEndedAndLongOnesCut) {
    Bytes b = fileOf("d", {entry("abc", 1)});
    // The name's zero becomes a letter: "abcd" with no end.
    b[kTplEntriesAt + 8 + 3] = 'd';
    auto store = DrawTpl_Parse(b, "d.dtm");
    ASSERT_TRUE(store);
    EXPECT_EQ(DrawTpl_EntryName(*store, 0), "abcd");
    // The description has 120 bytes before the count, so 300 letters cannot be stored whole. If
    // they were not cut they would run over the count and the entries, and the parse below would
    // fail.
    const Bytes longName = fileOf(std::string(300, 'D'), {entry(std::string(200, 'n'), 1)});
    store = DrawTpl_Parse(longName, "l.dtm");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->description.size(), kTplTextMax);
    EXPECT_EQ(DrawTpl_EntryName(*store, 0).size(), kTplTextMax);
}

// Positions for inserting run from 0 to the count, where the count means appending; positions for
// deleting stop one earlier. Calls outside these ranges return 0 and leave the entries as they
// were.
TEST_F(DrawTemplates, EditingMovesInsertsAndDeletesEntries) {
    auto store = DrawTpl_Parse(
        fileOf("e", {entry("e0", 1), entry("e1", 2), entry("e2", 3), entry("e3", 4)}), "e.dtm");
    ASSERT_TRUE(store);
    // Entry 1 to position 3: after the removal it stands at 2.
    EXPECT_EQ(DrawTpl_MoveEntry(*store, 1, *store, 3, true), 1);
    std::vector<std::string> names;
    for (int i = 0; i < DrawTpl_Count(*store); ++i) names.push_back(DrawTpl_EntryName(*store, i));
    EXPECT_EQ(names, (std::vector<std::string>{"e0", "e2", "e1", "e3"}));
    EXPECT_TRUE(store->modified);
    EXPECT_EQ(DrawTpl_InsertEntry(*store, 5, entry("x", 9)), 0) << "past the end";
    // There are four entries, so 4 is the end and x is appended; 5 just above would leave a gap.
    EXPECT_EQ(DrawTpl_InsertEntry(*store, 4, entry("x", 9)), 1);
    EXPECT_EQ(DrawTpl_DeleteEntry(*store, 0), 1);
    // After one insertion and one deletion the count is four again, and 4 is past the last entry.
    EXPECT_EQ(DrawTpl_DeleteEntry(*store, 4), 0);
    EXPECT_EQ(DrawTpl_SetName(*store, 0, "renamed"), 1);
    // The store now holds e2, e1, e3, x with e2 renamed. Writing and parsing it shows that the
    // edits reach the bytes and not just the entries in memory.
    const Bytes out = DrawTpl_Serialize(*store);
    auto again = DrawTpl_Parse(out, "e.dtm");
    ASSERT_TRUE(again);
    ASSERT_EQ(DrawTpl_Count(*again), 4);
    EXPECT_EQ(DrawTpl_EntryName(*again, 0), "renamed");
    EXPECT_EQ(DrawTpl_EntryName(*again, 3), "x");
    EXPECT_EQ(DrawTpl_LoadEntry(*again, 3, kTplData)->data, Bytes(5, 10));
}

TEST_F(DrawTemplates, ClosingWritesThroughATemporaryFileRenamedOverTheOld) {
    const std::string path = write("cat.dtm", fileOf("c", {entry("a", 1)}));
    auto store = DrawTpl_OpenFile(path);
    ASSERT_TRUE(store);
    ASSERT_EQ(DrawTpl_InsertEntry(*store, 1, entry("b", 2)), 1);
    // Closing takes the store over, so it cannot be used afterwards and the file has to be opened
    // again to look at the result.
    EXPECT_EQ(DrawTpl_Close(std::move(store)), 1);
    // The temporary file has the category's name with the extension $$$. Once renamed over the old
    // file it must be gone.
    EXPECT_FALSE(std::filesystem::exists(home_.path("cat.$$$")));
    auto back = DrawTpl_OpenFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(DrawTpl_Count(*back), 2);

    // The temporary file cannot be made: the old file stays as it was.
    const std::string before = test::TestHome::read(path);
    // A folder of that name stands in the way, so creating the temporary file fails. This is how
    // the tests provoke a failed write without depending on permissions.
    std::filesystem::create_directories(home_.path("cat.$$$"));
    ASSERT_EQ(DrawTpl_DeleteEntry(*back, 0), 1);
    EXPECT_EQ(DrawTpl_Close(std::move(back)), 0);
    EXPECT_EQ(test::TestHome::read(path), before);
    // A store that was not changed writes nothing.
    EXPECT_EQ(DrawTpl_Close(DrawTpl_OpenFile(path)), 1);
}

TEST_F(DrawTemplates, TheRecentListKeepsFourteenMostRecentFirst) {
    DrawTplRecent recent;
    // Entries 0 to 14 make fifteen uses for fourteen places. The last used, 14, is in front, and 0
    // falls off the end.
    for (int i = 0; i < 15; ++i) recent.noteUse("f.dtm", i);
    ASSERT_EQ(recent.rows().size(), 14u);
    EXPECT_EQ(recent.rows().front().entry, 14);
    EXPECT_EQ(recent.rows().back().entry, 1) << "the oldest dropped";
    // A listed one moves to the front with its cache.
    DrawTplRecent r2;
    r2.noteUse("a.dtm", 0);
    r2.noteUse("b.dtm", 0);
    // The rows now stand b, a, so index 1 is a.dtm. rows() gives them read-only; the cast marks
    // the row so that it can be recognised after it has moved.
    const_cast<DrawTplRecentRow&>(r2.rows()[1]).cached = true;
    // Paths are compared without regard to case. The listed row moves to the front and keeps its
    // own spelling, so no second row is made.
    r2.noteUse("A.DTM", 0);
    ASSERT_EQ(r2.rows().size(), 2u);
    EXPECT_EQ(r2.rows()[0].path, "a.dtm");
    EXPECT_TRUE(r2.rows()[0].cached);
}

// Rows refer to entries by number, so a change in a template file has to renumber them. The
// arguments are the file, the entry and the kind of change, where 1 is a deletion and 0 an
// insertion; an entry of -1 drops the rows of that file altogether.
TEST_F(DrawTemplates, TheRecentListFollowsChangesOfItsFiles) {
    DrawTplRecent r;
    r.noteUse("t.dtm", 5);
    r.noteUse("t.dtm", 2);
    // The same entry number in another file, to show that its row is left alone. Most recent
    // first, the rows are now o 2, t 2, t 5.
    r.noteUse("o.dtm", 2);
    // Deleting entry 2 of t drops its row and renumbers 5 to 4.
    r.noteFileChange("t.dtm", 2, 1);
    ASSERT_EQ(r.rows().size(), 2u);
    EXPECT_EQ(r.rows()[0].path, "o.dtm");
    EXPECT_EQ(r.rows()[1].entry, 4);
    // Inserting at 4 raises the rows at or above it.
    r.noteFileChange("t.dtm", 4, 0);
    EXPECT_EQ(r.rows()[1].entry, 5);
    // The t row goes, whatever entry it named, and the o row stays.
    r.noteFileChange("t.dtm", -1, 0);
    ASSERT_EQ(r.rows().size(), 1u);
    EXPECT_EQ(r.rows()[0].path, "o.dtm");
}

// noteUse takes rows without looking at their files; it is loading that checks them. A row is kept
// when its file parses as a template file and has the entry.
TEST_F(DrawTemplates, TheRecentListIsSavedAndLoadedWithoutBrokenRows) {
    const std::string tpl = write("r.dtm", fileOf("r", {entry("a", 1), entry("b", 2)}));
    const std::string notTpl = write("no.dtm", Bytes(500, 7));
    const std::string ini = home_.path("jwdw.ini");
    DrawTplRecent r;
    // The file holds two entries, so 3 names none. The good row is noted last and so is saved as
    // Item0.
    r.noteUse(tpl, 3);     // no such entry
    r.noteUse(notTpl, 0);  // no template
    r.noteUse(tpl, 1);
    ASSERT_EQ(r.save(ini), 1);
    EXPECT_EQ(L20_GetIniString("Recently Used Drawing Templates", "Item0", "", ini), tpl + ",1");
    // Item0 to Item13 are the fourteen places. The fallback "x" tells a key written empty from one
    // that is missing, so unused places are seen to be written too.
    EXPECT_EQ(L20_GetIniString("Recently Used Drawing Templates", "Item13", "x", ini), "");
    DrawTplRecent loaded;
    loaded.load(ini);
    ASSERT_EQ(loaded.rows().size(), 1u);
    EXPECT_EQ(loaded.rows()[0].path, tpl);
    EXPECT_EQ(loaded.rows()[0].entry, 1);
    // Checking the broken rows fails inside the library, but a start with old settings must not
    // look like an error to the caller.
    EXPECT_EQ(L20_GetError(), 0u) << "errors of the check are dropped";
}

// Settings of a build that shipped the templates in "drawtpl" itself name
// files that moved to a folder per language.
TEST_F(DrawTemplates, StoredPathsOfTheOldShippedFolderFindTheMovedFiles) {
    const std::string oldFolder = L20_GetDir(kDirData) + "drawtpl/";
    // The same three names exist in both languages, while gone.dtm, used below, exists in neither.
    for (const char* language : {"ko", "en"})
        for (const char* name : {"arrows.dtm", "signs.dtm", "frames.dtm"})
            write(std::string("data/drawtpl/") + language + "/" + name,
                  fileOf(language, {entry("a", 1)}));
    const std::string user = write("mine.dtm", fileOf("m", {entry("a", 1)}));
    const std::string ini = home_.path("jwdw.ini");
    const char* recent = "Recently Used Drawing Templates";
    ASSERT_EQ(L20_WriteIniString(recent, "Item0", (oldFolder + "arrows.dtm,0").c_str(), ini), 1);
    ASSERT_EQ(L20_WriteIniString(recent, "Item1", (oldFolder + "gone.dtm,0").c_str(), ini), 1);
    ASSERT_EQ(L20_WriteIniString(recent, "Item2", (user + ",0").c_str(), ini), 1);
    // Just the first row may change. The frames.dtm row has the name of a shipped file but lies
    // outside the old shipped folder, so it shows that the folder counts and not the name alone.
    const std::vector<DrawTplCategory> stored = {
        {oldFolder + "signs.dtm", "S"},
        {oldFolder + "gone.dtm", "G"},         // shipped by no build: kept as it stands
        {home_.path("frames.dtm"), "F"},       // the user's own, gone: not a shipped one
        {user, "M"},
    };
    ASSERT_EQ(DrawTpl_SaveCategories(stored, ini), 1);
    // The same settings are read under both languages, so the language folder has to be chosen
    // when loading and not once for good.
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        Res_SetLanguage(language);
        const std::string folder = oldFolder + Res_LanguageFolder() + "/";
        SCOPED_TRACE(folder);

        DrawTplRecent r;
        r.load(ini);
        // The recent list drops the row for gone.dtm, since no file is found for it. The category
        // list below keeps the same path, because a missing category is still the user's entry.
        ASSERT_EQ(r.rows().size(), 2u);
        EXPECT_EQ(r.rows()[0].path, folder + "arrows.dtm");
        EXPECT_EQ(r.rows()[1].path, user);

        const std::vector<DrawTplCategory> back = DrawTpl_LoadCategories(ini);
        ASSERT_EQ(back.size(), stored.size());
        EXPECT_EQ(back[0].path, folder + "signs.dtm");
        EXPECT_EQ(back[0].description, "S");
        for (std::size_t i = 1; i < stored.size(); ++i) EXPECT_EQ(back[i].path, stored[i].path);
    }
}

// The list is stored as numbered Path and Description keys without a count, so reading stops at
// the first empty pair. The paths here name no files, which shows that loading does not check for
// them.
TEST_F(DrawTemplates, TheCategoryListEndsWithAnEmptyPair) {
    const std::string ini = home_.path("jwdw.ini");
    const std::vector<DrawTplCategory> list = {{"/a.dtm", "A"}, {"/b.dtm", "B"}, {"/c.dtm", "C"}};
    ASSERT_EQ(DrawTpl_SaveCategories(list, ini), 1);
    const std::vector<std::string> keys = L20_GetIniKeys("Drawing Template Files 97", ini);
    // Three rows take the numbers 0 to 2, so the closing pair is number 3.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Path3"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Description3"), keys.end());
    const std::vector<DrawTplCategory> back = DrawTpl_LoadCategories(ini);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].path, "/c.dtm");
    EXPECT_EQ(back[1].description, "B");
    // Fewer rows later: the empty pair ends the list before the old rows.
    ASSERT_EQ(DrawTpl_SaveCategories({list[0]}, ini), 1);
    EXPECT_EQ(DrawTpl_LoadCategories(ini).size(), 1u);
}

TEST_F(DrawTemplates, AnEmptyCategoryFileIsATemplateFileOfNoEntries) {
    const std::string path = home_.path("new.dtm");
    ASSERT_EQ(DrawTpl_CreateEmpty(path, "Fresh"), 1);
    auto store = DrawTpl_OpenFile(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->description, "Fresh");
    EXPECT_EQ(DrawTpl_Count(*store), 0);
    // A file without entries is the header alone and ends where the first entry would begin.
    EXPECT_EQ(std::filesystem::file_size(path), kTplEntriesAt);
}

TEST_F(DrawTemplates, TheFuzzSeedsAreTemplateFilesThatWriteBackTheSame) {
    int seen = 0;
    for (const auto& f :
         std::filesystem::directory_iterator(test::sourcePath("objects/tests/templates"))) {
        SCOPED_TRACE(f.path().string());
        auto store = DrawTpl_OpenFile(f.path().string());
        ASSERT_TRUE(store);
        // Loads all parts of the entries, so that a seed with unreadable contents fails here,
        // where a check of the count would pass it.
        for (int i = 0; i < DrawTpl_Count(*store); ++i)
            ASSERT_TRUE(DrawTpl_LoadEntry(*store, i, kTplAllParts));
        auto again = DrawTpl_Parse(DrawTpl_Serialize(*store), "again.dtm");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->description, store->description);
        EXPECT_EQ(DrawTpl_Count(*again), DrawTpl_Count(*store));
        ++seen;
    }
    // An empty folder would skip the loop and let the test pass without having checked a file.
    EXPECT_GT(seen, 0) << "no seeds found";
}

TEST_F(DrawTemplates, ANewDescriptionGoesThroughATemporaryFileAndKeepsTheEntries) {
    const std::string path = write("desc.dtm", fileOf("Old", {entry("a", 1), entry("b", 2, 3)}));
    ASSERT_EQ(DrawTpl_SetDescription(path, "New name"), 1);
    EXPECT_FALSE(std::filesystem::exists(home_.path("desc.$$$")));
    auto store = DrawTpl_OpenFile(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->description, "New name");
    ASSERT_EQ(DrawTpl_Count(*store), 2);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 1, kTplAllParts)->options, 3u);
    EXPECT_EQ(DrawTpl_ShortDescription(path), "New name");
    // The short description is cut to 23 characters, so 40 letters come back as 23, though the
    // file was given the longer text.
    ASSERT_EQ(DrawTpl_SetDescription(path, std::string(40, 'L')), 1);
    EXPECT_EQ(DrawTpl_ShortDescription(path), std::string(23, 'L'));

    // The new file cannot be written: the category is left whole.
    const std::string before = test::TestHome::read(path);
    // Takes the temporary file's name, so that the rewrite cannot begin and the old bytes must
    // still be there.
    std::filesystem::create_directories(home_.path("desc.$$$"));
    EXPECT_EQ(DrawTpl_SetDescription(path, "Lost?"), 0);
    EXPECT_EQ(test::TestHome::read(path), before);
    // A damaged file is refused, not rewritten.
    const std::string bad = write("bad.dtm", Bytes(100, 1));
    L20_SetError(0);
    EXPECT_EQ(DrawTpl_SetDescription(bad, "x"), 0);
    EXPECT_EQ(L20_GetError(), kErrDamagedData);
    EXPECT_EQ(test::TestHome::read(bad), std::string(100, '\1'));
}

TEST_F(DrawTemplates, CopyingAFileTakesEveryEntryUnderANewDescription) {
    const std::string from = write("from.dtm", fileOf("From", {entry("a", 1), entry("b", 2, 2)}));
    const std::string to = home_.path("to.dtm");
    ASSERT_EQ(DrawTpl_CopyFile(from, to, "To"), 1);
    auto store = DrawTpl_OpenFile(to);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->description, "To");
    ASSERT_EQ(DrawTpl_Count(*store), 2);
    const DrawTplEntry* e = DrawTpl_LoadEntry(*store, 1, kTplAllParts);
    EXPECT_EQ(e->name, "b");
    EXPECT_EQ(e->data, Bytes(5, 3));
    EXPECT_EQ(e->options, 2u);
    // The source is missing, so the copy fails and must not leave an empty or half-made target
    // behind.
    EXPECT_EQ(DrawTpl_CopyFile(home_.path("none.dtm"), home_.path("x.dtm"), "x"), 0);
    EXPECT_FALSE(std::filesystem::exists(home_.path("x.dtm")));
}

// With no list in the settings, the categories come from the template files in the shipped folder
// of the current language. Once a change has written the list, the settings count and the folder
// is not looked at again.
TEST_F(DrawTemplates, AFreshConfigurationStartsWithTheShippedCategories) {
    Res_SetLanguage(ResLanguage::English);
    // b.dtm is written before a.dtm, so the order expected below is not the order in which the
    // files were made.
    write("data/drawtpl/en/b.dtm", fileOf("Signs", {entry("s", 1)}));
    write("data/drawtpl/en/a.dtm", fileOf("Arrows", {entry("r", 1)}));
    write("data/drawtpl/en/broken.dtm", Bytes(60, 0));
    write("data/drawtpl/en/notes.txt", {});
    write("data/drawtpl/ko/a.dtm", fileOf("화살표", {entry("오른쪽", 1)}));
    const std::vector<DrawTplCategory>& list = DrawTpl_Categories();
    ASSERT_EQ(list.size(), 2u) << "the damaged file and other files are left out";
    EXPECT_EQ(list[0].description, "Arrows");
    EXPECT_EQ(list[1].path, home_.path("data/drawtpl/en/b.dtm"));
    // Trying the damaged file raises an error inside the library, which must not reach the caller.
    EXPECT_EQ(L20_GetError(), 0u);

    // Every change writes the list; one emptied by the user stays empty.
    ASSERT_EQ(DrawTpl_RemoveCategory(0, false), 1);
    ASSERT_EQ(DrawTpl_RemoveCategory(0, false), 1);
    EXPECT_TRUE(std::filesystem::exists(home_.path("data/drawtpl/en/a.dtm")));
    // Makes the next call read the settings again. A stored list without rows must be told from no
    // stored list, or the shipped categories would come back.
    DrawTpl_ForgetLists();
    EXPECT_TRUE(DrawTpl_Categories().empty());
}

// The shipped categories, their templates and the bullet and line lists
// are named in the interface's language.
TEST_F(DrawTemplates, TheShippedListsSpeakTheInterfacesLanguage) {
    // Replaces the empty data folder of SetUp with the one in the source tree, so the real shipped
    // lists are read.
    home_.setEnv("JWDW_DATA_DIR", test::sourcePath("data"));
    struct Case {
        ResLanguage language;
        const char* category;  // of arrows.dtm
        const char* firstTemplate;
        const char* firstBullet;
        const char* firstLine;
    };
    const Case cases[] = {
        {ResLanguage::Korean, "화살표", "오른쪽 화살표", "점", "실선"},
        {ResLanguage::English, "Arrows", "Right arrow", "Dot", "Plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        Res_SetLanguage(c.language);
        DrawTpl_ForgetLists();
        const std::vector<DrawTplCategory>& list = DrawTpl_Categories();
        ASSERT_FALSE(list.empty());
        // Looked up by file name, since the position in the list may differ as files are added.
        const auto arrows = std::find_if(list.begin(), list.end(), [](const DrawTplCategory& k) {
            return std::filesystem::path(k.path).filename() == "arrows.dtm";
        });
        ASSERT_NE(arrows, list.end());
        EXPECT_EQ(arrows->description, c.category);
        auto store = DrawTpl_OpenFile(arrows->path);
        ASSERT_TRUE(store);
        EXPECT_EQ(DrawTpl_EntryName(*store, 0), c.firstTemplate);
        EXPECT_EQ(DrawTpl_BulletDesc(0), c.firstBullet);
        EXPECT_EQ(DrawTpl_LineDesc(0), c.firstLine);
        std::string path;
        ASSERT_EQ(DrawTpl_BulletPath(0, &path), 1);
        EXPECT_EQ(path, test::sourcePath("data/jwdw/bullet_dot.png")) << "one picture for both";
    }
}

// A change of interface language while the program runs shows in the
// shipped category list at once, with nothing forgotten by hand; a list
// the user keeps in the settings stays as written.
TEST_F(DrawTemplates, TheShippedCategoriesFollowALanguageChange) {
    write("data/drawtpl/ko/a.dtm", fileOf("화살표", {entry("오른쪽", 1)}));
    write("data/drawtpl/en/a.dtm", fileOf("Arrows", {entry("Right", 1)}));
    const struct {
        ResLanguage language;
        const char* description;
        const char* folder;
    } steps[] = {
        {ResLanguage::Korean, "화살표", "data/drawtpl/ko/a.dtm"},
        {ResLanguage::English, "Arrows", "data/drawtpl/en/a.dtm"},
        {ResLanguage::Korean, "화살표", "data/drawtpl/ko/a.dtm"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.description);
        // The lists are deliberately not forgotten here: the call below must notice the new
        // language by itself.
        Res_SetLanguage(step.language);
        const std::vector<DrawTplCategory>& list = DrawTpl_Categories();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].description, step.description);
        EXPECT_EQ(list[0].path, home_.path(step.folder));
    }
    // The user's own list (written by a change) is the same in both.
    const std::string mine = write("mine.dtm", fileOf("Mine", {}));
    // The language is Korean after the last step. Adding a row writes the whole list to the
    // settings, the shipped Korean row included, and from then on it is the user's own.
    ASSERT_EQ(DrawTpl_AddCategory(1, mine), 1);
    Res_SetLanguage(ResLanguage::English);
    const std::vector<DrawTplCategory>& kept = DrawTpl_Categories();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].path, home_.path("data/drawtpl/ko/a.dtm"));
    EXPECT_EQ(kept[0].description, "화살표");
    EXPECT_EQ(kept[1].path, mine);
}

// The data folder is empty, so the list starts without rows and position 0 is its end. A
// description passed when adding wins over the one in the file; otherwise the file's own is read.
TEST_F(DrawTemplates, CategoriesAreAddedRenamedAndRemovedInTheConfiguration) {
    const std::string a = write("a.dtm", fileOf("First", {entry("x", 1)}));
    const std::string b = write("b.dtm", fileOf("Second", {}));
    ASSERT_EQ(DrawTpl_AddCategory(0, a), 1);
    // Goes in front of the first row, so the order is now b, a and row 1 in the calls below is
    // a.dtm.
    ASSERT_EQ(DrawTpl_AddCategory(0, b, "Given"), 1);
    EXPECT_EQ(DrawTpl_AddCategory(5, a), 0) << "past the end";
    EXPECT_EQ(DrawTpl_Categories()[1].description, "First") << "the file's own";
    EXPECT_EQ(DrawTpl_Categories()[0].description, "Given");
    // Renaming rewrites the file's header too.
    ASSERT_EQ(DrawTpl_SetCategory(1, "", "Renamed"), 1);
    EXPECT_EQ(DrawTpl_ReadDescription(a), "Renamed");
    // Reads the settings file directly, so the check does not rest on the list held in memory.
    const std::vector<DrawTplCategory> saved = DrawTpl_LoadCategories(kTplIniFile);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].path, b);
    EXPECT_EQ(saved[1].description, "Renamed");

    // Removing with the file drops the file's rows from the recent list.
    DrawTpl_NoteUse(a, 0);
    DrawTpl_NoteUse(b, 0);
    // With true the template file is deleted too. Its recent row has to go as well, or the list
    // would offer an entry that can no longer be opened.
    ASSERT_EQ(DrawTpl_RemoveCategory(1, true), 1);
    EXPECT_FALSE(std::filesystem::exists(a));
    ASSERT_EQ(DrawTpl_RecentCount(), 1);
    std::string path;
    int e = -1;
    ASSERT_EQ(DrawTpl_GetRecent(0, &path, &e), 1);
    EXPECT_EQ(path, b);
    EXPECT_EQ(DrawTpl_GetRecent(1, &path, &e), 0);
    EXPECT_EQ(DrawTpl_LoadCategories(kTplIniFile).size(), 1u);
}

// A row of the recent list keeps the name and preview of its entry once they have been asked for.
// This spares opening the file again but requires the cache to be dropped when the entry changes.
TEST_F(DrawTemplates, TheRecentListCachesNamesAndPreviewsUntilTheEntryChanges) {
    const std::string path = write("c.dtm", fileOf("c", {entry("one", 1), entry("two", 2)}));
    // Lists entry 1 alone; entry 0 of the same file stays unlisted and therefore has no cache.
    DrawTpl_NoteUse(path, 1);
    EXPECT_EQ(DrawTpl_RecentName(path, 1), "two");
    EXPECT_EQ(DrawTpl_RecentPreview(path, 1), Bytes(8, 2));
    // The cache answers while the file is gone; an unlisted entry reads it.
    const std::string bytes = test::TestHome::read(path);
    // With the file gone, a right answer for entry 1 can only come from the cache.
    std::filesystem::remove(path);
    EXPECT_EQ(DrawTpl_RecentName(path, 1), "two");
    EXPECT_EQ(DrawTpl_RecentName(path, 0), "");
    home_.write(path, bytes);
    EXPECT_EQ(DrawTpl_RecentName(path, 0), "one");
    // A renamed entry drops the row's cache.
    auto store = DrawTpl_OpenFile(path);
    ASSERT_TRUE(store);
    // Changes the entry through the store, not through the recent list. After closing, the old
    // name "two" must not be answered any more, while the row itself stays.
    ASSERT_EQ(DrawTpl_SetName(*store, 1, "renamed"), 1);
    ASSERT_EQ(DrawTpl_Close(std::move(store)), 1);
    EXPECT_EQ(DrawTpl_RecentName(path, 1), "renamed");

    // Saved at shutdown, read again on the next run.
    DrawTpl_FreeAll();
    EXPECT_EQ(L20_GetIniString("Recently Used Drawing Templates", "Item0", "", kTplIniFile),
              path + ",1");
    EXPECT_EQ(DrawTpl_RecentCount(), 1);
}

TEST_F(DrawTemplates, PreviewsAreEightBitBitmapsAndDamagedOnesShowNothing) {
    // Pixels are 0xAARRGGBB in rows from the top, so x, y stands at y * 32 + x. Two different
    // corners are coloured because bitmap rows are usually stored from the bottom up, and a
    // picture turned over or mirrored would show there.
    std::vector<std::uint32_t> px(32 * 32, 0xFFFFFFFF);
    px[0] = 0xFFFF0000;                // top left red
    px[31 * 32 + 31] = 0xFF0000FF;     // bottom right blue
    px[5 * 32 + 7] = 0xFF808080;       // a grey
    const Bytes dib = DrawTpl_PreviewFromPixels(px);
    // 40 bytes of information header, 256 colours of 4 bytes, and one byte a pixel. A row of 32
    // bytes is already a multiple of four, so it needs no padding.
    ASSERT_EQ(dib.size(), 40u + 1024u + 32u * 32u);
    EXPECT_EQ(dib[14], 8) << "bits a pixel";
    int w = 0, h = 0;
    const std::vector<std::uint32_t> back = DrawTpl_PreviewPixels(dib, &w, &h);
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 32);
    EXPECT_EQ(back[0], 0xFFFF0000u);
    EXPECT_EQ(back[31 * 32 + 31], 0xFF0000FFu);
    EXPECT_EQ(back[1], 0xFFFFFFFFu);
    // Eight bits a pixel leave 256 colours, so a grey may come back as a near one, while red, blue
    // and white must be exact.
    EXPECT_NEAR(static_cast<int>(back[5 * 32 + 7] & 0xFF), 0x80, 4);

    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // The offsets are those of the bitmap information header: its own size at 0, width 4, height
    // 8, bits a pixel 14, compression 16, colours used 32. Sizes are checked before they are used
    // to reach pixels; 300 colours are more than eight bits can number.
    const Case cases[] = {
        {"24 bits a pixel", 14, 24},     {"compressed", 16, 1},
        {"no width", 4, 0},              {"too wide", 4, 5000},
        {"too tall", 8, 0x7FFFFFFF},     {"an information header past the end", 0, 5000},
        {"too many colours", 32, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = dib;
        // Bits a pixel is a field of two bytes. Writing four would run into the compression field
        // at 16 and change two things at once.
        if (c.at == 14) bad[14] = static_cast<std::uint8_t>(c.value);
        else putU32(&bad, c.at, c.value);
        EXPECT_TRUE(DrawTpl_PreviewPixels(bad, &w, &h).empty());
    }
    EXPECT_TRUE(DrawTpl_PreviewPixels(Bytes(dib.begin(), dib.end() - 1), &w, &h).empty())
        << "the last row cut";
    // Eight bytes, as entry() gives its previews, are shorter than the header itself.
    EXPECT_TRUE(DrawTpl_PreviewPixels(Bytes(8, 8), &w, &h).empty());
    EXPECT_TRUE(DrawTpl_PreviewPixels(Bytes(8, 2), &w, &h).empty());
}

// The files number their items from 1 while the functions count from 0, and BulletItems is one
// more than the number of items: 5 means Bullet1 to Bullet4, reached as 0 to 3.
TEST_F(DrawTemplates, BulletAndLineListsCountFromOneAndFindTheirPictures) {
    // One list for every language, as another installation keeps it.
    home_.write(home_.path("data/jwdw/JWDWBULL.INI"),
                "[Bullet Template]\nBulletItems=5\nBullet1Path=C:\\JWDW\\dot.png\nBullet1Desc=Dot\n"
                "Bullet4Path=" + home_.path("own.png") + "\nBullet4Desc=Own\n");
    home_.write(home_.path("own.png"), "x");
    EXPECT_EQ(DrawTpl_BulletCount(), 4);
    std::string path;
    // The stored folder does not exist here, so just the file name is kept and looked for in the
    // common picture folder. dot.png was never made, so the path is returned without a check that
    // the picture is there.
    ASSERT_EQ(DrawTpl_BulletPath(0, &path), 1);
    EXPECT_EQ(path, home_.path("data/jwdw/dot.png")) << "another machine's path: the name here";
    EXPECT_EQ(DrawTpl_BulletDesc(0), "Dot");
    ASSERT_EQ(DrawTpl_BulletPath(3, &path), 1);
    // This picture exists where the list says, so its stored path is used unchanged.
    EXPECT_EQ(path, home_.path("own.png"));
    EXPECT_EQ(DrawTpl_BulletPath(1, &path), 0) << "no path stored";
    EXPECT_EQ(DrawTpl_BulletPath(4, &path), 0);
    EXPECT_EQ(DrawTpl_BulletPath(-1, &path), 0);
    EXPECT_EQ(DrawTpl_LineCount(), -1) << "no list";
    EXPECT_EQ(DrawTpl_LinePath(0, &path), 0);

    // The list of the interface's language takes its place; its pictures
    // are still those of the common folder.
    Res_SetLanguage(ResLanguage::Korean);
    home_.write(home_.path("data/jwdw/ko/JWDWBULL.INI"),
                "[Bullet Template]\nBulletItems=2\nBullet1Path=dot.png\nBullet1Desc=점\n");
    // The new list is seen without DrawTpl_ForgetLists. BulletItems=2 leaves one item.
    EXPECT_EQ(DrawTpl_BulletCount(), 1);
    EXPECT_EQ(DrawTpl_BulletDesc(0), "점");
    ASSERT_EQ(DrawTpl_BulletPath(0, &path), 1);
    EXPECT_EQ(path, home_.path("data/jwdw/dot.png"));
    Res_SetLanguage(ResLanguage::English);
    // There is no English list, so the common one answers again.
    EXPECT_EQ(DrawTpl_BulletDesc(0), "Dot");
}

// The shipped files: each category loads whole, each drawing reads back,
// and the files are what the generator makes now (drawings and names; the
// previews follow the drawing library's rendering). Each language holds the
// same drawings under its own names.
TEST_F(DrawTemplates, TheShippedTemplatesLoadAndAreWhatTheGeneratorMakes) {
    const std::string fresh = home_.path("made");
    // The generator's path comes from the environment. The target folder is quoted for the shell,
    // and standard output is dropped while error messages still show.
    const std::string command =
        test::pathFromEnv("JW_MAKE_TEMPLATES") + " '" + fresh + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Collects the names met in each language, Korean at 0 and English at 1, for the check of the
    // alphabets at the end.
    std::vector<std::string> names[2];
    for (int language = 0; language < 2; ++language) {
        const std::string folder = language == 0 ? "ko/" : "en/";
        const std::string shipped = test::sourcePath("data/drawtpl/" + folder);
        std::vector<std::filesystem::path> files;
        for (const auto& f : std::filesystem::directory_iterator(shipped))
            files.push_back(f.path());
        // A directory is listed in no fixed order; sorting makes runs and their messages
        // comparable.
        std::sort(files.begin(), files.end());
        EXPECT_GE(files.size(), 3u) << folder;
        for (const auto& f : files) {
            SCOPED_TRACE(f.string());
            auto store = DrawTpl_OpenFile(f.string());
            ASSERT_TRUE(store);
            auto made = DrawTpl_OpenFile(fresh + "/drawtpl/" + folder + f.filename().string());
            ASSERT_TRUE(made) << "the generator no longer makes it";
            // The file of the same name in the other language. As both languages take their turn
            // in the loop, a file present in just one of them is found either way.
            auto other = DrawTpl_OpenFile(test::sourcePath("data/drawtpl/") +
                                          (language == 0 ? "en/" : "ko/") + f.filename().string());
            ASSERT_TRUE(other) << "the other language lacks it";
            EXPECT_FALSE(store->description.empty());
            EXPECT_EQ(store->description, made->description);
            names[language].push_back(store->description);
            ASSERT_GT(DrawTpl_Count(*store), 0);
            ASSERT_EQ(DrawTpl_Count(*made), DrawTpl_Count(*store));
            ASSERT_EQ(DrawTpl_Count(*other), DrawTpl_Count(*store));
            for (int i = 0; i < DrawTpl_Count(*store); ++i) {
                const DrawTplEntry* e = DrawTpl_LoadEntry(*store, i, kTplAllParts);
                ASSERT_TRUE(e);
                const DrawTplEntry* m = DrawTpl_LoadEntry(*made, i, kTplAllParts);
                ASSERT_TRUE(m);
                const DrawTplEntry* o = DrawTpl_LoadEntry(*other, i, kTplAllParts);
                ASSERT_TRUE(o);
                EXPECT_EQ(e->name, m->name);
                EXPECT_EQ(e->data, m->data) << e->name;
                // The data holds the drawing and no translated text, so it must be byte for byte
                // the same in both languages.
                EXPECT_EQ(e->data, o->data) << e->name << ": the same drawing in both languages";
                EXPECT_EQ(e->options, m->options);
                names[language].push_back(e->name);
                int w = 0, h = 0;
                const std::vector<std::uint32_t> px = DrawTpl_PreviewPixels(e->preview, &w, &h);
                EXPECT_EQ(w, kTplPreviewSide) << e->name;
                // The alpha byte is masked off, so pixels that differ from white in colour are
                // counted. More than 20 are asked for, which an empty picture would not reach.
                EXPECT_GT(std::count_if(px.begin(), px.end(),
                                        [](std::uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; }),
                          20)
                    << e->name << ": the picture shows the drawing";
                // Returns a tree that the caller must free. The check on its shapes is an EXPECT,
                // which goes on after a failure, so the tree is freed all the same.
                DrawTree* tree = DrawTpl_TreeFromData(e->data);
                ASSERT_NE(tree, nullptr) << e->name;
                EXPECT_GT(tree->shapeCount, 0);
                DrawObj_FreeDrawing(tree);
            }
        }
    }
    EXPECT_EQ(L20_GetError(), 0u);

    // The bullet and line lists of each language name pictures that are
    // there, and what the generator writes.
    home_.setEnv("JWDW_DATA_DIR", test::sourcePath("data"));
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        Res_SetLanguage(language);
        const std::string folder = Res_LanguageFolder() + "/";
        for (const char* list : {"JWDWBULL.INI", "JWDWLINE.INI"})
            EXPECT_EQ(readFile(test::sourcePath("data/jwdw/" + folder + list)),
                      readFile(fresh + "/jwdw/" + folder + list))
                << folder << list;
        ASSERT_GT(DrawTpl_BulletCount(), 0);
        ASSERT_GT(DrawTpl_LineCount(), 0);
        std::string path;
        for (int i = 0; i < DrawTpl_BulletCount(); ++i) {
            // A missing path stops the test, because the string would otherwise still hold the
            // path of the item before.
            ASSERT_EQ(DrawTpl_BulletPath(i, &path), 1);
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
            names[language == ResLanguage::Korean ? 0 : 1].push_back(DrawTpl_BulletDesc(i));
        }
        for (int i = 0; i < DrawTpl_LineCount(); ++i) {
            ASSERT_EQ(DrawTpl_LinePath(i, &path), 1);
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
            names[language == ResLanguage::Korean ? 0 : 1].push_back(DrawTpl_LineDesc(i));
        }
    }

    // Every Korean name is written in Hangul, every English one in Latin
    // letters: no list was left in the other language.
    ASSERT_EQ(names[0].size(), names[1].size());
    for (const std::string& n : names[0]) EXPECT_TRUE(hasHangul(n)) << n;
    for (const std::string& n : names[1]) {
        EXPECT_FALSE(n.empty());
        EXPECT_FALSE(hasHangul(n)) << n;
    }
}

}  // namespace
