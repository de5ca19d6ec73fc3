/*
 * Converts between the words and numbers of markup attributes, and between document text and its
 * bytes in a chosen code set. In the name arrays a word's index is its value, so one array serves
 * both directions: lookup reads a word, nameOf writes it. Text is read through Jml_DecodeText,
 * which picks a plain or a shifted reader; both hand entities to decodeEntity. Text is written
 * character by character through Jml_EncodeChar, which falls back to a numbered reference that the
 * reader takes back as the same code. The only state kept between calls is a per-thread cache of
 * byte forms.
 */
#include "files/markup/jml_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

#include "objects/drawing/drawing_model.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"

namespace {

// The casts matter: toupper is undefined for negative values, which a plain char above 127 can
// have.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The index of the first match is the value. Null entries are gaps in the numbering and must be
// skipped, since a string view cannot be made from a null pointer.
template <std::size_t N>
std::optional<std::int32_t> lookup(const std::array<const char*, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] && equalsNoCase(names[i], text)) return static_cast<std::int32_t>(i);
    return std::nullopt;
}

// A word that is neither a known name nor a number comes out as 0, because Jml_Number finds no
// digits in it.
template <std::size_t N>
std::int32_t nameOrNumber(const std::array<const char*, N>& names, std::string_view text) {
    return lookup(names, text).value_or(Jml_Number(text));
}

// Answers null both for a value outside the table and for a gap inside it, so callers must test
// the result. The sign is tested before the cast, which would turn a negative value into a huge
// index.
template <std::size_t N>
const char* nameOf(const std::array<const char*, N>& names, std::int32_t v) {
    return v >= 0 && static_cast<std::size_t>(v) < N ? names[static_cast<std::size_t>(v)] : nullptr;
}

constexpr std::array<const char*, 8> kAligns = {"NOALIGN", "LEFT", "RIGHT",     "CENTER",
                                                "WORD",    "CHAR", "JUSTIFIED", "DISTRIBUTED"};
// The index is a bit position, not a value: "SUB" at 6 stands for 1 << 6 = 64.
constexpr std::array<const char*, 8> kAttrs = {"I", "B", "U", "O", "S", "SUP", "SUB", "R"};
constexpr std::array<const char*, 4> kAnchors = {"CHAR", "PARA", "PAGE", "PAPER"};
constexpr std::array<const char*, 3> kFlows = {"OCCUPIED", "TRANSPARENT", "ARRANGED"};
// "80" and "132" are names here, not numbers: "80" reads as 1.
constexpr std::array<const char*, 9> kPapers = {"USER", "80", "132",   "A4", "LETTER",
                                                "B5",   "B4", "LEGAL", "A3"};
constexpr std::array<const char*, 5> kBoxKinds = {"TABLE", "TEXTBOX", "MATH", "BUTTON",
                                                  "HYPERTEXT"};
constexpr std::array<const char*, 3> kMarks = {"MARK", "BEGIN", "END"};
constexpr std::array<const char*, 8> kColours = {"BLACK", "BLUE",   "GREEN",  "AQUA",
                                                 "RED",   "PURPLE", "YELLOW", "WHITE"};
