// Character-shape and paragraph-shape changes. The commands edit a dialog
// record, turn it into a change record that names only the values the user
// set, and apply it to every character or paragraph of the operating range
// (the block, the cells of a cell block, a selected drawing's text, or the
// caret). The same change record serves as the criteria of find-by-shape.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/shapes.h"

struct Paragraph;

// --- Character shapes ----------------------------------------------------------

// Values of the dialog record's int fields: the three common values, then
// the character shape's values [0..24].
enum CharDlgField : int {
    kCdFaceAll = 0,
    kCdRatioAll = 1,
    kCdSpacingAll = 2,
    kCdSize = 3,      // value 0
    kCdFace = 4,      // values 1-7
    kCdRatio = 11,    // values 8-14
    kCdSpacing = 18,  // values 15-21
    kCdShadeColour = 25,
    kCdColour = 26,
    kCdShade = 27,
    kCdFields = 28,
};
inline constexpr int kCharAttrs = 8;
inline constexpr int kCharDlgGiven = kCdFields + kCharAttrs;  // 36

// Common-value states of a block's characters.
inline constexpr std::uint8_t kCommonUndecided = 2;
inline constexpr std::uint8_t kCommonMixed = 0;
inline constexpr std::uint8_t kCommonSame = 1;

struct CharShapeDlgData {
    std::int32_t fields[kCdFields] = {};
    std::uint8_t attrValue[kCharAttrs] = {};
    // One byte per field and then one per attribute: the value is given.
    std::uint8_t given[kCharDlgGiven] = {};
    // For a block: whether the characters share each value.
    std::uint8_t common[kCharDlgGiven] = {};
};

// Marks in a change record's shape: this value is kept (or, as criteria,
// matches anything).
inline constexpr std::int32_t kKeepSize = -1;
inline constexpr std::int32_t kKeepValue = 0xFFFF;  // faces, ratios, colours, shade
inline constexpr std::int32_t kKeepSpacing = 120;

struct CharShapeChange {
    std::uint8_t setBits = 0;
    std::uint8_t clearBits = 0;
    CharShape shape;
};

enum CharChangeFlag : std::uint32_t {
    kChgFace = 1,
    kChgSize = 2,
    kChgRatio = 4,
    kChgSpacing = 8,
    kChgColour = 0x10,
    kChgShade = 0x20,
};

void CharShape_ToDialog(const CharShape& shape, CharShapeDlgData* rec);
void CharShape_FromDialog(const CharShapeDlgData& rec, CharShape* out, const CharShape& base);
void CharShape_DialogToChange(const CharShapeDlgData& rec, CharShapeChange* change);
// -1 on failure.
std::int32_t CharShape_DialogIntern(const CharShapeDlgData& rec, const CharShape& base);
int CharShape_ChangeIsEmpty(const CharShapeDlgData& rec);
std::uint32_t CharShape_ChangeFlags(const CharShapeChange& change);
// The change applied to a shape (clearBits already turned into a keep mask).
void CharShape_Merge(const CharShapeChange& change, CharShape* shape);
// The interned merge, or -1 when it changes nothing (or interning fails).
std::int32_t CharShape_MergeIntern(std::int32_t index, const CharShapeChange& change);
int CharShape_MatchCriteria(const Paragraph* para, std::int32_t index, std::uint32_t flags,
                            const CharShapeChange& criteria);
