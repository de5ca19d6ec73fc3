// Group states, the character, paragraph, document and section words, and
// the assembly of the text's bytes into characters.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "files/rtf/rtf_state.h"
#include "platform/charcode/internal_code.h"

namespace {

// A paragraph's space before or after, or an exact line height, kept
// within what a page can hold
// (about 18 inches): a damaged file's huge values would otherwise overflow
// every height they are added to.
std::int32_t paraSpace(std::int32_t units) {
    // The paragraph words pass negative values here as well, and those become 0. At 1800 units an
    // inch, 32767 units are about 18.2 inches.
    return std::clamp<std::int32_t>(units, 0, 32767);
}

// One byte and the character it stands for. The PC and Mac tables give codes ready for use, while
// the ANSI table gives Unicode values that mapByte still converts. A target of 0 in the Mac table
// means that the byte is kept as it is.
struct CharMapRow {
    std::uint8_t from;
    HChar to;
};
// The bullet and the two dashes are this program's codes of those
// characters; the quotation marks its own (0x81-0x84).
constexpr HChar kBullet_ = 0x2022, kEnDash_ = 0x2013, kEmDash_ = 0x2014;
constexpr CharMapRow kPcMap[] = {{0x95, kBullet_}, {0x96, kEnDash_}, {0x97, kEmDash_}, {0x93, 0x0081},
                                 {0x94, 0x0082}, {0x91, 0x0083}, {0x92, 0x0084}};
constexpr CharMapRow kMacMap[] = {
    {0xA1, 0x00B0}, {0xA2, 0x00A2}, {0xA5, kBullet_}, {0xA8, 0x00AE}, {0xA9, 0x00A9}, {0xAB, 0x00B4},
    {0xAE, 0x00C6}, {0xB1, 0x00B1}, {0xB5, 0x00B5}, {0xBE, 0x00E6}, {0xC7, 0x00AB}, {0xC8, 0x00BB},
    {0xD0, kEnDash_}, {0xD1, kEmDash_}, {0xD2, 0x0081}, {0xD3, 0x0082}, {0xD4, 0x0083}, {0xD5, 0x0084},
    {0xD6, 0x00F7}, {0xA0, 0},       {0xA7, 0},       {0xAA, 0},      {0xAD, 0},      {0xB2, 0},
    {0xB3, 0},      {0xB6, 0},       {0xC5, 0},       {0xC9, 0},      {0xCA, 0}};
// The ANSI code page's (1252) signs at 0x80-0x9F, by their Unicode values:
// a single-byte text's byte there is that sign.
constexpr CharMapRow kAnsiMap[] = {
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026},
    {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160},
    {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019},
    {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
    {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153},
    {0x9E, 0x017E}, {0x9F, 0x0178}};

// The border words' numbers among the paragraph words.
constexpr std::int32_t kBorderSingle = 30, kBorderThick = 31, kBorderDouble = 33,
                       kBorderDotted = 34, kBorderHairline = 35, kBorderSpace = 36;

// Turns one byte into a character by the document's character set. Byte 0xA5 is a bullet in a Mac
// text but stays 0xA5 in an ANSI one, and a byte without a row comes back unchanged.
HChar mapByte(RtfReaderState& rr, unsigned x) {
    // The Mac set must not take this short way, since nearly all its rows lie above 160.
    if (x > 160 && rr.charSet != RtfCharSet::kMac) return static_cast<HChar>(x);
    if (rr.charSet == RtfCharSet::kNone || rr.charSet == RtfCharSet::kAnsi) {
        for (const CharMapRow& row : kAnsiMap)
            if (row.from == x) return Code_FromUnicode(row.to);
        return static_cast<HChar>(x);
    }
    // For a character set without a table both pointers stay null, the loop below runs no turn and
    // the byte is returned as it came.
    const CharMapRow* begin = nullptr;
    const CharMapRow* end = nullptr;
    if (rr.charSet == RtfCharSet::kMac) {
        begin = std::begin(kMacMap);
        end = std::end(kMacMap);
    } else if (rr.charSet == RtfCharSet::kPc || rr.charSet == RtfCharSet::kPca) {
        begin = std::begin(kPcMap);
        end = std::end(kPcMap);
    }
    for (const CharMapRow* row = begin; row != end; ++row)
        if (row->from == x) return row->to ? row->to : static_cast<HChar>(x);
    return static_cast<HChar>(x);
}

// Takes a single byte or a lead and trail joined as lead * 256 + trail. Values below 256 go
// through the byte maps; a joined pair such as 0xB0A1 goes to the import's converter with the
// current text code, or stays as it is when that code is negative.
HChar convert(RtfReaderState& rr, unsigned x) {
    if (x == 0) return 0;
    if (rr.singleByte || x < 256) return mapByte(rr, x);
    if (rr.textCode < 0) return static_cast<HChar>(x);
    return rr.hooks->convertChar(rr.textCode, x);
}

// The switch is read from the word's own text, not from its parameter: \b has no final 0 and turns
// bold on, \b0 turns it off.
bool toggleOn(RtfReaderState& rr) {
    const RtfToken& t = rr.token;
    return !(t.textLength > 0 && t.text[t.textLength - 1] == '0');
}

std::int32_t param(RtfReaderState& rr) {
    return rr.token.param;
}

std::int32_t paramUnits(RtfReaderState& rr) {
    return Rtf_TwipsToUnits(param(rr));
}

// Replaces the whole set by evenly spaced left tabs. Stop 0 is left unused, as setTabStop also
// expects. A distance of 900 gives 900, 1800, 2700 and so on; a distance of 0 or less leaves the
// set cleared.
void fillTabs(TabSet& tabs, std::int32_t distance) {
    tabs = TabSet{};
    if (distance <= 0) return;
    // The position is counted in 64 bits, so that adding a large distance cannot overflow before
    // the loop's test against INT32_MAX stops it.
    std::int64_t pos = distance;
    for (int k = 1; k < kTabStops && pos < INT32_MAX; ++k, pos += distance)
        tabs.stops[k] = {kTabLeft, 0, static_cast<std::int32_t>(pos)};
}

// The page set-up's border kind of a side's border word and width.
std::int32_t pageBorderKindOf(std::int32_t word, std::int32_t width) {
    // The width is in twips, 20 to the point, so 30 is the 1.5 points at which a single line
    // counts as thick.
    if (word == kBorderThick || (word == kBorderSingle && width >= 30)) return 2;
    if (word == kBorderDotted) return 3;
    if (word == kBorderDouble) return 4;
    // Every other border word, the hairline among them, counts as the plain line; 0 is left for a
    // side that has no border word.
    return word != 0 ? 1 : 0;
}

// Builds the page from the values the document and section words have gathered, still in twips,
// and hands it to the import in units. It runs from insertThroughStep, so a run of page words
// costs one call, made before the next character.
void handPageOn(RtfReaderState& rr) {
    RtfPage page;
    page.width = Rtf_TwipsToUnits(rr.paperW);
    page.length = Rtf_TwipsToUnits(rr.paperH);
    page.landscape = rr.landscape;
    // Paper wider than it is long is landscape even without the word for it. Paper of 15840 by
    // 12240 twips is 19800 by 15300 units, and is handed on as 15300 by 19800 with the landscape
    // mark. When the word was given, the sizes stay as the document has them.
    if (!page.landscape && page.length < page.width) {
        std::swap(page.width, page.length);
        page.landscape = true;
    }
    page.left = Rtf_TwipsToUnits(rr.margL);
    page.right = Rtf_TwipsToUnits(rr.margR);
    if (page.right > 25) page.right -= 25;
    page.header = Rtf_TwipsToUnits(rr.headerY);
    page.footer = Rtf_TwipsToUnits(rr.footerY);
    // The file measures the top margin from the paper's edge, but the page takes only what lies
    // beyond the header: a margin of 1440 twips with the header at 720 gives 1800 - 900 = 900
    // units. The bottom and the footer work alike.
    page.top = Rtf_TwipsToUnits(rr.margT) - page.header;
    page.bottom = Rtf_TwipsToUnits(rr.margB) - page.footer;
    page.gutter = Rtf_TwipsToUnits(rr.gutter);
    // One border kind serves the page's four sides: the first side's that
    // has one. A single line 1.5 points wide or more is the thick one.
    for (int side = 0; side < 4 && page.borderKind == 0; ++side) {
        const std::int32_t word = rr.pageBorderKind[static_cast<std::size_t>(side)];
        const std::int32_t width = rr.pageBorderWidth[static_cast<std::size_t>(side)];
        page.borderKind = pageBorderKindOf(word, width);
    }
    // \brsp is in points, at most 31 as the writer writes it.
    for (std::size_t side = 0; side < 4; ++side)
        page.borderDistance[side] = std::clamp(rr.pageBorderSpace[side], 0, 31) * 25;
    rr.hooks->setPage(page);
}

// Puts one character into the document after everything that must come before it. The order
// counts: a list being captured may take the character for itself, then a changed page and a
// changed paragraph shape are handed on, then the list mark goes in, and only then the character.
void insertThroughStep(RtfReaderState& rr, HChar c) {
    if (RtfR_ListCapture(rr, c)) return;
    RtfGroupState& s = *rr.cur;
    // Any character that gets here cancels the \par words still to be swallowed, since they
    // applied only directly after the place that asked for them.
    s.paraEndSkips = 0;
    if (rr.pageChanged) {
        handPageOn(rr);
        rr.pageChanged = false;
    }
    if (s.paraChanged) {
        RtfR_HandParaShapeOn(rr);
        s.paraChanged = false;
    }
    // A list item's mark goes before its first character.
    for (const HChar m : RtfR_TakeListMark(rr)) rr.hooks->insertChar(m);
    rr.hooks->insertChar(c);
    if (c == 13) {
        // Tab kind and leader words hold for the tab stops named after them, but not beyond the
        // paragraph's end.
        s.tabKind = 0;
        s.tabLeader = 0;
        RtfR_ListParagraphEnds(rr);
    }
}

// A lead byte still waiting for its trail is written first, so that it stays in the paragraph it
// was read in.
void endParagraph(RtfReaderState& rr) {
    RtfR_FlushLead(rr);
    insertThroughStep(rr, 13);
}

// ---- Groups ---------------------------------------------------------------------------------

void groupHandler(RtfReaderState& rr) {
    // An opening brace takes a new state from the stack and a closing one goes back to the state
    // below. groupLevel counts braces, while depth is the index into the states and stops at the
    // last one; the note logic therefore relies on groupLevel.
    if (rr.token.major == kRtfBeginGroup) {
        ++rr.groupLevel;
        RtfGroupState& was = *rr.cur;
        // The text code belongs to the reader, not to a group, so the outer state remembers it
        // here and the closing brace brings it back.
        was.savedTextCode = rr.textCode;
        // Beyond the last state the last one is used again, and what it
        // takes from itself is the base it was just reset to.
        const bool reused = rr.depth + 1 >= kRtfStates;
        if (!reused) ++rr.depth;
        RtfGroupState& next = rr.states[static_cast<std::size_t>(rr.depth)];
        const RtfGroupState copy = was;
        // What is not copied below starts from the document's base: the tab stops, the style and
        // the pending line spacing are not inherited from the group around.
        next = Rtf_Base(rr);
        next.destination = -1;
        if (!reused) {
            next.charShape = copy.charShape;
            next.paraShape = copy.paraShape;
            // The pointer is inherited, not the row itself, so a group inside a cell goes on
            // working on the row of the state that owns it.
            next.table = copy.table;
            next.paraChanged = copy.paraChanged;
            next.unicodeSkip = copy.unicodeSkip;
        }
        rr.cur = &next;
        return;
    }
    rr.unicodeSkipLeft = 0;
    RtfR_ListGroupEnds(rr);
    // Compared before the level is lowered, so that the brace closing the note's own group
    // matches. A waiting lead byte is written while the import is still inside the note, not into
    // the text after it.
    if (rr.noteLevel != 0 && rr.groupLevel == rr.noteLevel) {
        RtfR_FlushLead(rr);
        rr.noteLevel = 0;
        rr.hooks->endNote();
    }
    --rr.groupLevel;
    if (rr.depth > 1) {
        // A row defined in a group of its own ({\trowd ... \cellx}) goes on
        // in the group around it, where its cells are.
        RtfGroupState& leaving = *rr.cur;
        RtfGroupState& parent = rr.states[static_cast<std::size_t>(rr.depth - 1)];
        if (leaving.table == &leaving && leaving.openRows > 0) {
            // The parent must own the row from here on. A pointer to the leaving state would show
            // another group's values as soon as the next brace opens at this depth.
            parent.table = &parent;
            parent.openRows = leaving.openRows;
            parent.cellsDefined = leaving.cellsDefined;
            parent.cellNumber = leaving.cellNumber;
        }
        --rr.depth;
        rr.cur = &rr.states[static_cast<std::size_t>(rr.depth)];
    }
    // Undoes font and language changes made inside the group, as far as the text code goes.
    rr.textCode = rr.cur->savedTextCode;
}

// A page border's words: \pgbrdrl, r, t or b names the side the border
// words after it describe (\brdrw, a width the keyword table lacks, among
// them).
bool pageBorderWord(RtfReaderState& rr) {
    const std::string_view w = rr.token.view();
    static constexpr std::string_view kSides[] = {"\\pgbrdrl", "\\pgbrdrr", "\\pgbrdrt",
                                                  "\\pgbrdrb"};
    // The index found here, in the order left, right, top, bottom, is the one under which kind,
    // width and space are kept, and the one handPageOn reads.
    for (int side = 0; side < 4; ++side)
        if (w == kSides[side]) {
            rr.pageBorderSide = side;
            rr.pageChanged = true;
            return true;
        }
    // The word's text still carries its number, as in \brdrw15, so only its beginning is compared.
    // Without an open side the word is not the page's and is left alone.
    if (rr.pageBorderSide < 0 || !w.starts_with("\\brdrw")) return false;
    rr.pageBorderWidth[static_cast<std::size_t>(rr.pageBorderSide)] =
        param(rr) == kRtfNoParam ? 0 : param(rr);
    return true;
}

// A border word after a page border's side word is the page's; any other
// word ends the side's words.
bool takenByPageBorder(RtfReaderState& rr) {
    // Called ahead of the dispatch in controlWordHandler. A true result keeps the word from
    // RtfR_ParaWord, which would otherwise draw the page's border around the paragraph.
    if (rr.pageBorderSide < 0) return false;
    const RtfToken& t = rr.token;
    // Only words of the keyword table come this way. \brdrw reaches listWord instead and so does
    // not end the side it belongs to.
    if (t.major != kRtfParAttr || t.minor < kBorderSingle || t.minor > kBorderSpace) {
        rr.pageBorderSide = -1;
        return false;
    }
    const auto side = static_cast<std::size_t>(rr.pageBorderSide);
    if (t.minor == kBorderSpace)
        rr.pageBorderSpace[side] = param(rr) == kRtfNoParam ? 0 : param(rr);
    else if (t.minor <= kBorderHairline)
        rr.pageBorderKind[side] = t.minor;
    return true;
}

// Words the keyword table does not hold: lists' words, the page border's,
// and the mark of an endnote among notes.
void listWord(RtfReaderState& rr) {
    if (RtfR_ListWord(rr) || pageBorderWord(rr)) return;
    if (rr.noteLevel != 0 && rr.token.view() == "\\ftnalt") rr.hooks->noteIsEndnote();
}

// The ignorable groups the reader takes: a paragraph's numbering and the
// document's background.
bool ignorableWord(RtfReaderState& rr, std::string_view word) {
    if (word == "\\background") {
        RtfR_ReadBackground(rr);
        return true;
    }
    if (word != "\\pn") return false;
    RtfR_ReadNumbering(rr, false);
    return true;
}

// ---- Text -------------------------------------------------------------------------------------

void textHandler(RtfReaderState& rr) {
    if (rr.unicodeSkipLeft > 0) {
        --rr.unicodeSkipLeft;
        return;
    }
    RtfR_Text(rr, rr.token.major);
}

// ---- Control words ----------------------------------------------------------------------------

void skipDestination(RtfReaderState& rr) {
    // Passes over the rest of the group but gives the closing brace back, so that groupHandler
    // sees it and drops the state its opening brace took.
    Rtf_SkipGroup(rr);
    if (rr.token.isGroup(kRtfEndGroup)) Rtf_UngetToken(rr);
}

void destinationWord(RtfReaderState& rr) {
    using namespace rtf_minor;
    const int minor = rr.token.minor;
    const bool skipped = (minor >= kHeader && minor <= kFooterF) ||
                         (minor >= kFtnSep && minor <= kFtnCn) || minor == kRxe ||
                         (minor >= kTitle && minor <= kDocComm) ||
                         (minor >= kPnSecLvl && minor <= kPnTxtB);
    // The whole group goes, since its text would otherwise land in the body at this place.
    if (skipped) return skipDestination(rr);
    rr.cur->destination = minor;
    // A note's group is the note's text, read into a note of the document
    // at this place (a note inside a note stays text where it stands).
    if (minor == kFootnote && rr.noteLevel == 0) {
        RtfR_FlushLead(rr);
        // The level is noted only when the import accepts the note. If it refuses, noteLevel stays
        // 0, endNote is never called for this group and the text runs on in the body.
        if (rr.hooks->beginNote()) rr.noteLevel = rr.groupLevel;
    }
}

// Words that stand for a character or a break. Those with a plain equivalent go through RtfR_Text
// as if they had been typed; those with a code of this program go through RtfR_InsertInternal.
void specialWord(RtfReaderState& rr) {
    using namespace rtf_minor;
    switch (rr.token.minor) {
        case kNbSpace:
            return RtfR_Text(rr, ' ');
        case kNbHyphen:
            return RtfR_Text(rr, '-');
        case kPage:
            // The mark comes before the paragraph's end, because it belongs to the paragraph that
            // is still open.
            rr.hooks->markParagraph(2);
            return endParagraph(rr);
        case kColumn:
            // A column break, as a page break, ends its paragraph here.
            rr.hooks->markParagraph(1);
            return endParagraph(rr);
        // A line break and a section break have no form of their own here and simply end the
        // paragraph.
        case kLine:
        case kSect:
            return endParagraph(rr);
        case kTab:
            return RtfR_Text(rr, 9);
        case kPar:
            if (rr.rowAsText) return;
            // Each skip owed swallows one \par. The count is kept in the group's state and falls
            // back to 0 once a character is inserted.
            if (rr.cur->paraEndSkips > 0) {
                --rr.cur->paraEndSkips;
                return;
            }
            return endParagraph(rr);
        case kCell:
            return RtfR_Cell(rr);
        case kRow:
            return RtfR_Row(rr);
        case kBullet:
            return RtfR_InsertInternal(rr, kBullet_);
        case kEnDash:
            return RtfR_InsertInternal(rr, kEnDash_);
        case kEmDash:
            return RtfR_InsertInternal(rr, kEmDash_);
        case kLQuote:
            // The quotation marks must not go through RtfR_Text: its byte maps read 0x83 as a
            // file's byte, which in the ANSI set is another sign.
            return RtfR_InsertInternal(rr, 0x0083);
        case kRQuote:
            return RtfR_InsertInternal(rr, 0x0084);
        case kLDblQuote:
            return RtfR_InsertInternal(rr, 0x0081);
        case kRDblQuote:
            return RtfR_InsertInternal(rr, 0x0082);
        case kEnSpace:
        case kEmSpace:
        case kQmSpace:
            return RtfR_Text(rr, ' ');
        default:
            return;
    }
}

void readIgnoredText(RtfReaderState& rr) {
    std::string text;
    Rtf_ReadText(rr, text, 260);
}

// Document words only store their values, in twips, with a missing number read as 0. The
// conversion waits for handPageOn.
void docWord(RtfReaderState& rr) {
    const int minor = rr.token.minor;
    const std::int32_t p = param(rr) == kRtfNoParam ? 0 : param(rr);
    switch (minor) {
        case 0:
            rr.paperW = p;
            break;
        case 1:
            rr.paperH = p;
            break;
        case 2:
            rr.margL = p;
            break;
        case 3:
            rr.margR = p;
            break;
        case 4:
            rr.margT = p;
            break;
        case 5:
            rr.margB = p;
            break;
        case 7:
            rr.gutter = p;
            break;
        case 8:
            rr.defTab = p;
            // A distance of 0 or less keeps the earlier tabs. For 720 twips the base gets stops
            // every 900 units; groups opened later start from them, while the current group's own
            // set is not touched.
            if (p > 0) {
                rr.defaultTabUnits = Rtf_TwipsToUnits(p);
                fillTabs(Rtf_Base(rr).tabs, rr.defaultTabUnits);
            }
            break;
        case 19:
            rr.landscape = true;
            break;
        case 21:
        case 22:
            readIgnoredText(rr);
            break;
        case 29:
            RtfR_ApplyLanguage(rr, p);
            break;
        default:
            break;
    }
    // Set for every document word, since the page is rebuilt from all the stored values anyway and
    // is handed on once, before the next character.
    rr.pageChanged = true;
}

void sectWord(RtfReaderState& rr) {
    const std::int32_t p = param(rr) == kRtfNoParam ? 0 : param(rr);
    if (rr.token.minor == 16) rr.headerY = p;
    if (rr.token.minor == 17) rr.footerY = p;
}

void charSetWord(RtfReaderState& rr) {
    switch (rr.token.minor) {
        case 0:
            rr.charSet = RtfCharSet::kAnsi;
            break;
        case 1:
            rr.charSet = RtfCharSet::kMac;
            break;
        case 2:
            rr.charSet = RtfCharSet::kPc;
            break;
        case 3:
            rr.charSet = RtfCharSet::kPca;
            break;
        default:
            rr.kisKind = true;
            break;
    }
}

void unicodeWord(RtfReaderState& rr) {
    if (rr.token.minor == rtf_minor::kUnicodeSkip) {
        rr.cur->unicodeSkip = std::clamp(param(rr) == kRtfNoParam ? 1 : param(rr), 0, 16);
        return;
    }
    std::int32_t code = param(rr);
    if (code == kRtfNoParam) return;
    if (code < 0) code += 65536;
    if (code < 0 || code > 0x10FFFF) return;
    rr.unicodeSkipLeft = rr.cur->unicodeSkip;
    // A character beyond the 16-bit plane comes as its two surrogates.
    const char32_t high = std::exchange(rr.highSurrogate, 0);
    if (code >= 0xD800 && code <= 0xDBFF) {
        rr.highSurrogate = static_cast<char32_t>(code);
        return;
    }
    if (code >= 0xDC00 && code <= 0xDFFF) {
        // With 0xD83D kept and 0xDE00 read, the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
        // second half that comes alone is dropped.
        if (!high) return;
        code = 0x10000 + ((static_cast<std::int32_t>(high) - 0xD800) << 10) + (code - 0xDC00);
    }
    if (code == 13 || code == 10) return endParagraph(rr);
    if (code == 9) return RtfR_Text(rr, 9);
    if (code < 32) return;
    const std::optional<HChar> internal = Code_TryFromUnicode(static_cast<char32_t>(code));
    // Characters the program has no code for are counted, so that RtfR_Unheld can report them, and
    // a replacement stands in their place.
    if (!internal) ++rr.unheld;
    RtfR_InsertInternal(rr, internal.value_or(kInternalReplacement));
}

void controlWordHandler(RtfReaderState& rr) {
    const RtfToken& t = rr.token;
    // A word standing for a character counts as one of those that stand in
    // for a \u.
    if (rr.unicodeSkipLeft > 0 && t.major != kRtfUnicode) {
        --rr.unicodeSkipLeft;
        // A formatting word uses up one of the count but still takes effect; only a word that
        // stands for a character is dropped.
        if (t.major == kRtfSpecialChar) return;
    }
    // Has to come before any word acts: a font or language word may change the text code, and the
    // waiting lead byte must not be joined to a byte read after it.
    RtfR_FlushLead(rr);
    if (takenByPageBorder(rr)) return;
    if (t.inPlaceOfBrace) {
        // A drawing shape's group: not inserted yet, read to its end.
        Rtf_SkipGroup(rr);
        return;
    }
    switch (t.major) {
        case kRtfDefFont:
            rr.defaultFont = param(rr);
            break;
        case kRtfCharSet:
            charSetWord(rr);
            break;
        case kRtfDestination:
            destinationWord(rr);
            break;
        case kRtfSpecialChar:
            specialWord(rr);
            break;
        case kRtfDocAttr:
            docWord(rr);
            break;
        case kRtfSectAttr:
            sectWord(rr);
            break;
        case kRtfTblAttr:
            if (t.minor == 4) RtfR_ReadRowDef(rr);
            break;
        case kRtfParAttr:
            RtfR_ParaWord(rr);
            break;
        case kRtfCharAttr:
            RtfR_CharWord(rr);
            break;
        case kRtfUnicode:
            unicodeWord(rr);
            break;
        default:
            break;
    }
}

// Searched from the end, so that the last entry wins when a font number is defined twice. A null
// result makes the font word change nothing.
const RtfFont* findFont(RtfReaderState& rr, std::int32_t number) {
    for (auto it = rr.fonts.rbegin(); it != rr.fonts.rend(); ++it)
        if (it->number == number) return &*it;
    return nullptr;
}

// Keeps the stops in rising order from index 1, with position 0 marking the end. With stops at 900
// and 1800, a new one at 1200 finds k = 2 and moves 1800 to 3.
void setTabStop(TabSet& tabs, std::int32_t p, std::int32_t kind, std::int32_t leader) {
    int k = 1;
    while (k < kTabStops && tabs.stops[k].pos != 0 && tabs.stops[k].pos < p) ++k;
    // When every stop is in use and lies before the new one, the new one is dropped.
    if (k >= kTabStops) return;
    // A stop already at this position is overwritten with the new kind and leader. The last place
    // is overwritten too, having nothing after it to shift; in a full set, shifting pushes the
    // last stop out.
    if (tabs.stops[k].pos != p && k != kTabStops - 1) {
        for (int j = kTabStops - 1; j > k; --j) tabs.stops[j] = tabs.stops[j - 1];
        tabs.stops[k].pos = p;
    } else {
        tabs.stops[k].pos = p;
    }
    tabs.stops[k].kind = kind;
    tabs.stops[k].leader = static_cast<std::int16_t>(leader);
}

}  // namespace

