// Inline controls: their creation, copying and release with their data
// blocks, the per-paragraph control bits, the document-wide rescan that
// renumbers and re-links controls, and the texts shown for controls.
#pragma once

#include <cstdint>
#include <string>

#include "model/ctrl_data.h"
#include "model/paragraph.h"

inline constexpr std::uint32_t kErrBadBoxKind = 0x20000047;

// Control codes by name.
enum CtrlCode : int {
    kCtrlField = 5,
    kCtrlBookmark = 6,
    kCtrlDateForm = 7,
    kCtrlDateCode = 8,
    kCtrlTab = 9,
    kCtrlBox = 10,
    kCtrlImage = 11,
    kCtrlEnter = 13,
    kCtrlLine = 14,
    kCtrlHiddenComment = 15,
    kCtrlHeadFoot = 16,
    kCtrlFootnote = 17,
    kCtrlAutoNum = 18,
    kCtrlNewNum = 19,
    kCtrlPageNumPos = 20,
    kCtrlPageNumCtrl = 21,
    kCtrlMailMerge = 22,
    kCtrlCompose = 23,
    kCtrlHyphen = 24,
    kCtrlTocMark = 25,
    kCtrlIndex = 26,
    kCtrlOutline = 28,
    kCtrlReference = 29,
    kCtrlKeepSpace1 = 30,
    kCtrlKeepSpace2 = 31,
};

inline constexpr std::uint32_t Ctrl_Bit(int code) {
    return std::uint32_t{1} << code;
}
// Controls the rescan visits; a pass of kind 128 or more also skips
// paragraphs whose only such control is code 18.
inline constexpr std::uint32_t kRescanVisited = 0x100FCDA0;
inline constexpr std::uint32_t kRescanVisitedNoAutoNum = 0x100BCDA0;

// Date units of a date code (code 8): format in units 1..40, then the date.
enum DateUnit : int {
    kDateFormat = 1,
    kDateFormatUnits = 40,
    kDateYear = 41,
    kDateMonth = 42,
    kDateWeekday = 43,
    kDateDay = 44,
    kDateHour = 45,
    kDateMinute = 46,
    kDateCodeUnits = 48,  // the whole date code
    kDateFormUnits = 42,  // a date-format control (code 7): the format alone
};

// While non-zero, redraw requests are not queued.
extern std::int32_t g_redrawSuppress;
// The number of the note or caption being entered, for new AUTONUM controls.
extern std::int32_t g_noteNumber;

void Para_UpdateCtrlBits(Paragraph* para);
// Inserts an empty control of `code` at the caret. A control with a text
// of its own gives it the shapes of the previous control of its code (else
// the caret's).
int Ctrl_InsertAtCaret(int code);
// The last control of `code` before the caret in the current text: the
// caret's paragraph up to the caret and the six paragraphs before it are
// looked at first, newest first; when none of them holds one and the text
// goes on before them, the text from its head up to the caret. 1 and the
// control's position when found.
int Ctrl_FindPrevOfCode(int code, TextPos* out);
// Frees the data of the controls in units [from, to) and blanks their
// units; nothing when the paragraph has no controls. A range that would cut
// a control is refused (pending error) and frees nothing.
int Para_FreeControls(Paragraph* para, std::int32_t from, std::int32_t to, int mode);
// Frees an object's data (pictures, cells, rings) and its block.
void Ctrl_FreeObject(int code, CtrlHandle handle, int mode);

// Dependency bits of a scanned range.
inline constexpr std::uint32_t kScanRedraw = 0x1;  // header/footer, page number position or control
inline constexpr std::uint32_t kScanNumbers = 0x2;  // date form, note, new number, outline number
inline constexpr std::uint32_t kScanObjects = 0x4;  // with 0x3 for boxes, images and lines
inline constexpr std::uint32_t kScanAlways = 0x8000;

struct CtrlRange {
    Paragraph* para = nullptr;
    std::int32_t start = 0;
    std::int32_t length = 0;
    int mode = 0;
    std::uint32_t bits = 0;  // 0: not scanned yet
};

