#include "shell/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_access.h"
#include "platform/input/ime.h"
#include "platform/tests/test_support.h"
#include "shell/input_options.h"
#include "shell/options_action.h"

namespace {

using test::TestHome;

class ConfigTest : public ::testing::Test {
  protected:
    ConfigTest() { Config_Current() = EnvConfig{}; }
    ~ConfigTest() override { Config_Current() = EnvConfig{}; }

    std::string iniPath() const { return home_.home(".config/jwdw/JWDW.INI"); }
    void writeIni(std::string_view contents) const { home_.write(iniPath(), contents); }
    std::string saved(std::string_view key) const {
        return L20_GetIniString(kConfigSection, key, "<missing>", kConfigFile);
    }

    // Loads, repairs and applies as start-up does, then saves as the last
    // step of a run does.
    void runOnce() const {
        Config_LoadCurrent();
        DocFile_ApplyConfigDefaults();
        ASSERT_EQ(Config_SaveCurrent(), 1);
    }

    TestHome home_;
};

TEST_F(ConfigTest, FirstRunWritesEveryStoredKeyWithItsBuiltInValue) {
    test::FolderReplacements writes(home_.home(".config/jwdw"));
    Config_LoadCurrent();
    // All the defaults go to the file in one safe replacement, not one each.
    EXPECT_EQ(writes.count("JWDW.INI"), 1);

    const std::vector<std::string> keys = L20_GetIniKeys(kConfigSection, kConfigFile);
    ASSERT_EQ(keys.size(), 129u);
    EXPECT_EQ(keys.front(), "Paperlogpaper");
    // Numbers first, the eight texts after them.
    EXPECT_EQ(std::vector<std::string>(keys.end() - 8, keys.end()),
              (std::vector<std::string>{"EtcKBDName", "EtcUsrKBDName_0", "EtcUsrKBDName_1",
                                        "EtcSpellUsrDicname", "EtcPrintServer", "EtcPrintQueue",
                                        "Author", "EmailSaveID"}));
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "EtcFgColor"), 0);
    EXPECT_EQ(saved("EtcSpellUsrDicname"), "USER.DIC");
    EXPECT_EQ(saved("Paperpagelen"), "21047");

    // The first run reads back the written built-ins, not the missing-key values.
    const EnvConfig& cfg = Config_Current();
    EXPECT_EQ(cfg.LoadHtmlMode, -1);
    EXPECT_EQ(cfg.LoadHtmlCodeType, -1);
    EXPECT_EQ(cfg.EtcFgColor, 0);
    EXPECT_EQ(cfg.EtcBgColor, 15);
}

TEST_F(ConfigTest, ASectionLackingKeysReadsTheirMissingKeyValues) {
    writeIni("[Current Config]\nZoomRatio=150\n");
    Config_LoadCurrent();
    const EnvConfig& cfg = Config_Current();
    EXPECT_EQ(cfg.ZoomRatio, 150);
    EXPECT_EQ(cfg.LoadHtmlMode, 1);
    EXPECT_EQ(cfg.LoadHtmlCodeType, 3);
    EXPECT_EQ(cfg.EtcKeyLangTbl, Ime_ModeTable());
    EXPECT_EQ(cfg.Paperpagelen, 21047);
    EXPECT_EQ(cfg.EtcSpellUsrDicname, "USER.DIC");
    // Nothing was written: the section was not empty.
    EXPECT_EQ(L20_GetIniKeys(kConfigSection, kConfigFile).size(), 1u);
}

TEST_F(ConfigTest, LoadHandsItsOptionsOn) {
    writeIni("[Current Config]\nBubbleHelp=0\nEtcUseVBracket=1\nEtcSmartQuot=0\n");
    Config_LoadCurrent();
    EXPECT_FALSE(Ui_Options().bubbleHelp);
    EXPECT_EQ(Ui_Options().verticalBrackets, 1);
    EXPECT_EQ(L20_ImeSmartQuotes(), 0);
    L20_ImeSetSmartQuotes(1);
}

// A value in the file, what the next start makes of it and what the end of
// that run writes back.
struct RepairCase {
    const char* key;
    const char* inFile;
    const char* savedAfterRun;
};

