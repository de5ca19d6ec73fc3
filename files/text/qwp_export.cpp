// The QWP text export: the body's laid-out lines as two-byte (KS) text for
// an older word processor, with "@" codes around runs of attributes, marker
// bytes for double-size characters and a 512-byte header that records the
// paper and the byte length of every page.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "files/text/text_file.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "model/page_setup.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "platform/charcode/code_library.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/font_table.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr std::size_t kHeaderBytes = 512;
// The table is indexed by the 1-based page number, so the two bytes at 198 itself stay zero and
// page 1 is recorded at 200.
constexpr std::size_t kPageTable = 198;
// Page p's length sits at 198 + 2p: page 156 is the last inside the header.
constexpr int kMaxPages = static_cast<int>((kHeaderBytes - kPageTable) / 2) - 1;
constexpr std::size_t kMaxLineBytes = 160;
constexpr int kFaceText = RES_TEXT(9422);
constexpr int kTextTooManyPages = RES_TEXT(40600);
constexpr int kTextWriteFailed = RES_TEXT(40601);
constexpr int kTextLinesCut = RES_TEXT(40602);

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kBitBold = 0x02;
constexpr std::uint8_t kBitUnderline = 0x04;
constexpr std::uint8_t kBitSmall = 0x08;
constexpr std::uint8_t kBitLarge = 0x10;
constexpr std::uint8_t kBitShade = 0x20;
constexpr std::uint8_t kBitFace = 0x40;
constexpr std::uint8_t kBitReverse = 0x80;
// Order in which a cell's attributes are coded when it carries several: the earlier entry becomes
// the outer pair. Shade and bold over the same text give @z1@E...@F@z0. A bit that bitsOf can set
// must stand here and in kCodes, because both lookups use their result without testing for "not
// found".
constexpr std::uint8_t kRunBits[] = {kBitShade, kBitUnderline, kBitFace, kBitBold,
                                     kBitReverse, kBitSmall, kBitLarge};

// How one attribute is switched on and off. The text codes take extra columns; the two-byte
// symbols overwrite two blanks on each side of a run, so they can be used without shifting the
// text.
struct AttrCodes {
    std::uint8_t bit;
    std::string_view open, close;
    std::array<std::uint8_t, 2> symbolOpen, symbolClose;  // {0, 0}: none
};
constexpr AttrCodes kCodes[] = {
    {kBitShade, "@z1", "@z0", {0xA1, 0xE5}, {0xA1, 0xE4}},
    {kBitUnderline, "@-1", "@-0", {0xA1, 0xF6}, {0xA1, 0xF7}},
    {kBitFace, "@m1", "@m0", {0xA1, 0xF4}, {0xA1, 0xF5}},
    {kBitBold, "@E", "@F", {0, 0}, {0, 0}},
    {kBitReverse, "@r1", "@r0", {0, 0}, {0, 0}},
    {kBitSmall, "@s-", "@s0", {0, 0}, {0, 0}},
    {kBitLarge, "@s1", "@s0", {0, 0}, {0, 0}},
};

// The 77 line-drawing characters from 0x3013 to 0x305F are seven groups of eleven, and each group
// maps to the same eleven bytes: 0x3013 and 0x301E (offset 11) both become 1. None of the values
// is 11, 17 or 18, which serve as double-size markers.
constexpr std::uint8_t kLineDrawing[11] = {1, 22, 2, 25, 16, 23, 3, 21, 4, 6, 5};
constexpr HChar kLineDrawFirst = 0x3013;
constexpr HChar kLineDrawLast = 0x305F;

// One output byte with the attributes still waiting to be coded. codeRun clears a bit once it has
// dealt with it, and bytes that are inserted as codes start with no bits, so they are not coded
// again.
struct Cell {
    std::uint8_t byte = kBlank;
    std::uint8_t bits = 0;
    bool lead = false;  // first byte of a two-byte character
};

