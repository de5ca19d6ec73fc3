// The text-code, HTML-code, paste-code and paste-type dialogs driven
// through their control ids: where they start, what clicks enable, and
// the tag or value they give back and remember.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialogs/dialog_conventions.h"
#include "dialogs/text_code_dialogs.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Start-up codes depend on the country, which the tests pick through LC_ALL, so the fixture puts
// the variable back after each test. English resources are loaded for every test as well.
class TextCodeDialogsTest : public DialogTest {
  protected:
    // The base class goes first here and last in TearDown, so its set-up surrounds everything this
    // fixture does. A failed ASSERT ends SetUp at once, and gtest then skips the test body.
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        const char* old = std::getenv("LC_ALL");
        // The text is copied because a later setenv may invalidate the pointer from getenv, and
        // null is turned into "" because a std::string cannot be built from null. An unset and an
        // empty LC_ALL both end up as "", which TearDown answers by unsetting the variable.
        keptLocale_ = old ? old : "";
    }
    void TearDown() override {
        if (keptLocale_.empty())
            unsetenv("LC_ALL");
        else
            setenv("LC_ALL", keptLocale_.c_str(), 1);
        DialogTest::TearDown();
    }

    // A record as the caller of a dialog would fill it. The file's own name has 22 bytes, below
    // the 27 the dialog shows, so tests that keep this path see it whole.
    static FileOpenParams record(const std::string& tag) {
        FileOpenParams p{};
        Params_SetText(p.fileName, "/home/someone/documents/a-rather-long-name.txt");
        Params_SetText(p.formatTag, tag);
        return p;
    }

    // Reads the key that OK writes. The empty default cannot be taken for a tag, so a dialog that
    // saved nothing would fail the comparison.
    static std::string saved() {
        return L20_GetIniString("OpenSaveAs", "CodeType", "", kDlgConfigFile);
    }

    std::string keptLocale_;
};

// Three sources are tried in turn: the record's tag, the saved tag, then a fallback by country.
// The first four rows have neither tag and so show the fallback; the others add a saved tag, and
// the last one a record tag on top of it.
TEST_F(TextCodeDialogsTest, TheOpenDialogStartsOnTheRecordsTagOrTheSavedOrTheCountrysCode) {
    struct Start {
        const char* locale;
        const char* savedTag;   // null: no key
        const char* recordTag;  // the record's own tag
        int code;
        int kind;
        bool kindsEnabled;
    };
    // A tag is split at its slash: "TYP/UCS" gives the kind TYP, which checks kTcKindRejoin, and
    // the name UCS, which checks radio 118.
    const Start cases[] = {
        {"zh_CN.UTF-8", nullptr, "", 115, kTcKindText, true},
        {"ja_JP.UTF-8", nullptr, "", 114, kTcKindText, true},
        {"zh_TW.UTF-8", nullptr, "", 116, kTcKindText, true},
        {"ko_KR.UTF-8", nullptr, "", 110, kTcKindText, true},
        // An HTML tag shows the English code with no layout to choose.
        {"ko_KR.UTF-8", "HTM/KS", "", kTcCodeEnglish, kTcKindText, false},
        // "ENG/" has no code name after its slash: the first code.
        {"ko_KR.UTF-8", "ENG/", "", 110, kTcKindText, true},
        {"ko_KR.UTF-8", "TYP/UCS", "", 118, kTcKindRejoin, true},
        // The record's tag wins over the saved one.
        {"ko_KR.UTF-8", "TYP/UCS", "ASC/SJIS", 114, kTcKindText, true},
    };
    for (const Start& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        // Written on every pass, null included, so that the tag saved for one row cannot decide
        // the next.
        L20_WriteIniString("OpenSaveAs", "CodeType", c.savedTag, kDlgConfigFile);
        FileOpenParams p = record(c.recordTag);
        // The hook has to be in place before the Run call, which returns only once the dialog has
        // ended. It may capture by reference because the locals outlive that call.
        L20_SetDialogHook([&](DialogDriver& d) {
            EXPECT_EQ(d.templateId(), kDlgTextCodeOpen);
            // The whole range is walked to prove that the expected radio is checked and no other
            // one is.
            for (int id = kTcFirstCode; id <= kTcLastCode; ++id)
                EXPECT_EQ(d.checkState(id), id == c.code ? 1 : 0) << c.locale << " " << id;
            EXPECT_EQ(d.checkState(c.kind), 1) << c.locale;
            EXPECT_EQ(d.enabled(kTcKindText), c.kindsEnabled) << c.locale;
            EXPECT_EQ(d.enabled(kTcKindRejoin), c.kindsEnabled) << c.locale;
            EXPECT_EQ(d.text(kTcFileName), "a-rather-long-name.txt");
            d.click(IDCANCEL);
        });
        // Cancel answers 0 and leaves the record's tag alone, even where the dialog opened on a
        // saved or country code.
        EXPECT_EQ(DlgTextCodeOpen_Run(nullptr, &p), 0);
        EXPECT_EQ(Params_Text(p.formatTag), c.recordTag);
    }
}

