// The small controls whose values stand in their own units: new numbers,
// the page-number position and the page-number control, mail-merge fields,
// overlapped characters, contents marks and index marks. Each is read and
// written as a record laid out like the control, its code in the first and
// the last unit. Also finding the previous control of a kind and collecting
// the positions of the controls of a code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/paragraph.h"
#include "platform/hstring.h"

inline constexpr std::uint32_t kErrBadMergeName = 0x200000BF;

// Key of the search for any control the user can edit.
inline constexpr int kAnyEditableCtrl = 0x2020;
inline constexpr std::uint32_t kEditableCtrlBits = 0x34FBCCE0;

// Units of the records.
inline constexpr int kNewNumUnits = 4;
inline constexpr int kPageNumUnits = 4;
inline constexpr int kMergeUnits = 12;
inline constexpr int kComposeUnits = 5;
inline constexpr int kTocMarkUnits = 3;
inline constexpr int kIndexMarkUnits = 123;
inline constexpr int kMergeNameUnits = kMergeUnits - 2;
inline constexpr int kComposeChars = 3;
inline constexpr int kIndexKeyUnits = 60;

// New number (code 19): unit 1 the numbering restarted, unit 2 its value.
enum NewNumKind : std::int32_t {
    kNewNumPage = 0,
    kNewNumFootnote = 1,
    kNewNumEndnote = 2,
    kNewNumFigure = 3,
    kNewNumTable = 4,
    kNewNumEquation = 5,
    kNewNumLastKind = kNewNumEquation,
};
// Page-number control (code 21): unit 1 the kind, unit 2 its value.
enum PageNumCtrlKind : std::int32_t {
    kPageNumOddPage = 0,  // the page number goes on to the next odd number
    kPageNumHide = 1,     // unit 2: the things hidden on this page
};
enum PageHideBits : std::int32_t {
    kHideHeader = 1,
    kHideFooter = 2,
    kHidePageNumber = 4,
    kHideBorder = 8,
    kHideBackground = 16,
};
// Page-number position (code 20): unit 1 the position (0 none, 1-8), unit 2
// dash * 3 + number format.
inline constexpr std::int32_t kPageNumPositions = 8;
inline constexpr std::int32_t kPageNumFormats = 3;

template <int N>
using CtrlRecord = std::array<HChar, N>;

// An empty record of a control: its code in the first and last unit.
template <int N>
CtrlRecord<N> Ctrl_EmptyRecord(int code) {
    CtrlRecord<N> r{};
    r.front() = r.back() = static_cast<HChar>(code);
    return r;
}

// The control at a position, or at the caret: its first unit and code (0
// for a character or nothing).
HChar* Ctrl_AtPos(int* code, Paragraph* para, std::int32_t index);
HChar* Ctrl_AtCaret(int* code);

// After a small control changed at the caret: the paragraph is laid out
// again, the caret steps over the control when asked, and for the controls
// pagination reads (codes 19-21) the whole text is laid out again.
void Ctrl_AfterEdit(int stepRight, int code);

// Inserts a control of the record's code at the caret holding the record's
// units (insert 1), or writes them into the one at the caret (insert 0).
// Refused (0) when the record's code units are wrong or, for a write, the
// caret is not on a control of that code.
int Ctrl_PutRecord(int insert, const HChar* record, std::int32_t units);
// The units of the control of `code` at the caret, or 0 when there is none.
int Ctrl_GetRecord(int code, HChar* record, std::int32_t units);

// The record of each kind with its values.
CtrlRecord<kNewNumUnits> Ctrl_NewNumRecord(std::int32_t kind, std::int32_t start);
CtrlRecord<kPageNumUnits> Ctrl_PageNumCtrlRecord(std::int32_t kind, std::int32_t value);
CtrlRecord<kPageNumUnits> Ctrl_PageNumPosRecord(std::int32_t position, std::int32_t format,
                                                std::int32_t dash);

// A mail-merge field's name is kept as files keep it: its bytes in the
// KS code, two to a unit (the first in the low byte), in units 1-10.
inline constexpr int kMergeNameBytes = 2 * kMergeNameUnits;
// A name is 1 to 20 bytes, every one above a blank, and not "0".
bool Ctrl_MergeNameValid(HStringView name);
// The record of a merge field named `name`; 0 with error kErrBadMergeName
// for a name the rule refuses.
int Ctrl_MergeRecord(HStringView name, CtrlRecord<kMergeUnits>* out);
HString Ctrl_MergeName(const HChar* record);
// Puts the bytes of as much of `name` as fits (whole characters) into units
// 1-10 of a merge record, the rest zero.
void Ctrl_PutMergeName(HChar* record, HStringView name);

// Overlapped characters: up to three drawn on one another; 0 and nothing
// inserted when there is none.
int Ctrl_ComposeRecord(HStringView chars, CtrlRecord<kComposeUnits>* out);

// A contents mark of level 0-2.
int Ctrl_InsertTocMark(std::int32_t level);

// Index mark: the first key from unit 1, the second 60 units later; each
// at most 60 characters, control codes become blanks.
CtrlRecord<kIndexMarkUnits> Ctrl_IndexMarkRecord(HStringView first, HStringView second);
HString Ctrl_IndexMarkKey(const HChar* record, int which);
// The record an index-mark edit starts from: the mark at the caret, or a
// new one whose first key is the word at the caret (at most 80 units).
// 1 when the caret is on a mark.
int Ctrl_IndexMarkLoad(CtrlRecord<kIndexMarkUnits>* out);

// The last control of `key` (a code, or kAnyEditableCtrl) before the caret
// in the current text that `filter` accepts (all when empty): the caret's
// paragraph up to the caret and the six before it first, newest first;
// else the text from its head up to the caret's paragraph.
using CtrlFilter = std::function<bool(const HChar* unit)>;
int Ctrl_FindPrev(int key, TextPos* out, int* outCode, const CtrlFilter& filter);

// The positions of every control of `code` between two positions,
// descending into cells, captions, notes, headers and comments.
struct CtrlPosNode {
    const HChar* unit = nullptr;
    CtrlPosNode* prev = nullptr;
    CtrlPosNode* next = nullptr;
};
CtrlPosNode* Ctrl_PosListAdd(CtrlPosNode* list, const HChar* unit);
void Ctrl_PosListFree(CtrlPosNode* list);
std::int32_t Ctrl_CollectCode(CtrlPosNode** list, int code, Paragraph* first,
                              std::int32_t firstIndex, Paragraph* last, std::int32_t lastIndex);