struct Line {
    std::vector<Cell> cells;  // without the CR LF
    bool extended = false;    // padded for another line's markers
    // Columns in this line that hold markers for the line below; insertBytes shifts them when
    // codes move that line's text.
    std::vector<std::size_t> markers;
    // False for a default Line, which is how "no line is held back" is expressed at the start of a
    // page.
    bool present = false;
};

// The paper type and its page size in lines and bytes.
struct Paper {
    std::uint8_t type = 6;
    int lines = 66;
    int chars = 80;
};

// Takes the paper type from the kind and orientation. Types 0 to 7 have fixed sizes; type 8 is
// measured from the page setup. Portrait kind 0 gives type 6, 66 lines of 80 bytes, and landscape
// kind 0 gives type 0, 42 lines of 144.
Paper paperOf(const PageSetup& ps) {
    static constexpr std::uint8_t kPortrait[9] = {6, 7, 1, 1, 5, 3, 1, 8, 8};
    static constexpr std::uint8_t kLandscape[9] = {0, 2, 0, 0, 4, 2, 0, 8, 8};
    static constexpr int kLines[8] = {42, 62, 52, 76, 36, 52, 66, 66};
    static constexpr int kChars[8] = {144, 96, 160, 128, 128, 96, 80, 160};
    const int kind = std::clamp(ps[kPsPaperKind], 0, 8);
    const bool landscape = (ps[kPsOrientation] & kPsLandscape) != 0;
    Paper paper;
    paper.type = landscape ? kLandscape[kind] : kPortrait[kind];
    if (paper.type < 8) {
        paper.lines = kLines[paper.type];
        paper.chars = kChars[paper.type];
    } else if (landscape) {
        // Landscape swaps the two sides: a width of 10000 and a length of 16500 give 40 lines of
        // 132 bytes, where portrait gives 66 lines of 80. Dividing before doubling keeps the byte
        // count even.
        paper.lines = ps[kPsWidth] / 125 / 2;
        paper.chars = ps[kPsLength] / 250 * 2;
    } else {
        paper.lines = ps[kPsLength] / 250;
        paper.chars = ps[kPsWidth] / 125;
    }
    // The header keeps both in a byte and a line holds 160 bytes.
    paper.lines = std::clamp(paper.lines, 1, 255);
    paper.chars = std::clamp(paper.chars, 1, static_cast<int>(kMaxLineBytes));
    return paper;
}

// Builds the whole export in memory, for a single call of run. Each laid-out line is collected as
// cells in cur_, given its codes, and then held in prev_ until the next line is finished, because
// double-size characters there still write markers into it. writePrevious moves the held line to
// body_ and adds to the page's byte count; endPage stores that count in the header. The header's
// fixed fields are filled last, when the number of pages is known.
class QwpWriter {
  public:
    // Reads the current document's page setup, so a document must be current before a writer is
    // constructed.
    QwpWriter() {
        const std::string mark = L20_LoadResString(L20_CurrentResModule(), kFaceText);
        const std::vector<std::string>& faces = L20_FontTable(kGroupKor);
        markedFaces_.reserve(faces.size());
        // One flag for each entry of the Korean font table, so that bitsOf can look a face up by
        // its index. The test for an empty mark matters: find of an empty string succeeds
        // everywhere and would mark every face.
        for (const std::string& face : faces)
            markedFaces_.push_back(!mark.empty() && face.find(mark) != std::string::npos);
        paper_ = paperOf(g_docInfo->pageSetup);
        header_.assign(kHeaderBytes, 0);
    }

