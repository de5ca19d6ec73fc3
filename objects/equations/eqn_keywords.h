// The keyword table of the equation script and the templates of the
// equation editor's symbol palette.
//
// Glyph codes of symbols, operators and delimiters are Unicode scalar
// values: where the internal code is Unicode (ASCII, Latin-1) they are the
// same character, and the rest (Greek, arrows, operators) lie in ranges the
// internal code leaves empty, so a script holds both without clashes.
// Drawing turns them into internal codes or figures (eqn_draw.cpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/hstring.h"

// Classes of keyword rows.
enum EqnKeywordClass : std::uint8_t {
    kEqnSymbol = 0,         // upper-case symbol names
    kEqnSymbolExact = 1,    // symbols matched as written
    kEqnRomanName = 3,      // function names printed in roman
    kEqnCommand = 128,      // commands, code = command number
    kEqnPileCommand = 129,  // "PILE" and "pile" of the exact section
    kEqnAccent = 192,       // accents, code = accent glyph
    kEqnBigOperator = 224,  // big operators, code = operator glyph
    kEqnLimit = 225,        // "lim" and "Lim"
};

struct EqnKeyword {
    std::uint16_t code;
    std::uint8_t cls;
    std::string_view name;
};

// The sections of g_eqnKeywords: rows 1-100 match as written, rows 101-355
// are upper-case names. Rows 0 and 356 are sentinels.
enum class EqnSection { Exact, Upper };
inline constexpr int kEqnKeywordRows = 357;
inline constexpr int kEqnExactFirst = 1;
inline constexpr int kEqnUpperFirst = 101;
inline constexpr int kEqnUpperLast = 355;

extern const EqnKeyword g_eqnKeywords[kEqnKeywordRows];

// The row of the longest name of the section that the text begins with
// (the text may go on), or 0. `count` is the number of units to look at.
int Eqn_FindKeyword(EqnSection section, const HChar* text, int count);
// The row whose name is the whole text, or 0.
int Eqn_FindWholeKeyword(EqnSection section, const HChar* text, int count);

// Command numbers (class 128 codes) the parser acts on.
enum EqnCommand : std::uint16_t {
    kCmdFrom = 6,
    kCmdTo = 7,
    kCmdOver = 8,
    kCmdAtop = 9,
    kCmdChoose = 10,
    kCmdBinom = 11,
    kCmdRm = 12,
    kCmdIt = 13,
    kCmdMit = 14,
    kCmdMatrix = 15,
    kCmdPMatrix = 16,
    kCmdBMatrix = 17,
    kCmdDMatrix = 18,
    kCmdPhantom = 19,
    kCmdPile = 21,
    kCmdLPile = 22,
    kCmdRPile = 23,
    kCmdRel = 24,
    kCmdBuildRel = 25,
    kCmdScale = 27,
    kCmdCases = 28,
    kCmdEqAlign = 29,
    kCmdNot = 33,
    kCmdAbove = 35,
    kCmdLeft = 40,
    kCmdRight = 41,
    kCmdBigg = 43,
    kCmdRoot = 75,
    kCmdSup = 94,
    kCmdSub = 95,
    kCmdOverline = 111,
    kCmdUnderline = 117,
};

// Accent glyphs (class 192 codes).
enum EqnAccent : std::uint16_t {
    kAccentGrave = 1184,
    kAccentAcute = 1185,
    kAccentHat = 1186,
    kAccentTilde = 1187,
    kAccentBar = 1189,
    kAccentDot = 1191,
    kAccentDdot = 1192,
    kAccentCheck = 1196,
    kAccentUnder = 1234,
    kAccentVec = 1273,
    kAccentDyad = 1275,
    kAccentArch = 8425,
    kAccentBreve = 8438,
    kAccentBold = 8449,
};

// Operator glyphs with a meaning of their own.
inline constexpr std::uint16_t kGlyphLim = 72;
inline constexpr std::uint16_t kGlyphCapLim = 73;
inline constexpr std::uint16_t kGlyphIntegral = 0x222B;
inline constexpr std::uint16_t kGlyphContour = 0x222E;

// A palette template: the script it inserts and where the caret goes in
// it (-1: after it).
struct EqnTemplate {
    int id;
    std::string_view text;
    int caret;
};
inline constexpr int kEqnTemplateCount = 40;
extern const EqnTemplate g_eqnTemplates[kEqnTemplateCount];

// The script the symbol palette inserts for a palette code: codes 1-40 are
// templates (with their caret offset), 0x2252 gives "Image" and capital
// zeta "ZETA"; any other code the name of the first keyword row with that
// code, or nothing. The caret offset is -1 except for templates.
std::string_view Eqn_GetSymbolScript(int code, int* caret);
