// The typing of dialog fields in the program's input modes: a composition
// of its own (the document's stays as it is), on the keyboard of the
// current mode, and the same Korean/English switches as the document's
// default keys: the Korean/English key and the left Shift tapped alone
// switch the first pair of modes, the right Shift the second.
#include <string>

#include "platform/input/hangul_composer.h"
#include "platform/input/ime.h"
#include "platform/input/ime_internal.h"
#include "platform/input/key_codes.h"
#include "platform/ui/dialogs/field_typing.h"
#include "platform/ui/keys.h"

namespace {

std::u16string toUtf16(const std::u32string& text) {
    std::u16string out;
    for (const char32_t c : text) {
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

bool isShift(UINT vkey) {
    return vkey == VK_SHIFT || vkey == VK_LSHIFT || vkey == VK_RSHIFT;
}

std::uint32_t shiftScan(UINT vkey, LPARAM keyData) {
    if (vkey == VK_RSHIFT) return kScanRightShift;
    if (vkey == VK_SHIFT && KeyData_ScanCode(keyData) == kScanRightShift) return kScanRightShift;
    return kScanLeftShift;
}

class DialogFieldTyping final : public FieldTyping {
  public:
    bool systemInput() const override { return L20_ImeSystemActive() != 0; }

    FieldKeyResult press(UINT vkey, LPARAM keyData, bool shift, bool command) override {
        FieldKeyResult r;
        if (isShift(vkey)) {
            // A Shift held down repeats its key-down; that keeps the tap.
            if (!KeyData_WasDown(keyData)) shiftDown_ = shiftScan(vkey, keyData);
            return r;
        }
        shiftDown_ = 0;
        if (vkey == VK_HANGUL) {
            toggle(0, &r);
            r.taken = true;
            return r;
        }
        if (Key_IsModifier(vkey)) return r;
        const char* keyboard = Ime_KeyboardOf(L20_ImeGetMode());
        const char typed = command ? 0 : Key_TypedChar(vkey, shift, false);
        if (keyboard && typed) {
            if (composer_.keyboard() != keyboard) {
                r.commit = finish();
                composer_.selectKeyboard(keyboard);
            }
            const HangulComposer::Step step = composer_.process(typed);
            r.commit += toUtf16(step.commit);
            r.preedit = toUtf16(step.preedit);
            // A key that is no jamo types itself after what it finished.
            r.taken = step.consumed;
            return r;
        }
        if (vkey == VK_BACK && !command && composer_.composing()) {
            const HangulComposer::Step step = composer_.backspace();
            r.commit = toUtf16(step.commit);
            r.preedit = toUtf16(step.preedit);
            r.taken = true;
            return r;
        }
        // Any other key finishes the syllable and does what it does.
        r.commit = finish();
        return r;
    }

    FieldKeyResult release(UINT vkey, LPARAM keyData) override {
        FieldKeyResult r;
        const bool tap = isShift(vkey) && shiftDown_ != 0 && shiftDown_ == shiftScan(vkey, keyData);
        shiftDown_ = 0;
        if (tap) toggle(shiftScan(vkey, keyData) == kScanRightShift ? 1 : 0, &r);
        return r;
    }

    std::u16string finish() override { return toUtf16(composer_.flush()); }

    int mode() const override { return L20_ImeGetMode(); }

    bool setMode(int mode) override {
        const int before = L20_ImeGetMode();
        if (!L20_ImeIsKnownMode(mode) || !L20_ImeSetMode(mode)) return false;
        if (onChange && mode != before) onChange(before, mode);
        return true;
    }

    FieldModeChanged onChange = nullptr;

  private:
    void toggle(int pair, FieldKeyResult* r) {
        r->commit += finish();
        const int before = L20_ImeGetMode();
        const int after = L20_ImeToggleMode(pair);
        r->toggled = true;
        if (onChange && after != before) onChange(before, after);
    }

    HangulComposer composer_;
    // The scan code of a Shift key pressed with no other key after it.
    std::uint32_t shiftDown_ = 0;
};

DialogFieldTyping& fieldTyping() {
    static DialogFieldTyping instance;
    return instance;
}

}  // namespace

void L20_ImeServeDialogFields(FieldModeChanged onChange) {
    fieldTyping().onChange = onChange;
    Dlg_SetFieldTyping(&fieldTyping());
}