// ---- Shared with the other parts -----------------------------------------------------------

RtfGroupState& Rtf_Base(RtfReaderState& rr) {
    // State 0 holds the document's defaults. New groups start from it, and the words that reset
    // character and paragraph shape copy from it.
    return rr.states[0];
}

// There are 1800 units to an inch and 25 to a point, so 720 twips give 900. Positive values round
// up, and one twip is already 2 units. The product is formed in 64 bits because a damaged file's
// number would overflow 32.
std::int32_t Rtf_TwipsToUnits(std::int64_t twips) {
    const std::int64_t units = (twips * 1800 + 1439) / 1440;
    // The lower bound is one above the smallest value, so that the result can still be negated.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(units, INT32_MIN + 1, INT32_MAX));
}

// Writes a lead byte that found no trail just as it stands. Nothing happens when none is waiting,
// so it can be called freely before anything that breaks the text.
void RtfR_FlushLead(RtfReaderState& rr) {
    if (!rr.pendingLead) return;
    const HChar lead = static_cast<HChar>(rr.pendingLead);
    rr.pendingLead = 0;
    rr.hooks->insertChar(lead);
}

// Inserts a character already in the program's own code, so no map is applied to it. A waiting
// lead byte comes before it in the text and goes in first, on its own.
void RtfR_InsertInternal(RtfReaderState& rr, HChar c) {
    if (rr.pendingLead) {
        const unsigned lead = rr.pendingLead;
        rr.pendingLead = 0;
        insertThroughStep(rr, convert(rr, lead));
    }
    insertThroughStep(rr, c);
}