// Row i is the colour kColours[i]; the two tables must keep the same order, since nearestColour
// answers an index into both.
constexpr int kRgb[8][3] = {{0, 0, 0},   {0, 0, 255},   {0, 128, 0},   {0, 255, 255},
                            {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
// The index is the control code itself, so a null holds the place of a code without a name.
// Removing one would shift all the codes after it.
constexpr std::array<const char*, 32> kCtrlNames = {
    nullptr,        nullptr,       nullptr,      nullptr,         nullptr,     nullptr,
    "BOOKMARK",     "DATEFORM",    "DATECODE",   "TAB",           "BOX",       "IMAGE",
    nullptr,        "ENTER",       "LINE",       "HIDDENCOMMENT", "HEADEND",   "FOOTNOTE",
    "AUTONUM",      "NEWNUM",      "PAGENUMPOS", "PAGENUMCTRL",   "MAILMERGE", "COMPOSE",
    "HYPEN",        "TOCMARK",     "INDEX",      nullptr,         "OUTLINE",   "REFERENCE",
    "KEEPWORDSPC1", "KEEPWORDSPC2"};
constexpr std::array<const char*, 7> kGroups = {"KOR", "ENG",     "HANJA", "JAPAN",
                                                "ETC", "SPECIAL", "USER"};

struct CodeRow {
    const char* name;
    int number;
};
constexpr CodeRow kCodeSets[] = {{"KSSM", 0},    {"KS", 1},      {"INTERNAL", 2}, {"SYSTEM", 3},
                                 {"UNICODE", 4}, {"JPNJIS", 5},  {"JPNSJIS", 6},  {"JPNKU", 7},
                                 {"CHINAGB", 8}, {"TAIWANBF", 9}};

}  // namespace

// Answers the table's own spelling, not the caller's: "ks" gives 1 and "KS". An unknown name gives
// a default JmlCodeSet.
JmlCodeSet Jml_CodeSetOfName(std::string_view name) {
    for (const CodeRow& row : kCodeSets)
        if (equalsNoCase(row.name, name)) return {row.number, row.name};
    return {};
}

// These case numbers are a different numbering from the code set numbers answered: conversion type
// 2 becomes code set 6. Type 1 and all unlisted ones are written as KS.
JmlCodeSet Jml_WriterCodeSet(int convCodeType) {
    switch (convCodeType) {
        case 0:
            return {0, "KSSM"};
        case 2:
            return {6, "JPNSJIS"};
        case 3:
            return {8, "CHINAGB"};
        case 4:
            return {9, "TAIWANBF"};
        default:
            return {1, "KS"};
    }
}

// Skips leading blanks, takes one sign and stops at the first character that is no digit, so
// "-12pt" gives -12 and text without digits gives 0. The sum is unsigned because a long number
// then wraps instead of overflowing a signed integer, which is undefined.
std::int32_t Jml_Number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // The sign is stepped over in both cases, but only a minus sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t Jml_AlignValue(std::string_view t) {
    return nameOrNumber(kAligns, t);
}
std::int32_t Jml_AnchorValue(std::string_view t) {
    return nameOrNumber(kAnchors, t);
}
std::int32_t Jml_FlowValue(std::string_view t) {
    return nameOrNumber(kFlows, t);
}
std::int32_t Jml_MarkKind(std::string_view t) {
    return nameOrNumber(kMarks, t);
}
// Text that is not a known kind counts as a number only if it starts with a digit; anything else,
// such as "-1" or an empty text, is 0, the table kind.
std::int32_t Jml_BoxKindValue(std::string_view t) {
    if (auto v = lookup(kBoxKinds, t)) return *v;
    return !t.empty() && std::isdigit(static_cast<unsigned char>(t[0])) ? Jml_Number(t) : 0;
}
// Has no fallback to a number, so the caller can tell an unknown paper from value 0, which is
// "USER".
std::optional<std::int32_t> Jml_PaperValue(std::string_view t) {
    return lookup(kPapers, t);
}
std::int32_t Jml_CtrlCodeId(std::string_view t) {
    return nameOrNumber(kCtrlNames, t);
}

// Joins the bits of a comma-separated list: "B, U" gives 1 << 1 | 1 << 2 = 6. Unknown words are
// passed over once another is known. A lone number is taken as the bits themselves, so "3" gives
// 3.
std::int32_t Jml_AttrBits(std::string_view text) {
    std::int32_t bits = 0;
    bool known = false;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view word = text.substr(0, comma);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        if (auto bit = lookup(kAttrs, word)) {
            bits |= 1 << *bit;
            known = true;
        }
        // Leaves before the text is cut, so a lone number is still there for Jml_Number below.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return known ? bits : Jml_Number(text);
}

// The table must be searched before the test for a leading H. A heading missing from it, such as
// "H3", and any other word in H get the default size; the rest is read as a number.
std::int32_t Jml_SizeValue(std::string_view text) {
    static constexpr struct {
        const char* name;
        std::int32_t size;
    } kSizes[] = {{"H1", 150}, {"H2", 200}, {"H4", 300}, {"H5", 375}, {"H6", 500}, {"H7", 725}};
    for (const auto& s : kSizes)
        if (equalsNoCase(s.name, text)) return s.size;
    if (!text.empty() && (text[0] == 'H' || text[0] == 'h')) return kJmlDefaultSize;
    return Jml_Number(text);
}

