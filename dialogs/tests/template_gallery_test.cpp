// The template gallery driven as a user would: the recent page and the
// category page, what OK takes and refuses, the preview, the language
// switch with each language's last category, the category manager, and a
// template folder holding files that are no templates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dialogs/template_gallery.h"
#include "files/open_dispatch.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "platform/errors.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

constexpr int kSheet = 628, kManager = 636, kInfo = 637;
constexpr int kPreviewText = 1016, kPreviewAsText = 1017, kLanguageList = 1018;
constexpr int kRemoveRecent = 10001, kManage = 10002;
constexpr int kGalleryTemplateList = 1002, kCategoryList = 1003;
constexpr int kManagerList = 1005, kManagerFolder = 1006;
// 10002 is also kManage. Control ids are unique only within one dialog, so a constant must be used
// with the driver of the dialog it belongs to.
constexpr int kNewCategory = 10002, kDeleteCategory = 10003;
// Page indexes for DialogDriver::page, not control ids.
constexpr int kRecentPage = 0, kCategoryPage = 1;

// The saved lists as the shell keeps them, per template language.
class FakeLists final : public TemplateLists {
  public:
    TemplateList recent() override { return recentList; }
    // n must be a valid index into recentList, as erase doesn't check it. The counter lets a test
    // see how often the gallery asked for a removal.
    void removeRecent(int n) override {
        recentList.erase(recentList.begin() + n);
        ++removed;
    }
    int language() override { return lang; }
    bool setLanguage(int language) override {
        lang = language;
        return true;
    }
    // Looking up a language that has no entry creates an empty list, so a test need only fill the
    // languages it uses.
    TemplateList categories() override { return byLanguage[lang]; }
    void saveCategories(const TemplateList& list) override { byLanguage[lang] = list; }
    std::string lastCategory() override { return last[lang]; }
    // Stores under the language current at the time of the call. When the language is switched,
    // the old one's category therefore has to be saved before setLanguage, or it would land under
    // the new language.
    void setLastCategory(const std::string& description) override { last[lang] = description; }

    TemplateList recentList;
    std::map<int, TemplateList> byLanguage;
    std::map<int, std::string> last;
    int lang = 0;
    int removed = 0;
};

// Gives each test a current document, two folders with one readable template each, and the fake
// lists installed as the gallery's source. Language 0 has the categories Mine and Office, language
// 1 only Office, so a switch of language shows in the category list.
class TemplateGalleryTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
        // The pool and the scrap are started before the document is created. TearDown goes the
        // other way: the document is destroyed first and the pool is shut down last.
        Pool_Init();
        Scrap_Init("");
        Layout_InstallModelHooks();
        Files_InstallModelHooks();
        doc_ = Doc_Create(nullptr, nullptr);
        ASSERT_NE(doc_, nullptr);
        Doc_SetCurrent(doc_);
        // Both folders end in a slash, so file names and patterns can be appended directly.
        folder_ = home_.path("templates/");
        other_ = home_.path("others/");
        std::filesystem::create_directories(folder_);
        std::filesystem::create_directories(other_);
        // The sample documents are copied under the .jwt extension, since the categories' pattern
        // would not match .jwd. copy_file throws if the source is missing, which fails the test
        // during setup.
        std::filesystem::copy_file(test::sourcePath("files/native/tests/corpus/doc300-plain.jwd"),
                                   folder_ + "letter.jwt");
        std::filesystem::copy_file(test::sourcePath("files/native/tests/corpus/doc300-compressed.jwd"),
                                   other_ + "report.jwt");
        // A category's path is its folder and file pattern in one string, followed by the
        // description shown to the user. The tests rely on the order: Mine is row 0 and Office row
        // 1.
        lists_.byLanguage[0] = {{folder_ + "*.jwt", "Mine"}, {other_ + "*.jwt", "Office"}};
        lists_.byLanguage[1] = {{other_ + "*.jwt", "Office"}};
        g_templateLists.install(&lists_);
    }
    void TearDown() override {
        // The link holds a pointer to a member of this fixture, so it is cleared before the
        // fixture goes away.
        g_templateLists.install(nullptr);
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        test::resetModelWires();
        Pool_Shutdown();
        DialogTest::TearDown();
    }
    // Runs the gallery with `sheet` driving the sheet and `others` the
    // dialogs it opens.
    int run(TemplatePick* pick, const std::function<void(DialogDriver&)>& sheet,
            const std::function<void(DialogDriver&)>& others = {}) {
        // The hook is called for the sheet and also for dialogs opened from it, so the template id
        // decides who drives. A dialog the test didn't expect is reported as a failure. The lambda
        // captures by reference, so it must not be called once run has returned.
        L20_SetDialogHook([&](DialogDriver& d) {
            if (d.templateId() == kSheet)
                sheet(d);
            else if (others)
                others(d);
            else
                ADD_FAILURE() << "dialog " << d.templateId();
        });
        return DlgTemplateGallery_Run(pick);
    }
    std::string pathOf(const TemplatePick& pick) const { return pick.path; }

    Document* doc_ = nullptr;
    std::string folder_, other_;
    FakeLists lists_;
};

