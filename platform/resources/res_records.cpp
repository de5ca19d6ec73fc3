#include "platform/resources/res_records.h"

namespace {

// The code point of the UTF-8 character at the start of text (0 when
// empty); text is valid UTF-8 in every caller.
char32_t firstCodePoint(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && k < static_cast<int>(text.size()); ++k)
        c = c << 6 | (static_cast<unsigned char>(text[k]) & 0x3F);
    return c;
}

}  // namespace

AccessKeyScan Res_ScanAccessKeys(std::string_view text) {
    AccessKeyScan scan;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '&') continue;
        if (at + 1 < text.size() && text[at + 1] == '&') {
            ++at;  // "&&" is a plain ampersand
            continue;
        }
        ++scan.marks;
        if (at + 1 == text.size()) {
            scan.endsWithMark = true;
            break;
        }
        if (scan.key == 0) {
            scan.key = firstCodePoint(text.substr(at + 1));
            if (scan.key >= 'a' && scan.key <= 'z') scan.key -= 'a' - 'A';
        }
    }
    return scan;
}
