// The reader's state shared by its parts (groups and text, the tables, the
// table rows). Private to files/rtf/. It is the state of one import (or
// one paste): made for it, passed by reference to every part, and gone
// with it, so that nothing one document set (its character set, default
// tab, text code) reaches another read before, after or beside it.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "files/rtf/rtf_reader.h"
#include "files/rtf/rtf_tokenizer.h"

struct RtfGroupState {
    std::int32_t destination = -1;
    CharShape charShape;
    ParaShape paraShape;
    std::int32_t pendingLineSpacing = 0;
    std::int32_t pendingLineTwips = 0;  // the \sl that \slmult1 takes as a multiple
    TabSet tabs;
    std::int32_t tabKind = 0;
    std::int32_t tabLeader = 0;
    bool paraChanged = false;
    std::int32_t savedTextCode = -1;
    std::int32_t style = 0;
    // Table context: the state that opened the current row.
    RtfGroupState* table = nullptr;
    std::int32_t openRows = 0;
    std::int32_t cellsDefined = 0;
    std::int32_t cellNumber = 0;
    std::int32_t paraEndSkips = 0;
    // Characters after \u that stand in for it (\uc).
    std::int32_t unicodeSkip = 1;
};

// A paragraph's numbering ({\pn ...}): the mark a list item draws.
struct RtfNumbering {
    bool active = false;
    bool bullet = false;     // \pnlvlblt
    bool continued = false;  // \pnlvlcont: no mark
    int format = 0;          // a minor of the paragraph-numbering words
    std::int32_t start = 1;
    HString before, after;  // \pntxtb, \pntxta
};

// The list mark of the paragraph being read (rtf_lists.cpp).
struct RtfList {
    std::int32_t textLevel = 0;  // the group of {\listtext}/{\pntext} being read
    HString text;
    bool pending = false;  // a mark waits for the paragraph's first character
    RtfNumbering numbering;
    std::int32_t listId = -1;  // \ls
    std::map<std::int32_t, std::int32_t> counters;
};

inline constexpr int kRtfStates = 10;

enum class RtfCharSet { kNone, kAnsi, kMac, kPc, kPca };
inline constexpr int kRtfStyleMap = 100;

// The tokenizer's reader is its base: a handler the tokenizer calls with
// the reader reaches the import's state through RtfR_Handler.
struct RtfReaderState : RtfReader {
    // The import's hooks, or these, which take nothing.
    RtfImportHooks noHooks;
    RtfImportHooks* hooks = &noHooks;
    bool tableHooks = false;
    std::array<RtfGroupState, kRtfStates> states;
    int depth = 0;
    RtfGroupState* cur = nullptr;
    int textCode = -1;
    bool singleByte = false;
    bool fontsChoseLanguage = false;
    unsigned pendingLead = 0;
    bool pageChanged = false;
    RtfCharSet charSet = RtfCharSet::kNone;
    bool kisKind = false;
    std::int32_t defaultTabUnits = 1000;
    std::int32_t defaultFont = 0;
    // The program's style of each style number read (\s n), 0 for the
    // numbers the sheet leaves out; styleCount is the highest number + 1.
    std::array<std::int32_t, kRtfStyleMap> styleMap{};
    int styleCount = 0;
    // Document attributes (twips) and section attributes.
    std::int32_t paperW = 12240, paperH = 15840;
    std::int32_t margL = 1800, margR = 1800, margT = 1440, margB = 1440, gutter = 0;
    std::int32_t defTab = 0;
    bool landscape = false;
    std::int32_t headerY = 0, footerY = 0;
    // The page border: the side whose border words are being read (-1
    // none), each side's kind (the border words' numbers) and width, and
    // the distances (\brsp, points).
    int pageBorderSide = -1;
    std::array<std::int32_t, 4> pageBorderKind{}, pageBorderWidth{}, pageBorderSpace{};
    // Characters still to drop after a \u.
    std::int32_t unicodeSkipLeft = 0;
    // The row being defined and whether its table is in the document.
    RtfRowDef row;
    bool rowStarted = false;
    // Without tables: inside a row, whose cells' paragraphs run together.
    bool rowAsText = false;
    // A \u's high surrogate waiting for its low one (a pictograph beyond
    // the 16-bit plane comes as two \u words).
    char32_t highSurrogate = 0;
    // Characters of the text that the internal code lacks (shown as 〓).
    std::int64_t unheld = 0;
    // Groups open, counted exactly (the states stop at kRtfStates), and
    // the group of the note being read (0: none): its "}" ends the note.
    std::int32_t groupLevel = 0;
    std::int32_t noteLevel = 0;
    RtfList list;
};

