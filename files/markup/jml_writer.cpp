/*
 * Turns the current document into one markup text in memory and then hands it to the caller or
 * puts it in a file. The text goes in a fixed order: the document element, the head (page,
 * summary, fonts, styles), then the body, where paragraphs call controls and controls call
 * paragraphs again for their inner texts. Font numbers are gathered before anything is written,
 * since styles and text runs both refer to them. Values equal to a default or to the paragraph's
 * style are mostly left out. Because the output file is replaced only when the whole text exists,
 * a failure while building it leaves the old file untouched.
 */
#include "files/markup/jml_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "files/actions/shell_link.h"
#include "files/markup/jml_format.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/font_map.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/small_controls.h"
#include "model/walker.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/shape_procs.h"
#include "objects/ole/ole1_stream.h"
#include "objects/ole/ole_object.h"
#include "platform/busy.h"
#include "platform/charcode/convert.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/font_table.h"

namespace {

// Inner texts nest at most this deep; deeper ones are written empty, so
// that a hostile document cannot exhaust the stack.
constexpr int kMaxNesting = 20;

// One writer serves one document: document() appends everything to out_, and take() then moves the
// text out. The methods write straight to out_ in document order, so a helper that adds attributes
// must be called while its tag is still open, before the '>' goes out.
class Writer {
  public:
    // A negative code type means the one in the file settings. The set chosen here is fixed for
    // the writer's life, so the CODE name in the header and the encoding of all later text agree.
    explicit Writer(const JmlWriteOptions& options)
        : code_(Jml_WriterCodeSet(options.codeType >= 0 ? options.codeType
                                                        : g_fileSettings->markupCodeType())) {}

    // Moves the text out, so it is called once, after document().
    std::string take() { return std::move(out_); }

    // The head may be null only when skipHead is false, as the other branch follows head->next.
    void document(Paragraph* head, bool skipHead) {
        // Must come first: fontList(), styleList() and the body all take their font numbers from
        // the map built here.
        collectFaces(head);
        header();
        out_ += "<HEAD>\n";
        pageInfo();
        summary();
        fontList();
        styleList();
        out_ += "</HEAD>\n<BODY>\n";
        // When the head is skipped, a ring holding nothing else writes an empty body. Without the
        // test on head->next, paraList() would start at the head itself and, testing its end only
        // after the first paragraph, write the very one to be skipped.
        if (!skipHead)
            paraList(head, 0);
        else if (head->next != head)
            paraList(head->next, 0, head);
        out_ += "</BODY>\n</DOVIZ>\n";
    }

  private:
    // --- Output ---------------------------------------------------------------------------

    void put(std::string_view s) { out_ += s; }
    void attr(const char* name, std::int64_t value) {
        out_ += ' ';
        out_ += name;
        out_ += '=';
        out_ += std::to_string(value);
    }
    // The omitted value is the one a missing attribute stands for. It has to be the default of the
    // format or the value of the base style, or the document would read back differently.
    void attrUnless(const char* name, std::int64_t value, std::int64_t omitted) {
        if (value != omitted) attr(name, value);
    }
    // A null value writes nothing, so the name lookups can be passed in directly and a value
    // without a name simply has no attribute. The value goes unquoted and unescaped, which suits
    // only the format's own fixed names.
    void attrName(const char* name, const char* value) {
        if (!value) return;
        out_ += ' ';
        out_ += name;
        out_ += '=';
        out_ += value;
    }
    // Names a user or a file gave (styles, pictures, links) are quoted and
    // escaped, so that a quote or '>' in them cannot end the tag.
    void attrText(const char* name, HStringView text) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        out_ += Jml_EncodeText(text, code_.number);
        out_ += '"';
    }
    void text(HStringView t) { out_ += Jml_EncodeText(t, code_.number); }

    // The texts controls keep (date formats, bookmark and index texts,
    // field texts) may hold tab controls: each goes as a tab's character
    // reference, which reads back as a tab control.
    void ctrlText(HStringView t) {
        // The index moves on by the whole tab control, so that its inner units are not encoded as
        // characters of their own.
        for (std::size_t i = 0; i < t.size();) {
            if (t[i] == kCtrlTab) {
                out_ += "&#9;";
                i += tabLength(t, i);
                continue;
            }
            Jml_EncodeChar(t[i], code_.number, out_);
            ++i;
        }
    }
    // A tab control begins and ends with the tab code. If the unit at its expected end is missing
    // or is something else, the tab counts as a single unit, so a cut or lone tab never makes the
    // scan skip real text or run past the end.
    static std::size_t tabLength(HStringView t, std::size_t i) {
        const auto n = static_cast<std::size_t>(g_ctrlCodeLen[kCtrlTab + 1]);
        return i + n <= t.size() && t[i + n - 1] == kCtrlTab ? n : 1;
    }
    // The length of a zero-ended text in at most max units, tab controls
    // (whose inner units are zero) included.
    static HStringView unitsText(const HChar* units, std::size_t max) {
        // The scan stops at the first zero outside a tab control. A plain search for zero would
        // stop inside the first tab and lose the text after it. With no zero at all, the text is
        // the full max units.
        const HStringView all(units, max);
        std::size_t i = 0;
        while (i < max && all[i] != 0) i += all[i] == kCtrlTab ? tabLength(all, i) : 1;
        return all.substr(0, std::min(i, max));
    }

    // --- Head -----------------------------------------------------------------------------

    void header() {
        // The name written as CODE belongs to the same code set whose number goes to the encoder
        // for each text, so the two must not be chosen apart.
        out_ += kJmlDocTypeLine;
        out_ += "<DOVIZ VER=\"DOVIZ1.1\" CODE=";
        out_ += code_.name;
        out_ += ">\n";
    }

