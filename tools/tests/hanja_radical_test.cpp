// Hanja by radical: the radical file the build writes, the reader's bounds
// on a damaged file, the dialog driven as a user drives it, and action 203
// inserting the chosen character.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "tools/hanja_radical.h"
#include "tools/tests/tools_fixture.h"

namespace {

constexpr int kActHanjaByRadical = 203;
constexpr int kStrokeList = 1005, kGroupList = 1006, kRadicalGrid = 2001, kCharGrid = 2002;
constexpr UINT kGridItemText = 3027;
constexpr UINT kGridCurrent = 3032;
constexpr int kRadicalChild = 38;  // 子, radical 39
// The character dictionary's list dialog: its headline.
constexpr int kDictionaryHeadline = 1000;

HChar hanja(char32_t u) {
    return Code_FromUnicode(u);
}

std::vector<std::uint8_t> radicalFile() {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(File_ReadBytes(Hanja_RadicalFilePath(), kRadicalFileMaxBytes, bytes), 0);
    return bytes;
}

// The stroke group of a radical that holds `strokes`, or -1.
int groupWithStrokes(const RadicalEntry& e, int strokes) {
    const auto at = std::ranges::find(e.strokes, static_cast<std::uint8_t>(strokes));
    return at == e.strokes.end() ? -1 : static_cast<int>(at - e.strokes.begin());
}

TEST(RadicalFile, HoldsTheRadicalsAndFilesEachHanjaUnderItsRadicalAndStrokes) {
    const std::vector<std::uint8_t> file = radicalFile();
    ASSERT_GT(file.size(), kRadicalHeaderBytes);
    ASSERT_LE(file.size(), 0xFFFFu);
    RadicalEntry e;
    ASSERT_EQ(Hanja_ParseRadicalEntry(file, RadicalSelection{}, &e), 1);
    ASSERT_EQ(e.radicals.size(), 214u);
    // The first and last radicals, and 子.
    EXPECT_EQ(e.radicals[0], hanja(U'一'));
    EXPECT_EQ(e.radicals[kRadicalChild], hanja(U'子'));
    EXPECT_EQ(e.radicals[213], hanja(U'龠'));
    // Radical 1 with no other stroke is 一 alone; with one stroke come 丁
    // and 七, in the internal code's (reading) order.
    EXPECT_EQ(e.strokes.front(), 0);
    EXPECT_EQ(e.characters, std::vector<HChar>{hanja(U'一')});
    ASSERT_EQ(Hanja_ParseRadicalEntry(file, {0, 1, 0, 0}, &e), 1);
    EXPECT_EQ(e.strokes[1], 1);
    ASSERT_GE(e.characters.size(), 2u);
    EXPECT_EQ(e.characters[0], hanja(U'丁'));
    EXPECT_EQ(e.characters[1], hanja(U'七'));

    // 學 (子 and 13 strokes) and 孫 (子 and 7), each found once.
    const struct {
        char32_t character;
        int radical, strokes;
    } cases[] = {{U'學', kRadicalChild, 13}, {U'孫', kRadicalChild, 7}, {U'江', 84, 3}, {U'語', 148, 7}};
    for (const auto& c : cases) {
        RadicalSelection sel{c.radical, 0, 0, 0};
        ASSERT_EQ(Hanja_ParseRadicalEntry(file, sel, &e), 1);
        sel.group = groupWithStrokes(e, c.strokes);
        ASSERT_GE(sel.group, 0) << c.strokes;
        ASSERT_EQ(Hanja_ParseRadicalEntry(file, sel, &e), 1);
        EXPECT_EQ(std::ranges::count(e.characters, hanja(c.character)), 1)
            << static_cast<unsigned>(c.character);
    }
}

TEST(RadicalFile, EveryCharacterIsAHanjaOfTheInternalCodeAndStrokesRise) {
    const std::vector<std::uint8_t> file = radicalFile();
    RadicalEntry e;
    ASSERT_EQ(Hanja_ParseRadicalEntry(file, RadicalSelection{}, &e), 1);
    std::size_t total = 0;
    for (int r = 0; r < 214; ++r) {
        RadicalSelection sel{r, 0, 0, 0};
        Hanja_ParseRadicalEntry(file, sel, &e);
        EXPECT_TRUE(std::ranges::is_sorted(e.strokes)) << r;
        EXPECT_EQ(std::ranges::adjacent_find(e.strokes), e.strokes.end()) << r;
        for (sel.group = 0; sel.group < static_cast<int>(e.strokes.size()); ++sel.group) {
            RadicalEntry g;
            ASSERT_EQ(Hanja_ParseRadicalEntry(file, sel, &g), 1) << r << " " << sel.group;
            for (HChar c : g.characters) {
                const auto u = Code_TryToUnicode(c);
                ASSERT_TRUE(u.has_value());
                EXPECT_TRUE(c >= 0x4000 && c <= 0x7FFF) << std::hex << static_cast<unsigned>(c);
                EXPECT_EQ(Code_TryFromUnicode(*u), c);  // canonical codes only
            }
            total += g.characters.size();
        }
    }
    // The KS Hanja (less their second codes) and the extension's.
    EXPECT_GT(total, 10000u);
}

// A file of two radicals: the first with groups 0 and 2 strokes, the second
// with none.
std::vector<std::uint8_t> smallFile() {
    std::vector<std::uint8_t> b(kRadicalHeaderBytes, 0);
    auto put16 = [&b](std::size_t at, unsigned v) {
        b[at] = static_cast<std::uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put16(0, 2);
    put16(2, hanja(U'一'));
    put16(4, hanja(U'丨'));
    b[6] = 2;                               // radical 0: two groups
    put16(7, kRadicalHeaderBytes);          // its block
    b[9] = 0;                               // radical 1: none
    const std::size_t block = kRadicalHeaderBytes;
    b.resize(block + 8 + 6, 0);
    b[block] = 0;
    b[block + 1] = 2;
    b[block + 2] = 1;                       // group 0: one character
    put16(block + 3, block + 8);
    b[block + 5] = 2;                       // group 1: two
    put16(block + 6, block + 10);
    put16(block + 8, hanja(U'一'));
    put16(block + 10, hanja(U'丁'));
    put16(block + 12, hanja(U'七'));
    return b;
}

TEST(RadicalReader, ChecksEveryCountAndOffsetAgainstTheFile) {
    const std::vector<std::uint8_t> good = smallFile();
    RadicalEntry e;
    ASSERT_EQ(Hanja_ParseRadicalEntry(good, {0, 1, 0, 0}, &e), 1);
    EXPECT_EQ(e.strokes, (std::vector<std::uint8_t>{0, 2}));
    EXPECT_EQ(e.characters, (std::vector<HChar>{hanja(U'丁'), hanja(U'七')}));

    // A radical without groups: 0, with the radicals read and its lists
    // empty.
    e = RadicalEntry{{1}, {1}, {1}};
    EXPECT_EQ(Hanja_ParseRadicalEntry(good, {1, 0, 0, 0}, &e), 0);
    EXPECT_EQ(e.radicals.size(), 2u);
    EXPECT_TRUE(e.strokes.empty());
    EXPECT_TRUE(e.characters.empty());

    const std::size_t block = kRadicalHeaderBytes;
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        RadicalSelection sel;
    } cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, {}},
        {"negative radical count", [](auto& b) { b[1] = 0x80; }, {}},
        {"radical rows past the header", [](auto& b) { b[0] = 0xFF; }, {}},
        {"radical rows past a short file", [](auto& b) { b.resize(8); }, {}},
        {"radical index out of range", [](auto&) {}, {2, 0, 0, 0}},
        {"negative radical index", [](auto&) {}, {-1, 0, 0, 0}},
        {"block offset past the end", [](auto& b) { b[8] = 0xFF; }, {0, 1, 0, 0}},
        {"groups past the end", [block](auto& b) { b.resize(block + 6); }, {0, 0, 0, 0}},
        {"group index out of range", [](auto&) {}, {0, 2, 0, 0}},
        {"characters past the end", [block](auto& b) { b[block + 5] = 200; }, {0, 1, 0, 0}},
        {"character offset past the end", [block](auto& b) { b[block + 7] = 0xF0; }, {0, 1, 0, 0}},
        {"group without characters", [block](auto& b) { b[block + 5] = 0; }, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bad = good;
        c.damage(bad);
        RadicalEntry out;
        EXPECT_EQ(Hanja_ParseRadicalEntry(bad, c.sel, &out), 0) << c.what;
        EXPECT_TRUE(out.characters.empty()) << c.what;
    }
}

