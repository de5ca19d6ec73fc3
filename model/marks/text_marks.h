// What the model's control machinery tells the marks that live in the
// text (bookmarks, cross references, fields) as it copies, pastes, deletes
// and rescans them, and what it asks them. Each kind keeps lists and texts
// of its own that these calls keep up to date.
#pragma once

#include <cstdint>

#include "model/paragraph.h"
#include "platform/hstring.h"

struct BookmarkData;
struct FieldObj;
struct Paragraph;
struct TableCell;
struct XrefData;

// Bookmarks. A freed one leaves the current document's list; a copied one
// joins it.
void Mark_ControlFreed(const BookmarkData* mark);
void Mark_ControlCopied(BookmarkData* mark);
// Before [start, end) leaves the text (Mark_ExtractHalves, bookmarks.h)
// halves of block bookmarks are kept; after the deletion at (para, index)
// they are inserted there again, and the other end of a lone half the
// deletion took is deleted as well.
void Mark_RestoreHalves(Paragraph* para, std::int32_t index);
// A lone bookmark deleted at the caret leaves the list instead of the
// undelete ring; 1 when it was one.
int Mark_DeleteLone(Paragraph* para, std::int32_t index, std::int32_t n);

// A freed cross-reference target leaves the document's targets.
void Xref_TargetFreed(const XrefData* target);

// Fields. The rescan's refresh of the field at (para, index) for its event
// flags (1 when the paragraph changed); a copied field block is completed
// (its texts came with the copy). Names of click-here fields and table
// cells live in a dictionary of each document: a copy takes its name into
// the dictionary of the scrap (toScrap 1) or of the current document (0);
// a freed one gives its name back (scrap 1: the scrap's dictionary).
int Field_RescanRefresh(Paragraph* para, std::int32_t index, std::uint32_t flags);
void Field_ControlCopied(FieldObj* field, int toScrap);
void Field_ControlFreed(FieldObj* field, int scrap);
void Field_CellCopied(TableCell& cell, int toScrap);
void Field_CellFreed(TableCell& cell, int scrap);
// The company, division, position and user name of the user information
// joined by blanks: a new document's author.
HString Field_AuthorLine();
