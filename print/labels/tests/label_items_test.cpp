// Easy-label items: the text kept in "jwdw.ini" comes back unchanged (the
// old byte form read too), lines break at blanks inside the label, the
// logo's place, filling labels, and the label forms of a paper.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "layout/text/tests/layout_fixture.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/tests/test_support.h"
#include "print/labels/label_dialogs.h"
#include "print/labels/label_items.h"

namespace {

TEST(LabelText, TheStoredTextComesBackUnchanged) {
    const HString texts[] = {
        // Syllables whose low byte is 0x0A, 0x0D or 0x00 broke the old file's lines.
        HString{0x880A, 0x8C0D, 0x9000, u'a'},
        u"line one\r\nline two\\ with a backslash",
        HString{0x00E9, 0x007F, 0x3410, 0x4E00, 0xFFFF, 0x0001},
        u"  blanks at both ends  ",
        u"\\n is not a line break",
    };
    for (const HString& t : texts) {
        const std::string stored = Label_EscapeText(t);
        for (const char c : stored) {
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a control byte in the file";
            EXPECT_LT(static_cast<unsigned char>(c), 0x7F) << "a byte outside ASCII";
        }
        EXPECT_EQ(Label_UnescapeText(stored), t) << stored;
    }
    // A lone line feed is a line break too.
    EXPECT_EQ(Label_UnescapeText(Label_EscapeText(u"a\nb")), u"a\r\nb");
}

TEST(LabelText, TheOldStoredFormIsRead) {
    // Bytes with the top bit set start a unit of two; "\n" a line break,
    // "\\" a backslash.
    const std::string old = std::string("ab\\\\c\\nd") + "\xB0\xA1" + "\x88\x41";
    EXPECT_EQ(Label_UnescapeText(old), (HString{u'a', u'b', u'\\', u'c', 13, 10, u'd', 0xB0A1, 0x8841}));
}

class LabelItemTest : public test::LayoutTest {
  protected:
    // A 3 x 2 sheet of 2000 x 1200 labels with the inner margin.
    LabelPaper paper() {
        LabelPaper p;
        EXPECT_EQ(Label_ParseValues("100,100,2000,1200,50,50,2,3,3,0,0,0,1", &p), 1);
        return p;
    }
};

TEST_F(LabelItemTest, LinesBreakAtBlanksInsideTheLabel) {
    const LabelPaper p = paper();  // 2000 - 2 x 142 = 1716 wide
    LabelItem item;
    item.shape.size = 250;  // ASCII 125, Korean 250 wide
    item.vPos = 0;
    // "aaaa bbbb cccc": 14 x 125 = 1750 > 1716: the last word breaks off.
    item.text = u"aaaa bbbb cccc\r\nx";
    Label_LayoutText(item, &p);
    ASSERT_EQ(item.lines.size(), 3u);
    EXPECT_EQ(item.lines[0].count, 9);  // "aaaa bbbb", its blank dropped
    EXPECT_EQ(item.lines[1].first, 10);
    EXPECT_EQ(item.lines[1].count, 4);
    EXPECT_EQ(item.lines[2].first, 16);
    // Baselines one size down, then size plus the inner margin apart.
    EXPECT_EQ(item.lines[0].baseline, 250);
    EXPECT_EQ(item.lines[1].baseline, 250 + 392);
    EXPECT_EQ(item.lines[0].x, 142);

    // A word wider than the label breaks before the character that does
    // not fit; one character wider than the label takes a line of its own.
    item.text = HString(20, test::kHan);  // 20 x 250 = 5000: 6, 6, 6 and 2
    Label_LayoutText(item, &p);
    ASSERT_EQ(item.lines.size(), 4u);
    EXPECT_EQ(item.lines[0].count, 6);  // 6 x 250 = 1500; 7 x 250 > 1716
    item.shape.size = 4000;
    item.text = HString{test::kHan, test::kHan};
    Label_LayoutText(item, &p);
    EXPECT_EQ(item.lines.size(), 2u);
}

TEST_F(LabelItemTest, AlignmentAndTheTextBlocksPlace) {
    const LabelPaper p = paper();
    LabelItem item;
    item.shape.size = 250;
    item.text = u"abcd";  // 500 wide in 1716
    item.hAlign = 1;
    item.vPos = 1;
    Label_LayoutText(item, &p);
    ASSERT_EQ(item.lines.size(), 1u);
    EXPECT_EQ(item.lines[0].x, 142 + (1716 - 500) / 2);
    // Middle: (1200 - 1 x (250 + 142) - 250 x 3 / 10) / 2.
    EXPECT_EQ(item.offsetY, (1200 - 392 - 75) / 2);
    item.hAlign = 2;
    item.vPos = 2;
    Label_LayoutText(item, &p);
    EXPECT_EQ(item.lines[0].x, 142 + 1716 - 500);
    EXPECT_EQ(item.offsetY, 1200 - 392 - 75);
}

TEST_F(LabelItemTest, TheLogoSitsWhereItsPositionSays) {
    const LabelPaper p = paper();  // usable 1716 x 916
    LabelLogo logo;
    logo.pictureWidth = 400;
    logo.pictureHeight = 200;
    logo.percent = 50;
    logo.marginLeft = 10;
    logo.position = 0x44;  // right, bottom
    Label_LayoutLogo(logo, &p);
    EXPECT_EQ(logo.drawnWidth, 200);
    EXPECT_EQ(logo.totalWidth, 210);
    EXPECT_EQ(logo.x, 142 + 1716 - 210);
    EXPECT_EQ(logo.y, 142 + 916 - 100);
    logo.position = 0x22;  // centre, middle
    Label_LayoutLogo(logo, &p);
    EXPECT_EQ(logo.x, 142 + (1716 - 210) / 2);
    logo.fillsLabel = 1;
    Label_LayoutLogo(logo, &p);
    EXPECT_EQ(logo.drawnWidth, 1716);
    EXPECT_EQ(logo.drawnHeight, 916);
}

TEST_F(LabelItemTest, ItemsFollowTheSheetInRowOrder) {
    const LabelPaper p = paper();
    LabelItem current;
    current.text = u"x";
    std::vector<LabelItem> items = Label_MakeItems(p, current);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[3].row, 2);
    EXPECT_EQ(items[3].column, 1);
    EXPECT_TRUE(items[3].text.empty()) << "new labels start empty";
    LabelItem* item = Label_FindItem(items, 2, 3);
    ASSERT_NE(item, nullptr);
    Label_LayoutText(current, &p);
    Label_CopyItem(current, *item);
    EXPECT_TRUE(item->hasContent());
    EXPECT_EQ(item->row, 2) << "a copy keeps the label's place";
    Label_ClearItem(*item);
    EXPECT_FALSE(item->hasContent());
    EXPECT_EQ(Label_FindItem(items, 3, 1), nullptr);
}

