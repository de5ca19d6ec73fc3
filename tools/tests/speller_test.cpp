// The speller add-on's binding and the background check: the fallbacks
// without the add-on, the words marked against hunspell's own list, the
// limits of an idle pass, the suggestions and the user's dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/typing.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "objects/tables/table_cells.h"
#include "model/tests/model_fixture.h"
#include "tools/tests/add_on_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "tools/tests/ui_environment.h"
#include "tools/add_ons.h"
#include "tools/spell_callbacks.h"

namespace {

constexpr int kActAddWord = 546;
constexpr int kActSpellCheck = 255;
// The speller dialog's controls.
constexpr int kShownWord = 1001, kChangeTo = 1002, kSuggestions = 1003, kStatusLine = 1004;
constexpr int kReplace = 1010, kReplaceAll = 1011, kSkip = 1012, kSkipAll = 1013, kAddWord = 1014;
constexpr int kClose = 2;
constexpr int kActFirstSuggestion = 548;

std::string utf8(HStringView s) {
    return Code_HStrToUtf8(s);
}

// What hunspell itself lists as misspelt in a text.
std::vector<std::string> hunspellList(const std::string& folder, const std::string& dictionary,
                                      const std::string& text) {
    const std::string input = folder + "/hunspell-input.txt";
    std::ofstream(input) << text << '\n';
    const std::string command = "hunspell -d " + dictionary + " -l < '" + input + "'";
    std::vector<std::string> words;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return words;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        std::string w = line;
        while (!w.empty() && (w.back() == '\n' || w.back() == '\r')) w.pop_back();
        if (!w.empty()) words.push_back(w);
    }
    pclose(pipe);
    return words;
}

class SpellerTest : public test::AddOnTest<test::ModelTest> {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        registerDocWindow();
        Spell_UseLibraryForTests("libjwspell.so");
        Tools_InstallAddOnActions();
        ASSERT_EQ(Spell_SetCallbacks(App_SpellCallbacks(), 1), 1);
        ASSERT_EQ(Spell_Init(), 0);
        ASSERT_EQ(Spell_WaitReady(), 1);
    }

    // The marked stretches of a paragraph, as text.
    static std::vector<std::string> markedWords(const Paragraph* p) {
        std::vector<std::string> words;
        for (std::int32_t i = 0; i < p->length - 1;) {
            if (!Spell_BgIsMarked(p, i)) {
                ++i;
                continue;
            }
            std::int32_t j = i;
            while (j < p->length - 1 && Spell_BgIsMarked(p, j)) ++j;
            words.push_back(utf8(HStringView(Para_Text(p) + i, static_cast<std::size_t>(j - i))));
            i = j;
        }
        return words;
    }

    static int countChecked(Paragraph* head) {
        int n = 0;
        Paragraph* p = head;
        do {
            if (p->checkBits & kParaChecked) ++n;
            p = p->next;
        } while (p != head);
        return n;
    }

    static std::string textOf(const Paragraph* p) {
        return utf8(HStringView(Para_Text(p), static_cast<std::size_t>(p->length - 1)));
    }

    test::TestHome home_;
};