class RadicalActionTest : public toolstest::ToolsTest {
  protected:
    void SetUp() override {
        ToolsTest::SetUp();
        Tools_InstallHanjaRadical();
    }
    static int run(int flags) { return ToolsTest::run(kActHanjaByRadical, flags); }
    // The body as one paragraph, the caret at `caret`.
    void setText(const std::string& utf8, std::int32_t caret) {
        ToolsTest::setText(utf8);
        caretAt(caret);
    }
    static HChar gridItem(DialogDriver& d, int grid, int index) {
        return static_cast<HChar>(SendMessage(d.item(grid), kGridItemText, static_cast<WPARAM>(index), 0));
    }
    static int gridCurrent(DialogDriver& d, int grid) {
        return static_cast<int>(SendMessage(d.item(grid), kGridCurrent, 0, 0));
    }
    // Moves a grid's choice by arrow keys, as a user does, to `index`.
    static void arrowTo(DialogDriver& d, int grid, int index) {
        while (gridCurrent(d, grid) < index) ASSERT_TRUE(d.pressKey(grid, VK_RIGHT));
        while (gridCurrent(d, grid) > index) ASSERT_TRUE(d.pressKey(grid, VK_LEFT));
    }
};

TEST_F(RadicalActionTest, FindsTheCharacterByRadicalAndStrokesAndInsertsItAtTheCaret) {
    setText("가나", 1);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(kGroupList), 17);
        EXPECT_EQ(d.selection(kGroupList), 0);
        // Radical 16 (down two rows of eight) has two strokes: the second
        // group name is chosen with it.
        ASSERT_TRUE(d.pressKey(kRadicalGrid, VK_DOWN));
        ASSERT_TRUE(d.pressKey(kRadicalGrid, VK_DOWN));
        EXPECT_EQ(gridCurrent(d, kRadicalGrid), 16);
        EXPECT_EQ(d.selection(kGroupList), 1);
        // "3 strokes" moves to radical 30 (口); 子 lies nine further.
        ASSERT_TRUE(d.select(kGroupList, 2));
        EXPECT_EQ(gridCurrent(d, kRadicalGrid), 29);
        arrowTo(d, kRadicalGrid, kRadicalChild);
        EXPECT_EQ(gridItem(d, kRadicalGrid, kRadicalChild), hanja(U'子'));
        EXPECT_EQ(d.selection(kStrokeList), 0);
        ASSERT_TRUE(d.selectText(kStrokeList, "13"));
        int at = -1;
        for (int i = 0; i < 255 && at < 0; ++i)
            if (gridItem(d, kCharGrid, i) == hanja(U'學')) at = i;
        ASSERT_GE(at, 0);
        arrowTo(d, kCharGrid, at);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(run(kRunWithDialog), 1);
    EXPECT_EQ(text(), "가學나");

    // It reopens where it was left; Cancel inserts nothing.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(gridCurrent(d, kRadicalGrid), kRadicalChild);
        EXPECT_EQ(d.selection(kGroupList), 2);
        EXPECT_EQ(d.itemText(kStrokeList, d.selection(kStrokeList)), "13");
        EXPECT_EQ(gridItem(d, kCharGrid, gridCurrent(d, kCharGrid)), hanja(U'學'));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(run(kRunWithDialog), 0);
    EXPECT_EQ(text(), "가學나");
}

