// The edit window driven by key messages on the offscreen platform: typed
// English and Korean, composition in place, overwrite, smart quotes, the
// input-mode switches, the system input method, caret movement, blocks,
// deleting, the scrap and undelete, two-stroke keys and the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/composition_look.h"
#include "layout/edit/edit_window.h"
#include "layout/edit/status_line.h"
#include "layout/edit/tests/edit_host_environment.h"
#include "layout/edit/tests/edit_window_host.h"
#include "layout/edit/typing.h"
#include "layout/text/find.h"
#include "layout/text/line_break.h"
#include "layout/text/line_paint.h"
#include "layout/text/model_hooks.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/marks/fields.h"
#include "model/scrap.h"
#include "model/tests/ring_check.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/fonts/char_width.h"
#include "platform/ini_access.h"
#include "platform/input/ime.h"
#include "platform/ui/keys.h"
#include "platform/ui/tests/input_method_events.h"
#include "platform/ui/window.h"

namespace {

const bool kEnvironment = test::AddEditHostEnvironment("jw_edit_window_tests");

HString internal(std::string_view utf8) {
    return Code_Utf8ToHStr(utf8);
}

// The text of the body's paragraphs in internal code, joined by '\n'.
HString bodyText() {
    HString out;
    Paragraph* head = g_docInfo->body;
    Paragraph* p = head;
    do {
        if (p != head) out += u'\n';
        out.append(Para_Text(p), static_cast<std::size_t>(p->length - 1));
        p = p->next;
    } while (p != head);
    return out;
}

std::string ascii(const HString& text) {
    std::string out;
    for (HChar u : text) out += u < 0x80 ? static_cast<char>(u) : '?';
    return out;
}

enum Mod : unsigned { kNone = 0, kShiftMod = 1, kCtrlMod = 2, kAltMod = 4 };

struct MonkeyKey {
    UINT vkey;
    unsigned mods;
};

class EditWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Font_SetMetricsSource(MetricsSource::Synthetic);
        host_ = std::make_unique<EditWindowHost>(500, 400);
        ASSERT_TRUE(host_->ready());
        edit_ = host_->window();
        doc_ = host_->document();
    }
    void TearDown() override {
        host_.reset();
        L20_SetKeyPrefixPending(0);
        L20_SetError(0);
        L20_ErrorDiscard();
        Font_SetMetricsSource(MetricsSource::Fonts);
    }

    static void pump() { EditWindowHost::pump(); }
    void post(UINT message, UINT vkey) { host_->post(message, vkey); }

    // Presses and releases a key with modifiers held, then lets the idle
    // display work run as the loop would.
    void press(UINT vkey, unsigned mods = kNone) {
        stroke(vkey, mods);
        idle();
    }
    // The same without the idle work: the window's state right after the
    // key, before the caret is shown again.
    void stroke(UINT vkey, unsigned mods = kNone) {
        // Keys pressed while Alt is held come as the system's key messages.
        const UINT down = (mods & kAltMod) ? WM_SYSKEYDOWN : WM_KEYDOWN;
        const UINT up = (mods & kAltMod) ? WM_SYSKEYUP : WM_KEYUP;
        if (mods & kAltMod) post(WM_SYSKEYDOWN, VK_MENU);
        if (mods & kShiftMod) post(down, VK_SHIFT);
        if (mods & kCtrlMod) post(down, VK_CONTROL);
        post(down, vkey);
        post(up, vkey);
        if (mods & kCtrlMod) post(up, VK_CONTROL);
        if (mods & kShiftMod) post(up, VK_SHIFT);
        if (mods & kAltMod) post(WM_KEYUP, VK_MENU);
        pump();
    }

    void type(std::string_view keys) {
        for (char c : keys) {
            if (c >= 'a' && c <= 'z')
                press(VK_A + (c - 'a'));
            else if (c >= 'A' && c <= 'Z')
                press(VK_A + (c - 'A'), kShiftMod);
            else if (c == ' ')
                press(VK_SPACE);
            else if (c == '"')
                press(VK_OEM_7, kShiftMod);
            else if (c == '\'')
                press(VK_OEM_7);
            else
                ADD_FAILURE() << "no key for " << c;
        }
    }

    static void idle() {
        Doc_IdleRefresh();
        Caret_Show();
    }

    // The window's picture without the caret.
    static std::vector<std::uint32_t> shownPixels() {
        Caret_Hide();
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
        L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &pixels, &width, &height);
        return pixels;
    }
    // Whether the window shows what drawing it again from nothing shows.
    static bool drawnAsAtOnce() {
        const std::vector<std::uint32_t> shown = shownPixels();
        const auto blank = std::ranges::count(shown, 0xFFFFFFu);
        EXPECT_GT(shown.size() - static_cast<std::size_t>(blank), 0u) << "nothing drawn";
        Paint_PageBackgroundFill(g_view->scrollX, g_view->scrollY, g_screen->width,
                                 g_screen->height, 0);
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        View_DoFlushRedraw(Interruptible::kNo);
        return shown == shownPixels();
    }

    // Whether the window shows what laying the whole text out again and
    // drawing it from nothing shows: an edit that left lines unbroken or
    // a stale picture fails it.
    static bool drawnAsLaidOutAgain() {
        const std::vector<std::uint32_t> shown = shownPixels();
        Paragraph* head = g_edit->textHead;
        Paragraph* p = head;
        do {
            LayoutText_ReflowPara(p, 0);
            p = p->next;
        } while (p != head);
        LayoutText_MarkDirty(head, 0);
        Caret_ScrollIntoViewEx(1, 1);
        Paint_PageBackgroundFill(g_view->scrollX, g_view->scrollY, g_screen->width,
                                 g_screen->height, 0);
        View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
        View_DoFlushRedraw(Interruptible::kNo);
        return shown == shownPixels();
    }

    std::int32_t caretIndex() const { return g_caret->index; }
    std::int32_t caretPara() const { return g_caret->para->number; }

    std::unique_ptr<EditWindowHost> host_;
    HWND edit_ = nullptr;
    Document* doc_ = nullptr;
};

TEST_F(EditWindowTest, TypedEnglishAppearsAtTheCaret) {
    type("Hello world");
    EXPECT_EQ(ascii(bodyText()), "Hello world");
    EXPECT_EQ(caretIndex(), 11);
    EXPECT_EQ(g_docInfo->saved, 0);
}