    void pageInfo() {
        const PageSetup& ps = g_docInfo->pageSetup;
        out_ += "<INFORMATION";
        // A4 is the unnamed default. Paper kind 0 has its length and width written out, as a name
        // alone would not give the size.
        if (ps[kPsPaperKind] != kJmlPaperA4) attrName("PAPER", Jml_PaperName(ps[kPsPaperKind]));
        if (ps[kPsPaperKind] == 0) {
            attr("PAGELEN", ps[kPsLength]);
            attr("PAGEWID", ps[kPsWidth]);
        }
        attrUnless("LANDSCAPE", ps[kPsOrientation] & kPsLandscape, 0);
        out_ += ">\n<PAPERMARGIN";
        // The seven margins are taken as consecutive entries from kPsTopMargin, so the page
        // set-up, kJmlMarginNames and kJmlDefaultMargins must keep the same order.
        for (int i = 0; i < 7; ++i)
            attrUnless(kJmlMarginNames[i], ps[kPsTopMargin + i], kJmlDefaultMargins[i]);
        out_ += ">\n";
    }

    void summary() {
        static constexpr const char* kNames[] = {"TITLE", "SUBJECT", "AUTHOR", "DAY"};
        out_ += "<SUMMATION>\n";
        for (int i = 0; i < 4; ++i) {
            const HChar* s = g_docInfo->summary[i];
            // A summary text may fill its kSummaryUnits with no ending zero, so the search is
            // bounded and then gives the full length. An empty text still writes its pair of tags.
            const std::size_t n = std::find(s, s + kSummaryUnits, HChar{0}) - s;
            out_ += std::string("<") + kNames[i] + ">";
            text(HStringView(s, n));
            out_ += std::string("</") + kNames[i] + ">\n";
        }
        out_ += "</SUMMATION>\n";
    }

    // The faces the text and the styles use, numbered per group in the
    // order of the group's face table.
    void collectFaces(Paragraph* head) {
        // The ring is passed as its first and last paragraph, head and head->prev, and the styles
        // go in as well, since a style may use a face that no paragraph does. Each ids_[g] then
        // lists face table indexes by font number, the reverse of what fontId() looks up.
        fonts_ = Doc_FontMapBuild(head, head ? head->prev : nullptr, g_styles->count,
                                  g_styles->entries, true);
        for (int g = 0; g < kFontGroups; ++g) ids_[g] = Doc_FontMapFaces(fonts_, g);
    }

    // A negative answer from the map becomes 0, the first font of the group, so that no negative
    // number is ever written as a font.
    int fontId(int group, std::int32_t face) const {
        return std::max(Doc_FontMapGet(fonts_, group, face), 0);
    }

    void fontList() {
        out_ += "<FONTLIST>\n";
        for (int g = 0; g < kFontGroups; ++g) {
            const std::string group = Jml_GroupName(g);
            out_ += "<" + group + "FONT N=" + std::to_string(ids_[g].size()) + ">\n";
            const auto& table = L20_FontTable(g);
            for (std::size_t id = 0; id < ids_[g].size(); ++id) {
                const auto face = static_cast<std::size_t>(ids_[g][id]);
                out_ += "<FONT ID=" + std::to_string(id) + ">";
                // A face index beyond the table gives an empty FONT element instead of none, which
                // keeps the ID numbers and the count in N true for the fonts after it.
                if (face < table.size()) text(Code_Utf8ToHStr(table[face]));
                out_ += "</FONT>\n";
            }
            out_ += "</" + group + "FONT>\n";
        }
        out_ += "</FONTLIST>\n";
    }

    void styleList() {
        // With no styles the whole element is left out, and paragraphs are then compared with
        // default shapes instead.
        if (g_styles->count <= 0) return;
        out_ += "<STYLELIST>\n";
        for (int i = 0; i < g_styles->count; ++i) {
            const StyleEntry& e = g_styles->entries[i];
            // A name may fill all its kStyleNameBytes with no ending zero, so the length is
            // bounded.
            const std::size_t n = strnlen(e.name, kStyleNameBytes);
            out_ += "<STYLE";
            attr("ID", i);
            // Names are UTF-8 in memory; the file holds them in its own code.
            attrText("NAME", Code_Utf8ToHStr(std::string_view(e.name, n)));
            out_ += ">\n";
            charStyle(*CharShape_Get(e.charShape));
            paraShape(*ParaShape_Get(e.paraShape), nullptr);
            out_ += "</STYLE>\n";
        }
        out_ += "</STYLELIST>\n";
    }

    // The format holds one ratio and one spacing, while a shape keeps one for each font group. The
    // first group that differs from the base speaks for all: with base 100 and groups 100, 90, 80
    // the result is 90, and with all at 100 it is 100, which the callers leave out.
    static std::int32_t firstDiffering(const std::int32_t (&v)[kFontGroups], std::int32_t base) {
        for (const std::int32_t x : v)
            if (x != base) return x;
        return base;
    }

    // A style stands on its own, so its values are measured against the format's defaults;
    // openShape() measures a run against its style instead. The attributes are a comma-separated
    // list here but nested tags in a run.
    void charStyle(const CharShape& cs) {
        out_ += "<CSTYLE";
        attrUnless("SIZE", cs.size, kJmlDefaultSize);
        if (cs.attrs & 0xFF) {
            out_ += " ATTR=\"";
            bool first = true;
            for (int b = 0; b < kJmlAttrElements; ++b)
                if (cs.attrs & (1 << b)) {
                    if (!first) out_ += ',';
                    out_ += Jml_AttrName(b);
                    first = false;
                }
            out_ += '"';
        }
        attrUnless("SHADE", cs.shade, 0);
        if (cs.color) colour("COLOR", cs.color);
        if (cs.shadeColor) colour("SHADECOLOR", cs.shadeColor);
        attrUnless("RATIO", firstDiffering(cs.ratio, 100), 100);
        attrUnless("SPACE", firstDiffering(cs.spacing, 0), 0);
        // The FONTID tag is written even when all the fonts are number 0, and then has no
        // attributes.
        out_ += ">\n<FONTID";
        for (int g = 0; g < kFontGroups; ++g)
            attrUnless(Jml_GroupName(g), fontId(g, cs.face[g]), 0);
        out_ += ">\n</CSTYLE>\n";
    }

    // Colours that have a name are written by it, others as a decimal number.
    void colour(const char* name, std::int32_t v) {
        if (const char* n = Jml_ColourName(v))
            attrName(name, n);
        else
            attr(name, v);
    }

