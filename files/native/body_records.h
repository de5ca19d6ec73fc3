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
// already pending; answers 0 so that readers can `return DocFile_Damaged();`.
int DocFile_Damaged();

// --- Shapes ----------------------------------------------------------------------------------

int CharShapeRecord_Size();
void CharShape_WriteRecord(const CharShape& shape);
// Reads one record into shape; faces are mapped through the file's lists.
void CharShape_ReadRecord(CharShape* shape);
void ParaShape_WriteRecord(const ParaShape& shape);
void ParaShape_ReadRecord(ParaShape* shape, TabSet* tabs);

// --- Face names and styles -------------------------------------------------------------------

void DocFile_WriteFontLists();
int DocFile_ReadFontLists();
void DocFile_WriteStyleTable(const StyleTable& styles);
// Reads the style table into the current document by load kind.
int DocFile_ReadStyleTable(int kind);

// --- Paragraphs ------------------------------------------------------------------------------
//
// The model reaches these through its DocFile_ReadPara, DocFile_WritePara
// and DocFile_WriteEndRecord hooks (installed by Files_InstallModelHooks).

// 1 written, 0 failed.
int Native_WritePara(Paragraph* para, std::int32_t ordinal);
void DocFile_WriteEndRecord();
// Reads one record after `after`: 1 a paragraph was read, 2 the end record,
// 0 failure (pending error).
int Native_ReadPara(Paragraph* after);
// A whole ring with its end record.
int DocFile_WriteRing(Paragraph* head);
// A ring read up to its end record; null on failure.
Paragraph* DocFile_ReadRing();

// --- 2.x forms -------------------------------------------------------------------------------

// Units whose high byte is 0x2F are stored with 0x33 and back.
HChar V20_SwapUnit(HChar unit);
// The length of a control in the 2.00 form (0 when the form has no such
// control).
std::int32_t V20_ControlLength(HChar code);
bool Ctrl_IsExtended(HChar code);