TEST_F(EditWindowTest, TwoSetKoreanComposesInPlaceUnderTheBlockCursor) {
    L20_ImeSetMode(kImeModeKorean2);
    type("dk");
    // The syllable being composed stands at the caret, which stays on it.
    EXPECT_EQ(bodyText(), internal("아"));
    EXPECT_EQ(caretIndex(), 0);
    // The caret is a block as wide as the syllable, not the thin bar.
    EXPECT_TRUE(g_idle->blockCursorInverted);
    EXPECT_EQ(g_idle->caretRect[2], 250);
    type("ssud");
    EXPECT_EQ(bodyText(), internal("안녕"));
    EXPECT_EQ(caretIndex(), 1);  // 녕 is still composing
    Ime_FlushComposition(0);
    EXPECT_EQ(bodyText(), internal("안녕"));
    EXPECT_EQ(caretIndex(), 2);
    idle();
    EXPECT_LT(g_idle->caretRect[2], 250);  // nothing composing: the thin caret
}

// A script selects everything while a syllable is being composed (no menu
// flushes first), and a menu command then commits the syllable: the
// syllable stays where it was composed, and the paragraph keeps its end.
TEST_F(EditWindowTest, SelectingAllWithoutAMenuWhileComposingKeepsTheSyllableInPlace) {
    struct Case {
        const char* name;
        const char* before;  // typed in English first
        int action;          // the selection run as a script runs it
    };
    const Case cases[] = {
        {"whole text", "ab", 276},
        {"the line", "ab", 350},
        {"the paragraph", "ab", 351},
        {"an empty text", "", 276},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(VK_PRIOR, kCtrlMod);
        press(VK_NEXT, kCtrlMod | kShiftMod);
        press(VK_DELETE);
        L20_ImeSetMode(kImeModeEnglish);
        type(c.before);
        L20_ImeSetMode(kImeModeKorean2);
        type("rk");  // 가, still composing
        ASSERT_EQ(caretIndex(), static_cast<std::int32_t>(std::string_view(c.before).size()));
        Cmd_Execute(c.action, kRunWithDialog, nullptr, 0);
        Ime_FlushComposition(1);  // what a menu command does first
        idle();
        EXPECT_EQ(bodyText(), internal(c.before) + internal("가"));
        Paragraph* para = g_docInfo->body;
        EXPECT_EQ(Para_Text(para)[para->length - 1], kCtrlParaEnd);
        // Typing goes on as usual: it replaces what is selected, if anything.
        L20_ImeSetMode(kImeModeEnglish);
        type("z");
        idle();
        EXPECT_EQ(Para_Text(para)[para->length - 1], kCtrlParaEnd);
    }
    L20_ImeSetMode(kImeModeEnglish);
}

// A result that replaces the composing character, met with the caret on
// the paragraph's end, goes in before the end instead of over it.
TEST_F(EditWindowTest, AReplacingResultNeverWritesOverTheParagraphEnd) {
    struct Case {
        int kind;
        std::int32_t caretAfter;
    };
    const HChar ga = internal("가")[0];
    for (const Case c : {Case{kImeFinish, 3}, Case{kImeReplace, 3}, Case{kImeRecompose, 2}}) {
        SCOPED_TRACE(c.kind);
        press(VK_PRIOR, kCtrlMod);
        press(VK_NEXT, kCtrlMod | kShiftMod);
        press(VK_DELETE);
        type("ab");
        ASSERT_EQ(caretIndex(), 2);
        EXPECT_EQ(Edit_InsertChar(ga, c.kind, c.kind == kImeRecompose ? 0 : 1), 1);
        idle();
        EXPECT_EQ(bodyText(), internal("ab가"));
        Paragraph* para = g_docInfo->body;
        EXPECT_EQ(Para_Text(para)[para->length - 1], kCtrlParaEnd);
        EXPECT_EQ(caretIndex(), c.caretAfter);
    }
}

// A paragraph whose text fits the paragraph's limit but whose text and a
// shape per character would not: a key in another shape is refused with
// the reason and changes nothing (it does not go in in the paragraph's
// shape); a key in the paragraph's own shape still goes in.
TEST_F(EditWindowTest, AKeyInAShapeTheLongParagraphCannotHoldIsRefusedWhole) {
    constexpr std::int32_t kChars = 18000;  // 2 × 18,001 units pass 30,720
    Paragraph* para = g_docInfo->body;
    const HString xs(static_cast<std::size_t>(kChars), HChar{'x'});
    ASSERT_EQ(Para_InsertUnits(para, 0, xs.data(), kChars), 1);
    LayoutText_ReflowPara(para, 0);
    LayoutText_MarkDirty(para, 0);
    Caret_DoSetPos(para, kChars);
    idle();
    ASSERT_EQ(Para_Shapes(para), nullptr);

    press(VK_A + ('b' - 'a'), kAltMod | kShiftMod);  // bold from the caret on
    press(VK_A);
    EXPECT_EQ(L20_GetError(), kErrBlockTooLarge) << "the reason is given";
    EXPECT_EQ(para->length, kChars + 1) << "the key is refused whole";
    EXPECT_EQ(Para_Shapes(para), nullptr);
    EXPECT_EQ(caretIndex(), kChars);
    L20_SetError(0);

    press(VK_A + ('b' - 'a'), kAltMod | kShiftMod);  // bold off again
    press(VK_A);
    EXPECT_EQ(L20_GetError(), 0u);
    ASSERT_EQ(para->length, kChars + 2);
    EXPECT_EQ(Para_Text(para)[kChars], HChar{'a'});
    EXPECT_EQ(Para_GetCharShape(para, kChars)->attrs & kAttrBold, 0);
    EXPECT_EQ(caretIndex(), kChars + 1);
}

TEST_F(EditWindowTest, ThreeSetKoreanComposesToo) {
    L20_ImeSetMode(kImeModeKorean3);
    type("kf");
    EXPECT_EQ(bodyText(), internal("가"));
}

TEST_F(EditWindowTest, BackspaceTakesJamoBackInsideAComposition) {
    L20_ImeSetMode(kImeModeKorean2);
    type("dks");
    EXPECT_EQ(bodyText(), internal("안"));
    press(VK_BACK);
    EXPECT_EQ(bodyText(), internal("아"));
    press(VK_BACK);
    press(VK_BACK);
    EXPECT_TRUE(bodyText().empty());
    type("rk");
    Ime_FlushComposition(0);
    press(VK_BACK);  // nothing composing: an ordinary backspace
    EXPECT_TRUE(bodyText().empty());
}

TEST_F(EditWindowTest, OverwriteReplacesAndInsertKeySwitches) {
    type("abc");
    press(VK_HOME);
    press(VK_INSERT);
    EXPECT_EQ(g_edit->typingMode, 0);
    type("XY");
    EXPECT_EQ(ascii(bodyText()), "XYc");
    press(VK_INSERT);
    type("Z");
    EXPECT_EQ(ascii(bodyText()), "XYZc");
}