TEST(SpellerBinding, WithoutTheAddOnEveryWrapperAnswersItsFallback) {
    Spell_UseLibraryForTests("libjwspell-absent.so");
    HString suggestions[kSpellSuggestSlots];
    int count = 7;
    const struct {
        const char* name;
        std::function<long()> call;
        long expected;
    } cases[] = {
        {"Spell_Init", [] { return Spell_Init(); }, -1},
        {"Spell_Link", [] { return Spell_Link(); }, 0},
        {"Spell_CreateDialog", [] { return Spell_CreateDialog() ? 1L : 0L; }, 0},
        {"Spell_AddWord", [] { return Spell_AddWord(u"word", nullptr); }, -1},
        {"Spell_SkipAll", [] { return Spell_SkipAll(1); }, -1},
        {"Spell_StartCheck", [] { return Spell_StartCheck(); }, -1},
        {"Spell_GetSuggest",
         [&] { return Spell_GetSuggest(nullptr, 0, 0, 1, suggestions, 0, &count); }, -1},
        {"Spell_TwoToThree", [] { return Spell_TwoToThree(1, 2, 3); }, 0},
        {"Spell_SearchDicWithPosFour", [] { return Spell_SearchDicWithPosFour(1, 2, 3, 4); }, 0},
        {"Spell_HanBaseStr", [] { return Spell_HanBaseStr(1, 2); }, 0},
        {"Spell_DeleteUserEntryInHanja", [] { return Spell_DeleteUserEntryInHanja(1); }, 0},
        {"Spell_PrepareAutoText", [] { return Spell_PrepareAutoText(); }, -1},
        {"Spell_GetAutoTextFlag", [] { return Spell_GetAutoTextFlag(2); }, 0},
        {"Spell_AutoTextUI", [] { return Spell_AutoTextUI(nullptr); }, 0},
        {"Spell_SetKELang",
         [] {
             int mode = 7, alternative = 7;
             return Spell_SetKELang(&mode, &alternative);
         },
         0},
        {"Spell_IsOkChangeText",
         [] {
             const HChar word[] = {'a', 'b'};
             int replaced = 0, length = 0;
             return Spell_IsOkChangeText(word, 2, &replaced, word, 2, &length, 50, 1);
         },
         0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Spell_LoadLib(), 0);
    EXPECT_EQ(Spell_LoadAutoTextLib(), 0);
    // Only file names inside the add-on folder are loaded.
    Spell_UseLibraryForTests("../addons/libjwspell.so");
    EXPECT_EQ(Spell_LoadLib(), 0);
    Spell_UseLibraryForTests("libjwspell.so");
    EXPECT_EQ(Spell_LoadLib(), 1);
}

// Tools, Quick Correct: the add-on's list window shows the pairs; a pair
// is added and one deleted, the switch turned off; OK keeps it all and
// writes the user's list. Without the add-on the command says that it is
// not available rather than doing nothing.
TEST_F(SpellerTest, TheQuickCorrectListAddsDeletesAndSwitchesOff) {
    int shown = 0;
    L20_SetDialogHook([&](DialogDriver& d) {
        ++shown;
        EXPECT_EQ(d.templateId(), 732);
        const int pairs = d.itemCount(1103);
        EXPECT_GT(pairs, 5);
        EXPECT_EQ(d.checkState(1106), 1);
        EXPECT_TRUE(d.type(1101, "wrod"));
        EXPECT_TRUE(d.type(1102, "word"));
        EXPECT_TRUE(d.click(1104));
        EXPECT_EQ(d.itemCount(1103), pairs + 1);
        // The first pair ("adn") chosen shows in the fields, and goes.
        EXPECT_TRUE(d.select(1103, 0));
        EXPECT_EQ(d.text(1101), "adn");
        EXPECT_TRUE(d.click(1105));
        EXPECT_EQ(d.itemCount(1103), pairs);
        EXPECT_TRUE(d.setCheck(1106, 0));
        EXPECT_TRUE(d.click(IDOK));
    });
    Cmd_Execute(275, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1) << L20_GetErrorStr();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Spell_GetAutoTextFlag(0), 0);
    const std::string saved = test::TestHome::read(home_.home(".config/jwdw/autotext.txt"));
    EXPECT_NE(saved.find("wrod\tword\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("adn\t"), std::string::npos) << saved;
    EXPECT_NE(saved.find("teh\tthe\n"), std::string::npos) << saved;
    // The switch on again, the new pair corrects what is typed.
    Spell_SetAutoTextFlag(0, 1);
    const HString typed = Code_Utf8ToHStr("a wrod ");
    HString out;
    int offset = 0, length = 0;
    ASSERT_EQ(
        Spell_IsOkAutoText(typed.data(), static_cast<int>(typed.size()), &out, &offset, &length),
        1);
    EXPECT_EQ(utf8(out), "word ");
    EXPECT_EQ(offset, 2);

    // Cancel keeps the list as it was.
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.type(1101, "zzz"));
        EXPECT_TRUE(d.type(1102, "yyy"));
        EXPECT_TRUE(d.click(1104));
        EXPECT_TRUE(d.click(IDCANCEL));
    });
    Cmd_Execute(275, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(test::TestHome::read(home_.home(".config/jwdw/autotext.txt")), saved);
    L20_SetDialogHook({});

    Spell_UseLibraryForTests("libjwspell-absent.so");
    L20_SetError(0);
    Cmd_Execute(275, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 0);
    EXPECT_EQ(L20_GetError(), kErrFeatureUnavailable);
    L20_SetError(0);
    Spell_UseLibraryForTests("libjwspell.so");
}

