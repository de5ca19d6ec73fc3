// Helpers for the dialog tests: the program's resource bundle with a few
// templates of the tests' own, written in the bundle's source format, and
// a fixture that clears the hooks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/resources/res_module.h"
#include "platform/resources/tool/res_source.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tests/ui_test_support.h"

namespace dlgtest {

// Merges the tests' dialog templates into a copy of the program's resource bundle and provides the
// fixture that tests run in. The text is parsed once, on the first call of testModule(), and put
// into every language table, so one module offers both the program's dialogs and 9001 to 9006. The
// fixture makes sure that module exists before a test body runs, and resets the language and both
// hooks around each test.
inline constexpr int kControlsDialog = 9001;
inline constexpr int kSheetDialog = 9002;
inline constexpr int kFirstPage = 9003;
inline constexpr int kSecondPage = 9004;
inline constexpr int kThirdPage = 9005;
inline constexpr int kModelessDialog = 9006;

// Constants are not expanded inside a raw string, so the ids above are repeated here as numbers
// and must be changed together. Buttons 1 and 2 match IDOK and IDCANCEL. The three sheet pages are
// WS_CHILD, as they live inside a host dialog.
inline constexpr const char* kTestTemplates = R"(
dialog 9001
    caption "Controls"
    size 240 180
    font 9 "NanumGothic"
    style WS_POPUP|WS_CAPTION|WS_SYSMENU
    control static 99 "&Name:" 7 7 40 10
    control edit 100 "" 50 6 100 12 style WS_TABSTOP|WS_BORDER
    control button 101 "&Bold" 7 24 60 10 style BS_AUTOCHECKBOX|WS_TABSTOP
    control button 102 "&Mixed" 7 36 60 10 style BS_AUTO3STATE|WS_TABSTOP
    control button 103 "One" 7 50 60 10 style BS_AUTORADIOBUTTON|WS_TABSTOP|WS_GROUP
    control button 104 "Two" 7 62 60 10 style BS_AUTORADIOBUTTON
    control button 105 "Three" 7 74 60 10 style BS_AUTORADIOBUTTON
    control button 112 "Manual" 7 86 60 10 style BS_CHECKBOX|WS_TABSTOP|WS_GROUP
    control listbox 106 "" 80 24 90 50 style LBS_USETABSTOPS|WS_VSCROLL|WS_BORDER|WS_TABSTOP
    control combobox 107 "" 80 80 90 60 style CBS_DROPDOWN|WS_VSCROLL|WS_TABSTOP
    control combobox 108 "" 80 96 90 60 style CBS_DROPDOWNLIST|WS_VSCROLL|WS_TABSTOP
    control historycombo 109 "" 80 112 90 60 style CBS_DROPDOWN|WS_TABSTOP
    control checklist 110 "" 7 100 66 40 style WS_BORDER|WS_TABSTOP
    control spin 111 "" 80 128 60 12 style WS_TABSTOP|WS_BORDER
    control button 1 "OK" 184 7 50 14 style BS_DEFPUSHBUTTON|WS_TABSTOP|WS_GROUP
    control button 2 "Cancel" 184 24 50 14 style WS_TABSTOP
    control button 3 "&Help" 184 41 50 14 style WS_TABSTOP
end

dialog 9002
    caption "Sheet"
    size 230 170
    style WS_POPUP|WS_CAPTION
    control button 1 "OK" 64 150 50 14 style BS_DEFPUSHBUTTON|WS_TABSTOP
    control button 2 "Cancel" 118 150 50 14 style WS_TABSTOP
    control button 3 "Help" 172 150 50 14 style WS_TABSTOP
end

dialog 9003
    size 200 120
    style WS_CHILD
    control edit 200 "" 10 10 100 12 style WS_TABSTOP|WS_BORDER
    control button 201 "Keep" 10 30 80 10 style BS_AUTOCHECKBOX|WS_TABSTOP
end

dialog 9004
    size 200 120
    style WS_CHILD
    control spin 300 "" 10 10 60 12 style WS_TABSTOP|WS_BORDER
end

dialog 9005
    size 200 120
    style WS_CHILD
    control static -1 "Nothing to see" 10 10 100 10
end

dialog 9006
    caption "Find"
    size 160 50
    style WS_POPUP|WS_CAPTION|WS_VISIBLE
    control edit 100 "" 7 7 90 12 style WS_TABSTOP|WS_BORDER
    control button 1 "Find" 104 7 50 14 style BS_DEFPUSHBUTTON|WS_TABSTOP
    control button 2 "Close" 104 24 50 14 style WS_TABSTOP
end
)";

// The program's bundle with the tests' templates added in both languages.
inline const ResModule* testModule() {
    // Built on first use and kept until the program exits. A failure in here is therefore reported
    // only in the test that happens to call first.
    static std::unique_ptr<ResModule> module = [] {
        const ResModule* real = L20_LoadResModule();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure an empty bundle stands in, which avoids a null
        // dereference.
        EXPECT_NE(real, nullptr) << "the resource bundle did not load";
        ResBundle bundle = real ? real->bundle() : ResBundle{};
        SourceTable parsed;
        Diagnostics faults;
        EXPECT_TRUE(ResSource_ParseDialogs(kTestTemplates, "test", parsed, faults))
            << (faults.empty() ? "" : faults.front());
        // The same templates go into each language, so switching language still finds them. An id
        // already present in the bundle is replaced.
        for (auto& table : bundle.languages)
            for (const auto& [id, dialog] : parsed.table.dialogs) table.dialogs[id] = dialog;
        return std::make_unique<ResModule>(std::move(bundle));
    }();
    // The static keeps ownership; callers get the same pointer each time and must not delete it.
    return module.get();
}

// Window tests with the hooks cleared before and after each test, a
// private home for the configuration files, and Korean resources.
class DialogTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        Res_SetLanguage(ResLanguage::Korean);
        // A fatal failure leaves only this function. A derived SetUp carries on after it, but the
        // test body is skipped.
        ASSERT_NE(testModule(), nullptr);
        L20_SetDialogHook(nullptr);
        L20_SetMessageBoxHook(nullptr);
        test::drainErrors();
    }
    void TearDown() override {
        // A hook may hold references to locals of the test that has just ended, so it goes before
        // anything else is torn down.
        L20_SetDialogHook(nullptr);
        L20_SetMessageBoxHook(nullptr);
        uitest::UiTest::TearDown();
        // The language is global state, and a test may have left it on English.
        Res_SetLanguage(ResLanguage::Korean);
    }

    // Googletest builds a new fixture object for each test, so each gets its own home, present
    // from before SetUp until after TearDown.
    test::TestHome home_;
};

}  // namespace dlgtest
