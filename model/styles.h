// Styles: named pairs of a paragraph shape and a character shape. Every
// paragraph records its style index; applying a style gives the paragraph
// the style's shapes, and changing a style carries the change to the
// paragraphs that use it while they keep their own deviations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/action_phase.h"
#include "model/document.h"
#include "model/shape_format.h"

struct Paragraph;

// Pending errors of the style commands.
inline constexpr std::uint32_t kErrStyleExists = 0x200000D2;
inline constexpr std::uint32_t kErrTooManyStyles = 0x200000D3;
inline constexpr std::uint32_t kErrStyleNameEmpty = 0x200000D4;

// The new-style command accepts styles while fewer than this exist.
inline constexpr int kMaxUserStyles = 48;

// The default table copied into every new document; before a style file
// is loaded it holds the one built-in style.
extern StyleEntry g_defStyles[kStyleSlots];
extern std::int32_t g_defStyleCount;
// Scrap-document paragraphs (and undelete pieces) using each scrap slot.
extern std::int32_t g_styleUseCount[kStyleSlots];

// --- Names ----------------------------------------------------------------------------

// A name as a style may have it: trimmed of blanks and cut, at a character
// boundary, to what its stored form (Johab) holds in 19 bytes.
std::string Style_CutName(std::string_view name);
// The stored form of a name (at most 19 bytes of Johab) and back.
std::string Style_StoredName(std::string_view name);
std::string Style_NameOfStored(std::string_view stored);

// --- Lookup in the current document --------------------------------------------------

// Null for an index outside the table or when no document is current.
const StyleEntry* Style_Get(std::int32_t i);
std::int32_t Style_Count();
const char* Style_Name(std::int32_t i);
std::int32_t Style_FindByName(const char* name);
// Searches doc's table from `from`. The scrap document searches all 64
// slots and skips unused ones, the last of which goes to freeSlot.
std::int32_t Style_FindIn(const Document* doc, const char* name, std::int32_t from,
                          std::int32_t* freeSlot);
// Copies a style's shapes; 0 for an index outside the table.
int Style_CharShapeOf(CharShape* out, std::int32_t i);
int Style_ParaShapeOf(ParaShape* out, std::int32_t i);

// --- Tables -------------------------------------------------------------------------

void Style_CopyDefaults();
// Releases the references of a table and empties it.
void Style_ReleaseTable(StyleTable* table);
// Start-up: the default style file; a missing file is not an error.
int Style_LoadDefaults(const std::string& fileName);
// The built-in default table (one style), used until a style file is read.
void Style_ResetBuiltInDefaults();
// Shutdown: releases the default table.
void Style_FreeDefaults();
// A scrap paragraph of style i was freed (counted out of the use count).
void Style_ReleaseUse(std::int32_t style);

// --- Changing paragraphs ----------------------------------------------------------------

void Style_SetChange(const StyleEntry& oldEntry, const StyleEntry& newEntry, std::int32_t index);
int Style_ReapplyToPara(Paragraph* para);
// 2 when both entries have the same shapes; else re-applies to para, or
// with para null to every paragraph of the document.
int Style_Change(Paragraph* para, const StyleEntry& oldEntry, const StyleEntry& newEntry,
                 std::int32_t index);
// 0 when unchanged; else re-applies the difference and stores i.
int Para_SetStyle(Paragraph* para, std::int32_t i);

// Style-step flags of the document rescan.
inline constexpr std::uint32_t kStyleFixReapply = 0x04;
inline constexpr std::uint32_t kStyleFixLoaded = 0x20;
inline constexpr std::uint32_t kStyleFixDelete = 0x80;
inline constexpr std::uint32_t kStyleFixFindUse = 0x100;
inline constexpr std::uint32_t kStyleFixRearrange = 0x200;
inline constexpr std::uint32_t kStyleFixMask = 0x3A4;
// 1 when the paragraph changed; for kStyleFixFindUse 1 when it uses the
// style being deleted (and the rescan stops).
int Style_FixParagraph(Paragraph* para, std::uint32_t flags);
// Tables the style step maps indexes through.
void Style_SetLoadMap(const std::int32_t* map, std::int32_t count);
void Style_SetDeleteMap(std::int32_t deleted, std::int32_t replacement);
void Style_SetRearrangeMap(const std::int32_t* map);

enum class StyleAddMode { kKeepExisting = 1, kCarryChange = 2, kOverwrite = 0 };
// Index of the style, or -1 with a pending error.
std::int32_t Style_AddOrReplace(Document* doc, const StyleEntry& entry, StyleAddMode mode);

enum class StyleCarry { kFromScrap = 0, kIntoScrap = 1, kIndexOnly = 2 };
// Gives dst the style of src in the target document. 0 on failure.
int Style_CopyBetweenDocs(const Paragraph* src, Paragraph* dst, StyleCarry op);

// --- Applying -------------------------------------------------------------------------------

enum class AskUser { kNo, kYes };
void Style_Apply(std::int32_t i, int noAsk, int caretOnly, AskUser ask);
int Style_ApplyByName(const char* name, AskUser ask);
int Style_ResetPara(Paragraph* para, std::int32_t i, AskUser ask);
std::int32_t Style_ApplyBuiltin(int kind, int noAsk, int level);
void Style_SaveCurrent(int type);
void Style_RestoreSaved();

// --- Actions ---------------------------------------------------------------------------------

struct StyleParamRec {
    char name[kStyleNameBytes] = {};
    char newName[kStyleNameBytes] = {};
    CharShapeDlgData charDlg;
    ParaShapeDlgData paraDlg;
    std::int32_t index = 0;
    std::int32_t options = 0;  // 2 index when the name is unknown, 4 apply by index, 8 index only
    std::int32_t result = 0;
};
enum StyleOption : std::int32_t {
    kStyleOptUseIndex = 2,
    kStyleOptApplyByIndex = 4,
    kStyleOptIndexOnly = 8,
};

struct StyleListRec {
    std::int32_t count = 0;
    char names[kStyleSlots][kStyleNameBytes] = {};
};

int Style_CmdApply(int phase, StyleParamRec& rec);
int Style_CmdNew(int phase, StyleParamRec& rec);
int Style_CmdDelete(int phase, StyleParamRec& rec);
int Style_CmdModify(int phase, StyleParamRec& rec);
int Style_CmdRearrange(int phase, StyleListRec& rec);
int Style_CmdList(int phase, StyleListRec& rec);
// Actions 458-467: style 0..9.
int Style_CmdApplyNumber(int action);
