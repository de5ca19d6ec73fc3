// Collecting an equation's script, its token string and reading tokens.
#include "objects/equations/eqn_script.h"

#include <algorithm>

#include "model/control_codes.h"
#include "model/paragraph.h"
#include "objects/equations/eqn_keywords.h"

namespace {

// Units that end a word and are copied as they are.
bool isWordEnd(HChar c) {
    switch (c) {
        case ' ':
        case '"':
        case '#':
        case '&':
        case '^':
        case '_':
        case '`':
        case '{':
        case '}':
        case '~':
            return true;
        default:
            return false;
    }
}

bool isDigit(HChar c) {
    return c >= '0' && c <= '9';
}
bool isLower(HChar c) {
    return c >= 'a' && c <= 'z';
}
bool isUpper(HChar c) {
    return c >= 'A' && c <= 'Z';
}
bool isLetter(HChar c) {
    return isLower(c) || isUpper(c);
}

// Answers 0 when s[i] is not a letter; callers that must advance raise that to 1.
int letterRun(HStringView s, std::size_t i) {
    std::size_t j = i;
    while (j < s.size() && isLetter(s[j])) ++j;
    return static_cast<int>(j - i);
}

// Writes a keyword as a marker and one value, so the reader needs no second table search.
// Non-ASCII symbols go out bare and are read as ordinary text.
void emitKeyword(HString* out, int row) {
    const EqnKeyword& k = g_eqnKeywords[row];
    switch (k.cls) {
        case kEqnSymbol:
        case kEqnSymbolExact:
            // A symbol that is ASCII punctuation ("{" of LBRACE) must not be
            // read as syntax, so it travels behind a marker.
            if (k.code < 0x80) out->push_back(kTokChar);
            out->push_back(k.code);
            return;
        case kEqnRomanName:
            out->push_back(kTokRomanName);
            // The row travels instead of a code because appendRomanName later spells the name out
            // from the table.
            out->push_back(static_cast<HChar>(row));
            return;
        case kEqnCommand:
        case kEqnPileCommand:
            out->push_back(kTokCommand);
            out->push_back(k.code);
            return;
        case kEqnAccent:
            out->push_back(kTokAccent);
            out->push_back(k.code);
            return;
        default:  // big operators and lim
            out->push_back(kTokOperator);
            out->push_back(k.code);
            return;
    }
}

// The keyword at s[i] and the units it takes, or row 0.
int lookUp(HStringView s, std::size_t i, int* length) {
    const int rest = static_cast<int>(s.size() - i);
    // The exact section is tried first and sees the rest of the script, not just the letter run,
    // so its names need not consist of letters.
    if (int row = Eqn_FindKeyword(EqnSection::Exact, s.data() + i, rest); row != 0) {
        *length = static_cast<int>(g_eqnKeywords[row].name.size());
        return row;
    }
    const int run = letterRun(s, i);
    // Two capitals at the start select this search. The length is that of the name found, so
    // letters of the run beyond the name stay for the next round.
    if (run >= 2 && isUpper(s[i]) && isUpper(s[i + 1])) {
        int row = Eqn_FindKeyword(EqnSection::Upper, s.data() + i, run);
        if (row != 0) *length = static_cast<int>(g_eqnKeywords[row].name.size());
        return row;
    }
    // A capitalised or lower-case word names an upper-case keyword only as
    // a whole ("over", "Sqrt"; "Pile" is no keyword and stays text).
    if (run >= 2 && isLower(s[i + 1]) && run <= 15) {
        HString upper(s.substr(i, static_cast<std::size_t>(run)));
        for (HChar& c : upper)
            if (isLower(c)) c = static_cast<HChar>(c - 'a' + 'A');
        int row = Eqn_FindWholeKeyword(EqnSection::Upper, upper.data(), run);
        if (row != 0) *length = run;
        return row;
    }
    // Other mixtures such as "sQRT" match neither rule and stay text.
    return 0;
}

// The markers for roman names and escaped characters are left out, because readText takes both
// into the running text.
bool endsText(HChar c) {
    return c == ' ' || c == '#' || c == '&' || c == '^' || c == '_' || c == '`' || c == '{' ||
           c == '}' || c == '~' || c == '"' || c == '\\' || c == kTokOperator || c == kTokAccent ||
           c == kTokCommand;
}

// Characters that form a token by themselves, with the character as the token's code.
bool isSpecial(HChar c) {
    return c == '#' || c == '&' || c == '^' || c == '_' || c == '{' || c == '}';
}

}  // namespace

// used restarts at 1, which keeps index 0 free to mean "no node" in links.
void EqnPool::reset() {
    tokens.clear();
    nodes.fill(EqnNode{});
    used = 1;
    root = 0;
}

// Hands out indices 1 to 254 in order. There is no way to give back a single node; reset frees
// them together.
std::uint16_t EqnPool::take() {
    if (used >= kEqnPoolNodes) return 0;
    nodes[static_cast<std::size_t>(used)] = EqnNode{};
    return static_cast<std::uint16_t>(used++);
}