// A word or destination handler of the import installed in the tokenizer.
template <void (*Fn)(RtfReaderState&)>
void RtfR_Handler(RtfReader& r) {
    Fn(static_cast<RtfReaderState&>(r));
}

RtfGroupState& Rtf_Base(RtfReaderState& rr);
// The text step for a byte or character of the text.
void RtfR_Text(RtfReaderState& rr, int c);
// Inserts an internal code as it is (after a pending lead byte).
void RtfR_InsertInternal(RtfReaderState& rr, HChar c);
void RtfR_FlushLead(RtfReaderState& rr);
void RtfR_ApplyLanguage(RtfReaderState& rr, int language);
void RtfR_HandParaShapeOn(RtfReaderState& rr);
// The word handlers, also used for style definitions.
void RtfR_CharWord(RtfReaderState& rr);
void RtfR_ParaWord(RtfReaderState& rr);

// A byte of single-byte text in the character set in force.
HChar RtfR_MapByte(RtfReaderState& rr, unsigned byte);

// List marks (rtf_lists.cpp). A word the keyword table lacks that names a
// list's part: true when taken. A numbering group read to its end (its
// "}" given back when pushBackEnd). Characters of a {\listtext} group are
// kept (true) rather than inserted; its "}" makes the mark wait for the
// paragraph's first character, which takes it (empty when none waits).
bool RtfR_ListWord(RtfReaderState& rr);
void RtfR_ReadNumbering(RtfReaderState& rr, bool pushBackEnd);
bool RtfR_ListCapture(RtfReaderState& rr, HChar c);
void RtfR_ListGroupEnds(RtfReaderState& rr);
HString RtfR_TakeListMark(RtfReaderState& rr);
void RtfR_ListParagraphEnds(RtfReaderState& rr);

// Table readers (rtf_tables.cpp).
void RtfR_ReadFontTable(RtfReaderState& rr);
void RtfR_ReadColorTable(RtfReaderState& rr);
void RtfR_ReadStyleSheet(RtfReaderState& rr);
void RtfR_ReadField(RtfReaderState& rr);

// Pictures (rtf_pictures.cpp): a \pict group up to its closing brace,
// which is given back; 0 with the reader's error set.
int RtfR_ReadPicture(RtfReaderState& rr, RtfPicture& pic);
void RtfR_PictureDestination(RtfReaderState& rr);
void RtfR_ObjectDestination(RtfReaderState& rr);
// Drawing shapes and the older drawing objects (rtf_shape_reader.cpp).
void RtfR_ShapeDestination(RtfReaderState& rr);
void RtfR_DrawObjectDestination(RtfReaderState& rr);
// The document's background ({\*\background{\shp ...}}), read after its
// word to the group's end and handed to the import.
void RtfR_ReadBackground(RtfReaderState& rr);

// Table rows (rtf_rows.cpp).
void RtfR_ReadRowDef(RtfReaderState& rr);
void RtfR_Cell(RtfReaderState& rr);
void RtfR_Row(RtfReaderState& rr);
void RtfR_InTable(RtfReaderState& rr);
void RtfR_EndOpenRow(RtfReaderState& rr);