// Careful overwriting (typing modes 2 and 3) keeps line drawings whole: a
// box-drawing piece is never written over by a letter, nor eaten by a wide
// character, and mode 3 makes room first (so it inserts), keeping an anchored
// piece in its place.
TEST_F(EditWindowTest, CarefulOverwriteKeepsLineDrawingsWhole) {
    constexpr HChar kLine = 0x35E1;  // a light horizontal piece
    const HString dash{kLine};
    struct Case {
        const char* name;
        int typingMode;
        bool anchorMode;
        HString text;
        std::int32_t caret;
        int imeMode;
        std::string_view keys;
        HString expected;
    };
    const Case cases[] = {
        {"plain overwrite takes the wide piece", 0, false, internal("a") + dash + internal("b"), 1,
         kImeModeEnglish, "x", internal("ax b")},
        {"careful overwrite keeps it", 2, false, internal("a") + dash + internal("b"), 1,
         kImeModeEnglish, "x", internal("a") + dash + internal("b")},
        {"careful overwrite of a letter", 2, false, internal("ab"), 0, kImeModeEnglish, "x",
         internal("xb")},
        {"a wide character eats a piece after it", 0, false, internal("ab") + dash, 1,
         kImeModeKorean2, "dk", internal("a아 ")},
        {"not when careful", 2, false, internal("ab") + dash, 1, kImeModeKorean2, "dk",
         internal("ab") + dash},
        {"careful insert makes room", 3, false, internal("ab"), 0, kImeModeEnglish, "x",
         internal("xab")},
        {"and takes it from before an anchor", 3, true, internal("ab  ") + dash, 0, kImeModeEnglish,
         "x", internal("xab ") + dash},
        {"where there is none it refuses", 3, true, internal("ab") + dash, 0, kImeModeEnglish, "x",
         internal("ab") + dash},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(VK_PRIOR, kCtrlMod);
        press(VK_NEXT, kCtrlMod | kShiftMod);
        press(VK_DELETE);
        g_edit->typingMode = 1;
        g_edit->options &= ~kOptionAnchorMode;
        ASSERT_EQ(Text_InsertString(c.text, 0), 1);
        Caret_DoSetPos(g_docInfo->body, c.caret);
        g_edit->typingMode = c.typingMode;
        if (c.anchorMode) g_edit->options |= kOptionAnchorMode;
        L20_ImeSetMode(c.imeMode);
        type(c.keys);
        Ime_FlushComposition(0);
        EXPECT_EQ(bodyText(), c.expected) << ascii(bodyText());
        L20_ImeSetMode(kImeModeEnglish);
    }
    g_edit->typingMode = 1;
    g_edit->options &= ~kOptionAnchorMode;
}

// With smart quotes on, the quote keys type the program's own quotes and
// an opening one typed where one is open closes it; with them off the keys
// type the ASCII quotes, which never pair.
TEST_F(EditWindowTest, SmartQuotesPairTheProgramsOwnQuotesWhileTheOptionIsOn) {
    L20_ImeSetSmartQuotes(1);
    type("\"a\"'b'\"");
    // Opening, closing after an open one, and opening again after a pair.
    EXPECT_EQ(bodyText(), (HString{129, 'a', 130, 131, 'b', 132, 129}));
    press(VK_RETURN);
    L20_ImeSetSmartQuotes(0);
    type("\"a\"'b'");
    L20_ImeSetSmartQuotes(1);
    Paragraph* para = g_docInfo->body->next;
    const HString text(Para_Text(para), static_cast<std::size_t>(para->length - 1));
    EXPECT_EQ(ascii(text), "\"a\"'b'");
}

// Cancelling a composition follows the rules of flushing: it ends a
// pending first stroke, and outside the states where composing may take
// place it leaves the system input method alone.
TEST_F(EditWindowTest, CancellingACompositionFollowsTheRulesOfFlushing) {
    L20_SetKeyPrefixPending(1);
    Ime_CancelComposition(0);
    EXPECT_EQ(L20_KeyPrefixPending(), 0);

    type("ab");
    press(VK_LEFT);
    InputModeParams rec{12900};  // the system input method
    ASSERT_EQ(Cmd_Execute(605, kPhasePerform, &rec, 0), 1);
    UiTest_SendInputMethodEvent(edit_, u"\u3131", 1, u"");  // ㄱ
    pump();
    ASSERT_TRUE(g_idle->imeComposing);
    // An undelete candidate on the screen: no composing now.
    g_block->mode |= kBlockUndelete;
    Ime_CancelComposition(0);
    pump();
    EXPECT_TRUE(g_idle->imeComposing);
    EXPECT_EQ(bodyText(), internal("aㄱb"));
    g_block->mode &= ~kBlockUndelete;
    Ime_CancelComposition(0);  // now it is dropped
    pump();
    EXPECT_FALSE(g_idle->imeComposing);
    EXPECT_EQ(bodyText(), internal("ab"));
}

TEST_F(EditWindowTest, TheKoreanEnglishKeyAndTheModeActionsSwitch) {
    L20_ImeSetMode(kImeModeEnglish);
    press(VK_HANGUL);
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean2);
    type("rk");
    press(VK_HANGUL);  // finishes the syllable, then switches
    EXPECT_EQ(L20_ImeGetMode(), kImeModeEnglish);
    type("a");
    EXPECT_EQ(bodyText(), internal("가a"));
    InputModeParams rec{12301};
    EXPECT_EQ(Cmd_Execute(605, kPhasePerform, &rec, 0), 1);
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean3);
    EXPECT_EQ(Cmd_InputModeOfMenuId(12701), 91);
    EXPECT_EQ(Cmd_InputModeOfMenuId(12900), 130);
    EXPECT_EQ(Cmd_InputModeOfMenuId(12350), 0);
}

TEST_F(EditWindowTest, SystemInputMethodPreeditAndCommitStandAtTheCaret) {
    type("ab");
    press(VK_LEFT);
    // The system input method's mode hands the window to it.
    InputModeParams rec{12900};
    ASSERT_EQ(Cmd_Execute(605, kPhasePerform, &rec, 0), 1);
    ASSERT_EQ(L20_ImeGetMode(), kImeModeSystem);
    auto compose = [this](const std::u16string& preedit, int cursor,
                          const std::u16string& commit = u"") {
        UiTest_SendInputMethodEvent(edit_, preedit, cursor, commit);
        pump();
        idle();
    };
    compose(u"\u3131", 1);  // ㄱ
    EXPECT_EQ(bodyText(), internal("aㄱb"));
    EXPECT_TRUE(g_idle->imeComposing);
    compose(u"\uAC00", 1);  // 가 replaces it
    EXPECT_EQ(bodyText(), internal("a가b"));
    compose(u"", 0, u"\uAC01");  // 각 committed
    EXPECT_EQ(bodyText(), internal("a각b"));
    EXPECT_EQ(caretIndex(), 2);
    EXPECT_FALSE(g_idle->imeComposing);
    compose(u"\u3131", 1);
    compose(u"", 0);  // an empty preedit ends it and leaves nothing
    EXPECT_EQ(bodyText(), internal("a각b"));
    // Typed keys still type in that mode, when the input method lets them by.
    type("c");
    EXPECT_EQ(bodyText(), internal("a각cb"));

    // Back in the program's own Korean mode the window takes no events.
    rec.menuId = 12300;
    ASSERT_EQ(Cmd_Execute(605, kPhasePerform, &rec, 0), 1);
    compose(u"\u3131", 1);
    EXPECT_EQ(bodyText(), internal("a각cb"));
}