    // The paragraph shape, each value against the base (a paragraph's
    // style) or against the defaults (a style). Margins and spacings go as
    // unsigned 32-bit decimals.
    void paraShape(const ParaShape& ps, const ParaShape* base) {
        const ParaShape none{};
        const ParaShape& b = base ? *base : none;
        std::string attrs;
        auto u32 = [&](const char* name, std::int32_t v, std::int32_t omitted) {
            // A negative value wraps to its unsigned form: an indent of -100 is written as
            // 4294967196.
            if (v != omitted)
                attrs +=
                    std::string(" ") + name + "=" + std::to_string(static_cast<std::uint32_t>(v));
        };
        u32("LMARGIN", ps.leftMargin, base ? b.leftMargin : 0);
        u32("RMARGIN", ps.rightMargin, base ? b.rightMargin : 0);
        u32("INDENT", ps.indent, base ? b.indent : 0);
        u32("LSPACE", ps.lineSpacing, base ? b.lineSpacing : 0);
        u32("PSPACE", ps.spaceAfter, base ? b.spaceAfter : 0);
        if (ps.align != (base ? b.align : kAlignJustified)) {
            const char* n = Jml_AlignName(ps.align);
            // An alignment without a name is written as its number, so that the value is not lost.
            attrs += std::string(" ALIGN=") + (n ? n : std::to_string(ps.align));
        }
        u32("LINE", ps.borderLine, base ? b.borderLine : 0);
        // The column count is not compared with the base: more than one column is written even
        // when the style has the same. The separator goes only with such a count.
        if (ps.columns > 1) {
            attrs += " COLNUM=" + std::to_string(ps.columns);
            if (ps.columnSeparator) attrs += " COLSEPARATE=" + std::to_string(ps.columnSeparator);
        }
        // A paragraph equal to its base writes no PSTYLE at all, whereas a style, which passes no
        // base, writes the tag even when it is empty.
        if (base && attrs.empty()) return;
        out_ += "<PSTYLE" + attrs + ">\n";
    }

    // --- Body -----------------------------------------------------------------------------

    // The paragraphs from first up to the ring's head (or the whole ring
    // when first is its head).
    void paraList(Paragraph* first, int depth, Paragraph* head = nullptr) {
        // Paragraphs form a ring, so the end is known by coming back to the head, tested after
        // each paragraph. With first and head the same, the whole ring is written once; a null
        // first writes nothing.
        if (!first) return;
        if (!head) head = first;
        Paragraph* p = first;
        do {
            para(p, depth);
            p = p->next;
        } while (p != head);
    }

    // A style number out of range, or a document without styles, gives a default shape, so a run
    // is then written by its differences from that. The default is static because the result is a
    // reference.
    const CharShape& styleChar(std::int32_t style) const {
        static const CharShape kDefault{};
        if (g_styles->count <= 0 || style < 0 || style >= g_styles->count) return kDefault;
        return *CharShape_Get(g_styles->entries[style].charShape);
    }

    // Walks the paragraph's units and splits them into TEXT runs and controls. Within a run, the
    // character tags are closed and opened again each time the shape changes, and no run stays
    // open across a control.
    void para(Paragraph* p, int depth) {
        out_ += "<P";
        attrUnless("STYLEID", p->style, 0);
        const std::uint32_t flags = p->breakFlags;
        if (flags & kBreakColumn) out_ += " COLBREAK=1";
        if (flags & kBreakPage) out_ += " PAGEBREAK=1";
        // The remaining break flags go as a number only when neither a column nor a page break is
        // set.
        if (flags && !(flags & (kBreakColumn | kBreakPage))) attr("ETC", flags);
        out_ += ">\n";
        const ParaShape* base = nullptr;
        if (g_styles->count > 0 && p->style >= 0 && p->style < g_styles->count)
            base = ParaShape_Get(g_styles->entries[p->style].paraShape);
        const ParaShape defaults{};
        // The defaults are passed by address, not as null, so that a paragraph without a valid
        // style can still leave out an empty PSTYLE.
        paraShape(*Para_GetParaShape(p), base ? base : &defaults);
        const HChar* units = Para_Text(p);
        const CharShape& styleShape = styleChar(p->style);
        bool runOpen = false;
        std::int32_t prevShape = -1;
        for (std::int32_t i = 0; i < p->length;) {
            const HChar u = units[i];
            if (!Ctrl_IsControl(u)) {
                // Resetting prevShape makes the first character of each run open its shape again,
                // since the tags were closed along with the run before.
                if (!runOpen) out_ += "<TEXT>", runOpen = true, prevShape = -1;
                const std::int32_t shape = Para_CharShapeAt(p, i);
                if (shape != prevShape) {
                    if (prevShape >= 0) closeShape(*CharShape_Get(prevShape));
                    openShape(*CharShape_Get(shape), styleShape);
                    prevShape = shape;
                }
                Jml_EncodeChar(u, code_.number, out_);
                ++i;
                continue;
            }
            // The open shape must be closed before the control is written. Besides the nesting of
            // the tags, the control may hold paragraphs of its own, which use the same charOpen_
            // and fontOpen_ and would otherwise overwrite them.
            if (runOpen) {
                if (prevShape >= 0) closeShape(*CharShape_Get(prevShape));
                out_ += "</TEXT>\n";
                runOpen = false;
            }
            // The paragraph end has no element of its own, as the P end tag stands for it, but
            // like any control it closes the run before it. That is how the last run of a
            // paragraph gets its end tags.
            if (u != kCtrlParaEnd) control(u, units + i, depth);
            // At least one unit is passed over, so the loop moves on even for a control whose
            // length is given as zero.
            i += std::max(1, Ctrl_UnitLength(u));
        }
        out_ += "</P>\n";
    }

    // Tests the same values that openShape() writes in CHAR. A value added there must be added
    // here too, or it is lost whenever it is the only one that differs.
    bool charDiffers(const CharShape& cs, const CharShape& base) const {
        return cs.size != base.size || cs.color != base.color || cs.shadeColor != base.shadeColor ||
               cs.shade != base.shade || firstDiffering(cs.ratio, base.ratio[0]) != base.ratio[0] ||
               firstDiffering(cs.spacing, base.spacing[0]) != base.spacing[0];
    }

