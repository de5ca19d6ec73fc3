/*
 * Feeds keystrokes to the Korean input automaton and checks both the raw results it returns and
 * the text they build. Editor turns characters or virtual keys into key messages, calls
 * L20_ImeProcessKey until it reports no more results, and applies each result to its own text and
 * caret. Composition, mode, word record and options live behind the L20_ calls and are shared
 * between tests, so the fixture resets them around each one. The key state in the window layer is
 * shared too, and a key must be noted there before the automaton is asked about it.
 */
#include "platform/input/ime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/input/key_codes.h"
#include "platform/resources/res_module.h"
#include "platform/tests/test_support.h"
#include "platform/ui/keys.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

// Lets expectations be written as readable UTF-8 literals and compared with what the automaton
// produces in the internal character code.
HString internal(std::string_view utf8) {
    return Code_Utf8ToHStr(utf8);
}
// A result carries a single character unit, so a literal that converts to any other length is
// reported as a test failure. The empty case returns 0 because indexing an empty string would be
// out of range.
int code(std::string_view utf8) {
    const HString text = internal(utf8);
    EXPECT_EQ(text.size(), 1u) << utf8;
    return text.empty() ? 0 : text[0];
}

// Lets the window layer's key state see a key message, as it does when it
// takes the message from the queue.
void noteKey(std::uint32_t vkey, std::int64_t keyData) {
    const UINT message = KeyData_Released(keyData) ? WM_KEYUP : WM_KEYDOWN;
    // With a null window the message goes to this thread's own queue, so no window procedure takes
    // part. The loop below takes it out again, which is the step that updates the key state.
    PostMessage(nullptr, message, vkey, keyData);
    MSG msg;
    // The filter admits just the kind of message posted above, so other queued messages stay where
    // they are.
    while (PeekMessage(&msg, nullptr, message, message, PM_REMOVE)) {
    }
}

void setCapsLock(bool on) {
    // The low bit of GetKeyState is the toggle state. A tap flips it whatever it was, so the tap
    // is sent just when the wanted state differs; tapping with Caps Lock already on would turn it
    // off.
    if (((GetKeyState(VK_CAPITAL) & 1) != 0) == on) return;
    noteKey(VK_CAPITAL, KeyData_Make(0x3A, false, false, false));
    noteKey(VK_CAPITAL, KeyData_Make(0x3A, false, true, true));
}

// One answer of L20_ImeProcessKey: what to do with the text, and the character or key code to do
// it with. The defaulted comparison lets whole result sequences be compared with EXPECT_EQ.
struct Result {
    int kind;
    int code;
    bool operator==(const Result&) const = default;
};

// Failure messages show the code in hex, the form the key code tables below use. The stream is set
// back to decimal so that later numbers print normally.
std::ostream& operator<<(std::ostream& out, const Result& r) {
    return out << "{" << r.kind << ", 0x" << std::hex << r.code << std::dec << "}";
}

// The virtual key and Shift state that type an ASCII character.
struct KeyStroke {
    std::uint32_t vkey;
    bool shift;
};
KeyStroke strokeOf(char c) {
    // Letters and digits are consecutive virtual keys, so the offset from the first one is enough:
    // 'd' gives VK_A + 3 without Shift, and 'R' gives VK_A + 17 with Shift.
    if (c >= 'a' && c <= 'z') return {static_cast<std::uint32_t>(VK_A + (c - 'a')), false};
    if (c >= 'A' && c <= 'Z') return {static_cast<std::uint32_t>(VK_A + (c - 'A')), true};
    if (c >= '0' && c <= '9') return {static_cast<std::uint32_t>(VK_0 + (c - '0')), false};
    switch (c) {
        case ' ':
            return {VK_SPACE, false};
        case '.':
            return {VK_OEM_PERIOD, false};
        case ',':
            return {VK_OEM_COMMA, false};
        case '!':
            return {VK_0 + 1, true};
        default:
            // An unmapped character fails the test but still returns a real key, so the run can go
            // on to its other checks.
            ADD_FAILURE() << "no key for " << c;
            return {VK_SPACE, false};
    }
}

// Stands in for the edit window: applies each result to a text and a
// caret as the edit window does, and keeps the key codes it would look up.
class Editor {
  public:
    explicit Editor(int mode) : mode_(mode) {}

    // Changes just the mode handed over with the next key. The automaton's own current mode, read
    // by L20_ImeGetMode, is not set here, so a composition in progress stays open until that next
    // key arrives.
    void setMode(int mode) { mode_ = mode; }

    // Presses and releases a key with the given modifier bits held.
    void press(std::uint32_t vkey, std::uint32_t modifiers = 0, bool extended = false) {
        // Modifiers go through noteKey and not through send, so the automaton sees them as held
        // keys in the key state and gets no message for them. That is why a press with Ctrl held
        // can yield one single result.
        holdModifiers(modifiers, true);
        const std::uint32_t scan = Ui_ScanCodeOfVirtualKey(vkey, nullptr);
        send(vkey, KeyData_Make(scan, extended, false, false));
        // The release also updates just the key state. Tests that need the automaton to see a
        // release call send themselves.
        noteKey(vkey, KeyData_Make(scan, extended, true, true));
        holdModifiers(modifiers, false);
    }