class ConfigRepairTest : public ConfigTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(ConfigRepairTest, BadValuesAreRepairedOrKeptAndTheRestStays) {
    const RepairCase& c = GetParam();
    writeIni(
        std::string("; settings\n[Frame]\nLeft=5\n[Current Config]\nZoomRatio=175\nMyOwnKey=x\n") +
        c.key + "=" + c.inFile + "\n[Other]\nA=1\n");
    runOnce();
    EXPECT_EQ(saved(c.key), c.savedAfterRun);
    // Everything else survives the run.
    EXPECT_EQ(saved("ZoomRatio"), "175");
    EXPECT_EQ(saved("MyOwnKey"), "x");
    EXPECT_EQ(L20_GetIniInt("Frame", "Left", 0, kConfigFile), 5);
    EXPECT_EQ(L20_GetIniInt("Other", "A", 0, kConfigFile), 1);
    EXPECT_EQ(TestHome::read(iniPath()).rfind("; settings\n", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ConfigRepairTest,
    ::testing::Values(
        RepairCase{"Paperlogpaper", "12", "3"},      // past the paper table: A4
        RepairCase{"Paperlogpaper", "-1", "3"},      // before it too
        RepairCase{"Paperlogpaper", "8", "8"},       // the last kind is fine
        RepairCase{"Paperlogpaper", "0", "0"},       // user-defined
        RepairCase{"EtcPhyPaper", "9", "3"},         //
        RepairCase{"EtcPhyPaper", "300", "3"},       // a byte: 300 keeps 44, then repaired
        RepairCase{"EtcPhyPaper", "-1", "3"},        // a byte: 255
        RepairCase{"EtcCurLang", "257", "1"},        // a byte keeps the low bits
        RepairCase{"EtcBase2Scr", "0", "0"},         // replaced only in use
        RepairCase{"EtcBase2Scr", "70000", "4464"},  // a short keeps the low bits
        RepairCase{"ZoomType", "12abc", "12"},       // the leading number counts
        RepairCase{"ZoomNCol", "abc", "0"},          // no number reads as 0
        RepairCase{"ZoomNRow", "", "1"},             // an empty value takes the default
        RepairCase{"EtcSaveInterval", "99999999999", "2147483647"},
        RepairCase{"Author", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRS"},
        RepairCase{"EtcKBDName", "\xED\x95\x9C\xEA\xB8\x80\xED\x82\xA4\xEB\xB3\xB4\xEB\x93\x9C",
                   "\xED\x95\x9C\xEA\xB8\x80\xED\x82\xA4\xEB\xB3\xB4"},  // cut between characters
        RepairCase{"EmailSaveID", "RTF", "RTF"}));

TEST_F(ConfigTest, PaperKindsChooseTheSizesInUse) {
    writeIni(
        "[Current Config]\nPaperlogpaper=0\nPaperpagewid=9000\nPaperpagelen=12000\n"
        "EtcPhyPaper=5\nPhyPaperWid=1\nPhyPaperLen=2\nEtcBase2Scr=-3\nSmartBoxProc=0\n");
    Config_LoadCurrent();
    DocFile_ApplyConfigDefaults();
    const ConfigWorking& w = Config_Working();
    EXPECT_EQ(w.paperSizes[0].width, 9000);
    EXPECT_EQ(w.paperSizes[0].length, 12000);
    EXPECT_EQ(w.paperSizes[3].width, 14882);
    EXPECT_EQ(w.defaultPageSetup[0], 0);
    EXPECT_EQ(w.defaultPageSetup[2], 12000);
    EXPECT_EQ(w.defaultPageSetup[4], 1417);
    // The physical paper follows its kind, whatever the file said.
    EXPECT_EQ(Config_Current().PhyPaperWid, 12898);
    EXPECT_EQ(Config_Current().PhyPaperLen, 18213);
    EXPECT_EQ(w.screenBase, 15);
    EXPECT_EQ(Config_Current().EtcBase2Scr, -3);
    EXPECT_FALSE(w.smartBoxProc);
}

TEST_F(ConfigTest, ChangesMadeDuringARunAreThereAtTheNextStart) {
    runOnce();
    test::FolderReplacements writes(home_.home(".config/jwdw"));
    ASSERT_EQ(Config_SaveCurrent(), 1);
    EXPECT_EQ(writes.count("JWDW.INI"), 0) << "nothing changed, nothing is written";
    Config_Current().Author = "Kim";
    Config_Current().EtcShowRuller = 0;
    Config_Current().LoadHtmlMode = 2;
    ASSERT_EQ(Config_SaveCurrent(), 1);
    EXPECT_EQ(writes.count("JWDW.INI"), 1);

    Config_Current() = EnvConfig{};
    Config_LoadCurrent();
    EXPECT_EQ(Config_Current().Author, "Kim");
    EXPECT_EQ(Config_Current().EtcShowRuller, 0);
    EXPECT_EQ(Config_Current().LoadHtmlMode, 2);
}

TEST_F(ConfigTest, ASaveThatCannotWriteReportsIt) {
    // A folder where the file should be: it can be neither read nor replaced.
    std::filesystem::create_directories(iniPath());
    test::drainErrors();
    EXPECT_EQ(Config_SaveCurrent(), 0);
    EXPECT_NE(L20_GetError(), 0u);
    EXPECT_NE(L20_GetErrorStr().find("JWDW.INI"), std::string::npos);
}

}  // namespace

// The options sheet's OK: the settings reach the file at once, not only at
// the end of the run, and new documents take the paper chosen.
class OptionsOkTest : public ConfigTest {
  protected:
    OptionsOkTest() : savedDefaults_(g_defPageSetup) {}
    ~OptionsOkTest() override {
        g_defPageSetup = savedDefaults_;
        DocFile_ApplyConfigDefaults();
    }
    PageSetup savedDefaults_;
};

TEST_F(OptionsOkTest, SettingsAreSavedOnOkAndHoldAfterARestart) {
    runOnce();
    const SysOptionsRecord before = Options_FromConfig(Config_Current());
    SysOptionsRecord after = before;
    after.EtcbTimedSaveInterval = 1;
    after.EtcTimedSaveInterval = 1;
    after.paper = {4, 0, 19800, 15300, 1417, 1063, 2126, 2126, 1063, 1063, 0};  // Letter
    ASSERT_EQ(Options_Apply(before, after), 1);
    // In the file before any shutdown step: a crash now keeps them.
    EXPECT_EQ(saved("EtcTimedSaveInterval"), "1");
    EXPECT_EQ(saved("Paperlogpaper"), "4");
    EXPECT_EQ(g_defPageSetup[kPsPaperKind], 4);
    EXPECT_EQ(g_defPageSetup[kPsWidth], 15300);

    // The next run.
    Config_Current() = EnvConfig{};
    g_defPageSetup = PageSetup_BuiltIn();
    Config_LoadCurrent();
    DocFile_ApplyConfigDefaults();
    EXPECT_EQ(Config_Current().EtcTimedSaveInterval, 1);
    EXPECT_EQ(g_defPageSetup[kPsPaperKind], 4);
    EXPECT_EQ(g_defPageSetup[kPsLength], 19800);
}

TEST_F(OptionsOkTest, AnOwnPaperSizeReachesThePaperTable) {
    Config_Current().Paperlogpaper = 0;
    Config_Current().Paperpagewid = 9000;
    Config_Current().Paperpagelen = 12000;
    DocFile_ApplyConfigDefaults();
    EXPECT_EQ(Paper_Width(0), 9000);
    EXPECT_EQ(Paper_Length(0), 12000);
    EXPECT_EQ(g_defPageSetup[kPsPaperKind], 0);
}

TEST_F(OptionsOkTest, TheSheetRecordCarriesEveryPageBothWays) {
    EnvConfig cfg;
    cfg.HtmlTextShadePercent = 40;
    cfg.Papergutterlen = 77;
    cfg.EmailSaveID = "RTF/GB";
    cfg.DefaultDrawingObjectAnchor = 2;
    cfg.EtcDeleteEmptyLine = 1;
    const SysOptionsRecord r = Options_FromConfig(cfg);
    EXPECT_EQ(r.htmlShadePercents[2], 40);
    EXPECT_EQ(r.paper[10], 77);
    EXPECT_EQ(r.emptyLinesTakeNoHeight, 1);
    EnvConfig back;
    Options_ToConfig(r, &back);
    EXPECT_EQ(back.HtmlTextShadePercent, 40);
    EXPECT_EQ(back.Papergutterlen, 77);
    EXPECT_EQ(back.EmailSaveID, "RTF/GB");
    EXPECT_EQ(back.DefaultDrawingObjectAnchor, 2);
    EXPECT_EQ(back.EtcDeleteEmptyLine, 1);
}
