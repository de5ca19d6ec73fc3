// Key-map files: what the reader accepts and refuses, the writer's rows in
// rounds, and the map chosen in the settings at start-up.
#include "commands/key_maps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"

namespace {

const std::vector<KeyBinding> kRows = {{0x530, 0, 128}, {0x525, 0x520, 161}, {0x13b, 0, 211}};

std::vector<std::uint8_t> mapFile(std::string_view name = "Mine") {
    return KeyMap_FileBytes(name, kRows);
}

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
        std::function<void(std::vector<std::uint8_t>&)> spoil;
        std::string_view name = "Mine";
    };
    const Case cases[] = {
        {"a wrong signature", [](auto& b) { b[3] = 'X'; }},
        {"a length byte that is not the name's length", [](auto& b) { b[84] = 5; }},
        {"a name without its ending zero",
         [](auto& b) {
             std::fill(b.begin() + 19, b.begin() + 84, 'a');
             b[84] = 65;
         }},
        {"another map's name", [](auto&) {}, "Yours"},
        {"a requested name of 65 bytes", [](auto&) {},
         std::string_view("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")},
        {"a table of one row (size 12)",
         [](auto& b) {
             putU32At(b, 85, 12);
             b.resize(89 + 12);
         }},
        {"a table size larger than the file", [](auto& b) { putU32At(b, 85, 0x7ffffff0); }},
        {"a table cut short", [](auto& b) { b.resize(b.size() - 1); }},
        {"a header cut short", [](auto& b) { b.resize(60); }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = mapFile();
        c.spoil(bytes);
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
    const std::vector<KeyBinding> rows = KeyMap_BuildTable(items);
    std::vector<std::uint32_t> actions;
    for (const KeyBinding& r : rows) actions.push_back(r.action);
    EXPECT_EQ(actions, (std::vector<std::uint32_t>{128, 161, 211, 128, 211, 211}));
    EXPECT_EQ(rows[3].first, 0x531u);
    EXPECT_TRUE(KeyMap_BuildTable({}).empty());
}

TEST(KeyMapFile, OnlyPlainFileNamesAreTakenFromTheSettings) {
    for (std::string_view bad : {"", ".", "..", "../USER.JKM", "a/b.JKM", "a\\b.JKM", "C:X.JKM"})
        EXPECT_FALSE(KeyMap_IsPlainFileName(bad)) << bad;
    EXPECT_TRUE(KeyMap_IsPlainFileName("WORDSTAR.JKM"));
}

class KeyMapLoadTest : public ::testing::Test {
  protected:
    void TearDown() override {
        KeyMap_FreeTable();
        Key_SelectTable(0, 0);
    }
    test::TestHome home_;
};

TEST_F(KeyMapLoadTest, TheUsersOwnMapBecomesTheActiveTableAndAMissingOneFallsBack) {
    L20_WriteIniInt("User Key Define", "KeyMapType", 1, "JWDW.INI");
    EXPECT_EQ(KeyMap_Load(), 0);  // no USER.JKM yet
    EXPECT_EQ(KeyMap_GetType(), 0);
    EXPECT_EQ(L20_GetIniInt("User Key Define", "KeyMapType", 9, "JWDW.INI"), 0);
    EXPECT_EQ(Key_ActiveMapType(), 0);

    ASSERT_EQ(KeyMap_WriteUserFile("My keys", kRows), 1);
    L20_WriteIniInt("User Key Define", "KeyMapType", 1, "JWDW.INI");
    EXPECT_EQ(KeyMap_Load(), 1);
    EXPECT_EQ(Key_ActiveMapType(), 1);
    EXPECT_EQ(Key_ActiveTable().size(), kRows.size());
    std::uint32_t keys[2] = {};
    ASSERT_EQ(Key_FindActionKey(161, keys), 1);
    EXPECT_EQ(keys[0], 0x525u);
    KeyMap_Save();
    EXPECT_EQ(L20_GetIniInt("User Key Define", "KeyMapType", 9, "JWDW.INI"), 1);
    EXPECT_EQ(Key_ActiveMapType(), 0);  // the table is freed at exit
}

TEST_F(KeyMapLoadTest, APresetNamedWithAFolderIsNotRead) {
    // A map planted beside the settings is never reached through "..".
    const std::string planted = L20_GetDir(kDirProgram) + "X.JKM";
    const std::vector<std::uint8_t> bytes = mapFile("Planted");
    std::ofstream(planted, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    L20_WriteIniInt("User Key Define", "KeyMapType", 2, "JWDW.INI");
    L20_WriteIniString("User Key Define", "KeyMapFileName", ("../../" + planted).c_str(),
                       "JWDW.INI");
    L20_WriteIniString("User Key Define", "KeyMapName", "Planted", "JWDW.INI");
    EXPECT_EQ(KeyMap_Load(), 0);
    EXPECT_EQ(Key_ActiveMapType(), 0);
    EXPECT_EQ(L20_GetIniString("User Key Define", "KeyMapFileName", "?", "JWDW.INI"), "");
}

}  // namespace
