// Cross references: named targets (a mark before a note, picture, table,
// equation, outline number or plain text) and references that show a
// number of a target, possibly one in a document linked after this one.
// Both are controls of code 29; each document lists its targets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/ctrl_data.h"
#include "platform/hstring.h"

inline constexpr std::size_t kXrefNameMax = 36;        // bytes of a control's name
inline constexpr std::size_t kXrefListNameBytes = 41;  // bytes of a listed name with its zero
inline constexpr std::int32_t kXrefListRecordBytes = 43;
inline constexpr std::uint16_t kXrefExtraId = 2;

// What a target marks, and what a reference shows of it.
enum XrefWhat : std::int16_t {
    kXrefPage = 0,
    kXrefFootnote = 1,
    kXrefEndnote = 2,
    kXrefPicture = 3,
    kXrefTable = 4,
    kXrefEquation = 5,
    kXrefOutline = 6,
};
inline constexpr int kXrefWhatCount = 7;

struct XrefTarget {
    std::string name;
    std::int16_t what = 0;
};

struct MarkEntry;
struct Paragraph;
struct XrefData;

// The current document's targets (none without a document).
std::int32_t Xref_Count();
XrefTarget Xref_Target(std::int32_t index);
// Adds a target unless one of that name is listed (which also answers 1).
int Xref_AddTarget(std::string_view name, std::int16_t what);
// The index of the target of that name (case-sensitive), or -1.
std::int32_t Xref_FindTarget(std::string_view name);
void Xref_RemoveTarget(std::string_view name);

// The target records of the native file's extra block (with their 4-byte
// head) for the paragraphs first..last when `first` is given, else for the
// whole list; empty when there are none. At most what the block's 16-bit
// length holds.
std::vector<std::uint8_t> Xref_ExtraRecord(Paragraph* first, Paragraph* last);
// The targets of another file's target record (its data, without the
// head): whole records only, names cut at their zero.
std::vector<XrefTarget> Xref_TargetsFromRecords(const std::vector<std::uint8_t>& data);

// Bookmarks serve as targets of references too, showing their page: the
// name a bookmark is referenced by (empty when its name does not fit a
// reference's 36 bytes), and the bookmarks of a list appended to the
// targets as page targets, unless a target of the same name is listed.
std::string Xref_BookmarkName(const HChar* units, std::size_t count);
void Xref_AddBookmarkTargets(std::vector<XrefTarget>* targets,
                             const std::vector<MarkEntry>& bookmarks);

// What a target inside the inner text of a control marks: a caption its
// picture, table or equation, a note's text the note; with that one's
// number. `what` is -1 for any other control's text.
struct XrefOwner {
    std::int16_t what = -1;
    std::int32_t number = -1;
};
XrefOwner Xref_OwnerOf(int code, CtrlData* data);

// The kind of object a target put at the caret would mark: from the unit
// at the caret, or in a caption or a note's text the object that owns it.
std::int16_t Xref_WhatAtCaret();
// Inserts a target (role 0; it joins the list, and a name listed already
// is refused) or a reference (role 1, showing "?" until references are
// generated) at the caret, the caret behind it. 1/0.
int Xref_Insert(std::uint8_t role, std::string_view name, std::int16_t what);
// The cross-reference control at the caret, or null.
XrefData* Xref_AtCaret();
// The name a new target is offered: the text at the caret (from the line's
// start at a paragraph's end), at most 36 bytes of whole characters.
std::string Xref_SuggestName();
