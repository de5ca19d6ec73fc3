// The body of a native file: face-name lists, the style table, paragraph
// records and the records of inline controls.
#pragma once

#include <cstdint>

#include "files/native/native_state.h"
#include "model/document.h"
#include "model/shapes.h"
#include "platform/hstring.h"

struct Paragraph;

inline constexpr std::uint32_t kCtrlBitsChecked = 0x3CC00;  // boxes, images, lines, inner texts
inline constexpr std::int32_t kMaxFontNames = 1024;
inline constexpr int kFontNameBytes = 40;

// Raises the damaged-file error with the file's path unless an error is
// already pending; answers 0 so that readers can `return DocFile_Damaged(file);`.
int DocFile_Damaged(NativeFile& file);

// --- Shapes ----------------------------------------------------------------------------------

int CharShapeRecord_Size(NativeFile& file);
void CharShape_WriteRecord(NativeFile& file, const CharShape& shape);
// Reads one record into shape; faces are mapped through the file's lists.
void CharShape_ReadRecord(NativeFile& file, CharShape* shape);
void ParaShape_WriteRecord(NativeFile& file, const ParaShape& shape);
void ParaShape_ReadRecord(NativeFile& file, ParaShape* shape, TabSet* tabs);

// --- Face names and styles -------------------------------------------------------------------

void DocFile_WriteFontLists(NativeFile& file);
int DocFile_ReadFontLists(NativeFile& file);
void DocFile_WriteStyleTable(NativeFile& file, const StyleTable& styles);
// Reads the style table into the current document by load kind.
int DocFile_ReadStyleTable(NativeFile& file, int kind);

// --- Paragraphs ------------------------------------------------------------------------------

// 1 written, 0 failed.
int Native_WritePara(NativeFile& file, Paragraph* para, std::int32_t ordinal);
// The same into the file DocFile_WriteRecords is writing, for the
// paragraph writers it calls back; refused outside such a write.
int Native_WritePara(Paragraph* para, std::int32_t ordinal);
void DocFile_WriteEndRecord(NativeFile& file);
// Reads one record after `after`: 1 a paragraph was read, 2 the end record,
// 0 failure (pending error).
int Native_ReadPara(NativeFile& file, Paragraph* after);
// A whole ring with its end record.
int DocFile_WriteRing(NativeFile& file, Paragraph* head);
// A ring read up to its end record; null on failure.
Paragraph* DocFile_ReadRing(NativeFile& file);

// --- 2.x forms -------------------------------------------------------------------------------

// Units whose high byte is 0x2F are stored with 0x33 and back.
HChar V20_SwapUnit(HChar unit);
// The length of a control in the 2.00 form (0 when the form has no such
// control).
std::int32_t V20_ControlLength(HChar code);
bool Ctrl_IsExtended(HChar code);