int Eqn_CollectScript(const Paragraph* list, HString* out, int from, int to, int capacity,
                      int mode) {
    out->clear();
    if (list == nullptr || out == nullptr) return 0;
    // A capacity of 2016 allows 2000 units. With 16 or less the limit is 0 and nothing is copied.
    const std::size_t limit = capacity > 16 ? static_cast<std::size_t>(capacity - 16) : 0;
    const Paragraph* para = list;
    int index = std::max(from, 0);
    do {
        const HChar* text = Para_Text(para);
        // to bounds the first paragraph alone, and when it is given the copy does not go on to the
        // next one.
        const int end = (to >= 0 && para == list) ? std::min(to, para->length) : para->length;
        while (index < end) {
            if (out->size() >= limit) return mode == 0 ? static_cast<int>(out->size()) : index;
            const HChar c = text[index];
            if (Ctrl_IsControl(c)) {
                if (mode != 0) return index;
                out->push_back(' ');
                // A control code can span several units, which together become one blank. The
                // minimum of 1 guarantees that the loop advances.
                index += std::max(1, Ctrl_UnitLength(c));
                continue;
            }
            if (mode == 2 && c == ' ') return index;
            out->push_back(c);
            ++index;
        }
        if (mode != 0) return index;
        if (to >= 0) break;
        para = para->next;
        index = 0;
    } while (para != nullptr && para != list);
    // The last paragraph's end became a blank; it carries nothing.
    while (!out->empty() && out->back() == ' ') out->pop_back();
    return static_cast<int>(out->size());
}

