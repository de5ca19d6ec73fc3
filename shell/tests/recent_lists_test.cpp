// The recent lists and template folders: kept in memory, written back to
// "JWDW.INI" once and read again as written.
#include "shell/recent_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/template_gallery.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"

namespace {

// Copies one column out into strings of its own, so the result stays valid after the list changes
// or is freed. The tests pass the temporary returned by Mru_CopyFileList for this reason. Column 0
// holds the path, column 1 the description.
std::vector<std::string> column(const StrList* list, int c) {
    std::vector<std::string> out;
    for (int i = 0; i < L20_StrListCount(list); ++i)
        out.emplace_back(L20_StrListGetColumn(list, i, c));
    return out;
}

class RecentListsTest : public ::testing::Test {
  protected:
    // Each test starts from lists read afresh.
    void TearDown() override { Mru_SaveAll(); }
    // Destroyed after TearDown has run, so the closing Mru_SaveAll still happens while this test's
    // home is in place.
    test::TestHome home_;
};

// File names differ by case here: A.jwd and a.JWD are two files, each
// listed; the same file again moves to the top.
TEST_F(RecentListsTest, NewestFirstPromotedByTheExactNameCappedAtSixteen) {
    Mru_AddFile("/d/A.jwd", "first");
    Mru_AddFile("/d/b.jwd", "second");
    Mru_AddFile("/d/a.JWD", "other");
    // The exact name is already listed third, so it moves to the top instead of being added again,
    // and its description becomes "again". The result is A.jwd, a.JWD, b.jwd.
    Mru_AddFile("/d/A.jwd", "again");
    EXPECT_EQ(column(Mru_GetFileList(), 0),
              (std::vector<std::string>{"/d/A.jwd", "/d/a.JWD", "/d/b.jwd"}));
    EXPECT_EQ(column(Mru_GetFileList(), 1), (std::vector<std::string>{"again", "other", "second"}));
    // Seventeen more names overflow the list. The three older entries and /e/0.jwd drop off the
    // end, leaving /e/16.jwd at index 0 down to /e/1.jwd at index 15.
    for (int i = 0; i < 17; ++i) Mru_AddFile("/e/" + std::to_string(i) + ".jwd", "");
    EXPECT_EQ(L20_StrListCount(Mru_GetFileList()), kRecentCapacity);
    std::string path;
    EXPECT_EQ(Mru_GetFile(0, &path), 1);
    EXPECT_EQ(path, "/e/16.jwd");
    // Index 16 is one past the last entry. The call must also clear the string, which still holds
    // /e/16.jwd from the call before.
    EXPECT_EQ(Mru_GetFile(16, &path), 0);
    EXPECT_EQ(path, "");
    Mru_SaveAll();
    EXPECT_EQ(L20_GetIniString("Recently Used Files 97", "File15", "?", "JWDW.INI"), "/e/1.jwd");
    EXPECT_EQ(L20_GetIniString("Recently Used Files 97", "File0", "?", "JWDW.INI"), "/e/16.jwd");
    // Read back as written.
    EXPECT_EQ(column(Mru_GetFileList(), 0).front(), "/e/16.jwd");
    EXPECT_EQ(L20_StrListCount(Mru_GetFileList()), kRecentCapacity);
}

TEST_F(RecentListsTest, AGapEndsTheListAndRemovingPastTheEndChangesNothing) {
    // File3 is written empty between filled entries. Reading stops there, so /f/4 is never listed
    // although its key is in the file. The keys must be written before the first Mru call here,
    // which reads them.
    for (int i = 0; i < 5; ++i)
        L20_WriteIniString("Recently Used Files 97", ("File" + std::to_string(i)).c_str(),
                           i == 3 ? "" : ("/f/" + std::to_string(i)).c_str(), "JWDW.INI");
    // Descriptions pair with files by number, so this one belongs to /f/1; the entries without one
    // read as empty text.
    L20_WriteIniString("Recently Used Files 97", "Description1", "one", "JWDW.INI");
    EXPECT_EQ(column(Mru_GetFileList(), 0), (std::vector<std::string>{"/f/0", "/f/1", "/f/2"}));
    EXPECT_EQ(column(Mru_GetFileList(), 1), (std::vector<std::string>{"", "one", ""}));
    // With three entries the valid indexes are 0 to 2, so 3 is the nearest one that must be
    // ignored.
    Mru_RemoveFile(3);
    EXPECT_EQ(L20_StrListCount(Mru_GetFileList()), 3);
    Mru_RemoveFile(0);
    EXPECT_EQ(column(Mru_CopyFileList().get(), 0), (std::vector<std::string>{"/f/1", "/f/2"}));
    // Templates are a list of their own.
    Mru_AddTemplate("/t/letter.jwt", "Letter");
    EXPECT_EQ(column(Mru_GetTemplateList(), 0), std::vector<std::string>{"/t/letter.jwt"});
    EXPECT_EQ(L20_StrListCount(Mru_GetFileList()), 2);
}

TEST_F(RecentListsTest, TemplateFoldersFallBackToTheGenericSectionAndSaveUnderTheLanguage) {
    L20_WriteIniString("Template Directories", "Path0", "/tpl/ko/*.jwt", "JWDW.INI");
    L20_WriteIniString("Template Directories", "Description0", "Mine", "JWDW.INI");
    ASSERT_EQ(Config_TemplateLangSet(2), 1);  // Japanese: its own section is empty
    EXPECT_EQ(Config_TemplateDirSection(), "Template Directories 97 JPN");
    // The entry comes from the generic section, although the section name just checked is the
    // Japanese one that saving will use.
    EXPECT_EQ(column(Config_TemplateDirList(), 0), std::vector<std::string>{"/tpl/ko/*.jwt"});
    StrListPtr shown = L20_StrListNew();
    ASSERT_EQ(Config_TemplateDirDisplayList(shown.get()), 1);
    // The display list shows the folder alone: the "*.jwt" pattern is cut off and the slash stays.
    EXPECT_EQ(column(shown.get(), 0), std::vector<std::string>{"/tpl/ko/"});
    EXPECT_EQ(column(shown.get(), 1), std::vector<std::string>{"Mine"});
    EXPECT_EQ(Config_TemplateDirInsert(2, "/x/*.jwt", "x"), 0);  // past the end
    // The list has one entry, so index 1 equals its count and appends, while 2 above would leave a
    // hole and is refused.
    EXPECT_EQ(Config_TemplateDirInsert(1, "/x/*.jwt", "x"), 1);
    EXPECT_EQ(Config_TemplateDirReplace(1, "/y/*.jwt", "y"), 1);
    EXPECT_EQ(Config_TemplateDirRemove(5), 0);
    Mru_SaveAll();
    EXPECT_EQ(L20_GetIniString("Template Directories 97 JPN", "Path1", "?", "JWDW.INI"),
              "/y/*.jwt");
    // The default is "?", so getting empty text shows that Path2 was written as a blank. That
    // blank is the gap that ends the list when it is read back.
    EXPECT_EQ(L20_GetIniString("Template Directories 97 JPN", "Path2", "?", "JWDW.INI"), "");
    EXPECT_EQ(L20_GetIniInt("Template", "CurrentTemplateLangType", -1, "JWDW.INI"), 2);
}

TEST_F(RecentListsTest, WithNothingSavedTheShippedTemplatesAreTheLanguagesCategory) {
    // Set before the folder list is first asked for, since the expected paths are built from this
    // folder plus a subfolder and pattern for the language.
    home_.setEnv("JWDW_TEMPLATE_DIR", home_.path("shipped"));
    ASSERT_EQ(Config_TemplateLangSet(0), 1);
    EXPECT_EQ(column(Config_TemplateDirList(), 0),
              std::vector<std::string>{home_.path("shipped") + "/ko/*.jwt"});
    ASSERT_EQ(Config_TemplateLangSet(1), 1);
    EXPECT_EQ(column(Config_TemplateDirList(), 0),
              std::vector<std::string>{home_.path("shipped") + "/en/*.jwt"});
    ASSERT_EQ(Config_TemplateLangSet(3), 1);
    EXPECT_EQ(L20_StrListCount(Config_TemplateDirList()), 0) << "none shipped in Chinese";
    // Puts language 0 back, so that TearDown does not save with 3 as the current language.
    Config_TemplateLangSet(0);
}

// The gallery's view of the lists: categories and the last one shown are
// kept per language, and a shorter list saved stays shorter.
TEST_F(RecentListsTest, TheGallerysListsKeepEachLanguagesCategories) {
    // The reference stays in use throughout; what categories() and lastCategory() return depends
    // on the latest setLanguage call.
    TemplateLists& lists = Mru_TemplateLists();
    ASSERT_TRUE(lists.setLanguage(0));
    lists.saveCategories({{"/a/*.jwt", "A"}, {"/b/*.jwt", "B"}});
    lists.setLastCategory("B");
    ASSERT_TRUE(lists.setLanguage(1));
    lists.saveCategories({{"/e/*.jwt", "E"}});
    lists.setLastCategory("E");
    ASSERT_TRUE(lists.setLanguage(0));
    // Language 0 still has both its categories, so saving the single one for language 1 did not
    // overwrite them.
    EXPECT_EQ(lists.categories(), (TemplateList{{"/a/*.jwt", "A"}, {"/b/*.jwt", "B"}}));
    EXPECT_EQ(lists.lastCategory(), "B");
    // One entry replaces two. If an old second entry stayed behind in the file, the list read back
    // after Mru_SaveAll would show B twice.
    lists.saveCategories({{"/b/*.jwt", "B"}});
    Mru_SaveAll();
    ASSERT_TRUE(lists.setLanguage(0));
    EXPECT_EQ(lists.categories(), (TemplateList{{"/b/*.jwt", "B"}}));
    ASSERT_TRUE(lists.setLanguage(1));
    EXPECT_EQ(lists.lastCategory(), "E");
    Mru_AddTemplate("/t/memo.jwt", "Memo");
    // The template was added through Mru_AddTemplate, so the gallery and the Mru functions work on
    // the same recent list.
    EXPECT_EQ(lists.recent(), (TemplateList{{"/t/memo.jwt", "Memo"}}));
    lists.removeRecent(0);
    EXPECT_TRUE(lists.recent().empty());
}

// The templates the build wrote from their sources open as templates and
// carry their titles.
TEST_F(RecentListsTest, TheShippedTemplatesAreReadableWithTheirTitles) {
    const std::string folder = std::string(JWDW_TEST_TEMPLATE_DIR);
    // Titles stand in the order of the file names expected below: letter, manuscript, memo,
    // report. A new shipped template needs its title at the matching place in both languages.
    for (const auto& [language, titles] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"ko", {"편지", "원고지", "메모", "보고서"}},
             {"en", {"Letter", "Manuscript sheet", "Memo", "Report"}}}) {
        const std::vector<TemplateFile> files =
            DlgTemplateGallery_ListFolder(folder + "/" + language + "/", "*.jwt");
        std::vector<std::string> names, seen;
        for (const TemplateFile& f : files) {
            // Does not stop the test, so every unreadable template is named in one run.
            EXPECT_TRUE(f.readable) << f.name;
            names.push_back(f.name);
            seen.push_back(f.description);
        }
        // Compares the whole list in order, so a missing, extra or differently sorted file fails
        // here.
        EXPECT_EQ(names, (std::vector<std::string>{"letter.jwt", "manuscript.jwt", "memo.jwt",
                                                   "report.jwt"}));
        EXPECT_EQ(seen, titles);
    }
}

}  // namespace
