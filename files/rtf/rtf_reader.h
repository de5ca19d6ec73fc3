// The RTF reader's meaning of tokens: a stack of group states holding the
// character shape, paragraph shape and tab stops in force; the character,
// paragraph, document and section words applied to them; the font, colour
// and style tables; the bytes of the text assembled into characters of the
// internal code. What it reads goes to the import through RtfImportHooks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/shapes.h"
#include "platform/hstring.h"

// The page as the RTF's document and section words give it, in units.
struct RtfPage {
    std::int32_t width = 0, length = 0;
    std::int32_t left = 0, right = 0, top = 0, bottom = 0, gutter = 0;
    std::int32_t header = 0, footer = 0;
    bool landscape = false;
    // The page border (\pgbrdr...): the page set-up's kind (0 none, 1
    // single, 2 thick, 3 dotted, 4 double) and its distances from the text
    // on the left, right, top and bottom.
    std::int32_t borderKind = 0;
    std::array<std::int32_t, 4> borderDistance{};
};

// One table row as \trowd and the cell words define it.
inline constexpr int kRtfMaxCells = 20;
struct RtfCellDef {
    std::int32_t border[4] = {};  // kinds for bottom, top, left, right: the side words' numbers
    std::int32_t right = 0;       // cellx, twips
    std::int32_t flags = 0;       // kCellMergeFirst...
    std::int32_t diagonal = 0;
    std::int32_t shading = 0;  // hundredths of a percent
    std::int32_t patternFore = -1, patternBack = -1;
    std::int32_t mergedRight = 0;
    std::int32_t padTop = -1, padBottom = -1;  // \clpadt, \clpadb: twips, -1 none
};
inline constexpr std::int32_t kRtfCellMergeFirst = 0x1000;
inline constexpr std::int32_t kRtfCellMerged = 0x2000;
inline constexpr std::int32_t kRtfCellVMergeFirst = 0x4000;
inline constexpr std::int32_t kRtfCellVMerged = 0x8000;
inline constexpr std::int32_t kRtfRowKeep = 0x4000;
struct RtfRowDef {
    std::int32_t left = 0, height = 0, gap = 0;  // twips
    std::int32_t cellCount = 0;
    std::int32_t side = 0;  // the cell side border words set; -1 after a row's border word
    std::int32_t flags = 0;
    std::int32_t align = kAlignLeft;  // trql, trqr or trqc as a paragraph alignment
    std::int32_t padTop = -1, padBottom = -1;  // \trpaddt, \trpaddb: twips, -1 none
    RtfCellDef cells[kRtfMaxCells];
};

// A picture of a \pict group: its words and its data, whole.
enum class RtfPictKind { kUnknown, kMacPict, kWmf, kBitmap, kDib, kPng, kJpeg, kEmf };
struct RtfPicture {
    RtfPictKind kind = RtfPictKind::kUnknown;
    std::int32_t kindParam = 0;
    std::int32_t goalW = 0, goalH = 0;  // picwgoal, pichgoal: twips
    std::int32_t scaleX = 100, scaleY = 100;
    std::int32_t cropT = 0, cropB = 0, cropL = 0, cropR = 0;  // twips
    std::int32_t picW = 0, picH = 0;                          // picw, pich
    std::int32_t bitsPerPixel = 1, planes = 1, widthBytes = 0;
    std::vector<std::uint8_t> data;  // a device-independent bitmap with its file header
};

// An embedded object of an \object group: its class name, its object
// stream's bytes and its size (\objw, \objh in twips, scaled).
struct RtfObject {
    std::string className;
    std::vector<std::uint8_t> data;
    std::int32_t width = 0, height = 0;
    std::int32_t scaleX = 100, scaleY = 100;
    bool linked = false;
};

