/*
 * Builds number texts as narrow strings and widens them to HString at the end. The widening copies
 * character by character, which is right because the digits, numerals and dashes made here are all
 * ASCII. The note suffix may lie outside ASCII, so it is appended after widening.
 */
#include "layout/text/paint_texts.h"

#include <array>
#include <cctype>

#include "model/ctrl_data.h"
#include "model/document.h"

namespace {

// The footnote suffix of the document's page set-up, ')' when it has none.
HChar noteSuffix() {
    const std::int32_t suffix = g_docInfo ? g_docInfo->pageSetup[kPsFootnoteSuffix] : 0;
    return suffix > 0 && suffix < 0x10000 ? static_cast<HChar>(suffix) : HChar{u')'};
}

HString ascii(const std::string& s) {
    return HString(s.begin(), s.end());
}

}  // namespace

HString Paint_NumberText(std::int32_t n) {
    return ascii(std::to_string(n));
}

HString Paint_NoteMarkText(const HChar* unit) {
    const NoteBlock* note = Ctrl_DataAs<NoteBlock>(unit);
    if (!note) return {};
    HString text = Paint_NumberText(note->number);
    text += noteSuffix();
    return text;
}

// Each digit first picks a pattern written in i, v and x, whose letters are then swapped for those
// of its decimal place: 494 has patterns iv, ix, iv and gives cd, xc, iv.
std::string Paint_FormatRoman(std::int32_t n) {
    static constexpr std::array<const char*, 10> kDigits = {"",  "i",  "ii",  "iii",  "iv",
                                                            "v", "vi", "vii", "viii", "ix"};
    // Each decimal place spells its digit with its own one, five and ten.
    static constexpr std::array<std::array<char, 3>, 3> kLetters = {
        {{'c', 'd', 'm'}, {'x', 'l', 'c'}, {'i', 'v', 'x'}}};
    if (n < 0) n = -n;
    n %= 1000;
    const std::array<int, 3> places = {n / 100, n / 10 % 10, n % 10};
    std::string out;
    for (int p = 0; p < 3; ++p)
        for (const char* d = kDigits[places[p]]; *d; ++d)
            out += *d == 'i' ? kLetters[p][0] : *d == 'v' ? kLetters[p][1] : kLetters[p][2];
    return out;
}

HString Paint_PageNumberText(std::int32_t number, std::int32_t style) {
    // Styles 3 and up reuse the digits of the style three below: style 4 becomes 1, so page 12
    // reads "- XII -".
    const std::int32_t digits = style < 3 ? style : style - 3;
    std::string text;
    if (digits == 1 || digits == 2) {
        text = Paint_FormatRoman(number);
        if (digits == 1)
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
        text = std::to_string(number);
    }
    if (style >= 3) text = "- " + text + " -";
    return ascii(text);
}
