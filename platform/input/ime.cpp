#include "platform/input/ime.h"

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "platform/input/hangul_composer.h"
#include "platform/input/ime_internal.h"
#include "platform/input/jamo_code.h"
#include "platform/input/key_codes.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

namespace {

constexpr int kTextUnknownMode = RES_TEXT(40001);

// What the Del key's code deletes: the composing character at the caret.
constexpr int kDeleteAtCaret = kKeyFlag | kScanDelete;

// Bytes 0/1 the Korean/English pair, 2/3 the second pair, 4-9 the modes of
// the menu ids 12200-12205.
constexpr std::array<std::uint8_t, 10> kInitialModeTable = {kImeModeEnglish,
                                                            kImeModeKorean2,
                                                            kImeModeEnglish,
                                                            kImeModeKorean3,
                                                            kImeModeKorean2,
                                                            kImeModeKorean3,
                                                            kImeModeKorean390,
                                                            kImeModeEnglish,
                                                            0,
                                                            0};

struct ImeResult {
    int kind;
    int code;
};

}  // namespace

// The libhangul keyboard of a Korean mode; null for modes that do not
// compose.
const char* Ime_KeyboardOf(int mode) {
    switch (mode) {
        case kImeModeKorean2:
            return "2";
        case kImeModeKorean3:
            return "3f";
        case kImeModeKorean390:
            return "39";
        default:
            return nullptr;
    }
}

