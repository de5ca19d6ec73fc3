/*
 * Turns raw source text into lines, tokens, numbers and style bits for the parsers. LineReader
 * hands out one line at a time and keeps the count that its faults are labelled with. The free
 * functions know nothing of files or lines: they answer a fault text or an empty optional, and the
 * caller passes the reason to the reader's fail to get it recorded with a place.
 */
#include "platform/resources/tool/res_source_lex.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/resources/res_records.h"
#include "platform/utf8_cut.h"

namespace ressrc {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The style bits that templates may name, with the values the window layer
// gives them.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 54> kStyleNames = {{
    {"BS_3STATE", 0x5},
    {"BS_AUTO3STATE", 0x6},
    {"BS_AUTOCHECKBOX", 0x3},
    {"BS_AUTORADIOBUTTON", 0x9},
    {"BS_CHECKBOX", 0x2},
    {"BS_DEFPUSHBUTTON", 0x1},
    {"BS_GROUPBOX", 0x7},
    {"BS_PUSHBUTTON", 0x0},
    {"BS_RADIOBUTTON", 0x4},
    {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_DROPDOWN", 0x2},
    {"CBS_DROPDOWNLIST", 0x3},
    {"CBS_SIMPLE", 0x1},
    {"CBS_SORT", 0x100},
    {"DS_CENTER", 0x800},
    {"DS_MODALFRAME", 0x80},
    {"DS_SETFONT", 0x40},
    {"ES_AUTOHSCROLL", 0x80},
    {"ES_AUTOVSCROLL", 0x40},
    {"ES_CENTER", 0x1},
    {"ES_LEFT", 0x0},
    {"ES_MULTILINE", 0x4},
    {"ES_NUMBER", 0x2000},
    {"ES_PASSWORD", 0x20},
    {"ES_READONLY", 0x800},
    {"ES_RIGHT", 0x2},
    {"LBS_EXTENDEDSEL", 0x800},
    {"LBS_MULTIPLESEL", 0x8},
    {"LBS_NOINTEGRALHEIGHT", 0x100},
    {"LBS_NOTIFY", 0x1},
    {"LBS_SORT", 0x2},
    {"LBS_USETABSTOPS", 0x80},
    {"LBS_WANTKEYBOARDINPUT", 0x400},
    {"SBS_HORZ", 0x0},
    {"SBS_VERT", 0x1},
    {"SS_CENTER", 0x1},
    {"SS_ETCHEDHORZ", 0x10},
    {"SS_LEFT", 0x0},
    {"SS_NOPREFIX", 0x80},
    {"SS_NOTIFY", 0x100},
    {"SS_RIGHT", 0x2},
    {"WS_BORDER", 0x00800000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_CHILD", 0x40000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_EX_CLIENTEDGE", 0x200},
    {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_GROUP", 0x00020000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_POPUP", 0x80000000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_VSCROLL", 0x00200000},
}};

// A new name must go in at its sorted position and the array size must grow with it. A size that
// is too large leaves empty names at the end, which fails this check as well.
static_assert(std::is_sorted(kStyleNames.begin(), kStyleNames.end()),
              "the style names are looked up by halving");

std::optional<std::uint32_t> styleByName(std::string_view name) {
    const auto it =
        std::lower_bound(kStyleNames.begin(), kStyleNames.end(), name,
                         [](const auto& entry, std::string_view key) { return entry.first < key; });
    // lower_bound gives the first name not less than the key, which may be a different name, so
    // equality has to be tested.
    if (it == kStyleNames.end() || it->first != name) return std::nullopt;
    return it->second;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Keeps a view of contents and a reference to faults, so both must outlive the reader.
LineReader::LineReader(std::string_view contents, std::string name, Diagnostics& faults)
    : rest_(contents), name_(std::move(name)), faults_(faults) {
    // Left in place, the mark would become part of the first line, and a number there would no
    // longer be at its start.
    if (rest_.starts_with(kBom)) rest_.remove_prefix(kBom.size());
}

// The line is a view into the contents, not a copy. "a\nb\n" gives two lines, as nothing remains
// after the last LF; a last line without LF is still returned.
bool LineReader::next(std::string_view& line) {
    if (rest_.empty()) return false;
    const auto eol = rest_.find('\n');
    line = rest_.substr(0, eol);
    rest_ = eol == std::string_view::npos ? std::string_view() : rest_.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Counts blank and comment lines too, so the number matches what an editor shows. It is 0
    // until the first call.
    ++lineNo_;
    return true;
}

bool LineReader::failAt(int line, const std::string& reason) {
    faults_.push_back(name_ + ":" + std::to_string(line) + ": " + reason);
    return false;
}

bool IsBlankOrComment(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

// Appends to out without clearing it; after a fault, out keeps whatever was resolved before the
// bad escape.
std::string Unescape(std::string_view raw, bool quotes, std::string& out) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // Steps onto the character after the backslash, and must check that there is one before
        // reading it.
        if (++i == raw.size()) return "a '\\' ends the text";
        switch (raw[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                if (quotes) {
                    out += '"';
                    break;
                }
                [[fallthrough]];
            default:
                return quotes ? "unknown escape (only \\n, \\t, \\\" and \\\\ are known)"
                              : "unknown escape (only \\n, \\t and \\\\ are known)";
        }
    }
    return {};
}

// Appends to out, so the caller supplies an empty vector for each line; tokens found before a
// fault stay in it.
std::string Tokenize(std::string_view line, std::vector<Token>& out) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            // A backslash skips the next character as well, so an escaped quote does not close the
            // text. In "a\"b" the index goes 1, 2, 4, 5 and stops at the last quote.
            std::size_t end = i + 1;
            while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
            // A backslash at the very end of the line carries the index one past the size, hence
            // >= and not ==.
            if (end >= line.size()) return "a quoted text is not closed";
            Token token{Token::Kind::String, {}};
            if (auto fault = Unescape(line.substr(i + 1, end - i - 1), true, token.text);
                !fault.empty())
                return fault;
            if (!Utf8_IsValid(token.text)) return "a quoted text is not valid UTF-8";
            out.push_back(std::move(token));
            i = end + 1;
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#')
                return "a blank must follow a quoted text";
            continue;
        }
        // The character at i is no blank, quote or '#', so the word has at least one character and
        // the outer loop moves on.
        std::size_t end = i;
        while (end < line.size() && !isBlank(line[end]) && line[end] != '"' && line[end] != '#')
            ++end;
        out.push_back({Token::Kind::Word, std::string(line.substr(i, end - i))});
        i = end;
    }
    return {};
}

