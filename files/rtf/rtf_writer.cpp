// The RTF writer: a range of the current document walked into RTF text,
// for a file or for the clipboard.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "files/native/file_names.h"
#include "files/native/native_state.h"
#include "files/rtf/rtf.h"
#include "files/rtf/rtf_writer.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/font_map.h"
#include "model/marks/bookmarks.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/small_controls.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "model/paragraph.h"
#include "model/styles.h"
#include "model/walker.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/rtf_shapes.h"
#include "objects/equations/eqn_box.h"
#include "objects/ole/ole1_stream.h"
#include "objects/ole/ole_presentation.h"
#include "objects/tables/cell_grid.h"
#include "platform/charcode/byte_codes.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/fonts/font_catalog.h"
#include "platform/fonts/font_groups.h"
#include "platform/fonts/font_substitution.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr std::size_t kLineColumns = 128;
constexpr HChar kCr = 13;
constexpr HChar kTab = 9;
constexpr HChar kBlank = 32;
constexpr int kGroups = 7;
constexpr std::size_t kFaceNameChars = 32;
constexpr std::size_t kFaceNameBytes = 256;
constexpr int kCommentBytes = 24;
constexpr int kTextNormalStyle = RES_TEXT(9411);
// Equations go as pictures of this many pixels to the inch.
constexpr int kEquationDpi = 300;

struct WriterCodes {
    int language;
    int charset[kGroups];
    int codePage[kGroups];
    int codeMode;
    int docCharset;
    int defaultGroup;
};

WriterCodes codesFor(int code) {
    switch (code) {
        case 0:
            return {2066, {130, 0, -1, -1, -1, -1, -1}, {949, 0}, 0, 0, 0};
        case 5:
        case 6:
            return {1041, {129, 0, 128, 128, -1, -1, -1}, {949, 0, 932, 932}, 0, 128, 3};
        case 8:
            return {2052, {129, 0, 134, 134, -1, -1, -1}, {949, 0, 934, 934}, 0, 134, 2};
        case 9:
            return {1028, {129, 0, 136, 136, -1, -1, -1}, {949, 0, 950, 950}, 0, 136, 2};
        default:
            return {1042, {129, 0, 129, 129, -1, -1, -1}, {949, 0, 949, 949}, 1, 129, 0};
    }
}

int codeOfCharset(int charset, int fallback) {
    switch (charset) {
        case 128:
            return 6;
        case 134:
            return 8;
        case 136:
            return 9;
        case 0:
            return fallback;
        default:
            return 1;
    }
}

// The colour table's entry (\cf) of each text colour: the table lists
// the sixteen colours after the automatic entry 0, and each text colour
// takes the entry of the colour it is drawn in (0, black, as automatic).
constexpr int kColourEntryOf[16] = {0, 2, 11, 3, 6, 5, 7, 8, 15, 2, 11, 3, 6, 5, 7, 8};

int colourEntry(std::int32_t textColour) {
    return kColourEntryOf[static_cast<std::size_t>(textColour) & 15];
}

std::int32_t unitsToTwips(std::int64_t units) {
    return static_cast<std::int32_t>(units * 1440 / 1800);
}

class RtfOut {
  public:
    explicit RtfOut(std::string& out) : out_(&out) {}

    // Goes on writing into another text, at the start of a line.
    void to(std::string& out) {
        out_ = &out;
        column_ = 0;
    }

    // Bytes with the top bit set as hexadecimal escapes; a new line before
    // a string that would cross the column limit.
    void put(std::string_view s, bool breaking = true) {
        if (s.empty()) return;
        if (s.back() == '\n' || s.back() == '\r') column_ = 0;
        if (breaking && column_ + s.size() > kLineColumns && column_ > 0) {
            *out_ += '\n';
            column_ = 0;
        }
        column_ += s.size();
        for (const char ch : s) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x80) {
                *out_ += ch;
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\'%02x", b);
                *out_ += hex;
            }
        }
        if (s.back() == '\n') column_ = 0;
    }
    void raw(std::string_view s) { put(s, false); }

    void format(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[160];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        put(buffer);
    }

  private:
    std::string* out_;
    std::size_t column_ = 0;
};

class RtfWriter {
  public:
    RtfWriter(std::string& out, int code, RtfStyles styles)
        : text_(out), out_(out), code_(code), codes_(codesFor(code)), styles_(styles) {}

    int write(const WriteRange& range) {
        if (!g_curDoc || !g_docInfo) return 0;
        fromPara_ = range.fromPara ? range.fromPara : g_docInfo->body;
        toPara_ = range.toPara ? range.toPara : fromPara_->prev;
        collectFonts();
        header();
        // The style sheet lists the styles the text uses: it is written
        // once the text is.
        std::string rest;
        out_.to(rest);
        page();
        out_.raw("\\plain\n");
        groupInForce_ = codes_.defaultGroup;
        WalkCtx ctx;
        ctx.fromPara = fromPara_;
        ctx.fromIndex = range.fromPara ? range.fromIndex : 0;
        ctx.toPara = range.toPara;
        ctx.toIndex = range.toPara ? range.toIndex : 0;
        ctx.walkFlags = kWalkNoDrawingTexts;
        ctx.cb = callbacks();
        Doc_WalkRun(ctx);
        out_.raw("}\n");
        std::string sheet;
        out_.to(sheet);
        styleSheet();
        text_ += sheet;
        text_ += rest;
        return L20_GetError() == 0 ? 1 : 0;
    }