TEST_F(TemplateGalleryTest, AFolderListsItsTemplatesAndMarksWhatCannotBeRead) {
    // Three kinds of unreadable file: one with no bytes, one in another format, and one that
    // begins like a good template but stops after 40 bytes. The last shows that a correct start
    // alone is not enough. All three must still be listed, only marked unreadable.
    home_.write(folder_ + "empty.jwt", "");
    home_.write(folder_ + "foreign.jwt", "{\\rtf1 not ours}");
    std::ifstream good(folder_ + "letter.jwt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    home_.write(folder_ + "cut.jwt", bytes.substr(0, 40));
    home_.write(folder_ + "notes.txt", "not a template name");
    const std::vector<TemplateFile> files = DlgTemplateGallery_ListFolder(folder_, "*.jwt");
    ASSERT_EQ(files.size(), 4u) << "the pattern leaves notes.txt out";
    std::map<std::string, bool> readable;
    for (const TemplateFile& f : files) readable[f.name] = f.readable;
    EXPECT_TRUE(readable["letter.jwt"]);
    EXPECT_FALSE(readable["empty.jwt"]);
    EXPECT_FALSE(readable["foreign.jwt"]);
    EXPECT_FALSE(readable["cut.jwt"]);
    EXPECT_EQ(files.front().name, "cut.jwt") << "sorted by name";
    // A folder that doesn't exist gives an empty list, not an error.
    EXPECT_TRUE(DlgTemplateGallery_ListFolder(home_.path("no-such-folder/"), "*.jwt").empty());

    // The gallery shows the bad ones as unreadable beside the good one.
    TemplatePick pick{};
    pick.windowBits = 0x10;
    EXPECT_EQ(run(&pick, [](DialogDriver& d) {
                  DialogDriver page = d.page(kCategoryPage);
                  ASSERT_EQ(page.itemCount(kGalleryTemplateList), 4);
                  // Sorted by name the rows are cut, empty, foreign and letter, so row 1 is the
                  // empty file and row 3 the good template.
                  EXPECT_NE(page.itemText(kGalleryTemplateList, 1).find("cannot be read"),
                            std::string::npos)
                      << page.itemText(kGalleryTemplateList, 1);
                  EXPECT_EQ(page.itemText(kGalleryTemplateList, 3).find("cannot be read"),
                            std::string::npos);
                  EXPECT_TRUE(d.click(IDCANCEL));
              }),
              0);
}

TEST_F(TemplateGalleryTest, AnEmptyRecentListRefusesOkAndCannotRemove) {
    // With no window bits set the sheet opens on the recent page.
    TemplatePick pick{};
    EXPECT_EQ(run(&pick,
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.page(kRecentPage).itemCount(kGalleryTemplateList), 0);
                      EXPECT_FALSE(d.enabled(kRemoveRecent));
                      EXPECT_FALSE(d.visible(kLanguageList))
                          << "the recent page hides the languages";
                      // With nothing selected, OK must leave the sheet open. The test then has to
                      // cancel, which gives the result 0 and leaves the path empty.
                      EXPECT_TRUE(d.click(IDOK));
                      EXPECT_TRUE(d.isOpen()) << "nothing chosen";
                      EXPECT_TRUE(d.click(IDCANCEL));
                  }),
              0);
    EXPECT_EQ(pathOf(pick), "");
}

