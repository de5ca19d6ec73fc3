// Command texts as rows: the text, the answer, and the name and arguments
// the parser reads from it.
#include "interop/automation/command_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "interop/automation/errors.h"
#include "platform/charcode/convert.h"

namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A "2B" text: the prefix bytes, then the 16-bit units, then a zero unit.
std::vector<std::uint8_t> wide(std::u16string_view units) {
    std::vector<std::uint8_t> out = {'2', 'B'};
    for (const char16_t u : units) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// One argument written as the test expects it: "7", "id:word", "s:text",
// "-" (absent).
std::string describe(const DdeArg& arg) {
    switch (arg.kind) {
        case ArgKind::Number: return std::to_string(arg.number);
        case ArgKind::Identifier: return "id:" + arg.identifier;
        case ArgKind::String: return "s:" + arg.bytes;
        case ArgKind::Absent: return "-";
    }
    return "?";
}

struct Row {
    const char* what;
    std::string text;
    int answer;
    const char* name;
    bool hasList;
    std::vector<std::string> args;
};

const std::string k30Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";

const std::vector<Row> kRows = {
    {"no list", "CMGetVersion", 0, "GetVersion", false, {}},
    {"empty list", "CMGetVersion()", 0, "GetVersion", true, {}},
    {"spaces in the list", "CMGetVersion(   )", 0, "GetVersion", true, {}},
    {"prefix is case-sensitive", "cmGetVersion", kApiMalformed, "", false, {}},
    {"unknown prefix", "XXGetVersion", kApiMalformed, "", false, {}},
    {"too short for a prefix", "C", kApiMalformed, "", false, {}},
    {"name in any case", "CMopenDOCUMENT", 0, "openDOCUMENT", false, {}},
    {"identifier cut to 24 bytes", "CM" + k30Letters, 0, "ABCDEFGHIJKLMNOPQRSTUVWX", false, {}},
    {"all four kinds", "CMf(12, word, \"text\", , 5)", 0, "f", true,
     {"12", "id:word", "s:text", "-", "5"}},
    {"1,,3", "CMf(1,,3)", 0, "f", true, {"1", "-", "3"}},
    {"trailing comma", "CMf(1,)", 0, "f", true, {"1"}},
    {"only a comma", "CMf(,)", 0, "f", true, {"-"}},
    {"absent first argument", "CMOpenDocument(, \"a\")", 0, "OpenDocument", true, {"-", "s:a"}},
    {"missing comma accepted", "CMf(1 2)", 0, "f", true, {"1", "2"}},
    {"minus alone is 0", "CMf(-)", 0, "f", true, {"0"}},
    {"negative", "CMf(-42)", 0, "f", true, {"-42"}},
    {"number wraps in 32 bits", "CMf(4294967297)", 0, "f", true, {"1"}},
    {"no plus sign", "CMf(+1)", kApiMalformed, "f", true, {}},
    {"quotes inside a 0x01 string", "CMf(\x01say \"hi\"\x01)", 0, "f", true, {"s:say \"hi\""}},
    {"no escapes", "CMf(\"a\\\", b)", 0, "f", true, {"s:a\\", "id:b"}},
    {"unterminated string", "CMf(\"abc)", kApiMalformed, "f", true, {}},
    {"unterminated 0x01 string", "CMf(\x01" "abc\")", kApiMalformed, "f", true, {}},
    {"unclosed list", "CMf(1, 2", kApiMalformed, "f", true, {}},
    {"text after the list", "CMf(1) x", kApiMalformed, "f", true, {}},
    {"text after the name", "CMf x", kApiMalformed, "f", false, {}},
    {"bad character", "CMf(1; 2)", kApiMalformed, "f", true, {}},
    {"name must be an identifier", "CM12(1)", kApiMalformed, "", false, {}},
    {"ten arguments", "CMf(1,2,3,4,5,6,7,8,9,10)", 0, "f", true,
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    {"an eleventh argument", "CMf(1,2,3,4,5,6,7,8,9,10,11)", kApiMalformed, "f", true, {}},
    {"eleven absent places", "CMf(,,,,,,,,,,,)", kApiMalformed, "f", true, {}},
    {"a zero byte ends the text", std::string("CMf\0(1)", 7), 0, "f", false, {}},
    {"CM double-byte identifier", "CMa\xB0\xA1" "b", 0, "a\xB0\xA1" "b", false, {}},
    {"CM lead before a space reads as '.'", "CMf(\xB0 )", kApiMalformed, "f", true, {}},
    // UTF-8 Hangul (가 = EA B0 80) reads whole: its middle byte is no lead.
    {"FX Hangul string", "FXf(\"\xEA\xB0\x80\")", 0, "f", true, {"s:\xEA\xB0\x80"}},
    {"FX Hangul identifier", "FX\xEA\xB0\x80" "x", 0, "\xEA\xB0\x80" "x", false, {}},
    {"FX broken UTF-8 is refused", "FXf(\xEA\xB0)", kApiMalformed, "f", true, {}},
};

TEST(CommandText, ParsesTheRows) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        ParsedCommand command;
        const auto text = bytes(row.text);
        ASSERT_EQ(Dde_ParseCommand(text, command), row.answer);
        if (row.answer != 0) continue;
        EXPECT_EQ(command.name, row.name);
        EXPECT_EQ(command.hasList, row.hasList);
        std::vector<std::string> args;
        for (const DdeArg& arg : command.arguments()) args.push_back(describe(arg));
        EXPECT_EQ(args, row.args);
    }
}

