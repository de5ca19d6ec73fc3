/*
 * Splits INI text into lines, classifies each one and keeps its text and ending apart, so that
 * joining them again gives back the input bytes. Lookups and edits share that list: findSection
 * gives a range of line indexes, and the callers walk or change the lines within it. Inserted
 * lines pass through the same classification as parsed ones, so later lookups find them. An insert
 * or erase shifts the indexes, so a range must not be used after one.
 */
#include "platform/ini_document.h"

#include <algorithm>

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// CR counts as blank because parse strips only the one before an LF; any other CR stays in the
// line's text and is trimmed here.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isQuote(char c) {
    return c == '"' || c == '\'';
}

// Removes one pair only, so ""a"" gives "a", and the size test keeps a lone quote as it is.
// Ini_QuoteValue relies on this.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

using Line = IniDocument::Line;
using Kind = IniDocument::Kind;

// Classifies one line. Answers the reason when it is malformed.
std::string_view classify(Line& line, bool inSection) {
    // On a malformed line kind is left alone and only the reason is returned; parse then sets the
    // kind.
    const std::string_view body = trim(line.text);
    if (body.empty()) {
        line.kind = Kind::Blank;
    } else if (body.front() == ';' || body.front() == '#') {
        line.kind = Kind::Comment;
    } else if (body.front() == '[') {
        const auto close = body.find(']');
        if (close == std::string_view::npos) return "unclosed '['";
        line.kind = Kind::Section;
        line.name = trim(body.substr(1, close - 1));
    } else {
        // The first '=' splits the line, so "a=b=c" is key a with value b=c. The search runs on
        // the untrimmed text because valueAt must index into that.
        const auto eq = line.text.find('=');
        if (eq == std::string::npos)
            return inSection ? "no '=' in the line" : "text before the first section";
        if (!inSection) return "entry before the first section";
        const std::string_view key = trim(std::string_view(line.text).substr(0, eq));
        if (key.empty()) return "no key before '='";
        line.kind = Kind::Entry;
        line.name = key;
        // Skipping the blanks lets set keep them: in "a = b" the '=' is at 2 and valueAt ends at
        // 4.
        line.valueAt = eq + 1;
        while (line.valueAt < line.text.size() && isBlank(line.text[line.valueAt])) ++line.valueAt;
    }
    // An empty reason means the line was well formed.
    return {};
}

std::string_view valueOf(const Line& line) {
    return unquote(trim(std::string_view(line.text).substr(line.valueAt)));
}

}  // namespace