// Frees the controls of a range and updates what depended on them.
int Ctrl_DeleteRange(CtrlRange& rec);
// The named controls of a range: their number, the dependency bits and up
// to three display names joined by ", ".
struct CtrlScan {
    std::int32_t controls = 0;
    std::int32_t named = 0;
    std::uint32_t bits = 0;
    HString names;
    const HChar* firstNamed = nullptr;
};
CtrlScan Ctrl_ScanRange(Paragraph* para, std::int32_t start, std::int32_t length);

// Files read and write rings and control data themselves, each through the
// file it reads or writes (files/native/), so copies are in memory only.
enum class CopyMode { kMemory = 0, kVisit = 3 };
// Duplicates the data block of one control; dst's handle is set. toScrap:
// the copy goes into the scrap document.
int Ctrl_CopyData(const HChar* src, HChar* dst, CopyMode mode, int toScrap);
// After src's units [from, to) were copied into dst at `at`, every control
// of dst there gets its own copy of its data.
int Para_CopyControls(Paragraph* src, std::int32_t from, std::int32_t to, Paragraph* dst,
                      std::int32_t at, int toScrap);
// A deep copy of a ring (mode 0), or a visit (3).
Paragraph* Para_CopyList(Paragraph* head, CopyMode mode, int toScrap);
// The ring after a temporary head, which is freed; the ring is renumbered.
// A ring that stayed empty keeps the head itself.
Paragraph* Para_DetachTemporaryHead(Paragraph* temp);

// --- The rescan --------------------------------------------------------------------

inline constexpr std::uint32_t kRescanDeep = 0x1;
inline constexpr std::uint32_t kRescanDates = 0x2;
inline constexpr std::uint32_t kRescanNoLayout = 0x10;
inline constexpr std::uint32_t kRescanAllChanged = 0x18;
inline constexpr std::uint32_t kRescanSwapNotes = 0x40;
inline constexpr std::uint32_t kRescanKeepLists = 0x100;
inline constexpr std::uint32_t kRescanClickHere = 0x20000;
inline constexpr int kRescanKindReflow = 255;
inline constexpr int kRescanKindInner = 254;

// 1 when a paragraph changed. `fitWidth`, when given, is the width tables
// are fitted to.
int Ctrl_Rescan(Paragraph* head, std::uint32_t flags, int kind, std::int32_t number,
                const std::int32_t* fitWidth);
int Ctrl_RescanFrom(Paragraph* head, std::uint32_t flags, int kind, std::int32_t number);
// The current text, kind 255, then the caret set again.
void Ctrl_RescanAll();
void Doc_Relayout();

// --- Texts shown for controls ----------------------------------------------------------

// The display key of a control: its code in the low byte, a sub-kind above.
std::uint16_t Ctrl_DisplayKey(const HChar* unit);
// The name of row i of the kind names, and its key; null above the last row.
const char* Ctrl_KindName(int row, std::uint16_t* key);
HString Ctrl_DisplayName(const HChar* unit, int brackets);
std::int32_t Ctrl_NameWidth(const HChar* unit, std::int32_t charSize);
// Fills units 41-46 of a date code from the local clock and, when out is
// given, formats the date into it (at most max units with the zero).
void Ctrl_DateText(HChar* dateUnits, HChar* out, std::int32_t max);
HString Ctrl_NumberText(int code, std::int32_t number);
// The text a control stands for in a document written as text of another
// kind (RTF, a web page): a caption's or a note's number, a date, an
// outline number, a blank kept with its words; empty for the others.
HString Ctrl_WrittenText(const HChar* unit);
HChar Para_DisplayChar(const Paragraph* para, std::int32_t index);
std::int32_t Para_CharDisplayWidth(Paragraph* para, std::int32_t index, int halfEnd);
HString Ctrl_MarkText(const HChar* unit);
// What a mail-merge field (code 22) shows while no merge runs: its name,
// kept in units 1..10, in braces. Empty for other controls; while a merge
// runs the merge supplies the value shown instead.
HString Ctrl_EquationText(const HChar* unit);
