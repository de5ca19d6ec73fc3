// Command texts of the automation interface: a two-byte prefix naming the
// encoding ("CM" the program's own byte code, "FX" the system code, which is
// UTF-8 here, "2B" 16-bit units of the internal code), a function name and
// an optional list of at most ten arguments in parentheses:
//
//     CMOpenDocument("Letter", "/home/me/letter.jwd", , "readonly")
//
// Arguments are numbers (decimal, an optional leading "-", 32 bits that
// wrap), identifiers (cut to 24 bytes), strings (between double quotes, or
// between two 0x01 characters so that they may hold quotes) or absent (an
// empty place between commas). There are no escapes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/hstring.h"

// How a command text is encoded: 0 "CM", 1 "FX", 2 "2B".
enum class TextMode : int { ProgramBytes = 0, System = 1, Wide = 2 };

enum class ArgKind : int { Number = 0, Identifier = 1, String = 2, Absent = 3 };

// The longest identifier kept, in bytes; longer ones are cut.
inline constexpr std::size_t kIdentifierMaxBytes = 24;
// The work area string arguments are converted through: a string of more
// bytes is refused, so that no conversion has to cut it.
inline constexpr std::size_t kStringMaxBytes = 4096;
inline constexpr std::size_t kMaxArguments = 10;

// One parsed argument.
struct DdeArg {
    ArgKind kind = ArgKind::Absent;
    std::int32_t number = 0;
    // The identifier's bytes (a double-byte or UTF-8 character whole).
    std::string identifier;
    // A string's encoding (as the command's mode until Dde_ArgToText turns
    // it into program bytes) and its raw bytes, two per unit for Wide.
    TextMode encoding = TextMode::ProgramBytes;
    std::string bytes;
    bool isProgramCode = false;

    // Characters of a string: bytes, or units for Wide.
    std::size_t length() const {
        return encoding == TextMode::Wide && !isProgramCode ? bytes.size() / 2 : bytes.size();
    }
};

struct ParsedCommand {
    TextMode mode = TextMode::ProgramBytes;
    std::string name;
    // Whether the text had a list in parentheses; handlers treat a missing
    // list like an empty one.
    bool hasList = false;
    std::array<DdeArg, kMaxArguments> args{};
    std::size_t count = 0;

    std::span<const DdeArg> arguments() const { return std::span(args).first(count); }
};

// Parses a command text (the bytes of an execute; a zero byte or unit
// ends it early). Answers 0 on success, else the automation error -4 for a
// malformed text: an unknown prefix, a bad token, an unterminated string,
// a string longer than kStringMaxBytes, an eleventh argument, or anything
// but the end after the closing parenthesis.
int Dde_ParseCommand(std::span<const std::uint8_t> text, ParsedCommand& out);

// The argument's text in the program's byte code (converting a string in
// place the first time); empty for other kinds. A mode-"FX" string is read
// as UTF-8, a mode-"2B" one as internal 16-bit units.
std::string Dde_ArgToText(DdeArg& arg);
// The argument's text as internal 16-bit text.
HString Dde_ArgToWide(const DdeArg& arg);
// The argument's text in the system code (UTF-8), for file and library
// names.
std::string Dde_ArgToSystem(const DdeArg& arg);

// Case-insensitive comparison of ASCII letters, as function names and
// keywords are compared.
int Dde_CompareNoCase(std::string_view a, std::string_view b);
// The argument is the identifier word (any case).
bool Dde_IsWord(const DdeArg& arg, std::string_view word);