// A system input method's composition shows in the look its state is
// given (shade, shade colour, text colour, attribute bits: by default the
// Korean input method's shaded, another's underlined in colour 1), and the
// text it commits takes the shape of the text around it.
TEST_F(EditWindowTest, SystemInputMethodCompositionShowsInItsOwnLook) {
    // The section goes before and after: the configuration outlives a run.
    struct Section {
        Section() { L20_DeleteIniSection("ZORUDOVA", "ZAM.INI"); }
        ~Section() { L20_DeleteIniSection("ZORUDOVA", "ZAM.INI"); }
    } section;
    const struct {
        int state;
        bool korean;
        CompositionLook look;
    } defaults[] = {
        {kCompInput, true, {100, 7, 0, 0}},         {kCompInput, false, {100, 7, 1, 4}},
        {kCompConverting, false, {100, 3, 0, 4}},   {kCompConverted, true, {100, 7, 0, 0}},
        {kCompNotConverted, false, {100, 3, 1, 4}}, {9, true, {100, 0, 7, 4}}};
    for (const auto& d : defaults) {
        const CompositionLook got = Ime_CompositionLook(d.state, d.korean);
        EXPECT_EQ(std::vector<int>({got.shadeRatio, got.shadeColor, got.charColor, got.attribute}),
                  std::vector<int>(
                      {d.look.shadeRatio, d.look.shadeColor, d.look.charColor, d.look.attribute}))
            << d.state << " " << d.korean;
    }
    ASSERT_EQ(L20_WriteIniInt("ZORUDOVA", "Input_ShadeRatio", 60, "ZAM.INI"), 1);
    ASSERT_EQ(L20_WriteIniInt("ZORUDOVA", "Input_ShadeColor", 5, "ZAM.INI"), 1);
    ASSERT_EQ(L20_WriteIniInt("ZORUDOVA", "Input_CharColor", 2, "ZAM.INI"), 1);
    ASSERT_EQ(L20_WriteIniInt("ZORUDOVA", "Input_Attribute", 4, "ZAM.INI"), 1);

    type("ab");
    press(VK_LEFT);
    InputModeParams rec{12900};
    ASSERT_EQ(Cmd_Execute(605, kPhasePerform, &rec, 0), 1);
    const CharShape around = *Para_GetCharShape(g_caret->para, 0);
    UiTest_SendInputMethodEvent(edit_, u"\u3131", 1, u"");
    pump();
    idle();
    ASSERT_EQ(bodyText(), internal("a\u3131b"));
    const CharShape composed = *Para_GetCharShape(g_caret->para, 1);
    EXPECT_EQ(composed.shade, 60);
    EXPECT_EQ(composed.shadeColor, 5);
    EXPECT_EQ(composed.color, 2);
    EXPECT_EQ(composed.attrs, around.attrs | 4);
    UiTest_SendInputMethodEvent(edit_, u"", 0, u"\uAC01");
    pump();
    idle();
    ASSERT_EQ(bodyText(), internal("a\uAC01b"));
    EXPECT_EQ(*Para_GetCharShape(g_caret->para, 1), around);
    rec.menuId = 12300;
    ASSERT_EQ(Cmd_Execute(605, kPhasePerform, &rec, 0), 1);
}

TEST_F(EditWindowTest, TheCaretMovesByKeys) {
    type("one two");
    press(VK_RETURN);
    type("second");
    struct Case {
        UINT vkey;
        unsigned mods;
        std::int32_t para, index;
    };
    const Case cases[] = {
        {VK_HOME, kNone, 1, 0},    {VK_LEFT, kNone, 0, 7},     {VK_LEFT, kCtrlMod, 0, 4},
        {VK_LEFT, kCtrlMod, 0, 0}, {VK_RIGHT, kCtrlMod, 0, 4}, {VK_END, kNone, 0, 7},
        {VK_RIGHT, kNone, 1, 0},   {VK_UP, kNone, 0, 0},       {VK_DOWN, kNone, 1, 0},
        {VK_NEXT, kCtrlMod, 1, 6}, {VK_PRIOR, kCtrlMod, 0, 0}, {VK_LEFT, kNone, 0, 0},
    };
    for (const Case& c : cases) {
        press(c.vkey, c.mods);
        EXPECT_EQ(caretPara(), c.para) << c.vkey;
        EXPECT_EQ(caretIndex(), c.index) << c.vkey;
    }
}

TEST_F(EditWindowTest, TheCaretMovesByScreensAndParagraphEnds) {
    for (int line = 0; line < 60; ++line) {
        type("a long paragraph of text");
        press(VK_RETURN);
    }
    press(VK_PRIOR, kCtrlMod);
    ASSERT_EQ(caretPara(), 0);
    // A screen down moves about a window's height of lines (400 pixels,
    // lines of 400 units: some 17 of them), keeping the caret's x.
    press(VK_RIGHT);
    press(VK_NEXT);
    const std::int32_t afterOne = caretPara();
    EXPECT_GT(afterOne, 10);
    EXPECT_LT(afterOne, 25);
    EXPECT_EQ(caretIndex(), 1);
    press(VK_NEXT);
    EXPECT_GT(caretPara(), afterOne + 10);
    press(VK_PRIOR);
    EXPECT_EQ(caretPara(), afterOne);
    // The paragraph's ends.
    press(VK_END, kAltMod);
    EXPECT_EQ(caretIndex(), 24);
    press(VK_HOME, kAltMod);
    EXPECT_EQ(caretIndex(), 0);
    EXPECT_EQ(caretPara(), afterOne);
}

TEST_F(EditWindowTest, FormatKeysStepTheBlocksCharacters) {
    type("bold text");
    press(VK_HOME);
    for (int i = 0; i < 4; ++i) press(VK_RIGHT, kShiftMod);
    press(VK_A + ('b' - 'a'), kAltMod | kShiftMod);  // bold
    EXPECT_TRUE(drawnAsAtOnce());
    press(VK_A + ('e' - 'a'), kAltMod | kShiftMod);  // a size larger
    EXPECT_TRUE(drawnAsAtOnce());
    Paragraph* para = g_docInfo->body;
    for (std::int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Para_GetCharShape(para, i)->attrs & kAttrBold, kAttrBold) << i;
        EXPECT_EQ(Para_GetCharShape(para, i)->size, 300) << i;
    }
    EXPECT_EQ(ascii(bodyText()), "bold text");
}