namespace {

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Takes exactly six hexadecimal digits, with or without '#', and picks the palette entry with the
// smallest sum of channel differences. "FF8000" is 127 from yellow and 128 from red, so it gives
// 6. Equal distances keep the lower index.
std::optional<std::int32_t> nearestColour(std::string_view hex) {
    if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
    if (hex.size() != 6) return std::nullopt;
    int rgb[3];
    for (int k = 0; k < 3; ++k) {
        const auto hi = hexDigit(hex[2 * k]), lo = hexDigit(hex[2 * k + 1]);
        if (!hi || !lo) return std::nullopt;
        rgb[k] = *hi * 16 + *lo;
    }
    // The starting distance only has to exceed the largest possible sum, 3 * 255 = 765, so that
    // the first entry is always taken.
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < 8; ++i) {
        const int d = std::abs(rgb[0] - kRgb[i][0]) + std::abs(rgb[1] - kRgb[i][1]) +
                      std::abs(rgb[2] - kRgb[i][2]);
        if (d < bestDistance) best = i, bestDistance = d;
    }
    // A light colour that is not quite white reads better as yellow than as
    // white, which would vanish on the page.
    if (best == 7 && rgb[2] < 250) best = 6;
    return best;
}

}  // namespace

// Tries the plain name first, then a name after "H" or "H_". Only the "H_" form accepts
// hexadecimal: "H_RED" and "H_FF0000" both give 4. Six hexadecimal digits after "H_" are a colour
// even when they are all decimal; shorter digits, as in "H_3", are an index.
std::int32_t Jml_ColourIndex(std::string_view text) {
    if (auto v = lookup(kColours, text)) return *v;
    if (text.size() > 1 && (text[0] == 'H' || text[0] == 'h')) {
        std::string_view rest = text.substr(1);
        // Reading rest[0] is valid because the text was found to be longer than one character.
        if (rest[0] == '_') {
            rest.remove_prefix(1);
            if (auto v = lookup(kColours, rest)) return *v;
            if (auto v = nearestColour(rest)) return *v;
            return Jml_Number(rest);
        }
        if (auto v = lookup(kColours, rest)) return *v;
    }
    return Jml_Number(text);
}

const char* Jml_AlignName(std::int32_t v) {
    return nameOf(kAligns, v);
}
const char* Jml_AnchorName(std::int32_t v) {
    return nameOf(kAnchors, v);
}
const char* Jml_FlowName(std::int32_t v) {
    return nameOf(kFlows, v);
}
const char* Jml_BoxKindName(std::int32_t v) {
    return nameOf(kBoxKinds, v);
}
const char* Jml_MarkName(std::int32_t v) {
    return nameOf(kMarks, v);
}
const char* Jml_PaperName(std::int32_t v) {
    return nameOf(kPapers, v);
}
const char* Jml_ColourName(std::int32_t v) {
    return nameOf(kColours, v);
}
const char* Jml_CtrlCodeName(int code) {
    return nameOf(kCtrlNames, code);
}
const char* Jml_AttrName(int bit) {
    return nameOf(kAttrs, bit);
}
const char* Jml_GroupName(int group) {
    return nameOf(kGroups, group);
}

namespace {

// Shape kinds 0-10 by element; the freehand kind (11) is written as a
// polygon, and the mixed kind (10) shares the curve's element.
constexpr std::array<const char*, 11> kShapeElements = {
    "DRAWCONTAINER", "DRAWLINE",  "DRAWQUADRANGLE", "DRAWELLIPSE", "DRAWARC",  "DRAWPOLYGON",
    "DRAWTEXTBOX",   "DRAWCURVE", "DRAWELLIPSE2",   "DRAWARC2",    "DRAWCURVE"};

}  // namespace

// Kind 11 lies past the table and gives null, so a caller must choose the polygon's kind itself
// before asking.
const char* Jml_ShapeElementName(int kind) {
    return nameOf(kShapeElements, kind);
}

