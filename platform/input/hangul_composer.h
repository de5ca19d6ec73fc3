// One Hangul composition on libhangul: keys in, finished text and the
// syllable being composed out, as Unicode. Private to the input automaton.
#pragma once

#include <memory>
#include <string>

struct _HangulInputContext;

class HangulComposer {
  public:
    // What a key or a backspace did.
    struct Step {
        bool consumed = false;   // false: the key is no jamo and was left alone
        std::u32string commit;   // text finished by this step, in order
        std::u32string preedit;  // the syllable being composed after it
    };

    HangulComposer();
    ~HangulComposer();
    HangulComposer(const HangulComposer&) = delete;
    HangulComposer& operator=(const HangulComposer&) = delete;

    // The libhangul keyboard ("2" two-set, "3f" three-set final, "39"
    // three-set 390). A change ends the composition without output.
    void selectKeyboard(const std::string& id);
    const std::string& keyboard() const { return keyboard_; }

    // A printable ASCII character typed on the keyboard. A key that is no
    // jamo finishes the composition into commit and is not consumed.
    Step process(char ascii);
    // Removes the last jamo of the composition; not consumed when there is
    // nothing to remove.
    Step backspace();
    // Ends the composition; answers the syllable it held, if any.
    std::u32string flush();
    void reset();
    bool composing() const;

  private:
    // The library's context, made on first use.
    _HangulInputContext* context();
    Step collect(bool consumed);

    std::string keyboard_;
    std::unique_ptr<_HangulInputContext, void (*)(_HangulInputContext*)> context_;
};