// Translates keywords once, so the parser deals with markers. Quoted and escaped text is copied
// with its quotes or backslash, and Eqn_NextToken has to recognise the same forms when it reads
// them back.
int Eqn_Tokenize(HString* out, HStringView s) {
    out->clear();
    if (s.size() > static_cast<std::size_t>(kEqnMaxScript)) return kEqnErrPoolFull;
    std::size_t i = 0;
    while (i < s.size()) {
        const HChar c = s[i];
        if (c == '"') {
            // A literal runs to its closing quote, or to the end of the
            // script when it has none (the parser then reports it).
            std::size_t close = s.find(u'"', i + 1);
            std::size_t stop = close == HStringView::npos ? s.size() : close + 1;
            out->append(s.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (c == '\\') {
            ++i;
            if (i >= s.size()) break;  // a backslash at the end escapes nothing
            out->push_back('\\');
            // "\SUM" keeps its three letters as text instead of becoming an operator, and "\{"
            // escapes the single unit "{".
            int run = std::max(1, letterRun(s, i));
            out->append(s.substr(i, static_cast<std::size_t>(run)));
            i += static_cast<std::size_t>(run);
            continue;
        }
        if (c == '\'') {
            // Primes pair up from the left: three apostrophes give a double prime and then a
            // single one.
            bool twice = i + 1 < s.size() && s[i + 1] == '\'';
            out->push_back(twice ? 0x2033 : 0x2032);
            i += twice ? 2 : 1;
            continue;
        }
        // Digits are copied one by one so that a keyword may follow directly: in "2SQRT" the
        // search starts afresh at the S.
        if (isWordEnd(c) || isDigit(c) || Ctrl_IsControl(c)) {
            out->push_back(Ctrl_IsControl(c) ? u' ' : c);
            ++i;
            continue;
        }
        if (i + 1 >= s.size() || isWordEnd(s[i + 1])) {
            out->push_back(c);  // a one-character word is never a keyword
            ++i;
            continue;
        }
        int length = 0;
        if (int row = lookUp(s, i, &length); row != 0) {
            emitKeyword(out, row);
            i += static_cast<std::size_t>(length);
            continue;
        }
        // The whole letter run is passed over at once. Advancing by one letter would find "over"
        // inside "xover".
        int run = isLetter(c) ? letterRun(s, i) : 1;
        out->append(s.substr(i, static_cast<std::size_t>(run)));
        i += static_cast<std::size_t>(run);
    }
    return kEqnOk;
}

namespace {

// Appends a piece of text to a token's glyph text when it fits.
bool appendUnits(EqnToken& t, std::initializer_list<HChar> units) {
    int count = t.glyph[0];
    if (count + static_cast<int>(units.size()) > kEqnTextUnits) return false;
    for (HChar u : units) t.glyph[static_cast<std::size_t>(++count)] = u;
    t.glyph[0] = static_cast<HChar>(count);
    return true;
}

bool appendRomanName(EqnToken& t, HChar row) {
    if (row < kEqnExactFirst || row > kEqnUpperLast) return false;
    std::string_view name = g_eqnKeywords[row].name;
    int count = t.glyph[0];
    const bool more = count > 0;
    // Counts the mark, the name and, after earlier text, a closing mark. Blanks in the name are
    // counted but not written, so this may exceed what is stored but cannot fall short.
    int need = 1 + static_cast<int>(name.size()) + (more ? 1 : 0);
    if (count + need > kEqnTextUnits) return false;
    if (more) t.glyph[static_cast<std::size_t>(++count)] = kTextRomanEnd;
    t.glyph[static_cast<std::size_t>(++count)] = kTextRomanMark;
    for (char ch : name)
        if (ch != ' ') t.glyph[static_cast<std::size_t>(++count)] = static_cast<HChar>(ch);
    t.glyph[0] = static_cast<HChar>(count);
    return true;
}

// Gathers text up to a syntax character or a full token. Twelve plain letters give a token of 9
// and then one of 3, and a script after them attaches to the second.
EqnToken readText(const HString& s, int pos) {
    EqnToken t;
    t.code = 1;
    t.start = pos;
    int i = pos;
    bool afterRoman = false;
    while (i < static_cast<int>(s.size()) && !endsText(s[static_cast<std::size_t>(i)])) {
        const HChar u = s[static_cast<std::size_t>(i)];
        const bool hasNext = i + 1 < static_cast<int>(s.size());
        if (u == kTokRomanName && hasNext) {
            if (!appendRomanName(t, s[static_cast<std::size_t>(i) + 1])) break;
            afterRoman = true;
            i += 2;
            continue;
        }
        HChar unit = (u == kTokChar && hasNext) ? s[static_cast<std::size_t>(i) + 1] : u;
        // The style must switch back before the first unit after a roman name. If the name is sin
        // and x follows, the units are 6, s, i, n, 4, x and the count is 6.
        bool ok = afterRoman ? appendUnits(t, {kTextRomanEnd, unit}) : appendUnits(t, {unit});
        if (!ok) break;
        afterRoman = false;
        i += (u == kTokChar && hasNext) ? 2 : 1;
    }
    t.end = i;
    return t;
}

}  // namespace

// Keeps no state, so reading twice at the same pos gives the same token. At the end of the string
// the code is 0 and start equals end.
EqnToken Eqn_NextToken(const HString& s, int pos) {
    const int n = static_cast<int>(s.size());
    while (pos < n && s[static_cast<std::size_t>(pos)] == ' ') ++pos;
    EqnToken t;
    t.start = t.end = pos;
    if (pos >= n) return t;
    const HChar u = s[static_cast<std::size_t>(pos)];
    const HChar value = pos + 1 < n ? s[static_cast<std::size_t>(pos) + 1] : 0;
    if (u == kTokOperator || u == kTokAccent || u == kTokCommand) {
        // A command takes its own number as the code, while operators and accents share 3 and 4
        // and are told apart by glyph[0].
        t.code = u == kTokOperator ? 3 : u == kTokAccent ? 4 : value;
        t.glyph[0] = value;
        t.end = std::min(pos + 2, n);
        return t;
    }
    if (isSpecial(u)) {
        t.code = u;
        t.end = pos + 1;
        return t;
    }
    t.code = 1;
    if (u == '"') {
        std::size_t close = s.find(u'"', static_cast<std::size_t>(pos) + 1);
        t.literal = true;
        t.unterminated = close == HString::npos;
        int stop = t.unterminated ? n : static_cast<int>(close);
        // The token points into the string instead of copying the text, so the string must stay
        // unchanged while nodes refer to it. For "ab" with its opening quote at 5, the start is 6,
        // the length 2 and the end 9.
        t.glyph = {kGlyphLiteral, static_cast<HChar>(pos + 1), static_cast<HChar>(stop - pos - 1)};
        t.end = t.unterminated ? n : stop + 1;
        return t;
    }
    if (u == '`' || u == '~') {
        int i = pos;
        // Spacing marks form their own token, apart from neighbouring text: "~~`" becomes two
        // blanks and a quarter blank. A run of ten splits into 9 and 1.
        while (i < n && i - pos < kEqnTextUnits &&
               (s[static_cast<std::size_t>(i)] == '`' || s[static_cast<std::size_t>(i)] == '~')) {
            const HChar c = s[static_cast<std::size_t>(i)];
            appendUnits(t, {c == '~' ? u' ' : kTextQuarterBlank});
            ++i;
        }
        t.end = i;
        return t;
    }
    if (u == '\\') {
        // The escaped run: its first unit whatever it is, then its letters.
        int i = pos + 1;
        if (i < n) appendUnits(t, {s[static_cast<std::size_t>(i++)]});
        // Letters that no longer fit in the token are left at i and are read as ordinary text by
        // the next call.
        while (i < n && isLetter(s[static_cast<std::size_t>(i)]) &&
               appendUnits(t, {s[static_cast<std::size_t>(i)]}))
            ++i;
        t.end = i;
        return t;
    }
    return readText(s, pos);
}
