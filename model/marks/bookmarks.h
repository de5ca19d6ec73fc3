// Bookmarks: a control (code 6) naming a position, or two naming a block,
// and each document's list of their names. The list is rebuilt from the
// controls as they enter the text (typed, pasted, read from a file), so a
// name in the list always names a control of the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/ctrl_data.h"
#include "platform/hstring.h"

struct Paragraph;
struct PagedArray;

inline constexpr int kMarkNameMax = kBookmarkNameUnits - 1;  // characters of a name
inline constexpr std::int32_t kMarkListMax = 1024;
inline constexpr std::int32_t kMarkRecordBytes = 38;  // one entry of the file's extra block
inline constexpr std::uint16_t kMarkExtraId = 1;
inline constexpr std::uint32_t kErrNoSuchBookmark = 0x200000f1;

enum MarkKind : std::uint16_t { kMarkPosition = 0, kMarkBlockStart = 1, kMarkBlockEnd = 2 };

// A name as the lists keep it: at most 15 units, zero-filled.
struct MarkName {
    HChar units[kBookmarkNameUnits] = {};

    MarkName() = default;
    explicit MarkName(HStringView text);
    explicit MarkName(const HChar* zeroEnded);
    HString text() const;
    bool operator==(const MarkName& other) const;
};

// The list of the current document; null without one.
PagedArray* Mark_List();
std::int32_t Mark_Count();
MarkEntry* Mark_Entry(std::int32_t index);
// The entry of that name (exact comparison) and its index, or null.
MarkEntry* Mark_Find(const MarkName& name, std::int32_t* index = nullptr);
// A bookmark control entered the text: it joins the list, renamed when its
// name is taken (a block's end takes the new name of its start). 1/0.
int Mark_AddToList(BookmarkData* mark);
void Mark_RemoveByName(const MarkName& name);

// Changes the name until no entry has it: a fill character is appended
// (names of up to 13 characters) or put in place of the last other
// character, the fill stepping down from '*' when every character is one.
// 0 with a pending error when no printable fill is left.
int Mark_UniqueName(MarkName* name);

// The fixed names: the first (n = 1) to fourth predefined bookmarks, and
// the document's start, which the lists show after the last bookmark.
MarkName Mark_PredefinedName(int n);
MarkName Mark_DocStartName();
bool Mark_IsEmptyName(const MarkName& name);

// Inserts a new bookmark at the caret, or around the block when `block`
// and a linear block is on. 0 when the name is taken, the list is full or
// the controls cannot go in.
int Mark_InsertNamed(const MarkName& name, bool block);
// The n-th predefined bookmark (1-4) here, in place of where it was.
int Mark_InsertPredefined(int n);
// The caret goes behind the bookmark's control; a block bookmark becomes
// the block. 0 and kErrNoSuchBookmark when there is none of that name.
int Mark_GotoName(const MarkName& name);
int Mark_GotoPredefined(int n);
// Deletes the bookmark's controls (kind -1: whatever kind it has). 1 when
// it was found.
int Mark_Delete(const MarkName& name, int kind);
// Renames entry `index` and its controls; 0 when the name is taken.
int Mark_Rename(std::int32_t index, const MarkName& name);

// The name a new bookmark is offered: the block's first characters, or
// those at the caret (from the line's start at a paragraph's end), unique.
MarkName Mark_SuggestName();
// Takes every bookmark control out of a ring and the texts nested in it
// (cells, notes, captions...): text copied to the scrap document leaves
// its bookmarks where they are. The list is not touched.
void Mark_StripCode(Paragraph* head);
// The text of the units [from, stop) of a paragraph as a name is taken
// from it: date codes and outline numbers give the texts they show, other
// controls nothing; at most maxUnits units.
HString Mark_RangeText(const Paragraph* para, std::int32_t from, std::int32_t stop,
                       std::size_t maxUnits);

// The bookmark dialog's operations on the current document's list.
enum class MarkOp { kCount = 0, kName = 1, kInsert = 2, kDelete = 3, kRename = 4 };
// kCount: the count. kName: the name of `index` (-1: a suggestion) and its
// block flag, 1. kInsert: a name taken is made unique in `name` and -1
// answered; else 1/0. kDelete: 1 when done. kRename: 1, or -1 when taken.
int Mark_DialogOp(MarkOp op, std::int32_t index, MarkName* name, int* block);

// The index of the bookmark whose control stands at the caret, or -1.
std::int32_t Mark_IndexAtCaret();

// The bookmark records of the native file's extra block (with their 4-byte
// head), for the paragraphs first..last when `first` is given, else for
// the whole list; empty when there are none. At most what the block's
// 16-bit length holds.
std::vector<std::uint8_t> Mark_ExtraRecord(Paragraph* first, Paragraph* last);
// The entries of another file's bookmark record (its data, without the
// head): whole records only, at most kMarkListMax, names cut to 15 units.
std::vector<MarkEntry> Mark_EntriesFromRecords(const std::vector<std::uint8_t>& data);

// Text [start, end) of the current text is about to leave the document
// (cut or deleted): the halves of block bookmarks whose other halves stay
// are taken out of it and kept, and the other bookmarks in it leave the
// list. The units taken out of end's paragraph (before end).
int Mark_ExtractHalves(TextPos start, TextPos end);
// Puts the halves kept by the last extraction at (para, index), ends first
// then starts, and leaves the caret after them. 0 when none were kept.
int Mark_ReinsertHalves(Paragraph* para, std::int32_t index);