    void type(std::string_view keys) {
        for (const char c : keys) {
            const KeyStroke stroke = strokeOf(c);
            press(stroke.vkey, stroke.shift ? kKeyShift : 0);
        }
    }

    // One key message through the automaton, every result applied.
    void send(std::uint32_t vkey, std::int64_t keyData) {
        // The key state must already include this key when the automaton runs, as it would after
        // the message left the queue.
        noteKey(vkey, keyData);
        int more = 1;
        // One key can give several results. The second s of "dkss" first returns kImeFinish for 안
        // with more set, and the same key is passed again to fetch kImeCompose for ㄴ.
        while (more) {
            // Reset for each call, so a value left from the previous result cannot pass for a new
            // one.
            int kind = -1;
            int result = -1;
            const int advance = L20_ImeProcessKey(vkey, keyData, mode_, &kind, &result, &more);
            apply(kind, result, advance);
        }
    }

    // Ends the composition as the edit window does before a command.
    void flush() {
        // A pending value of 0 means nothing is being composed and the text stays as it is.
        // Otherwise the finished syllable replaces the one under the caret, and the advance of 1
        // moves the caret past it.
        if (const int pending = L20_ImeTakePending()) apply(kImeFinish, L20_ImeFinish(pending), 1);
    }

    // Hands over the results and leaves the list empty, so each call returns just what happened
    // since the previous one.
    std::vector<Result> takeResults() { return std::exchange(results_, {}); }

    HString text;
    // During a composition the caret stands on the composing character, not after it. Recompose
    // and finish rely on this, because they overwrite text[caret].
    std::size_t caret = 0;
    std::vector<int> keyCodes;

  private:
    void apply(int kind, int result, int advance) {
        // Recorded before the switch, so results that change nothing, such as an insert of 0,
        // still show up in takeResults.
        results_.push_back({kind, result});
        const auto at = static_cast<std::ptrdiff_t>(caret);
        switch (kind) {
            case kImeInsert:
                // An insert of 0 stands for a key that types nothing. Returning here also skips
                // the caret advance.
                if (result == 0) return;
                text.insert(text.begin() + at, static_cast<HChar>(result));
                break;
            case kImeCompose:
                text.insert(text.begin() + at, static_cast<HChar>(result));
                break;
            case kImeReplace:
            case kImeRecompose:
            case kImeFinish:
                // These kinds overwrite an existing character, so there must be one at the caret.
                // The assertion leaves apply on failure, before the write could go past the end of
                // the text.
                ASSERT_LT(caret, text.size());
                text[caret] = static_cast<HChar>(result);
                break;
            case kImeKeyCode:
                if (result == 0) return;
                keyCodes.push_back(result);
                // This is the Delete code, and the automaton also sends it when Backspace removes
                // the last jamo. The composing character is under the caret, so deleting at the
                // caret removes it. Other key codes are recorded without changing the text.
                if (result == 0x153 && caret < text.size()) text.erase(text.begin() + at);
                break;
            default:
                ADD_FAILURE() << "unknown kind " << kind;
        }
        caret += advance;
    }

    static void holdModifiers(std::uint32_t modifiers, bool down) {
        const struct {
            std::uint32_t bit, vkey, scan;
        } keys[] = {{kKeyShift, VK_SHIFT, kScanLeftShift},
                    {kKeyCtrl, VK_CONTROL, 0x1D},
                    {kKeyAlt, VK_MENU, 0x38}};
        // Each bit is tested on its own, so kKeyCtrl | kKeyShift notes two keys. Passing !down
        // twice gives "not down before, not released" for a press and "down before, released" for
        // a release.
        for (const auto& key : keys)
            if (modifiers & key.bit) noteKey(key.vkey, KeyData_Make(key.scan, false, !down, !down));
    }

    int mode_;
    std::vector<Result> results_;
};

class ImeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uitest::ensureUi();
        // Clears held keys and the Caps Lock toggle that an earlier test may have left, since
        // either would change what the same keys type.
        Ui_State().keyState.fill(0);
        L20_ImeBegin(nullptr, nullptr);
        ASSERT_EQ(L20_ImeSetMode(kImeModeKorean2), 1);
        // Runs last, so errors raised before the test body do not appear among those a test
        // collects.
        test::drainErrors();
    }
    // The automaton and its options outlive the fixture object, so whatever a test may have
    // changed is put back here: callback, mode, key prefix, smart quotes, word record and toggle.
    void TearDown() override {
        L20_ImeBegin(nullptr, nullptr);
        L20_ImeSetMode(kImeModeKorean2);
        L20_SetKeyPrefixPending(0);
        L20_ImeSetSmartQuotes(1);
        L20_ImeForgetWord();
        L20_SetToggle1677(0);
    }
};

