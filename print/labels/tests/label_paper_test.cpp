// Label papers: value lists, the label sheet arithmetic, the catalogue and
// the recent papers in their INI files (names that would break the file
// refused, form folders that lead elsewhere refused), label documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/tests/model_fixture.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "print/labels/label_paper.h"
#include "print/labels/label_print.h"

namespace {

LabelPaper parsed(const char* values) {
    LabelPaper p;
    EXPECT_EQ(Label_ParseValues(values, &p), 1) << values;
    return p;
}

TEST(LabelValues, AValueListFillsThePaper) {
    // A4 (kind 3), 3 x 8 labels of 4500 x 2402 with the inner margin.
    LabelPaper p = parsed("914,514,4500,2402,177,0,8,3,3,0,0,0,1");
    EXPECT_EQ(p.top, 914);
    EXPECT_EQ(p.left, 514);
    EXPECT_EQ(p.gapAcross, 177);
    EXPECT_EQ(p.gapDown, 0);
    EXPECT_EQ(p.rows, 8);
    EXPECT_EQ(p.columns, 3);
    EXPECT_EQ(p.paperWidth, 14882);
    EXPECT_EQ(p.paperHeight, 21047);
    EXPECT_EQ(p.landscape, 0);
    EXPECT_EQ(p.innerMargin, 142);
    // The list written back reads the same.
    LabelPaper again;
    ASSERT_EQ(Label_ParseValues(Label_FormatValues(p), &again), 1);
    EXPECT_EQ(Label_FormatValues(again), Label_FormatValues(p));

    // Kinds 2, 4 and 6 lie; any other kind is the user's size of values 9-11.
    EXPECT_EQ(parsed("0,0,100,100,0,0,1,1,4").landscape, 1);
    p = parsed("0,0,100,100,0,0,1,1,9,1,5000,6000");
    EXPECT_EQ(p.kind, kLabelUserSize);
    EXPECT_EQ(p.landscape, 1);
    EXPECT_EQ(p.paperWidth, 5000);
    EXPECT_EQ(p.paperHeight, 6000);

    LabelPaper empty;
    EXPECT_EQ(Label_ParseValues("", &empty), 0);
}

TEST(LabelValues, MissingSizesAreMadeUp) {
    // Eight numbers: a user size from the grid, (1000 + 50) x 2 + 2 x 200 =
    // 2500 wide and (500 + 60) x 3 + 2 x 100 = 1880 high: it lies.
    LabelPaper p = parsed("100,200,1000,500,50,60,3,2");
    EXPECT_EQ(p.kind, kLabelUserSize);
    EXPECT_EQ(p.paperWidth, 1880);
    EXPECT_EQ(p.paperHeight, 2500);
    EXPECT_EQ(p.landscape, 1);
    // A label of width 0 is 709 x 709; rows and columns of 0 are 1.
    p = parsed("0,0,0,400,0,0,0,0,3");
    EXPECT_EQ(p.width, 709);
    EXPECT_EQ(p.height, 709);
    EXPECT_EQ(p.rows, 1);
    EXPECT_EQ(p.columns, 1);
    // A paper past 31905 units is the user's size, capped.
    p = parsed("0,0,30000,30000,0,0,2,2,0,0,40000,40000");
    EXPECT_EQ(p.paperWidth, 31905);
    EXPECT_EQ(p.paperHeight, 31905);
}

TEST(LabelSheets, LabelsSheetsAndTheFirstLabel) {
    struct Case {
        std::int32_t count, first, perSheet, sheets;
    } cases[] = {
        {25, 3, 10, 3},  // 3 + 25 = 28 labels' room: three sheets
        {10, 0, 10, 1},  {11, 0, 10, 2}, {1, 9, 10, 1}, {2, 9, 10, 2}, {24, 0, 24, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Label_SheetsFor(c.count, c.first, c.perSheet), c.sheets)
            << c.count << " from " << c.first;
    // Two sheets from label 3 hold 17 labels.
    EXPECT_EQ(Label_CountForSheets(2, 3, 10), 17);
    EXPECT_EQ(Label_CountForSheets(1, 0, 24), 24);
}

class LabelCatalogueTest : public test::ModelTest {
  protected:
    void SetUp() override {
        test::ModelTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
    }
    void TearDown() override {
        Res_SetLanguage(ResLanguage::Korean);
        test::ModelTest::TearDown();
    }
    static std::string iniText(const char* file) {
        std::ifstream in(Ini_ResolvePath(file));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    test::TestHome home_;
};

TEST_F(LabelCatalogueTest, TheShippedCatalogueComesFirst) {
    const std::vector<std::string> companies = Label_Companies();
    ASSERT_EQ(companies, std::vector<std::string>{"Generic"});
    const std::vector<LabelPaper> papers = Label_ReadCompanyPapers("Generic");
    ASSERT_EQ(papers.size(), 4u);
    bool threeByEight = false;
    for (const LabelPaper& p : papers) {
        // Every generic sheet fits its A4 paper.
        EXPECT_LE(2 * p.left + p.columns * p.width + (p.columns - 1) * p.gapAcross, 14882 + 2)
            << p.name;
        EXPECT_LE(2 * p.top + p.rows * p.height + (p.rows - 1) * p.gapDown, 21047 + 2) << p.name;
        if (p.rows == 8 && p.columns == 3) threeByEight = true;
    }
    EXPECT_TRUE(threeByEight);
}

// The shipped companies are named in the interface's language; the
// papers are the same.
TEST_F(LabelCatalogueTest, TheShippedCatalogueSpeaksTheInterfacesLanguage) {
    const std::vector<LabelPaper> english = Label_ReadCompanyPapers("Generic");
    ASSERT_FALSE(english.empty());
    std::filesystem::remove(Ini_ResolvePath(kLabelIni));
    Res_SetLanguage(ResLanguage::Korean);
    ASSERT_EQ(Label_Companies(), std::vector<std::string>{"일반"});
    const std::vector<LabelPaper> korean = Label_ReadCompanyPapers("일반");
    ASSERT_EQ(korean.size(), english.size());
    for (std::size_t i = 0; i < korean.size(); ++i) {
        EXPECT_EQ(std::string(korean[i].name), english[i].name);
        EXPECT_EQ(Label_FormatValues(korean[i]), Label_FormatValues(english[i]));
    }
    // The user's copy, once made, stays as it is in either language.
    Res_SetLanguage(ResLanguage::English);
    EXPECT_EQ(Label_Companies(), std::vector<std::string>{"일반"});
}

TEST_F(LabelCatalogueTest, UserPapersUnnamedNamesAndRecentPapers) {
    LabelPaper p = parsed("914,514,4500,2402,177,0,8,3,3,0,0,0,1");
    std::vector<LabelPaper> papers;
    for (int k = 0; k < 2; ++k) {
        Label_SetText(p.name, Label_NextUnnamed());
        papers.push_back(p);
    }
    EXPECT_EQ(std::string(papers[0].name), "No Name 0001");
    EXPECT_EQ(std::string(papers[1].name), "No Name 0002");
    ASSERT_EQ(Label_WriteCompanyPapers(kLabelUserCompany, papers), 1);
    const std::vector<LabelPaper> back = Label_ReadCompanyPapers(kLabelUserCompany);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(std::string(back[1].name), "No Name 0002");
    EXPECT_EQ(Label_FormatValues(back[1]), Label_FormatValues(p));
    // Fewer papers written back leave no stale keys behind.
    ASSERT_EQ(Label_WriteCompanyPapers(kLabelUserCompany, {papers[1]}), 1);
    EXPECT_EQ(Label_PaperCount(kLabelUserCompany), 1);
    EXPECT_EQ(L20_GetIniString(kLabelUserCompany, "NL1", "gone", kLabelIni), "gone");

    // Recent papers: a paper chosen again moves to the top, once.
    for (const char* name : {"A", "B", "C"}) {
        Label_SetText(p.name, name);
        Label_SetText(p.company, "Generic");
        Label_MakeRecent(p);
    }
    Label_SetText(p.name, "A  ");  // trailing blanks do not make it another
    Label_MakeRecent(p);
    std::vector<std::string> names;
    for (const LabelPaper& r : Label_ReadRecentPapers()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(std::string(Label_ReadRecentPapers()[0].company), "Generic");
}

TEST_F(LabelCatalogueTest, NamesThatWouldBreakTheFileAreRefused) {
    LabelPaper p = parsed("0,0,1000,1000,0,0,1,1,3");
    Label_SetText(p.name, "fine");
    Label_EnsureCatalogue();
    const std::string before = iniText(kLabelIni);
    for (const char* company : {"Bad]Name", "[Other", "two\nlines", "cr\rhere", "", "   "}) {
        EXPECT_FALSE(Label_CompanyIsValid(company)) << company;
        EXPECT_EQ(Label_WriteCompanyPaper(company, 0, p), 0) << company;
        EXPECT_EQ(Label_SetPaperCount(company, 3), 0) << company;
    }
    EXPECT_EQ(iniText(kLabelIni), before);
    // A paper name with a line break is written on one line.
    Label_SetText(p.name, "line\nbreak");
    EXPECT_EQ(std::string(p.name), "linebreak");
    // A company list naming such a company leaves it out.
    ASSERT_EQ(L20_WriteIniInt("Company List", "Count", 2, kLabelIni), 1);
    ASSERT_EQ(L20_WriteIniString("Company List", "CompanyList1", "Evil]", kLabelIni), 1);
    EXPECT_EQ(Label_Companies(), std::vector<std::string>{"Generic"});
}

TEST_F(LabelCatalogueTest, AFormFolderIsAPlainFolderName) {
    struct Case {
        const char* value;
        const char* folder;
    } cases[] = {
        {"forms", "forms/"}, {"forms/", "forms/"}, {"..", ""},      {"../etc", ""},
        {"a/b", ""},         {"/etc", ""},         {"c:\\x", ""},   {"", ""},
    };
    Label_EnsureCatalogue();
    for (const Case& c : cases) {
        ASSERT_EQ(L20_WriteIniString("Generic", "FormDir", c.value, kLabelIni), 1);
        EXPECT_EQ(Label_FormDir("Generic"), c.folder) << c.value;
    }
}

// Asking about a label document keeps margins set by hand, but a page
// that is no longer one label of the paper (set up by hand, or its paper
// edited in the catalogue) becomes one label again, lying as the paper
// says.
TEST_F(LabelCatalogueTest, ALabelDocumentsPageIsOneLabelOfItsPaper) {
    std::vector<LabelPaper> papers = Label_ReadCompanyPapers("Generic");
    ASSERT_GE(papers.size(), 3u);
    LabelDocLayout layout;
    EXPECT_EQ(Label_GetCurrentLayout(g_curDoc, &layout), 0);
    const LabelPaper& paper = papers[2];
    ASSERT_EQ(Label_MakeDocument(g_curDoc, paper), 1);
    EXPECT_TRUE(Label_PageIsLabel(g_curDoc, paper));
    ASSERT_EQ(Label_GetCurrentLayout(g_curDoc, &layout), 1);
    EXPECT_EQ(layout.rows, paper.rows);
    EXPECT_EQ(layout.columns, paper.columns);
    // A margin set by hand on a page of the label's size stays.
    PageSetup changed = g_docInfo->pageSetup;
    changed[kPsLeftMargin] = 300;
    Doc_SetPageSetup(changed);
    const PageSetup before = g_docInfo->pageSetup;
    ASSERT_EQ(Label_GetCurrentLayout(g_curDoc, &layout), 1);
    EXPECT_EQ(g_docInfo->pageSetup, before);

    struct Change {
        const char* what;
        std::int32_t width, length, orientation;
    };
    const Change changes[] = {
        {"an A4 page", 14882, 21047, 0},
        {"the label lying", paper.width, paper.height, kPsLandscape},
        {"a narrower page", paper.width - 200, paper.height, 0},
    };
    for (const Change& c : changes) {
        PageSetup page = g_docInfo->pageSetup;
        page[kPsWidth] = c.width;
        page[kPsLength] = c.length;
        page[kPsOrientation] = (page[kPsOrientation] & ~kPsLandscape) | c.orientation;
        Doc_SetPageSetup(page);
        ASSERT_FALSE(Label_PageIsLabel(g_curDoc, paper)) << c.what;
        ASSERT_EQ(Label_GetCurrentLayout(g_curDoc, &layout), 1) << c.what;
        EXPECT_TRUE(Label_PageIsLabel(g_curDoc, paper)) << c.what;
        EXPECT_EQ(g_docInfo->pageSetup[kPsWidth], paper.width) << c.what;
        EXPECT_EQ(g_docInfo->pageSetup[kPsLength], paper.height) << c.what;
        EXPECT_EQ(g_docInfo->pageSetup[kPsOrientation] & kPsLandscape, 0) << c.what;
        EXPECT_EQ(g_docInfo->pageSetup[kPsLeftMargin], paper.innerMargin) << c.what;
    }
    // The paper edited in the catalogue: the page follows its new label.
    papers[2].width -= 300;
    ASSERT_EQ(Label_WriteCompanyPapers("Generic", papers), 1);
    ASSERT_EQ(Label_GetCurrentLayout(g_curDoc, &layout), 1);
    EXPECT_EQ(g_docInfo->pageSetup[kPsWidth], papers[2].width);
    // A paper no longer in the catalogue: an ordinary document, unchanged.
    ASSERT_EQ(Label_WriteCompanyPapers("Generic", {papers[0]}), 1);
    const PageSetup kept = g_docInfo->pageSetup;
    EXPECT_EQ(Label_GetCurrentLayout(g_curDoc, &layout), 0);
    EXPECT_EQ(g_docInfo->pageSetup, kept);
}

}  // namespace
