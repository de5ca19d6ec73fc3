#include "files/markup/sgml_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/trace.h"

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kMaxKeyword = 99;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The ISO-2022-JP shift state after the byte at i, an ESC: the sequences
// ESC $ B, ESC $ @ and ESC $ ( D enter two-byte mode, ESC ( B and ESC ( J
// leave it; any other ESC keeps the state.
bool shiftAfterEsc(std::string_view b, std::size_t i, bool twoByte) {
    auto at = [&b](std::size_t k) { return k < b.size() ? b[k] : '\0'; };
    if (at(i + 1) == '$' && (at(i + 2) == 'B' || at(i + 2) == '@')) return true;
    if (at(i + 1) == '$' && at(i + 2) == '(' && at(i + 3) == 'D') return true;
    if (at(i + 1) == '(' && (at(i + 2) == 'B' || at(i + 2) == 'J')) return false;
    return twoByte;
}

enum class TokKind : std::uint8_t { kText, kStart, kEnd, kDeclaration };

struct Token {
    TokKind kind;
    std::uint32_t begin;
    std::uint32_t end;
    std::int32_t nameId = 0;     // start and end tags
    std::uint32_t attrFrom = 0;  // start tags: where the attributes begin
};

// Splits the input into text runs, tags and declarations, keeping the
// shift state across them.
class Tokenizer {
  public:
    Tokenizer(std::string_view bytes, SgmlTree& tree) : b_(bytes), tree_(tree) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        while (pos_ < b_.size()) {
            if (!twoByte_ && markupStartsAt(pos_)) {
                tokens.push_back(b_[pos_ + 1] == '!' ? declaration() : tag());
                continue;
            }
            if (b_[pos_] == '\r' || b_[pos_] == '\n') {
                ++pos_;  // a line end at the start of a text run is not text
                continue;
            }
            tokens.push_back(text());
        }
        return tokens;
    }

    // A tag's bytes with its line ends made blanks, and whether each byte
    // is two-byte text (never markup).
    static void tagString(std::string_view bytes, std::string& out, std::vector<bool>& literal) {
        out.assign(bytes);
        literal.assign(bytes.size(), false);
        bool twoByte = false;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == kEsc) twoByte = shiftAfterEsc(bytes, i, twoByte);
            literal[i] = twoByte;
            if (!twoByte && (out[i] == '\r' || out[i] == '\n')) out[i] = ' ';
        }
    }

  private:
    bool markupStartsAt(std::size_t i) const {
        if (b_[i] != '<' || i + 1 >= b_.size()) return false;
        const char c = b_[i + 1];
        return c == '!' || c == '/' || isAsciiLetter(c);
    }

    void step() {
        if (b_[pos_] == kEsc) twoByte_ = shiftAfterEsc(b_, pos_, twoByte_);
        ++pos_;
    }

    Token text() {
        const auto begin = static_cast<std::uint32_t>(pos_);
        while (pos_ < b_.size() && (twoByte_ || !markupStartsAt(pos_))) step();
        return {TokKind::kText, begin, static_cast<std::uint32_t>(pos_)};
    }

    Token declaration() {
        const std::size_t begin = pos_;
        std::size_t end = std::string_view::npos;
        if (b_.substr(begin + 2, 2) == "--") {
            const std::size_t close = b_.find("-->", begin + 4);
            if (close != std::string_view::npos) end = close + 3;
        }
        if (end == std::string_view::npos) {
            const std::size_t close = b_.find('>', begin);
            end = close == std::string_view::npos ? b_.size() : close + 1;
        }
        while (pos_ < end) step();
        return {TokKind::kDeclaration, static_cast<std::uint32_t>(begin),
                static_cast<std::uint32_t>(end)};
    }

    // From '<' to the first '>' outside quotes and two-byte text. A quote
    // opens a quoted part only after a blank or '='; any quote closes it.
    Token tag() {
        const std::size_t begin = pos_;
        step();
        bool quoted = false;
        char prev = '<';
        while (pos_ < b_.size()) {
            char c = b_[pos_];
            step();
            if (twoByte_ || c == kEsc) {
                prev = c;
                continue;
            }
            if (c == '\r' || c == '\n') c = ' ';
            if (quoted) {
                if (c == '"' || c == '\'') quoted = false;
            } else if ((c == '"' || c == '\'') && (isBlank(prev) || prev == '=')) {
                quoted = true;
            } else if (c == '>') {
                break;
            }
            prev = c;
        }
        return keyword(begin, pos_);
    }

    Token keyword(std::size_t begin, std::size_t end) {
        std::size_t k = begin + 1;
        while (k < end && k - begin - 1 < kMaxKeyword && !isBlank(b_[k]) && b_[k] != '>') ++k;
        std::string_view word = b_.substr(begin + 1, k - begin - 1);
        Token t{TokKind::kStart, static_cast<std::uint32_t>(begin),
                static_cast<std::uint32_t>(end)};
        if (!word.empty() && word[0] == '/') {
            t.kind = TokKind::kEnd;
            word.remove_prefix(1);
        }
        t.nameId = tree_.internName(upper(word));
        t.attrFrom = static_cast<std::uint32_t>(k);
        return t;
    }

    std::string_view b_;
    SgmlTree& tree_;
    std::size_t pos_ = 0;
    bool twoByte_ = false;
};