TEST_F(ImeTest, TwoSetComposesAnnyeong) {
    Editor editor(kImeModeKorean2);
    // Six keys give seven results: ㅇ, ㅏ, ㄴ build 안, and the second ㄴ cannot join it, so that key
    // both finishes 안 and starts a new syllable, which ㅕ and ㅇ turn into 녕.
    editor.type("dkssud");
    EXPECT_EQ(editor.takeResults(), (std::vector<Result>{{kImeCompose, code("ㅇ")},
                                                         {kImeRecompose, code("아")},
                                                         {kImeRecompose, code("안")},
                                                         {kImeFinish, code("안")},
                                                         {kImeCompose, code("ㄴ")},
                                                         {kImeRecompose, code("녀")},
                                                         {kImeRecompose, code("녕")}}));
    EXPECT_EQ(editor.text, internal("안녕"));
    EXPECT_EQ(editor.caret, 1u);  // on the syllable being composed
    // Reading the pending syllable does not end the composition: flush below must find it again to
    // move the caret to 2. It is L20_ImeFinish that makes the next read return 0.
    EXPECT_EQ(L20_ImeTakePending(), code("녕"));
    editor.flush();
    EXPECT_EQ(editor.text, internal("안녕"));
    EXPECT_EQ(editor.caret, 2u);
    EXPECT_EQ(L20_ImeTakePending(), 0);
}

TEST_F(ImeTest, WordsOnEveryKeyboard) {
    struct Case {
        int mode;
        std::string keys;
        std::string text;
    };
    // The same words need different keys because the two-set keyboard has one key for a consonant
    // in either position, while the three-set ones have separate keys for initials and finals. In
    // "jfshea" s is the final ㄴ of 안 and h the initial ㄴ of 녕.
    const Case cases[] = {
        {kImeModeKorean2, "dkssud", "안녕"},   {kImeModeKorean2, "gksrmf", "한글"},
        {kImeModeKorean2, "RkaWkr", "깜짝"},  // Shift gives the doubled consonants
        {kImeModeKorean2, "dksl", "아니"},    // the final moves to the next syllable
        {kImeModeKorean2, "dkssud!", "안녕!"}, {kImeModeKorean3, "jfshea", "안녕"},
        {kImeModeKorean3, "mfskgw", "한글"},   {kImeModeKorean390, "jfshea", "안녕"},
        {kImeModeKorean390, "mfskgw", "한글"}, {kImeModeEnglish, "dkssud", "dkssud"},
    };
    for (const Case& c : cases) {
        // Starts each row with no composition, so a failing row cannot leak a syllable into the
        // next.
        L20_ImeBegin(nullptr, nullptr);
        Editor editor(c.mode);
        editor.type(c.keys);
        editor.flush();
        EXPECT_EQ(editor.text, internal(c.text)) << c.keys;
        EXPECT_EQ(editor.caret, editor.text.size()) << c.keys;
    }
}

TEST_F(ImeTest, BackspaceTakesJamoBackThenTheComposingCharacter) {
    Editor editor(kImeModeKorean2);
    editor.type("gks");  // 한
    editor.takeResults();
    editor.press(VK_BACK);
    editor.press(VK_BACK);
    // Each Backspace undoes one jamo in place: 한 loses ㄴ to become 하, then ㅏ to become ㅎ. The
    // caret does not move.
    EXPECT_EQ(editor.takeResults(),
              (std::vector<Result>{{kImeRecompose, code("하")}, {kImeRecompose, code("ㅎ")}}));
    EXPECT_EQ(editor.text, internal("ㅎ"));
    editor.press(VK_BACK);  // the last jamo: the composing character goes
    EXPECT_EQ(editor.takeResults(), (std::vector<Result>{{kImeKeyCode, 0x153}}));
    EXPECT_TRUE(editor.text.empty());
    EXPECT_EQ(L20_ImeTakePending(), 0);
    editor.press(VK_BACK);  // nothing composed: an ordinary Backspace
    EXPECT_EQ(editor.takeResults(), (std::vector<Result>{{kImeKeyCode, 0x10E}}));

    // Backspace after a finished syllable leaves it to the editor.
    editor.type("dkssud");
    // 녕 goes back to 녀 and then ㄴ, while the finished 안 is out of the automaton's reach and stays.
    editor.press(VK_BACK);
    editor.press(VK_BACK);
    editor.flush();
    EXPECT_EQ(editor.text, internal("안ㄴ"));
}

// Each key here must give exactly two results, the finished syllable and then its own effect, so
// that a command such as Left or Enter never acts on an open composition.
TEST_F(ImeTest, KeysThatAreNoJamoFinishTheSyllableFirst) {
    struct Case {
        std::string name;
        std::uint32_t vkey;
        std::uint32_t modifiers;
        Result after;
    };
    const Case cases[] = {
        {"period", VK_OEM_PERIOD, 0, {kImeInsert, '.'}},
        {"space", VK_SPACE, 0, {kImeInsert, ' '}},
        {"digit", VK_0 + 1, 0, {kImeInsert, '1'}},
        {"enter", VK_RETURN, 0, {kImeKeyCode, 0x11C}},
        {"left", VK_LEFT, 0, {kImeKeyCode, 0x14B}},
        {"ctrl+k", VK_A + 10, kKeyCtrl, {kImeKeyCode, 0x525}},
        {"korean/english", VK_HANGUL, 0, {kImeKeyCode, 0x1F2}},
        {"hanja", VK_HANJA, 0, {kImeKeyCode, 0x1F1}},
    };
    for (const Case& c : cases) {
        L20_ImeBegin(nullptr, nullptr);
        Editor editor(kImeModeKorean2);
        editor.type("gks");
        editor.takeResults();
        editor.press(c.vkey, c.modifiers);
        EXPECT_EQ(editor.takeResults(), (std::vector<Result>{{kImeFinish, code("한")}, c.after}))
            << c.name;
        EXPECT_EQ(L20_ImeTakePending(), 0) << c.name;
        // Finishing 한 moves the caret to 1. An inserted character moves it on to 2, while a key
        // code leaves it for the editor to act on.
        EXPECT_EQ(editor.caret, c.after.kind == kImeInsert ? 2u : 1u) << c.name;
    }
}

