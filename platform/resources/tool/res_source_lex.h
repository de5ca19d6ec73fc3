// Pieces shared by the source parsers: walking a file line by line with
// its line number, splitting a line into words and quoted strings, numbers
// and style flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/tool/res_source.h"

namespace ressrc {

// Walks the lines of one source file and records faults against it.
class LineReader {
  public:
    LineReader(std::string_view contents, std::string name, Diagnostics& faults);

    // The next line without its end (LF or CRLF); false at the end.
    bool next(std::string_view& line);
    int lineNo() const { return lineNo_; }
    const std::string& name() const { return name_; }
    SourcePlace place() const { return {name_, lineNo_}; }

    // Records "name:line: reason" for the current line (or the given one)
    // and answers false.
    bool fail(const std::string& reason) { return failAt(lineNo_, reason); }
    bool failAt(int line, const std::string& reason);

  private:
    std::string_view rest_;
    std::string name_;
    Diagnostics& faults_;
    int lineNo_ = 0;
};

bool IsBlankOrComment(std::string_view line);

// Resolves the escapes \n, \t, \\ (and \" when quotes is set) of raw into
// out. Answers the fault, or an empty text when raw is good.
std::string Unescape(std::string_view raw, bool quotes, std::string& out);

struct Token {
    enum class Kind { Word, String } kind = Kind::Word;
    std::string text;
};

// Splits a line into words (runs without blanks, quotes or '#') and quoted
// strings; '#' outside a string starts a comment. Answers the fault, or an
// empty text when the line is good.
std::string Tokenize(std::string_view line, std::vector<Token>& out);

// A decimal number (with an optional '-') or a 0x hexadecimal one within
// [min, max].
std::optional<std::int64_t> ParseNumber(std::string_view word, std::int64_t min, std::int64_t max);

// Style bits: names and numbers joined by '|'. On failure answers nothing
// with the part that was not understood in bad.
std::optional<std::uint32_t> ParseFlags(std::string_view word, std::string& bad);

// Checks a menu or control text: valid UTF-8 and at most one access key,
// not at the end. Answers the fault or an empty text.
std::string CheckDisplayText(std::string_view text);

}  // namespace ressrc