class LabelFormsTest : public test::ModelTest {
  protected:
    test::TestHome home_;
};

TEST_F(LabelFormsTest, FormsAreFoundByCompanyAndPaperUntilTheFirstGap) {
    namespace fs = std::filesystem;
    // A data folder of this test's own with a form folder "forms".
    const fs::path data = home_.path("tmp") + "/data";
    fs::create_directories(data / "forms");
    ::setenv("JWDW_DATA_DIR", data.c_str(), 1);
    std::ofstream(data / "forms" / "formlist.ini") << "[LabelPelmar0]\nLabelName=Other-Paper\n"
                                                     "[LabelPelmar1]\nLabelName=Acme-Card  \n"
                                                     "FormListCount=3\nFormListFileName0=a.jwd\n"
                                                     "FormListName0=Plain\nFormListFileName1=../x.jwd\n"
                                                     "FormListName1=Escaping\nFormListName2=No file\n"
                                                     "[LabelPelmar3]\nLabelName=Acme-Late\nFormListCount=1\n"
                                                     "FormListFileName0=b.jwd\nFormListName0=Late\n";
    ASSERT_EQ(L20_WriteIniString("Acme", "FormDir", "forms", kLabelIni), 1);
    LabelPaper card;
    Label_SetText(card.company, "Acme");
    Label_SetText(card.name, "Card");
    const std::vector<LabelForm> forms = Label_ReadForms(card);
    ASSERT_EQ(forms.size(), 1u) << "a file out of the folder or without a name is left out";
    EXPECT_EQ(forms[0].name, "Plain");
    EXPECT_EQ(fs::path(forms[0].path), data / "forms" / "a.jwd");
    // Section 2 is missing: the search stops before section 3.
    LabelPaper late = card;
    Label_SetText(late.name, "Late");
    EXPECT_TRUE(Label_ReadForms(late).empty());
    // A form folder that leads elsewhere gives no forms at all.
    ASSERT_EQ(L20_WriteIniString("Acme", "FormDir", "../forms", kLabelIni), 1);
    EXPECT_TRUE(Label_ReadForms(card).empty());
}

}  // namespace