TEST_F(ImeTest, ModeChangeAndCancelEndTheComposition) {
    Editor editor(kImeModeKorean2);
    editor.type("gk");  // 하
    editor.setMode(kImeModeEnglish);
    // The automaton learns of the new mode with this key. It finishes 하 first and then inserts the
    // letter, which gives caret 2.
    editor.type("x");
    EXPECT_EQ(editor.text, internal("하x"));
    EXPECT_EQ(editor.caret, 2u);

    editor.setMode(kImeModeKorean2);
    editor.type("r");
    editor.takeResults();
    editor.setMode(kImeModeKorean3);  // another keyboard
    // On the three-set keyboard k is the initial ㄱ, the same jamo that r gave on the two-set one.
    // The old ㄱ is finished and a new one begins, so a composition does not carry over between two
    // Korean keyboards.
    editor.type("k");
    EXPECT_EQ(editor.takeResults(),
              (std::vector<Result>{{kImeFinish, code("ㄱ")}, {kImeCompose, code("ㄱ")}}));

    // Cancelling drops the composition without a result to apply, so the ㄱ already in the editor's
    // text stays there.
    L20_ImeCancel();
    EXPECT_EQ(L20_ImeTakePending(), 0);
    EXPECT_EQ(L20_ImeFinish(0), 0);
    // On this keyboard f is ㅏ. Had the ㄱ survived the cancel, the key would have recomposed it as
    // 가.
    editor.type("f");  // after a cancel the next jamo starts a new syllable
    EXPECT_EQ(editor.takeResults(), (std::vector<Result>{{kImeCompose, code("ㅏ")}}));
}

TEST_F(ImeTest, ResultsLeftUnreadAreDroppedAtTheNextKey) {
    Editor editor(kImeModeKorean2);
    editor.type("dks");
    int kind = 0, result = 0, more = 0;
    const std::int64_t sDown =
        KeyData_Make(Ui_ScanCodeOfVirtualKey(VK_A + 18, nullptr), false, false, false);
    // Called directly and not through Editor::send, whose loop would fetch the second result. Here
    // the finish of 안 is read and the compose of ㄴ is left waiting, as more being 1 shows.
    L20_ImeProcessKey(VK_A + 18, sDown, kImeModeKorean2, &kind, &result, &more);
    EXPECT_EQ((Result{kind, result}), (Result{kImeFinish, code("안")}));
    EXPECT_EQ(more, 1);
    // The caller gives up (it refused the text) and cancels, as the edit
    // window does; the next key must not see the old results.
    L20_ImeCancel();
    const std::int64_t kDown =
        KeyData_Make(Ui_ScanCodeOfVirtualKey(VK_A + 10, nullptr), false, false, false);
    // The vowel must come out alone. A leftover ㄴ would show up as the old result or as part of
    // the new syllable.
    L20_ImeProcessKey(VK_A + 10, kDown, kImeModeKorean2, &kind, &result, &more);
    EXPECT_EQ((Result{kind, result}), (Result{kImeCompose, code("ㅏ")}));
    EXPECT_EQ(more, 0);
}

TEST_F(ImeTest, CompositionStartIsReportedWhenTheCaretIsThere) {
    // The callback is a lambda without captures, so it can reach just static data. The list is
    // cleared because statics keep their contents if the test runs again in the same process.
    static std::vector<std::size_t> starts;
    static Editor* current = nullptr;
    starts.clear();
    Editor editor(kImeModeKorean2);
    current = &editor;
    L20_ImeBegin(&editor, [] { starts.push_back(current->caret); });
    editor.type("dkssud");
    // The second start is reported at caret 1, so the callback runs after the editor has applied
    // the finish of 안 and moved on, not at the moment the key is first taken.
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1}));
    // Removes the callback before current is cleared, because the callback dereferences it.
    L20_ImeBegin(nullptr, nullptr);
    current = nullptr;
}