int CharShape_ApplyAtChar(Paragraph* para, std::int32_t index, const CharShapeChange& change);
void CharShape_GetCommon(CharShapeDlgData* rec, int caretOnly);
// criteria may be null.
int CharShape_ApplyToBlock(const CharShapeDlgData* criteria, const CharShapeDlgData& rec);
int CharShape_ApplyCmd(const CharShapeDlgData& rec);
enum class SizeStep { kShrink = 0, kGrow = 1 };
enum class SizePreset { kNo = 0, kYes = 1 };
void CharShape_SizeStep(SizeStep step, SizePreset preset);
// The next size of a size step.
std::int32_t CharShape_NextSize(std::int32_t size, SizeStep step, SizePreset preset);
void CharShape_ShowState();
// The caret's pending shape is interned and becomes its shape index (0
// when the pool is full); answers the caret's shape index.
std::int32_t Caret_CommitCharShape();
// A map of character shapes: the pool index a shape becomes, -1 when it
// stays as it is.
using CharShapeMap = std::function<std::int32_t(std::int32_t shape)>;
// Gives every character of the block (or of the cell block's cells, or of
// a selected drawing's texts) the shape the map makes of its own, lays the
// paragraphs out again and marks the document changed; 0 without any of
// them or when a shape could not be stored (the error stays pending).
int CharShape_RemapBlock(const CharShapeMap& map);
// The same for the units [from, to) of one paragraph, without laying it
// out.
int CharShape_RemapPara(Paragraph* para, std::int32_t from, std::int32_t to,
                        const CharShapeMap& map);
// Whether every character of the block (or of the cells or drawing texts
// a change would go to) has all of `bits` in its attribute word; false
// without any of them.
bool CharShape_BlockAllHave(std::int32_t bits);

// --- Font tables ------------------------------------------------------------------

struct FontTables {
    struct Group {
        std::int32_t count = 0;
        std::vector<std::array<char, 33>> names;  // 32 characters and a zero each
        std::vector<std::uint8_t> attrs;          // one byte per face
    };
    Group groups[kFontGroups];
    std::int32_t total = 0;
};
extern FontTables g_fontTables;
void CharShape_LoadFontTables();
void CharShape_FreeFontTables();

// --- Paragraph shapes -----------------------------------------------------------

// Given bytes of the paragraph dialog record.
enum ParaDlgGiven : int {
    kPgValue = 0,  // values 0-7
    kPgTabSet = 8,
    kPgShadePercent = 9,
    kPgBorderLine = 10,
    kPgBorderJoin = 11,    // bit 0x01
    kPgBorderLeft = 12,    // bit 0x10
    kPgBorderRight = 13,   // bit 0x20
    kPgBorderTop = 14,     // bit 0x40
    kPgBorderBottom = 15,  // bit 0x80
    kPgBorderIndent = 16,  // bit 0x04
    kParaDlgGiven = 17,
};

struct ParaShapeDlgData {
    std::int32_t values[8] = {};  // ParaShape [0..7], line spacing without its top bit
    TabSet tabs;
    std::int32_t shadePercent = 0;  // [12]
    std::int32_t borderLine = 0;    // [13]
    std::uint8_t borderBits = 0;    // bits of [14]
    std::uint8_t given[kParaDlgGiven] = {};
    std::int32_t fixedLineHeight = 0;  // the line spacing is a fixed height
    std::int16_t extra = 0;
};

void ParaShape_ToDialog(const ParaShape& shape, ParaShapeDlgData* rec);
// -1 on failure.
std::int32_t ParaShape_DialogIntern(const ParaShapeDlgData& rec, const ParaShape& base);
void ParaShape_GetCommon(ParaShapeDlgData* rec, int caretOnly);
// reference may be null.
int ParaShape_ApplyChange(const ParaShapeDlgData* reference, const ParaShapeDlgData& rec);
int ParaShape_ApplyToBlock(const ParaShapeDlgData& rec);
int ParaShape_ApplyOne(std::int32_t align);

struct ColumnsRec {
    std::int32_t count = 1;
    std::int32_t kind = 0;
    std::int32_t gap = 0;
    std::uint8_t given[3] = {};
};
int ParaShape_SetColumns(const ColumnsRec& rec);
void Para_FirstLineWidth(const Paragraph* para, std::int32_t* width, std::int32_t* height);

enum class WidowOrphan { kNo, kYes };
void Para_SetBreakProtect(WidowOrphan widowOrphan);
void Para_ClearBreakProtect(WidowOrphan widowOrphan);