// Stops before the last entry, so the shared "DRAWCURVE" reads as 7 and never as 10. Unlike the
// attribute words, element names must match in case.
int Jml_ShapeKindOfElement(std::string_view name) {
    for (std::size_t k = 0; k < 10; ++k)
        if (name == kShapeElements[k]) return static_cast<int>(k);
    return -1;
}

// --- Text ---------------------------------------------------------------------------------

namespace {

// Bounds the part of an entity that is looked at, counting a leading '#' but not the '&'.
constexpr std::size_t kEntityNameLimit = 19;

// The 65 Latin-1 names, case-sensitive, with their ISO 8859-1 codes.
constexpr struct {
    const char* name;
    char16_t code;
} kLatin1[] = {{"AElig", 198},  {"Aacute", 193}, {"Acirc", 194},  {"Agrave", 192}, {"Aring", 197},
               {"Atilde", 195}, {"Auml", 196},   {"Ccedil", 199}, {"ETH", 208},    {"Eacute", 201},
               {"Ecirc", 202},  {"Egrave", 200}, {"Euml", 203},   {"Iacute", 205}, {"Icirc", 206},
               {"Igrave", 204}, {"Iuml", 207},   {"Ntilde", 209}, {"Oacute", 211}, {"Ocirc", 212},
               {"Ograve", 210}, {"Oslash", 216}, {"Otilde", 213}, {"Ouml", 214},   {"THORN", 222},
               {"Uacute", 218}, {"Ucirc", 219},  {"Ugrave", 217}, {"Uuml", 220},   {"Yacute", 221},
               {"aacute", 225}, {"acirc", 226},  {"aelig", 230},  {"agrave", 224}, {"aring", 229},
               {"atilde", 227}, {"auml", 228},   {"ccedil", 231}, {"eacute", 233}, {"ecirc", 234},
               {"egrave", 232}, {"eth", 240},    {"euml", 235},   {"iacute", 237}, {"icirc", 238},
               {"igrave", 236}, {"iuml", 239},   {"ntilde", 241}, {"oacute", 243}, {"ocirc", 244},
               {"ograve", 242}, {"oslash", 248}, {"otilde", 245}, {"ouml", 246},   {"szlig", 223},
               {"thorn", 254},  {"uacute", 250}, {"ucirc", 251},  {"ugrave", 249}, {"uuml", 252},
               {"yacute", 253}, {"yuml", 255},   {"copy", 169},   {"reg", 174},    {"nbsp", 32}};

// A blank or line end closes an entity as well as ';' does, so a bare '&' in running text cannot
// swallow the words after it.
bool isEntityStop(char c) {
    return c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A Unicode character as the internal code has it; 〓 when it has none.
HChar unicodeChar(std::uint64_t value) {
    if (value > 0x10FFFF) return kInternalReplacement;
    return Code_FromUnicode(static_cast<char32_t>(value));
}

// A numeric reference: "&#n;" is the internal code n, as the format has
// always written it; a number beyond 16 bits can be no internal code and
// is the Unicode character it names, as "&#xhhhh;" (hexadecimal) is.
HChar numberedChar(std::string_view digits) {
    const bool hex = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hex) digits.remove_prefix(1);
    const bool plain = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
    });
    // With anything but digits left, only the leading number counts, cut to 16 bits: "12a" gives
    // 12, and no digits at all give 0.
    if (!plain) return static_cast<HChar>(Jml_Number(digits) & 0xFFFF);
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // Capping each step at 0x110000, one past the last Unicode character, keeps a long run of
        // digits from overflowing. The capped value then becomes the replacement character.
        value = std::min<std::uint64_t>(value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d),
                                        0x110000);
    }
    // This makes "&#65;" the internal code 65, "&#x41;" the Unicode character 0x41, and "&#70000;"
    // a Unicode character too, since it exceeds 16 bits.
    if (hex || value > 0xFFFF) return unicodeChar(value);
    return static_cast<HChar>(value);
}