// The word record the automatic Korean/English switch reads: the letter
// keys of the last word, the mode they were typed in, what they typed and
// what they type on the other side of the pair.
TEST_F(ImeTest, TheWordRecordKeepsTheLastWordsKeysAndBothReadings) {
    struct Case {
        const char* name;
        int mode;
        std::string keys;      // typed in order
        bool moveCaretBefore;  // the caret put elsewhere before the last key
        bool backspaceAfter;   // Backspace pressed after the keys
        std::string recorded;  // "" when nothing is recorded
        std::string typed, other;
    };
    // In the second row h, e, l, l, o are ㅗ, ㄷ, ㅣ, ㅣ, ㅐ on the two-set keyboard, and just ㄷ and
    // the first ㅣ can join, hence ㅗ디ㅣㅐ. The first row ends with a blank and is still recorded: a
    // finished word stays until the next letter replaces it.
    const Case cases[] = {
        {"English keys of a Korean word", kImeModeEnglish, "gksrmf ", false, false, "gksrmf",
         "gksrmf", "한글"},
        {"Korean keys of an English word", kImeModeKorean2, "hello", false, false, "hello",
         "ㅗ디ㅣㅐ", "hello"},
        {"Shift's doubled consonants", kImeModeKorean2, "RkaWkr.", false, false, "RkaWkr", "깜짝",
         "RkaWkr"},
        {"three-set keyboard", kImeModeKorean3, "jfshea", false, false, "jfshea", "안녕", "jfshea"},
        {"a blank ends the word, a letter starts the next", kImeModeEnglish, "one two", false,
         false, "two", "two", "ㅅ재"},
        {"a digit ends the word too", kImeModeEnglish, "abc1d", false, false, "d", "d", "ㅇ"},
        {"Backspace while composing takes a key back", kImeModeKorean2, "gksr", false, true, "gks",
         "한", "gks"},
        {"the caret put elsewhere", kImeModeEnglish, "ab", true, false, "b", "b", "ㅠ"},
        {"the system input method records nothing", kImeModeSystem, "abc", false, false, "", "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        L20_ImeBegin(nullptr, nullptr);
        // Needed besides L20_ImeBegin, which resets the composition but keeps the word record. The
        // check below depends on that, reading the record after another L20_ImeBegin.
        L20_ImeForgetWord();
        Editor editor(c.mode);
        // The last key is typed separately so the caret move can come just before it: with "ab"
        // the a is dropped from the record and b remains. The keys of a row must not be empty, as
        // both substr calls use size() - 1.
        const std::string head = c.keys.substr(0, c.keys.size() - 1);
        editor.type(head);
        if (c.moveCaretBefore) L20_ImeEditPositionMoved(0);
        editor.type(c.keys.substr(c.keys.size() - 1));
        if (c.backspaceAfter) editor.press(VK_BACK);
        // Ending the composition before a command keeps the word.
        editor.flush();
        L20_ImeBegin(nullptr, nullptr);
        ImeWordRecord word;
        // Returns 1 when there is a word to report and 0 when there is none. In the latter case
        // the fields are not looked at.
        ASSERT_EQ(L20_ImeOp506(&word), c.recorded.empty() ? 0 : 1);
        if (c.recorded.empty()) continue;
        EXPECT_EQ(word.keys, c.recorded);
        EXPECT_EQ(word.mode, c.mode);
        EXPECT_EQ(word.typed, internal(c.typed));
        EXPECT_EQ(word.other, internal(c.other));
    }

    // A letter typed in the other mode begins a word of its own.
    L20_ImeForgetWord();
    Editor editor(kImeModeKorean2);
    editor.type("gk");
    editor.setMode(kImeModeEnglish);
    // The record holds keys of a single mode, so "gk" typed on the Korean keyboard gives way to
    // "xy" and is not joined with it.
    editor.type("xy");
    ImeWordRecord word;
    ASSERT_EQ(L20_ImeOp506(&word), 1);
    EXPECT_EQ(word.keys, "xy");
    EXPECT_EQ(word.mode, kImeModeEnglish);
    L20_ImeForgetWord();
    EXPECT_EQ(L20_ImeOp506(&word), 0);

    // The switch itself is off at start and only kept here.
    EXPECT_EQ(L20_GetToggle1677(), 0);
    // Nonzero values are stored as 1, so 5 reads back as 1.
    L20_SetToggle1677(5);
    EXPECT_EQ(L20_GetToggle1677(), 1);
}

TEST_F(ImeTest, KoreanEnglishToggleAndModes) {
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean2);
    EXPECT_EQ(L20_ImeToggleMode(0), kImeModeEnglish);
    EXPECT_EQ(L20_ImeToggleMode(0), kImeModeKorean2);
    // The chosen Korean keyboard is the one the toggle comes back to.
    ASSERT_EQ(L20_ImeSetMode(kImeModeKorean390), 1);
    // Setting a Korean mode writes it into the mode table, and the toggle reads it from there.
    // That is how English leads back to the 390 keyboard and not to the two-set one it started
    // with.
    EXPECT_EQ(L20_VarImeModeTable()[1], kImeModeKorean390);
    EXPECT_EQ(L20_ImeToggleMode(0), kImeModeEnglish);
    EXPECT_EQ(L20_ImeToggleMode(0), kImeModeKorean390);
    // The 390 keyboard is in neither place of pair 1, so the first toggle falls back to English,
    // that pair's first mode, and the next one reaches its other mode.
    EXPECT_EQ(L20_ImeToggleMode(1), kImeModeEnglish);  // not the first of pair 1: its first
    EXPECT_EQ(L20_ImeToggleMode(1), kImeModeKorean3);
    // An unknown pair returns the current mode and leaves it alone.
    EXPECT_EQ(L20_ImeToggleMode(7), kImeModeKorean3);  // no such pair: nothing changes

    EXPECT_EQ(L20_ImeDefaultMode(2, 50), kImeModeEnglish);
    EXPECT_EQ(L20_ImeDefaultMode(2, kImeModeKorean2), kImeModeEnglish);
    EXPECT_EQ(L20_ImeDefaultMode(2, 77), kImeModeEnglish);

    L20_SetKeyPrefixPending(5);
    EXPECT_EQ(L20_KeyPrefixPending(), 1);
    L20_SetKeyPrefixPending(0);
    EXPECT_EQ(L20_KeyPrefixPending(), 0);
}

