// The symbol palettes: every cell's script, inserting a symbol at the
// caret, and choosing one with the keys in the palette window.
#include "dialogs/symbols_palette.h"

#include "dialogs/object_toolbar.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/edit/caret.h"
#include "model/doc_windows.h"
#include "model/tests/model_links.h"
#include "model/tests/model_fixture.h"
#include "objects/equations/eqn_keywords.h"
#include "objects/equations/eqn_script.h"
#include "platform/charcode/convert.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"

namespace {

// Starts the UI layer once for the whole test program, because the tests below create real windows
// and send them messages. A fatal failure here keeps Google Test from running the tests at all.
class UiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // argv takes char*, so the name is a writable array. Static storage keeps both arrays
        // valid after SetUp returns.
        static char name[] = "jw_symbols_palette_tests";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(Ui_Init(1, argv));
    }
    void TearDown() override { Ui_Shutdown(); }
};
// The initializer registers the environment before main starts the tests. Google Test takes
// ownership of the pointer, so nothing here deletes it.
const bool kUi = (::testing::AddGlobalTestEnvironment(new UiEnvironment), true);

// Joins the paragraphs without a separator, so a paragraph break can't be seen in the result. A
// test that cares about breaks has to count the paragraphs instead.
std::string bodyText() {
    std::string out;
    for (const std::string& line : test::textsOf(g_docInfo->body)) out += line;
    return out;
}

TEST(SymbolsPaletteTest, EveryCellInsertsAScriptThatParses) {
    for (int palette = 0; palette < kSymbolPalettes; ++palette) {
        const auto table = DlgSymbols_Table(palette);
        EXPECT_FALSE(table.empty()) << palette;
        for (std::size_t cell = 0; cell < table.size(); ++cell) {
            int caret = 0;
            std::string script(Eqn_GetSymbolScript(table[cell], &caret));
            ASSERT_FALSE(script.empty()) << palette << " " << cell;
            // Carriage returns separate rows in a script. They become blanks here so that the
            // parser gets the script as a single line.
            for (char& c : script)
                if (c == '\r') c = ' ';
            EqnPool pool;
            // The added x gives a script that needs something after it an operand. 0 means it
            // parsed, and the new pool keeps one cell's result from affecting the next.
            EXPECT_EQ(Eqn_ParseScript(&pool, Code_Utf8ToHStr(script + " x")), 0) << script;
        }
    }
    EXPECT_TRUE(DlgSymbols_Table(kSymbolPalettes).empty());
}

class SymbolInsertTest : public test::ModelTest {};

TEST_F(SymbolInsertTest, ASymbolGoesInBetweenBlanksAndTheCaretIntoItsTemplate) {
    Paragraph* head = setBody({"a"});
    Caret_DoSetPos(head, 1);
    // The argument is palette * 256 + cell, so 14 is cell 14 of palette 0 and 256 is the first
    // cell of palette 1.
    ASSERT_EQ(DlgSymbols_InsertSymbol(0 * 256 + 14), 1);  // template 15
    EXPECT_EQ(bodyText(), "a { } over { } ");
    // The blank added after "a" is at index 1 and the script starts at 2. Two further on is index
    // 4, just before the first closing brace.
    EXPECT_EQ(g_caret->index, 2 + 2);  // inside the first group
    // After a blank no second blank; a symbol's caret goes behind it.
    head = setBody({"x "});
    Caret_DoSetPos(head, 2);
    DlgSymbols_InsertSymbol(1 * 256 + 0);
    EXPECT_EQ(bodyText(), "x alpha ");
    EXPECT_EQ(g_caret->index, 8);
    // A cell beyond the table inserts nothing.
    DlgSymbols_InsertSymbol(1 * 256 + 200);
    EXPECT_EQ(bodyText(), "x alpha ");
}

TEST_F(SymbolInsertTest, AMatrixTemplateBreaksItsRowsIntoParagraphs) {
    Paragraph* head = setBody({""});
    Caret_DoSetPos(head, 0);
    DlgSymbols_InsertSymbol(12 * 256 + 0);  // template 32
    // The body started as one empty paragraph, so three paragraphs mean the script brought two
    // breaks.
    EXPECT_EQ(test::textsOf(g_docInfo->body).size(), 3u);
}