// The entity after '&' at bytes[at]; appends its value and answers where
// reading goes on.
std::size_t decodeEntity(std::string_view bytes, std::size_t at, HString& out) {
    std::size_t end = at;
    while (end < bytes.size() && !isEntityStop(bytes[end])) ++end;
    // The name is cut to the limit, but the position to go on from is taken from the full run, so
    // reading never resumes inside an entity.
    const std::string_view name = bytes.substr(at, std::min(end - at, kEntityNameLimit));
    // A closing ';' belongs to the entity and is skipped; a blank does not and stays in the text,
    // so "&lt b" becomes "< b".
    const std::size_t next = end < bytes.size() && bytes[end] == ';' ? end + 1 : end;
    if (name.empty()) {
        out += u'&';
    } else if (name[0] == '#') {
        out += numberedChar(name.substr(1));
    } else if (equalsNoCase(name, "LT")) {
        out += u'<';
    } else if (equalsNoCase(name, "GT")) {
        out += u'>';
    } else if (equalsNoCase(name, "AMP")) {
        out += u'&';
    } else if (equalsNoCase(name, "QUOT")) {
        out += u'"';
    } else if (std::isalpha(static_cast<unsigned char>(name[0]))) {
        // An alphabetic name that is not in the table keeps this blank as its value.
        HChar value = u' ';
        // Case matters here, unlike for the four names above: "Auml" and "auml" are different
        // letters. The entry with code 32 is a plain blank and needs no conversion.
        for (const auto& e : kLatin1)
            if (name == e.name) value = e.code == 32 ? u' ' : Code_UnicodeToChar(e.code, 0x10101);
        out += value;
    } else {
        // Something like "&5" is not an entity, so the '&' and the characters after it are put
        // back as text.
        out += u'&';
        for (const char c : name) out += static_cast<HChar>(static_cast<unsigned char>(c));
    }
    return next;
}

// Unknown numbers and the internal, Unicode and system sets have no byte code used here, so they
// are handled as Johab. Reading and writing both go through this choice, which keeps them in
// agreement.
TextCode textCodeOf(int codeSet) {
    const auto code = TextCode_FromNumber(codeSet);
    if (!code || *code == TextCode::Internal || *code == TextCode::Unicode ||
        *code == TextCode::System)
        return TextCode::Johab;
    return *code;
}

// One-byte text with entities: plain runs convert in one piece.
void decodeOneByteRun(std::string_view bytes, TextCode code, HString& out) {
    std::string run;
    auto flush = [&] {
        if (!run.empty()) out += Code_BytesToHStr(code, run);
        run.clear();
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        if (c == '&') {
            // The gathered run must be converted before the entity appends its own value, or the
            // two would change places.
            flush();
            i = decodeEntity(bytes, i + 1, out);
            continue;
        }
        // Control bytes other than tab become blanks. The unsigned cast keeps bytes above 127,
        // which may be negative as char, from being taken for control bytes.
        run += static_cast<unsigned char>(c) < 32 && c != '\t' ? ' ' : c;
        ++i;
    }
    flush();
}

// ISO-2022-JP: two-byte runs between the shifts convert as JIS, the rest
// as one-byte text with entities.
void decodeJis(std::string_view bytes, HString& out) {
    std::size_t i = 0;
    std::size_t runStart = 0;
    bool twoByte = false;
    // A run is cut out without its shifts, so a two-byte run gets a pair put round it again before
    // conversion. It is not searched for entities, because the byte for '&' can be half of a
    // character there.
    auto flush = [&](std::size_t end) {
        const std::string_view run = bytes.substr(runStart, end - runStart);
        if (twoByte)
            out += Code_BytesToHStr(TextCode::Jis, "\x1b$B" + std::string(run) + "\x1b(B");
        else
            decodeOneByteRun(run, TextCode::EucJp, out);
    };
    while (i < bytes.size()) {
        if (bytes[i] != 0x1B) {
            ++i;
            continue;
        }
        const std::string_view rest = bytes.substr(i);
        std::size_t skip = 0;
        bool enter = twoByte;
        if (rest.starts_with("\x1b$B") || rest.starts_with("\x1b$@")) skip = 3, enter = true;
        if (rest.starts_with("\x1b$(D")) skip = 4, enter = true;
        if (rest.starts_with("\x1b(B") || rest.starts_with("\x1b(J")) skip = 3, enter = false;
        // An escape that is no known shift stays in the current run and does not change the mode.
        if (!skip) {
            ++i;
            continue;
        }
        // The run before the shift must be converted while twoByte still describes it; only then
        // do the mode and the start of the next run change.
        flush(i);
        twoByte = enter;
        i += skip;
        runStart = i;
    }
    flush(bytes.size());
}

