// Drawing template files byte by byte, damaged ones refused whole, the
// store's editing and its write-back through a file renamed over the old
// one, the list of templates used last and the category list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "objects/drawing/draw_templates.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

DrawTplEntry entry(const std::string& name, std::uint8_t fill, std::uint32_t options = 0) {
    DrawTplEntry e;
    e.loaded = kTplAllParts;
    e.name = name;
    e.preview = Bytes(8, fill);
    e.data = Bytes(5, static_cast<std::uint8_t>(fill + 1));
    e.options = options;
    return e;
}

Bytes fileOf(const std::string& description, const std::vector<DrawTplEntry>& entries) {
    DrawTplFile store;
    store.description = description;
    store.entries = entries;
    return DrawTpl_Serialize(store);
}

void putU32(Bytes* b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        (*b)[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

class DrawTemplates : public ::testing::Test {
  protected:
    void SetUp() override { DrawTpl_Recent().noteFileChange("", -1, 1); }
    void TearDown() override {
        L20_SetError(0);
        L20_ErrorDiscard();
    }
    std::string write(const std::string& name, const Bytes& bytes) {
        const std::string p = home_.path(name);
        home_.write(p, std::string(bytes.begin(), bytes.end()));
        return p;
    }
    test::TestHome home_;
};

TEST_F(DrawTemplates, AFileReadsBackAsItWasWritten) {
    const Bytes b = fileOf("Arrows", {entry("right", 1, kTplTakeLine), entry("left", 7, 3)});
    ASSERT_GE(b.size(), kTplEntriesAt);
    EXPECT_TRUE(std::equal(DrawTpl_Signature().begin(), DrawTpl_Signature().end(), b.begin()));
    EXPECT_EQ(std::string(b.begin() + 48, b.begin() + 54), "Arrows");
    EXPECT_EQ(b[48 + 120], 2) << "the count at header offset 120";
    // T = name + 1 + preview + data + 16.
    EXPECT_EQ(b[kTplEntriesAt], 6 + 8 + 5 + 16);
    auto store = DrawTpl_Parse(b, "a.dtm");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->description, "Arrows");
    ASSERT_EQ(DrawTpl_Count(*store), 2);
    EXPECT_EQ(DrawTpl_EntryName(*store, 1), "left");
    const DrawTplEntry* e = DrawTpl_LoadEntry(*store, 0, kTplAllParts);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->preview, Bytes(8, 1));
    EXPECT_EQ(e->data, Bytes(5, 2));
    EXPECT_EQ(e->options, kTplTakeLine);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 1, kTplOptions)->options, 3u);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 2, kTplName), nullptr);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, -1, kTplName), nullptr);
}

TEST_F(DrawTemplates, AnEntryWithoutRoomForOptionsHasNone) {
    Bytes b = fileOf("x", {entry("a", 1, 7)});
    // Cut the option bits: T exactly 16 + name + preview + data.
    b.resize(b.size() - 4);
    putU32(&b, kTplEntriesAt, 2 + 8 + 5 + 12);
    auto store = DrawTpl_Parse(b, "x.dtm");
    ASSERT_TRUE(store);
    EXPECT_EQ(DrawTpl_LoadEntry(*store, 0, kTplAllParts)->options, 0u);
}

TEST_F(DrawTemplates, DamagedFilesAreRefusedWithAMessage) {
    const Bytes good = fileOf("Shapes", {entry("one", 1), entry("two", 2)});
    const std::size_t first = kTplEntriesAt;
    const std::size_t second = first + 4 + (4 + 8 + 5 + 16);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    auto with = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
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
        L20_SetError(0);
        EXPECT_FALSE(DrawTpl_Parse(c.bytes, "bad.dtm"));
        EXPECT_EQ(L20_GetError(), kErrDamagedData);
    }
    // A missing file.
    L20_SetError(0);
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
    const Bytes longName = fileOf(std::string(300, 'D'), {entry(std::string(200, 'n'), 1)});
    store = DrawTpl_Parse(longName, "l.dtm");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->description.size(), kTplTextMax);
    EXPECT_EQ(DrawTpl_EntryName(*store, 0).size(), kTplTextMax);
}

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
    EXPECT_EQ(DrawTpl_InsertEntry(*store, 4, entry("x", 9)), 1);
    EXPECT_EQ(DrawTpl_DeleteEntry(*store, 0), 1);
    EXPECT_EQ(DrawTpl_DeleteEntry(*store, 4), 0);
    EXPECT_EQ(DrawTpl_SetName(*store, 0, "renamed"), 1);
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
    EXPECT_EQ(DrawTpl_Close(std::move(store)), 1);
    EXPECT_FALSE(std::filesystem::exists(home_.path("cat.$$$")));
    auto back = DrawTpl_OpenFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(DrawTpl_Count(*back), 2);

    // The temporary file cannot be made: the old file stays as it was.
    const std::string before = test::TestHome::read(path);
    std::filesystem::create_directories(home_.path("cat.$$$"));
    ASSERT_EQ(DrawTpl_DeleteEntry(*back, 0), 1);
    EXPECT_EQ(DrawTpl_Close(std::move(back)), 0);
    EXPECT_EQ(test::TestHome::read(path), before);
    // A store that was not changed writes nothing.
    EXPECT_EQ(DrawTpl_Close(DrawTpl_OpenFile(path)), 1);
}