// Assembles the text's bytes into characters. In double-byte text a byte of 128 or more is kept in
// pendingLead and nothing is inserted until the next call, or until one of the flushing methods.
void RtfR_Text(RtfReaderState& rr, int c) {
    const unsigned uc = static_cast<unsigned>(c);
    if (rr.pendingLead) {
        const unsigned lead = rr.pendingLead;
        rr.pendingLead = 0;
        // Such a value cannot be a trail byte: 0xB0 followed by a space goes in as two characters,
        // while 0xB0 followed by 0xA1 becomes the one character 0xB0A1.
        if (uc >= 256 || uc <= 32) {
            insertThroughStep(rr, convert(rr, lead));
            insertThroughStep(rr, convert(rr, uc));
        } else {
            insertThroughStep(rr, convert(rr, lead * 256 + uc));
        }
        return;
    }
    if (rr.singleByte) return insertThroughStep(rr, convert(rr, uc));
    if (uc < 128) return insertThroughStep(rr, static_cast<HChar>(uc));
    // A byte of a single-byte font: Latin-1 is the internal code itself, the
    // signs at 0x80-0x9F come through the character set's map.
    if (rr.textCode < 0) return insertThroughStep(rr, mapByte(rr, uc));
    // The lead byte waits for its trail; the step's other effects wait too.
    rr.pendingLead = uc;
}