TEST_F(ImeTest, UnknownModeIsRefusedWithItsText) {
    // The language is chosen before the module is loaded, because the expected message below is
    // the English one.
    Res_SetLanguage(ResLanguage::English);
    ASSERT_NE(L20_LoadResModule(), nullptr) << L20_GetErrorStr();
    ASSERT_EQ(L20_ImeSetMode(kImeModeKorean3), 1);
    // A refusal has three visible effects: the return value 0, the previous mode kept, and one
    // error with its text in the error list.
    EXPECT_EQ(L20_ImeSetMode(70), 0);  // a special mode of another library
    EXPECT_EQ(L20_ImeGetMode(), kImeModeKorean3);
    EXPECT_EQ(test::drainErrors(),
              (std::vector<test::Error>{{kErrMessageText, "This input mode is not available."}}));
    L20_FreeResModule();
    Res_SetLanguage(ResLanguage::Korean);
}

TEST_F(ImeTest, TheSystemModeTypesTheKeysAndHandsWindowsToTheSystemInputMethod) {
    ASSERT_EQ(L20_ImeSetMode(kImeModeSystem), 1);
    EXPECT_EQ(L20_ImeSystemActive(), 1);
    Editor editor(kImeModeSystem);
    // The letters arrive as plain inserts, so the automaton holds no pending syllable in this
    // mode.
    editor.type("dk");  // nothing composes: the system input method does
    EXPECT_EQ(editor.text, internal("dk"));
    EXPECT_EQ(L20_ImeTakePending(), 0);

    HWND window = uitest::makeTopLevel();
    ASSERT_NE(window, nullptr);
    // The choice is stored per window: the system mode gives the window to the system input
    // method, and one of the automaton's own modes turns it back to plain keys.
    L20_ImeSetModeForWnd(window, kImeModeSystem, 1);
    EXPECT_EQ(Ui_FindAlive(window)->ime, ImeInput::System);
    L20_ImeSetModeForWnd(window, kImeModeKorean2, 1);
    EXPECT_EQ(Ui_FindAlive(window)->ime, ImeInput::KeysOnly);
    DestroyWindow(window);
    ASSERT_EQ(L20_ImeSetMode(kImeModeKorean2), 1);
    EXPECT_EQ(L20_ImeSystemActive(), 0);
}

TEST_F(ImeTest, EnglishModeFollowsShiftAndCapsLock) {
    Editor editor(kImeModeEnglish);
    editor.type("aB");
    setCapsLock(true);
    // With Caps Lock on, Shift reverses the case of letters: a types A, and B, sent with Shift,
    // types b. The digit is unaffected.
    editor.type("aB1");
    setCapsLock(false);
    EXPECT_EQ(editor.text, internal("aBAb1"));

    // Caps Lock does not change the Korean keyboards.
    Editor korean(kImeModeKorean2);
    setCapsLock(true);
    // If Caps Lock counted as Shift here, r would give ㄲ and the word would be 까.
    korean.type("rk");
    korean.flush();
    setCapsLock(false);
    EXPECT_EQ(korean.text, internal("가"));
}