  private:
    WalkCallbacks callbacks() {
        WalkCallbacks cb;
        cb.onParaBegin = [this](WalkCtx& ctx, Paragraph* p, std::int32_t, std::int32_t) {
            if (ctx.depth == 0) paraBegin(p);
            return 1;
        };
        cb.onChar = [this](WalkCtx& ctx, int code) {
            if (ctx.depth != 0) return 1;
            character(ctx.curShape, static_cast<HChar>(code));
            return 1;
        };
        cb.onCtrl = [this](WalkCtx& ctx, int code, HChar* unit, Paragraph*, std::int32_t) {
            if (ctx.depth != 0) return 1;
            if (code == kTab) {
                beforeCharacter(kBlank);
                out_.put("\\tab ");
            } else if (code == kCtrlBox || code == kCtrlImage) {
                FloatObj* o = Ctrl_Obj(unit);
                if (o && code == kCtrlBox && o->box.kind == kBoxTable) table(*o);
                if (o && code == kCtrlBox && o->box.kind == kBoxEquation) equation(*o);
                if (o && code == kCtrlBox && o->box.kind == kBoxHyperText) hyperlink(*o);
                if (o && code == kCtrlImage) image(*o);
                if (o) caption(*o);
            } else if (code == kCtrlFootnote) {
                note(unit);
            } else if (code == kCtrlMailMerge) {
                shapeChange(ctx.curShape);
                mergeField(unit);
            } else {
                shapeChange(ctx.curShape);
                // A value field or a ruby field shows its own text; a paired
                // field's text stands between its units as characters.
                const HString* shown = code == kCtrlField ? Field_SearchText(unit) : nullptr;
                for (const HChar ch : shown ? *shown : Ctrl_WrittenText(unit)) {
                    beforeCharacter(ch);
                    writeChar(ch);
                }
            }
            return 1;
        };
        // Texts inside controls are written by their control's writer
        // (tables, drawings) or not at all.
        cb.onEnterCtrl = [](WalkCtx&, int, CtrlData*) { return 0; };
        return cb;
    }

    // ---- Fonts --------------------------------------------------------------------------------

    // The faces the written paragraphs use, the texts inside their cells,
    // notes and boxes too, listed per group in face order.
    void collectFonts() {
        const FontMap map = Doc_FontMapBuild(fromPara_, toPara_, 0, nullptr, false);
        int next = 0;
        for (int g = 0; g < kGroups; ++g) {
            const std::vector<std::int32_t> faces = Doc_FontMapFaces(map, g);
            faces_[g].assign(faces.begin(), faces.end());
            if (codes_.charset[g] == -1) continue;
            for (std::size_t k = 0; k < faces_[g].size(); ++k) fontNumber_[g].push_back(next++);
        }
        highest_ = next - 1;
    }

    int rtfFont(int group, int face) const {
        if (codes_.charset[group] == -1) group = codes_.defaultGroup;
        const auto& list = faces_[group];
        const auto it = std::find(list.begin(), list.end(), face);
        if (it == list.end() || fontNumber_[group].empty()) return 0;
        return fontNumber_[group][static_cast<std::size_t>(it - list.begin())];
    }

    std::string inOutputCode(const std::string& utf8) const {
        return inOutputCode(HStringView(Code_Utf8ToHStr(utf8)));
    }
    std::string inOutputCode(HStringView text) const {
        std::string bytes;
        for (const HChar ch : text) {
            if (ch < 0x80) {
                bytes += static_cast<char>(ch);
                continue;
            }
            const auto form = ByteCode_CharForm(outputTextCode(), ch);
            if (!form) continue;
            if (*form > 0xFF) bytes += static_cast<char>(*form >> 8);
            bytes += static_cast<char>(*form & 0xFF);
        }
        return bytes;
    }

    TextCode outputTextCode() const { return TextCode_FromNumber(code_).value_or(TextCode::Ks); }

    // ---- Header -------------------------------------------------------------------------------

    void header() {
        out_.raw("{\\rtf1 ");
        out_.raw(codes_.codeMode == 0 ? "\\ansi " : "\\ansi \\kis94 ");
        out_.format("\\deff0 \\deflang%d\n", codes_.language);
        out_.raw("{\\fonttbl\n");
        for (int g = 0; g < kGroups; ++g) {
            if (codes_.charset[g] == -1) continue;
            for (std::size_t k = 0; k < faces_[g].size(); ++k) fontEntry(g, k);
        }
        out_.raw("}\n");
        out_.raw("{\\colortbl;\n");
        static constexpr int kPalette[16][3] = {
            {0, 0, 0},     {0, 0, 255},   {0, 255, 255},   {0, 255, 0},
            {255, 0, 255}, {255, 0, 0},   {255, 255, 0},   {255, 255, 255},
            {0, 0, 127},   {0, 127, 127}, {0, 127, 0},     {127, 0, 127},
            {127, 0, 0},   {127, 127, 0}, {127, 127, 127}, {192, 192, 192}};
        for (int k = 0; k < 16; ++k) {
            out_.format("\\red%d\\green%d\\blue%d;", kPalette[k][0], kPalette[k][1],
                        kPalette[k][2]);
            if (k % 6 == 5) out_.raw("\n");
        }
        out_.raw("}\n");
    }

    // The normal style's name: the program's own in Korean output, the
    // plain word elsewhere.
    std::string normalStyleName() const {
        if (codes_.language != 1042 && codes_.language != 2066) return "normal";
        const std::string name = L20_LoadResString(L20_CurrentResModule(), kTextNormalStyle);
        return name.empty() ? "Normal" : name;
    }

    // Every style of the document for the clipboard; for a file the normal
    // style and the styles its text uses.
    void styleSheet() {
        out_.raw("{\\stylesheet\n");
        const std::int32_t count = g_styles ? g_styles->count : 0;
        const auto listed = [&](std::int32_t i) {
            return i >= 0 && i < count &&
                   (i == 0 || styles_ == RtfStyles::kAll || usedStyles_.contains(i));
        };
        for (std::int32_t i = 0; i < count; ++i) {
            if (!listed(i)) continue;
            const StyleEntry& st = g_styles->entries[i];
            const ParaShape* ps = ParaShape_Get(st.paraShape);
            const CharShape* cs = CharShape_Get(st.charShape);
            out_.raw("{");
            if (i > 0) out_.format("\\s%d ", i);
            if (ps) paraWords(*ps);
            if (cs) styleCharWords(*cs);
            const std::string name = i == 0 ? normalStyleName() : std::string(st.name);
            out_.put(inOutputCode(name) + ";}\n");
        }
        out_.raw("}\n");
    }

    // A style's character words: its font in the default group, its size,
    // and the attributes it sets.
    void styleCharWords(const CharShape& cs) {
        const int group = codes_.defaultGroup;
        if (codes_.codeMode == 0) out_.put("\\dbch ");
        const int number = rtfFont(group, cs.face[group]);
        out_.format("\\f%d ", number > highest_ ? 0 : number);
        out_.format("\\fs%d ", cs.size * 2 / 25);
        if (cs.attrs & kAttrBold) out_.put("\\b ");
        if (cs.attrs & kAttrItalic) out_.put("\\i ");
        if (cs.attrs & kAttrUnderline) out_.put("\\ul ");
        if (colourEntry(cs.color) != 0) out_.format("\\cf%d ", colourEntry(cs.color));
    }