void RtfR_HandParaShapeOn(RtfReaderState& rr) {
    RtfGroupState& s = *rr.cur;
    // A positive \sl is a least height, which can be judged only when the character size is known.
    // With 12-point text, size 300, \sl200 is 250 units, too small, and gives 120 percent; \sl240
    // is 300 and is kept as an exact height, marked by the top bit.
    if (s.pendingLineSpacing > 0) {
        s.paraShape.lineSpacing =
            s.pendingLineSpacing < s.charShape.size
                ? 120
                : static_cast<std::int32_t>(0x80000000u |
                                            static_cast<std::uint32_t>(s.pendingLineSpacing));
        s.pendingLineSpacing = 0;
    }
    rr.hooks->setParaShape(s.paraShape, s.tabs);
}

// Sets how the following bytes are read: textCode picks the converter's code, and singleByte tells
// RtfR_Text not to wait for trail bytes.
void RtfR_ApplyLanguage(RtfReaderState& rr, int language) {
    switch (language) {
        case 1028:
            rr.textCode = 9;
            rr.singleByte = false;
            break;
        case 1033:
        case 2057:
            // These languages would switch double-byte reading off, so they give way once the
            // fonts have settled the language.
            if (rr.fontsChoseLanguage) return;
            rr.textCode = 1;
            rr.singleByte = true;
            break;
        case 1041:
            rr.textCode = 6;
            rr.singleByte = false;
            break;
        case 1042:
            rr.textCode = 1;
            rr.singleByte = false;
            break;
        case 2052:
            rr.textCode = 8;
            rr.singleByte = false;
            break;
        case 2066:
            rr.textCode = 0;
            rr.singleByte = false;
            break;
        default:
            rr.textCode = rr.hooks->defaultTextCode();
            rr.singleByte = false;
            break;
    }
}