    // Compares the font numbers, not the face indexes, so two faces that come out under the same
    // number make no tag.
    bool facesDiffer(const CharShape& cs, const CharShape& base) const {
        for (int g = 0; g < kFontGroups; ++g)
            if (fontId(g, cs.face[g]) != fontId(g, base.face[g])) return true;
        return false;
    }

    // Opens CHAR, then FONTID, then one tag for each attribute, and notes in charOpen_ and
    // fontOpen_ which of the first two it wrote. The attribute tags follow the shape alone and are
    // not compared with the style.
    void openShape(const CharShape& cs, const CharShape& base) {
        charOpen_ = charDiffers(cs, base);
        if (charOpen_) {
            out_ += "<CHAR";
            attrUnless("SIZE", cs.size, base.size);
            if (cs.color != base.color) colour("COLOR", cs.color);
            if (cs.shadeColor != base.shadeColor) colour("SHADECOLOR", cs.shadeColor);
            attrUnless("SHADE", cs.shade, base.shade);
            attrUnless("RATIO", firstDiffering(cs.ratio, base.ratio[0]), base.ratio[0]);
            attrUnless("SPACE", firstDiffering(cs.spacing, base.spacing[0]), base.spacing[0]);
            out_ += '>';
        }
        fontOpen_ = facesDiffer(cs, base);
        if (fontOpen_) {
            out_ += "<FONTID";
            for (int g = 0; g < kFontGroups; ++g)
                if (fontId(g, cs.face[g]) != fontId(g, base.face[g]))
                    attr(Jml_GroupName(g), fontId(g, cs.face[g]));
            out_ += '>';
        }
        for (int b = 0; b < kJmlAttrElements; ++b)
            if (cs.attrs & (1 << b)) out_ += std::string("<") + Jml_AttrName(b) + ">";
    }

    // Closes in the reverse of the order of opening. It must be given the shape last opened, as
    // the attribute tags come from its bits, while the other two tags come from the flags, because
    // they depended on the style.
    void closeShape(const CharShape& cs) {
        for (int b = kJmlAttrElements - 1; b >= 0; --b)
            if (cs.attrs & (1 << b)) out_ += std::string("</") + Jml_AttrName(b) + ">";
        if (fontOpen_) out_ += "</FONTID>";
        if (charOpen_) out_ += "</CHAR>";
        fontOpen_ = charOpen_ = false;
    }

    // --- Controls -------------------------------------------------------------------------

    void control(HChar code, const HChar* unit, int depth) {
        out_ += "<CTRLCODE ID=";
        const char* name = Jml_CtrlCodeName(code);
        // A code without a name is identified by its number.
        out_ += name ? name : std::to_string(code);
        out_ += ">\n";
        switch (code) {
            case 9:
                out_ += "<DATA SIZE=" + std::to_string(unit[1]) +
                        " OPTION=" + std::to_string(unit[2]) + ">\n";
                break;
            case 10:
                box(unit, depth);
                break;
            case 11:
                picture(unit, depth);
                break;
            case 14:
                line(unit);
                break;
            case 15:
            case 16:
            case 17:
                innerText(code, unit, depth);
                break;
            case 5:
                field(unit);
                break;
            case 6:
                bookmark(unit);
                break;
            default:
                smallControl(code, unit);
                break;
        }
        out_ += "</CTRLCODE>\n";
    }

    // The controls that keep their values in their own units.
    void smallControl(HChar code, const HChar* unit) {
        auto data = [this](std::initializer_list<std::pair<const char*, std::int64_t>> values) {
            out_ += "<DATA";
            for (const auto& [name, value] : values) attr(name, value);
            out_ += ">\n";
        };
        switch (code) {
            case 7:
                out_ += "<CODE>";
                // The text starts after the control's own code and has at most 40 units.
                ctrlText(unitsText(unit + 1, 40));
                out_ += "</CODE>\n";
                break;
            case 22: {
                // The field's name fills the units between the first and the last.
                out_ += "<DATA";
                attrText("NAME", Ctrl_MergeName(unit));
                out_ += ">\n";
                break;
            }
            case 26:
                // The control holds two texts one after the other, each in a field of
                // kIndexTextUnits: the first starts at unit 1, the second right after that field,
                // however short the first text is.
                for (const int from : {1, 1 + kIndexTextUnits}) {
                    out_ += "<CODE>";
                    ctrlText(unitsText(unit + from, kIndexTextUnits));
                    out_ += "</CODE>";
                }
                out_ += '\n';
                break;
            case 18:
            case 25:
                data({{"TYPE", unit[1]}});
                break;
            case 19:
            case 20:
            case 21:
                data({{"TYPE", unit[1]}, {"OPTION", unit[2]}});
                break;
            case 23:
                for (int k = 1; k <= 3; ++k) {
                    // Zero units are unused places and are passed over.
                    if (!unit[k]) continue;
                    out_ += "<CODE>";
                    Jml_EncodeChar(unit[k], code_.number, out_);
                    out_ += "</CODE>";
                }
                out_ += '\n';
                break;
            case 24:
                // The unit is read as a signed value: 65526 is written as -10.
                data({{"SIZE", static_cast<std::int16_t>(unit[1])}});
                break;
            case 28:
                // Only type 1 has a level, which shares a unit with the option: 0x0203 gives
                // OPTION=3 and LEVEL=2.
                if (unit[1] == 1)
                    data({{"TYPE", unit[1]}, {"OPTION", unit[2] & 0xFF}, {"LEVEL", unit[2] >> 8}});
                else
                    data({{"TYPE", unit[1]}, {"OPTION", unit[2] & 0xFF}});
                break;
            default:
                break;
        }
    }

    // Beyond the nesting limit nothing is written, but the callers still write the tags around the
    // text, so the markup stays well formed. The depth goes up by one here and nowhere else, so
    // each path to inner paragraphs has to pass through this method.
    void inner(Paragraph* ring, int depth) {
        if (ring && depth < kMaxNesting) paraList(ring, depth + 1);
    }