// A drawing shape of a \shp or \shpgrp group, or an older drawing object
// (\do): its rectangle and position words, the numeric properties of its
// instance by their keyword numbers, its outline, its picture fill and, for
// a group, its shapes. A drawing object is read into the same form, its
// words turned into the properties a shape would carry.
inline constexpr std::size_t kRtfShapeProps = 51;
enum RtfShapeProp : int {
    kRtfPropShapeType = 0,
    kRtfPropGroupLeft = 1,
    kRtfPropGroupTop = 2,
    kRtfPropGroupRight = 3,
    kRtfPropGroupBottom = 4,
    kRtfPropRelFlipH = 5,
    kRtfPropRelFlipV = 6,
    kRtfPropRelLeft = 7,
    kRtfPropRelTop = 8,
    kRtfPropRelRight = 9,
    kRtfPropRelBottom = 10,
    kRtfPropFlipH = 11,
    kRtfPropFlipV = 12,
    kRtfPropRotation = 13,
    kRtfPropLineColor = 14,
    kRtfPropLineWidth = 15,
    kRtfPropLineDashing = 16,
    kRtfPropStartArrow = 17,
    kRtfPropEndArrow = 18,
    kRtfPropArrowsOk = 19,
    kRtfPropLine = 20,
    kRtfPropFilled = 21,
    kRtfPropFillColor = 22,
    kRtfPropFillBackColor = 23,
    kRtfPropPictureGray = 24,
    kRtfPropFillType = 25,
    kRtfPropOwnFillType = 27,
    kRtfPropOwnFillLeft = 28,
    kRtfPropOwnFillTop = 29,
    kRtfPropOwnFillRight = 30,
    kRtfPropOwnFillBottom = 31,
    kRtfPropPictureBiLevel = 36,
    kRtfPropPictureBrightness = 37,
    kRtfPropPictureContrast = 38,
    kRtfPropFillAngle = 39,
    kRtfPropOwnFocusX = 40,
    kRtfPropOwnFocusY = 41,
    kRtfPropFillFocus = 42,
    kRtfPropOwnSteps = 43,
    kRtfPropAdjustValue = 44,
    kRtfPropBehindDocument = 45,
    // What a shape whose position words say "ignore" counts from:
    // posRelH 0 the margin, 1 the page, 2 the column, 3 the character;
    // posRelV 0 the margin, 1 the page, 2 the paragraph, 3 the line.
    kRtfPropPosRelH = 46,
    kRtfPropPosRelV = 47,
    // A shape standing in the line as a character.
    kRtfPropPseudoInline = 48,
    // A shape aligned where it counts from instead of placed by its
    // offset: 1 left or top, 2 centred, 3 right or bottom, 4 inside, 5
    // outside (taken as left or top and right or bottom).
    kRtfPropPosH = 49,
    kRtfPropPosV = 50,
};
// Shapes of one drawing, groups inside groups, and the points of one
// outline: a file cannot ask for more.
inline constexpr int kRtfMaxShapeNesting = 16;
inline constexpr int kRtfMaxShapes = 4096;
inline constexpr std::size_t kRtfMaxShapePoints = 16384;
inline constexpr std::uint32_t kRtfHatch = 0x1000000;
// Anchors: page, margin, column (horizontal) or paragraph (vertical).
enum RtfAnchor : std::int32_t { kRtfAnchorPage = 0, kRtfAnchorMargin = 1, kRtfAnchorText = 2 };
// A shape's position words that hand its anchor to posRelH or posRelV.
enum RtfAnchorIgnored : std::uint8_t { kRtfIgnoreH = 1, kRtfIgnoreV = 2 };
struct RtfPoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const RtfPoint&, const RtfPoint&) = default;
};
struct RtfShape {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // twips
    std::int32_t wrap = 0, z = 0;
    bool behind = false;  // \shpfplwtxt
    std::int32_t hAnchor = kRtfAnchorText, vAnchor = kRtfAnchorText;
    std::uint8_t ignored = 0;  // RtfAnchorIgnored bits
    bool group = false;
    bool drawObject = false;
    std::array<std::optional<std::int32_t>, kRtfShapeProps> props{};
    // A free form: points in its geometry box (geoLeft..geoBottom, by
    // default 0..21600), and the path's segment words when given.
    std::vector<RtfPoint> vertices;
    std::vector<std::uint16_t> segments;
    std::array<std::optional<std::int32_t>, 4> geo{};
    bool closed = false;  // a drawing object's polygon
    // A drawing object's hatched fill: kRtfHatch with the hatch's kind.
    std::uint32_t hatch = 0;
    std::optional<RtfPicture> fill;
    std::vector<RtfShape> children;
};

