// List items: the mark a list gives each of its paragraphs. Writers put it
// in two forms: as text for readers without lists ({\listtext ...},
// {\pntext ...}), and as the list's numbering ({\*\pn ...}, with \ls
// naming the list). The text is taken when it holds the mark; when it
// holds only its blanks and tab, the numbering makes the mark. Either way
// the mark goes before the paragraph's first character, as text.
#include <algorithm>
#include <string_view>

#include "files/rtf/rtf_state.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"

namespace {

constexpr HChar kTab = 9;
constexpr HChar kBlank = 32;

// The numbering formats of the paragraph-numbering words (minors of major
// 18), and the level words the keyword table does not hold.
enum Format : int {
    kDecimal = 0,
    kUpperLetter = 1,
    kUpperRoman = 2,
    kLowerLetter = 3,
    kLowerRoman = 4,
    kCardinal = 5,
    kOrdinal = 6,
    kOrdinalText = 7,
    kChosung = 11,
    kChosungCircled = 12,
    kGanada = 13,
    kGanadaCircled = 14,
};
constexpr int kStartMinor = 9;

std::string_view wordOf(const RtfToken& t) {
    // The token text without its backslash and parameter digits.
    std::string_view w = t.view();
    if (!w.empty() && w.front() == '\\') w.remove_prefix(1);
    while (!w.empty() && (w.back() == '-' || (w.back() >= '0' && w.back() <= '9'))) w.remove_suffix(1);
    return w;
}

HString roman(int n, bool upper) {
    static constexpr std::pair<int, const char*> kRows[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},   {4, "iv"},  {1, "i"}};
    HString out;
    for (const auto& [value, digits] : kRows)
        for (; n >= value; n -= value)
            for (const char* d = digits; *d; ++d)
                out.push_back(static_cast<HChar>(upper ? *d - 'a' + 'A' : *d));
    return out;
}

HString letters(int n, bool upper) {
    HString out;
    for (; n > 0; n = (n - 1) / 26)
        out.insert(out.begin(), static_cast<HChar>((upper ? 'A' : 'a') + (n - 1) % 26));
    return out;
}

HString cycle(int n, std::string_view utf8) {
    const HString row = Code_Utf8ToHStr(utf8);
    return HString(1, row[static_cast<std::size_t>((n - 1) % static_cast<int>(row.size()))]);
}

HString numberText(int format, int n) {
    if (n < 1) n = 1;
    switch (format) {
        case kUpperRoman:
            return roman(n, true);
        case kLowerRoman:
            return roman(n, false);
        case kUpperLetter:
            return letters(n, true);
        case kLowerLetter:
            return letters(n, false);
        case kGanada:
        case kGanadaCircled:
            return cycle(n, "가나다라마바사아자차카타파하");
        case kChosung:
        case kChosungCircled:
            return cycle(n, "ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ");
        default: {
            HString out;
            for (const char d : std::to_string(n)) out.push_back(static_cast<HChar>(d));
            return out;
        }
    }
}

bool onlyBlanks(const HString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](HChar c) { return c == kBlank || c == kTab; });
}

// One character of a numbering's text group (\pntxtb, \pntxta).
void textOf(RtfReaderState& rr, const RtfToken& t, HString& out) {
    if (t.cls == kRtfText) {
        if (t.major == '\r' || t.major == '\n') return;
        out.push_back(RtfR_MapByte(rr, static_cast<unsigned>(t.major)));
        return;
    }
    if (t.cls != kRtfControl) return;
    if (t.major == kRtfSpecialChar && t.minor == rtf_minor::kBullet) out.push_back(0x2022);
    if (t.major == kRtfSpecialChar && t.minor == rtf_minor::kTab) out.push_back(kTab);
    if (t.major == kRtfUnicode && t.minor == rtf_minor::kUnicodeChar && t.param != kRtfNoParam)
        out.push_back(Code_FromUnicode(static_cast<char32_t>(t.param < 0 ? t.param + 65536 : t.param)));
}

}  // namespace