    // This form serves the data of fields: capital digits with a space after each byte, all on one
    // line. SIZE counts bytes, not characters. The other hexDump() takes an element name and has
    // its own layout.
    void hexDump(const std::vector<std::byte>& data) {
        out_ += "<DUMPCODE SIZE=" + std::to_string(data.size()) + ">\n";
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (const std::byte b : data) {
            const auto v = static_cast<unsigned>(b);
            out_ += kHex[v >> 4];
            out_ += kHex[v & 15];
            out_ += ' ';
        }
        out_ += "</DUMPCODE>\n";
    }

    void field(const HChar* unit) {
        const auto* f = Ctrl_DataAs<FieldObj>(unit);
        if (!f) return;
        out_ += "<FIELDDATA";
        attrUnless("TYPE", f->kind, 0);
        attrUnless("SUBTYPE", f->subKind, 0);
        attrUnless("POSTYPE", f->position, 0);
        out_ += ">\n";
        // The three texts are written even when empty, and so is the data dump below, so a field
        // has the same elements each time.
        const std::pair<const char*, const HString*> texts[] = {
            {"FIELDNAME", &f->name}, {"FIELDRESULT", &f->text}, {"FIELDSUBTEXT", &f->subText}};
        for (const auto& [name, value] : texts) {
            out_ += std::string("<") + name + ">";
            ctrlText(*value);
            out_ += std::string("</") + name + ">\n";
        }
        out_ += "<FIELDBINOBJECT>";
        hexDump(f->data);
        out_ += "</FIELDBINOBJECT>\n";
    }

    void bookmark(const HChar* unit) {
        const auto* m = Ctrl_DataAs<BookmarkData>(unit);
        if (!m) return;
        out_ += "<CODE SIZE=34";
        attrName("TYPE", Jml_MarkName(m->kind));
        out_ += '>';
        ctrlText(unitsText(m->name, kBookmarkNameUnits));
        out_ += "</CODE>\n";
    }

    void innerText(HChar code, const HChar* unit, int depth) {
        CtrlData* data = Ctrl_Data(unit);
        if (!data) return;
        // The block held by the control decides what is written, not the control's code. A comment
        // has no values of its own and writes only its text.
        if (const auto* h = std::get_if<HeadFootBlock>(data)) {
            out_ += "<DATA TYPE=" + std::to_string(h->kind) +
                    " OPTION=" + std::to_string(h->scope) + ">\n";
            inner(h->text, depth);
        } else if (const auto* n = std::get_if<NoteBlock>(data)) {
            out_ += "<DATA TYPE=" + std::to_string(n->kind) + " SIZE=" + std::to_string(n->width) +
                    ">\n";
            inner(n->text, depth);
        } else if (const auto* c = std::get_if<CommentBlock>(data)) {
            inner(c->text, depth);
        }
        (void)code;
    }

    void line(const HChar* unit) {
        const FloatObj* o = Ctrl_Obj(unit);
        if (!o) return;
        out_ += "<DATA";
        // For a line, captionPos and number hold the start point, and x2 and y2 the end. In boxes
        // and pictures the same captionPos is the place of the caption.
        attr("SX", o->captionPos);
        attr("SY", o->number);
        attr("EX", o->x2);
        attr("EY", o->y2);
        attr("SIZE", o->lineWidth);
        out_ += ">\n";
    }

    // An anchor or flow of 0 is left out. The offsets are written unless the object is anchored as
    // a character with flow 0.
    void placement(const FloatObj& o, bool picture) {
        if (o.anchor) attrName("ANCHOR", Jml_AnchorName(o.anchor));
        if (o.flow) attrName("TXTFLOW", Jml_FlowName(o.flow));
        if (o.anchor != kAnchorChar || o.flow != 0) {
            attrUnless("XPOS", o.xOffset, 0);
            attrUnless("YPOS", o.yOffset, 0);
        }
        (void)picture;
    }

    // The defaults differ by object: a box passes kJmlBoxMargin for both sides, a picture
    // kJmlPictureOuterMargin outside and 0 inside. Only margins that differ from them are written.
    void margins(const ObjGeom& g, std::int32_t outerDefault, std::int32_t innerDefault) {
        out_ += "<MARGIN";
        attrUnless("OUTLEFT", g.outerLeft, outerDefault);
        attrUnless("OUTRIGHT", g.outerRight, outerDefault);
        attrUnless("OUTTOP", g.outerTop, outerDefault);
        attrUnless("OUTBOTTOM", g.outerBottom, outerDefault);
        attrUnless("INLEFT", g.innerLeft, innerDefault);
        attrUnless("INRIGHT", g.innerRight, innerDefault);
        attrUnless("INTOP", g.innerTop, innerDefault);
        attrUnless("INBOTTOM", g.innerBottom, innerDefault);
        out_ += ">\n";
    }

    // Written even when there is no caption text; the element is then empty.
    void caption(const FloatObj& o, int depth) {
        out_ += "<CAPTION";
        attrUnless("POS", o.captionPos, 0);
        out_ += ">\n";
        inner(o.text, depth);
        out_ += "</CAPTION>\n";
    }

    // How many of the distinct edges lie in (from, to]: the columns or
    // rows a cell spans on the grid all the cells' edges make.
    static std::int32_t spanOf(const std::vector<std::int32_t>& edges, std::int32_t from,
                               std::int32_t to) {
        // With edges at 100, 250 and 400, a cell from 100 to 400 passes over the first edge and
        // counts the other two, so it spans 2. The least result is 1, even for a cell of no width.
        const auto a = std::upper_bound(edges.begin(), edges.end(), from);
        const auto b = std::upper_bound(edges.begin(), edges.end(), to);
        return static_cast<std::int32_t>(std::max<std::ptrdiff_t>(1, b - a));
    }