TEST_F(TemplateGalleryTest, ARecentTemplateIsPreviewedRemovedOrChosen) {
    lists_.recentList = {{folder_ + "letter.jwt", "Letter"}, {other_ + "report.jwt", "Report"}};
    TemplatePick pick{};
    EXPECT_EQ(run(&pick, [](DialogDriver& d) {
                  DialogDriver page = d.page(kRecentPage);
                  ASSERT_EQ(page.itemCount(kGalleryTemplateList), 2);
                  // A row is the file name, a tab and the description. The folder isn't shown,
                  // though the chosen path includes it.
                  EXPECT_EQ(page.itemText(kGalleryTemplateList, 0), "letter.jwt\tLetter");
                  // The text form of the preview puts the template's words into a control the test
                  // can read. It is switched on before the row is selected, so the selection fills
                  // it.
                  EXPECT_TRUE(d.setCheck(kPreviewAsText, 1));
                  EXPECT_TRUE(page.select(kGalleryTemplateList, 0));
                  EXPECT_NE(d.text(kPreviewText).find("Title line"), std::string::npos)
                      << "the preview shows the template: " << d.text(kPreviewText);
                  EXPECT_TRUE(d.enabled(kRemoveRecent));
                  // Removes the selected row, letter.jwt, and report.jwt moves up to row 0. The
                  // double click then confirms like OK. Getting report's path back proves that the
                  // page's rows and the saved list still match after the removal.
                  EXPECT_TRUE(d.click(kRemoveRecent));
                  ASSERT_EQ(page.itemCount(kGalleryTemplateList), 1);
                  EXPECT_TRUE(page.doubleClick(kGalleryTemplateList, 0));
              }),
              1);
    EXPECT_EQ(pathOf(pick), other_ + "report.jwt");
    EXPECT_EQ(lists_.removed, 1);
    // The default of -1 can't be mistaken for a stored mode, so 1 shows that the key was really
    // written.
    EXPECT_EQ(L20_GetIniInt("New Dialog", "PreviewType", -1, "JWDW.INI"), 1)
        << "the preview mode is kept";
}

TEST_F(TemplateGalleryTest, TheCategoryPageTakesTheFolderAndTheFileAndKeepsTheCategory) {
    lists_.last[0] = "Office";
    TemplatePick pick{};
    pick.windowBits = 0x10;  // open on the category page
    EXPECT_EQ(run(&pick, [](DialogDriver& d) {
                  EXPECT_TRUE(d.visible(kLanguageList));
                  DialogDriver page = d.page(kCategoryPage);
                  // The last category is remembered by its description and looked up in the list:
                  // "Office" is row 1.
                  EXPECT_EQ(page.selection(kCategoryList), 1) << "the last category shown";
                  ASSERT_EQ(page.itemCount(kGalleryTemplateList), 1);
                  // The first template is selected on opening, without a click.
                  EXPECT_EQ(page.selection(kGalleryTemplateList), 0);
                  // Changing the category refills the template list with the files of the other
                  // folder, so the template is selected after the category.
                  EXPECT_TRUE(page.select(kCategoryList, 0));
                  EXPECT_TRUE(page.select(kGalleryTemplateList, 0));
                  EXPECT_TRUE(d.click(IDOK));
              }),
              1);
    // The path is the category's folder plus the file name; the pattern part "*.jwt" is dropped.
    EXPECT_EQ(pathOf(pick), folder_ + "letter.jwt");
    EXPECT_EQ(lists_.last[0], "Mine");
}

TEST_F(TemplateGalleryTest, ACategoryWithoutAFolderCannotBeConfirmed) {
    // A pattern with no folder in front gives no place to search. The list stays empty even though
    // both template folders exist, and OK has nothing to take.
    lists_.byLanguage[0] = {{"*.jwt", "Nowhere"}};
    TemplatePick pick{};
    pick.windowBits = 0x10;
    EXPECT_EQ(run(&pick,
                  [](DialogDriver& d) {
                      EXPECT_EQ(d.page(kCategoryPage).itemCount(kGalleryTemplateList), 0);
                      EXPECT_TRUE(d.click(IDOK));
                      EXPECT_TRUE(d.isOpen());
                      EXPECT_TRUE(d.click(IDCANCEL));
                  }),
              0);
}

TEST_F(TemplateGalleryTest, SwitchingTheLanguageKeepsEachLanguagesLastCategory) {
    lists_.last[0] = "Office";
    TemplatePick pick{};
    pick.windowBits = 0x10;
    EXPECT_EQ(run(&pick, [](DialogDriver& d) {
                  DialogDriver page = d.page(kCategoryPage);
                  // Chosen before the switch, so that leaving language 0 has to store Mine in
                  // place of the Office set above.
                  EXPECT_TRUE(page.select(kCategoryList, 0));  // Mine
                  EXPECT_TRUE(d.click(10000)) << "the languages are in the expanded part";
                  EXPECT_TRUE(d.select(kLanguageList, 1));
                  EXPECT_EQ(page.itemCount(kCategoryList), 1);
                  EXPECT_EQ(page.itemText(kCategoryList, 0), "Office");
                  // Going back reads the stored description again. Row 0 is selected only if Mine
                  // was saved on the way out.
                  EXPECT_TRUE(d.select(kLanguageList, 0));
                  EXPECT_EQ(page.itemCount(kCategoryList), 2);
                  EXPECT_EQ(page.selection(kCategoryList), 0) << "Korean's last is Mine now";
                  EXPECT_TRUE(d.click(IDCANCEL));
              }),
              0);
    // The remembered categories are kept although the sheet was cancelled. Language 1 had none
    // stored, and ends up with Office, the only category it shows.
    EXPECT_EQ(lists_.last[0], "Mine");
    EXPECT_EQ(lists_.last[1], "Office");
    EXPECT_EQ(lists_.lang, 0);
}