bool Ini_SameName(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// Appending into one string, rather than adding temporaries, also keeps
// GCC 12's overlap warning from misfiring in optimised builds.
static std::string enclosed(char open, std::string_view text, char close) {
    std::string out;
    out.reserve(text.size() + 2);
    out += open;
    out += text;
    out += close;
    return out;
}

std::string Ini_QuoteValue(std::string_view value) {
    // A value that already has quotes gets a second pair, since reading strips one. An empty value
    // needs none, and blanks inside a value are left bare because only the ends are trimmed.
    const bool quote =
        !value.empty() &&
        (isBlank(value.front()) || isBlank(value.back()) ||
         (value.size() >= 2 && isQuote(value.front()) && value.back() == value.front()));
    return quote ? enclosed('"', value, '"') : std::string(value);
}

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    if (bytes.starts_with(kBom)) {
        doc.bom_ = true;
        bytes.remove_prefix(kBom.size());
    }
    bool inSection = false;
    while (!bytes.empty()) {
        const auto eol = bytes.find('\n');
        Line line;
        // Without a further LF, eol is npos and substr takes the rest, which becomes a last line
        // with an empty ending.
        line.text = bytes.substr(0, eol);
        if (eol != std::string_view::npos) {
            const bool crlf = !line.text.empty() && line.text.back() == '\r';
            if (crlf) line.text.pop_back();
            line.ending = std::string_view(crlf ? "\r\n" : "\n");
        }
        bytes = eol == std::string_view::npos ? std::string_view() : bytes.substr(eol + 1);
        const std::string_view reason = classify(line, inSection);
        if (!reason.empty()) {
            line.kind = Kind::Malformed;
            // The line is not yet in lines_, so size + 1 is its 1-based number. The numbers are
            // those at parsing; later edits do not update them.
            doc.malformed_.push_back({static_cast<int>(doc.lines_.size() + 1), reason});
        }
        // Once a header is seen this stays true. An unclosed '[' starts no section, so the entries
        // after it still belong to the section before.
        inSection = inSection || line.kind == Kind::Section;
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

std::size_t IniDocument::sectionEnd(std::size_t header) const {
    // Comments and blank lines above the next header count as part of this section, and the last
    // section runs to the end of the file.
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return i;
}

std::optional<std::pair<std::size_t, std::size_t>> IniDocument::findSection(
    std::string_view name) const {
    // Header names were trimmed by classify, so the asked name must be trimmed as well to compare
    // equal.
    name = trim(name);
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && Ini_SameName(lines_[i].name, name))
            return std::pair{i, sectionEnd(i)};
    return std::nullopt;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const {
    const auto range = findSection(section);
    if (!range) return std::nullopt;
    key = trim(key);
    // Starts past the header and stops at the section's end, so keys in a later section of the
    // same name are not seen.
    for (std::size_t i = range->first + 1; i < range->second; ++i)
        if (lines_[i].kind == Kind::Entry && Ini_SameName(lines_[i].name, key))
            return std::string(valueOf(lines_[i]));
    return std::nullopt;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> out;
    const auto range = findSection(section);
    if (!range) return out;
    for (std::size_t i = range->first + 1; i < range->second; ++i) {
        const Line& line = lines_[i];
        if (line.kind != Kind::Entry) continue;
        // Keys differing only in case are one key; the spelling met first is kept, matching the
        // line that get would use.
        const bool seen = std::ranges::any_of(
            out, [&](const std::string& key) { return Ini_SameName(key, line.name); });
        if (!seen) out.push_back(line.name);
    }
    return out;
}

// New lines follow the file's own habit; ties and empty files take LF.
std::string IniDocument::newLineEnding() const {
    const auto crlf =
        std::ranges::count_if(lines_, [](const Line& l) { return l.ending == "\r\n"; });
    const auto lf = std::ranges::count_if(lines_, [](const Line& l) { return l.ending == "\n"; });
    return crlf > lf ? "\r\n" : "\n";
}

void IniDocument::endLastLine() {
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = newLineEnding();
}

void IniDocument::insertLine(std::size_t at, std::string text) {
    // A last line without an ending would otherwise run together with the new one: "a=1" and "b=2"
    // would be written as "a=1b=2".
    if (at > 0 && lines_[at - 1].ending.empty()) lines_[at - 1].ending = newLineEnding();
    Line line;
    line.text = std::move(text);
    line.ending = newLineEnding();
    // Fills in kind, name and valueAt. Passing true lets an entry be accepted, since set adds
    // entries only below a header.
    classify(line, true);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    section = trim(section);
    key = trim(key);
    const auto range = findSection(section);
    if (!range) {
        // The missing section goes at the end of the file, as separator, header and entry in that
        // order. An empty file, or one ending in a blank line, gets no separator.
        endLastLine();
        // A blank line between sections, as the files are usually written.
        if (!lines_.empty() && lines_.back().kind != Kind::Blank) insertLine(lines_.size(), "");
        insertLine(lines_.size(), enclosed('[', section, ']'));
        insertLine(lines_.size(), std::string(key) + "=" + Ini_QuoteValue(value));
        return;
    }
    for (std::size_t i = range->first + 1; i < range->second; ++i) {
        Line& line = lines_[i];
        // Only the text from valueAt on is replaced: "Key = 1" set to 2 becomes "Key = 2", and
        // valueAt still holds because the part before it is unchanged. Only the first match is
        // rewritten, the one get reads.
        if (line.kind == Kind::Entry && Ini_SameName(line.name, key)) {
            // Keep the line's own spelling of the key and its spacing.
            line.text = line.text.substr(0, line.valueAt) + Ini_QuoteValue(value);
            return;
        }
    }
    // Steps back over trailing blank lines so that the new entry joins the others and the gap
    // before the next section stays. With [A], a=1, a blank line and [B], at goes from 3 to 2. It
    // never passes the header.
    std::size_t at = range->second;
    while (at > range->first + 1 && lines_[at - 1].kind == Kind::Blank) --at;
    insertLine(at, std::string(key) + "=" + Ini_QuoteValue(value));
}

void IniDocument::removeKey(std::string_view section, std::string_view key) {
    const auto range = findSection(section);
    if (!range) return;
    key = trim(key);
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(range->first + 1);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(range->second);
    // remove_if keeps the order of the remaining lines, so comments, blank and malformed lines in
    // the section stay in place.
    lines_.erase(std::remove_if(first, last,
                                [&](const Line& line) {
                                    return line.kind == Kind::Entry && Ini_SameName(line.name, key);
                                }),
                 last);
}

void IniDocument::removeSection(std::string_view section) {
    // Searches afresh after each erase because the indexes have shifted. Every pass removes at
    // least a header, so the loop ends; comments above the next header go too.
    while (const auto range = findSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->first),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->second));
    }
}

std::string IniDocument::serialize() const {
    // The byte-order mark is kept outside the lines and put back first, only when the input had
    // one.
    std::string out(bom_ ? kBom : std::string_view());
    for (const Line& line : lines_) {
        out += line.text;
        out += line.ending;
    }
    return out;
}