// The byte forms of every character in one code set, found once: the
// writer asks for each character of a document.
class FormCache {
  public:
    // A slot is 0 until asked for, then either 0x10000 plus the form or 0x20000 for no form. The
    // marker bits let a form of 0 and a missing form be remembered too, so each character is
    // converted at most once per table.
    std::optional<unsigned> form(TextCode code, HChar ch) {
        auto& table = tables_[static_cast<std::size_t>(code) & 15];
        // A table takes 256 KB, so it is made only when its code is first used. With 65536 slots,
        // each 16-bit character indexes it directly.
        if (!table) table = std::make_unique<std::vector<std::uint32_t>>(65536, 0);
        std::uint32_t& slot = (*table)[ch];
        if (slot == 0) {
            // A form that reads back as another character (a replacement)
            // is no form.
            const auto f = Code_CharByteForm(code, ch);
            const bool exact = f && *f <= 0xFFFF && Code_CharFromByteForm(code, *f) == ch;
            slot = exact ? (*f | 0x10000u) : 0x20000u;
        }
        if (slot & 0x20000u) return std::nullopt;
        return slot & 0xFFFFu;
    }

  private:
    std::array<std::unique_ptr<std::vector<std::uint32_t>>, 16> tables_;
};

// One cache per thread, so the tables are filled without a lock.
FormCache& forms() {
    thread_local FormCache cache;
    return cache;
}

}  // namespace

// Code set 5 is the one that switches between one-byte and two-byte runs by escapes, so it has a
// reader of its own; the others convert as a single code.
HString Jml_DecodeText(std::string_view bytes, int codeSet) {
    HString out;
    if (codeSet == 5)
        decodeJis(bytes, out);
    else
        decodeOneByteRun(bytes, textCodeOf(codeSet), out);
    return out;
}

// Control characters, tab included, are dropped. The markup characters are replaced before the
// ASCII test, which would otherwise write them raw.
void Jml_EncodeChar(HChar ch, int codeSet, std::string& out) {
    if (ch < 32) return;
    switch (ch) {
        case u'<':
            out += "&lt;";
            return;
        case u'>':
            out += "&gt;";
            return;
        case u'&':
            out += "&amp;";
            return;
        case u'"':
            out += "&quot;";
            return;
        case u'\'':
            out += '\'';
            return;
        default:
            break;
    }
    if (ch < 128) {
        out += static_cast<char>(ch);
        return;
    }
    const auto form = forms().form(textCodeOf(codeSet), ch);
    if (form) {
        // The high byte goes first, and only when there is one: form 0xB0A1 writes B0 then A1.
        if (*form > 0xFF) out += static_cast<char>(*form >> 8);
        out += static_cast<char>(*form & 0xFF);
        return;
    }
    // Writes the internal code in decimal. It is never above 65535, so numberedChar reads it back
    // as the same code and not as a Unicode character.
    out += "&#" + std::to_string(static_cast<unsigned>(ch)) + ";";
}

std::string Jml_EncodeText(HStringView text, int codeSet) {
    std::string out;
    for (const HChar ch : text) Jml_EncodeChar(ch, codeSet, out);
    return out;
}

// The array is static, so the span stays valid after the return.
std::span<const JmlFlagName> Jml_DrawFlagNames() {
    static constexpr JmlFlagName kNames[] = {{"ROUNDEDGE", kEtcRoundEdge},
                                             {"PANEDGE", kEtcPie},
                                             {"HALFCIRCLEEDGE", kEtcHalfCircle},
                                             {"AUTOSIZEBITMAP", kEtcAutoSizeBitmap},
                                             {"VERALIGN", kEtcVertAlign}};
    return kNames;
}