void RtfR_CharWord(RtfReaderState& rr) {
    CharShape& cs = rr.cur->charShape;
    const bool on = toggleOn(rr);
    auto toggle = [&](std::int32_t bit) { cs.attrs = on ? (cs.attrs | bit) : (cs.attrs & ~bit); };
    switch (rr.token.minor) {
        case 0:
            // Only the character shape goes back to the base; the text code the last font chose
            // stays.
            cs = Rtf_Base(rr).charShape;
            break;
        case 1:
            toggle(kAttrBold);
            break;
        case 2:
            toggle(kAttrItalic);
            break;
        case 4:
            toggle(kAttrOutline);
            break;
        case 5:
            toggle(kAttrShadow);
            break;
        case 12:
        case 14:
        case 15:
            toggle(kAttrUnderline);
            break;
        case 16:
            cs.attrs &= ~kAttrUnderline;
            break;
        case 17:
            toggle(kAttrSuperscript);
            // Superscript and subscript exclude each other, but only switching one on clears the
            // other; \super0 leaves a subscript alone.
            if (on) cs.attrs &= ~kAttrSubscript;
            break;
        case 18:
            toggle(kAttrSubscript);
            if (on) cs.attrs &= ~kAttrSuperscript;
            break;
        case 9:
            if (const RtfFont* font = findFont(rr, param(rr))) {
                // A font of code page 437 or character set 0 replaces only the face for English
                // text, and its bytes are then read singly through the character set's map. Any
                // other font replaces all the faces and brings its own text code.
                if (font->codePage != 437 && font->charset != 0) {
                    std::copy(std::begin(font->face), std::end(font->face), cs.face);
                    rr.textCode = font->textCode;
                } else {
                    cs.face[kGroupEng] = font->face[kGroupEng];
                    rr.textCode = -1;
                }
            }
            break;
        // The parameter is in half points: \fs24 gives 24 * 25 / 2 = 300 units, or 12 points. A
        // missing, zero or negative size keeps the current one.
        case 10:
            // RTF's own limit is 1638 points (\fs32767); beyond it a
            // damaged file's size would only overflow the lines' heights.
            if (param(rr) != kRtfNoParam && param(rr) > 0)
                cs.size = static_cast<std::int32_t>(
                    std::min<std::int64_t>(std::int64_t{param(rr)}, 32767) * 25 / 2);
            break;
        case 20:
        case 21: {
            // Every entry of the table counts, not only the first sixteen.
            const std::int32_t value = RtfR_ColorIndex(rr, param(rr));
            (rr.token.minor == 20 ? cs.color : cs.shadeColor) = value;
            break;
        }
        default:
            break;
    }
}