namespace {

// Shift, Ctrl and Alt as key-code bits, as of the key message being
// handled (the window layer's key state follows the messages taken).
std::uint32_t heldModifiers() {
    const auto down = [](int vkey) { return (GetKeyState(vkey) & 0x8000) != 0; };
    return (down(VK_SHIFT) ? kKeyShift : 0) | (down(VK_CONTROL) ? kKeyCtrl : 0) |
           (down(VK_MENU) ? kKeyAlt : 0);
}

bool capsLockOn() {
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

bool isShift(std::uint32_t vkey) {
    return vkey == VK_SHIFT || vkey == VK_LSHIFT || vkey == VK_RSHIFT;
}

// The scan code of the Shift key of a message: left or right.
std::uint32_t shiftScan(std::uint32_t vkey, std::int64_t keyData) {
    if (vkey == VK_RSHIFT) return kScanRightShift;
    if (vkey == VK_SHIFT && KeyData_ScanCode(keyData) == kScanRightShift) return kScanRightShift;
    return kScanLeftShift;
}

class Automaton {
  public:
    ImeResult next(std::uint32_t vkey, std::int64_t keyData, int mode, bool& more) {
        if (queue_.empty() || vkey != queuedKey_ || keyData != queuedData_) {
            // A new key; results a caller left unread belong to an old one.
            queue_.clear();
            queuedKey_ = vkey;
            queuedData_ = keyData;
            if (KeyData_Released(keyData))
                onKeyUp(vkey, keyData);
            else
                onKeyDown(vkey, keyData, mode);
        }
        const ImeResult result = queue_.front();
        queue_.pop_front();
        more = !queue_.empty();
        if (result.kind == kImeCompose && onStart_) onStart_();
        return result;
    }

    int pending() const { return composing_ ? composingCode_ : 0; }

    int finish(int pendingCode) {
        if (pendingCode == 0 || !composing_) return pendingCode;
        const auto segments = Jamo_Segments(composer_.flush());
        composing_ = false;
        queue_.clear();
        return segments.empty() ? composingCode_ : Jamo_ToInternal(segments.front());
    }

    void cancel() {
        composer_.reset();
        composing_ = false;
        queue_.clear();
        shiftDown_ = 0;
    }

    void begin(ImeStartCallback onStart) {
        cancel();
        onStart_ = onStart;
    }

    // The text moved under the automaton: waiting results and a Shift tap
    // in progress belong to the old place.
    void forgetPlace() {
        queue_.clear();
        shiftDown_ = 0;
    }

    void forgetShiftTap() { shiftDown_ = 0; }

    // The word being typed, for the automatic Korean/English switch.
    void forgetWord() {
        wordKeys_.clear();
        wordMode_ = 0;
        wordEnded_ = false;
        wordTooLong_ = false;
    }

    bool wordRecorded() const { return !wordKeys_.empty() && !wordTooLong_; }
    const std::string& wordKeys() const { return wordKeys_; }
    int wordMode() const { return wordMode_; }

    int currentMode = kImeModeKorean2;
    std::array<std::uint8_t, 10> modeTable = kInitialModeTable;
    int keyPrefixPending = 0;
    bool smartQuotes = true;
    bool autoKoreanEnglish = false;

  private:
    void onKeyDown(std::uint32_t vkey, std::int64_t keyData, int inMode) {
        if (Key_IsModifier(vkey)) {
            // A Shift held down repeats its key-down; that keeps its state.
            if (!isShift(vkey))
                shiftDown_ = 0;
            else if (!KeyData_WasDown(keyData))
                shiftDown_ = shiftScan(vkey, keyData);
            push(kImeKeyCode, 0);
            return;
        }
        shiftDown_ = 0;
        const char* keyboard = Ime_KeyboardOf(inMode);
        if (composing_ && (!keyboard || composer_.keyboard() != keyboard)) finishComposition();
        if (keyboard) composer_.selectKeyboard(keyboard);

        const std::uint32_t modifiers = heldModifiers();
        const bool shift = (modifiers & kKeyShift) != 0;
        const bool command = (modifiers & (kKeyCtrl | kKeyAlt)) != 0;
        // Keypad keys with a modifier are keys (Shift+Num+ zooms in).
        const bool types = !command && !(Key_IsKeypad(vkey) && shift);
        // Caps Lock changes the case of English letters only: the Korean
        // keyboards read the letters by Shift alone.
        const bool capsLock = !keyboard && capsLockOn();
        if (const char typed = types ? Key_TypedChar(vkey, shift, capsLock) : 0) {
            recordKey(typed, inMode);
            typeChar(typed, keyboard != nullptr);
            return;
        }
        if (vkey == VK_BACK && modifiers == 0 && composing_) {
            if (!wordKeys_.empty()) wordKeys_.pop_back();
            takeBackJamo();
            return;
        }
        // Any other key ends the word.
        wordEnded_ = true;
        const std::uint32_t code = Key_CodeOf(vkey, keyData, modifiers);
        if (code == 0) {
            push(kImeKeyCode, 0);  // a key without a code: nothing happens
            return;
        }
        finishComposition();
        push(kImeKeyCode, static_cast<int>(code));
    }

    void onKeyUp(std::uint32_t vkey, std::int64_t keyData) {
        const bool tap = isShift(vkey) && shiftDown_ == shiftScan(vkey, keyData);
        shiftDown_ = 0;
        if (!tap) {
            push(kImeInsert, 0);
            return;
        }
        finishComposition();
        push(kImeKeyCode,
             static_cast<int>(kKeyFlag | kKeyShift | kKeyKeypad | shiftScan(vkey, keyData)));
    }

    // A letter goes into the word's record; anything else ends the word.
    // Only the Korean keyboards and the English mode have a pair side.
    void recordKey(char typed, int mode) {
        const bool letter = (typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z');
        const bool paired = Ime_KeyboardOf(mode) != nullptr || mode == kImeModeEnglish;
        if (!letter || !paired) {
            wordEnded_ = true;
            return;
        }
        if (wordEnded_ || mode != wordMode_) forgetWord();
        wordMode_ = mode;
        if (wordKeys_.size() < kImeWordKeysMax)
            wordKeys_ += typed;
        else
            wordTooLong_ = true;
    }

    void typeChar(char typed, bool korean) {
        if (korean) {
            const HangulComposer::Step step = composer_.process(typed);
            pushText(step.commit, step.preedit);
            if (step.consumed) return;
        } else {
            finishComposition();
        }
        push(kImeInsert, typedCode(typed));
    }

    int typedCode(char typed) const {
        if (smartQuotes && typed == '"') return kDoubleQuoteOpen;
        if (smartQuotes && typed == '\'') return kSingleQuoteOpen;
        return static_cast<unsigned char>(typed);
    }

    void takeBackJamo() {
        const HangulComposer::Step step = composer_.backspace();
        if (step.consumed && !step.preedit.empty()) {
            pushText(step.commit, step.preedit);
            return;
        }
        // Nothing is left to compose: the composing character goes.
        composer_.reset();
        composing_ = false;
        push(kImeKeyCode, kDeleteAtCaret);
    }

    // Results for text the composer finished and the syllable it now holds.
    void pushText(const std::u32string& commit, const std::u32string& preedit) {
        for (const std::u32string& segment : Jamo_Segments(commit)) {
            push(composing_ ? kImeFinish : kImeInsert, Jamo_ToInternal(segment));
            composing_ = false;
        }
        if (preedit.empty()) return;
        composingCode_ = Jamo_ToInternal(preedit);
        push(composing_ ? kImeRecompose : kImeCompose, composingCode_);
        composing_ = true;
    }

    void finishComposition() {
        if (!composing_) return;
        const auto segments = Jamo_Segments(composer_.flush());
        if (segments.empty()) push(kImeFinish, composingCode_);
        for (const std::u32string& segment : segments) {
            push(composing_ ? kImeFinish : kImeInsert, Jamo_ToInternal(segment));
            composing_ = false;
        }
        composing_ = false;
    }

    void push(int kind, int code) { queue_.push_back({kind, code}); }

    HangulComposer composer_;
    bool composing_ = false;
    int composingCode_ = 0;
    std::deque<ImeResult> queue_;
    std::uint32_t queuedKey_ = 0;
    std::int64_t queuedData_ = 0;
    // The scan code of a Shift key pressed with no other key after it.
    std::uint32_t shiftDown_ = 0;
    ImeStartCallback onStart_ = nullptr;
    std::string wordKeys_;
    int wordMode_ = 0;
    bool wordEnded_ = false;
    bool wordTooLong_ = false;
};

Automaton& automaton() {
    static Automaton instance;
    return instance;
}

// What letter keys type on a keyboard, as the automaton would put it in
// the text: syllables and jamo in internal code; a key that is no jamo
// stays itself.
HString composeKeys(const char* keyboard, std::string_view keys) {
    HangulComposer composer;
    composer.selectKeyboard(keyboard);
    HString out;
    const auto append = [&out](const std::u32string& text) {
        for (const std::u32string& segment : Jamo_Segments(text)) out += Jamo_ToInternal(segment);
    };
    for (const char key : keys) {
        const HangulComposer::Step step = composer.process(key);
        append(step.commit);
        if (!step.consumed) out += static_cast<HChar>(static_cast<unsigned char>(key));
    }
    append(composer.flush());
    return out;
}

HString plainKeys(std::string_view keys) {
    HString out;
    for (const char key : keys) out += static_cast<HChar>(static_cast<unsigned char>(key));
    return out;
}

int advanceOf(const ImeResult& result) {
    const bool moves =
        result.kind == kImeInsert || result.kind == kImeReplace || result.kind == kImeFinish;
    return moves && result.code != 0 ? 1 : 0;
}

}  // namespace

int L20_ImeProcessKey(std::uint32_t vkey, std::int64_t keyData, int mode, int* kind, int* code,
                      int* more) {
    bool follows = false;
    const ImeResult result = automaton().next(vkey, keyData, mode, follows);
    if (kind) *kind = result.kind;
    if (code) *code = result.code;
    if (more) *more = follows ? 1 : 0;
    return advanceOf(result);
}

int L20_ImeGetMode() {
    return automaton().currentMode;
}

bool L20_ImeIsKnownMode(int mode) {
    return Ime_KeyboardOf(mode) != nullptr || mode == kImeModeEnglish || mode == kImeModeSystem;
}

int L20_ImeSetMode(int mode) {
    if (!L20_ImeIsKnownMode(mode)) {
        L20_SetErrorResText(kTextUnknownMode);
        return 0;
    }
    Automaton& a = automaton();
    a.currentMode = mode;
    if (Ime_KeyboardOf(mode)) a.modeTable[1] = static_cast<std::uint8_t>(mode);
    return 1;
}

int L20_ImeDefaultMode(int script, int fallback) {
    (void)script;  // only the Latin script has modes that do not compose
    return fallback == kImeModeEnglish ? fallback : kImeModeEnglish;
}

std::string L20_ImeModeName(int mode) {
    struct Name {
        int mode;
        int text;
        const char* fallback;
    };
    static constexpr Name kNames[] = {
        {kImeModeKorean2, RES_TEXT(40010), "Korean 2"},
        {kImeModeKorean3, RES_TEXT(40011), "Korean 3"},
        {kImeModeKorean390, RES_TEXT(40013), "Korean 3 (390)"},
        {kImeModeEnglish, RES_TEXT(40012), "English"},
        {kImeModeSystem, RES_TEXT(40014), "System input method"},
    };
    for (const Name& n : kNames) {
        if (n.mode != mode) continue;
        const std::string text = L20_LoadResString(L20_CurrentResModule(), n.text);
        return text.empty() ? n.fallback : text;
    }
    return {};
}

void L20_ImeSetModeForWnd(HWND window, int mode, int active) {
    (void)active;  // every window keeps its own input; none is shared
    if (window)
        Ui_ImeSetInput(window, mode == kImeModeSystem ? ImeInput::System : ImeInput::KeysOnly);
}

int L20_GetInputCountry() {
    const std::string name = Ui_ImeLocaleName();
    const std::string_view territory =
        name.size() >= 5 && name[2] == '_' ? std::string_view(name).substr(3, 2) : "";
    static constexpr std::pair<std::string_view, int> kCountries[] = {
        {"KR", 82}, {"JP", 81}, {"CN", 86}, {"TW", 886}, {"HK", 852}, {"US", 1}, {"CA", 1}};
    for (const auto& [code, country] : kCountries)
        if (territory == code) return country;
    return 0;
}

int L20_ImeSystemActive() {
    return automaton().currentMode == kImeModeSystem ? 1 : 0;
}

std::span<std::uint8_t, 10> L20_VarImeModeTable() {
    return automaton().modeTable;
}

int L20_ImeFileNameMode() {
    // The side of the pair that composes nothing (a table kept in the
    // other order has it second).
    const auto& table = automaton().modeTable;
    for (const int mode : {int{table[0]}, int{table[1]}})
        if (L20_ImeIsKnownMode(mode) && !Ime_KeyboardOf(mode) && mode != kImeModeSystem)
            return mode;
    return kImeModeEnglish;
}

int L20_ImeToggleMode(int pair) {
    Automaton& a = automaton();
    if (pair == 0 || pair == 1) {
        const int first = a.modeTable[2 * pair];
        const int second = a.modeTable[2 * pair + 1];
        L20_ImeSetMode(a.currentMode == first ? second : first);
    }
    return a.currentMode;
}

int L20_ImeTakePending() {
    return automaton().pending();
}

int L20_ImeFinish(int pending) {
    return automaton().finish(pending);
}

void L20_ImeCancel() {
    automaton().cancel();
}

void L20_ImeBegin(const void* window, ImeStartCallback onCompositionStart) {
    (void)window;
    automaton().begin(onCompositionStart);
}

int L20_KeyPrefixPending() {
    return automaton().keyPrefixPending;
}

void L20_SetKeyPrefixPending(int pending) {
    automaton().keyPrefixPending = pending ? 1 : 0;
}

void L20_ImeSetSmartQuotes(int on) {
    automaton().smartQuotes = on != 0;
}

int L20_ImeSmartQuotes() {
    return automaton().smartQuotes ? 1 : 0;
}

void L20_ImeEditPositionMoved(int) {
    automaton().forgetPlace();
    automaton().forgetWord();
}

int L20_ImeOp506(ImeWordRecord* record) {
    const Automaton& a = automaton();
    if (!record || !a.wordRecorded()) return 0;
    const std::string& keys = a.wordKeys();
    const int mode = a.wordMode();
    record->keys = keys;
    record->mode = mode;
    if (const char* keyboard = Ime_KeyboardOf(mode)) {
        record->typed = composeKeys(keyboard, keys);
        record->other = plainKeys(keys);
    } else {
        const char* korean = Ime_KeyboardOf(a.modeTable[1]);
        record->typed = plainKeys(keys);
        record->other = composeKeys(korean ? korean : Ime_KeyboardOf(kImeModeKorean2), keys);
    }
    return 1;
}

void L20_ImeForgetWord() {
    automaton().forgetWord();
}

int L20_GetToggle1677() {
    return automaton().autoKoreanEnglish ? 1 : 0;
}

void L20_SetToggle1677(int on) {
    automaton().autoKoreanEnglish = on != 0;
}

void L20_ImeModifierKey(int) {
    automaton().forgetShiftTap();
}

int L20_ImeShowStatus(int, int, int, int, int, void*) {
    return 0;
}