TEST_F(EditWindowTest, BlocksMarkedByKeysAreDeletedCutAndPasted) {
    type("abcdef");
    press(VK_HOME);
    press(VK_RIGHT, kShiftMod);
    press(VK_RIGHT, kShiftMod);
    EXPECT_EQ(g_block->mode & kBlockKindMask, kBlockLinear);
    EXPECT_EQ(g_block->end.index, 2);
    press(VK_A + ('x' - 'a'), kCtrlMod);  // cut
    EXPECT_EQ(ascii(bodyText()), "cdef");
    press(VK_END);
    press(VK_A + ('v' - 'a'), kCtrlMod);  // paste
    EXPECT_EQ(ascii(bodyText()), "cdefab");
    press(VK_BACK);
    EXPECT_EQ(ascii(bodyText()), "cdefa");
    press(VK_HOME);
    press(VK_DELETE);
    EXPECT_EQ(ascii(bodyText()), "defa");
    // Copied, the block stays where it is, and pastes again.
    press(VK_RIGHT, kShiftMod);
    press(VK_A + ('c' - 'a'), kCtrlMod);
    EXPECT_EQ(ascii(bodyText()), "defa");
    press(VK_END);
    press(VK_A + ('v' - 'a'), kCtrlMod);
    EXPECT_EQ(ascii(bodyText()), "defad");
}

TEST_F(EditWindowTest, ABlockMarkedKeyByKeyShowsAsItWouldDrawnAtOnce) {
    type("Hello world");
    press(VK_RETURN);
    type("second line");
    press(VK_UP);
    press(VK_HOME);
    for (int i = 0; i < 5; ++i) press(VK_RIGHT, kShiftMod);
    EXPECT_TRUE(drawnAsAtOnce());
    press(VK_DOWN, kShiftMod);
    press(VK_LEFT, kShiftMod);
    EXPECT_TRUE(drawnAsAtOnce());
}

// With a fixed line spacing tighter than the text, a block on a line
// covers that line's pitch only: the next line, from its top row down,
// shows the same with the block as without it.
TEST_F(EditWindowTest, ABlockOnTightlySpacedLinesLeavesTheNextLineUncovered) {
    type("Hello world");
    press(VK_RETURN);
    type("second line");
    Paragraph* first = g_edit->textHead;
    Paragraph* second = first->next;
    const std::int32_t height = Para_GetLine(first, 0)->height;
    ASSERT_GT(height, 4);
    for (Paragraph* p : {first, second}) {
        ParaShape shape = *Para_GetParaShape(p);
        shape.spaceBefore = shape.spaceAfter = 0;
        shape.lineSpacing =
            static_cast<std::int32_t>(0x80000000u | static_cast<std::uint32_t>(height * 3 / 4));
        ASSERT_EQ(Para_SetParaShape(p, shape), 1);
    }
    press(VK_UP);
    press(VK_HOME);
    // Laid out and drawn again in the new spacing (the window showed the
    // old one: the answer says nothing here).
    (void)drawnAsLaidOutAgain();
    ASSERT_LT(Para_GetLine(second, 0)->top - Para_GetLine(first, 0)->top, height);
    const std::vector<std::uint32_t> plain = shownPixels();
    press(VK_END, kShiftMod);
    EXPECT_TRUE(drawnAsAtOnce()) << "marking by key";
    const std::vector<std::uint32_t> marked = shownPixels();
    std::int32_t x = 0, top = 0, page = 0;
    Caret_PosToScreen(second, 0, &x, &top, &page, 1);
    std::vector<std::uint32_t> pixels;
    int width = 0, rows = 0;
    auto* dc = static_cast<HDC>(g_screen->surface);
    L20_DcReadPixels(dc, &pixels, &width, &rows);
    const int from = L20_DcLogToPixY(dc, top);
    ASSERT_GT(from, 0);
    ASSERT_LT(from, rows);
    const auto at = static_cast<std::size_t>(from) * static_cast<std::size_t>(width);
    EXPECT_TRUE(std::equal(plain.begin() + static_cast<std::ptrdiff_t>(at), plain.end(),
                           marked.begin() + static_cast<std::ptrdiff_t>(at), marked.end()))
        << "the block reaches below row " << from;
    // The block shows on the first line.
    EXPECT_NE(plain, marked);
}

TEST_F(EditWindowTest, ALineCutAsABlockShowsWhatMovedUp) {
    type("The quick brown fox");
    press(VK_RETURN);
    type("jumps over the lazy dog");
    press(VK_RETURN);
    type("third");
    press(VK_PRIOR, kCtrlMod);
    press(VK_END, kShiftMod);
    press(VK_A + ('x' - 'a'), kCtrlMod);  // cut
    EXPECT_EQ(ascii(bodyText()), "jumps over the lazy dog\nthird");
    EXPECT_TRUE(drawnAsAtOnce());
}

// Replace All with a shorter word after a Find marked the first match
// (the mark's removal is pending as a range of the line): the window shows
// the changed line whole, no end of the old text left behind it.
TEST_F(EditWindowTest, ReplaceAllShowsTheLineAsItNowIs) {
    for (const char* text : {"사과 배 사과 포도 사과.", "apple pear apple grape apple."}) {
        SCOPED_TRACE(text);
        Text_InsertString(Code_Utf8ToHStr(text), 0);
        press(VK_HOME);
        idle();
        FindState state;
        Find_SetField(state.pattern, Code_Utf8ToHStr(text[0] == 'a' ? "apple" : "사과"));
        Find_SetField(state.replacement, Code_Utf8ToHStr(text[0] == 'a' ? "fig" : "귤"));
        Find_Compile(state);
        Find_Prepare();
        EXPECT_EQ(Find_Run(kOpFind), 1);
        idle();
        Find_Prepare();
        EXPECT_EQ(Find_ReplaceAll(true), 3);
        idle();
        EXPECT_TRUE(drawnAsAtOnce());
        press(VK_NEXT, kCtrlMod);
        press(VK_RETURN);
    }
}