// The dialog names the file by its own name, cut to what its field holds
// and never inside a character.
TEST_F(TextCodeDialogsTest, TheOpenDialogNamesTheFileNotItsFolders) {
    struct Case {
        const char* path;
        const char* shown;
    };
    // The field takes 27 bytes: the 26 letters and one digit in the third row, nine syllables of
    // three bytes in the fourth. In the last row the letter and eight syllables make 25 bytes, and
    // the two bytes left over cannot hold a ninth.
    const Case cases[] = {
        {"/home/user/documents/native/four-paragraphs.txt", "four-paragraphs.txt"},
        {"plain.txt", "plain.txt"},
        {"/a/abcdefghijklmnopqrstuvwxyz0123.txt", "abcdefghijklmnopqrstuvwxyz0"},
        // 27 bytes hold nine syllables; after a letter they end inside the
        // ninth, which is left out whole.
        {"/문서/가나다라마바사아자차카.txt", "가나다라마바사아자"},
        {"/문서/a가나다라마바사아자차카.txt", "a가나다라마바사아"},
    };
    for (const Case& c : cases) {
        FileOpenParams p = record("");
        Params_SetText(p.fileName, c.path);
        std::string shown;
        L20_SetDialogHook([&](DialogDriver& d) {
            shown = d.text(kTcFileName);
            d.click(IDCANCEL);
        });
        DlgTextCodeOpen_Run(nullptr, &p);
        EXPECT_EQ(shown, c.shown) << c.path;
    }
}

// The dialog says which other code the file may be in, when the guess
// found one; else the line stays empty.
TEST_F(TextCodeDialogsTest, TheOpenDialogSaysWhichOtherCodeTheFileMayBeIn) {
    for (const char* note : {"The file may also be in Chinese (GB).", ""}) {
        FileOpenParams p = record("ASC/KS");
        // Starts as "unset" so that an empty note line can be told from a hook that never ran.
        std::string shown = "unset";
        L20_SetDialogHook([&](DialogDriver& d) {
            shown = d.text(kTcNote);
            d.click(IDCANCEL);
        });
        DlgTextCodeOpen_Run(nullptr, &p, note);
        EXPECT_EQ(shown, note);
    }
}

// The record starts on "ASC/KSSM", which no row expects, so each row proves that OK replaced the
// tag. The tag must reach both the record and the configuration file.
TEST_F(TextCodeDialogsTest, TheOpenDialogGivesTheChosenTagAndRemembersIt) {
    struct Choice {
        std::vector<int> clicks;
        const char* tag;
    };
    // Clicks are made in order and the last one is always a code. Where no kind is clicked, the
    // text kind from the record's ASC stays, so 111 alone gives "ASC/KS".
    const Choice cases[] = {
        {{111}, "ASC/KS"},
        {{kTcKindRejoin, 118}, "TYP/UCS"},
        {{kTcKindRejoin, 117}, "TYP/JIS"},
        // The system's code reads one paragraph per line whatever was set.
        {{kTcKindRejoin, kTcCodeEnglish}, "ENG/"},
        {{112}, "ASC/2B"},
        {{119}, "ASC/EUCJP"},
    };
    for (const Choice& c : cases) {
        FileOpenParams p = record("ASC/KSSM");
        L20_SetDialogHook([&](DialogDriver& d) {
            for (int id : c.clicks) ASSERT_TRUE(d.click(id)) << c.tag;
            // Only the English row goes through here. It leaves English for 114 and comes back, so
            // the run still ends on the code whose tag is expected.
            if (c.clicks.back() == kTcCodeEnglish) {
                EXPECT_FALSE(d.enabled(kTcKindText));
                ASSERT_TRUE(d.click(114));  // another code opens the layouts again
                EXPECT_TRUE(d.enabled(kTcKindRejoin));
                ASSERT_TRUE(d.click(kTcCodeEnglish));
            }
            d.click(IDOK);
        });
        EXPECT_EQ(DlgTextCodeOpen_Run(nullptr, &p), 1);
        EXPECT_EQ(Params_Text(p.formatTag), c.tag);
        EXPECT_EQ(saved(), c.tag);
    }
}

// The record has no tag, so the saved HTML one decides the start. OK without a click then commits
// the English code the dialog opened on, not the tag it read.
TEST_F(TextCodeDialogsTest, AnHtmlTagInTheTextDialogBecomesTheEnglishTag) {
    FileOpenParams p = record("");
    L20_WriteIniString("OpenSaveAs", "CodeType", "HTM/KS", kDlgConfigFile);
    L20_SetDialogHook([](DialogDriver& d) { d.click(IDOK); });
    EXPECT_EQ(DlgTextCodeOpen_Run(nullptr, &p), 1);
    EXPECT_EQ(Params_Text(p.formatTag), "ENG/");
}