// Reads the attributes of a start tag: name, optional blanks, '=',
// optional blanks, a value in double or single quotes or up to a blank or
// '>'. A name without '=' has the value "1".
void readAttributes(SgmlTree& tree, SgmlNode* element, std::string_view bytes) {
    std::string t;
    std::vector<bool> literal;
    Tokenizer::tagString(bytes, t, literal);
    const std::size_t n = t.size();
    auto is = [&](std::size_t i, char c) { return i < n && !literal[i] && t[i] == c; };
    auto blank = [&](std::size_t i) { return i < n && !literal[i] && isBlank(t[i]); };
    auto ends = [&](std::size_t i) { return blank(i) || is(i, '>'); };
    std::size_t i = 0;
    while (i < n) {
        while (blank(i)) ++i;
        if (i >= n || is(i, '>')) break;
        const std::size_t nameFrom = i;
        while (i < n && !ends(i) && !is(i, '=')) ++i;
        std::string name = upper(std::string_view(t).substr(nameFrom, i - nameFrom));
        std::size_t j = i;
        while (blank(j)) ++j;
        std::string value = "1";
        if (is(j, '=')) {
            i = j + 1;
            while (blank(i)) ++i;
            if (is(i, '"') || is(i, '\'')) {
                const char quote = t[i++];
                const std::size_t from = i;
                while (i < n && !is(i, quote)) ++i;
                value = t.substr(from, i - from);
                if (i < n) ++i;
            } else {
                const std::size_t from = i;
                while (i < n && !ends(i)) ++i;
                value = t.substr(from, i - from);
            }
        }
        if (!name.empty()) tree.addAttribute(element, std::move(name), std::move(value));
    }
}

// Which start tags have their end tag. The look-ahead of a start tag N
// under an open element P stops at the end tag that closes this N (N's
// balance falls below its value after the tag) or at the one that closes P
// first (P's balance falls below its value at the tag), whichever comes
// first; N is empty unless it closes first. Matching every end tag to its
// start once, as a stack per name does, answers each question in constant
// or logarithmic time, so the parse stays linear however far apart the
// tags are.
class EndTagIndex {
  public:
    EndTagIndex(const std::vector<Token>& tokens, std::size_t names)
        : match_(tokens.size(), kNone), open_(names), unmatched_(names) {
        for (std::uint32_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            auto& open = open_[static_cast<std::size_t>(t.nameId)];
            if (t.kind == TokKind::kStart) {
                open.push_back(i);
            } else if (t.kind == TokKind::kEnd) {
                if (open.empty())
                    unmatched_[static_cast<std::size_t>(t.nameId)].push_back(i);
                else
                    match_[open.back()] = i, open.pop_back();
            }
        }
        for (auto& open : open_) open.clear();
    }