    // The document's comment as the RTF title.
    void info() {
        std::uint8_t comment[kCommentBytes];
        Info_Comment(g_docInfo->pageSetup, comment);
        const auto length =
            static_cast<int>(strnlen(reinterpret_cast<const char*>(comment), kCommentBytes));
        if (length == 0 || comment[0] < 32) return;
        HChar units[kCommentBytes + 1] = {};
        // The span holds the terminator too: a comment of all 24 bytes keeps
        // its last character.
        const int n = Code_MBToHStr(1, reinterpret_cast<const char*>(comment),
                                    std::span<HChar>(units, kCommentBytes + 1), length);
        if (n <= 0) return;
        std::string title;
        for (const HChar ch : HStringView(units, static_cast<std::size_t>(n))) {
            if (ch == '\\' || ch == '{' || ch == '}') title += '\\';
            if (ch < 0x80) {
                title += static_cast<char>(ch);
                continue;
            }
            title += inOutputCode(HStringView(&ch, 1));
        }
        out_.put("{\\info{\\title " + title + "}\n");
        out_.raw("}\n");
    }

    void fontEntry(int group, std::size_t k) {
        const int face = faces_[group][k];
        std::string name(L20_GetFontName(face, group));
        // Outside Korean output a Korean face goes by its other name,
        // marked as the Korean face's.
        if (codes_.language != 1042 && codes_.language != 2066) {
            char converted[kFaceNameBytes] = {};
            if (L20_FontNameConvert(name, converted, sizeof converted))
                name = std::string(converted) + " KOR";
        }
        // At most 32 characters, cut between characters.
        HString units = Code_Utf8ToHStr(name);
        if (units.size() > kFaceNameChars) units.resize(kFaceNameChars);
        int charset = codes_.charset[group];
        int codePage = codes_.codePage[group];
        if (charset == 0 && (name == "Wingdings" || name == "Symbol")) {
            charset = 2;
            codePage = 0;
        }
        out_.format("{\\f%d\\fnil", fontNumber_[group][k]);
        if (charset != -1) out_.format("\\fcharset%d", charset);
        if (codePage > 0) out_.format("\\cpg%d", codePage);
        out_.put(" " + inOutputCode(HStringView(units)) + ";}\n");
    }

    void page() {
        info();
        const PageSetup& ps = g_docInfo->pageSetup;
        const bool landscape = ps[kPsOrientation] & kPsLandscape;
        const std::int32_t width = landscape ? ps[kPsLength] : ps[kPsWidth];
        const std::int32_t length = landscape ? ps[kPsWidth] : ps[kPsLength];
        out_.format("\\paperw%d\\paperh%d\\margl%d\\margr%d\\margt%d\\margb%d\\gutter%d\n",
                    unitsToTwips(width), unitsToTwips(length), unitsToTwips(ps[kPsLeftMargin]),
                    unitsToTwips(std::int64_t{ps[kPsRightMargin]} + 25),
                    unitsToTwips(std::int64_t{ps[kPsTopMargin]} + ps[kPsHeaderHeight]),
                    unitsToTwips(std::int64_t{ps[kPsBottomMargin]} + ps[kPsFooterHeight]),
                    unitsToTwips(ps[kPsGutter]));
        if (ps[kPsHeaderHeight] || ps[kPsFooterHeight])
            out_.format("\\sectd\\headery%d\\footery%d\n", unitsToTwips(ps[kPsHeaderHeight]),
                        unitsToTwips(ps[kPsFooterHeight]));
        pageBorder(ps);
        background();
    }

    // The page border: a line of its kind on all four sides, its distances
    // from the text in points.
    void pageBorder(const PageSetup& ps) {
        static constexpr const char* kKinds[] = {"\\brdrs\\brdrw10", "\\brdrs\\brdrw30",
                                                 "\\brdrdot\\brdrw10", "\\brdrdb\\brdrw10"};
        const std::int32_t kind = ps[kPsBorderKind];
        if (kind < 1 || kind > 4) return;
        out_.raw("\\pgbrdropt32");
        static constexpr std::pair<const char*, int> kSides[] = {
            {"\\pgbrdrl", 0}, {"\\pgbrdrr", 1}, {"\\pgbrdrt", 2}, {"\\pgbrdrb", 3}};
        for (const auto& [word, side] : kSides)
            out_.format("%s%s\\brsp%d", word, kKinds[kind - 1],
                        std::clamp(ps[kPsBorderDistance + side] / 25, 0, 31));
        out_.raw("\n");
    }

    // The page background as the document's background shape: its colour
    // and its picture, tiled or stretched over the page.
    void background() {
        const PageBackground bg = PageBg_Current();
        const std::string picture = bg.hasPicture() ? PageBg_PictureFile(bg) : std::string();
        if (!bg.hasColour() && picture.empty()) return;
        out_.raw("\\viewbksp1\n{\\*\\background{\\shp{\\*\\shpinst");
        if (bg.hasColour()) out_.format("{\\sp{\\sn fillColor}{\\sv %d}}", bg.colour);
        if (!picture.empty()) {
            out_.format("{\\sp{\\sn fillType}{\\sv %d}}", bg.placement == kBgTiled ? 2 : 3);
            out_.raw("{\\sp{\\sn fillBlip}{\\sv ");
            std::int32_t w = 0, h = 0;
            {
                ErrorScope quiet;  // a picture that cannot be measured takes a page's size
                L20_PicMeasure(picture, &w, &h);
            }
            pictureFile(picture, unitsToTwips(w > 0 ? w : 1800), unitsToTwips(h > 0 ? h : 1800));
            out_.raw("}}");
        }
        out_.raw("{\\sp{\\sn fFilled}{\\sv 1}}}}}\n");
    }

    // ---- Paragraphs ---------------------------------------------------------------------------

    void paraBegin(Paragraph* p) {
        para_ = p;
        charsInPara_ = 0;
        paraFlags_ = p->breakFlags & (kBreakPage | kBreakColumn);
        lastPara_ = p == toPara_;
        if (p == fromPara_ || p == toPara_) paraFormat_ = true;
        if (p->style != styleInForce_) {
            styleInForce_ = p->style;
            styleFlag_ = true;
        }
        const ParaShape* ps = ParaShape_Get(p->paraShape);
        if (ps && (!lastParaShapeSet_ || !(*ps == lastParaShape_))) {
            lastParaShape_ = *ps;
            lastParaShapeSet_ = true;
            paraFormat_ = true;
        }
    }