TEST_F(ImeTest, KeyCodesForShortcutKeys) {
    struct Case {
        const char* name;
        std::uint32_t vkey;
        std::uint32_t modifiers;
        bool extended;
        Result expected;
    };
    // The modifiers add up in the expected codes: 0x200 for Shift, 0x400 for Ctrl and 0x800 for
    // Alt on top of the plain key's code. F5 is 0x13F, so Ctrl+Alt+F5 is 0x13F + 0x400 + 0x800 =
    // 0xD3F. The extended flag makes no difference to the code, as the Home and Enter pairs show.
    const Case cases[] = {
        {"Left", VK_LEFT, 0, true, {kImeKeyCode, 0x14B}},
        {"Ctrl+Left", VK_LEFT, kKeyCtrl, true, {kImeKeyCode, 0x54B}},
        {"Shift+F10", VK_F1 + 9, kKeyShift, false, {kImeKeyCode, 0x344}},
        {"Alt+Shift+B", VK_A + 1, kKeyAlt | kKeyShift, false, {kImeKeyCode, 0xB30}},
        {"Ctrl+Alt+F5", VK_F1 + 4, kKeyCtrl | kKeyAlt, false, {kImeKeyCode, 0xD3F}},
        {"Ctrl+A", VK_A, kKeyCtrl, false, {kImeKeyCode, 0x51E}},
        {"Ctrl+Z", VK_A + 25, kKeyCtrl, false, {kImeKeyCode, 0x52C}},
        {"Ctrl+1", VK_0 + 1, kKeyCtrl, false, {kImeKeyCode, 0x502}},
        {"Ctrl+0", VK_0, kKeyCtrl, false, {kImeKeyCode, 0x50B}},
        {"Alt+-", VK_OEM_MINUS, kKeyAlt, false, {kImeKeyCode, 0x90C}},
        {"Alt+=", VK_OEM_PLUS, kKeyAlt, false, {kImeKeyCode, 0x90D}},
        {"Ctrl+Shift+C", VK_A + 2, kKeyCtrl | kKeyShift, false, {kImeKeyCode, 0x72E}},
        {"Esc", VK_ESCAPE, 0, false, {kImeKeyCode, 0x101}},
        {"Shift+Esc", VK_ESCAPE, kKeyShift, false, {kImeKeyCode, 0x301}},
        {"Back", VK_BACK, 0, false, {kImeKeyCode, 0x10E}},
        {"Shift+Back", VK_BACK, kKeyShift, false, {kImeKeyCode, 0x30E}},
        {"Tab", VK_TAB, 0, false, {kImeKeyCode, 0x10F}},
        {"Shift+Tab", VK_TAB, kKeyShift, false, {kImeKeyCode, 0x30F}},
        {"Enter", VK_RETURN, 0, false, {kImeKeyCode, 0x11C}},
        {"keypad Enter", VK_RETURN, 0, true, {kImeKeyCode, 0x11C}},
        {"Ctrl+Enter", VK_RETURN, kKeyCtrl, false, {kImeKeyCode, 0x51C}},
        {"Ctrl+Space", VK_SPACE, kKeyCtrl, false, {kImeKeyCode, 0x539}},
        {"Alt+Space", VK_SPACE, kKeyAlt, false, {kImeKeyCode, 0x939}},
        {"F1", VK_F1, 0, false, {kImeKeyCode, 0x13B}},
        {"F10", VK_F1 + 9, 0, false, {kImeKeyCode, 0x144}},
        {"F11", VK_F1 + 10, 0, false, {kImeKeyCode, 0x157}},
        {"F12", VK_F1 + 11, 0, false, {kImeKeyCode, 0x158}},
        {"Home", VK_HOME, 0, true, {kImeKeyCode, 0x147}},
        {"keypad Home", VK_HOME, 0, false, {kImeKeyCode, 0x147}},
        {"Center", VK_CLEAR, 0, false, {kImeKeyCode, 0x14C}},
        {"Ctrl+Center", VK_CLEAR, kKeyCtrl, false, {kImeKeyCode, 0x54C}},
        {"PgDn", VK_NEXT, 0, true, {kImeKeyCode, 0x151}},
        {"Ins", VK_INSERT, 0, true, {kImeKeyCode, 0x152}},
        {"Del", VK_DELETE, 0, true, {kImeKeyCode, 0x153}},
        {"Apps", VK_APPS, 0, true, {kImeKeyCode, 0x15D}},
        {"Ctrl+Num-", VK_SUBTRACT, kKeyCtrl, false, {kImeKeyCode, 0x5CA}},
        {"Ctrl+Num+", VK_ADD, kKeyCtrl, false, {kImeKeyCode, 0x5CE}},
        {"Shift+Num+", VK_ADD, kKeyShift, false, {kImeKeyCode, 0x3CE}},
        {"Shift+Num-", VK_SUBTRACT, kKeyShift, false, {kImeKeyCode, 0x3CA}},
        {"Ctrl+Num1", VK_NUMPAD0 + 1, kKeyCtrl, false, {kImeKeyCode, 0x582}},
        {"Hanja", VK_HANJA, 0, false, {kImeKeyCode, 0x1F1}},
        {"Korean/English", VK_HANGUL, 0, false, {kImeKeyCode, 0x1F2}},
        {"Ctrl alone", VK_CONTROL, 0, false, {kImeKeyCode, 0}},
        {"Caps Lock", VK_CAPITAL, 0, false, {kImeKeyCode, 0}},
        {"Num5", VK_NUMPAD0 + 5, 0, false, {kImeInsert, '5'}},
        {"Num+", VK_ADD, 0, false, {kImeInsert, '+'}},
        {"typed l", VK_A + 11, 0, false, {kImeInsert, 'l'}},
        {"typed comma", VK_OEM_COMMA, 0, false, {kImeInsert, ','}},
        {"Shift+1", VK_0 + 1, kKeyShift, false, {kImeInsert, '!'}},
        {"Shift+Space", VK_SPACE, kKeyShift, false, {kImeInsert, ' '}},
    };
    for (const Case& c : cases) {
        setCapsLock(false);  // the Caps Lock row flips it
        Editor editor(kImeModeEnglish);
        editor.press(c.vkey, c.modifiers, c.extended);
        // Compares the whole list, so a key that gave a second result would fail too. Keys with no
        // code of their own, such as Ctrl alone, still give one result with code 0.
        EXPECT_EQ(editor.takeResults(), (std::vector<Result>{c.expected})) << c.name;
    }
    setCapsLock(false);
}

