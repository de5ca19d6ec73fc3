// The date dialogs driven through their control ids: the presets shown as
// samples of the date now, choosing a form and what goes in with it, the
// form's tokens, and the file name or path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialogs/date_dialogs.h"
#include "dialogs/dialog_conventions.h"
#include "model/marks/config_texts.h"
#include "model/marks/date_texts.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Checks date forms by what they turn into on a fixed date. A test puts a form into a record or
// buffer, sets a hook, opens the dialog and compares the sample shown, then the form left behind
// and, in some tests, the copy kept in the config file. This helper turns UTF-8 literals into the
// program's own string type for that. When a dialog opens another, the same hook runs again for
// the inner one, so hooks that expect this branch on the template id.
HString h(std::string_view text) {
    return Code_Utf8ToHStr(text);
}

class DateDialogsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
        // Tuesday 15 December 2026, 13:05.
        Num_SetClock([] { return DateParts{2026, 12, 2, 15, 13, 5}; });
    }
    void TearDown() override {
        Num_SetClock({});
        DialogTest::TearDown();
    }

    // The text lies between two units of value 7, in the first and last places of the array, so it
    // is copied in from index 1. The copy does not check the length: the text must be short enough
    // to leave the last unit alone.
    static DateFormatRecord recordWith(std::string_view form, int kind, int choice) {
        DateFormatRecord r;
        r.form.front() = r.form.back() = 7;
        const HString f = h(form);
        std::copy(f.begin(), f.end(), r.form.begin() + 1);
        r.insertKind = kind;
        r.insertChoice = choice;
        return r;
    }
    // Skips the leading 7 and reads up to the first zero unit, so a zero has to follow the text.
    static HString formOf(const DateFormatRecord& r) { return HString(r.form.data() + 1); }
};

TEST_F(DateDialogsTest, ThePresetsShowTodayAndTheChosenOneIsKept) {
    Dlg_SetExtendState("DateStyle", 1);
    DateFormatRecord rec = recordWith("1. 2. 3.", 1, 1);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.itemCount(1001), kDatePresetCount);
        EXPECT_EQ(d.itemText(1001, 19), "December 15, 2026");
        EXPECT_EQ(d.itemText(1001, 9), "2026년 12월 15일");
        // The record's form is found among the presets.
        EXPECT_EQ(d.selection(1001), 12);
        // Tokens 1, 2 and 3 give the year, month and day, so the form "1. 2. 3." reads "2026. 12.
        // 15." here.
        EXPECT_EQ(d.text(1002), "2026. 12. 15.");
        EXPECT_EQ(d.checkState(10004), 1);
        EXPECT_TRUE(d.select(1001, 13));
        EXPECT_EQ(d.text(1002), "26/12/15");
        // 10005 is the radio after 10004, which stood for kind 1, so OK stores kind 2.
        EXPECT_TRUE(d.click(10005));
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDate_Run(&rec), 1);
    EXPECT_EQ(formOf(rec), DlgDate_Preset(13));
    EXPECT_EQ(rec.insertKind, 2);
    HChar last[41];
    Util_IniReadHStr("User Date Style", "LastDateForm", u"", last, 41, kDlgConfigFile);
    EXPECT_EQ(HString(last), DlgDate_Preset(13));

    // Cancel leaves the record alone.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.select(1001, 0));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_EQ(DlgDate_Run(&rec), 0);
    EXPECT_EQ(formOf(rec), DlgDate_Preset(13));
}