    void paraWords() { paraWords(lastParaShape_); }
    void paraWords(const ParaShape& ps) {
        const char* align = ps.align == kAlignLeft     ? "ql"
                            : ps.align == kAlignRight  ? "qr"
                            : ps.align == kAlignCenter ? "qc"
                                                       : "qj";
        out_.format("\\%s ", align);
        if (ps.borderShade) out_.format("\\shading%d ", ps.borderShade * 100);
        if (ps.borderLine) {
            static constexpr std::pair<int, const char*> kSides[] = {
                {0x80, "\\brdrb"}, {0x40, "\\brdrt"}, {0x10, "\\brdrl"}, {0x20, "\\brdrr"}};
            bool any = false;
            for (const auto& [bit, word] : kSides)
                if (ps.borderBits & bit) {
                    out_.put(word);
                    any = true;
                }
            if (!any) out_.put("\\box");
            static constexpr const char* kKinds[] = {"brdrs", "brdrth", "brdrdot", "brdrdb", ""};
            const char* kind = kKinds[((ps.borderLine - 1) % 5 + 5) % 5];
            if (*kind) out_.format("\\%s ", kind);
        }
        if (ps.indent) out_.format("\\fi%d ", unitsToTwips(ps.indent));
        if (ps.leftMargin) out_.format("\\li%d ", unitsToTwips(ps.leftMargin));
        if (ps.rightMargin) out_.format("\\ri%d ", unitsToTwips(ps.rightMargin));
        lineSpacingWords(ps.lineSpacing);
        if (ps.spaceBefore) out_.format("\\sb%d ", unitsToTwips(ps.spaceBefore));
        if (ps.spaceAfter) out_.format("\\sa%d ", unitsToTwips(ps.spaceAfter));
    }

    // A fixed height as \sl (a negative one, exactly that height, from
    // 1000 twips on, where readers take a positive one for automatic); a
    // percent of the character size as a multiple of RTF's single line,
    // which readers take as 120 percent: 200 percent is \sl400\slmult1.
    void lineSpacingWords(std::int32_t spacing) {
        if (spacing & 0x80000000) {
            const std::int32_t twips = unitsToTwips(spacing & 0x7FFFFFFF);
            if (twips > 0) out_.format("\\sl%d ", twips < 1000 ? twips : -twips);
        } else if (spacing > 0) {
            out_.format("\\sl%d\\slmult1 ", spacing * 2);
        }
    }

    // ---- Characters -------------------------------------------------------------------------

    void shapeChange(std::int32_t index) {
        if (index == shapeIndex_) return;
        shapeIndex_ = index;
        const CharShape* cs = CharShape_Get(index);
        if (!cs || (shapeSet_ && *cs == shape_)) return;
        const std::int32_t halfPoints = cs->size * 2 / 25;
        if (!shapeSet_ || halfPoints != size_) {
            size_ = halfPoints;
            sizeFlag_ = true;
        }
        const auto bit = [&](std::int32_t b) { return (cs->attrs & b) != 0; };
        if (!shapeSet_ || bit(kAttrBold) != bold_) boldChanged_ = true;
        if (!shapeSet_ || bit(kAttrItalic) != italic_) italicChanged_ = true;
        if (!shapeSet_ || bit(kAttrUnderline) != underline_) underlineChanged_ = true;
        if (!shapeSet_ || colourEntry(cs->color) != colour_) colourChanged_ = true;
        colour_ = colourEntry(cs->color);
        bold_ = bit(kAttrBold);
        italic_ = bit(kAttrItalic);
        underline_ = bit(kAttrUnderline);
        shape_ = *cs;
        shapeSet_ = true;
        charFormat_ = true;
    }

    void charWords() {
        if (fontFlag_) {
            if (codes_.codeMode == 0) out_.put("\\dbch ");
            const int number = rtfFont(groupInForce_, shape_.face[groupInForce_]);
            out_.format("\\f%d ", number > highest_ ? 0 : number);
            fontFlag_ = false;
        }
        if (sizeFlag_) out_.format("\\fs%d ", size_);
        sizeFlag_ = false;
        if (boldChanged_) out_.put(bold_ ? "\\b " : "\\b0 ");
        if (italicChanged_) out_.put(italic_ ? "\\i " : "\\i0 ");
        if (underlineChanged_) out_.put(underline_ ? "\\ul " : "\\ul0 ");
        if (colourChanged_) out_.format("\\cf%d ", colour_);
        boldChanged_ = italicChanged_ = underlineChanged_ = colourChanged_ = false;
    }

    void beforeCharacter(HChar c) {
        if (c == kCr)
            captionOpen_ = false;
        else
            closeCaption();
        if (charsInPara_ == 0 && (paraFormat_ || styleFlag_)) {
            out_.put(tableDepth_ > 0 ? "\\pard \\intbl " : "\\pard ");
            // \pard takes the paragraph back to the normal style: every
            // one names the style again, not only the first of a run.
            if (styleInForce_ > 0) {
                out_.format("\\s%d ", styleInForce_);
                usedStyles_.insert(styleInForce_);
            }
            paraWords();
            paraFormat_ = styleFlag_ = false;
        }
        ++charsInPara_;
        // Blanks and paragraph ends write in whatever font is in force.
        const bool neutral = c <= kBlank;
        const int group = neutral ? groupInForce_ : L20_GetFontGroup(c);
        if (charFormat_ || group != groupInForce_) {
            groupInForce_ = group;
            fontFlag_ = true;
            charWords();
            charFormat_ = false;
        }
    }

    void character(std::int32_t shapeIndex, HChar c) {
        // \row ended the paragraph that holds a table.
        if (c == kCr && swallowEnd_) {
            swallowEnd_ = false;
            return;
        }
        swallowEnd_ = false;
        if (c != kCr) shapeChange(shapeIndex);
        beforeCharacter(c);
        if (c == kCr) {
            if (paraFlags_ & kBreakPage)
                out_.raw("\\page\n");
            else if (paraFlags_ & kBreakColumn)
                out_.raw("\\column\n");
            else if (!lastPara_)
                out_.raw("\\par\n");
            // Some readers (pandoc) drop \uc at a paragraph's end, others
            // keep it: the next \u states it again for both.
            ucInForce_ = 0;
            return;
        }
        if (c < kBlank) return;
        writeChar(c);
    }

