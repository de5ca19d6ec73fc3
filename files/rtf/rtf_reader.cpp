// Group states, the character, paragraph, document and section words, and
// the assembly of the text's bytes into characters.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "files/rtf/rtf_state.h"
#include "platform/charcode/internal_code.h"

RtfReaderState g_rr;

namespace {

// A paragraph's space before or after, or an exact line height, kept
// within what a page can hold
// (about 18 inches): a damaged file's huge values would otherwise overflow
// every height they are added to.
std::int32_t paraSpace(std::int32_t units) {
    return std::clamp<std::int32_t>(units, 0, 32767);
}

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

HChar mapByte(unsigned x) {
    if (x > 160 && g_rr.charSet != RtfCharSet::kMac) return static_cast<HChar>(x);
    if (g_rr.charSet == RtfCharSet::kNone || g_rr.charSet == RtfCharSet::kAnsi) {
        for (const CharMapRow& row : kAnsiMap)
            if (row.from == x) return Code_FromUnicode(row.to);
        return static_cast<HChar>(x);
    }
    const CharMapRow* begin = nullptr;
    const CharMapRow* end = nullptr;
    if (g_rr.charSet == RtfCharSet::kMac) {
        begin = std::begin(kMacMap);
        end = std::end(kMacMap);
    } else if (g_rr.charSet == RtfCharSet::kPc || g_rr.charSet == RtfCharSet::kPca) {
        begin = std::begin(kPcMap);
        end = std::end(kPcMap);
    }
    for (const CharMapRow* row = begin; row != end; ++row)
        if (row->from == x) return row->to ? row->to : static_cast<HChar>(x);
    return static_cast<HChar>(x);
}

HChar convert(unsigned x) {
    if (x == 0) return 0;
    if (g_rr.singleByte || x < 256) return mapByte(x);
    if (g_rr.textCode < 0) return static_cast<HChar>(x);
    return g_rr.hooks->convertChar(g_rr.textCode, x);
}

bool toggleOn() {
    const RtfToken& t = g_rtf.token;
    return !(t.textLength > 0 && t.text[t.textLength - 1] == '0');
}

std::int32_t param() {
    return g_rtf.token.param;
}

std::int32_t paramUnits() {
    return Rtf_TwipsToUnits(param());
}

void fillTabs(TabSet& tabs, std::int32_t distance) {
    tabs = TabSet{};
    if (distance <= 0) return;
    std::int64_t pos = distance;
    for (int k = 1; k < kTabStops && pos < INT32_MAX; ++k, pos += distance)
        tabs.stops[k] = {kTabLeft, 0, static_cast<std::int32_t>(pos)};
}

// The page set-up's border kind of a side's border word and width.
std::int32_t pageBorderKindOf(std::int32_t word, std::int32_t width) {
    if (word == kBorderThick || (word == kBorderSingle && width >= 30)) return 2;
    if (word == kBorderDotted) return 3;
    if (word == kBorderDouble) return 4;
    return word != 0 ? 1 : 0;
}

void handPageOn() {
    RtfPage page;
    page.width = Rtf_TwipsToUnits(g_rr.paperW);
    page.length = Rtf_TwipsToUnits(g_rr.paperH);
    page.landscape = g_rr.landscape;
    if (!page.landscape && page.length < page.width) {
        std::swap(page.width, page.length);
        page.landscape = true;
    }
    page.left = Rtf_TwipsToUnits(g_rr.margL);
    page.right = Rtf_TwipsToUnits(g_rr.margR);
    if (page.right > 25) page.right -= 25;
    page.header = Rtf_TwipsToUnits(g_rr.headerY);
    page.footer = Rtf_TwipsToUnits(g_rr.footerY);
    page.top = Rtf_TwipsToUnits(g_rr.margT) - page.header;
    page.bottom = Rtf_TwipsToUnits(g_rr.margB) - page.footer;
    page.gutter = Rtf_TwipsToUnits(g_rr.gutter);
    // One border kind serves the page's four sides: the first side's that
    // has one. A single line 1.5 points wide or more is the thick one.
    for (int side = 0; side < 4 && page.borderKind == 0; ++side) {
        const std::int32_t word = g_rr.pageBorderKind[static_cast<std::size_t>(side)];
        const std::int32_t width = g_rr.pageBorderWidth[static_cast<std::size_t>(side)];
        page.borderKind = pageBorderKindOf(word, width);
    }
    // \brsp is in points, at most 31 as the writer writes it.
    for (std::size_t side = 0; side < 4; ++side)
        page.borderDistance[side] = std::clamp(g_rr.pageBorderSpace[side], 0, 31) * 25;
    g_rr.hooks->setPage(page);
}

void insertThroughStep(HChar c) {
    if (RtfR_ListCapture(c)) return;
    RtfGroupState& s = *g_rr.cur;
    s.paraEndSkips = 0;
    if (g_rr.pageChanged) {
        handPageOn();
        g_rr.pageChanged = false;
    }
    if (s.paraChanged) {
        RtfR_HandParaShapeOn();
        s.paraChanged = false;
    }
    // A list item's mark goes before its first character.
    for (const HChar m : RtfR_TakeListMark()) g_rr.hooks->insertChar(m);
    g_rr.hooks->insertChar(c);
    if (c == 13) {
        s.tabKind = 0;
        s.tabLeader = 0;
        RtfR_ListParagraphEnds();
    }
}

void endParagraph() {
    RtfR_FlushLead();
    insertThroughStep(13);
}

// ---- Groups ---------------------------------------------------------------------------------

void groupHandler() {
    if (g_rtf.token.major == kRtfBeginGroup) {
        ++g_rr.groupLevel;
        RtfGroupState& was = *g_rr.cur;
        was.savedTextCode = g_rr.textCode;
        // Beyond the last state the last one is used again, and what it
        // takes from itself is the base it was just reset to.
        const bool reused = g_rr.depth + 1 >= kRtfStates;
        if (!reused) ++g_rr.depth;
        RtfGroupState& next = g_rr.states[static_cast<std::size_t>(g_rr.depth)];
        const RtfGroupState copy = was;
        next = Rtf_Base();
        next.destination = -1;
        if (!reused) {
            next.charShape = copy.charShape;
            next.paraShape = copy.paraShape;
            next.table = copy.table;
            next.paraChanged = copy.paraChanged;
            next.unicodeSkip = copy.unicodeSkip;
        }
        g_rr.cur = &next;
        return;
    }
    g_rr.unicodeSkipLeft = 0;
    RtfR_ListGroupEnds();
    if (g_rr.noteLevel != 0 && g_rr.groupLevel == g_rr.noteLevel) {
        RtfR_FlushLead();
        g_rr.noteLevel = 0;
        g_rr.hooks->endNote();
    }
    --g_rr.groupLevel;
    if (g_rr.depth > 1) {
        // A row defined in a group of its own ({\trowd ... \cellx}) goes on
        // in the group around it, where its cells are.
        RtfGroupState& leaving = *g_rr.cur;
        RtfGroupState& parent = g_rr.states[static_cast<std::size_t>(g_rr.depth - 1)];
        if (leaving.table == &leaving && leaving.openRows > 0) {
            parent.table = &parent;
            parent.openRows = leaving.openRows;
            parent.cellsDefined = leaving.cellsDefined;
            parent.cellNumber = leaving.cellNumber;
        }
        --g_rr.depth;
        g_rr.cur = &g_rr.states[static_cast<std::size_t>(g_rr.depth)];
    }
    g_rr.textCode = g_rr.cur->savedTextCode;
}

// A page border's words: \pgbrdrl, r, t or b names the side the border
// words after it describe (\brdrw, a width the keyword table lacks, among
// them).
bool pageBorderWord() {
    const std::string_view w = g_rtf.token.view();
    static constexpr std::string_view kSides[] = {"\\pgbrdrl", "\\pgbrdrr", "\\pgbrdrt",
                                                  "\\pgbrdrb"};
    for (int side = 0; side < 4; ++side)
        if (w == kSides[side]) {
            g_rr.pageBorderSide = side;
            g_rr.pageChanged = true;
            return true;
        }
    if (g_rr.pageBorderSide < 0 || !w.starts_with("\\brdrw")) return false;
    g_rr.pageBorderWidth[static_cast<std::size_t>(g_rr.pageBorderSide)] =
        param() == kRtfNoParam ? 0 : param();
    return true;
}

// A border word after a page border's side word is the page's; any other
// word ends the side's words.
bool takenByPageBorder() {
    if (g_rr.pageBorderSide < 0) return false;
    const RtfToken& t = g_rtf.token;
    if (t.major != kRtfParAttr || t.minor < kBorderSingle || t.minor > kBorderSpace) {
        g_rr.pageBorderSide = -1;
        return false;
    }
    const auto side = static_cast<std::size_t>(g_rr.pageBorderSide);
    if (t.minor == kBorderSpace)
        g_rr.pageBorderSpace[side] = param() == kRtfNoParam ? 0 : param();
    else if (t.minor <= kBorderHairline)
        g_rr.pageBorderKind[side] = t.minor;
    return true;
}

// Words the keyword table does not hold: lists' words, the page border's,
// and the mark of an endnote among notes.
void listWord() {
    if (RtfR_ListWord() || pageBorderWord()) return;
    if (g_rr.noteLevel != 0 && g_rtf.token.view() == "\\ftnalt") g_rr.hooks->noteIsEndnote();
}

// The ignorable groups the reader takes: a paragraph's numbering and the
// document's background.
bool ignorableWord(std::string_view word) {
    if (word == "\\background") {
        RtfR_ReadBackground();
        return true;
    }
    if (word != "\\pn") return false;
    RtfR_ReadNumbering(false);
    return true;
}

// ---- Text -------------------------------------------------------------------------------------

void textHandler() {
    if (g_rr.unicodeSkipLeft > 0) {
        --g_rr.unicodeSkipLeft;
        return;
    }
    RtfR_Text(g_rtf.token.major);
}

// ---- Control words ----------------------------------------------------------------------------

void skipDestination() {
    Rtf_SkipGroup();
    if (g_rtf.token.isGroup(kRtfEndGroup)) Rtf_UngetToken();
}

void destinationWord() {
    using namespace rtf_minor;
    const int minor = g_rtf.token.minor;
    const bool skipped = (minor >= kHeader && minor <= kFooterF) ||
                         (minor >= kFtnSep && minor <= kFtnCn) || minor == kRxe ||
                         (minor >= kTitle && minor <= kDocComm) ||
                         (minor >= kPnSecLvl && minor <= kPnTxtB);
    if (skipped) return skipDestination();
    g_rr.cur->destination = minor;
    // A note's group is the note's text, read into a note of the document
    // at this place (a note inside a note stays text where it stands).
    if (minor == kFootnote && g_rr.noteLevel == 0) {
        RtfR_FlushLead();
        if (g_rr.hooks->beginNote()) g_rr.noteLevel = g_rr.groupLevel;
    }
}

void specialWord() {
    using namespace rtf_minor;
    switch (g_rtf.token.minor) {
        case kNbSpace:
            return RtfR_Text(' ');
        case kNbHyphen:
            return RtfR_Text('-');
        case kPage:
            g_rr.hooks->markParagraph(2);
            return endParagraph();
        case kColumn:
            // A column break, as a page break, ends its paragraph here.
            g_rr.hooks->markParagraph(1);
            return endParagraph();
        case kLine:
        case kSect:
            return endParagraph();
        case kTab:
            return RtfR_Text(9);
        case kPar:
            if (g_rr.rowAsText) return;
            if (g_rr.cur->paraEndSkips > 0) {
                --g_rr.cur->paraEndSkips;
                return;
            }
            return endParagraph();
        case kCell:
            return RtfR_Cell();
        case kRow:
            return RtfR_Row();
        case kBullet:
            return RtfR_InsertInternal(kBullet_);
        case kEnDash:
            return RtfR_InsertInternal(kEnDash_);
        case kEmDash:
            return RtfR_InsertInternal(kEmDash_);
        case kLQuote:
            return RtfR_InsertInternal(0x0083);
        case kRQuote:
            return RtfR_InsertInternal(0x0084);
        case kLDblQuote:
            return RtfR_InsertInternal(0x0081);
        case kRDblQuote:
            return RtfR_InsertInternal(0x0082);
        case kEnSpace:
        case kEmSpace:
        case kQmSpace:
            return RtfR_Text(' ');
        default:
            return;
    }
}

void readIgnoredText() {
    std::string text;
    Rtf_ReadText(text, 260);
}

void docWord() {
    const int minor = g_rtf.token.minor;
    const std::int32_t p = param() == kRtfNoParam ? 0 : param();
    switch (minor) {
        case 0:
            g_rr.paperW = p;
            break;
        case 1:
            g_rr.paperH = p;
            break;
        case 2:
            g_rr.margL = p;
            break;
        case 3:
            g_rr.margR = p;
            break;
        case 4:
            g_rr.margT = p;
            break;
        case 5:
            g_rr.margB = p;
            break;
        case 7:
            g_rr.gutter = p;
            break;
        case 8:
            g_rr.defTab = p;
            if (p > 0) {
                g_rr.defaultTabUnits = Rtf_TwipsToUnits(p);
                fillTabs(Rtf_Base().tabs, g_rr.defaultTabUnits);
            }
            break;
        case 19:
            g_rr.landscape = true;
            break;
        case 21:
        case 22:
            readIgnoredText();
            break;
        case 29:
            RtfR_ApplyLanguage(p);
            break;
        default:
            break;
    }
    g_rr.pageChanged = true;
}

void sectWord() {
    const std::int32_t p = param() == kRtfNoParam ? 0 : param();
    if (g_rtf.token.minor == 16) g_rr.headerY = p;
    if (g_rtf.token.minor == 17) g_rr.footerY = p;
}

void charSetWord() {
    switch (g_rtf.token.minor) {
        case 0:
            g_rr.charSet = RtfCharSet::kAnsi;
            break;
        case 1:
            g_rr.charSet = RtfCharSet::kMac;
            break;
        case 2:
            g_rr.charSet = RtfCharSet::kPc;
            break;
        case 3:
            g_rr.charSet = RtfCharSet::kPca;
            break;
        default:
            g_rr.kisKind = true;
            break;
    }
}

void unicodeWord() {
    if (g_rtf.token.minor == rtf_minor::kUnicodeSkip) {
        g_rr.cur->unicodeSkip = std::clamp(param() == kRtfNoParam ? 1 : param(), 0, 16);
        return;
    }
    std::int32_t code = param();
    if (code == kRtfNoParam) return;
    if (code < 0) code += 65536;
    if (code < 0 || code > 0x10FFFF) return;
    g_rr.unicodeSkipLeft = g_rr.cur->unicodeSkip;
    // A character beyond the 16-bit plane comes as its two surrogates.
    const char32_t high = std::exchange(g_rr.highSurrogate, 0);
    if (code >= 0xD800 && code <= 0xDBFF) {
        g_rr.highSurrogate = static_cast<char32_t>(code);
        return;
    }
    if (code >= 0xDC00 && code <= 0xDFFF) {
        if (!high) return;
        code = 0x10000 + ((static_cast<std::int32_t>(high) - 0xD800) << 10) + (code - 0xDC00);
    }
    if (code == 13 || code == 10) return endParagraph();
    if (code == 9) return RtfR_Text(9);
    if (code < 32) return;
    const std::optional<HChar> internal = Code_TryFromUnicode(static_cast<char32_t>(code));
    if (!internal) ++g_rr.unheld;
    RtfR_InsertInternal(internal.value_or(kInternalReplacement));
}

void controlWordHandler() {
    const RtfToken& t = g_rtf.token;
    // A word standing for a character counts as one of those that stand in
    // for a \u.
    if (g_rr.unicodeSkipLeft > 0 && t.major != kRtfUnicode) {
        --g_rr.unicodeSkipLeft;
        if (t.major == kRtfSpecialChar) return;
    }
    RtfR_FlushLead();
    if (takenByPageBorder()) return;
    if (t.inPlaceOfBrace) {
        // A drawing shape's group: not inserted yet, read to its end.
        Rtf_SkipGroup();
        return;
    }
    switch (t.major) {
        case kRtfDefFont:
            g_rr.defaultFont = param();
            break;
        case kRtfCharSet:
            charSetWord();
            break;
        case kRtfDestination:
            destinationWord();
            break;
        case kRtfSpecialChar:
            specialWord();
            break;
        case kRtfDocAttr:
            docWord();
            break;
        case kRtfSectAttr:
            sectWord();
            break;
        case kRtfTblAttr:
            if (t.minor == 4) RtfR_ReadRowDef();
            break;
        case kRtfParAttr:
            RtfR_ParaWord();
            break;
        case kRtfCharAttr:
            RtfR_CharWord();
            break;
        case kRtfUnicode:
            unicodeWord();
            break;
        default:
            break;
    }
}

const RtfFont* findFont(std::int32_t number) {
    for (auto it = g_rtf.fonts.rbegin(); it != g_rtf.fonts.rend(); ++it)
        if (it->number == number) return &*it;
    return nullptr;
}

void setTabStop(TabSet& tabs, std::int32_t p, std::int32_t kind, std::int32_t leader) {
    int k = 1;
    while (k < kTabStops && tabs.stops[k].pos != 0 && tabs.stops[k].pos < p) ++k;
    if (k >= kTabStops) return;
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

RtfGroupState& Rtf_Base() {
    return g_rr.states[0];
}

std::int32_t Rtf_TwipsToUnits(std::int64_t twips) {
    const std::int64_t units = (twips * 1800 + 1439) / 1440;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(units, INT32_MIN + 1, INT32_MAX));
}

void RtfR_FlushLead() {
    if (!g_rr.pendingLead) return;
    const HChar lead = static_cast<HChar>(g_rr.pendingLead);
    g_rr.pendingLead = 0;
    g_rr.hooks->insertChar(lead);
}

void RtfR_InsertInternal(HChar c) {
    if (g_rr.pendingLead) {
        const unsigned lead = g_rr.pendingLead;
        g_rr.pendingLead = 0;
        insertThroughStep(convert(lead));
    }
    insertThroughStep(c);
}

void RtfR_Text(int c) {
    const unsigned uc = static_cast<unsigned>(c);
    if (g_rr.pendingLead) {
        const unsigned lead = g_rr.pendingLead;
        g_rr.pendingLead = 0;
        if (uc >= 256 || uc <= 32) {
            insertThroughStep(convert(lead));
            insertThroughStep(convert(uc));
        } else {
            insertThroughStep(convert(lead * 256 + uc));
        }
        return;
    }
    if (g_rr.singleByte) return insertThroughStep(convert(uc));
    if (uc < 128) return insertThroughStep(static_cast<HChar>(uc));
    // A byte of a single-byte font: Latin-1 is the internal code itself, the
    // signs at 0x80-0x9F come through the character set's map.
    if (g_rr.textCode < 0) return insertThroughStep(mapByte(uc));
    // The lead byte waits for its trail; the step's other effects wait too.
    g_rr.pendingLead = uc;
}

void RtfR_HandParaShapeOn() {
    RtfGroupState& s = *g_rr.cur;
    if (s.pendingLineSpacing > 0) {
        s.paraShape.lineSpacing =
            s.pendingLineSpacing < s.charShape.size
                ? 120
                : static_cast<std::int32_t>(0x80000000u |
                                            static_cast<std::uint32_t>(s.pendingLineSpacing));
        s.pendingLineSpacing = 0;
    }
    g_rr.hooks->setParaShape(s.paraShape, s.tabs);
}

void RtfR_ApplyLanguage(int language) {
    switch (language) {
        case 1028:
            g_rr.textCode = 9;
            g_rr.singleByte = false;
            break;
        case 1033:
        case 2057:
            if (g_rr.fontsChoseLanguage) return;
            g_rr.textCode = 1;
            g_rr.singleByte = true;
            break;
        case 1041:
            g_rr.textCode = 6;
            g_rr.singleByte = false;
            break;
        case 1042:
            g_rr.textCode = 1;
            g_rr.singleByte = false;
            break;
        case 2052:
            g_rr.textCode = 8;
            g_rr.singleByte = false;
            break;
        case 2066:
            g_rr.textCode = 0;
            g_rr.singleByte = false;
            break;
        default:
            g_rr.textCode = g_rr.hooks->defaultTextCode();
            g_rr.singleByte = false;
            break;
    }
}

void RtfR_CharWord() {
    CharShape& cs = g_rr.cur->charShape;
    const bool on = toggleOn();
    auto toggle = [&](std::int32_t bit) { cs.attrs = on ? (cs.attrs | bit) : (cs.attrs & ~bit); };
    switch (g_rtf.token.minor) {
        case 0:
            cs = Rtf_Base().charShape;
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
            if (on) cs.attrs &= ~kAttrSubscript;
            break;
        case 18:
            toggle(kAttrSubscript);
            if (on) cs.attrs &= ~kAttrSuperscript;
            break;
        case 9:
            if (const RtfFont* font = findFont(param())) {
                if (font->codePage != 437 && font->charset != 0) {
                    std::copy(std::begin(font->face), std::end(font->face), cs.face);
                    g_rr.textCode = font->textCode;
                } else {
                    cs.face[kGroupEng] = font->face[kGroupEng];
                    g_rr.textCode = -1;
                }
            }
            break;
        case 10:
            // RTF's own limit is 1638 points (\fs32767); beyond it a
            // damaged file's size would only overflow the lines' heights.
            if (param() != kRtfNoParam && param() > 0)
                cs.size = static_cast<std::int32_t>(
                    std::min<std::int64_t>(std::int64_t{param()}, 32767) * 25 / 2);
            break;
        case 20:
        case 21: {
            // Every entry of the table counts, not only the first sixteen.
            const std::int32_t value = RtfR_ColorIndex(param());
            (g_rtf.token.minor == 20 ? cs.color : cs.shadeColor) = value;
            break;
        }
        default:
            break;
    }
}

void RtfR_ParaWord() {
    RtfGroupState& s = *g_rr.cur;
    ParaShape& ps = s.paraShape;
    const std::int32_t t = paramUnits();
    const int minor = g_rtf.token.minor;
    switch (minor) {
        case 0:
            ps = Rtf_Base().paraShape;
            s.pendingLineTwips = 0;
            break;
        case 1: {
            const std::int32_t n = param();
            s.style =
                n >= 0 && n < g_rr.styleCount ? g_rr.styleMap[static_cast<std::size_t>(n)] : 0;
            g_rr.hooks->selectStyle(s.style);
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
        case 11: {
            s.pendingLineSpacing = 0;
            const std::int32_t n = param();
            if (n == 0 || n == kRtfNoParam || n >= 1000)
                ps.lineSpacing = 120;
            else if (n < 0)
                ps.lineSpacing = static_cast<std::int32_t>(
                    0x80000000u |
                    static_cast<std::uint32_t>(paraSpace(Rtf_TwipsToUnits(-std::int64_t{n}))));
            else
                s.pendingLineSpacing = t;
            s.pendingLineTwips = n > 0 && n < 1000 ? n : 0;
            break;
        }
        case 61:
            // A multiple of the single line, which is 120 percent here.
            if (param() == 1 && s.pendingLineTwips > 0) {
                ps.lineSpacing = std::max(1, s.pendingLineTwips / 2);
                s.pendingLineSpacing = 0;
            }
            break;
        case 12:
            RtfR_InTable();
            break;
        case 16:
            // A page break before the paragraph: the paragraph before it
            // takes it where the import can (none is needed before the
            // first); else the paragraph read so far ends with it.
            if (g_rr.hooks->pageBreakBefore()) break;
            g_rr.hooks->markParagraph(2);
            endParagraph();
            break;
        case 18:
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
            ps.borderShade = param() == kRtfNoParam ? 0 : param() / 100;
            break;
        default:
            if (minor >= 42 && minor <= 47) ps.borderShade = 20;
            if (minor >= 48 && minor <= 55) ps.borderShade = 40;
            break;
    }
    s.paraChanged = true;
}

std::int32_t RtfR_ColorIndex(std::int32_t n) {
    if (n < 0 || n >= static_cast<std::int32_t>(g_rtf.colors.size())) return 0;
    return g_rtf.colors[static_cast<std::size_t>(n)].textColour;
}

const CharShape& RtfR_CurCharShape() {
    return g_rr.cur->charShape;
}
const ParaShape& RtfR_CurParaShape() {
    return g_rr.cur->paraShape;
}
const TabSet& RtfR_CurTabSet() {
    return g_rr.cur->tabs;
}
HChar RtfR_MapByte(unsigned byte) {
    return mapByte(byte);
}

std::int64_t RtfR_Unheld() {
    return g_rr.unheld;
}

int RtfR_TextCode() {
    return g_rr.textCode;
}
bool RtfR_SingleByte() {
    return g_rr.singleByte;
}

// ---- Begin, run, end ------------------------------------------------------------------------

namespace {

RtfImportHooks g_noHooks;

void discardMessage(const char*) {}

void styleAdded(RtfStyle& style);

}  // namespace

void RtfR_StyleAdded(RtfStyle& style);

int RtfR_Begin(RtfImportHooks* hooks) {
    g_rr = RtfReaderState{};
    g_rr.hooks = hooks ? hooks : &g_noHooks;
    g_rr.tableHooks = g_rr.hooks->hasTables();
    RtfSetup setup;
    setup.messages = &discardMessage;
    setup.styleAdded = &styleAdded;
    if (!Rtf_ReaderInit(setup)) return 0;
    RtfGroupState& base = Rtf_Base();
    base = RtfGroupState{};
    base.charShape = CharShape{};
    base.charShape.size = 300;
    base.paraShape = ParaShape{};
    base.paraShape.lineSpacing = 150;
    base.paraShape.align = kAlignLeft;
    fillTabs(base.tabs, g_rr.defaultTabUnits);
    for (int i = 1; i < kRtfStates; ++i) {
        g_rr.states[static_cast<std::size_t>(i)] = base;
        g_rr.states[static_cast<std::size_t>(i)].table = &g_rr.states[static_cast<std::size_t>(i)];
    }
    g_rr.cur = &base;
    g_rtf.unknownWord = &listWord;
    g_rtf.ignorableWord = &ignorableWord;
    Rtf_SetClassHandler(kRtfGroup, &groupHandler);
    Rtf_SetClassHandler(kRtfText, &textHandler);
    Rtf_SetClassHandler(kRtfControl, &controlWordHandler);
    Rtf_SetDestHandler(rtf_minor::kStyleSheet, &RtfR_ReadStyleSheet);
    Rtf_SetDestHandler(rtf_minor::kFontTbl, &RtfR_ReadFontTable);
    Rtf_SetDestHandler(rtf_minor::kColorTbl, &RtfR_ReadColorTable);
    Rtf_SetDestHandler(rtf_minor::kField, &RtfR_ReadField);
    Rtf_SetDestHandler(rtf_minor::kPict, &RtfR_PictureDestination);
    Rtf_SetDestHandler(rtf_minor::kObject, &RtfR_ObjectDestination);
    Rtf_SetDestHandler(rtf_minor::kShp, &RtfR_ShapeDestination);
    Rtf_SetDestHandler(rtf_minor::kShpGrp, &RtfR_ShapeDestination);
    Rtf_SetDestHandler(rtf_minor::kDo, &RtfR_DrawObjectDestination);
    return 1;
}

int RtfR_Run(RtfReadFn source, void* context) {
    g_rr.depth = 0;
    g_rr.cur = &Rtf_Base();
    g_rr.pageChanged = false;
    const int ok = Rtf_Parse(source, context);
    RtfR_FlushLead();
    return ok;
}

void RtfR_End() {
    RtfR_EndOpenRow();
    Rtf_ReaderFree();
    // Nothing of this import reaches the next one.
    g_rr = RtfReaderState{};
    g_rr.hooks = &g_noHooks;
}

namespace {
void styleAdded(RtfStyle& style) {
    RtfR_StyleAdded(style);
}
}  // namespace