// A block from a paragraph's start into the middle of it, erased or cut:
// what is left of the paragraph is broken into lines again and every line
// below it shows where it now stands.
TEST_F(EditWindowTest, ABlockTakenFromAParagraphStartLeavesTheRestLaidOut) {
    const std::vector<MonkeyKey> markAndErase = {{VK_F1 + 2, 0}, {VK_DOWN, 0},
                                                 {VK_DOWN, 0},   {VK_DOWN, 0},
                                                 {VK_DOWN, 0},   {VK_A + ('e' - 'a'), kCtrlMod}};
    const std::vector<MonkeyKey> selectAndCut = {{VK_DOWN, kShiftMod},
                                                 {VK_A + ('x' - 'a'), kCtrlMod}};
    struct Case {
        const char* name;
        int para;  // where the block starts
        const std::vector<MonkeyKey>& keys;
    };
    const Case cases[] = {
        {"first paragraph, marked and erased", 0, markAndErase},
        {"first paragraph, selected and cut", 0, selectAndCut},
        {"third paragraph, marked and erased", 2, markAndErase},
        {"third paragraph, selected and cut", 2, selectAndCut},
    };
    std::string words;
    for (int i = 0; i < 40; ++i) words += "lorem ipsum ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(VK_PRIOR, kCtrlMod);
        press(VK_NEXT, kCtrlMod | kShiftMod);
        press(VK_DELETE);
        ASSERT_EQ(ascii(bodyText()), "");
        for (int para = 0; para < 6; ++para) {
            ASSERT_EQ(Text_InsertString(internal(words), 0), 1);
            if (para < 5) press(VK_RETURN);
        }
        Paragraph* start = g_docInfo->body;
        for (int i = 0; i < c.para; ++i) start = start->next;
        const std::int32_t length = start->length;
        ASSERT_GT(start->lineCount, 5);
        press(VK_PRIOR, kCtrlMod);
        Caret_DoSetPos(start, 0);
        idle();
        for (const MonkeyKey& k : c.keys) press(k.vkey, k.mods);
        EXPECT_EQ(caretIndex(), 0);
        EXPECT_EQ(caretPara(), c.para);
        EXPECT_LT(g_caret->para->length, length);
        EXPECT_GT(g_caret->para->length, 1);
        EXPECT_TRUE(drawnAsLaidOutAgain());
    }
}

TEST_F(EditWindowTest, JoinedParagraphsShowAsOneAndADeletedLineComesBack) {
    type("first line");
    press(VK_RETURN);
    type("second line");
    press(VK_UP);
    press(VK_END);
    press(VK_DELETE);  // joins the paragraphs laid out on the page
    EXPECT_EQ(ascii(bodyText()), "first linesecond line");
    EXPECT_TRUE(drawnAsAtOnce());
    press(VK_HOME);                       // somewhere else: a new run of deletions
    press(VK_A + ('y' - 'a'), kCtrlMod);  // the line
    EXPECT_EQ(ascii(bodyText()), "");
    press(VK_A + ('z' - 'a'), kCtrlMod);  // shows it
    EXPECT_TRUE(drawnAsAtOnce());
    press(VK_RETURN);  // takes it back
    EXPECT_EQ(ascii(bodyText()), "first linesecond line");
    EXPECT_TRUE(drawnAsAtOnce());
}

TEST_F(EditWindowTest, EachRunOfDeletionsComesBackOnItsOwn) {
    type("one two three");
    for (int i = 0; i < 5; ++i) press(VK_BACK);  // "three" letter by letter
    press(VK_HOME);
    press(VK_DELETE);  // "o" and "n" from the front
    press(VK_DELETE);
    EXPECT_EQ(ascii(bodyText()), "e two ");
    EXPECT_EQ(g_docExtra->undeleteCount, 2);
    press(VK_A + ('z' - 'a'), kCtrlMod);  // the newest run first
    press(VK_RETURN);
    EXPECT_EQ(ascii(bodyText()), "one two ");
    press(VK_END);
    press(VK_A + ('z' - 'a'), kCtrlMod);
    press(VK_A + ('z' - 'a'), kCtrlMod);  // the one before, in reading order
    press(VK_RETURN);
    EXPECT_EQ(ascii(bodyText()), "one two three");
}

// Whether the current text's ring, the caret and the block are whole: every
// link both ways, numbers in order, each paragraph ending in its end mark,
// and the caret and block ends inside paragraphs of the ring.
std::string brokenState() {
    std::vector<const Paragraph*> ring;
    if (std::string problem = test::RingProblem(g_edit->textHead, &ring); !problem.empty())
        return problem;
    auto inRing = [&](const Paragraph* q, std::int32_t index) {
        return std::ranges::find(ring, q) != ring.end() && index >= 0 && index < q->length;
    };
    if (!inRing(g_caret->para, g_caret->index)) return "caret";
    if ((g_block->mode & kBlockKindMask) != kBlockNone &&
        (!inRing(g_block->start.para, g_block->start.index) ||
         !inRing(g_block->end.para, g_block->end.index + (g_block->end.index > 0 ? -1 : 0))))
        return "block";
    return {};
}

// Random keys of everyday editing, many times over: nothing may break the
// text, and the window must end up showing what drawing it at once shows.
TEST_F(EditWindowTest, RandomEditingKeepsTheTextWholeAndTheWindowTrue) {
    // Typing keys come up more often than the others, so that text grows.
    const MonkeyKey typing[] = {{VK_A, 0},         {VK_A + 1, 0}, {VK_A + 4, 0},  {VK_A + 10, 0},
                                {VK_A + 17, 0},    {VK_A + 3, 0}, {VK_A + 18, 0}, {VK_SPACE, 0},
                                {VK_A, kShiftMod}, {VK_RETURN, 0}};
    const MonkeyKey others[] = {
        {VK_BACK, 0},
        {VK_DELETE, 0},
        {VK_LEFT, 0},
        {VK_RIGHT, 0},
        {VK_UP, 0},
        {VK_DOWN, 0},
        {VK_HOME, 0},
        {VK_END, 0},
        {VK_PRIOR, kCtrlMod},
        {VK_NEXT, kCtrlMod},
        {VK_LEFT, kShiftMod},
        {VK_RIGHT, kShiftMod},
        {VK_DOWN, kShiftMod},
        {VK_UP, kShiftMod},
        {VK_END, kShiftMod},
        {VK_A + ('x' - 'a'), kCtrlMod},
        {VK_A + ('c' - 'a'), kCtrlMod},
        {VK_A + ('v' - 'a'), kCtrlMod},
        {VK_A + ('z' - 'a'), kCtrlMod},
        {VK_A + ('y' - 'a'), kCtrlMod},
        {VK_A + ('t' - 'a'), kCtrlMod},
        {VK_BACK, kCtrlMod},
        {VK_ESCAPE, 0},
        {VK_F1 + 2, 0},
        {VK_INSERT, 0},
        {VK_HANGUL, 0},
        {VK_PRIOR, 0},
        {VK_NEXT, 0},
        {VK_TAB, 0},
        {VK_RETURN, kCtrlMod},
        {VK_F1 + 3, 0},
        {VK_A + ('y' - 'a'), kAltMod},
        {VK_RIGHT, kCtrlMod | kShiftMod},
        {VK_NEXT, kShiftMod},
        {VK_TAB, kShiftMod},
    };
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> pickTyping(0, std::size(typing) - 1);
        std::uniform_int_distribution<std::size_t> pickOther(0, std::size(others) - 1);
        std::bernoulli_distribution typingNext(0.7);
        for (int step = 0; step < 1500; ++step) {
            const MonkeyKey& k =
                typingNext(random) ? typing[pickTyping(random)] : others[pickOther(random)];
            press(k.vkey, k.mods);
            const std::string broken = brokenState();
            ASSERT_EQ(broken, "") << "step " << step << " key " << k.vkey << "+" << k.mods;
        }
        press(VK_ESCAPE);
        EXPECT_TRUE(drawnAsAtOnce());
        // The next seed starts from an empty text.
        press(VK_PRIOR, kCtrlMod);
        press(VK_NEXT, kCtrlMod | kShiftMod);
        press(VK_DELETE);
        ASSERT_EQ(brokenState(), "");
    }
}