    void box(const HChar* unit, int depth) {
        const FloatObj* o = Ctrl_Obj(unit);
        if (!o) return;
        // The grid is made from the cells' right and bottom edges, sorted and without duplicates.
        // Each distinct right edge ends one column, so their number is MAXCOL, and spanOf() counts
        // on the same lists.
        std::vector<std::int32_t> xs, ys;
        for (const TableCell& c : o->box.cells) {
            xs.push_back(c.x + c.width);
            ys.push_back(c.y + c.height);
        }
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        out_ += "<BOX";
        // A kind without a name is written as a table.
        attrName("TYPE", Jml_BoxKindName(o->box.kind) ? Jml_BoxKindName(o->box.kind) : "TABLE");
        placement(*o, false);
        attr("MAXCOL", static_cast<std::int64_t>(xs.size()));
        out_ += ">\n";
        margins(o->geom, kJmlBoxMargin, kJmlBoxMargin);
        std::int32_t rightEdge = 1;
        for (const TableCell& c : o->box.cells) {
            // A cell that starts left of the last cell's right edge begins a new row. With cells
            // at 0 to 100 and 100 to 250, the second stays in the row because 100 is not less than
            // 100; a next cell at 0 opens another. Starting from 1 lets a first cell at 0 open the
            // first row. The cells must therefore come row by row, left to right.
            if (c.x < rightEdge) out_ += "<TR>\n";
            rightEdge = c.x + c.width;
            out_ += "<CELL";
            attr("HPOSX", static_cast<std::uint32_t>(c.x));
            attr("HPOSY", static_cast<std::uint32_t>(c.y));
            attr("HWIDTH", static_cast<std::uint32_t>(c.width));
            attr("HHEIGHT", static_cast<std::uint32_t>(c.height));
            attrUnless("COLSPAN", spanOf(xs, c.x, c.x + c.width), 1);
            attrUnless("ROWSPAN", spanOf(ys, c.y, c.y + c.height), 1);
            static constexpr const char* kSides[] = {"LLINE", "RLINE", "TLINE", "BLINE"};
            for (int s = 0; s < 4; ++s) attrUnless(kSides[s], c.borders[s], 1);
            attrUnless("VERALIGN", c.vAlign, 1);
            attrUnless("SHADE", c.shadePercent, 0);
            attrUnless("DIAGONAL", c.cellFlags, 0);
            if (c.shadeColour) colour("COLOR", c.shadeColour);
            // The link belongs to the box but is written on each of its cells, inside the CELL tag
            // that is still open.
            if (o->box.kind == kBoxHyperText) hyperLink(*o);
            out_ += ">\n";
            inner(c.text, depth);
            out_ += "</CELL>\n";
        }
        caption(*o, depth);
    }

    // A hypertext box's link: its kind, its target (a document or an
    // address) and the bookmark in the target, or [HTML] for an address
    // without one.
    void hyperLink(const FloatObj& o) {
        // A box without a link record adds no attributes.
        if (o.box.linkRecord.empty()) return;
        const LinkRec rec = Mark_LinkFromBytes(o.box.linkRecord);
        attr("HYPERTYPE", rec.kind);
        if (!rec.path.empty()) attrText("HREF", Code_Utf8ToHStr(rec.path));
        if (!rec.bookmark.empty())
            attrText("HID", rec.bookmark);
        else if (rec.kind == kLinkAddress)
            out_ += " HID=\"[HTML]\"";  // brackets are no name characters
    }

    void picture(const HChar* unit, int depth) {
        const FloatObj* o = Ctrl_Obj(unit);
        if (!o) return;
        const std::int32_t source = o->pic.source;
        out_ += "<DATA";
        // The source decides both the attributes and the content below: a drawing has no name and
        // brings its shapes, an embedded picture or object brings its bytes, and other sources are
        // given by name and type only.
        if (source == kPicDrawing) {
            attr("TYPE", 3);
        } else if (source == kPicOle) {
            attrText("NAME", Code_Utf8ToHStr(Pic_SourceName(o)));
            attr("TYPE", kPicOle);
        } else {
            attrText("NAME", Code_Utf8ToHStr(Pic_SourceName(o)));
            attrUnless("TYPE", source, 0);
        }
        // One of the two option bits is kept in the opposite sense in the file. Flags whose low
        // two bits equal kPicInvertedBit come out as 0, and OPTION is left out.
        attrUnless("OPTION", (o->flags & 0x3) ^ kPicInvertedBit, 0);
        placement(*o, true);
        attrUnless("WIDTH", o->geom.innerWidth, 0);
        attrUnless("HEIGHT", o->geom.innerHeight, 0);
        out_ += ">\n";
        margins(o->geom, kJmlPictureOuterMargin, 0);
        if (source == kPicEmbedded) imageDump(*o);
        if (source == kPicOle) object(*o);
        if (source == kPicDrawing) drawing(*o, depth);
        caption(*o, depth);
    }

    // --- Drawings -------------------------------------------------------------------------

    void drawing(const FloatObj& o, int depth) {
        DrawTree* tree = DrawObj_TreeOf(&o);
        out_ += "<DRAWOBJECT>\n<DRAWHEADER";
        // A picture without a drawing tree still writes its elements, with a count of 0 and no
        // shapes.
        attr("OBJECTNUM", tree ? tree->shapeCount : 0);
        if (tree) {
            const DrawRect& b = tree->bounds;
            attrUnless("ZORDER", static_cast<std::int32_t>(tree->zKey), 0);
            attrUnless("SX", b.x, 0);
            attrUnless("SY", b.y, 0);
            // The file holds the far corner, not the size: x 100 and width 50 give EX=150. The sum
            // is made in 64 bits because a signed 32-bit addition could overflow, which is
            // undefined.
            attrUnless("EX", static_cast<std::int32_t>(std::int64_t{b.x} + b.w), 0);
            attrUnless("EY", static_cast<std::int32_t>(std::int64_t{b.y} + b.h), 0);
        }
        out_ += ">\n";
        if (tree) shapes(tree->root, depth, 1);
        out_ += "</DRAWOBJECT>\n";
    }

    // Trees nest at most kMaxShapeDepth deep, so the recursion is bounded.
    void shapes(DrawShape* first, int depth, int level) {
        // Follows the siblings; shape() goes down into a group's children. The depth counts nested
        // texts and the level counts nested groups, and each has its own limit.
        for (DrawShape* s = first; s; s = s->next) shape(*s, depth, level);
    }