TEST_F(DrawTemplates, TheRecentListKeepsFourteenMostRecentFirst) {
    DrawTplRecent recent;
    for (int i = 0; i < 15; ++i) recent.noteUse("f.dtm", i);
    ASSERT_EQ(recent.rows().size(), 14u);
    EXPECT_EQ(recent.rows().front().entry, 14);
    EXPECT_EQ(recent.rows().back().entry, 1) << "the oldest dropped";
    // A listed one moves to the front with its cache.
    DrawTplRecent r2;
    r2.noteUse("a.dtm", 0);
    r2.noteUse("b.dtm", 0);
    const_cast<DrawTplRecentRow&>(r2.rows()[1]).cached = true;
    r2.noteUse("A.DTM", 0);
    ASSERT_EQ(r2.rows().size(), 2u);
    EXPECT_EQ(r2.rows()[0].path, "a.dtm");
    EXPECT_TRUE(r2.rows()[0].cached);
}

TEST_F(DrawTemplates, TheRecentListFollowsChangesOfItsFiles) {
    DrawTplRecent r;
    r.noteUse("t.dtm", 5);
    r.noteUse("t.dtm", 2);
    r.noteUse("o.dtm", 2);
    // Deleting entry 2 of t drops its row and renumbers 5 to 4.
    r.noteFileChange("t.dtm", 2, 1);
    ASSERT_EQ(r.rows().size(), 2u);
    EXPECT_EQ(r.rows()[0].path, "o.dtm");
    EXPECT_EQ(r.rows()[1].entry, 4);
    // Inserting at 4 raises the rows at or above it.
    r.noteFileChange("t.dtm", 4, 0);
    EXPECT_EQ(r.rows()[1].entry, 5);
    r.noteFileChange("t.dtm", -1, 0);
    ASSERT_EQ(r.rows().size(), 1u);
    EXPECT_EQ(r.rows()[0].path, "o.dtm");
}

TEST_F(DrawTemplates, TheRecentListIsSavedAndLoadedWithoutBrokenRows) {
    const std::string tpl = write("r.dtm", fileOf("r", {entry("a", 1), entry("b", 2)}));
    const std::string notTpl = write("no.dtm", Bytes(500, 7));
    const std::string ini = home_.path("jwdw.ini");
    DrawTplRecent r;
    r.noteUse(tpl, 3);     // no such entry
    r.noteUse(notTpl, 0);  // no template
    r.noteUse(tpl, 1);
    ASSERT_EQ(r.save(ini), 1);
    EXPECT_EQ(L20_GetIniString("Recently Used Drawing Templates", "Item0", "", ini), tpl + ",1");
    EXPECT_EQ(L20_GetIniString("Recently Used Drawing Templates", "Item13", "x", ini), "");
    DrawTplRecent loaded;
    loaded.load(ini);
    ASSERT_EQ(loaded.rows().size(), 1u);
    EXPECT_EQ(loaded.rows()[0].path, tpl);
    EXPECT_EQ(loaded.rows()[0].entry, 1);
    EXPECT_EQ(L20_GetError(), 0u) << "errors of the check are dropped";
}

TEST_F(DrawTemplates, TheCategoryListEndsWithAnEmptyPair) {
    const std::string ini = home_.path("jwdw.ini");
    const std::vector<DrawTplCategory> list = {{"/a.dtm", "A"}, {"/b.dtm", "B"}, {"/c.dtm", "C"}};
    ASSERT_EQ(DrawTpl_SaveCategories(list, ini), 1);
    const std::vector<std::string> keys = L20_GetIniKeys("Drawing Template Files 97", ini);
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
    EXPECT_EQ(std::filesystem::file_size(path), kTplEntriesAt);
}

TEST_F(DrawTemplates, TheFuzzSeedsAreTemplateFilesThatWriteBackTheSame) {
    int seen = 0;
    for (const auto& f : std::filesystem::directory_iterator(JW_TEMPLATE_SEEDS_DIR)) {
        SCOPED_TRACE(f.path().string());
        auto store = DrawTpl_OpenFile(f.path().string());
        ASSERT_TRUE(store);
        for (int i = 0; i < DrawTpl_Count(*store); ++i)
            ASSERT_TRUE(DrawTpl_LoadEntry(*store, i, kTplAllParts));
        auto again = DrawTpl_Parse(DrawTpl_Serialize(*store), "again.dtm");
        ASSERT_TRUE(again);
        EXPECT_EQ(again->description, store->description);
        EXPECT_EQ(DrawTpl_Count(*again), DrawTpl_Count(*store));
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no seeds found";
}

}  // namespace