// The Dictionary button shows the chosen character in the character
// dictionary, a dialog of its own; the radical dialog stays open.
TEST_F(RadicalActionTest, TheDictionaryButtonShowsTheChosenCharacter) {
    setText("", 0);
    std::vector<int> opened;
    std::string chosen, headline;
    L20_SetDialogHook([&](DialogDriver& d) {
        opened.push_back(d.templateId());
        if (d.templateId() != 642) {
            headline = d.text(kDictionaryHeadline);
            EXPECT_TRUE(d.click(IDCANCEL));
            return;
        }
        ASSERT_TRUE(d.enabled(1007));
        chosen = Code_HStrToUtf8(HString(1, gridItem(d, kCharGrid, gridCurrent(d, kCharGrid))));
        EXPECT_TRUE(d.click(1007));
        EXPECT_TRUE(d.isOpen());
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    EXPECT_EQ(run(kRunWithDialog), 0);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], 642);
    EXPECT_FALSE(chosen.empty());
    EXPECT_EQ(headline, chosen);
}

TEST_F(RadicalActionTest, AMissingFileStopsTheActionWithItsError) {
    test::TestHome home;
    home.setEnv("JWDW_DICT_DIR", home.path("nothing"));
    setText("가", 0);
    bool opened = false;
    L20_SetDialogHook([&opened](DialogDriver& d) {
        opened = true;
        d.click(IDCANCEL);
    });
    EXPECT_EQ(run(kRunWithDialog), 0);
    EXPECT_FALSE(opened);
    EXPECT_EQ(L20_GetError(), 0x200000F3u);
    EXPECT_EQ(text(), "가");
    L20_SetError(0);

    // A damaged file opens the dialog, and nothing is inserted.
    home.write(home.path("nothing/HJBUSU.DAT"), std::string(40, '\xFF'));
    RadicalSelection sel;
    EXPECT_EQ(Hanja_OpenRadicalFile(), 1);
    EXPECT_EQ(Hanja_ReadRadicalTable(&sel), 0);
    EXPECT_EQ(run(kRunWithoutDialog), 0);
    EXPECT_EQ(text(), "가");
}

}  // namespace