TEST_F(SymbolInsertTest, KeysChooseCellsInTheWindow) {
    Paragraph* head = setBody({""});
    Caret_DoSetPos(head, 0);
    HWND w = DlgSymbols_Create(nullptr, 10, 10, SymbolButton{1, 0});
    ASSERT_NE(w, nullptr);
    SendMessage(w, kMsgSymbolsFirstCell, 0, 0);
    SendMessage(w, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessage(w, WM_KEYDOWN, VK_RETURN, 0);
    // An empty paragraph has no blank before the caret, so one is added in front. The next
    // insertion finds the blank after "beta" and adds none.
    EXPECT_EQ(bodyText(), " beta ");
    // Left from the first column wraps to the last.
    w = DlgSymbols_Create(nullptr, 10, 10, SymbolButton{1, 0});
    SendMessage(w, kMsgSymbolsFirstCell, 0, 0);
    SendMessage(w, WM_KEYDOWN, VK_LEFT, 0);
    SendMessage(w, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(bodyText(), " beta theta ");
    // Escape closes it and inserts nothing.
    w = DlgSymbols_Create(nullptr, 10, 10, SymbolButton{1, 0});
    SendMessage(w, kMsgSymbolsFirstCell, 0, 0);
    SendMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
    // The queue is emptied first, so that a close that was posted rather than sent has taken
    // effect before the window is checked.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(bodyText(), " beta theta ");
}

TEST_F(SymbolInsertTest, APaletteNearTheBottomOpensAboveItsButton) {
    const int bottom = GetSystemMetrics(SM_CYFULLSCREEN);
    // The button's top is at bottom - 30 and the requested top at bottom - 5, too low for the
    // palette to fit. It must end one pixel above the button: with bottom = 1000, at 969.
    HWND w = DlgSymbols_Create(nullptr, 10, bottom - 5, SymbolButton{0, bottom - 30});
    ASSERT_NE(w, nullptr);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.bottom, bottom - 30 - 1);
    DestroyWindow(w);
}

// Spell checking stops while the equation toolbar is shown and resumes
// with the setting it had; a second show keeps the first one's saved value.
TEST_F(SymbolInsertTest, TheToolbarHoldsSpellCheckingOffWhileShown) {
    class Host : public EquationBarHost {
      public:
        void setEquationBarVisible(int on) override { shown.push_back(on); }
        int textAssistant() override { return assistant; }
        void setTextAssistant(int value) override { assistant = value; }
        std::vector<int> shown;
        int assistant = 1;
    } host;
    test::Installed<EquationBarHost> use(g_equationBarHost, &host);
    // Cleared first, so that the 1 read after the restore must come from the calls under test.
    Doc_SetToolSurfaceFlag(0);
    EXPECT_EQ(DlgUtil_ShowObjToolbar(), 1);
    EXPECT_EQ(g_objToolbarShown, 1);
    EXPECT_EQ(host.assistant, 0);
    // The assistant is already 0 here. Saving it again would lose the original 1, and the restore
    // below would leave spell checking off.
    EXPECT_EQ(DlgUtil_ShowObjToolbar(), 1);
    EXPECT_EQ(host.shown, std::vector<int>{1});
    EXPECT_EQ(DlgUtil_RestoreObjToolbar(), 1);
    EXPECT_EQ(host.assistant, 1);
    EXPECT_EQ(g_objToolbarShown, 0);
    EXPECT_EQ(Doc_ToolSurfaceFlag(), 1);
    EXPECT_EQ(DlgUtil_RestoreObjToolbar(), 1);  // not shown: nothing to hide
    EXPECT_EQ(host.shown, (std::vector<int>{1, 0}));
    // Off before showing, off after.
    host.assistant = 0;
    // The restore has to put back the saved 0 and not simply switch spell checking on.
    DlgUtil_ShowObjToolbar();
    DlgUtil_RestoreObjToolbar();
    EXPECT_EQ(host.assistant, 0);
}

}  // namespace