// Ctrl+Home and Ctrl+End move the caret to the window's top and bottom
// lines, the ones it shows whole, and leave the view where it is.
TEST_F(EditWindowTest, TheScreenTopAndBottomKeysKeepTheViewWhereItIs) {
    for (int line = 0; line < 60; ++line) {
        ASSERT_EQ(Text_InsertString(internal("line"), 0), 1);
        press(VK_RETURN);
    }
    press(VK_PRIOR, kCtrlMod);
    press(VK_NEXT);
    press(VK_DOWN, kAltMod);  // a quarter line: the top line is cut
    const std::int32_t origin = g_view->scrollY;
    const std::int32_t bottom = origin + g_screen->height;
    ASSERT_GT(origin, 0);
    auto pitch = [] { return Para_LineAdvance(g_caret->para, g_caret->line); };

    press(VK_HOME, kCtrlMod);
    EXPECT_EQ(g_view->scrollY, origin);
    EXPECT_GE(g_view->caretY, origin);
    EXPECT_LT(g_view->caretY, origin + pitch());  // the first whole line
    EXPECT_TRUE(drawnAsAtOnce());

    press(VK_END, kCtrlMod);
    EXPECT_EQ(g_view->scrollY, origin);
    EXPECT_LE(g_view->caretY + g_view->caretHeight, bottom);
    EXPECT_GT(g_view->caretY + pitch() + g_view->caretHeight, bottom);  // the last whole line
    EXPECT_TRUE(drawnAsAtOnce());

    // Again at the bottom, and marking a block up to the top, nothing moves.
    press(VK_END, kCtrlMod);
    EXPECT_EQ(g_view->scrollY, origin);
    press(VK_HOME, kCtrlMod | kShiftMod);
    EXPECT_EQ(g_view->scrollY, origin);
    EXPECT_EQ(g_block->mode & kBlockKindMask, kBlockLinear);
    EXPECT_TRUE(drawnAsAtOnce());
}