    static bool hasPoints(const DrawShape& s) {
        return s.type == kShapePoly || s.type == kShapeCurve || s.type == kShapeMixed;
    }

    void shape(DrawShape& s, int depth, int level) {
        // The kind a save stores: a freehand line is a polygon, an ellipse
        // or arc out of its axes the kind in general position.
        Shape_Send(&s, ShapeMsg_BeforeSave);
        const char* name = Jml_ShapeElementName(s.type);
        // A shape of a kind without an element is left out, and a group's children would go with
        // it.
        if (!name) return;
        out_ += '<';
        out_ += name;
        if (s.type == kShapeLine) attr("LINEINFO", s.data.dirBits);
        if (s.type == kShapeArc) attr("ARCINFO", s.data.dirBits);
        if (hasPoints(s)) attr("POINTNUM", static_cast<std::int64_t>(s.data.vertices.size()));
        out_ += ">\n";
        commonInfo(s);
        if (hasPoints(s))
            pointDump(s.data.vertices, s.type == kShapeMixed ? &s.data.kinds : nullptr);
        // The drawn part of a partial ellipse: its two control points, as
        // a point list.
        if (s.type == kShapeEllipseFree)
            pointDump(std::vector<DrawPoint>(s.data.ctrl.begin(), s.data.ctrl.end()), nullptr);
        // A text box's text stands directly in its element, while text in another shape is wrapped
        // in DRAWTEXT.
        if (s.type == kShapeTextBox) {
            inner(s.data.boxText, depth);
        } else if ((s.attrs.etc & kEtcHasText) && s.attrs.text) {
            out_ += "<DRAWTEXT>\n";
            inner(s.attrs.text, depth);
            out_ += "</DRAWTEXT>\n";
        }
        // A group at the deepest level is written without its children.
        if (s.type == kShapeGroup && level < kMaxShapeDepth) shapes(s.child, depth, level + 1);
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }

    void commonInfo(const DrawShape& s) {
        const DrawAttrs& a = s.attrs;
        // The bits that announce blocks are cleared and set again from what the shape really
        // holds, so they match the elements written after them. The rotation bit is set each time
        // because DRAWROTATION is written each time. A stored gradient bit, for example, is
        // dropped when the gradient's style is 0. Bits 20 to 23 are cleared as well.
        std::uint32_t etc =
            (a.etc & ~static_cast<std::uint32_t>(kEtcGradientBlock | kEtcPictureBlock |
                                                 kEtcHasText | kEtcEffectBlock | 0xF00000u)) |
            kEtcRotationBlock;
        if (a.gradient.style != 0) etc |= kEtcGradientBlock;
        if (a.fill.name[0] != 0) etc |= kEtcPictureBlock;
        // The same condition under which shape() writes DRAWTEXT; the two must change together.
        if ((a.etc & kEtcHasText) && a.text && s.type != kShapeTextBox) etc |= kEtcHasText;
        out_ += "<DRAWCOMMONINFO";
        const std::pair<const char*, std::int32_t> values[] = {
            {"POSX", s.posX},
            {"POSY", s.posY},
            {"WIDTH", s.width},
            {"HEIGHT", s.height},
            {"ABSX", s.absX},
            {"ABSY", s.absY},
            {"OCCUPYX", s.occupied.x},
            {"OCCUPYY", s.occupied.y},
            {"XSIZE", s.occupied.w},
            {"YSIZE", s.occupied.h},
            {"SLINEKIND", a.lineStyle},
            {"MLINEKIND", a.endKind},
            {"ELINEKIND", a.startKind},
            {"LINECOLOR", a.lineColor},
            {"LINETHICK", a.lineThick},
            {"FACECOLOR", a.faceColor},
            {"TILEKIND", static_cast<std::int32_t>(a.tileKind)},
            {"TILECOLOR", a.tileColor},
            {"LEFTMARGIN", a.hMargin},
            {"RIGHTMARGIN", a.vMargin}};
        for (const auto& [n, v] : values) attrUnless(n, v, 0);
        // Flags with a name are written as attributes of their own, in addition to being part of
        // the ETC number.
        for (const auto& [n, bit] : Jml_DrawFlagNames())
            if (etc & bit) attr(n, 1);
        attr("ETC", static_cast<std::int32_t>(etc));
        // Tells how the shape hangs in the tree: 1 for a following sibling, 2 for a child, so a
        // group with both has 3.
        attr("LINKINFO", (s.next ? 1 : 0) | (s.child ? 2 : 0));
        out_ += ">\n<DRAWROTATION";
        attrUnless("CENTERX", a.centre.x, 0);
        attrUnless("CENTERY", a.centre.y, 0);
        static constexpr const char* kParall[] = {"PARALL1", "PARALL2", "PARALL3",
                                                  "PARALL4", "PARALL5", "PARALL6"};
        // Three points fill six names, x before y: the second point gives PARALL3 and PARALL4.
        for (int k = 0; k < 3; ++k) {
            attrUnless(kParall[2 * k], a.par[static_cast<std::size_t>(k)].x, 0);
            attrUnless(kParall[2 * k + 1], a.par[static_cast<std::size_t>(k)].y, 0);
        }
        out_ += ">\n";
        if (etc & kEtcGradientBlock) {
            const DrawGradient& g = a.gradient;
            out_ += "<DRAWGRADATION";
            attrUnless("FROMCOLOR", g.fromColor, 0);
            attrUnless("TOCOLOR", g.toColor, 0);
            attrUnless("STYLE", g.style, 0);
            attrUnless("ANGLE", g.angle, 0);
            attrUnless("FRAME", g.steps, 0);
            attrUnless("CENTERX", g.centreX, 0);
            attrUnless("CENTERY", g.centreY, 0);
            out_ += ">\n";
        }
        if (etc & kEtcPictureBlock) {
            const DrawPictureFill& f = a.fill;
            out_ += "<DRAWBITMAP";
            attrUnless("LEFT", f.left, 0);
            attrUnless("RIGHT", f.right, 0);
            attrUnless("TOP", f.top, 0);
            attrUnless("BOTTOM", f.bottom, 0);
            // The name may fill its whole array without an ending zero, so the length is bounded.
            attrText("NAME", Code_Utf8ToHStr(std::string(f.name.data(),
                                                         strnlen(f.name.data(), f.name.size()))));
            attr("TYPE", f.type);
            out_ += ">\n";
        }
        out_ += "</DRAWCOMMONINFO>\n";
    }