TEST_F(TextCodeDialogsTest, TheHtmlDialogsFallBackToKsForACodeTheyLack) {
    // JIS is in the opening dialog but not in the saving one.
    struct Case {
        int (*run)(HWND, FileOpenParams*);
        int templateId;
        const char* tag;
        int code;
        const char* answer;
    };
    // A code whose radio the template lacks opens on 111, and OK writes that fallback: "HTM/UCS"
    // comes back as "HTM/KS" from the HTML opening dialog. The other two rows name a code their
    // dialog has and get their own tag back.
    const Case cases[] = {
        {DlgHtmlCode_Run, kDlgHtmlCode, "HTM/JIS", 117, "HTM/JIS"},
        {DlgTextCodeSave_Run, kDlgTextCodeSave, "HTM/JIS", 111, "HTM/KS"},
        {DlgTextCodeSave_Run, kDlgTextCodeSave, "HTM/GB", 115, "HTM/GB"},
        {DlgHtmlCode_Run, kDlgHtmlCode, "HTM/UCS", 111, "HTM/KS"},
    };
    for (const Case& c : cases) {
        FileOpenParams p = record(c.tag);
        L20_SetDialogHook([&](DialogDriver& d) {
            EXPECT_EQ(d.templateId(), c.templateId);
            EXPECT_EQ(d.checkState(c.code), 1) << c.tag;
            d.click(IDOK);
        });
        EXPECT_EQ(c.run(nullptr, &p), 1);
        EXPECT_EQ(Params_Text(p.formatTag), c.answer);
        EXPECT_EQ(saved(), c.answer);
    }
}

TEST_F(TextCodeDialogsTest, ThePasteCodeDialogStartsOnTheCountrysCode) {
    struct Case {
        const char* locale;
        int radio;
        std::int32_t code;
    };
    // Only Korea starts on 114 with code 6. Japan and the plain C locale share the other start,
    // 111 with code 1.
    for (const Case& c :
         {Case{"ko_KR.UTF-8", 114, 6}, Case{"ja_JP.UTF-8", 111, 1}, Case{"C", 111, 1}}) {
        setenv("LC_ALL", c.locale, 1);
        // No radio stands for -1, so the expected number can only come from the dialog writing it
        // on OK.
        std::int32_t code = -1;
        L20_SetDialogHook([&](DialogDriver& d) {
            EXPECT_EQ(d.templateId(), kDlgPasteCode);
            EXPECT_EQ(d.checkState(c.radio), 1) << c.locale;
            d.click(IDOK);
        });
        EXPECT_EQ(DlgPasteCode_Run(nullptr, &code), 1);
        EXPECT_EQ(code, c.code) << c.locale;
    }
    // Each radio with the number it must return, clicked one per run, so the start code of the
    // country plays no part.
    const std::pair<int, std::int32_t> radios[] = {
        {111, 1}, {114, 6}, {115, 8}, {116, 9}, {118, 4}};
    for (const auto& [id, value] : radios) {
        const int radio = id;  // clang 14 cannot capture a structured binding
        std::int32_t code = -1;
        L20_SetDialogHook([&](DialogDriver& d) {
            ASSERT_TRUE(d.click(radio));
            d.click(IDOK);
        });
        EXPECT_EQ(DlgPasteCode_Run(nullptr, &code), 1);
        EXPECT_EQ(code, value) << radio;
    }
    // The click on 118 would give 4, so a kept 9 shows that a click alone never reaches the
    // caller's number.
    std::int32_t kept = 9;
    L20_SetDialogHook([](DialogDriver& d) {
        d.click(118);
        d.click(IDCANCEL);
    });
    EXPECT_EQ(DlgPasteCode_Run(nullptr, &kept), 0);
    EXPECT_EQ(kept, 9);
}

// The second run opens on the 1 that the first one stored, which shows that this dialog starts
// from the caller's value. Its click back to linear is dropped by Cancel, so the value stays 1.
TEST_F(TextCodeDialogsTest, ThePasteTypeDialogTogglesBetweenItsTwoWays) {
    std::int32_t value = 0;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.templateId(), kDlgPasteType);
        EXPECT_EQ(d.checkState(kPtLinear), 1);
        ASSERT_TRUE(d.click(kPtColumn));
        d.click(IDOK);
    });
    EXPECT_EQ(DlgPasteType_Run(nullptr, &value), 1);
    EXPECT_EQ(value, 1);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(kPtColumn), 1);
        ASSERT_TRUE(d.click(kPtLinear));
        d.click(IDCANCEL);
    });
    EXPECT_EQ(DlgPasteType_Run(nullptr, &value), 0);
    EXPECT_EQ(value, 1);
}

}  // namespace