TEST_F(DateDialogsTest, AnOwnFormWithoutTheChoiceOfWhatGoesIn) {
    Dlg_SetExtendState("DateStyle", 1);
    // With insertChoice 0 the radios 10003 to 10005 are disabled, and the kind passed in, 1, has
    // to come back unchanged.
    DateFormatRecord rec = recordWith("3 * 1!", 1, 0);
    L20_SetDialogHook([](DialogDriver& d) {
        if (d.templateId() == 595) {
            // The form of the date dialog, since no own form is kept yet.
            EXPECT_EQ(d.text(1002), "3 * 1!");
            EXPECT_EQ(d.itemCount(1005), 13);
            EXPECT_EQ(d.itemCount(1007), 9);
            EXPECT_TRUE(d.type(1002, "3 "));
            EXPECT_EQ(d.text(1000), "15 ");
            // A double click puts the token at the caret.
            EXPECT_TRUE(d.doubleClick(1005, 4));
            EXPECT_EQ(d.text(1002), "3 *");
            EXPECT_EQ(d.text(1000), "15 December");
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_EQ(d.selection(1001), -1);
        // 3 gives 15, * the month's name, 1 the year 2026 and ! its last two digits; with nothing
        // between 1 and ! the sample ends in 202626.
        EXPECT_EQ(d.text(1002), "15 December 202626");
        for (int id : {10003, 10004, 10005}) EXPECT_FALSE(d.enabled(id));
        // The click returns only after the inner form dialog has closed, so the sample read next
        // already shows the new form.
        EXPECT_TRUE(d.click(10001));
        EXPECT_EQ(d.text(1002), "15 December");
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDate_Run(&rec), 1);
    EXPECT_EQ(formOf(rec), h("3 *"));
    EXPECT_EQ(rec.insertKind, 1);
    HChar own[41];
    Util_IniReadHStr("User Date Style", "Form", u"", own, 41, kDlgConfigFile);
    EXPECT_EQ(HString(own), h("3 *"));
}

TEST_F(DateDialogsTest, AClickOnTheSamplePutsASymbolIntoTheForm) {
    HChar form[41] = {};
    const HString start = h("1. 2.");
    std::copy(start.begin(), start.end(), form);
    int mapsShown = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        if (d.templateId() == 720) {  // the character map: full-width forms, the first
            ++mapsShown;
            EXPECT_TRUE(d.select(1001, 2));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        EXPECT_EQ(d.text(1000), "2026. 12.");
        EXPECT_TRUE(d.click(1000));
        // U+FF01, the full-width exclamation mark, is no token and stays as it is in the sample,
        // where a plain ! would have become 26.
        EXPECT_EQ(d.text(1002), "1. 2.\uFF01");
        EXPECT_EQ(d.text(1000), "2026. 12.\uFF01");
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDateForm_Run(nullptr, form), 1);
    EXPECT_EQ(mapsShown, 1);
    EXPECT_EQ(Code_HStrToUtf8(HString(form)), "1. 2.\uFF01");
}

TEST_F(DateDialogsTest, TheFileNameOrItsPath) {
    std::int32_t choice = 0;
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1002), 1);
        EXPECT_TRUE(d.click(1003));
        EXPECT_LE(d.text(1004).size(), 25u);
        EXPECT_TRUE(d.click(IDOK));
    });
    ASSERT_EQ(DlgDateFileName_Run(&choice), 1);
    EXPECT_EQ(choice, 1);
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.checkState(1003), 1);
        EXPECT_TRUE(d.click(1002));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    ASSERT_EQ(DlgDateFileName_Run(&choice), 0);
    EXPECT_EQ(choice, 1);
}


// A date dialog opened with an empty form (as the Date action opens it)
// shows the default form and selects it: the last form chosen, else the
// country's; never the first preset (an era form) by chance.
TEST_F(DateDialogsTest, AnEmptyFormOpensOnTheDefaultForm) {
    struct Case {
        const char* locale;
        int lastPreset;  // -1: none chosen yet
        int row;
        const char* sample;
    };
    const Case cases[] = {
        {"ko_KR.UTF-8", -1, 9, "2026년 12월 15일"},
        {"en_US.UTF-8", -1, 19, "December 15, 2026"},
        {"ko_KR.UTF-8", 13, 13, "26/12/15"},
    };
    const char* saved = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv; after the loop
    // the pointer only tells whether the variable was set at all.
    const std::string before = saved ? saved : "";
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " last " + std::to_string(c.lastPreset));
        setenv("LC_ALL", c.locale, 1);
        // OK in the round before stored its form under this key, so the key is written anew each
        // time; otherwise preset 9 from the first round would decide the second.
        Util_IniWriteHStr("User Date Style", "LastDateForm",
                          c.lastPreset < 0 ? HString() : DlgDate_Preset(c.lastPreset),
                          kDlgConfigFile);
        DateFormatRecord rec = recordWith("", 1, 1);
        current = &c;
        L20_SetDialogHook([](DialogDriver& d) {
            EXPECT_EQ(d.selection(1001), current->row);
            EXPECT_EQ(d.text(1002), current->sample);
            EXPECT_TRUE(d.click(IDOK));
        });
        ASSERT_EQ(DlgDate_Run(&rec), 1);
        EXPECT_EQ(formOf(rec), DlgDate_Preset(c.row));
    }
    if (saved)
        setenv("LC_ALL", before.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
}  // namespace
