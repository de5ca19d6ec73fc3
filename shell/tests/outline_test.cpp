// Outline numbers as a user makes them: numbers put in with Ctrl+Ins and
// moved a level deeper with Ctrl+Num+, a numbering style chosen in the
// outline style dialog (Ctrl+K, Ctrl+O) that the numbers after it follow,
// saved, the program closed, the document opened again and shown the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "dialogs/outline_dialogs.h"
#include "layout/edit/caret.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/outline_numbers.h"
#include "platform/charcode/convert.h"
#include "platform/input/ime.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "shell/tests/program_frame_fixture.h"
#include "shell/tests/window_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace shelltest;

constexpr int kFormatList = 1001, kLevelButton = 10001;
constexpr int kLevelList = 1001, kStyleList = 1002, kPrefix = 1003, kSuffix = 1004;

struct Outline {
    std::vector<std::string> numbers;  // the texts of the numbers, in order
    int definitions = 0;
};

Outline outlineOfBody() {
    Outline out;
    Paragraph* head = g_docInfo->body;
    Paragraph* p = head;
    do {
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1; i += Ctrl_UnitLength(text[i])) {
            if (text[i] != kCtrlOutline) continue;
            if (text[i + kOutlineRole] == kOutlineRoleNumber)
                out.numbers.push_back(Code_HStrToUtf8(Num_OutlineText(text + i)));
            else
                ++out.definitions;
        }
        p = p->next;
    } while (p != head);
    return out;
}

// The start of the document, as Ctrl+PgUp and Home take the caret there.
void toTop() {
    press(VK_PRIOR, kCtrl);
    press(VK_HOME);
}

void pressOutlineStyle() {
    press(VK_A + ('k' - 'a'), kCtrl);
    press(VK_A + ('o' - 'a'), kCtrl);
    idleUntilQuiet();
}

class OutlineTest : public ProgramFrameTest {
  protected:
    void installParts() override { Dlg_InstallOutlineDialogs(); }
};

TEST_F(OutlineTest, AStyleChosenInTheDialogNumbersTheListAndIsSaved) {
    const fs::path doc = fs::path(home_.path("home")) / "outline.jwd";
    Dlg_SetExtendState("Outline", 1);
    ASSERT_EQ(Doc_NewWindow(nullptr, 0), 1);
    L20_ImeSetMode(kImeModeEnglish);
    // Three paragraphs, each a level deeper than the one before.
    const char* words[] = {"alpha", "beta", "gamma"};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) press(VK_RETURN);
        press(VK_INSERT, kCtrl);
        if (i > 0) press(VK_ADD, kCtrl);
        typeLetters(words[i]);
    }
    idleUntilQuiet();
    EXPECT_EQ(outlineOfBody().numbers, (std::vector<std::string>{"1.", "1.1.", "1.1.1."}));

    // At the top: Roman numerals, letters with ")" on the second level,
    // numbers in parentheses on the third.
    toTop();
    bool asked = false;
    L20_SetDialogHook([&asked](DialogDriver& d) {
        if (d.templateId() == 601) {
            EXPECT_TRUE(d.select(kLevelList, 0));
            EXPECT_TRUE(d.select(kStyleList, 1));
            EXPECT_TRUE(d.select(kLevelList, 1));
            EXPECT_TRUE(d.select(kStyleList, 4));
            EXPECT_TRUE(d.type(kSuffix, ")"));
            EXPECT_TRUE(d.select(kLevelList, 2));
            EXPECT_TRUE(d.select(kStyleList, 0));
            EXPECT_TRUE(d.type(kPrefix, "("));
            EXPECT_TRUE(d.type(kSuffix, ")"));
            EXPECT_TRUE(d.click(IDOK));
            return;
        }
        asked = true;
        EXPECT_TRUE(d.click(kLevelButton));
        EXPECT_TRUE(d.click(IDOK));
    });
    pressOutlineStyle();
    L20_SetDialogHook({});
    ASSERT_TRUE(asked);
    Outline shown = outlineOfBody();
    EXPECT_EQ(shown.numbers, (std::vector<std::string>{"I", "a)", "(1)"}));
    EXPECT_EQ(shown.definitions, 1);
    toTop();
    idleUntilQuiet();
    const auto picture = windowPicture();

    ASSERT_EQ(saveAs(doc), "");
    press(VK_A + ('x' - 'a'), kAlt);
    EXPECT_EQ(g_docWinList.count, 0);
    closeFrame();
    startFrame();
    ASSERT_TRUE(openFile(doc));
    shown = outlineOfBody();
    EXPECT_EQ(shown.numbers, (std::vector<std::string>{"I", "a)", "(1)"}));
    EXPECT_EQ(shown.definitions, 1);
    toTop();
    idleUntilQuiet();
    EXPECT_TRUE(windowPicture() == picture);

    // On the definition, the dialog edits it in place: the numbers take
    // the format chosen and count from the first number given.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_EQ(d.selection(kFormatList), kOutlineFormatItems - 1);
        EXPECT_TRUE(d.select(kFormatList, 1));
        EXPECT_TRUE(d.setSpin(1002, 3));
        EXPECT_TRUE(d.click(IDOK));
    });
    pressOutlineStyle();
    L20_SetDialogHook({});
    shown = outlineOfBody();
    EXPECT_EQ(shown.numbers, (std::vector<std::string>{"3.", "3.1", "3.1.1"}));
    EXPECT_EQ(shown.definitions, 1);

    // Cancel changes nothing.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.select(kFormatList, 5));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    pressOutlineStyle();
    L20_SetDialogHook({});
    EXPECT_EQ(outlineOfBody().numbers, (std::vector<std::string>{"3.", "3.1", "3.1.1"}));
    EXPECT_EQ(boxes_, std::vector<std::string>{});
}

}  // namespace
