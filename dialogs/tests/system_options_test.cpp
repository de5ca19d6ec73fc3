// The options sheet driven as a user would: what it hands back after OK,
// which pages write back, the paper page's sizes, the mail format, and the
// user information kept in the configuration file.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "dialogs/system_options.h"
#include "dialogs/user_info.h"
#include "platform/ini_access.h"
#include "platform/resources/res_records.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

constexpr int kOptionsSheet = 555, kOwnItems = 646;
// General page.
constexpr int kIdleSaveSpin = 1022, kMailFormat = 1028, kMailCode = 1048;
constexpr int kMailOption = 1049;
// New-file page.
constexpr int kPaperList = 2002, kWidthSpin = 2004, kLengthSpin = 2006, kOptionsTopMargin = 2031;
// Code-type page.
constexpr int kLoadAsk = 5002, kLoadCode = 5005, kSaveCode = 5008;
// HTML page.
constexpr int kReadCode = 1046;
// User-information page.
constexpr int kFirstStandardLabel = 3001, kFirstStandardEdit = 3021, kOwnItemsButton = 3041;

// The program's settings as the sheet sees them: what it was given and
// what came back on OK.
class FakeSettings final : public SystemOptionsLink {
  public:
    SysOptionsRecord settings() override { return given; }
    int apply(const SysOptionsRecord&, const SysOptionsRecord& after) override {
        applied = after;
        return 1;
    }
    SysOptionsRecord given;
    std::optional<SysOptionsRecord> applied;
};

class SystemOptionsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        Res_SetLanguage(ResLanguage::English);
        SysOptionsRecord& r = fake_.given;
        r.paper = {4, 0, 19800, 15300, 1000, 900, 800, 700, 600, 500, 0};  // Letter
        r.EtcbSaveInterval = 1;
        r.EtcSaveInterval = 5;
        r.LoadAscMode = 2;
        r.LoadAscCodeType = 6;
        r.SaveAscCodeType = 8;
        r.PasteAscCodeType = 1;
        r.ToClibAscCodeType = 3;
        r.LoadHtmlMode = 2;
        r.LoadHtmlCodeType = 9;
        r.EmailSaveID = "TYP/KS";
        g_systemOptions.install(&fake_);
    }
    void TearDown() override {
        g_systemOptions.install(nullptr);
        DialogTest::TearDown();
    }
    // The sheet opens where it was last confirmed: make that the general
    // page, as on a first opening.
    void startOnGeneralPage() {
        ASSERT_EQ(run(0, [](DialogDriver& d) {
                      ASSERT_TRUE(d.selectPage(kOptGeneral));
                      EXPECT_TRUE(d.click(IDOK));
                  }),
                  1);
        fake_.applied.reset();
    }
    // Runs the sheet with `drive` as the hook of the sheet itself.
    int run(int onlyUserInfo, const std::function<void(DialogDriver&)>& drive) {
        L20_SetDialogHook([&](DialogDriver& d) {
            ASSERT_EQ(d.templateId(), kOptionsSheet);
            drive(d);
        });
        return DlgSysOptions_Run(onlyUserInfo);
    }

    FakeSettings fake_;
};

TEST_F(SystemOptionsTest, OnlyThePagesShownWriteBack) {
    // The sheet opens on the general page; the paper and code pages are
    // never shown, so their values must come back as they were given.
    startOnGeneralPage();
    ASSERT_EQ(run(0, [](DialogDriver& d) {
                  DialogDriver general = d.page(kOptGeneral);
                  EXPECT_EQ(general.spinValue(kIdleSaveSpin), 5);
                  EXPECT_TRUE(general.setSpin(kIdleSaveSpin, 60));
                  EXPECT_TRUE(d.click(IDOK));
              }),
              1);
    ASSERT_TRUE(fake_.applied);
    const SysOptionsRecord& a = *fake_.applied;
    EXPECT_EQ(a.EtcSaveInterval, 60);
    EXPECT_EQ(a.paper, fake_.given.paper);
    EXPECT_EQ(a.LoadAscCodeType, 6);
    EXPECT_EQ(a.SaveAscCodeType, 8);
    EXPECT_EQ(a.ToClibAscCodeType, 3) << "UTF-8, the system code, is kept";
    EXPECT_EQ(a.LoadHtmlCodeType, 9);
}