    // 1 on success; on failure the error is pending.
    bool run(std::string* out) {
        for (Paragraph* p = g_docInfo->body; p && !tooLong_;) {
            paragraph(p);
            // A break after a paragraph whose last line has just filled the page must not add an
            // empty page, hence the test for lines on the page.
            if ((p->breakFlags & kBreakPage) && pageLines_ > 0) endPage();
            // The paragraphs form a ring; coming back to the body's first one ends the walk.
            p = p->next == g_docInfo->body ? nullptr : p->next;
        }
        if (!tooLong_ && pageLines_ > 0) endPage();
        if (tooLong_) {
            L20_SetErrorText(Model_Text(kTextTooManyPages,
                                        "The QWP form holds at most 156 pages; this document "
                                        "needs more. Nothing was written."));
            return false;
        }
        // page_ is the number of the page being filled, so after the last endPage it is one more
        // than the pages written.
        fillHeader(page_ - 1);
        *out = std::string(header_.begin(), header_.end()) + body_;
        return true;
    }

    int cutLines() const { return cutLines_; }

  private:
    void paragraph(Paragraph* p) {
        const HChar* text = Para_Text(p);
        // The paragraph's length counts its closing unit, which is not text.
        const std::int32_t end = std::max(0, p->length - 1);
        // A paragraph without laid-out lines is written as a single line from 0 to its end, so an
        // empty one still gives an empty line.
        const std::int32_t lines = std::max(1, p->lineCount);
        for (std::int32_t l = 0; l < lines && !tooLong_; ++l) {
            const std::int32_t from = p->lineCount > 0 ? Para_GetLine(p, l)->start : 0;
            const std::int32_t to =
                l + 1 < p->lineCount ? std::min<std::int32_t>(Para_GetLine(p, l + 1)->start, end)
                                     : end;
            cur_ = Line{};
            cur_.present = true;
            cut_ = false;
            for (std::int32_t i = from; i < to;) {
                const HChar ch = text[i];
                if (Ctrl_IsControl(ch)) {
                    // Controls are skipped whole, since their further units are not characters;
                    // the minimum of 1 keeps the loop moving.
                    i += std::max(1, Ctrl_UnitLength(ch));
                    continue;
                }
                character(ch, *CharShape_Get(Para_CharShapeAt(p, i)));
                ++i;
            }
            endLine();
        }
    }

    // Turns a character shape into attribute bits, using the Korean size ratio and face whatever
    // the script of the character. Sizes are 25 units to a point: 250 is 10 points and stays plain
    // at ratio 80 or more, 200 is 8 points and is small, 350 is 14 points and is large. At 14 to
    // 17 points with a ratio below 50 both size bits are set.
    std::uint8_t bitsOf(const CharShape& cs) const {
        const int points = cs.size / 25;
        const int ratio = cs.ratio[kGroupKor];
        std::uint8_t bits = 0;
        if (points <= 10) {
            if (points < 9 || ratio < 80) bits |= kBitSmall;
        } else {
            if (ratio < 50) bits |= kBitSmall;
            if (points >= 14 && points <= 17) bits |= kBitLarge;
        }
        if (cs.attrs & kAttrUnderline) bits |= kBitUnderline;
        if (cs.attrs & kAttrBold) bits |= kBitBold;
        const int face = cs.face[kGroupKor];
        // A face index outside the font table counts as unmarked.
        if (face >= 0 && static_cast<std::size_t>(face) < markedFaces_.size() &&
            markedFaces_[static_cast<std::size_t>(face)])
            bits |= kBitFace;
        // Full shade is shown as reverse, as is colour 7; only shades other than 0 and 100 become
        // the shade attribute.
        if (cs.color == 7 || cs.shade == 100) bits |= kBitReverse;
        if (cs.shade != 0 && cs.shade != 100) bits |= kBitShade;
        return bits;
    }

    // Chooses the marker byte, or 0 for none. 17 goes before each byte of the character in its own
    // line, 18 goes only into the line above, and 11 does both. Sizes other than 10 and 20 points
    // get no marker.
    static int doubleSizeOf(const CharShape& cs, HChar ch) {
        const int points = cs.size / 25;
        const int ratio = cs.ratio[kGroupKor];
        if (points == 10 && ratio == 200) return 17;
        if (points == 20) {
            if (ratio > 55) return 11;
            return ch == ' ' ? 0 : 18;
        }
        return 0;
    }

