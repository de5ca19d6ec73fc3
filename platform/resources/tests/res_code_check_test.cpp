/*
 * Checks the tool that compares the resource numbers written in the program's code with the texts,
 * menus, bitmaps and dialogs of both languages. The tests follow its steps: list the source files,
 * find the macro uses in each, then look up each use in the Korean and the English table. Uses and
 * faults are appended to lists the caller owns, so the last test can run all the steps on a
 * fixture folder and compare one list of faults.
 */
#include "platform/resources/tool/res_code_check.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/tests/test_support.h"

namespace {

const std::string kFixtures = test::sourcePath("platform/resources/tests/fixtures");

// A use without its file name, so that expected lists stay short; the defaulted comparison lets
// whole vectors be compared.
struct Found {
    ResKind kind;
    int number;
    int line;
    bool operator==(const Found&) const = default;
};

std::vector<Found> found(const std::vector<ResUse>& uses) {
    std::vector<Found> out;
    for (const ResUse& use : uses) out.push_back({use.kind, use.number, use.place.line});
    return out;
}

TEST(ResCodeCheckTest, FindsTheFourMacrosAndRefusesWhatItCannotRead) {
    const std::string code =
        "#define RES_TEXT(n) (n)\n"                                     // 1: the definition
        "int a = RES_TEXT(5972), b = RES_MENU( 415 );\n"                // 2
        "auto c = RES_BITMAP(207); // and RES_DIALOG(544)\n"            // 3
        "int d = MY_RES_TEXT(1) + RES_TEXTS(2);\n"                      // 4: other names
        "// RES_TEXT is how code names a text\n"                        // 5: prose
        "int e = RES_TEXT(kName);\n"                                    // 6
        "int f = RES_DIALOG(0x10) + RES_TEXT(70000) + RES_TEXT(-1);\n"  // 7
        "  #  define RES_DIALOG(n) n\n";                                // 8
    std::vector<ResUse> uses;
    Diagnostics faults;
    ResCheck_FindUses(code, "code.cpp", uses, faults);
    EXPECT_EQ(found(uses), (std::vector<Found>{{ResKind::Text, 5972, 2},
                                               {ResKind::Menu, 415, 2},
                                               {ResKind::Bitmap, 207, 3},
                                               {ResKind::Dialog, 544, 3}}));
    ASSERT_EQ(faults.size(), 4u);
    EXPECT_EQ(
        faults[0].rfind("code.cpp:6: RES_TEXT(kName): the number must be written as a decimal", 0),
        0u)
        << faults[0];
    for (std::size_t k = 1; k < faults.size(); ++k)
        EXPECT_EQ(faults[k].rfind("code.cpp:7: ", 0), 0u) << faults[k];
    EXPECT_EQ(uses[0].place.file, "code.cpp");
}

TEST(ResCodeCheckTest, EveryUseMustExistInBothLanguages) {
    SourceTable korean;
    SourceTable english;
    // Text 1 is in both languages, 2 only in Korean, 3 only in English and 4 in neither. Dialog 1
    // has to be reported although text 1 and menu 1 exist, because each kind has its own numbers.
    korean.places[static_cast<int>(ResKind::Text)] = {{1, {}}, {2, {}}};
    english.places[static_cast<int>(ResKind::Text)] = {{1, {}}, {3, {}}};
    korean.places[static_cast<int>(ResKind::Menu)] = {{1, {}}};
    english.places[static_cast<int>(ResKind::Menu)] = {{1, {}}};
    const std::vector<ResUse> uses = {
        {ResKind::Text, 1, {"a.cpp", 10}}, {ResKind::Text, 2, {"a.cpp", 11}},
        {ResKind::Text, 3, {"b.h", 4}},    {ResKind::Text, 4, {"c.cpp", 7}},
        {ResKind::Menu, 1, {"c.cpp", 8}},  {ResKind::Dialog, 1, {"c.cpp", 9}},
    };
    Diagnostics faults;
    EXPECT_FALSE(ResCheck_CheckUses(uses, korean, english, faults));
    EXPECT_EQ(faults, (Diagnostics{
                          "a.cpp:11: text 2 is used here but missing in English",
                          "b.h:4: text 3 is used here but missing in Korean",
                          "c.cpp:7: text 4 is used here but missing in Korean and English",
                          "c.cpp:9: dialog 1 is used here but missing in Korean and English",
                      }));
}

TEST(ResCodeCheckTest, ListsTheProgramsSourcesButNotItsTests) {
    test::TestHome home;
    for (const char* file : {"code/model/a.cpp", "code/model/sub/b.h", "code/model/tests/t.cpp",
                             "code/model/sub/tests/u.h", "code/model/notes.md",
                             "code/model/table.inc", "code/shell/main.cpp", "code/other/x.cpp"})
        home.write(home.path(file), "int x;\n");
    // Left out are tests folders at either depth, the .md file and the folder that was not asked
    // for; the .inc file stays. A folder that does not exist adds nothing, and the paths come back
    // relative to the root.
    EXPECT_EQ(ResCheck_ListSources(home.path("code"), {"model", "shell", "missing"}),
              (std::vector<std::string>{"model/a.cpp", "model/sub/b.h", "model/table.inc",
                                        "shell/main.cpp"}));
}

TEST(ResCodeCheckTest, FixtureWithATextMissingInEnglish) {
    const std::string root = kFixtures + "/check";
    // Korean goes to place 0 and English to place 1, the order in which ResCheck_CheckUses takes
    // them; swapped, the fault would name the wrong language.
    std::array<SourceTable, 2> tables;
    Diagnostics faults;
    ASSERT_TRUE(ResSource_ReadLanguage(root, "ko", tables[0], faults));
    ASSERT_TRUE(ResSource_ReadLanguage(root, "en", tables[1], faults));
    std::vector<ResUse> uses;
    for (const std::string& file : ResCheck_ListSources(root + "/code", {"src"})) {
        std::string contents;
        ASSERT_EQ(File_ReadAll(root + "/code/" + file, contents), 0) << file;
        ResCheck_FindUses(contents, file, uses, faults);
    }
    EXPECT_FALSE(ResCheck_CheckUses(uses, tables[0], tables[1], faults));
    // Reading, scanning and checking all add to the same list, so this also shows that the first
    // two steps found no fault.
    EXPECT_EQ(faults, Diagnostics{"src/uses.cpp:3: text 7 is used here but missing in English"});
}

}  // namespace