    // Called for every token in order, after the question about it.
    void pass(const Token& t, std::uint32_t i) {
        auto& open = open_[static_cast<std::size_t>(t.nameId)];
        if (t.kind == TokKind::kStart) open.push_back(i);
        if (t.kind == TokKind::kEnd && !open.empty()) open.pop_back();
    }

    bool isEmpty(std::uint32_t i, std::int32_t name, std::int32_t parent) const {
        const std::uint32_t own = match_[i];
        if (own == kNone) return true;
        if (parent == name) return false;
        return parentCloses(i, parent) < own;
    }

  private:
    std::uint32_t parentCloses(std::uint32_t i, std::int32_t parent) const {
        const auto& open = open_[static_cast<std::size_t>(parent)];
        if (!open.empty()) return match_[open.back()];
        const auto& ends = unmatched_[static_cast<std::size_t>(parent)];
        const auto next = std::upper_bound(ends.begin(), ends.end(), i);
        return next == ends.end() ? kNone : *next;
    }

    std::vector<std::uint32_t> match_;
    std::vector<std::vector<std::uint32_t>> open_;
    std::vector<std::vector<std::uint32_t>> unmatched_;
};

int lineOf(std::string_view bytes, std::uint32_t at) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
}

}  // namespace

int Sgml_ReportError(int code, int textIndex, std::string_view where, std::string_view what,
                     int line) {
    static constexpr const char* kMessages[] = {
        "Not enough memory ",
        "NULL point error ",
        "File point error ",
        "scanTagString() is return FALSE ",
        "scanKeyword() is return FALSE ",
        "Close tag is larger than open tag ",
        "Close tag is not matching with parent tag",
        "scanAttrListName() is return FALSE ",
        "EOF in tag ",
        "Too long string in Comment ",
    };
    const char* message = textIndex >= 0 && textIndex < 10 ? kMessages[textIndex] : "";
    std::string text = "ERROR(" + std::to_string(code) + ") : " + message + std::string(where) +
                       " ( " + std::string(what) + " ) <-- " + std::to_string(line) + " line\n";
    L20_DebugTrace(text);
    return 0;
}

int Sgml_ParseStream(SgmlStream& stream, SgmlTree& tree, SgmlMode mode) {
    if (stream.size() >= kNone) return Sgml_ReportError(tree.errorCode = 9, 2, "", "", 0);
    tree.setInput(stream.takeBytes());
    const std::string_view bytes = tree.input();
    const std::vector<Token> tokens = Tokenizer(bytes, tree).run();
    EndTagIndex index(tokens, tree.nameCount());
    SgmlNode* current = tree.root();
    for (std::uint32_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const std::string_view raw = bytes.substr(t.begin, t.end - t.begin);
        if (t.kind == TokKind::kText || t.kind == TokKind::kDeclaration) {
            SgmlNode* node = tree.append(
                current, t.kind == TokKind::kText ? SgmlKind::kText : SgmlKind::kDeclaration);
            node->textBegin = t.begin;
            node->textLength = t.end - t.begin;
        } else if (t.kind == TokKind::kEnd) {
            if (current->kind == SgmlKind::kElement && current->nameId == t.nameId) {
                current = current->parent;
            } else if (mode == SgmlMode::kStrict) {
                tree.errorCode = 18;
                tree.errorLine = lineOf(bytes, t.begin);
                return Sgml_ReportError(18, 6, " in Main function", raw, tree.errorLine);
            }
        } else {
            SgmlNode* element = tree.append(current, SgmlKind::kElement);
            element->nameId = t.nameId;
            element->empty = index.isEmpty(i, t.nameId, current->nameId);
            readAttributes(tree, element, bytes.substr(t.attrFrom, t.end - t.attrFrom));
            if (!element->empty) current = element;
        }
        index.pass(t, i);
    }
    return 1;
}