    void character(HChar ch, const CharShape& cs) {
        const std::uint8_t bits = bitsOf(cs);
        const int doubled = doubleSizeOf(cs, ch);
        std::uint8_t bytes[2];
        int n = 1;
        if (ch >= kLineDrawFirst && ch <= kLineDrawLast) {
            bytes[0] = kLineDrawing[(ch - kLineDrawFirst) % 11];
        } else {
            char form[2];
            n = std::max(1, Code_CharToBytes(ch, form));
            bytes[0] = static_cast<std::uint8_t>(form[0]);
            bytes[1] = static_cast<std::uint8_t>(form[1]);
        }
        // Since "@" begins a code, a literal one is written twice.
        const bool at = n == 1 && bytes[0] == '@';
        const bool prefixed = doubled == 11 || doubled == 17;
        // A two-byte character with marker 11 needs 4 bytes: 11, first byte, 11, second byte. A
        // plain "@" needs 2, and one with a prefix needs 3.
        const std::size_t need = static_cast<std::size_t>(n) * (prefixed ? 2 : 1) + (at ? 1 : 0);
        // A character that no longer fits the line is left out whole.
        if (cur_.cells.size() + need > kMaxLineBytes) {
            cut_ = true;
            return;
        }
        // Taken before the character's own cells are added, so that its markers above begin at the
        // same column. The length check comes first, so a character that is left out leaves no
        // markers either.
        const std::size_t column = cur_.cells.size();
        if (doubled == 11 || doubled == 18) {
            const std::size_t markers =
                doubled == 11 ? static_cast<std::size_t>(n) * 2 : static_cast<std::size_t>(n);
            markPrevious(column, markers, static_cast<std::uint8_t>(doubled));
        }
        for (int k = 0; k < n; ++k) {
            if (prefixed) cur_.cells.push_back({static_cast<std::uint8_t>(doubled), bits, false});
            // With a prefix between them the two bytes are no longer adjacent, so the first is not
            // flagged as a lead and isBoxCode does not take the pair for a box character.
            cur_.cells.push_back({bytes[k], bits, n == 2 && k == 0 && !prefixed});
        }
        if (at) cur_.cells.push_back({'@', bits, false});
    }

    // The upper half of a double-size character: marker bytes in the line
    // above, at the same columns.
    void markPrevious(std::size_t column, std::size_t count, std::uint8_t marker) {
        // On the first line of a page the line above has already been written, so the markers are
        // dropped.
        if (!prev_.present) return;
        if (!prev_.extended) {
            // The first marker pads the line above with blanks to the paper's width, once; a line
            // that is already longer keeps its length.
            while (prev_.cells.size() < static_cast<std::size_t>(paper_.chars))
                prev_.cells.push_back({});
            prev_.extended = true;
        }
        for (std::size_t k = 0; k < count && column + k < kMaxLineBytes; ++k) {
            while (prev_.cells.size() <= column + k) prev_.cells.push_back({});
            // The marker replaces whatever stood in that column. Its bits are 0 because the line
            // above has been coded already.
            prev_.cells[column + k] = {marker, 0, false};
            prev_.markers.push_back(column + k);
        }
    }

    // An index past the end is not a blank, so callers can test positions without checking the
    // length.
    static bool isBlank(const Line& line, std::size_t i) {
        return i < line.cells.size() && line.cells[i].byte == kBlank;
    }
    // In the KS code the lead byte 0xA6 is the row of box-drawing characters.
    static bool isBoxCode(const Line& line, std::size_t i) {
        return i + 1 < line.cells.size() && line.cells[i].lead && line.cells[i].byte == 0xA6;
    }