// Changes the current group's paragraph shape and leaves paraChanged set, so the import gets the
// finished shape once, before the next character, however many words come in a row.
void RtfR_ParaWord(RtfReaderState& rr) {
    RtfGroupState& s = *rr.cur;
    ParaShape& ps = s.paraShape;
    const std::int32_t t = paramUnits(rr);
    const int minor = rr.token.minor;
    switch (minor) {
        case 0:
            ps = Rtf_Base(rr).paraShape;
            s.pendingLineTwips = 0;
            // \pard takes the paragraph back to the normal style too: the
            // text after a heading is no heading.
            if (s.style != 0) {
                s.style = 0;
                rr.hooks->selectStyle(0);
            }
            break;
        case 1: {
            const std::int32_t n = param(rr);
            // The file's style number is looked up in the map to the document's styles; a number
            // outside it selects style 0.
            s.style = n >= 0 && n < rr.styleCount ? rr.styleMap[static_cast<std::size_t>(n)] : 0;
            rr.hooks->selectStyle(s.style);
            break;
        }
        case 2:
            ps.align = kAlignLeft;
            break;
        case 3:
            ps.align = kAlignRight;
            break;
        case 4:
            ps.align = kAlignJustified;
            break;
        case 5:
            ps.align = kAlignCenter;
            break;
        case 6:
            ps.indent = t;
            break;
        case 7:
            ps.leftMargin = t;
            break;
        case 8:
            ps.rightMargin = t;
            break;
        case 9:
            ps.spaceBefore = paraSpace(t);
            break;
        case 10:
            ps.spaceAfter = paraSpace(t);
            break;
        // Line spacing has three outcomes: 0, no number or 1000 and more gives the single line of
        // 120 percent; a negative number is an exact height, so \sl-240 becomes 300 units with the
        // top bit set; 1 to 999 waits for RtfR_HandParaShapeOn.
        case 11: {
            s.pendingLineSpacing = 0;
            const std::int32_t n = param(rr);
            if (n == 0 || n == kRtfNoParam || n >= 1000)
                ps.lineSpacing = 120;
            else if (n < 0)
                ps.lineSpacing = static_cast<std::int32_t>(
                    0x80000000u |
                    static_cast<std::uint32_t>(paraSpace(Rtf_TwipsToUnits(-std::int64_t{n}))));
            else
                s.pendingLineSpacing = t;
            // The number is also kept in twips, because a following \slmult1 gives it another
            // meaning.
            s.pendingLineTwips = n > 0 && n < 1000 ? n : 0;
            break;
        }
        case 61:
            // A multiple of the single line, which is 120 percent here.
            if (param(rr) == 1 && s.pendingLineTwips > 0) {
                // A single line is 240 twips, so half the number is the percentage: \sl360\slmult1
                // gives 180. The least height noted by \sl must go, or it would replace this value
                // when the shape is handed on.
                ps.lineSpacing = std::max(1, s.pendingLineTwips / 2);
                s.pendingLineSpacing = 0;
            }
            break;
        case 12:
            RtfR_InTable(rr);
            break;
        case 16:
            // A page break before the paragraph: the paragraph before it
            // takes it where the import can (none is needed before the
            // first); else the paragraph read so far ends with it.
            if (rr.hooks->pageBreakBefore()) break;
            rr.hooks->markParagraph(2);
            endParagraph(rr);
            break;
        case 18:
            // Uses the kind and leader named by the words before it, so those have to come first.
            setTabStop(s.tabs, t, s.tabKind, s.tabLeader);
            break;
        case 19:
            s.tabKind = 1;
            break;
        case 20:
            s.tabKind = 2;
            break;
        case 21:
            s.tabKind = 3;
            break;
        case 37:
            s.tabLeader = 1;
            break;
        case 38:
        case 39:
        case 40:
            s.tabLeader = 2;
            break;
        case 23:
            // Border words add up, each setting a bit of its own, until the base shape is brought
            // back.
            ps.borderBits |= 64;
            break;
        case 24:
            ps.borderBits |= 128;
            break;
        case 25:
            ps.borderBits |= 16;
            break;
        case 26:
            ps.borderBits |= 32;
            break;
        case 27:
        // The paragraph has fewer line kinds than RTF has words, so dotted and hairline borders
        // come in as the single line.
        case 30:
        case 32:
        case 34:
        case 35:
            ps.borderLine = 1;
            break;
        case 31:
            ps.borderLine = 2;
            break;
        case 33:
            ps.borderLine = 4;
            break;
        case 41:
            // The file gives hundredths of a percent: 2500 becomes 25.
            ps.borderShade = param(rr) == kRtfNoParam ? 0 : param(rr) / 100;
            break;
        default:
            // Pattern words carry no number, so each of the two groups stands for one fixed shade.
            if (minor >= 42 && minor <= 47) ps.borderShade = 20;
            if (minor >= 48 && minor <= 55) ps.borderShade = 40;
            break;
    }
    s.paraChanged = true;
}