TEST_F(ImeTest, AShiftKeyAloneIsAStroke) {
    // Uses send for the release as well, because the stroke is reported when Shift goes up. The
    // last result is therefore the answer to the release, and the auto-repeat in between must not
    // spoil the stroke.
    const auto tap = [](std::uint32_t vkey, std::uint32_t scan) {
        Editor editor(kImeModeKorean2);
        editor.send(vkey, KeyData_Make(scan, false, false, false));
        editor.send(vkey, KeyData_Make(scan, false, true, false));  // auto-repeat
        editor.send(vkey, KeyData_Make(scan, false, true, true));
        return editor.takeResults().back();
    };
    EXPECT_EQ(tap(VK_SHIFT, kScanLeftShift), (Result{kImeKeyCode, 0x3AA}));
    // The virtual key is the same as in the line above, so the side of the keyboard is told from
    // the scan code in the key data.
    EXPECT_EQ(tap(VK_SHIFT, kScanRightShift), (Result{kImeKeyCode, 0x3B6}));
    EXPECT_EQ(tap(VK_LSHIFT, kScanLeftShift), (Result{kImeKeyCode, 0x3AA}));

    // With a key between, the release is no stroke; neither are other releases.
    Editor editor(kImeModeKorean2);
    editor.send(VK_SHIFT, KeyData_Make(kScanLeftShift, false, false, false));
    // The stroke for 'r' holds no Shift of its own, so the doubled consonant shows that the Shift
    // noted by send is still down.
    editor.type("r");  // ㄲ, with the Shift above held
    editor.send(VK_SHIFT, KeyData_Make(kScanLeftShift, false, true, true));
    EXPECT_EQ(editor.takeResults().back(), (Result{kImeInsert, 0}));
    editor.send(VK_CONTROL, KeyData_Make(0x1D, false, false, false));
    editor.send(VK_CONTROL, KeyData_Make(0x1D, false, true, true));
    EXPECT_EQ(editor.takeResults().back(), (Result{kImeInsert, 0}));

    // A tap while composing finishes the syllable first.
    editor.type("r");
    editor.takeResults();
    editor.send(VK_SHIFT, KeyData_Make(kScanRightShift, false, false, false));
    editor.send(VK_SHIFT, KeyData_Make(kScanRightShift, false, true, true));
    const auto results = editor.takeResults();
    // Pressing Shift gives one result and leaves the syllable open, since the user may be about to
    // type a doubled consonant. The release gives the other two, the finish and then the stroke.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].kind, kImeFinish);
    EXPECT_EQ(results[2], (Result{kImeKeyCode, 0x3B6}));
}

TEST_F(ImeTest, SmartQuotesTypeTheProgramsOpeningQuotesWhileTheOptionIsOn) {
    for (const int mode : {kImeModeEnglish, kImeModeKorean2}) {
        SCOPED_TRACE(mode);
        Editor editor(mode);
        L20_ImeSetSmartQuotes(1);
        editor.press(VK_OEM_7, kKeyShift);
        editor.press(VK_OEM_7);
        L20_ImeSetSmartQuotes(0);
        editor.press(VK_OEM_7, kKeyShift);
        editor.press(VK_OEM_7);
        // The first two characters were typed with the option on and the last two with it off.
        // Shift selects the double quote in either case, and the result is the opening form each
        // time, even right after another quote.
        EXPECT_EQ(editor.text, (HString{kDoubleQuoteOpen, kSingleQuoteOpen, u'"', u'\''}));
    }
    // A syllable being composed is finished before the quote.
    Editor editor(kImeModeKorean2);
    // The loop above leaves the option off, so it has to be turned on again.
    L20_ImeSetSmartQuotes(1);
    editor.type("gks");
    editor.press(VK_OEM_7, kKeyShift);
    // No flush is needed before the comparison, because the quote key itself finished 한.
    EXPECT_EQ(editor.text, internal("한") + HString{kDoubleQuoteOpen});
}

TEST_F(ImeTest, AShiftHeldWhileTheCaretMovedOrAnActionRanIsNoStroke) {
    // The first element spells out its pair type so the list has one type to deduce, and the
    // lambdas without captures convert to plain function pointers.
    for (const auto& [what, forget] :
         {std::pair<const char*, void (*)()>{"caret moved", [] { L20_ImeEditPositionMoved(0); }},
          {"text deleted", [] { L20_ImeEditPositionMoved(1); }},
          {"action ran", [] { L20_ImeModifierKey(0); }}}) {
        SCOPED_TRACE(what);
        Editor editor(kImeModeKorean2);
        editor.send(VK_SHIFT, KeyData_Make(kScanLeftShift, false, false, false));
        // Falls between the press and the release. Without it the same two messages would give the
        // stroke 0x3AA; with it the release gives an insert of 0, so a Shift held for something
        // else does not trigger a command.
        forget();
        editor.send(VK_SHIFT, KeyData_Make(kScanLeftShift, false, true, true));
        EXPECT_EQ(editor.takeResults().back(), (Result{kImeInsert, 0}));
    }
}

}  // namespace