TEST_F(SpellerTest, WithoutTheAddOnThePassMarksNothingAndEndsAtOnce) {
    Spell_UseLibraryForTests("libjwspell-absent.so");
    Spell_SetCallbacks(App_SpellCallbacks(), 0);
    Paragraph* head = setTexts({"teh cat"});
    EXPECT_EQ(Spell_BgIdleCheck(*g_curDoc, 0), 1);
    EXPECT_EQ(countChecked(head), 0);
    EXPECT_TRUE(markedWords(head).empty());
}

TEST_F(SpellerTest, ThePassMarksTheWordsHunspellListsAndNoOthers) {
    const std::string english = "I recieve teh letters, and the cat's food.";
    // "금새" for "금세", a word hunspell's Korean list flags on its own.
    const std::string korean = "학교에 갔읍니다 맞춤뻡 검사를 금새 합니다.";
    Paragraph* head = setTexts({english, korean});
    EXPECT_EQ(Spell_BgIdleCheck(*g_curDoc, 0), 1);
    EXPECT_EQ(markedWords(head), hunspellList(home_.path(""), "en_US", english));
    EXPECT_EQ(markedWords(head->next), hunspellList(home_.path(""), "ko_KR", korean));
    EXPECT_EQ(markedWords(head), (std::vector<std::string>{"recieve", "teh"}));
    const std::vector<std::string> koreanMarks = markedWords(head->next);
    EXPECT_NE(std::find(koreanMarks.begin(), koreanMarks.end(), "금새"), koreanMarks.end());
    // Mending the word and checking again takes its mark away.
    HString mended = Code_Utf8ToHStr("the");
    ASSERT_EQ(Text_ReplaceRange(head, 10, 13, mended.data(), 3), 1);
    Spell_BgParaState(*g_curDoc, head, 1);
    Spell_BgIdleCheck(*g_curDoc, 0);
    EXPECT_EQ(markedWords(head), std::vector<std::string>{"recieve"});
}

TEST_F(SpellerTest, MarksLeaveTheModifiedStateAlone) {
    Paragraph* head = setTexts({"teh cat"});
    g_docInfo->saved = 1;
    Spell_BgSetMarkRange(*g_curDoc, head, 0, 3, 1);
    EXPECT_EQ(markedWords(head), std::vector<std::string>{"teh"});
    Spell_BgSetMarkRange(*g_curDoc, head, 1, 2, 0);
    EXPECT_EQ(markedWords(head), (std::vector<std::string>{"t", "h"}));
    Spell_BgSetMarkRange(*g_curDoc, head, 3, 1, 1);  // an end before the start: nothing
    EXPECT_EQ(markedWords(head), (std::vector<std::string>{"t", "h"}));
    EXPECT_EQ(g_docInfo->saved, 1);
}