TEST_F(TemplateGalleryTest, TheManagerRefusesASecondCategoryOfTheSameTextAndFolder) {
    TemplatePick pick{};
    pick.windowBits = 0x10;
    int infos = 0;
    // The manager branch below sets this before it clicks New, and the information dialog's branch
    // reads it while that click is still running. Both see the same variable because the lambda
    // captures by reference.
    std::string newFolder = other_;
    EXPECT_EQ(run(
                  &pick,
                  [](DialogDriver& d) {
                      // The click returns only after the manager has closed, so the next lines
                      // already see the changed categories: the two from SetUp plus the one that
                      // was kept.
                      EXPECT_TRUE(d.click(kManage));
                      DialogDriver page = d.page(kCategoryPage);
                      EXPECT_EQ(page.itemCount(kCategoryList), 3) << "refilled at once";
                      EXPECT_TRUE(d.click(IDCANCEL));
                  },
                  [&](DialogDriver& d) {
                      if (d.templateId() == kManager) {
                          ASSERT_EQ(d.itemCount(kManagerList), 2);
                          // The first category is selected on opening, and its folder is shown cut
                          // to 35 characters. substr leaves a shorter path whole.
                          EXPECT_EQ(d.text(kManagerFolder), folder_.substr(0, 35));
                          // The same text and folder as "Office": refused.
                          EXPECT_TRUE(d.click(kNewCategory));
                          EXPECT_EQ(d.itemCount(kManagerList), 2);
                          EXPECT_EQ(L20_GetError(), 0x20000134u);
                          // Cleared so that the code left by the refusal isn't taken for an error
                          // of a later step.
                          L20_SetError(0);
                          // The same text in another folder: taken.
                          newFolder = folder_;
                          // Description and folder count together: "Office" is already in the
                          // list, but not with this folder. The new entry is added at the end and
                          // selected, as row 2.
                          EXPECT_TRUE(d.click(kNewCategory));
                          EXPECT_EQ(d.itemCount(kManagerList), 3);
                          EXPECT_EQ(d.selection(kManagerList), 2);
                          // A third one, deleted again.
                          newFolder = home_.path("");
                          EXPECT_TRUE(d.click(kNewCategory));
                          EXPECT_EQ(d.itemCount(kManagerList), 4);
                          // Delete works on the selected row, which is the one just added. The
                          // check of the saved list after the run confirms that the entry for
                          // folder_ is the one that remained.
                          EXPECT_TRUE(d.click(kDeleteCategory));
                          EXPECT_EQ(d.itemCount(kManagerList), 3);
                          EXPECT_TRUE(d.click(IDOK));
                          // The same function also drives the information dialog, so the manager's
                          // branch must end here.
                          return;
                      }
                      ASSERT_EQ(d.templateId(), kInfo);
                      ++infos;
                      // The offered description is all selected.
                      const auto sel =
                          static_cast<DWORD>(SendMessage(d.item(1002), kEditGetSel, 0, 0));
                      // The message returns the selection with its start in the low word and its
                      // end in the high word. From 0 to the text's length means that typing would
                      // replace the whole offered description.
                      EXPECT_EQ(LOWORD(sel), 0);
                      EXPECT_EQ(HIWORD(sel), d.text(1002).size());
                      EXPECT_TRUE(d.type(1002, "Office"));
                      EXPECT_TRUE(d.type(1004, newFolder));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
              0);
    // One information dialog for each click on New, including the one whose entry was refused.
    EXPECT_EQ(infos, 3);
    // The manager's OK saved the categories, and cancelling the gallery afterwards doesn't undo
    // that.
    ASSERT_EQ(lists_.byLanguage[0].size(), 3u);
    // Only the folder was typed; the pattern "*.jwt" was added to it when the category was stored.
    EXPECT_EQ(lists_.byLanguage[0][2].path, folder_ + "*.jwt");
    EXPECT_EQ(lists_.byLanguage[0][2].description, "Office");
}

}  // namespace
