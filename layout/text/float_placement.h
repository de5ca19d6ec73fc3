// Placing what a laid-out line carries while pagination lays it down:
// floating objects (anchored to a character, the paragraph, the page or the
// paper), footnotes at the foot of the column holding their mark, and the
// page-level controls (headers and footers, page numbers) into the page
// record.
#pragma once

#include <cstdint>
#include <vector>

#include "model/page_rec.h"
#include "model/paragraph.h"

struct FloatObj;
struct NoteBlock;

// What placement needs of the page being laid out.
struct PlacementContext {
    std::int32_t page = 0;
    std::int32_t column = 0;
    std::int32_t columnY = 0;  // y below the text already placed in the column
    std::int32_t bodyHeight = 0;
    bool nothingOnPage = true;
    // Notes laid out by this pass, so that none is laid out twice.
    std::vector<const NoteBlock*>* placedNotes = nullptr;
};

enum PlacePass : int {
    kPassPageObjects = 0,   // before the line: objects anchored to the page or paper
    kPassNotes = 1,         // after the line: footnote marks
    kPassPageControls = 2,  // after the line: headers, footers, page numbers
    kPassParaObjects = 3,   // before the line: objects anchored to the paragraph
    kPassAllObjects = 4,    // after the line: every object, those anchored as characters too
};

// FloatObj::page bit 31: the object is to be placed again.
inline constexpr std::uint32_t kObjToPlace = 0x80000000u;
// FloatObj::flags bit 16: already moved once to a later column or page.
inline constexpr std::uint32_t kObjMovedOnce = 0x10000;

// 1 when the page must be laid out again from its start.
int Layout_PlaceParaObjects(PlacementContext& ctx, Paragraph* para, std::int32_t line, int pass);
int Layout_PlaceObject(PlacementContext& ctx, FloatObj* obj, Paragraph* para, std::int32_t line,
                       std::int32_t index, int pass);
// -1 near edge, -2 far edge, -3 centred; any other offset is itself.
std::int32_t Layout_AlignOffset(std::int32_t offset, std::int32_t room, std::int32_t size);
// Sets the object's vertical span from its place; true when it changed.
bool Layout_UpdateObjSpan(FloatObj* obj);
// The objects of a line that did not fit are flagged to be placed again.
void Layout_MarkLineObjects(const PlacementContext& ctx, Paragraph* para, std::int32_t line,
                            std::int32_t columnCount);
bool Layout_ObjIsToPlace(const FloatObj* obj);
void Layout_FlagToPlace(FloatObj* obj);
// The placed page of an object (without the to-place bit); -1 when none.
std::int32_t Layout_ObjPage(const FloatObj* obj);

// Lays a footnote's text out at the foot of the column, continuing in the
// next columns and pages as needed.
void Layout_PlaceNote(PlacementContext& ctx, NoteBlock* note);
// Breaks a note's text again when the column width is not the one it was
// broken for.
void Layout_FitObjectText(NoteBlock* note);
// Height a column's footnote area claims from the body, separator and gap
// included; 0 without notes.
std::int32_t Layout_NoteSpace(const PageColumn& column);

// Page-level controls into the page record.
void Page_SetHeaderFooter(PageRec* rec, const HChar* unit);
void Page_ApplyNewNumber(PageRec* rec, const HChar* unit);
void Page_ApplyNumberControl(PageRec* rec, const HChar* unit);
void Page_ApplyNumberPosition(PageRec* rec, const HChar* unit);

// The x of the unit at `index` from the start of its line's text.
std::int32_t Layout_XInLine(Paragraph* para, std::int32_t line, std::int32_t index);