    void clearBits(std::uint8_t bits) {
        for (Cell& c : cur_.cells) c.bits = static_cast<std::uint8_t>(c.bits & ~bits);
    }

    // Narrows the face attribute to the text that needs it: blanks and box characters at either
    // end of the line lose the bit, while those between marked characters keep it. For two blanks,
    // AB and two blanks, all marked, only AB stays marked.
    void trimFaceRuns() {
        std::vector<Cell>& cells = cur_.cells;
        std::size_t i = 0;
        while (i < cells.size()) {
            if (cells[i].byte == kBlank) {
                cells[i++].bits &= static_cast<std::uint8_t>(~kBitFace);
            } else if (isBoxCode(cur_, i)) {
                cells[i++].bits &= static_cast<std::uint8_t>(~kBitFace);
                cells[i++].bits &= static_cast<std::uint8_t>(~kBitFace);
                for (int k = 0; k < 2 && isBlank(cur_, i); ++k)
                    cells[i++].bits &= static_cast<std::uint8_t>(~kBitFace);
            } else {
                break;
            }
        }
        // The line's size stands for "no marked character found"; in that case the loop below
        // clears the bit from the whole line.
        std::size_t last = cells.size();
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (isBoxCode(cur_, k)) {
                ++k;
                continue;
            }
            if ((cells[k].bits & kBitFace) && cells[k].byte != kBlank) last = k;
        }
        for (std::size_t k = last == cells.size() ? 0 : last + 1; k < cells.size(); ++k) {
            // The trail byte of the last marked character keeps its bit.
            if (last != cells.size() && k == last + 1 && cells[last].lead) continue;
            cells[k].bits &= static_cast<std::uint8_t>(~kBitFace);
        }
    }

    // Inserts code bytes into the current line. Inserting 3 bytes at column 4 moves a marker above
    // from column 10 to 13, so it stays over its character.
    void insertBytes(std::size_t at, std::string_view bytes) {
        std::vector<Cell> add;
        for (const char b : bytes) add.push_back({static_cast<std::uint8_t>(b), 0, false});
        cur_.cells.insert(cur_.cells.begin() + static_cast<std::ptrdiff_t>(at), add.begin(),
                          add.end());
        // Markers above this line move with the text below them.
        if (prev_.present &&
            std::any_of(prev_.markers.begin(), prev_.markers.end(),
                        [at](std::size_t m) { return m >= at; })) {
            std::vector<Cell>& cells = prev_.cells;
            if (at < cells.size()) {
                // The same number of blanks goes into the line above, and what this pushes past
                // 160 bytes is dropped.
                cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), Cell{});
                if (cells.size() > kMaxLineBytes) cells.resize(kMaxLineBytes);
            }
            for (std::size_t& m : prev_.markers)
                if (m >= at) m += bytes.size();
        }
    }

    // Puts the run of one bit in codes or in the two-byte symbols.
    bool codeRun(std::size_t from, std::uint8_t bit) {
        std::vector<Cell>& cells = cur_.cells;
        std::size_t to = from;
        while (to < cells.size() && (cells[to].bits & bit)) {
            // The bit is cleared before it is known whether the codes fit. That lets codeLine's
            // loop end even when a run cannot be coded, because the same run is not found again.
            cells[to].bits = static_cast<std::uint8_t>(cells[to].bits & ~bit);
            ++to;
        }
        const AttrCodes& codes = *std::find_if(std::begin(kCodes), std::end(kCodes),
                                               [bit](const AttrCodes& c) { return c.bit == bit; });
        // Symbols are used when two blanks precede the run and two follow it, or when it reaches
        // the end of the line. Two blanks, ab and two blanks, underlined on ab, stay 6 bytes long,
        // with the blanks turned into A1 F6 and A1 F7.
        if (codes.symbolOpen[0] != 0 && from >= 2 && isBlank(cur_, from - 1) &&
            isBlank(cur_, from - 2)) {
            std::size_t after = to;
            if (bit == kBitFace)
                while (isBoxCode(cur_, after)) after += 2;
            const bool atEnd = after >= cells.size();
            if (atEnd || (isBlank(cur_, after) && isBlank(cur_, after + 1))) {
                if (atEnd && cells.size() + 2 > kMaxLineBytes) return false;
                cells[from - 2] = {codes.symbolOpen[0], 0, true};
                cells[from - 1] = {codes.symbolOpen[1], 0, false};
                if (atEnd) {
                    cells.push_back({codes.symbolClose[0], 0, true});
                    cells.push_back({codes.symbolClose[1], 0, false});
                } else {
                    cells[after] = {codes.symbolClose[0], 0, true};
                    cells[after + 1] = {codes.symbolClose[1], 0, false};
                }
                return true;
            }
        }
        if (cells.size() + codes.open.size() + codes.close.size() > kMaxLineBytes) {
            // The text stays but loses this attribute, and the line is counted among the cut ones.
            cut_ = true;
            return false;
        }
        // The closing code goes in first, because inserting the opening one would move the end of
        // the run. For a run in columns 4 to 6, @F goes in at 7 and then @E at 4, which leaves the
        // text at 6 to 8 and @F at 9.
        insertBytes(to, codes.close);
        insertBytes(from, codes.open);
        return true;
    }

    void codeLine() {
        std::vector<Cell>& cells = cur_.cells;
        const bool blanksOnly = std::all_of(cells.begin(), cells.end(),
                                            [](const Cell& c) { return c.byte == kBlank; });
        // A line of blanks with bold in it keeps only its size attributes, so no codes are spent
        // on the others.
        if (blanksOnly && std::any_of(cells.begin(), cells.end(),
                                      [](const Cell& c) { return (c.bits & kBitBold) != 0; }))
            clearBits(kBitBold | kBitUnderline | kBitShade | kBitFace | kBitReverse);
        trimFaceRuns();
        // Codes the leftmost remaining run, one attribute at a time. Codes lengthen the line, and
        // once it is wider than the paper no more are added: with 80 columns, a bold line of 79
        // bytes grows to 83 and its other attributes are not coded.
        while (cells.size() <= static_cast<std::size_t>(paper_.chars)) {
            const auto found =
                std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.bits != 0; });
            if (found == cells.end()) break;
            const std::uint8_t bit = *std::find_if(std::begin(kRunBits), std::end(kRunBits),
                                                   [&](std::uint8_t b) { return found->bits & b; });
            codeRun(static_cast<std::size_t>(found - cells.begin()), bit);
        }
    }

    // The order matters: coding the current line can still shift markers in the one above, so that
    // one is written only afterwards. The current line then becomes the held one, and a full page
    // writes it out at once.
    void endLine() {
        codeLine();
        if (cut_) ++cutLines_;
        writePrevious();
        prev_ = std::move(cur_);
        cur_ = Line{};
        if (++pageLines_ >= paper_.lines) endPage();
    }

    void writePrevious() {
        if (!prev_.present) return;
        for (const Cell& c : prev_.cells) body_.push_back(static_cast<char>(c.byte));
        body_ += "\r\n";
        // The CR LF counts towards the page's length.
        pageBytes_ += prev_.cells.size() + 2;
        // Clearing the held line makes a second call do nothing, so endPage can call this without
        // checking.
        prev_ = Line{};
    }

    // The held line belongs to this page and must be written before the length is recorded.
    // Closing page 157 sets tooLong_ instead, which stops the loops in run and paragraph.
    void endPage() {
        writePrevious();
        if (page_ > kMaxPages) {
            tooLong_ = true;
            return;
        }
        const std::size_t at = kPageTable + 2 * static_cast<std::size_t>(page_);
        // Low byte first. Two bytes are enough: 255 lines of 160 bytes with their CR LF come to
        // 41310.
        header_[at] = static_cast<std::uint8_t>(pageBytes_ & 0xFF);
        header_[at + 1] = static_cast<std::uint8_t>((pageBytes_ >> 8) & 0xFF);
        ++page_;
        pageBytes_ = 0;
        pageLines_ = 0;
    }

    // The page count fits its byte because endPage stops at 156, and paperOf has limited the lines
    // and columns.
    void fillHeader(int pages) {
        header_[0] = 0x1A;
        header_[1] = 0x1A;
        header_[15] = paper_.type;
        header_[16] = static_cast<std::uint8_t>(pages);
        header_[17] = static_cast<std::uint8_t>(paper_.lines);
        header_[18] = static_cast<std::uint8_t>(paper_.chars);
        header_[62] = 6;
        for (int k = 63; k <= 67; ++k) header_[static_cast<std::size_t>(k)] = 1;
        header_[70] = 1;
        header_[116] = 1;
        // The comment is kept in KS bytes already, the code these files use.
        std::uint8_t comment[24];
        Info_Comment(g_docInfo->pageSetup, comment);
        // The length stops at the buffer's end if the comment has no closing zero.
        const std::size_t length = strnlen(reinterpret_cast<const char*>(comment), sizeof comment);
        const std::size_t first = std::min<std::size_t>(length, 35);
        std::memcpy(header_.data() + 25, comment, first);
        if (length > first) std::memcpy(header_.data() + 160, comment + first, length - first);
    }

    Paper paper_;
    std::vector<bool> markedFaces_;
    std::vector<std::uint8_t> header_;
    std::string body_;
    Line cur_, prev_;
    int page_ = 1;
    int pageLines_ = 0;
    std::size_t pageBytes_ = 0;
    // Set while the current line is built or coded and reset for the next, so a line counts once
    // in cutLines_ however much it lost.
    bool cut_ = false;
    bool tooLong_ = false;
    int cutLines_ = 0;
};