TEST_F(SpellerTest, TheCheckingCopyHasBlanksWhereControlsWereAtTheSameOffsets) {
    Paragraph* head = setBody({"ab{9}cd{30}e"});
    const std::u16string copy = Spell_CheckingCopy(head, 0, head->length - 1);
    EXPECT_EQ(copy, u"ab    cd  e");
    EXPECT_EQ(static_cast<std::int32_t>(copy.size()), head->length - 1);
    // A tab stays inside the run it stands in: the misspelt word after it
    // is found at its place.
    head = setBody({"fine{9}teh"});
    Spell_BgIdleCheck(*g_curDoc, 0);
    EXPECT_EQ(markedWords(head), std::vector<std::string>{"teh"});
}

TEST_F(SpellerTest, APassVisitsThirtyParagraphsAroundTheCaretAndLaterPassesFinishTheText) {
    Paragraph* head = setBody(std::vector<std::string>(100, "word"));
    Paragraph* caret = Para_Nth(head, 50);
    Caret_DoSetPos(caret, 0);
    EXPECT_EQ(Spell_BgIdleCheck(*g_curDoc, 0), 0);
    EXPECT_EQ(countChecked(head), 30);
    EXPECT_FALSE(Para_Nth(head, 34)->checkBits & kParaChecked);
    EXPECT_TRUE(Para_Nth(head, 35)->checkBits & kParaChecked);
    EXPECT_TRUE(Para_Nth(head, 64)->checkBits & kParaChecked);
    // Later passes go on after the caret, then from the text's start; a
    // pass that reaches its end answers 1.
    int passes = 1, before = 30;
    std::vector<int> answers;
    while (countChecked(head) < 100 && passes < 10) {
        answers.push_back(Spell_BgIdleCheck(*g_curDoc, 0));
        ++passes;
        const int now = countChecked(head);
        EXPECT_LE(now - before, 30) << passes;
        EXPECT_GT(now, before) << passes;
        before = now;
    }
    EXPECT_EQ(countChecked(head), 100);
    EXPECT_EQ(answers, (std::vector<int>{0, 1, 0, 1}));  // 65-94, 95-99, 0-29, 30-50
}

TEST_F(SpellerTest, WaitingInputStopsThePassAfterOneParagraph) {
    Paragraph* head = setBody(std::vector<std::string>(10, "teh"));
    links_.shell.inputPending = 1;
    EXPECT_EQ(Spell_BgIdleCheck(*g_curDoc, 0), 0);
    EXPECT_EQ(countChecked(head), 1);
    links_.shell.inputPending = 0;
    EXPECT_EQ(Spell_BgIdleCheck(*g_curDoc, 0), 1);
    EXPECT_EQ(countChecked(head), 10);
}

TEST_F(SpellerTest, TheFirstPassOfAPauseChecksOnlyTheCaretParagraph) {
    Paragraph* head = setBody({"teh", "teh", ""});
    Caret_DoSetPos(head->next, 0);
    EXPECT_EQ(Spell_BgIdleCheck(*g_curDoc, 1), 0);
    EXPECT_EQ(countChecked(head), 1);
    EXPECT_EQ(markedWords(head->next), std::vector<std::string>{"teh"});
    // A paragraph of its end alone is flagged checked all the same.
    Caret_DoSetPos(head->next->next, 0);
    Spell_BgIdleCheck(*g_curDoc, 1);
    EXPECT_TRUE(head->next->next->checkBits & kParaChecked);
}