    // ASCII as it is; everything else as \u with its bytes in the output
    // code as the fallback, so that readers that know \u and readers that
    // only know the code's bytes both read it. A character the code cannot
    // hold falls back to "?" and is never dropped.
    void writeChar(HChar c) {
        if (c < 0x80) {
            if (c == '\\' || c == '{' || c == '}') {
                const char escaped[3] = {'\\', static_cast<char>(c), 0};
                out_.put(escaped);
            } else {
                const char one[2] = {static_cast<char>(c), 0};
                out_.put(one);
            }
            return;
        }
        int charset = codes_.charset[std::clamp(groupInForce_, 0, kGroups - 1)];
        if (charset == -1) charset = codes_.docCharset;
        const int code = charset == codes_.docCharset ? code_ : codeOfCharset(charset, code_);
        std::string fallback;
        if (const auto form =
                ByteCode_CharForm(TextCode_FromNumber(code).value_or(TextCode::Ks), c)) {
            char hex[16];
            if (*form > 0xFF)
                std::snprintf(hex, sizeof hex, "\\'%02x\\'%02x", (*form >> 8) & 0xFF, *form & 0xFF);
            else
                std::snprintf(hex, sizeof hex, "\\'%02x", *form & 0xFF);
            fallback = hex;
        } else {
            fallback = "?";
        }
        const std::optional<char32_t> unicode = Code_TryToUnicode(c);
        if (!unicode) {
            out_.put(fallback == "?" ? "?" : fallback);
            return;
        }
        const int skip = fallback.size() == 8 ? 2 : 1;
        if (skip != ucInForce_) {
            out_.format("\\uc%d", skip);
            ucInForce_ = skip;
        }
        std::string word;
        const auto unit = [&](std::uint32_t u) {
            word +=
                "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(u)));
        };
        if (*unicode > 0xFFFF) {
            const char32_t v = *unicode - 0x10000;
            unit(0xD800 + (v >> 10));
            word += skip == 2 ? "??" : "?";
            unit(0xDC00 + (v & 0x3FF));
        } else {
            unit(*unicode);
        }
        out_.put(word + fallback);
    }

    // ---- Tables, pictures and drawings ---------------------------------------------------

  public:
    // The paragraphs of a ring (a cell's, a shape's) as they are written in
    // the body, the last one without \par.
    bool writeRing(Paragraph* ring) {
        if (!ring) return true;
        Paragraph* const keepFrom = fromPara_;
        Paragraph* const keepTo = toPara_;
        const std::uint32_t keepFlags = paraFlags_;
        const bool keepLast = lastPara_;
        fromPara_ = ring;
        toPara_ = ring->prev;
        paraFormat_ = true;
        WalkCtx ctx;
        ctx.fromPara = ring;
        ctx.toPara = ring->prev;
        ctx.walkFlags = kWalkNoDrawingTexts;
        ctx.cb = callbacks();
        const int ok = Doc_WalkParaRange(ctx, ring, 0, ring->prev, 0);
        fromPara_ = keepFrom;
        toPara_ = keepTo;
        paraFlags_ = keepFlags;
        lastPara_ = keepLast;
        paraFormat_ = true;
        return ok == 1;
    }

    // A picture file as a \pict group of w x h twips: PNG and JPEG as
    // they are, a metafile without its placeable header, a bitmap without
    // its file header. false (nothing written) for a file missing or of
    // another kind.
    bool pictureFile(const std::string& path, std::int32_t w, std::int32_t h) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string ext = path.substr(
            path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.') + 1);
        for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const auto starts = [&](std::string_view magic) { return bytes.starts_with(magic); };
        std::string word;
        std::size_t skip = 0;
        if (starts("\x89PNG")) {
            word = "\\pngblip";
        } else if (starts("\xff\xd8")) {
            word = "\\jpegblip";
        } else if (starts("\xd7\xcd\xc6\x9a")) {
            word = "\\wmetafile8";
            skip = 22;
        } else if (ext == "WMF") {
            word = "\\wmetafile8";
        } else if (starts("BM")) {
            word = "\\dibitmap0";
            skip = 14;
        } else if (ext == "QDW") {
            word = "\\macpict";
        } else if (ext == "MET") {
            word = "\\pmmetafile0";
        } else if (ext == "DIB") {
            word = "\\dibitmap0";
        } else {
            return false;
        }
        if (bytes.size() <= skip) return false;
        out_.raw("{\\pict" + word);
        const auto [picW, picH] = pictureExtent(path, word == "\\wmetafile8", w, h);
        out_.format("\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\n", picW, picH, w, h);
        static constexpr char kHex[] = "0123456789abcdef";
        std::string line;
        for (std::size_t i = skip; i < bytes.size(); i += 256) {
            line.clear();
            const std::size_t end = std::min(bytes.size(), i + 256);
            for (std::size_t k = i; k < end; ++k) {
                const auto b = static_cast<unsigned char>(bytes[k]);
                line += kHex[b >> 4];
                line += kHex[b & 15];
            }
            line += '\n';
            out_.raw(line);
        }
        out_.raw("}\n");
        return true;
    }

    // The picture's own size as \picw and \pich give it: a metafile's in
    // hundredths of a millimetre, any other's in pixels; measured from the
    // file, else from the size it is shown at (96 pixels to the inch).
    static std::pair<std::int32_t, std::int32_t> pictureExtent(const std::string& path,
                                                               bool metafile, std::int32_t goalW,
                                                               std::int32_t goalH) {
        std::int32_t w = 0, h = 0;
        {
            ErrorScope quiet;  // a picture that cannot be measured keeps its shown size
            if (!L20_PicMeasure(path, &w, &h)) w = h = 0;
        }
        if (w <= 0 || h <= 0) {
            w = static_cast<std::int32_t>(std::int64_t{goalW} * 1800 / 1440);
            h = static_cast<std::int32_t>(std::int64_t{goalH} * 1800 / 1440);
            if (!metafile) {
                w = w * 96 / 1800 * kPicUnitsPerPixel;
                h = h * 96 / 1800 * kPicUnitsPerPixel;
            }
        }
        if (metafile)
            return {static_cast<std::int32_t>(std::int64_t{w} * 2540 / 1800),
                    static_cast<std::int32_t>(std::int64_t{h} * 2540 / 1800)};
        return {std::max(1, w / kPicUnitsPerPixel), std::max(1, h / kPicUnitsPerPixel)};
    }