// What the reader asks of the import. Every operation does nothing by
// default; the table operations count only when hasTables() says so.
class RtfImportHooks {
  public:
    virtual ~RtfImportHooks() = default;
    // A 16-bit internal code; 13 ends a paragraph.
    virtual void insertChar(HChar) {}
    virtual void flush() {}
    virtual void setParaShape(const ParaShape&, const TabSet&) {}
    virtual void selectStyle(std::int32_t) {}
    virtual void setPage(const RtfPage&) {}
    // The document's background shape ({\*\background}): its fill colour
    // and picture.
    virtual void setBackground(RtfShape&) {}
    // A face of a language group for a font name (UTF-8), or -1. With
    // retry a name not found is tried again without its last character.
    virtual int findFace(int, bool, const std::string&) { return -1; }
    // A two-byte character of a text code in the internal code.
    virtual HChar convertChar(int, unsigned twoBytes) { return static_cast<HChar>(twoBytes); }
    // Finds or makes a style; its index.
    virtual std::int32_t findStyle(const std::string&, const CharShape&, const ParaShape&) {
        return 0;
    }
    // 1 column break, 2 page break.
    virtual void markParagraph(int) {}
    // A page break before the paragraph being read (\pagebb): true when
    // the import placed it, on the paragraph before one still empty.
    virtual bool pageBreakBefore() { return false; }
    virtual int defaultTextCode() { return 1; }
    // Tables.
    virtual bool hasTables() const { return false; }
    // Starts a one-row table of the definition at the cursor, its
    // paragraph aligned so: 1/0.
    virtual int startTable(const RtfRowDef&, std::int32_t /*align*/) { return 0; }
    virtual void nextCell() {}
    virtual void endTable() {}
    // A footnote starts at the text's place: what follows, up to
    // endNote(), is its text. 0 keeps it in the body.
    virtual int beginNote() { return 0; }
    // The note being read is an endnote (\ftnalt).
    virtual void noteIsEndnote() {}
    virtual void endNote() {}
    // A picture read whole: 0 refuses it (the read fails).
    virtual int insertPicture(RtfPicture&) { return 1; }
    // An embedded object: its class, its stream (\objdata) and its result
    // picture (which may be empty). 0 refuses it.
    virtual int insertObject(RtfPicture& result, RtfObject&) { return insertPicture(result); }
    // A drawing shape or drawing object, whole: 0 refuses it (the read
    // fails).
    virtual int insertShape(RtfShape&) { return 1; }
    // A mail-merge field of the name (a valid one) at the text's place:
    // false leaves the field's result to be read as text.
    virtual bool insertMergeField(HStringView /*name*/) { return false; }
};

// The state of one import (rtf_state.h): the caller makes one for each
// text it reads and passes it to every call.
struct RtfReaderState;

// Starts an import: 0 when the states cannot be made.
int RtfR_Begin(RtfReaderState& rr, RtfImportHooks* hooks);
// Reads a whole text: 1 when no error was raised.
using RtfReadFn = bool (*)(void* context, std::uint8_t* byte);
int RtfR_Run(RtfReaderState& rr, RtfReadFn source, void* context);
void RtfR_End(RtfReaderState& rr);

const CharShape& RtfR_CurCharShape(RtfReaderState& rr);
const ParaShape& RtfR_CurParaShape(RtfReaderState& rr);
const TabSet& RtfR_CurTabSet(RtfReaderState& rr);
// The text colour (0 black .. 7 white) of RTF colour n; 0 outside the table.
std::int32_t RtfR_ColorIndex(RtfReaderState& rr, std::int32_t n);

// Twips to units, rounding positive values up, saturated to 32 bits.
std::int32_t Rtf_TwipsToUnits(std::int64_t twips);

// The language state: the text code the text is read in (-1: bytes as
// they are) and whether it is read byte by byte.
int RtfR_TextCode(RtfReaderState& rr);
bool RtfR_SingleByte(RtfReaderState& rr);
// Characters of the text read so far that the internal code lacks.
std::int64_t RtfR_Unheld(RtfReaderState& rr);
