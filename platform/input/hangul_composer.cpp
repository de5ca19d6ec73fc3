/*
 * Passes typed keys to a libhangul context and copies the finished and the composing text out of
 * it. Only process and backspace create the context; the other methods work on one that exists and
 * otherwise do nothing, answer empty or just note the keyboard. The chosen keyboard is kept beside
 * the context, so a choice made before the first key takes effect when the context is made.
 */
#include "platform/input/hangul_composer.h"

#include <hangul.h>

#include <mutex>

namespace {

std::u32string toText(const ucschar* text) {
    std::u32string out;
    for (; text && *text; ++text) out += static_cast<char32_t>(*text);
    return out;
}

HangulInputContext* newContext(const std::string& keyboard) {
    static std::once_flag initialised;
    // hangul_init must run before the first context is made, and once serves all composers.
    std::call_once(initialised, [] { hangul_init(); });
    return hangul_ic_new(keyboard.c_str());
}

}  // namespace

// The library's context is made with the first key: reading its keyboard
// files is no work for the program's start.
HangulComposer::HangulComposer() : keyboard_("2"), context_(nullptr, hangul_ic_delete) {}

HangulComposer::~HangulComposer() = default;

void HangulComposer::selectKeyboard(const std::string& id) {
    if (id == keyboard_) return;
    keyboard_ = id;
    if (!context_) return;
    hangul_ic_reset(context_.get());
    hangul_ic_select_keyboard(context_.get(), id.c_str());
}

HangulComposer::Step HangulComposer::process(char ascii) {
    return collect(hangul_ic_process(context(), static_cast<unsigned char>(ascii)));
}

HangulComposer::Step HangulComposer::backspace() {
    return collect(hangul_ic_backspace(context()));
}

std::u32string HangulComposer::flush() {
    // libhangul keeps ownership of the string it returns, so the text is copied out at once.
    return context_ ? toText(hangul_ic_flush(context_.get())) : std::u32string();
}

void HangulComposer::reset() {
    if (context_) hangul_ic_reset(context_.get());
}

bool HangulComposer::composing() const {
    return context_ && !hangul_ic_is_empty(context_.get());
}

_HangulInputContext* HangulComposer::context() {
    if (!context_) context_.reset(newContext(keyboard_));
    return context_.get();
}

// Uses context_ directly: the callers' argument has already gone through context(), which made it.
// Both strings describe the step just taken and must be read before the next key.
HangulComposer::Step HangulComposer::collect(bool consumed) {
    return {consumed, toText(hangul_ic_get_commit_string(context_.get())),
            toText(hangul_ic_get_preedit_string(context_.get()))};
}