// A number outside the colour table, negative or too large, gives 0.
std::int32_t RtfR_ColorIndex(RtfReaderState& rr, std::int32_t n) {
    if (n < 0 || n >= static_cast<std::int32_t>(rr.colors.size())) return 0;
    return rr.colors[static_cast<std::size_t>(n)].textColour;
}

// This and the next two return references into the current group's state, whose contents change
// with the next word and are reused for other groups; a caller that needs the values later has to
// copy them.
const CharShape& RtfR_CurCharShape(RtfReaderState& rr) {
    return rr.cur->charShape;
}
const ParaShape& RtfR_CurParaShape(RtfReaderState& rr) {
    return rr.cur->paraShape;
}
const TabSet& RtfR_CurTabSet(RtfReaderState& rr) {
    return rr.cur->tabs;
}
HChar RtfR_MapByte(RtfReaderState& rr, unsigned byte) {
    return mapByte(rr, byte);
}

std::int64_t RtfR_Unheld(RtfReaderState& rr) {
    return rr.unheld;
}

int RtfR_TextCode(RtfReaderState& rr) {
    return rr.textCode;
}
bool RtfR_SingleByte(RtfReaderState& rr) {
    return rr.singleByte;
}

// ---- Begin, run, end ------------------------------------------------------------------------