    // Bytes as lines of hexadecimal digits.
    void hexLines(std::span<const std::uint8_t> bytes) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string line;
        for (std::size_t i = 0; i < bytes.size(); i += 256) {
            line.clear();
            const std::size_t end = std::min(bytes.size(), i + 256);
            for (std::size_t k = i; k < end; ++k) {
                line += kHex[bytes[k] >> 4];
                line += kHex[bytes[k] & 15];
            }
            line += '\n';
            out_.raw(line);
        }
    }

  private:
    void image(FloatObj& o);
    void object(FloatObj& o);

    // What the character words in force say, kept across a group whose
    // "}" takes the reader back to them.
    struct CharState {
        std::int32_t shapeIndex;
        CharShape shape;
        bool shapeSet;
        std::int32_t size;
        bool bold, italic, underline;
        int colour;
        int group;
        int uc;
    };
    CharState charState() const {
        return {shapeIndex_, shape_,     shapeSet_, size_,         bold_,
                italic_,     underline_, colour_,   groupInForce_, ucInForce_};
    }
    void restoreCharState(const CharState& c) {
        shapeIndex_ = c.shapeIndex;
        shape_ = c.shape;
        shapeSet_ = c.shapeSet;
        size_ = c.size;
        bold_ = c.bold;
        italic_ = c.italic;
        underline_ = c.underline;
        colour_ = c.colour;
        groupInForce_ = c.group;
        ucInForce_ = c.uc;
    }

    // A footnote or endnote as RTF has them: its mark in the text, and its
    // paragraphs in a \footnote group that begins with its own mark, which
    // the reader numbers.
    void note(const HChar* unit) {
        const NoteBlock* n = Ctrl_DataAs<NoteBlock>(unit);
        if (!n || !n->text) return;
        beforeCharacter(kBlank);
        const CharState outside = charState();
        out_.put("{\\super\\chftn}{\\footnote");
        if (n->kind == kNoteEndnote) out_.put("\\ftnalt");
        out_.put("\\pard\\plain{\\super\\chftn} ");
        // Inside the group the reader starts from plain text: the note's
        // first character writes every word of its shape.
        shapeSet_ = false;
        shapeIndex_ = -1;
        charFormat_ = true;
        const std::int32_t chars = charsInPara_;
        const ParaShape paraShape = lastParaShape_;
        const bool paraShapeSet = lastParaShapeSet_;
        writeRing(n->text);
        out_.put("}");
        restoreCharState(outside);
        charsInPara_ = chars;
        lastParaShape_ = paraShape;
        lastParaShapeSet_ = paraShapeSet;
        paraFormat_ = false;
    }

    // A hyperlink box: its words in the line as the result of a HYPERLINK
    // field, which other programs show and follow (a web page's links come
    // in as such boxes, and their words were lost here).
    void hyperlink(FloatObj& o) {
        const std::string target = hyperlinkTarget(o);
        beforeCharacter(kBlank);
        const CharState outside = charState();
        // The instruction and the result each in a group of their own, as
        // readers (pandoc) need them.
        out_.put(target.empty() ? "{"
                                : "{\\field{\\*\\fldinst {HYPERLINK " + target + "}}{\\fldrslt {");
        bool first = true;
        for (const TableCell& c : o.box.cells) {
            for (Paragraph* q = c.text; q; q = q->next == c.text ? nullptr : q->next) {
                const HChar* t = Para_Text(q);
                if (!first) character(shapeIndex_, kBlank);
                first = false;
                for (std::int32_t i = 0; i < q->length - 1; i += std::max(1, Ctrl_UnitLength(t[i])))
                    if (!Ctrl_IsControl(t[i])) character(Para_CharShapeAt(q, i), t[i]);
            }
        }
        out_.put(target.empty() ? "}" : "}}}");
        restoreCharState(outside);
    }

    // A mail-merge field as a MERGEFIELD field, which other programs merge
    // as well and which our reader takes back, its result the text it
    // shows here.
    void mergeField(const HChar* unit) {
        beforeCharacter(kBlank);
        // Each text in a group of its own, whose words end with it.
        const auto text = [this](HStringView units) {
            const CharState outside = charState();
            for (const HChar ch : units) {
                beforeCharacter(ch);
                writeChar(ch);
            }
            restoreCharState(outside);
        };
        out_.put("{\\field{\\*\\fldinst {MERGEFIELD ");
        text(Ctrl_MergeName(unit));
        out_.put("}}{\\fldrslt {");
        text(Ctrl_EquationText(unit));
        out_.put("}}}");
    }

    // A link's target as a field's words: the address, or the document
    // and its bookmark after \l; in quotes, what RTF or a quote would
    // take for its own written as %XX.
    static std::string hyperlinkTarget(const FloatObj& o) {
        LinkRec rec;
        if (!Mark_LinkOf(o, &rec)) return {};
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto quoted = [](const std::string& text) {
            std::string out = "\"";
            for (const char c : text) {
                const auto u = static_cast<unsigned char>(c);
                if (u < ' ' || u >= 0x7F || c == '"' || c == '\\' || c == '{' || c == '}')
                    out += std::string("%") + kHex[u >> 4] + kHex[u & 15];
                else
                    out += c;
            }
            return out + "\"";
        };
        std::string target;
        if (!rec.path.empty()) target = quoted(rec.path);
        // The document's start is no bookmark of the document.
        if (rec.kind != kLinkAddress && !Mark_IsEmptyName(MarkName(rec.bookmark)))
            target += (target.empty() ? "\\l " : " \\l ") + quoted(Code_HStrToUtf8(rec.bookmark));
        return target;
    }

    // An equation as its picture: other programs have no equations of
    // this kind. A script that does not typeset goes as its text.
    void equation(FloatObj& o) {
        beforeCharacter(kBlank);
        const std::string path = L20_GetDir(kDirTemp) + "rtf-equation.png";
        const bool drawn = Eqn_SavePicture(o, kEquationDpi, path) &&
                           pictureFile(path, unitsToTwips(o.geom.innerWidth),
                                       unitsToTwips(o.geom.innerHeight));
        {
            ErrorScope quiet;
            L20_FileDelete(path.c_str());
        }
        if (drawn || o.box.cells.empty()) return;
        for (Paragraph* p = o.box.cells[0].text; p;) {
            const HChar* t = Para_Text(p);
            for (std::int32_t i = 0; i < p->length - 1; ++i)
                if (!Ctrl_IsControl(t[i])) writeChar(t[i]);
            p = p->next;
            if (p == o.box.cells[0].text) break;
        }
    }

    // An object's caption goes in paragraphs of its own after the object:
    // the object's paragraph ends before it (a table's \row has ended it
    // already), and what follows in the paragraph starts a new one.
    void caption(FloatObj& o) {
        Paragraph* ring = o.text;
        if (!ring || (ring->next == ring && ring->length <= 1)) return;
        if (!swallowEnd_) out_.raw("\\par\n");
        swallowEnd_ = false;
        paraFormat_ = true;
        charsInPara_ = 0;
        writeRing(ring);
        // The paragraph's own end ends the caption's last paragraph.
        captionOpen_ = true;
        charsInPara_ = 1;
        paraFormat_ = true;
    }

    // More of the paragraph after a caption: the caption's paragraph ends.
    void closeCaption() {
        if (!captionOpen_) return;
        captionOpen_ = false;
        out_.raw("\\par\n");
        charsInPara_ = 0;
        paraFormat_ = true;
    }

    // A table row by row from its cell grid: each row's definition (merge
    // words, shading, borders, the right edge of every grid column), then
    // each column's cell text.
    void table(FloatObj& box) {
        TableGrid* grid = Tbl_GridCreate(&box);
        if (!grid) return;
        closeCaption();
        // What stands before the table in its paragraph ends there: readers
        // (pandoc) put an unended paragraph into the table's first cell.
        if (charsInPara_ > 0) out_.raw("\\par\n");
        ++tableDepth_;
        std::int32_t right = 0;
        for (const TableCell& c : box.box.cells) right = std::max(right, c.x + c.width);
        const auto edge = [&](std::int32_t col) {
            return col + 1 < grid->colCount ? grid->at(col + 1, 0).x : right;
        };
        const std::int32_t gap = unitsToTwips(std::int64_t{box.geom.cellLeft} + box.geom.cellRight);
        for (std::int32_t i = 0; i < grid->rowCount; ++i) {
            out_.format("\\trowd \\trkeep \\trgaph%d ", gap);
            // The cells' margins above and below, in twips.
            if (box.geom.cellTop > 0 || box.geom.cellBottom > 0)
                out_.format("\\trpaddt%d \\trpaddft3 \\trpaddb%d \\trpaddfb3 ",
                            unitsToTwips(box.geom.cellTop), unitsToTwips(box.geom.cellBottom));
            // A table in its line stands where its paragraph aligns it.
            const std::int32_t lineAlign =
                box.anchor == kAnchorChar && para_ ? ParaShape_Get(para_->paraShape)->align
                                                   : kAlignLeft;
            if (box.xOffset == kAlignCentred || lineAlign == kAlignCenter)
                out_.put("\\trqc ");
            else if (lineAlign == kAlignRight)
                out_.put("\\trqr ");
            else if (box.xOffset == kAlignNear)
                out_.put("\\trql ");
            else
                out_.format("\\trleft%d ",
                            unitsToTwips(box.anchor == kAnchorChar ? 0 : box.xOffset));
            out_.format("\\trrh%d\n", unitsToTwips(rowHeight(*grid, i)));
            for (std::int32_t j = 0; j < grid->colCount; ++j) cellDefinition(*grid, j, i, edge(j));
            for (std::int32_t j = 0; j < grid->colCount; ++j) {
                GridSquare& s = grid->at(j, i);
                if (s.cell && s.cell->text) {
                    writeRing(s.cell->text);
                } else {
                    out_.put("\\pard \\intbl ");
                }
                out_.raw("\\cell\n");
                charsInPara_ = 0;
            }
            out_.raw("\\pard \\intbl \\row\n");
        }
        Tbl_GridDestroy(grid);
        --tableDepth_;
        paraFormat_ = true;
        charsInPara_ = 0;
        swallowEnd_ = true;
    }

    // A row's height: its first cell's when that cell is one row high; the
    // grid's last row would take the table's margins in.
    static std::int32_t rowHeight(TableGrid& grid, std::int32_t row) {
        const GridSquare& s = grid.at(0, row);
        if (s.cell && s.rowSpan == 1) return s.cell->height;
        return row + 1 < grid.rowCount ? grid.at(0, row + 1).y - s.y : s.height;
    }

    void cellDefinition(TableGrid& grid, std::int32_t col, std::int32_t row, std::int32_t right) {
        GridSquare& s = grid.at(col, row);
        const TableCell* cell = s.cell ? s.cell : s.topLeft ? s.topLeft->cell : nullptr;
        static constexpr std::pair<std::int32_t, const char*> kMerges[] = {
            {kSpanFirstCol, "\\clmgf "},
            {kSpanLaterCol, "\\clmrg "},
            {kSpanFirstRow, "\\clvmgf "},
            {kSpanLaterRow, "\\clvmrg "}};
        for (const auto& [bit, word] : kMerges)
            if (s.spanFlags & bit) out_.put(word);
        if (!cell) {
            out_.format("\\cellx%d\n", unitsToTwips(right));
            return;
        }
        if ((s.spanFlags & (kSpanFirstRow | kSpanLaterRow)) && cell->vAlign != 0)
            out_.format("\\clvertal%c ", cell->vAlign == 1 ? 'c' : 'b');
        if (cell->cellFlags & 1) out_.put(codes_.codeMode == 1 ? "\\cldiagf" : "\\cldglu");
        if (cell->cellFlags & 2) out_.put(codes_.codeMode == 1 ? "\\cldiagb" : "\\cldgll");
        out_.format("\\clshdng%d", static_cast<int>(cell->shadePercent * 100));
        static constexpr const char* kKinds[] = {"brdrs", "brdrth", "brdrdot", "brdrdb"};
        static constexpr char kSides[] = {'l', 'r', 't', 'b'};
        for (int side = 0; side < 4; ++side) {
            const int kind = cell->borders[side];
            if (kind >= 1 && kind <= 4)
                out_.format("\\clbrdr%c\\%s ", kSides[side], kKinds[kind - 1]);
        }
        out_.format("\\cellx%d\n", unitsToTwips(right));
    }

  private:
    std::string& text_;
    RtfOut out_;
    int code_;
    WriterCodes codes_;
    RtfStyles styles_;
    std::set<std::int32_t> usedStyles_;
    Paragraph* fromPara_ = nullptr;
    Paragraph* toPara_ = nullptr;
    std::vector<int> faces_[kGroups];
    std::vector<int> fontNumber_[kGroups];
    int highest_ = -1;
    int groupInForce_ = 0;
    Paragraph* para_ = nullptr;
    std::int32_t charsInPara_ = 0;
    std::uint32_t paraFlags_ = 0;
    bool lastPara_ = false;
    bool paraFormat_ = true;
    bool styleFlag_ = false;
    std::int32_t styleInForce_ = 0;
    ParaShape lastParaShape_;
    bool lastParaShapeSet_ = false;
    std::int32_t shapeIndex_ = -1;
    CharShape shape_;
    bool shapeSet_ = false;
    std::int32_t size_ = 0;
    bool bold_ = false, italic_ = false, underline_ = false;
    bool boldChanged_ = false, italicChanged_ = false, underlineChanged_ = false;
    int colour_ = 0;
    bool colourChanged_ = false;
    bool sizeFlag_ = false, fontFlag_ = false, charFormat_ = true;
    int ucInForce_ = 1;
    int tableDepth_ = 0;
    bool swallowEnd_ = false;
    bool captionOpen_ = false;  // a caption's last paragraph waits for its end

    friend class ShapeOut;
};

