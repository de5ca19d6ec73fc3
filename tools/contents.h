// Generated lists: the table of contents of marked headings, the lists of
// tables and figures from their captions, the alphabetical index of index
// marks with their pages, and the export of footnotes or endnotes. Each is
// written as a new native document; the marks are found on the laid-out
// pages of the current document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/contents_dialogs.h"
#include "platform/hstring.h"

struct Document;

// Scan modes of the body walk.
enum TocMode : int {
    kTocIndex = 2,
    kTocHeadings = 5,
    kTocTables = 6,
    kTocFigures = 7,
    kTocNotes = 8,
};

// One generated paragraph; `tabbed` ones take the right tab stop at the
// text width, the rest the default shape.
struct TocLine {
    HString text;
    bool tabbed = false;
};

// The functions below take the document they read: the current one (its
// pages are the laid-out ones).

// The lines of one contents list (modes 5, 6, 7): each the marked
// paragraph's text, a tab and its page. The document is paginated first.
std::vector<TocLine> Toc_ContentsLines(const Document& doc, int mode);
// The index: group headings, entries and sub-entries with their pages.
std::vector<TocLine> Toc_IndexLines(const Document& doc);
// The letter an index entry is grouped under.
HChar Toc_GroupLetter(HChar first);

// Writes the contents lists of the record's flags 1, 2, 4 and then, when
// flag 8 is set and that went well, the index; 1 when all went well.
int Toc_Generate(Document& doc, const IndexGenRecord& record);
// Writes the document's footnotes (flag 1) and endnotes (flag 2) into a
// document.
int Toc_RunForFile(Document& doc, const GenOutputRecord& record);
void Tools_InstallContentsActions();
