// Key-map files: what the reader accepts and refuses, the writer's rows in
// rounds, and the map chosen in the settings at start-up.
#include "commands/key_maps.h"

#include "commands/key_def_items.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"

namespace {

// A row holds the first stroke, the second stroke and the action; a second stroke of 0 means a key
// of one stroke. The middle row has two strokes, so both kinds pass through the files below.
const std::vector<KeyBinding> kRows = {{0x530, 0, 128}, {0x525, 0x520, 161}, {0x13b, 0, 211}};

// Three rows of 12 bytes behind an 89-byte header make 125 bytes. The refusal cases patch this
// file at fixed offsets: the name field from 19, its length byte at 84, the table size at 85 and
// the rows from 89.
std::vector<std::uint8_t> mapFile(std::string_view name = "Mine") {
    return KeyMap_FileBytes(name, kRows);
}

// Stores the lowest byte first, so 12 becomes 0c 00 00 00. The range is not checked: the four
// bytes from the given offset must already exist.
void putU32At(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(KeyMapFile, ReadsBackWhatWasWritten) {
    std::vector<KeyBinding> rows;
    ASSERT_TRUE(KeyMap_ParseFile(mapFile(), "Mine", &rows));
    ASSERT_EQ(rows.size(), kRows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, kRows[i].first);
        EXPECT_EQ(rows[i].second, kRows[i].second);
        EXPECT_EQ(rows[i].action, kRows[i].action);
    }
    EXPECT_TRUE(KeyMap_ParseFile(mapFile(), "", &rows));  // any name
}

TEST(KeyMapFile, RefusesWhatIsNotASoundMap) {
    struct Case {
        const char* what;
        // A spoiler that does nothing leaves the file sound, so in those cases only the requested
        // name can cause the refusal.
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::string_view name = "Mine";
    };
    const Case cases[] = {
        {"a wrong signature", [](auto& b) { b[3] = 'X'; }},
        {"a length byte that is not the name's length", [](auto& b) { b[84] = 5; }},
        {"a name without its ending zero",
         [](auto& b) {
             // Bytes 19 to 83 are the whole 65-byte name field, so no ending zero is left in it.
             // The length byte is set to 65 to agree with the fill.
             std::fill(b.begin() + 19, b.begin() + 84, 'a');
             b[84] = 65;
         }},
        {"another map's name", [](auto&) {}, "Yours"},
        {"a requested name of 65 bytes", [](auto&) {},
         std::string_view("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")},
        {"a table of one row (size 12)",
         [](auto& b) {
             // The size field and the real length agree on 12 bytes, so what is wrong here is the
             // single row and not a mismatch.
             putU32At(b, 85, 12);
             b.resize(89 + 12);
         }},
        {"a table of one row and a part (size 23)",
         [](auto& b) {
             // 23 bytes are one row of 12 and 11 bytes of a second. Again the size field matches
             // the file's real length.
             putU32At(b, 85, 23);
             b.resize(89 + 23);
         }},
        {"a table size larger than the file", [](auto& b) { putU32At(b, 85, 0x7ffffff0); }},
        {"a table cut short", [](auto& b) { b.resize(b.size() - 1); }},
        {"a header cut short", [](auto& b) { b.resize(60); }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = mapFile();
        c.spoil(bytes);
        // The output starts with a row in it, so finding it empty afterwards proves that a refused
        // read clears the caller's rows instead of leaving old ones.
        std::vector<KeyBinding> rows = {{1, 2, 3}};
        EXPECT_FALSE(KeyMap_ParseFile(bytes, c.name, &rows)) << c.what;
        EXPECT_TRUE(rows.empty()) << c.what;
    }
}

TEST(KeyMapFile, RowsAreWrittenInRoundsAndKeptOutItemsAreLeftOut) {
    const std::vector<KeyDefBindings> items = {
        {128, false, {{0x530, 0}, {0x531, 0}}},
        {161, false, {{0x525, 0x520}}},
        {110, true, {{0x13c, 0}}},
        {211, false, {{0x13b, 0}, {0x13d, 0}, {0x13e, 0}}},
    };
    // Round one takes the first key of 128, 161 and 211, round two the second key of 128 and 211,
    // and round three the third key of 211. Item 110 carries the kept-out mark and gives no row.
    const std::vector<KeyBinding> rows = KeyMap_BuildTable(items);
    std::vector<std::uint32_t> actions;
    for (const KeyBinding& r : rows) actions.push_back(r.action);
    EXPECT_EQ(actions, (std::vector<std::uint32_t>{128, 161, 211, 128, 211, 211}));
    // Row 3 opens the second round, so it holds the second key of 128.
    EXPECT_EQ(rows[3].first, 0x531u);
    EXPECT_TRUE(KeyMap_BuildTable({}).empty());
}

TEST(KeyMapFile, OnlyPlainFileNamesAreTakenFromTheSettings) {
    // Both kinds of slash, the drive colon, the two dot names and the empty name are refused, so a
    // name from the settings cannot lead out of its folder.
    for (std::string_view bad : {"", ".", "..", "../USER.JKM", "a/b.JKM", "a\\b.JKM", "C:X.JKM"})
        EXPECT_FALSE(KeyMap_IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(KeyMap_IsPlainFileName("WORDSTAR.JKM"));
}

class KeyMapLoadTest : public ::testing::Test {
  protected:
    // The key table and the active selection outlive a test, so both are reset here. This runs
    // before home_ is destroyed.
    void TearDown() override {
        KeyMap_FreeTable();
        Key_SelectTable(0, 0);
    }
    test::TestHome home_;
};

TEST_F(KeyMapLoadTest, TheUsersOwnMapBecomesTheActiveTableAndAMissingOneFallsBack) {
    // Type 1 selects the user's own map. When it cannot be read, loading falls back to type 0 and
    // also writes 0 to the settings.
    L20_WriteIniInt("User Key Define", "KeyMapType", 1, "JWDW.INI");
    EXPECT_EQ(KeyMap_Load(), 0);  // no USER.JKM yet
    EXPECT_EQ(KeyMap_GetType(), 0);
    // The default of 9 differs from every expected value, so reading 0 shows that the setting was
    // really written and is not just absent.
    EXPECT_EQ(L20_GetIniInt("User Key Define", "KeyMapType", 9, "JWDW.INI"), 0);
    EXPECT_EQ(Key_ActiveMapType(), 0);

    // One row would make a file that is never read back: it is not written.
    ASSERT_EQ(KeyMap_WriteUserFile("My keys", std::span(kRows).first(1)), 0);
    EXPECT_FALSE(std::filesystem::exists(L20_GetDir(kDirProgram) + kUserKeyMapFile));
    ASSERT_EQ(KeyMap_WriteUserFile("My keys", kRows), 1);
    // The failed load above wrote type 0, so the user's map has to be chosen again before the
    // second load.
    L20_WriteIniInt("User Key Define", "KeyMapType", 1, "JWDW.INI");
    EXPECT_EQ(KeyMap_Load(), 1);
    EXPECT_EQ(Key_ActiveMapType(), 1);
    EXPECT_EQ(Key_ActiveTable().size(), kRows.size());
    std::uint32_t keys[2] = {};
    // Action 161 is bound to 0x525 followed by 0x520, and the search delivers the strokes through
    // the two-element array.
    ASSERT_EQ(Key_FindActionKey(161, keys), 1);
    EXPECT_EQ(keys[0], 0x525u);
    // Saving records type 1 first and then gives up the table: the setting still reads 1 while the
    // active type is back to 0.
    KeyMap_Save();
    EXPECT_EQ(L20_GetIniInt("User Key Define", "KeyMapType", 9, "JWDW.INI"), 1);
    EXPECT_EQ(Key_ActiveMapType(), 0);  // the table is freed at exit
}

TEST_F(KeyMapLoadTest, APresetNamedWithAFolderIsNotRead) {
    // A map planted beside the settings is never reached through "..".
    const std::string planted = L20_GetDir(kDirProgram) + "X.JKM";
    // The file is a sound map and its inner name equals the KeyMapName set below, so neither its
    // contents nor its name is a reason to refuse it.
    const std::vector<std::uint8_t> bytes = mapFile("Planted");
    std::ofstream(planted, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Type 2 takes the file name and the map name from the settings, unlike type 1, which has a
    // fixed file.
    L20_WriteIniInt("User Key Define", "KeyMapType", 2, "JWDW.INI");
    L20_WriteIniString("User Key Define", "KeyMapFileName", ("../../" + planted).c_str(),
                       "JWDW.INI");
    L20_WriteIniString("User Key Define", "KeyMapName", "Planted", "JWDW.INI");
    EXPECT_EQ(KeyMap_Load(), 0);
    EXPECT_EQ(Key_ActiveMapType(), 0);
    // The refused name is also erased from the settings. The default "?" would show up if the
    // entry were missing rather than empty.
    EXPECT_EQ(L20_GetIniString("User Key Define", "KeyMapFileName", "?", "JWDW.INI"), "");
}

// ---- The definable actions and their binding rules ----------------------------------------

std::size_t itemOf(std::uint32_t action) {
    // Binding lists are indexed by an item's position in this table, not by its action number, so
    // the tests translate through here. An unknown action is reported as a failure, and 0 is
    // returned to give the caller an index.
    const auto items = KeyDef_Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].action == action) return i;
    ADD_FAILURE() << "no item for action " << action;
    return 0;
}

TEST(KeyDefItems, EighteenCategoriesHoldTheOfferedActionsAndFourteenAreHidden) {
    const auto items = KeyDef_Items();
    EXPECT_EQ(items.size(), 457u);
    std::size_t hidden = 0;
    for (const KeyDefItem& item : items) {
        // Category 0 marks a hidden item, which is counted but not checked for texts. With 14
        // hidden, 443 of the 457 items are offered.
        if (item.category == 0) {
            ++hidden;
            continue;
        }
        EXPECT_NE(KeyDef_CategoryText(item.category), 0u) << item.action;
        // The name's text number follows from the action: 128 has text 8128. A new offered item
        // therefore needs its text at that number.
        EXPECT_EQ(item.nameText, 8000 + item.action);
    }
    EXPECT_EQ(hidden, 14u);
    EXPECT_EQ(KeyDef_Categories().size(), 18u);
    EXPECT_EQ(KeyDef_HotKeyMode(items[itemOf(295)]), 3) << "flags 0x34";
    EXPECT_EQ(KeyDef_HotKeyMode(items[itemOf(47)]), 1) << "flags 0x20";
}

TEST(KeyDefItems, ConflictsFollowTheItemsFlags) {
    // One list for each item, in the order of KeyDef_Items; the lists not filled below stay empty
    // and cannot clash.
    KeyDefBindingLists lists(KeyDef_Items().size());
    const std::uint32_t ctrlK = 0x525, ctrlD = 0x520, ctrlE = 0x512, f5 = 0x13f;
    lists[itemOf(128)] = {{ctrlK, ctrlD}};  // Bold
    lists[itemOf(488)] = {{f5, 0}};         // preview, same-category only
    lists[itemOf(58)] = {{0x51c, 0}};       // conflicts on its first stroke alone
    struct Case {
        const char* what;
        std::uint32_t chosen;
        KeyPair pair;
        int clash;  // action, -1 none
    } const cases[] = {
        {"the same pair again on the item itself", 128, {ctrlK, ctrlD}, 128},
        {"the same two strokes elsewhere", 129, {ctrlK, ctrlD}, 128},
        {"another second stroke is free", 129, {ctrlK, ctrlE}, -1},
        {"a first stroke alone clashes with a two-stroke binding", 129, {ctrlK, 0}, 128},
        {"a same-category item does not clash across categories", 129, {f5, 0}, -1},
        {"within its category it does", 489, {f5, 0}, 488},
        {"a first-stroke-only item clashes whatever follows", 129, {0x51c, ctrlD}, 58},
    };
    for (const Case& c : cases) {
        // The result is an item's position, negative when nothing clashes, so it is turned back
        // into an action for the comparison.
        const int found = KeyMap_FindConflict(lists, itemOf(c.chosen), c.pair);
        EXPECT_EQ(found < 0 ? -1 : static_cast<int>(KeyDef_Items()[found].action), c.clash)
            << c.what;
    }
}

TEST(KeyDefItems, EightKeysAtMostAndBuiltInTwoStrokesKeepTheirPlainSecondStroke) {
    std::vector<KeyPair> keys;
    // With the last argument true, one call stores two pairs: the one given and a copy whose
    // second stroke is 0x120 instead of 0x520.
    EXPECT_TRUE(KeyMap_AddItemKey(&keys, {0x525, 0x520}, true));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1], (KeyPair{0x525, 0x120})) << "Ctrl+K, D beside Ctrl+K, Ctrl+D";
    EXPECT_TRUE(KeyMap_AddItemKey(&keys, {0x525, 0x520}, false));
    EXPECT_EQ(keys.size(), 3u) << "a user's own map stores what was pressed";
    while (keys.size() < 8) EXPECT_TRUE(KeyMap_AddItemKey(&keys, {0x13b, 0}, false));
    // The list already holds eight pairs, the repeated ones counted too, so a further key is
    // refused and the list is unchanged.
    EXPECT_FALSE(KeyMap_AddItemKey(&keys, {0x13c, 0}, false));
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_TRUE(KeyMap_RemoveItemKey(&keys, 0));
    // Seven pairs are left after the first removal, so index 7 is one past the end and is refused.
    EXPECT_FALSE(KeyMap_RemoveItemKey(&keys, 7));
    EXPECT_EQ(keys.size(), 7u);
}

TEST(KeyDefItems, BuildingAUserMapLeavesOutItemsKeptOutOfUserMaps) {
    KeyDefBindingLists lists(KeyDef_Items().size());
    lists[itemOf(110)] = {{0x13b, 0}};  // kept out
    lists[itemOf(128)] = {{0x530, 0}, {0x13c, 0}};
    lists[itemOf(129)] = {{0x517, 0}};
    // The first round gives 128 and 129 their first keys, the second gives 128 its 0x13c. Item 110
    // has a key but adds no row.
    const std::vector<KeyBinding> rows = KeyMap_BuildTable(KeyDef_ForTable(lists));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].action, 128u);
    EXPECT_EQ(rows[1].action, 129u);
    EXPECT_EQ(rows[2].first, 0x13cu) << "second keys come in the second round";
    // Three empty lists, far fewer than there are items, are accepted and give no rows.
    EXPECT_TRUE(KeyMap_BuildTable(KeyDef_ForTable(KeyDefBindingLists(3))).empty());
}

}  // namespace