// The drawing writer's output goes through the document writer's.
class ShapeOut final : public RtfShapeWriter {
  public:
    explicit ShapeOut(RtfWriter& w) : w_(w) {}
    void write(std::string_view text) override { w_.out_.put(text); }
    void writeRaw(std::string_view text) override { w_.out_.raw(text); }
    bool writeParagraphs(Paragraph* list) override { return w_.writeRing(list); }
    bool writePictureFile(const std::string& path, std::int32_t w, std::int32_t h) override {
        return w_.pictureFile(path, w, h);
    }

  private:
    RtfWriter& w_;
};

// A drawing's shape group, placed from what its anchor counts from: on
// the paper from the page's edge, on the page from the margins, by its
// paragraph from the column and the paragraph. One in the line stands at
// its paragraph's start for readers that place shapes by themselves. An
// aligned drawing says so (posh, posv) and stands at the edge it counts
// from for readers that know only offsets.
void drawing(ShapeOut& shapes, const FloatObj& o) {
    using enum RtfShapeFrom;
    RtfShapeAnchor anchor{kColumn, kParagraph, 0};
    switch (o.anchor) {
        case kAnchorPaper:
            anchor = {kPage, kPage, 0, false, 0, 0, 1, 1};
            break;
        case kAnchorPage:
            anchor = {kMargin, kMargin, 0, false, 0, 0, 0, 0};
            break;
        case kAnchorPara:
            break;
        default:
            anchor.inLine = true;
            DrawObj_WriteRtf(shapes, o, 0, 0, anchor);
            return;
    }
    anchor.posH = Obj_AlignChoice(o.xOffset);
    // By its paragraph a drawing stands at its offset down.
    anchor.posV = o.anchor == kAnchorPara ? 0 : Obj_AlignChoice(o.yOffset);
    DrawObj_WriteRtf(shapes, o, anchor.posH ? 0 : o.xOffset,
                     anchor.posV || Obj_AlignChoice(o.yOffset) ? 0 : o.yOffset, anchor);
}