TEST_F(SystemOptionsTest, AllSixTabsShowInBothLanguages) {
    for (ResLanguage language : {ResLanguage::English, ResLanguage::Korean}) {
        Res_SetLanguage(language);
        EXPECT_EQ(run(0, [](DialogDriver& d) {
                      EXPECT_TRUE(d.tabsFit()) << "the tab row scrolls";
                      EXPECT_TRUE(d.click(IDCANCEL));
                  }),
                  0);
    }
}

TEST_F(SystemOptionsTest, CancelHandsNothingBack) {
    startOnGeneralPage();
    ASSERT_EQ(run(0, [](DialogDriver& d) {
                  EXPECT_TRUE(d.page(kOptGeneral).setSpin(kIdleSaveSpin, 60));
                  EXPECT_TRUE(d.click(IDCANCEL));
              }),
              0);
    EXPECT_FALSE(fake_.applied);
}

TEST_F(SystemOptionsTest, TheHtmlReadCodeSurvivesTheCodePage) {
    // Both pages shown: the code page writes its copy back first, the HTML
    // page's read code after it.
    ASSERT_EQ(run(0, [](DialogDriver& d) {
                  ASSERT_TRUE(d.selectPage(kOptCodeTypes));
                  DialogDriver codes = d.page(kOptCodeTypes);
                  EXPECT_EQ(codes.checkState(kLoadAsk), 1);
                  EXPECT_EQ(codes.selection(kLoadCode), 3);  // Shift-JIS
                  EXPECT_TRUE(codes.select(kSaveCode, 7));    // UTF-8
                  ASSERT_TRUE(d.selectPage(kOptHtml));
                  EXPECT_TRUE(d.page(kOptHtml).select(kReadCode, 6));  // GB
                  // No colours of an HTML source are offered: nothing shows
                  // a page's source.
                  EXPECT_EQ(d.page(kOptHtml).item(6012), nullptr);
                  EXPECT_EQ(d.page(kOptHtml).item(6021), nullptr);
                  EXPECT_TRUE(d.click(IDOK));
              }),
              1);
    const SysOptionsRecord& a = *fake_.applied;
    EXPECT_EQ(a.SaveAscCodeType, 3);
    EXPECT_EQ(a.LoadAscCodeType, 6);
    EXPECT_EQ(a.LoadHtmlMode, 2);
    EXPECT_EQ(a.LoadHtmlCodeType, 8);
    EXPECT_EQ(a.HtmlReadHtmlCodeType, 6);
    // The stored colours stay as they were.
    EXPECT_EQ(a.htmlColours, SysOptionsRecord{}.htmlColours);
}

TEST_F(SystemOptionsTest, PaperKindsFixTheirSizeAndOwnSizesTakeTheSpins) {
    struct Case {
        int item;
        int width;
        int length;
        std::int32_t kind, wantWidth, wantLength;
    };
    const Case cases[] = {
        {2, 9000, 9000, 3, 14882, 21047},  // A4 whatever the spins show
        {8, 1418, 31905, 0, 1418, 31905},  // the user's own size at its limits
    };
    for (const Case& c : cases) {
        fake_.applied.reset();
        ASSERT_EQ(run(0, [&](DialogDriver& d) {
                      ASSERT_TRUE(d.selectPage(kOptNewFile));
                      DialogDriver paper = d.page(kOptNewFile);
                      EXPECT_EQ(paper.selection(kPaperList), 3);  // Letter
                      EXPECT_EQ(paper.spinValue(kOptionsTopMargin), 1000);
                      EXPECT_TRUE(paper.select(kPaperList, c.item));
                      EXPECT_EQ(paper.enabled(kWidthSpin), c.kind == 0);
                      paper.setSpin(kWidthSpin, c.width);
                      paper.setSpin(kLengthSpin, c.length);
                      EXPECT_TRUE(d.click(IDOK));
                  }),
                  1);
        const auto& p = fake_.applied->paper;
        EXPECT_EQ(p[0], c.kind) << "item " << c.item;
        EXPECT_EQ(p[3], c.wantWidth) << "item " << c.item;
        EXPECT_EQ(p[2], c.wantLength) << "item " << c.item;
        EXPECT_EQ(p[4], 1000) << "the margins stay";
    }
}