namespace {

void discardMessage(const char*) {}

}  // namespace

void RtfR_StyleAdded(RtfReaderState& rr, RtfStyle& style);

// Prepares the reader for one import and has to succeed before RtfR_Run. The base state is built
// after Rtf_ReaderInit, and the other states are copies of it.
int RtfR_Begin(RtfReaderState& rr, RtfImportHooks* hooks) {
    // A caller without hooks gets the built-in set, so the rest of the code calls hooks without
    // testing for null.
    rr.hooks = hooks ? hooks : &rr.noHooks;
    rr.tableHooks = rr.hooks->hasTables();
    RtfSetup setup;
    setup.messages = &discardMessage;
    // The reader's callback has no capture and receives the base type. The cast back holds because
    // the reader set up here is itself an RtfReaderState.
    setup.styleAdded = [](RtfReader& r, RtfStyle& style) {
        RtfR_StyleAdded(static_cast<RtfReaderState&>(r), style);
    };
    if (!Rtf_ReaderInit(rr, setup)) return 0;
    RtfGroupState& base = Rtf_Base(rr);
    base = RtfGroupState{};
    base.charShape = CharShape{};
    base.charShape.size = 300;
    base.paraShape = ParaShape{};
    base.paraShape.lineSpacing = 150;
    base.paraShape.align = kAlignLeft;
    fillTabs(base.tabs, rr.defaultTabUnits);
    for (int i = 1; i < kRtfStates; ++i) {
        rr.states[static_cast<std::size_t>(i)] = base;
        // The copy has taken over the base's table pointer; each state must start as the owner of
        // its own row.
        rr.states[static_cast<std::size_t>(i)].table = &rr.states[static_cast<std::size_t>(i)];
    }
    rr.cur = &base;
    rr.unknownWord = &RtfR_Handler<listWord>;
    rr.ignorableWord = [](RtfReader& r, std::string_view word) {
        return ignorableWord(static_cast<RtfReaderState&>(r), word);
    };
    // Each kind of token goes to one handler above, while the destinations registered below have
    // readers of their own that take in the whole group.
    Rtf_SetClassHandler(rr, kRtfGroup, &RtfR_Handler<groupHandler>);
    Rtf_SetClassHandler(rr, kRtfText, &RtfR_Handler<textHandler>);
    Rtf_SetClassHandler(rr, kRtfControl, &RtfR_Handler<controlWordHandler>);
    Rtf_SetDestHandler(rr, rtf_minor::kStyleSheet, &RtfR_Handler<RtfR_ReadStyleSheet>);
    Rtf_SetDestHandler(rr, rtf_minor::kFontTbl, &RtfR_Handler<RtfR_ReadFontTable>);
    Rtf_SetDestHandler(rr, rtf_minor::kColorTbl, &RtfR_Handler<RtfR_ReadColorTable>);
    Rtf_SetDestHandler(rr, rtf_minor::kField, &RtfR_Handler<RtfR_ReadField>);
    Rtf_SetDestHandler(rr, rtf_minor::kPict, &RtfR_Handler<RtfR_PictureDestination>);
    Rtf_SetDestHandler(rr, rtf_minor::kObject, &RtfR_Handler<RtfR_ObjectDestination>);
    Rtf_SetDestHandler(rr, rtf_minor::kShp, &RtfR_Handler<RtfR_ShapeDestination>);
    Rtf_SetDestHandler(rr, rtf_minor::kShpGrp, &RtfR_Handler<RtfR_ShapeDestination>);
    Rtf_SetDestHandler(rr, rtf_minor::kDo, &RtfR_Handler<RtfR_DrawObjectDestination>);
    return 1;
}

int RtfR_Run(RtfReaderState& rr, RtfReadFn source, void* context) {
    // Starts on the base state; the document's first brace moves to state 1, which keeps the base
    // free of the text's own formatting.
    rr.depth = 0;
    rr.cur = &Rtf_Base(rr);
    rr.pageChanged = false;
    const int ok = Rtf_Parse(rr, source, context);
    // A text that ends on a lead byte still has it waiting here, and no further token will bring
    // it out.
    RtfR_FlushLead(rr);
    return ok;
}

void RtfR_End(RtfReaderState& rr) {
    // A row the file left open is closed while the reader's state still exists, so this has to
    // come before the reader is freed.
    RtfR_EndOpenRow(rr);
    Rtf_ReaderFree(rr);
}