// The code library's mode for the length of one export.
class ModeScope {
  public:
    explicit ModeScope(int mode) : kept_(Code_SetMode(mode)) {}
    // Hands back the value that Code_SetMode returned at the start, or 0 if that was negative.
    // Copying is disabled so that this happens once.
    ~ModeScope() { Code_SetMode(kept_ < 0 ? 0 : kept_); }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

  private:
    int kept_;
};

}  // namespace

// Returns -1 on failure, otherwise the number of cut lines, 0 when nothing was lost. The export is
// complete in memory before the file is written, so a document with too many pages fails without
// touching the path.
int Qwp_Export(const std::string& path) {
    if (!Doc_RequireCurrent()) return -1;
    const ModeScope mode(1);
    std::string bytes;
    QwpWriter writer;
    if (!writer.run(&bytes)) return -1;
    const int ok = TextFile_WriteReplacing(path, [&](int fd) {
        // A short write counts as a failure.
        return L20_FileWrite(fd, bytes.data(), static_cast<std::int64_t>(bytes.size())) ==
               static_cast<std::int64_t>(bytes.size());
    });
    if (!ok) {
        // A failure never passes for a save: the reason, or at least the name.
        if (L20_GetError() == 0) L20_SetErrorStr(kErrBadDocFile, path);
        DocFile_ExplainSaveFailure(path);
        // If no more specific reason has replaced the general error, the message at least names
        // the file.
        if (L20_GetError() == kErrBadDocFile)
            L20_SetErrorText(
                DocFile_FormatText(kTextWriteFailed, "%s could not be written.", {path}));
        return -1;
    }
    // The file has been written here; the error text only reports the loss, so callers must tell
    // this positive result from -1.
    if (writer.cutLines() > 0)
        L20_SetErrorText(DocFile_FormatText(
            kTextLinesCut,
            "%s: %s lines were longer than a QWP line holds (160 bytes); their ends were left out.",
            {path, std::to_string(writer.cutLines())}));
    return writer.cutLines();
}
