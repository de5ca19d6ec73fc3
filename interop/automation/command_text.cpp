/*
 * Turns the bytes of one automation command into a name and up to ten typed arguments, and later
 * converts string arguments between encodings on demand. Dde_ParseCommand picks the mode from the
 * prefix and gives the rest to a Tokenizer, which pulls characters from a Reader with one
 * character of push-back. Parsing keeps a string's bytes as they were sent; Dde_ArgToText,
 * Dde_ArgToWide and Dde_ArgToSystem convert them afterwards. Dde_ArgToText alone changes the
 * argument, and the other two then work from its converted bytes.
 */
#include "interop/automation/command_text.h"

#include <optional>

#include "interop/automation/errors.h"
#include "platform/charcode/convert.h"

namespace {

// Stands both for running out of text and for a zero byte or unit in it, so a terminator and the
// real end look alike to the tokenizer.
constexpr std::uint32_t kEnd = 0;
constexpr std::uint32_t kSpace = 32;
constexpr std::uint32_t kStringMark = 1;

// One character read from the text: its value, where its bytes lie, and
// whether it is a double-byte (or, in "FX", a multi-byte UTF-8) character,
// which counts as a letter.
struct Char {
    std::uint32_t value = kEnd;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool wide = false;
};

// The length of a well-formed UTF-8 sequence at text[pos], or 0.
std::size_t utf8SequenceLength(std::span<const std::uint8_t> text, std::size_t pos) {
    const std::uint8_t lead = text[pos];
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    if (text[pos + 1] < low || text[pos + 1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (text[pos + i] < 0x80 || text[pos + i] > 0xBF) return 0;
    return length;
}

// Cuts the text into characters and keeps the read position. At the real end get() stays put and
// answers kEnd again, but it steps over a zero byte, so a caller that meets kEnd while looking
// ahead must unget it or the text behind the terminator would be read.
class Reader {
  public:
    Reader(std::span<const std::uint8_t> text, TextMode mode) : text_(text), mode_(mode) {}

    Char get() {
        Char c{kEnd, pos_, pos_, false};
        if (mode_ == TextMode::Wide) {
            // A last odd byte cannot make a unit and counts as the end.
            if (pos_ + 1 >= text_.size()) return c;
            c.value = text_[pos_] | (text_[pos_ + 1] << 8);
            c.wide = (c.value & 0x8000) != 0;
            c.end = pos_ += 2;
            return c;
        }
        if (pos_ >= text_.size()) return c;
        const std::uint8_t byte = text_[pos_];
        c.value = byte;
        c.end = pos_ + 1;
        if (byte >= 0x80) readHighByte(c);
        pos_ = c.end;
        return c;
    }

    // Steps back to where c began; meant for the character read last.
    void unget(const Char& c) { pos_ = c.begin; }
    std::span<const std::uint8_t> bytesOf(const Char& c) const {
        return text_.subspan(c.begin, c.end - c.begin);
    }

    void skipSpaces() {
        Char c = get();
        while (c.value == kSpace) c = get();
        unget(c);
    }

  private:
    // A lead byte: in "CM" a double-byte character unless the next byte is
    // a control or a space, when the lead alone reads as "."; in "FX" a
    // UTF-8 sequence, and a broken one reads as "." as well.
    void readHighByte(Char& c) const {
        if (mode_ == TextMode::System) {
            const std::size_t length = utf8SequenceLength(text_, pos_);
            if (length == 0) {
                // Only the value changes: the character still covers its one original byte, so a
                // string keeps that byte, while outside a string the "." is no token and the
                // command is refused.
                c.value = '.';
                return;
            }
            c.value = 0x8000 | text_[pos_ + 1];  // only "a letter" matters
            c.wide = true;
            c.end = pos_ + length;
            return;
        }
        // A lead at the very end sees 0 here and takes the same path as one before a control. The
        // following byte stays unread, so a 0x01 after a stray lead still closes its string.
        const std::uint8_t next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : 0;
        if (next <= kSpace) {
            c.value = '.';
            return;
        }
        c.value = (text_[pos_] << 8) | next;
        c.wide = true;
        c.end = pos_ + 2;
    }

    std::span<const std::uint8_t> text_;
    TextMode mode_;
    std::size_t pos_ = 0;
};

// Argument also stands for an absent place; the argument's kind tells them apart.
enum class Token { Argument, Open, Close, End, Error };

bool isLetter(const Char& c) {
    return c.wide || (c.value >= 'A' && c.value <= 'Z') || (c.value >= 'a' && c.value <= 'z') ||
           c.value == '_';
}
bool isDigit(const Char& c) { return !c.wide && c.value >= '0' && c.value <= '9'; }

bool isStringOpener(const Char& c, TextMode mode) {
    if (c.wide) return false;
    if (c.value == kStringMark || c.value == '"') return true;
    return mode == TextMode::Wide && (c.value == 0x81 || c.value == 0x82);
}

// A string opened by 0x01 ends only at 0x01, while any of the other three marks closes a string
// opened by any of them. No mode is needed: in the byte modes a byte from 0x80 up is read as "."
// or as a wide character, so 0x81 and 0x82 can only match in "2B".
bool closesString(const Char& c, std::uint32_t opener) {
    if (c.wide) return false;
    if (opener == kStringMark) return c.value == kStringMark;
    return c.value == '"' || c.value == 0x81 || c.value == 0x82;
}

class Tokenizer {
  public:
    Tokenizer(std::span<const std::uint8_t> text, TextMode mode) : reader_(text, mode), mode_(mode) {}

    Token next(DdeArg& arg) {
        reader_.skipSpaces();
        const Char c = reader_.get();
        // The reset leaves the kind Absent, which is all the comma case below has to answer. As an
        // argument takes its own comma with it, (a,,b) gives three arguments but (a,) only one.
        arg = DdeArg{};
        if (c.wide) return finishArgument(readIdentifier(c, arg));
        switch (c.value) {
            case kEnd: return Token::End;
            case '(': return Token::Open;
            case ')': return Token::Close;
            case ',': return Token::Argument;  // an absent argument, its comma read
            default: break;
        }
        if (isStringOpener(c, mode_)) return finishArgument(readString(c, arg));
        if (isDigit(c) || c.value == '-') return finishArgument(readNumber(c, arg));
        if (isLetter(c)) return finishArgument(readIdentifier(c, arg));
        return Token::Error;
    }

  private:
    // After an argument, spaces and one comma are read; anything else waits
    // for the next token, so a missing comma is accepted.
    Token finishArgument(bool ok) {
        if (!ok) return Token::Error;
        reader_.skipSpaces();
        const Char c = reader_.get();
        if (c.wide || c.value != ',') reader_.unget(c);
        return Token::Argument;
    }

    bool readString(const Char& opener, DdeArg& arg) {
        arg.kind = ArgKind::String;
        arg.encoding = mode_;
        for (Char c = reader_.get();; c = reader_.get()) {
            if (c.value == kEnd && !c.wide) return false;  // unterminated
            if (closesString(c, opener.value)) break;
            const auto bytes = reader_.bytesOf(c);
            // Counts raw bytes, so in "2B" the limit is 2048 units; exactly kStringMaxBytes is
            // accepted.
            if (arg.bytes.size() + bytes.size() > kStringMaxBytes) return false;
            arg.bytes.append(bytes.begin(), bytes.end());
        }
        // Converted to the program's code a string may grow (a stray UTF-8
        // byte becomes a two-byte character): it must still fit the work area.
        if (mode_ != TextMode::ProgramBytes) {
            // Dde_ArgToText converts in place, so the size is tried on a copy and arg keeps the
            // bytes and encoding that were sent.
            DdeArg converted = arg;
            if (Dde_ArgToText(converted).size() > kStringMaxBytes) return false;
        }
        return true;
    }

    bool readNumber(Char c, DdeArg& arg) {
        arg.kind = ArgKind::Number;
        const bool negative = c.value == '-';
        if (negative) c = reader_.get();
        std::uint32_t value = 0;  // wraps, as 32-bit arithmetic does
        // 4294967295 becomes -1 and 4294967297 becomes 1. A "-" with no digit after it gives 0.
        for (; isDigit(c); c = reader_.get()) value = value * 10u + (c.value - '0');
        reader_.unget(c);
        arg.number = static_cast<std::int32_t>(negative ? 0u - value : value);
        return true;
    }

    // Digits may follow the first character but not start the name, since the tokenizer takes a
    // leading digit as a number. With 23 bytes kept, a two-byte character is skipped, yet a later
    // one-byte letter can still fill the last place.
    bool readIdentifier(Char c, DdeArg& arg) {
        arg.kind = ArgKind::Identifier;
        for (; isLetter(c) || isDigit(c); c = reader_.get()) {
            const auto bytes = identifierBytes(c);
            // Characters that no longer fit are skipped, never split.
            if (arg.identifier.size() + bytes.size() <= kIdentifierMaxBytes) arg.identifier += bytes;
        }
        reader_.unget(c);
        return true;
    }

    // A character as the bytes an identifier keeps: a 16-bit unit of "2B"
    // as one byte, or as its lead then trail byte.
    std::string identifierBytes(const Char& c) const {
        if (mode_ != TextMode::Wide) {
            const auto bytes = reader_.bytesOf(c);
            return std::string(bytes.begin(), bytes.end());
        }
        // Unit 0xB0A1 is kept as B0 A1, the order it has in "CM" text; a string in "2B" keeps its
        // bytes in the order sent, low byte first.
        if (c.value < 0x100) return std::string(1, static_cast<char>(c.value));
        return {static_cast<char>(c.value >> 8), static_cast<char>(c.value & 0xFF)};
    }

    Reader reader_;
    TextMode mode_;
};

// The prefix is two plain bytes in every mode, "2B" included, and its case matters.
std::optional<TextMode> prefixMode(std::span<const std::uint8_t> text) {
    if (text.size() < 2) return std::nullopt;
    const std::string_view prefix(reinterpret_cast<const char*>(text.data()), 2);
    if (prefix == "CM") return TextMode::ProgramBytes;
    if (prefix == "FX") return TextMode::System;
    if (prefix == "2B") return TextMode::Wide;
    return std::nullopt;
}

int parseArgumentList(Tokenizer& tokens, ParsedCommand& out) {
    out.hasList = true;
    for (;;) {
        DdeArg arg;
        switch (tokens.next(arg)) {
            case Token::Close:
                // Spaces may follow the parenthesis; a zero byte or unit also counts as the end,
                // and what lies behind it is not looked at.
                return tokens.next(arg) == Token::End ? 0 : kApiMalformed;
            case Token::Argument:
                // An eleventh argument has no place: the text is refused
                // rather than read without it.
                if (out.count == kMaxArguments) return kApiMalformed;
                out.args[out.count++] = std::move(arg);
                break;
            default:
                return kApiMalformed;
        }
    }
}

// Low byte first: 41 00 becomes 0x0041. The casts to unsigned keep a byte from 0x80 up from
// spreading its sign into the high half.
HString unitsOf(std::string_view bytes) {
    HString text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<HChar>(static_cast<std::uint8_t>(bytes[i]) |
                                          (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    return text;
}

}  // namespace

int Dde_ParseCommand(std::span<const std::uint8_t> text, ParsedCommand& out) {
    // Cleared first so that nothing of an earlier command remains. After a failure out may still
    // hold the mode, the name and the arguments read so far, so only the answer tells whether it
    // is usable.
    out = ParsedCommand{};
    const std::optional<TextMode> mode = prefixMode(text);
    if (!mode) return kApiMalformed;
    out.mode = *mode;
    Tokenizer tokens(text.subspan(2), *mode);
    DdeArg name;
    // An empty place is an Argument token too, so the kind must be checked: "CM," and a quoted
    // name are both refused.
    if (tokens.next(name) != Token::Argument || name.kind != ArgKind::Identifier)
        return kApiMalformed;
    out.name = std::move(name.identifier);
    DdeArg ignored;
    switch (tokens.next(ignored)) {
        case Token::End: return 0;
        case Token::Open: return parseArgumentList(tokens, out);
        default: return kApiMalformed;
    }
}

std::string Dde_ArgToText(DdeArg& arg) {
    if (arg.kind != ArgKind::String) return {};
    if (!arg.isProgramCode && arg.encoding != TextMode::ProgramBytes)
        arg.bytes = Code_HStrToBytes(TextCode::Johab, Dde_ArgToWide(arg));
    // Set only after the conversion, which reads the old encoding to interpret the bytes. Later
    // calls then find program bytes and do not convert twice.
    arg.encoding = TextMode::ProgramBytes;
    arg.isProgramCode = true;
    return arg.bytes;
}

HString Dde_ArgToWide(const DdeArg& arg) {
    if (arg.kind != ArgKind::String) return {};
    if (arg.isProgramCode || arg.encoding == TextMode::ProgramBytes)
        return Code_BytesToHStr(TextCode::Johab, arg.bytes);
    if (arg.encoding == TextMode::System) return Code_Utf8ToHStr(arg.bytes);
    return unitsOf(arg.bytes);
}

std::string Dde_ArgToSystem(const DdeArg& arg) {
    if (arg.kind != ArgKind::String) return {};
    // Before Dde_ArgToText has run, an "FX" string comes back byte for byte; afterwards it is
    // rebuilt from the program's code, so the order of the two calls can matter.
    if (arg.encoding == TextMode::System && !arg.isProgramCode) return arg.bytes;
    return Code_HStrToUtf8(Dde_ArgToWide(arg));
}

// Answers -1, 0 or 1. Bytes are compared unsigned, and when one text begins the other the shorter
// comes first: "Open" against "openDoc" gives -1.
int Dde_CompareNoCase(std::string_view a, std::string_view b) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = lower(static_cast<unsigned char>(a[i])) - lower(static_cast<unsigned char>(b[i]));
        if (d != 0) return d < 0 ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// A quoted string never matches, even with the same letters: readonly is a keyword, "readonly" is
// not.
bool Dde_IsWord(const DdeArg& arg, std::string_view word) {
    return arg.kind == ArgKind::Identifier && Dde_CompareNoCase(arg.identifier, word) == 0;
}