std::optional<std::int64_t> ParseNumber(std::string_view word, std::int64_t min, std::int64_t max) {
    bool negative = false;
    if (word.starts_with('-')) {
        negative = true;
        word.remove_prefix(1);
    }
    int base = 10;
    if (word.starts_with("0x") || word.starts_with("0X")) {
        base = 16;
        word.remove_prefix(2);
    }
    // The limit of ten digits, leading zeros included, lets 4294967295 through and keeps the sum
    // far below the int64 limit, so the loop needs no overflow test.
    if (word.empty() || word.size() > 10) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : word) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
    }
    if (negative) value = -value;
    // Tested after the sign is applied: "-0x10" becomes -16 and is refused when min is 0.
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseFlags(std::string_view word, std::string& bad) {
    std::uint32_t flags = 0;
    while (true) {
        const auto bar = word.find('|');
        const std::string_view part = word.substr(0, bar);
        // Names are tried before numbers. "WS_CHILD|0x3" gives 0x40000000, then 0x40000003. An
        // empty part, as in "a||b", is neither, so it fails and leaves bad empty.
        if (auto named = styleByName(part))
            flags |= *named;
        else if (auto number = ParseNumber(part, 0, 0xFFFFFFFF))
            flags |= static_cast<std::uint32_t>(*number);
        else {
            bad = std::string(part);
            return std::nullopt;
        }
        if (bar == std::string_view::npos) return flags;
        word.remove_prefix(bar + 1);
    }
}

// A text without a mark passes; when both faults apply, the mark at the end is the one reported.
std::string CheckDisplayText(std::string_view text) {
    const AccessKeyScan scan = Res_ScanAccessKeys(text);
    if (scan.endsWithMark) return "an '&' ends the text (write && for an ampersand)";
    if (scan.marks > 1) return "the text marks more than one access key with '&'";
    return {};
}

}  // namespace ressrc