void RtfR_ReadNumbering(RtfReaderState& rr, bool pushBackEnd) {
    RtfNumbering pn;
    pn.active = true;
    int depth = 1;
    HString* text = nullptr;  // the text group being read
    int textDepth = 0;
    while (!rr.error) {
        if (Rtf_NextToken(rr) == kRtfEof) return;
        const RtfToken& t = rr.token;
        if (t.isGroup(kRtfBeginGroup)) {
            ++depth;
            continue;
        }
        if (t.isGroup(kRtfEndGroup)) {
            if (depth == textDepth) text = nullptr;
            if (--depth == 0) break;
            continue;
        }
        if (t.cls == kRtfControl && t.major == kRtfDestination &&
            (t.minor == rtf_minor::kPnTxtB || t.minor == rtf_minor::kPnTxtB - 1)) {
            text = t.minor == rtf_minor::kPnTxtB ? &pn.before : &pn.after;
            textDepth = depth;
            continue;
        }
        if (text) {
            textOf(rr, t, *text);
            continue;
        }
        if (t.cls == kRtfControl && t.major == kRtfParNumber) {
            if (t.minor == kStartMinor)
                pn.start = t.param == kRtfNoParam ? 1 : t.param;
            else if (t.minor <= kGanadaCircled && t.minor != 8 && t.minor != 10)
                pn.format = t.minor;
            continue;
        }
        if (t.cls == kRtfUnknown) {
            const std::string_view w = wordOf(t);
            if (w == "pnlvlblt") pn.bullet = true;
            if (w == "pnlvlcont") pn.continued = true;
        }
    }
    if (pushBackEnd && !rr.error) Rtf_UngetToken(rr);
    rr.list.numbering = pn;
    rr.list.pending = true;
}

bool RtfR_ListWord(RtfReaderState& rr) {
    const RtfToken& t = rr.token;
    const std::string_view w = wordOf(t);
    if (w == "listtext" || w == "pntext") {
        rr.list.textLevel = rr.groupLevel;
        rr.list.text.clear();
        return true;
    }
    if (w == "ls") {
        rr.list.listId = t.param == kRtfNoParam ? 0 : t.param;
        return true;
    }
    if (w == "pn") {
        RtfR_ReadNumbering(rr, true);
        return true;
    }
    return false;
}

bool RtfR_ListCapture(RtfReaderState& rr, HChar c) {
    if (rr.list.textLevel == 0) return false;
    if (c == 13) {
        // A list text that runs to its paragraph's end is the paragraph
        // itself (AbiWord writes items so): what was kept is its text.
        rr.list.textLevel = 0;
        rr.list.pending = true;
        return false;
    }
    rr.list.text.push_back(c);
    return true;
}

void RtfR_ListGroupEnds(RtfReaderState& rr) {
    if (rr.list.textLevel == 0 || rr.groupLevel != rr.list.textLevel) return;
    rr.list.textLevel = 0;
    rr.list.pending = true;
}

HString RtfR_TakeListMark(RtfReaderState& rr) {
    RtfList& list = rr.list;
    if (!list.pending) return {};
    list.pending = false;
    HString mark = std::move(list.text);
    list.text.clear();
    const RtfNumbering& pn = list.numbering;
    if (!onlyBlanks(mark) || !pn.active || pn.continued) return mark;
    HString made = pn.before;
    if (pn.bullet) {
        if (made.empty()) made.push_back(0x2022);
    } else {
        const int key = list.listId >= 0 ? list.listId : -1;
        auto [it, fresh] = list.counters.try_emplace(key, pn.start);
        if (!fresh) ++it->second;
        made += numberText(pn.format, it->second);
    }
    made += pn.after;
    made.push_back(kTab);
    return made;
}

void RtfR_ListParagraphEnds(RtfReaderState& rr) {
    rr.list.text.clear();
    rr.list.pending = false;
    rr.list.numbering = RtfNumbering{};
    rr.list.listId = -1;
}