TEST_F(SystemOptionsTest, TheMailFormatReadsTagsAndTheNativeFormatStoresNothing) {
    struct Case {
        const char* stored;
        MailFormat want;
    };
    const Case cases[] = {
        {"TYP/KS", {2, 1, 0}},  {"asc/sjis", {2, 2, 1}}, {"RTF/GB", {3, 2, 0}},
        {"HTM/BF", {6, 3, 0}},  {"DOC/KS", {4, 0, 0}},   {"QWP", {7, 0, 0}},
        {"JML/XYZ", {5, 0, 0}}, {"JWD", {0, 0, 0}},     {"", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const MailFormat f = DlgSysOptions_ParseMailFormat(c.stored);
        EXPECT_EQ(f.kind, c.want.kind) << c.stored;
        EXPECT_EQ(f.code, c.want.code) << c.stored;
        EXPECT_EQ(f.option, c.want.option) << c.stored;
    }
    startOnGeneralPage();
    ASSERT_EQ(run(0, [](DialogDriver& d) {
                  DialogDriver general = d.page(kOptGeneral);
                  EXPECT_EQ(general.selection(kMailFormat), 1);
                  EXPECT_EQ(general.selection(kMailCode), 1);
                  EXPECT_EQ(general.checkState(kMailOption), 0);
                  EXPECT_TRUE(general.select(kMailFormat, 0));
                  EXPECT_FALSE(general.enabled(kMailCode));
                  EXPECT_TRUE(d.click(IDOK));
              }),
              1);
    EXPECT_EQ(fake_.applied->EmailSaveID, "");
}

TEST_F(SystemOptionsTest, TheUserInformationPageAloneKeepsAKoreanNameAndTheStartPage) {
    // Leave the sheet on the paper page so that it starts there next time.
    ASSERT_EQ(run(0, [](DialogDriver& d) {
                  ASSERT_TRUE(d.selectPage(kOptNewFile));
                  EXPECT_TRUE(d.click(IDOK));
              }),
              1);
    fake_.applied.reset();
    ASSERT_EQ(run(1, [](DialogDriver& d) {
                  EXPECT_FALSE(d.selectPage(kOptGeneral)) << "the other tabs are closed";
                  DialogDriver user = d.page(kOptUserInfo);
                  EXPECT_TRUE(user.type(kFirstStandardEdit, "홍길동"));
                  EXPECT_TRUE(user.type(kFirstStandardEdit + 1, "한글 주식회사"));
                  EXPECT_TRUE(d.click(IDOK));
              }),
              1);
    EXPECT_FALSE(fake_.applied) << "the settings are not touched";
    EXPECT_EQ(UserInfo_Get(0), "홍길동");
    EXPECT_EQ(UserInfo_Get(1), "한글 주식회사");
    // The first opening wrote every label: 14 standard and 10 own.
    EXPECT_EQ(L20_GetIniKeys("User Information String 97", "JWDW.INI").size(), 24u);
    EXPECT_EQ(L20_GetIniString("User Information String 97", "UserKey5", "", "JWDW.INI"), "Item 2");
    ASSERT_EQ(run(0, [](DialogDriver& d) {
                  EXPECT_TRUE(d.page(kOptNewFile).isOpen()) << "the remembered page";
                  EXPECT_EQ(d.page(kOptUserInfo).isOpen(), false);
                  ASSERT_TRUE(d.selectPage(kOptUserInfo));
                  EXPECT_EQ(d.page(kOptUserInfo).text(kFirstStandardEdit), "홍길동");
                  EXPECT_TRUE(d.click(IDCANCEL));
              }),
              0);
}

// The page shows the labels the configuration file holds, each keeping the
// access key its place on the page has, in both languages; an ampersand of
// the user's own label shows as itself.
TEST_F(SystemOptionsTest, TheUserInformationLabelsKeepTheirAccessKeys) {
    for (ResLanguage language : {ResLanguage::English, ResLanguage::Korean}) {
        SCOPED_TRACE(language == ResLanguage::English ? "en" : "ko");
        Res_SetLanguage(language);
        DlgUserInfo_WriteDefaultLabels();
        ASSERT_TRUE(L20_WriteIniString("User Information String 97", "Company", "R&D", "JWDW.INI"));
        ASSERT_TRUE(L20_WriteIniString("User Information String 97", "Fax", "Telefax", "JWDW.INI"));
        run(1, [](DialogDriver& d) {
            DialogDriver user = d.page(kOptUserInfo);
            std::set<char32_t> keys = {Res_AccessKey(d.text(3))};  // the sheet's Help
            for (int id = kFirstStandardLabel; id < kFirstStandardLabel + 14; ++id) {
                const std::string label = user.text(id);
                const char32_t key = Res_AccessKey(label);
                EXPECT_NE(key, 0u) << label;
                EXPECT_TRUE(keys.insert(key).second) << label;
            }
            EXPECT_TRUE(keys.insert(Res_AccessKey(user.text(kOwnItemsButton))).second);
            // Company's key C, after the user's own text.
            EXPECT_EQ(user.text(kFirstStandardLabel + 1), "R&&D(&C):");
            EXPECT_EQ(Res_AccessKey(user.text(kFirstStandardLabel + 4)), U'X');
            EXPECT_TRUE(d.click(IDCANCEL));
        });
    }
    // Default labels written in English show as the Korean page has them.
    Res_SetLanguage(ResLanguage::English);
    DlgUserInfo_WriteDefaultLabels();
    Res_SetLanguage(ResLanguage::Korean);
    run(1, [](DialogDriver& d) {
        EXPECT_EQ(d.page(kOptUserInfo).text(kFirstStandardLabel + 8), "집 우편(&Z):");
        EXPECT_TRUE(d.click(IDCANCEL));
    });
}

TEST_F(SystemOptionsTest, TheOwnItemsDialogWritesOnOkOnly) {
    DlgUserInfo_WriteDefaultLabels();
    const auto run646 = [&](int button) {
        L20_SetDialogHook([&](DialogDriver& d) {
            ASSERT_EQ(d.templateId(), kOwnItems);
            EXPECT_EQ(d.text(1011), "Mobile phone");
            EXPECT_TRUE(d.type(1011, "Blog"));
            EXPECT_TRUE(d.type(1031, "https://example.org/나"));
            EXPECT_TRUE(d.click(button));
        });
        return DlgUserInfo_Run();
    };
    EXPECT_EQ(run646(IDCANCEL), 0);
    EXPECT_EQ(L20_GetIniString("User Information String 97", "UserKey0", "", "JWDW.INI"),
              "Mobile phone");
    EXPECT_EQ(L20_GetIniString("User Information 97", "UserKey0", "?", "JWDW.INI"), "");
    EXPECT_EQ(run646(IDOK), 1);
    EXPECT_EQ(L20_GetIniString("User Information String 97", "UserKey0", "", "JWDW.INI"), "Blog");
    EXPECT_EQ(L20_GetIniString("User Information 97", "UserKey0", "", "JWDW.INI"),
              "https://example.org/나");
}

}  // namespace