// A drawing as its shape group; a picture of a file as a \pict group at
// its size. A linked picture whose file is gone is left out.
void RtfWriter::image(FloatObj& o) {
    beforeCharacter(kBlank);
    if (o.pic.source == kPicDrawing) {
        ShapeOut shapes(*this);
        drawing(shapes, o);
        return;
    }
    if (o.pic.source == kPicOle) {
        object(o);
        return;
    }
    std::string path;
    if (o.pic.source == kPicEmbedded)
        path = Pic_EmbeddedPath(&o);
    else if (o.pic.source == kPicLinked)
        path = Pic_FindLinkedFile(Pic_SourceName(&o));
    if (path.empty()) return;
    pictureFile(path, unitsToTwips(o.geom.innerWidth), unitsToTwips(o.geom.innerHeight));
}

}  // namespace

// An object: its class, its stream and its cached picture as the result,
// so that a reader without the object's program still shows it.
void RtfWriter::object(FloatObj& o) {
    const std::int32_t w = unitsToTwips(o.geom.innerWidth), h = unitsToTwips(o.geom.innerHeight);
    const std::string picture = Ole_PicturePath(&o);
    std::vector<std::uint8_t> stream;
    const OleObj* record = Ole_RecordOf(&o);
    char progId[40] = {};
    if (!record || !Ole_Ole1FromStorage(*record, &stream) || !Ole_GetProgIdText(&o, progId)) {
        if (!picture.empty()) pictureFile(picture, w, h);
        return;
    }
    out_.raw(Ole_IsLinkedObject(&o) ? "{\\object\\objlink{\\*\\objclass "
                                    : "{\\object\\objemb{\\*\\objclass ");
    out_.raw(progId);
    out_.format("}\\objw%d\\objh%d{\\*\\objdata\n", w, h);
    hexLines(stream);
    out_.raw("}");
    if (!picture.empty()) {
        out_.raw("{\\result ");
        pictureFile(picture, w, h);
        out_.raw("}");
    }
    out_.raw("}\n");
}

int RtfW_Render(const WriteRange& range, int code, std::string* out, RtfStyles styles) {
    out->clear();
    RtfWriter writer(*out, code, styles);
    return writer.write(range);
}

namespace {

// The target never holds half a file: the text goes to a new file in its
// folder that then takes the target's name.
int writeReplacing(const std::string& path, const std::string& text) {
    std::string temp;
    const int fd = L20_FileCreateUnique(Path_Folder(path) + "." + Path_Leaf(path) + ".$$$", &temp);
    if (fd < 0) return 0;
    const auto size = static_cast<std::int64_t>(text.size());
    bool ok = L20_FileWrite(fd, text.data(), size) == size && L20_FileSync(fd) == 0;
    ok = L20_FileClose(fd) == 0 && ok;
    ok = ok && L20_FileModeLike(temp.c_str(), path.c_str(), 0666) == 0 &&
         L20_FileRename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        L20_ErrorPush();
        L20_FileDelete(temp.c_str());
        L20_ErrorPop();
    }
    return ok ? 1 : 0;
}

}  // namespace

int RtfW_WriteFile(const WriteRange& range, const std::string& path, int code) {
    std::string text;
    if (!RtfW_Render(range, code, &text, RtfStyles::kUsed)) return 0;
    return writeReplacing(path, text);
}
