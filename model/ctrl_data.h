// The data blocks of inline controls and the table that owns them. A
// control that has a block keeps its handle in units 1-2; every access
// turns the handle into the block here, and a handle that does not name a
// live block of the control's code is refused with a pending error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "model/ctrl_handle.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"

// Codes 1-4, 12 and 27: a block kept unchanged from a file, never made by
// editing. The file's first 32-bit word is the length of what follows.
struct OpaqueBlock {
    std::vector<std::byte> data;
};

// Code 5.
struct FieldObj {
    std::int32_t size = 86;
    std::uint8_t kind = 0;
    std::uint8_t subKind = 0;
    std::uint16_t flags = 0;
    std::int16_t style = -1;
    std::uint16_t position = 0;  // paired kinds: 1 begin, 0 end
    std::uint16_t percent = 0;
    std::uint16_t charWidth = 0;
    std::uint16_t heightMul = 0;
    std::uint16_t align = 0;
    std::uint16_t fixedDescent = 0;
    std::uint16_t fixedWidth = 0;
    std::uint16_t fixedHeight = 0;
    HString name;
    HString text;
    HString subText;
    std::vector<std::byte> data;
    std::int32_t state = 0;
};

inline constexpr int kBookmarkNameUnits = 16;

// Code 6.
struct BookmarkData {
    HChar name[kBookmarkNameUnits] = {};
    std::uint16_t kind = 0;  // 0 position, 1 block start, 2 block end
};

// An entry of a document's bookmark list.
struct MarkEntry {
    HChar name[kBookmarkNameUnits] = {};
    std::uint16_t kind = 0;    // 0 position, 1 block
    CtrlHandle startCtrl = 0;  // the block's start control, when known
};

// Code 29.
struct XrefData {
    std::uint8_t role = 0;  // 0 target, 1 reference
    char name[37] = {};
    std::int16_t what = 0;
    std::int16_t textSize = 0;
    HString text;  // a reference's display text
};

// Code 15.
struct CommentBlock {
    Paragraph* text = nullptr;  // owned ring
    std::int32_t values[4] = {};
};
// A hidden comment with content shows this mark while bit 0 of its first
// value is set.
inline constexpr std::int32_t kCommentShown = 0x01;
inline constexpr HChar kCommentMark = 0x3384;

// Code 16.
struct HeadFootBlock {
    Paragraph* text = nullptr;  // owned ring
    std::int32_t kind = 0;      // header or footer
    std::int32_t scope = 0;     // the pages it applies to
};

// Code 17.
struct NoteBlock {
    Paragraph* text = nullptr;  // owned ring
    std::int32_t number = 1;
    std::int32_t kind = 0;            // 0 footnote, 1 endnote
    std::int32_t width = 0;           // column width at insertion
    NoteBlock* nextInList = nullptr;  // the page state's note lists
};

inline constexpr std::int32_t kNoteFootnote = 0;
inline constexpr std::int32_t kNoteEndnote = 1;

using CtrlData = std::variant<OpaqueBlock, FieldObj, BookmarkData, FloatObj, CommentBlock,
                              HeadFootBlock, NoteBlock, XrefData>;

// Size in bytes of the block a control of `code` owns: > 0 a block of that
// size, -1 a length-prefixed opaque block, 0 no block.
std::int32_t Ctrl_DataSize(int code);
// 1 for the codes whose block begins with a paragraph ring (10, 11, 15, 16, 17).
int Ctrl_HasOwnText(int code);

// A new empty block for a control of `code` (0 and a pending error when
// memory runs out or the code has no block).
CtrlHandle CtrlData_New(int code);
// A deep copy of the block's bytes: rings, cells and drawings are not
// copied (the caller copies or clears them).
CtrlHandle CtrlData_Clone(CtrlHandle handle);
// Frees the block itself; what it owns must be freed first.
void CtrlData_Free(CtrlHandle handle);

// The block of the control at `unit`; null for a null handle, and null
// with a pending error for a handle that does not name a live block of
// that control's code.
CtrlData* Ctrl_Data(const HChar* unit);
// The block of a handle for a control of `code`; null as above.
CtrlData* CtrlData_Get(CtrlHandle handle, int code);

template <class T>
T* Ctrl_DataAs(const HChar* unit) {
    CtrlData* d = Ctrl_Data(unit);
    return d ? std::get_if<T>(d) : nullptr;
}
template <class T>
T* CtrlData_As(CtrlHandle handle, int code) {
    CtrlData* d = CtrlData_Get(handle, code);
    return d ? std::get_if<T>(d) : nullptr;
}

FloatObj* Ctrl_Obj(const HChar* unit);
// The object a handle names, whatever its code; null (with a pending error
// for a bad handle) when it names none.
FloatObj* CtrlData_Obj(CtrlHandle handle);
// The code of the control a live handle belongs to, or 0.
int CtrlData_Code(CtrlHandle handle);
// The data of a handle whatever its code; null (with a pending error) for a
// handle that names no live block, null without error for 0.
CtrlData* CtrlData_GetAny(CtrlHandle handle);
// The handle of the live block `block` points to, or 0.
CtrlHandle CtrlData_HandleOf(const void* block);
// The ring a control's block begins with (codes 10, 11, 15, 16, 17), or null.
Paragraph** Ctrl_OwnText(const HChar* unit);
Paragraph** CtrlData_OwnText(CtrlData* data);

// Blocks alive, for leak checks.
std::int32_t CtrlData_LiveCount();