    // Points as x then y, each four bytes little-endian, one point a
    // line; a mixed polygon's point kinds follow, a byte each.
    void pointDump(const std::vector<DrawPoint>& points, const std::vector<std::uint8_t>* kinds) {
        static constexpr char kHex[] = "0123456789abcdef";
        auto byte = [this](unsigned v) {
            out_ += kHex[(v >> 4) & 15];
            out_ += kHex[v & 15];
            out_ += ' ';
        };
        // SIZE covers the coordinates only, eight bytes a point, and not the kinds after them:
        // three points give SIZE=24 with or without kinds.
        out_ += "<DUMPCODE SIZE=" + std::to_string(points.size() * 8) + ">\n";
        for (const DrawPoint& p : points) {
            // The conversion to unsigned makes the shifts give the plain bytes of negative values
            // too: 258 goes as 02 01 00 00 and -2 as fe ff ff ff.
            for (const std::int32_t v : {p.x, p.y})
                for (int b = 0; b < 4; ++b) byte(static_cast<std::uint32_t>(v) >> (8 * b));
            out_ += '\n';
        }
        // The loop runs over the points, not the kinds, so there is one byte for each point;
        // missing kinds are written as 0 and surplus ones ignored.
        if (kinds) {
            for (std::size_t i = 0; i < points.size(); ++i)
                byte(i < kinds->size() ? (*kinds)[i] : 0);
            out_ += '\n';
        }
        out_ += "</DUMPCODE>\n";
    }

    // The embedded file's bytes, read from its temporary file (only a name
    // of our own pattern names one).
    void imageDump(const FloatObj& o) {
        const std::string path = Pic_EmbeddedPath(&o);
        std::string bytes;
        // A missing or unreadable file sets no error here: the picture keeps its name, size and
        // margins, and only the dump is left out.
        if (path.empty() || File_ReadAll(path, bytes) != 0) return;
        hexDump("IMAGEDUMP", std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }

    // An embedded object as the older object stream, with its class's
    // ProgID when it has one; an object that cannot be written so is left
    // out (its frame stays).
    void object(const FloatObj& o) {
        const OleObj* r = Ole_RecordOf(&o);
        std::vector<std::uint8_t> stream;
        if (!r || !Ole_Ole1FromStorage(*r, &stream)) return;
        out_ += "<OBJECT";
        char progId[40];
        if (Ole_GetProgIdText(&o, progId)) attrText("CLASSNAME", Code_Utf8ToHStr(progId));
        attrText("OBJECTNAME", Code_Utf8ToHStr(r->storageName));
        out_ += ">\n";
        hexDump("STREAM", stream);
        out_ += "</OBJECT>\n";
    }

    // This form writes small digits without spaces and breaks the line after each 256 bytes, which
    // is 512 digits. SIZE is the number of bytes.
    void hexDump(const char* element, std::span<const std::uint8_t> bytes) {
        out_ += std::string("<") + element + " SIZE=" + std::to_string(bytes.size()) + ">\n";
        static constexpr char kHex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            out_ += kHex[bytes[i] >> 4];
            out_ += kHex[bytes[i] & 15];
            if (i % 256 == 255) out_ += '\n';
        }
        out_ += std::string("\n</") + element + ">\n";
    }

    JmlCodeSet code_;
    // The whole document gathers here before any of it reaches a caller.
    std::string out_;
    FontMap fonts_;
    // For each font group, the face table index of each font number; fonts_ gives the opposite
    // direction.
    std::vector<std::int32_t> ids_[kFontGroups];
    // Which tags the last openShape() wrote. One pair is enough for all nesting levels, because
    // para() closes its run before a control can start inner paragraphs.
    bool charOpen_ = false;
    bool fontOpen_ = false;
};

}  // namespace

// The tag must match a row exactly, including case: "JML/SJIS" gives code type 2. With any other
// tag the options keep their default code type.
JmlWriteOptions Jml_OptionsOfTag(const std::string& tag) {
    static constexpr struct {
        const char* tag;
        int codeType;
    } kRows[] = {{"JML/KSSM", 0}, {"JML/KS", 1}, {"JML/SJIS", 2}, {"JML/GB", 3}, {"JML/BF", 4}};
    JmlWriteOptions options;
    for (const auto& row : kRows)
        if (tag == row.tag) options.codeType = row.codeType;
    return options;
}

// Returns 1 with the text in out, or 0 with out empty. The text is moved to out only when
// complete, so a caller never gets part of a document.
int JmlW_WriteToMemory(Paragraph* head, JmlRange range, std::string& out,
                       const JmlWriteOptions& options) {
    out.clear();
    // The writer reads the current document's page set-up, summary and styles through globals, so
    // one must be open even though the paragraphs come in as an argument.
    if (!Doc_RequireCurrent()) return 0;
    try {
        Writer writer(options);
        writer.document(head, range == JmlRange::kAfterHead);
        out = writer.take();
        return 1;
    } catch (const std::bad_alloc&) {
        out.clear();
        L20_SetError(kErrNoMemory);
        return 0;
    }
}

// Returns 1, or 0 when there is no current document, the text cannot be built or the file cannot
// be written. The first check comes before the busy state begins, so that early return has nothing
// to end.
int JmlW_WriteDocument(const std::string& path, const JmlWriteOptions& options) {
    if (!Doc_RequireCurrent()) return 0;
    L20_BusyBeginWait(1);
    std::string text;
    int ok = JmlW_WriteToMemory(g_docInfo->body, JmlRange::kWholeRing, text, options);
    if (ok) {
        // Reached only with a complete text. A failure here comes back as an errno value, which is
        // translated and reported together with the path.
        const int err = File_ReplaceContents(path, text, 0644);
        if (err != 0) {
            L20_SetErrorStr(Err_FromErrno(err), path);
            ok = 0;
        }
    }
    L20_BusyEnd();
    return ok;
}