// A line a search moves to is not left under a window of ours over the text
// (the find dialog): it goes 500 units above that window, or below it when
// there is no room above.
TEST_F(EditWindowTest, AFoundLineMovesClearOfAWindowOverTheText) {
    for (int line = 0; line < 60; ++line) {
        ASSERT_EQ(Text_InsertString(internal("line"), 0), 1);
        press(VK_RETURN);
    }
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CoverTest";
    RegisterClass(&wc);
    RECT area;
    ASSERT_TRUE(GetWindowRect(edit_, &area));
    POINT clientTop{0, 0};
    ClientToScreen(edit_, &clientTop);
    const int half = (area.bottom - clientTop.y) / 2;
    // From the text's end, up to the line about `pixels` below the client's
    // top, the view staying; then the search's request to show it.
    auto findLineAt = [&](int pixels) {
        press(VK_NEXT, kCtrlMod);
        const std::int32_t origin = g_view->scrollY;
        ASSERT_GT(origin, 0);
        for (int n = 0; n < 80 && g_view->caretY - origin > Edit_PixelsToUnits(pixels); ++n)
            press(VK_UP);
        ASSERT_LE(g_view->caretY - origin, Edit_PixelsToUnits(pixels));
        ASSERT_EQ(g_view->scrollY, origin);
    };
    auto search = [] {
        Caret_DoSetPos(g_caret->para, 1);
        g_view->scrollRequest |= kScrollAddOnCover;
        idle();
        pump();  // the window's paint draws what scrolled into view
    };
    findLineAt(half + 30);
    search();
    const std::int32_t uncovered = g_view->scrollY;
    press(VK_NEXT, kCtrlMod);
    EXPECT_EQ(uncovered, g_view->scrollY) << "nothing covers the line: the view stays";

    const struct {
        const char* what;
        int top, bottom;  // the covering window, client pixels
        int line;         // the line searched for, client pixels
        bool above;
    } covers[] = {
        {"over the lower half", half, half + 300, half + 30, true},
        {"over the top", -50, 100, 60, false},
    };
    for (const auto& c : covers) {
        SCOPED_TRACE(c.what);
        findLineAt(c.line);
        HWND cover = CreateWindowEx(0, "CoverTest", "", WS_POPUP | WS_VISIBLE, area.left,
                                    clientTop.y + c.top, area.right - area.left, c.bottom - c.top,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(cover);
        L20_ModelessAdd(1, cover);
        pump();
        RECT seen;
        ASSERT_EQ(Ui_CoveringWindow(edit_, &seen), cover);
        search();
        const std::int32_t coverTop = g_view->scrollY + Edit_PixelsToUnits(c.top);
        const std::int32_t coverBottom = g_view->scrollY + Edit_PixelsToUnits(c.bottom);
        if (c.above)
            EXPECT_LE(g_view->caretY + g_view->caretHeight, coverTop - 400);
        else
            EXPECT_GE(g_view->caretY, coverBottom + 400);
        EXPECT_TRUE(drawnAsAtOnce());
        L20_ModelessAdd(0, cover);
        DestroyWindow(cover);
        SetFocus(edit_);  // back from the covering window, as after a search
        pump();
    }
}

TEST_F(EditWindowTest, TextScrolledBackIntoTheWindowIsDrawnAgain) {
    for (int line = 0; line < 40; ++line) {
        type("line");
        press(VK_RETURN);
    }
    ASSERT_GT(g_view->scrollY, 0);
    press(VK_PRIOR);
    press(VK_PRIOR);
    pump();  // the window's paint draws what scrolled into view
    const std::int32_t top = g_view->scrollY;
    EXPECT_LT(top, 3000);
    EXPECT_TRUE(drawnAsAtOnce());
    EXPECT_EQ(g_view->scrollY, top);
}

TEST_F(EditWindowTest, TypingOverABlockKeepsItForUndelete) {
    type("hello");
    press(VK_HOME);
    for (int i = 0; i < 5; ++i) press(VK_RIGHT, kShiftMod);
    type("X");
    EXPECT_EQ(ascii(bodyText()), "X");
    press(VK_A + ('z' - 'a'), kCtrlMod);  // undelete shows what typing replaced
    EXPECT_EQ(ascii(bodyText()), "Xhello");
}

TEST_F(EditWindowTest, TwoStrokeKeysWaitForTheirSecondStroke) {
    type("ab");
    press(VK_A + ('k' - 'a'), kCtrlMod);  // Ctrl+K waits
    EXPECT_EQ(L20_KeyPrefixPending(), 1);
    EXPECT_EQ(ascii(bodyText()), "ab");  // the stroke typed nothing
    press(VK_ESCAPE);
    EXPECT_EQ(L20_KeyPrefixPending(), 0);
    type("c");
    EXPECT_EQ(ascii(bodyText()), "abc");
}

// The key-menu memo: Alt released after a key opens the menu bar only
// when the key ran nothing. A typed character leaves 0, a shortcut its
// action's number.
TEST_F(EditWindowTest, ATypedCharacterOrAShortcutKeepsAltFromTheMenuBar) {
    type("a");
    EXPECT_EQ(Cmd_GetLastId(), 0);
    L20_ImeSetMode(kImeModeKorean2);
    type("d");
    EXPECT_EQ(Cmd_GetLastId(), 0);
    L20_ImeSetMode(kImeModeEnglish);
    press(VK_END);
    EXPECT_GT(Cmd_GetLastId(), 0);
}

// The menu key opens the context menu at the caret, as Shift+F10 does,
// and types nothing.
TEST_F(EditWindowTest, TheMenuKeyOpensTheContextMenuAtTheCaret) {
    struct Recorder final : EditCommands {
        EditCommands* inner = nullptr;
        std::vector<int> ran;
        int dispatchKey(std::uint32_t code) override { return inner->dispatchKey(code); }
        void setLastAction(int action) override { inner->setLastAction(action); }
        void runAction(int action) override { ran.push_back(action); }
    } recorder;
    recorder.inner = g_editCommands.object();
    g_editCommands.install(&recorder);
    type("ab");
    press(VK_APPS);
    g_editCommands.install(recorder.inner);
    EXPECT_EQ(recorder.ran, std::vector<int>{57});
    EXPECT_EQ(ascii(bodyText()), "ab");
}

TEST_F(EditWindowTest, ReadOnlyDocumentsTakeNoTyping) {
    L20_ImeSetMode(kImeModeKorean2);
    g_edit->flags |= kEditReadOnly;
    type("dk");
    EXPECT_TRUE(bodyText().empty());
    EXPECT_EQ(L20_ImeTakePending(), 0);  // the composition was dropped
}

TEST_F(EditWindowTest, TheStatusLineShowsPositionModeAndMessages) {
    type("abc");
    View_UpdateStatusBar();
    const StatusInfo& s = Edit_LastStatus();
    EXPECT_STREQ(s.insert, "INS");
    EXPECT_STREQ(s.modified, "*");
    EXPECT_STREQ(s.page, "Page 1");
    EXPECT_STREQ(s.mode, "English");
    g_edit->positionUnit = 1;
    View_UpdateStatusBar();
    // Three ASCII characters of 125 units: 375 units, 0.21 inch.
    EXPECT_STREQ(Edit_LastStatus().horizontal, "0.21\"");
    View_SetStatusMessage("saved", kStatusSticky);
    View_UpdateStatusBar();
    ASSERT_NE(Edit_LastStatus().message, nullptr);
    EXPECT_EQ(HString(Edit_LastStatus().message), internal("saved"));
    g_screen->statusDirty = false;
    press(VK_LEFT);
    EXPECT_TRUE(g_screen->statusDirty);  // a caret move changes the position shown
    View_UpdateStatusBar();              // a sticky message stays through the next refresh
    EXPECT_EQ(HString(Edit_LastStatus().message), internal("saved"));
}

// Inside a field the character pane names the field: a formula by its
// expression (the number format after "??" left out, at most 39 bytes),
// another field by its kind.
TEST_F(EditWindowTest, TheStatusLineNamesTheFieldAroundTheCaret) {
    struct Case {
        int kind;
        const char* subText;
        const char* shown;
    };
    const Case cases[] = {
        {kFieldFormula, "=SUM(A1:A3)??%g", "=SUM(A1:A3)"},
        {kFieldFormula, "=A1+A2+A3+A4+A5+A6+A7+A8+A9+B1+B2+B3+B4??%g",
         "=A1+A2+A3+A4+A5+A6+A7+A8+A9+B1+B2+B3+B4"},
        {kFieldFormula, "=A1+A2+A3+A4+A5+A6+A7+A8+A9+B1+B2+B3+B4+B5??%g",
         "=A1+A2+A3+A4+A5+A6+A7+A8+A9+B1+B2+B3+B4"},
        {kFieldPairedValue, "", "Paired value field"},
    };
    for (const Case& c : cases) {
        type("a");
        const FieldObj field = Field_Make(c.kind, 0, {}, {}, internal(c.subText), {}, 0);
        ASSERT_EQ(Field_InsertPair(field, internal("12"), kPairCaretInside), 1);
        View_UpdateStatusBar();
        EXPECT_STREQ(Edit_LastStatus().character, c.shown) << c.subText;
        press(VK_END);  // after the field: a letter again
        View_UpdateStatusBar();
        EXPECT_STREQ(Edit_LastStatus().character, " ") << c.subText;
        press(VK_RETURN);
    }
}

// The first change after a save puts the modified mark back in the status
// line; later changes leave the line alone.
TEST_F(EditWindowTest, TheFirstChangeAfterASaveMarksTheStatusLine) {
    type("a");
    g_docInfo->saved = 1;
    g_screen->statusDirty = false;
    Edit_SetModified();
    EXPECT_EQ(g_docInfo->saved, 0);
    EXPECT_TRUE(g_screen->statusDirty);
    View_UpdateStatusBar();
    EXPECT_STREQ(Edit_LastStatus().modified, "*");
    g_screen->statusDirty = false;
    Edit_SetModified();
    EXPECT_FALSE(g_screen->statusDirty);
}

// The status line built right after a key shows the caret where the key
// put it, before the caret is shown again.
TEST_F(EditWindowTest, TheStatusLineShowsTheCaretWhereTheKeyJustPutIt) {
    type("abcdef");
    press(VK_RETURN);
    type("ab");
    g_edit->positionUnit = 2;  // lines and columns at 15 characters an inch
    struct Case {
        UINT vkey;
        const char* vertical;
        const char* horizontal;
    };
    // ASCII characters are 125 units wide: a column is 120 units.
    const Case cases[] = {
        {VK_HOME, "2L", "1C"}, {VK_END, "2L", "3C"}, {VK_LEFT, "2L", "2C"},
        {VK_UP, "1L", "2C"},   {VK_END, "1L", "7C"}, {VK_DOWN, "2L", "3C"},
    };
    for (const Case& c : cases) {
        stroke(c.vkey);
        View_UpdateStatusBar();
        EXPECT_STREQ(Edit_LastStatus().vertical, c.vertical) << c.vkey;
        EXPECT_STREQ(Edit_LastStatus().horizontal, c.horizontal) << c.vkey;
        idle();
    }
}

}  // namespace