TEST(CommandText, CutsIdentifiersNeverSplittingACharacter) {
    // 23 letters, then a three-byte Hangul that does not fit: it is skipped
    // whole, and the one-byte letter after it still fits.
    ParsedCommand command;
    ASSERT_EQ(Dde_ParseCommand(bytes("FXf(" + std::string(23, 'x') + "\xEA\xB0\x80yz)"), command), 0);
    ASSERT_EQ(command.count, 1u);
    EXPECT_EQ(command.args[0].identifier, std::string(23, 'x') + "y");
}

TEST(CommandText, RefusesStringsLongerThanTheWorkArea) {
    ParsedCommand command;
    const std::string fits(kStringMaxBytes, 'a');
    ASSERT_EQ(Dde_ParseCommand(bytes("CMf(\"" + fits + "\")"), command), 0);
    EXPECT_EQ(command.args[0].bytes.size(), kStringMaxBytes);
    EXPECT_EQ(Dde_ParseCommand(bytes("CMf(\"" + fits + "b\")"), command), kApiMalformed);
    // The work area holds the string in the program's code: UTF-8 Hangul
    // shrinks (three bytes to two), stray bytes grow (one byte to two).
    std::string hangul;
    for (std::size_t i = 0; i + 3 <= kStringMaxBytes; i += 3) hangul += "\xEA\xB0\x80";
    ASSERT_EQ(Dde_ParseCommand(bytes("FXf(\"" + hangul + "\")"), command), 0);
    EXPECT_EQ(Dde_ArgToText(command.args[0]).size(), hangul.size() / 3 * 2);
    const std::string halfStray =
        std::string(kStringMaxBytes / 2, 'a') + std::string(kStringMaxBytes / 4, '\xFF');
    ASSERT_EQ(Dde_ParseCommand(bytes("FXf(\"" + halfStray + "\")"), command), 0);
    EXPECT_LE(Dde_ArgToText(command.args[0]).size(), kStringMaxBytes);
    const std::string stray(kStringMaxBytes, '\xFF');
    EXPECT_EQ(Dde_ParseCommand(bytes("FXf(\"" + stray + "\")"), command), kApiMalformed);
}

TEST(CommandText, ReadsSixteenBitTexts) {
    ParsedCommand command;
    // A string opened by a quote may be closed by the unit 0x81; a unit with
    // bit 15 set is a letter of an identifier, kept as lead then trail byte.
    ASSERT_EQ(Dde_ParseCommand(wide(u"PutText(\"ab\x0081, k\x8861)"), command), 0);
    EXPECT_EQ(command.mode, TextMode::Wide);
    EXPECT_EQ(command.name, "PutText");
    ASSERT_EQ(command.count, 2u);
    EXPECT_EQ(command.args[0].kind, ArgKind::String);
    EXPECT_EQ(command.args[0].bytes, std::string("a\0b\0", 4));
    EXPECT_EQ(command.args[0].length(), 2u);
    EXPECT_EQ(command.args[1].identifier, "k\x88\x61");
    EXPECT_EQ(Dde_ParseCommand(wide(u"f(\"ab)"), command), kApiMalformed);
}

TEST(CommandText, ConvertsStringsToTheProgramCode) {
    // The same Hangul word sent in the three encodings reads as the same
    // program bytes, and a second conversion changes nothing.
    const HString word = Code_Utf8ToHStr("\xED\x95\x9C\xEA\xB8\x80");  // 한글
    const std::string programBytes = Code_HStrToBytes(TextCode::Johab, word);
    std::u16string wideText = u"f(\"";
    wideText += word;
    wideText += u"\")";
    const std::vector<std::vector<std::uint8_t>> texts = {
        bytes("CMf(\"" + programBytes + "\")"),
        bytes("FXf(\"\xED\x95\x9C\xEA\xB8\x80\")"),
        wide(wideText),
    };
    for (const auto& text : texts) {
        ParsedCommand command;
        ASSERT_EQ(Dde_ParseCommand(text, command), 0);
        DdeArg& arg = command.args[0];
        EXPECT_EQ(Dde_ArgToWide(arg), word);
        EXPECT_EQ(Dde_ArgToSystem(arg), "\xED\x95\x9C\xEA\xB8\x80");
        EXPECT_EQ(Dde_ArgToText(arg), programBytes);
        EXPECT_EQ(Dde_ArgToText(arg), programBytes);
        EXPECT_EQ(Dde_ArgToWide(arg), word);
    }
}

}  // namespace