TEST_F(SpellerTest, ASuggestionReplacesTheWordOnceAndAsksForANewCheck) {
    Paragraph* head = setTexts({"a teh cat"});
    Spell_BgIdleCheck(*g_curDoc, 0);
    ASSERT_EQ(markedWords(head), std::vector<std::string>{"teh"});
    EXPECT_EQ(Spell_BgPreparePopup(*g_curDoc, head, 0), -1);  // "a" is not marked
    const int count = Spell_BgPreparePopup(*g_curDoc, head, 3);
    ASSERT_GT(count, 0);
    EXPECT_LE(count, 10);
    EXPECT_EQ(Spell_BgIsWordPlain(), 1);
    int the = -1;
    for (int n = 0; n < count; ++n)
        if (Spell_BgSuggestion(n) == u"the") the = n;
    ASSERT_GE(the, 0);
    Cmd_Execute(kActFirstSuggestion + the, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(textOf(head), "a the cat");
    EXPECT_TRUE(markedWords(head).empty());
    EXPECT_FALSE(head->checkBits & kParaChecked);
    EXPECT_EQ(g_caret->index, 5);
    // The word is forgotten: the same command changes nothing again.
    Cmd_Execute(kActFirstSuggestion + the, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(textOf(head), "a the cat");
    EXPECT_EQ(Spell_BgIsWordPlain(), 0);
}

TEST_F(SpellerTest, AnAddedWordLosesItsMarkAndIsKeptInTheUsersDictionary) {
    // A Latin word and a Korean one (the Korean dictionary reads words
    // decomposed into letters).
    for (const std::string word : {"jwdwzq", "뷁휅뾻"}) {
        SCOPED_TRACE(word);
        Paragraph* head = setTexts({word, word});
        Spell_BgIdleCheck(*g_curDoc, 0);
        ASSERT_EQ(markedWords(head), std::vector<std::string>{word});
        ASSERT_GE(Spell_BgPreparePopup(*g_curDoc, head, 1), 0);
        Cmd_Execute(kActAddWord, kRunWithoutDialog, nullptr, 0);
        EXPECT_TRUE(markedWords(head).empty());
        EXPECT_NE(test::TestHome::read(home_.home(".config/jwdw/jwspell-user.dic")).find(word + "\n"),
                  std::string::npos);
        Spell_BgResetAll(*g_curDoc);
        Spell_BgIdleCheck(*g_curDoc, 0);
        EXPECT_TRUE(markedWords(head->next).empty());
    }
}

// While a table's cell is edited, a pass checks every cell of the table,
// with no limits, and asks for the table to be drawn again.
TEST_F(SpellerTest, InATableCellAPassChecksEveryCellOfTheTable) {
    setTexts({"x"});
    FloatObj* box = Ctrl_Obj(insertControl(body(), 0, kCtrlBox));
    ASSERT_NE(box, nullptr);
    const std::int32_t widths[] = {2000, 2000}, heights[] = {500, 500};
    ASSERT_EQ(Tbl_CreateGrid(box, kBoxTable, 2, 2, widths, heights), 1);
    const char* const texts[] = {"teh cat", "fine", "I recieve", "dog"};
    for (std::size_t i = 0; i < 4; ++i) {
        const HString u = Code_Utf8ToHStr(texts[i]);
        ASSERT_EQ(Para_InsertUnits(box->box.cells[i].text, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
    }
    Tbl_SetCurrent(box);
    Tbl_SetCurrentIndex(3);
    g_edit->textKind = kTextCell;
    g_edit->textHead = box->box.cells[3].text;
    Caret_DoSetPos(g_edit->textHead, 0);
    EXPECT_EQ(Spell_BgIdleCheck(*g_curDoc, 0), 0);
    std::vector<std::vector<std::string>> marked;
    for (const TableCell& c : box->box.cells) {
        EXPECT_TRUE(c.text->checkBits & kParaChecked);
        EXPECT_TRUE(c.flags & kCellChanged);
        marked.push_back(markedWords(c.text));
    }
    using Words = std::vector<std::string>;
    EXPECT_EQ(marked, (std::vector<Words>{{"teh"}, {}, {"recieve"}, {}}));
    EXPECT_FALSE(body()->checkBits & kParaChecked);  // the body waits for its own pass
    g_edit->textKind = kTextBody;
    g_edit->textHead = body();
    Tbl_SetCurrent(nullptr);
}

// The speller's dialog (action 255) walks the misspelt words from the
// caret's word on: each is marked as the block and shown with the add-on's
// suggestions. Replace puts the change in, Replace All also changes the
// word wherever it comes later, Skip passes it, Skip All passes it
// everywhere, Add Word takes it into the user's dictionary; at the end the
// dialog says the check is done and Close takes it away.
TEST_F(SpellerTest, TheSpellingDialogWalksTheMisspeltWordsFromTheCaret) {
    Paragraph* head = setTexts({"Good mornin, teh frend.", "Vrolqe teh plorkwen, Vrolqe.",
                                "Last 맞춤뻡 plorkwen zorbl"});
    Caret_DoSetPos(head, 8);  // inside "mornin": the walk starts at that word
    ASSERT_EQ(Cmd_Execute(kActSpellCheck, kRunWithoutDialog, nullptr, 0), 1);
    auto* window = static_cast<HWND>(App_SpellCallbacks().getDialogWnd());
    ASSERT_NE(window, nullptr);
    DialogDriver dialog(window);
    EXPECT_EQ(dialog.templateId(), 730);
    const auto marked = [] {
        TextPos a, b;
        if (!Doc_BlockRange(&a, &b) || a.para != b.para) return std::string();
        return utf8(HStringView(Para_Text(a.para) + a.index, static_cast<std::size_t>(b.index - a.index)));
    };
    const auto shown = [&] { return dialog.text(kShownWord); };
    EXPECT_EQ(shown(), "mornin");
    EXPECT_EQ(marked(), "mornin");
    int morning = -1;
    for (int i = 0; i < dialog.itemCount(kSuggestions); ++i)
        if (dialog.itemText(kSuggestions, i) == "morning") morning = i;
    ASSERT_GE(morning, 0);
    ASSERT_TRUE(dialog.select(kSuggestions, morning));
    EXPECT_EQ(dialog.text(kChangeTo), "morning");
    ASSERT_TRUE(dialog.click(kReplace));
    EXPECT_EQ(textOf(head), "Good morning, teh frend.");

    EXPECT_EQ(shown(), "teh");
    ASSERT_TRUE(dialog.type(kChangeTo, "the"));
    ASSERT_TRUE(dialog.click(kReplaceAll));
    EXPECT_EQ(textOf(head), "Good morning, the frend.");
    EXPECT_EQ(shown(), "frend");
    ASSERT_TRUE(dialog.click(kSkip));
    EXPECT_EQ(shown(), "Vrolqe");
    EXPECT_EQ(marked(), "Vrolqe");
    ASSERT_TRUE(dialog.click(kSkipAll));
    // The later "teh" was replaced on the way; the second "Vrolqe" passed.
    EXPECT_EQ(textOf(head->next), "Vrolqe the plorkwen, Vrolqe.");
    EXPECT_EQ(shown(), "plorkwen");
    ASSERT_TRUE(dialog.click(kAddWord));
    EXPECT_NE(test::TestHome::read(home_.home(".config/jwdw/jwspell-user.dic")).find("plorkwen\n"),
              std::string::npos);
    // Korean words are walked alike; the added word is not shown again.
    EXPECT_EQ(shown(), "맞춤뻡");
    EXPECT_GT(dialog.itemCount(kSuggestions), 0);
    ASSERT_TRUE(dialog.click(kSkip));
    EXPECT_EQ(shown(), "zorbl");
    ASSERT_TRUE(dialog.click(kSkip));

    EXPECT_EQ(shown(), "");
    EXPECT_EQ(dialog.text(kStatusLine), L20_LoadResString(L20_CurrentResModule(), RES_TEXT(9527)));
    EXPECT_FALSE(dialog.enabled(kReplace));
    EXPECT_FALSE(Block_HasTextBlock());
    EXPECT_EQ(textOf(head->next->next), "Last 맞춤뻡 plorkwen zorbl");
    // F8 while it is open only brings it forward.
    ASSERT_EQ(Cmd_Execute(kActSpellCheck, kRunWithoutDialog, nullptr, 0), 1);
    EXPECT_EQ(App_SpellCallbacks().getDialogWnd(), window);
    ASSERT_TRUE(dialog.click(kClose));
    EXPECT_EQ(App_SpellCallbacks().getDialogWnd(), nullptr);
    EXPECT_FALSE(IsWindow(window));
}

// Opened on a block, the walk begins at the block's start; a text without
// misspelt words ends the walk at once.
TEST_F(SpellerTest, TheSpellingDialogBeginsAtTheBlockAndSaysWhenNothingIsWrong) {
    Paragraph* head = setTexts({"qworpen one", "two qworpen"});
    const SpellCallbackTable table = App_SpellCallbacks();
    table.selectRange(1, 0, 1, 3);
    ASSERT_EQ(Cmd_Execute(kActSpellCheck, kRunWithoutDialog, nullptr, 0), 1);
    DialogDriver dialog(static_cast<HWND>(table.getDialogWnd()));
    EXPECT_EQ(dialog.text(kShownWord), "qworpen");
    TextPos a, b;
    ASSERT_TRUE(Doc_BlockRange(&a, &b));
    EXPECT_EQ(a.para, head->next);
    ASSERT_TRUE(dialog.click(kClose));

    setTexts({"All is well."});
    ASSERT_EQ(Cmd_Execute(kActSpellCheck, kRunWithoutDialog, nullptr, 0), 1);
    DialogDriver done(static_cast<HWND>(table.getDialogWnd()));
    EXPECT_EQ(done.text(kShownWord), "");
    EXPECT_EQ(done.text(kStatusLine), L20_LoadResString(L20_CurrentResModule(), RES_TEXT(9527)));
    ASSERT_TRUE(done.click(kClose));
}

TEST_F(SpellerTest, ReplacingThroughTheAddOnLeavesABlockOverTwoParagraphsAlone) {
    Paragraph* head = setTexts({"one teh", "two"});
    const SpellCallbackTable table = App_SpellCallbacks();
    table.selectRange(0, 4, 1, 2);
    EXPECT_EQ(table.replaceWord(u"the"), 0);
    EXPECT_EQ(textOf(head), "one teh");
    table.selectRange(0, 4, 0, 7);
    EXPECT_EQ(table.replaceWord(u"the"), 1);
    EXPECT_EQ(textOf(head), "one the");
    EXPECT_EQ(table.replaceWord(u""), 0);
    // Stepping over controls: a character after a control answers 3, the
    // end of the body 0.
    setBody({"a{9}b"});
    HChar code = 0;
    EXPECT_EQ(App_StepOverControls(*g_curDoc, 1, 0, 0, &code), 3);
    EXPECT_EQ(code, 9);
    EXPECT_EQ(g_caret->index, 5);
    EXPECT_EQ(App_StepOverControls(*g_curDoc, 6, 0, 0, &code), 0);
}


// ---- The automatic Korean/English switch ----------------------------------------------------

// Keys pressed on the edit window's input code as the window hands them on,
// the window layer's key state seeing each message first.
void sendKey(std::uint32_t vkey, bool release) {
    const std::int64_t data =
        KeyData_Make(Ui_ScanCodeOfVirtualKey(vkey, nullptr), false, release, release);
    const UINT message = release ? WM_KEYUP : WM_KEYDOWN;
    PostMessage(nullptr, message, vkey, data);
    MSG msg;
    while (PeekMessage(&msg, nullptr, message, message, PM_REMOVE)) {
    }
    Edit_TranslateKey(vkey, data);
}

void typeKeys(std::string_view keys) {
    for (const char c : keys) {
        std::uint32_t vkey = VK_SPACE;
        if (c >= 'a' && c <= 'z') vkey = static_cast<std::uint32_t>(VK_A + (c - 'a'));
        if (c == '.') vkey = VK_OEM_PERIOD;
        sendKey(vkey, false);
        sendKey(vkey, true);
    }
}

// A word typed on the wrong side of the Korean/English pair is typed again
// on the other side as a blank or a mark ends it, and typing goes on in
// that side's mode; only with the switch (578) and the add-on's switch 2
// on, only for a whole word the other dictionary knows and its own does
// not. Undo right after takes the change back for good.
TEST_F(SpellerTest, TheAutomaticKoreanEnglishSwitchRetypesAWordOnTheOtherSide) {
    struct Case {
        const char* name;
        int mode;
        bool toggle, flag2;
        std::string before;  // text already before the caret
        std::string keys;
        std::string text;  // the paragraph after the keys
        int modeAfter;
    };
    const Case cases[] = {
        {"English keys of a Korean word", kImeModeEnglish, true, true, "", "dkssud ", "안녕 ",
         kImeModeKorean2},
        {"Korean keys of an English word", kImeModeKorean2, true, true, "", "hello.", "hello.",
         kImeModeEnglish},
        {"a second word too", kImeModeEnglish, true, true, "", "gksrmf dkssud ", "한글 안녕 ",
         kImeModeKorean2},
        {"an English word stays", kImeModeEnglish, true, true, "", "hello ", "hello ",
         kImeModeEnglish},
        {"a Korean word stays", kImeModeKorean2, true, true, "", "gksrmf ", "한글 ",
         kImeModeKorean2},
        {"the switch off", kImeModeEnglish, false, true, "", "dkssud ", "dkssud ",
         kImeModeEnglish},
        {"the add-on's switch 2 off", kImeModeEnglish, true, false, "", "dkssud ", "dkssud ",
         kImeModeEnglish},
        {"the keys are not the whole word", kImeModeEnglish, true, true, "x", "dkssud ",
         "xdkssud ", kImeModeEnglish},
    };
    // The editor's own hooks: the input mode set is the input code's.
    Edit_InstallModelHooks();
    g_screen->inputFlag = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paragraph* head = setTexts({c.before});
        Caret_DoSetPos(head, head->length - 1);
        L20_ImeEditPositionMoved(0);
        ASSERT_EQ(L20_ImeSetMode(c.mode), 1);
        L20_SetToggle1677(c.toggle ? 1 : 0);
        Spell_SetAutoTextFlag(2, c.flag2 ? 1 : 0);
        typeKeys(c.keys);
        EXPECT_EQ(textOf(head), c.text);
        EXPECT_EQ(g_caret->index, head->length - 1);
        EXPECT_EQ(L20_ImeGetMode(), c.modeAfter);
    }

    // Undo right after brings the keys back, and the word stays so.
    L20_SetToggle1677(1);
    Spell_SetAutoTextFlag(2, 1);
    ASSERT_EQ(L20_ImeSetMode(kImeModeEnglish), 1);
    Paragraph* head = setTexts({""});
    typeKeys("dkssud ");
    ASSERT_EQ(textOf(head), "안녕 ");
    ASSERT_EQ(Text_RevertAutoText(), 1);
    EXPECT_EQ(textOf(head), "dkssud ");
    typeKeys(".");
    EXPECT_EQ(textOf(head), "dkssud .");

    // The action flips the switch, and is there only with switch 2 on.
    EXPECT_TRUE(Cmd_IsEnabled(578));
    Cmd_Execute(578, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(Cmd_GetLastResult(), 1);
    EXPECT_EQ(L20_GetToggle1677(), 0);
    EXPECT_EQ(Ui_QuickCorrectToggle(), 0);
    Cmd_Execute(578, kRunWithoutDialog, nullptr, 0);
    EXPECT_EQ(L20_GetToggle1677(), 1);
    Spell_SetAutoTextFlag(2, 0);
    EXPECT_FALSE(Cmd_IsEnabled(578));

    Spell_SetAutoTextFlag(2, 1);
    L20_SetToggle1677(0);
    L20_ImeSetMode(kImeModeKorean2);
    g_screen->inputFlag = false;
}

}  // namespace
