#include "files/markup/jml_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "files/markup/jml_format.h"
#include "files/markup/sgml_parser.h"
#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/ctrl_handle.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/marks/hyperlinks.h"
#include "model/model_texts.h"
#include "model/objects/small_controls.h"
#include "model/page_geometry.h"
#include "model/page_setup.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "model/tracked_positions.h"
#include "model/walker.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/drawing/shape_procs.h"
#include "objects/ole/ole1_stream.h"
#include "objects/ole/ole_object.h"
#include "objects/ole/ole_presentation.h"
#include "objects/tables/table_check.h"
#include "objects/tables/table_layout.h"
#include "platform/busy.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/fonts/missing_faces.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr std::uint32_t kRescanOpen = 0x402;
constexpr std::uint32_t kRescanInsert = 0x423;
// Inner texts (cells, captions, notes) nest at most this deep.
constexpr int kMaxNesting = 20;
constexpr int kTextNothingRead = RES_TEXT(40312);
constexpr int kTextCut = RES_TEXT(40314);
constexpr int kTextEndTag = RES_TEXT(40315);
constexpr int kTextTooLarge = RES_TEXT(40316);
constexpr std::size_t kMaxAncestors = 100;

std::int32_t clampLength(std::int32_t v) {
    return std::clamp(v, -kJmlMaxLength, kJmlMaxLength);
}

// The paragraphs being read; they join the document only when all are read.
struct Built {
    Paragraph* after = nullptr;  // the paragraph the next one follows
};

// A paragraph's units and shapes as they are read.
struct ParaBuild {
    HString units;
    std::vector<std::uint16_t> shapes;
    std::int32_t style = 0;
    std::uint32_t flags = 0;
    ParaShape shape;
};

class Reader {
    bool cut_ = false;
    bool cutBeforeText_ = false;

  public:
    explicit Reader(SgmlTree& tree) : t_(tree) {}

    // cutInTag: the input ended inside a tag, which was dropped.
    bool read(JmlHead headMode, Paragraph* before, Paragraph** last, bool cutInTag) {
        SgmlNode* doviz = nullptr;
        findTagInSGML(t_, t_.root(), &doviz, "DOVIZ", SgmlFrom::kStart, nullptr);
        if (!doviz) return false;
        code_ = Jml_CodeSetOfName(Sgml_GetAttribute(t_, doviz, "CODE")).number;
        SgmlNode* body = nullptr;
        findTagInSGML(t_, doviz, &body, "BODY", SgmlFrom::kAfterStart, nullptr);
        // A text cut before its body has nothing to give: the document
        // stays as it was, its head too.
        if (!body && (doviz->empty || cutInTag)) {
            cutBeforeText_ = true;
            return false;
        }
        if (!head(doviz, headMode)) return false;
        *last = before;
        if (!body) return true;
        // An end tag missing from the document or its body: the text was
        // cut, and the paragraphs read so far follow the body's start tag.
        cut_ = cutInTag || doviz->empty || body->empty;
        if (!body->empty) return paraList(body, before, last, 0);
        for (SgmlNode* p = body->next; p; p = p->next) {
            if (p->kind != SgmlKind::kElement || t_.name(p) != "P") continue;
            if (has(p, "CLEAR") && num(p, "CLEAR", 0) == 1 && !p->firstChild) continue;
            if (!para(p, last, 0)) return false;
        }
        return true;
    }

    bool cut() const { return cut_; }
    bool cutBeforeText() const { return cutBeforeText_; }

  private:
    // --- Values -----------------------------------------------------------------------------

    std::string attr(const SgmlNode* n, std::string_view name) const {
        return Sgml_GetAttribute(t_, n, name);
    }
    // A present attribute with an empty value counts as absent.
    bool has(const SgmlNode* n, std::string_view name) const { return !attr(n, name).empty(); }
    std::int32_t num(const SgmlNode* n, std::string_view name, std::int32_t fallback) const {
        const std::string v = attr(n, name);
        return v.empty() ? fallback : Jml_Number(v);
    }

    // The decoded text of an element's first text node, at most maxUnits.
    HString textOf(SgmlNode* element, std::size_t maxUnits, int codeSet) const {
        if (!element) return {};
        SgmlNode* text = nullptr;
        findElementInSGML(element, &text, SgmlKind::kText, SgmlFrom::kAfterStart, element);
        if (!text) return {};
        HString out = Jml_DecodeText(t_.rawText(text), codeSet);
        if (out.size() > maxUnits) out.resize(maxUnits);
        return out;
    }

    // A text a control keeps (a date format, a bookmark's or an index
    // mark's text, a field's texts): a tab in it is a tab control, other
    // units below 32 are blanks; cut at maxUnits without splitting a tab.
    HString ctrlTextOf(SgmlNode* element, std::size_t maxUnits) const {
        const HString decoded = textOf(element, maxUnits, code_);
        const HString tab = unitsOf(kCtrlTab);
        HString out;
        for (const HChar u : decoded) {
            const std::size_t need = u == kCtrlTab ? tab.size() : 1;
            if (out.size() + need > maxUnits) break;
            if (u == kCtrlTab)
                out += tab;
            else
                out += Ctrl_IsControl(u) ? HChar{' '} : u;
        }
        return out;
    }

    // --- Head -------------------------------------------------------------------------------

    bool head(SgmlNode* doviz, JmlHead mode) {
        SgmlNode* h = nullptr;
        findTagInSGML(t_, doviz, &h, "HEAD", SgmlFrom::kStart, nullptr);
        if (!h) return true;
        auto below = [&](const char* name) {
            SgmlNode* n = nullptr;
            findTagInSGML(t_, h, &n, name, SgmlFrom::kAfterStart, h);
            return n;
        };
        if (!fontList(below("FONTLIST")) || !styleList(below("STYLELIST"))) return false;
        if (mode == JmlHead::kApply) {
            pageSetup(below("INFORMATION"), below("PAPERMARGIN"));
            summary(below("SUMMATION"));
        }
        return true;
    }

    bool fontList(SgmlNode* list) {
        if (!list) return true;
        int codeSet = code_;
        const std::string code = attr(list, "CODE");
        if (!code.empty()) {
            if (Jml_CodeSetOfName(code).number == 0 && code.size() == 4) codeSet = 0;
            if (code.size() == 2) codeSet = Jml_CodeSetOfName(code).number;
        }
        for (int g = 0; g < kFontGroups; ++g) {
            SgmlNode* group = nullptr;
            const std::string name = std::string(Jml_GroupName(g)) + "FONT";
            findTagInSGML(t_, list, &group, name, SgmlFrom::kAfterStart, list);
            if (!group) continue;
            for (SgmlNode* font : Sgml_Children(t_, group, "FONT")) {
                if (!has(font, "ID")) return false;
                if (!font->firstChild || font->firstChild->kind != SgmlKind::kText) continue;
                const std::string face = Code_HStrToUtf8(textOf(font, 32, codeSet));
                fonts_[g][Jml_Number(attr(font, "ID"))] = findFace(face, g);
            }
        }
        return true;
    }

    static std::int32_t findFace(const std::string& name, int group) {
        int face = L20_FindFont(name, group);
        // A face written with a two-character suffix (a script tag) may be
        // known here without it.
        if (face < 0 && name.size() > 2)
            face = L20_FindFont(name.substr(0, name.size() - 2), group);
        // A face this machine lacks keeps its name, drawn with a stand-in.
        if (face < 0) face = Font_KeepMissingFace(group, name).face;
        return std::max(face, 0);
    }

    std::int32_t faceOf(int group, std::string_view id) const {
        const auto found = fonts_[group].find(Jml_Number(id));
        return found == fonts_[group].end() ? 0 : found->second;
    }

    void applyFontIds(const SgmlNode* n, CharShape& cs) const {
        for (int g = 0; g < kFontGroups; ++g) {
            const std::string v = attr(n, Jml_GroupName(g));
            if (!v.empty()) cs.face[g] = faceOf(g, v);
        }
    }

    void applyRatioSpace(const SgmlNode* n, CharShape& cs) const {
        if (has(n, "RATIO"))
            std::fill_n(cs.ratio, kFontGroups, std::clamp(num(n, "RATIO", 100), 1, 1000));
        if (has(n, "SPACE"))
            std::fill_n(cs.spacing, kFontGroups, std::clamp(num(n, "SPACE", 0), -100, 100));
    }

    bool styleList(SgmlNode* list) {
        if (!list) return true;
        for (SgmlNode* style : Sgml_Children(t_, list, "STYLE")) {
            if (!has(style, "ID") || !has(style, "NAME")) return false;
            StyleEntry e;
            const std::string name =
                Style_CutName(Code_HStrToUtf8(Jml_DecodeText(attr(style, "NAME"), code_)));
            std::memcpy(e.name, name.data(), std::min(name.size(), sizeof e.name - 1));
            CharShape cs = *CharShape_Get(0);
            if (SgmlNode* c = Sgml_FirstChild(t_, style, "CSTYLE")) {
                const std::int32_t size = num(c, "SIZE", cs.size);
                if (size >= 1 && size <= kJmlMaxCharSize) cs.size = size;
                if (has(c, "ATTR"))
                    cs.attrs = (cs.attrs & ~0xFF) | (Jml_AttrBits(attr(c, "ATTR")) & 0xFF);
                cs.shade = std::clamp(num(c, "SHADE", cs.shade), 0, 100);
                if (has(c, "COLOR")) cs.color = Jml_ColourIndex(attr(c, "COLOR"));
                if (has(c, "SHADECOLOR")) cs.shadeColor = Jml_ColourIndex(attr(c, "SHADECOLOR"));
                applyRatioSpace(c, cs);
                if (SgmlNode* f = Sgml_FirstChild(t_, c, "FONTID")) applyFontIds(f, cs);
            }
            ParaShape ps{};
            if (SgmlNode* p = Sgml_FirstChild(t_, style, "PSTYLE")) applyParaShape(p, ps);
            e.charShape = Pool_Intern(cs);
            e.paraShape = Pool_Intern(ps);
            if (e.charShape < 0 || e.paraShape < 0) return false;
            const std::int32_t index = Style_AddOrReplace(g_curDoc, e, StyleAddMode::kOverwrite);
            ParaShape_Release(e.paraShape);
            // A style the table refuses (it is full) is left out; its
            // paragraphs take style 0.
            if (index < 0) {
                L20_SetError(0);
                continue;
            }
            styles_[Jml_Number(attr(style, "ID"))] = index;
        }
        return true;
    }

    // A line spacing as the document keeps it: a percent to 65535, a fixed
    // height (the top bit) to 32767 units, as a saved file holds them.
    static std::int32_t lineSpacingOf(std::int32_t v) {
        if (v >= 0) return std::min(v, 0xFFFF);
        const auto height = std::min(static_cast<std::uint32_t>(v) & 0x7FFFFFFFu, 0x7FFFu);
        return static_cast<std::int32_t>(0x80000000u | height);
    }

    void applyParaShape(const SgmlNode* n, ParaShape& ps) const {
        ps.leftMargin = clampLength(num(n, "LMARGIN", ps.leftMargin));
        ps.rightMargin = clampLength(num(n, "RMARGIN", ps.rightMargin));
        ps.indent = clampLength(num(n, "INDENT", ps.indent));
        if (has(n, "LSPACE")) ps.lineSpacing = lineSpacingOf(num(n, "LSPACE", 0));
        ps.spaceAfter = clampLength(num(n, "PSPACE", ps.spaceAfter));
        if (has(n, "ALIGN")) ps.align = std::clamp(Jml_AlignValue(attr(n, "ALIGN")), 0, 7);
        ps.borderLine = num(n, "LINE", ps.borderLine);
        if (has(n, "COLNUM")) ps.columns = std::clamp(num(n, "COLNUM", 1), 1, 8);
        ps.columnSeparator = num(n, "COLSEPARATE", ps.columnSeparator);
    }

    void pageSetup(const SgmlNode* info, const SgmlNode* margins) {
        PageSetup ps = g_docInfo->pageSetup;
        if (info) {
            if (auto kind = Jml_PaperValue(attr(info, "PAPER"))) ps[kPsPaperKind] = *kind;
            if (ps[kPsPaperKind] == 0) {
                ps[kPsLength] = std::clamp(num(info, "PAGELEN", ps[kPsLength]), 1, kJmlMaxLength);
                ps[kPsWidth] = std::clamp(num(info, "PAGEWID", ps[kPsWidth]), 1, kJmlMaxLength);
            } else {
                ps[kPsLength] = Paper_Length(ps[kPsPaperKind]);
                ps[kPsWidth] = Paper_Width(ps[kPsPaperKind]);
            }
            if (has(info, "LANDSCAPE"))
                ps[kPsOrientation] = num(info, "LANDSCAPE", 0)
                                         ? (ps[kPsOrientation] | kPsLandscape)
                                         : (ps[kPsOrientation] & ~kPsLandscape);
        }
        if (margins)
            for (int i = 0; i < 7; ++i)
                ps[kPsTopMargin + i] = std::clamp(
                    num(margins, kJmlMarginNames[i], ps[kPsTopMargin + i]), 0, kJmlMaxLength);
        // Repaired as a document file's is: margins beyond the paper or a
        // paper larger than any leave no page to lay out.
        Doc_SetPageSetup(ps);
    }

    void summary(SgmlNode* s) {
        if (!s) return;
        static constexpr const char* kNames[] = {"TITLE", "SUBJECT", "AUTHOR", "DAY"};
        for (int i = 0; i < 4; ++i) {
            SgmlNode* field = Sgml_FirstChild(t_, s, kNames[i]);
            if (!field || !field->firstChild || field->firstChild->kind != SgmlKind::kText)
                continue;
            const HString text = textOf(field, kSummaryUnits - 1, code_);
            HChar* out = g_docInfo->summary[i];
            std::fill_n(out, kSummaryUnits, HChar{0});
            std::copy(text.begin(), text.end(), out);
        }
    }

    // --- Paragraphs ---------------------------------------------------------------------

    // Reads the P children of node into paragraphs after *last.
    bool paraList(SgmlNode* node, Paragraph* after, Paragraph** last, int depth) {
        *last = after;
        for (SgmlNode* p : Sgml_Children(t_, node, "P")) {
            if (has(p, "CLEAR") && num(p, "CLEAR", 0) == 1 && !p->firstChild) continue;
            if (!para(p, last, depth)) return false;
        }
        return true;
    }

    std::int32_t styleIndex(const SgmlNode* p) const {
        if (!has(p, "STYLEID")) return 0;
        const auto found = styles_.find(Jml_Number(attr(p, "STYLEID")));
        return found == styles_.end() ? 0 : found->second;
    }

    bool para(SgmlNode* p, Paragraph** last, int depth) {
        ParaBuild b;
        b.style = std::min(styleIndex(p), std::max(0, g_styles->count - 1));
        b.flags = static_cast<std::uint32_t>(num(p, "ETC", 0));
        if (num(p, "COLBREAK", 0)) b.flags |= kBreakColumn;
        if (num(p, "PAGEBREAK", 0)) b.flags |= kBreakPage;
        if (g_styles->count > 0) {
            b.shape = *ParaShape_Get(g_styles->entries[b.style].paraShape);
            styleChar_ = *CharShape_Get(g_styles->entries[b.style].charShape);
        } else {
            styleChar_ = *CharShape_Get(0);
        }
        bool ok = true;
        for (SgmlNode* c = p->firstChild; c && ok; c = c->next) {
            if (c->kind != SgmlKind::kElement) continue;
            const std::string_view name = t_.name(c);
            if (name == "PSTYLE" && c == firstElement(p))
                applyParaShape(c, b.shape);
            else if (name == "TEXT")
                ok = text(c, b, last);
            else if (name == "CTRLCODE")
                ok = control(c, b, last, depth);
        }
        // What was read goes into the text even on failure: the caller
        // drops every paragraph read then.
        return flush(b, last) && ok;
    }

    static SgmlNode* firstElement(SgmlNode* n) {
        for (SgmlNode* c = n->firstChild; c; c = c->next)
            if (c->kind == SgmlKind::kElement) return c;
        return nullptr;
    }

    // Makes the paragraph read so far; a paragraph longer than a text
    // block holds goes on in the next one.
    bool flush(ParaBuild& b, Paragraph** last) {
        const auto n = static_cast<std::int32_t>(b.units.size());
        Paragraph* p = Para_NewAfter(*last, n + 1, 1, WithShapes::kYes);
        if (!p) return false;
        std::copy(b.units.begin(), b.units.end(), Para_Text(p));
        std::uint16_t* shapes = Para_Shapes(p);
        std::copy(b.shapes.begin(), b.shapes.end(), shapes);
        const std::uint16_t endShape =
            b.shapes.empty() ? static_cast<std::uint16_t>(std::max(0, Pool_Intern(styleChar_)))
                             : b.shapes.back();
        shapes[n] = endShape;
        p->charShape = endShape;
        p->style = b.style;
        p->breakFlags = b.flags;
        *last = p;
        Para_UpdateCtrlBits(p);
        Para_CollapseCharShapes(p);
        b.units.clear();
        b.shapes.clear();
        b.flags = 0;
        return Para_SetParaShape(p, b.shape) != 0;
    }

    // A paragraph is made with a shape for every unit, so a text block
    // holds half as many of its units, its end included.
    static constexpr std::size_t kParaUnitsMost = kMaxBlockUnits / 2 - 6;

    bool add(ParaBuild& b, HStringView units, std::uint16_t shape, Paragraph** last) {
        while (!units.empty()) {
            if (b.units.size() >= kParaUnitsMost) {
                const std::uint32_t flags = b.flags;
                b.flags = 0;
                if (!flush(b, last)) return false;
                b.flags = flags;
            }
            const std::size_t take = std::min(units.size(), kParaUnitsMost - b.units.size());
            b.units.append(units.substr(0, take));
            b.shapes.insert(b.shapes.end(), take, shape);
            units.remove_prefix(take);
        }
        return true;
    }

    bool hasAttributeElement(SgmlNode* text) const {
        for (SgmlNode* n = text->firstChild; n; n = Sgml_NextInOrder(n, text))
            if (n->kind == SgmlKind::kElement) {
                const std::string_view name = t_.name(n);
                for (int b = 0; b < kJmlAttrElements; ++b)
                    if (name == Jml_AttrName(b)) return true;
            }
        return false;
    }

    bool text(SgmlNode* textElement, ParaBuild& b, Paragraph** last) {
        CharShape base = styleChar_;
        if (hasAttributeElement(textElement)) base.attrs &= ~0xFF;
        for (SgmlNode* n = textElement->firstChild; n; n = Sgml_NextInOrder(n, textElement)) {
            if (n->kind != SgmlKind::kText) continue;
            const HString units = Jml_DecodeText(t_.rawText(n), code_);
            if (units.empty()) continue;
            const std::int32_t shape = Pool_Intern(shapeAt(n, textElement, base));
            if (shape < 0 || shape >= kMaxCharShapes) return false;
            // Units below 32 are controls, so text never carries them as
            // characters: a tab typed into the file is a tab control, any
            // other one a blank.
            HString clean;
            for (const HChar u : units) {
                if (u == kCtrlTab)
                    clean += unitsOf(kCtrlTab);
                else
                    clean += Ctrl_IsControl(u) ? HChar{' '} : u;
            }
            if (!add(b, clean, static_cast<std::uint16_t>(shape), last)) return false;
        }
        return true;
    }

    CharShape shapeAt(SgmlNode* n, SgmlNode* textElement, CharShape cs) const {
        std::vector<SgmlNode*> chain;
        for (SgmlNode* a = n->parent; a && a != textElement && chain.size() < kMaxAncestors;
             a = a->parent)
            chain.push_back(a);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) applyCharElement(*it, cs);
        return cs;
    }

    void applyCharElement(const SgmlNode* e, CharShape& cs) const {
        const std::string_view name = t_.name(e);
        const bool fi = name == "FI";
        if (name == "CHAR" || fi) {
            const std::int32_t size = has(e, "SIZE") ? Jml_SizeValue(attr(e, "SIZE")) : 0;
            if (size >= 1 && size <= kJmlMaxCharSize) cs.size = size;
            if (has(e, "COLOR")) cs.color = Jml_ColourIndex(attr(e, "COLOR"));
            if (has(e, "SHADE")) cs.shade = std::clamp(num(e, "SHADE", 0), 0, 100);
            if (has(e, "SHADECOLOR")) cs.shadeColor = Jml_ColourIndex(attr(e, "SHADECOLOR"));
            applyRatioSpace(e, cs);
        }
        if (name == "FONTID" || fi) applyFontIds(e, cs);
        if (fi) {
            if (has(e, "FACE")) {
                const std::string face = Code_HStrToUtf8(Jml_DecodeText(attr(e, "FACE"), code_));
                for (int g = 0; g < kFontGroups; ++g)
                    if (const int f = L20_FindFont(face, g); f >= 0) cs.face[g] = f;
            }
            if (has(e, "ATTR")) cs.attrs |= Jml_AttrBits(attr(e, "ATTR")) & 0xFF;
        }
        for (int b = 0; b < kJmlAttrElements; ++b)
            if (name == Jml_AttrName(b)) cs.attrs |= 1 << b;
    }

    // --- Controls -------------------------------------------------------------------------

    SgmlNode* child(SgmlNode* n, const char* name) const { return Sgml_FirstChild(t_, n, name); }

    std::uint16_t currentShape() const {
        return static_cast<std::uint16_t>(std::max(0, Pool_Intern(styleChar_)));
    }

    // A control of `code` with zeroed payload units.
    static HString unitsOf(int code) {
        HString u(static_cast<std::size_t>(g_ctrlCodeLen[code + 1]), HChar{0});
        u.front() = u.back() = static_cast<HChar>(code);
        return u;
    }

    bool control(SgmlNode* c, ParaBuild& b, Paragraph** last, int depth) {
        const std::int32_t code = Jml_CtrlCodeId(attr(c, "ID"));
        if (code == 13 || code < 0 || code > 31) return false;
        switch (code) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 12:
            case 27:
            case 29:
                return true;
            case 10:
            case 11:
            case 14:
            case 15:
            case 16:
            case 17:
            case 5:
            case 6:
                return dataControl(code, c, b, last, depth);
            default:
                break;
        }
        HString u = unitsOf(code);
        SgmlNode* data = child(c, "DATA");
        switch (code) {
            case 7: {
                const HString f = ctrlTextOf(child(c, "CODE"), u.size() - 2);
                std::copy(f.begin(), f.end(), u.begin() + 1);
                break;
            }
            case 22: {
                // The field's name fills the units between the first and the last.
                HString name = Jml_DecodeText(attr(data, "NAME"), code_);
                for (HChar& unit : name)
                    if (Ctrl_IsControl(unit)) unit = ' ';
                Ctrl_PutMergeName(u.data(), name);
                break;
            }
            case 26: {
                std::size_t from = 1;
                for (SgmlNode* part : Sgml_Children(t_, c, "CODE")) {
                    if (from + kIndexTextUnits > u.size()) break;
                    const HString text = ctrlTextOf(part, kIndexTextUnits);
                    std::copy(text.begin(), text.end(),
                              u.begin() + static_cast<std::ptrdiff_t>(from));
                    from += kIndexTextUnits;
                }
                break;
            }
            case 18:
            case 19:
            case 20:
            case 21:
            case 25:
                u[1] = static_cast<HChar>(num(data, "TYPE", 0));
                if (u.size() > 3) u[2] = static_cast<HChar>(num(data, "OPTION", 0));
                break;
            case 28:
                u[1] = static_cast<HChar>(num(data, "TYPE", 0));
                u[2] = static_cast<HChar>((num(data, "OPTION", 0) & 0xFF) |
                                          (u[1] == 1 ? (num(data, "LEVEL", 0) & 0xFF) << 8 : 0));
                break;
            case 23: {
                std::size_t k = 1;
                for (SgmlNode* part : Sgml_Children(t_, c, "CODE"))
                    if (k < 4) {
                        const HString ch = textOf(part, 1, code_);
                        if (!ch.empty()) u[k++] = ch[0];
                    }
                break;
            }
            default:
                break;
        }
        return add(b, u, currentShape(), last);
    }

    Paragraph* innerRing(SgmlNode* node, int depth) {
        Paragraph* ring = Para_NewEmpty();
        if (!ring || depth >= kMaxNesting) return ring;
        Paragraph* last = ring;
        // The first paragraph read takes the place of the empty one.
        const bool ok = paraList(node, ring, &last, depth + 1);
        if (ring->next != ring) {
            Paragraph* first = ring->next;
            std::swap(static_cast<ParaHeader&>(*ring), static_cast<ParaHeader&>(*first));
            Para_UnlinkFree(ring, first, 0);
            Para_Renumber(ring, ring);
        }
        if (!ok) failed_ = true;
        return ring;
    }

    bool dataControl(int code, SgmlNode* c, ParaBuild& b, Paragraph** last, int depth) {
        const CtrlHandle h = CtrlData_New(code);
        if (!h) return false;
        HString u = unitsOf(code);
        Ctrl_SetHandleAt(u.data(), h);
        // The control is in the paragraph before its content is read, so
        // that dropping the paragraph frees what it owns.
        if (!add(b, u, currentShape(), last)) {
            Ctrl_FreeObject(code, h, 0);
            return false;
        }
        CtrlData* data = CtrlData_Get(h, code);
        if (!data) return false;
        failed_ = false;
        if (auto* o = std::get_if<FloatObj>(data)) {
            if (code == 10) box(c, *o, depth);
            if (code == 11) picture(c, *o, depth);
            if (code == 14) line(c, *o);
        } else if (auto* f = std::get_if<FieldObj>(data)) {
            readField(c, *f);
        } else if (auto* m = std::get_if<BookmarkData>(data)) {
            SgmlNode* name = child(c, "CODE");
            const HString text = ctrlTextOf(name, kBookmarkNameUnits - 1);
            std::copy(text.begin(), text.end(), m->name);
            m->kind =
                static_cast<std::uint16_t>(std::clamp(Jml_MarkKind(attr(name, "TYPE")), 0, 2));
        } else if (auto* h16 = std::get_if<HeadFootBlock>(data)) {
            SgmlNode* d = child(c, "DATA");
            h16->kind = num(d, "TYPE", 0);
            h16->scope = num(d, "OPTION", 0);
            h16->text = innerRing(c, depth);
        } else if (auto* note = std::get_if<NoteBlock>(data)) {
            SgmlNode* d = child(c, "DATA");
            note->kind = std::clamp(num(d, "TYPE", 0), 0, 1);
            note->width = clampLength(num(d, "SIZE", 0));
            note->text = innerRing(c, depth);
        } else if (auto* comment = std::get_if<CommentBlock>(data)) {
            comment->text = innerRing(c, depth);
        }
        return !failed_;
    }

    void readField(SgmlNode* c, FieldObj& f) const {
        constexpr std::size_t kFieldTextUnits = 256;
        SgmlNode* d = child(c, "FIELDDATA");
        f.kind = static_cast<std::uint8_t>(num(d, "TYPE", 0));
        f.subKind = static_cast<std::uint8_t>(num(d, "SUBTYPE", 0));
        f.position = static_cast<std::uint16_t>(num(d, "POSTYPE", 0));
        f.name = ctrlTextOf(child(c, "FIELDNAME"), kFieldTextUnits);
        f.text = ctrlTextOf(child(c, "FIELDRESULT"), kFieldTextUnits);
        f.subText = ctrlTextOf(child(c, "FIELDSUBTEXT"), kFieldTextUnits);
        std::vector<std::uint8_t> bytes;
        if (SgmlNode* bin = child(c, "FIELDBINOBJECT");
            bin && hexBytes(child(bin, "DUMPCODE"), bytes))
            for (const std::uint8_t b : bytes) f.data.push_back(static_cast<std::byte>(b));
    }

    void margins(SgmlNode* m, ObjGeom& g, std::int32_t outer, std::int32_t inner) const {
        g.outerLeft = clampLength(num(m, "OUTLEFT", outer));
        g.outerRight = clampLength(num(m, "OUTRIGHT", outer));
        g.outerTop = clampLength(num(m, "OUTTOP", outer));
        g.outerBottom = clampLength(num(m, "OUTBOTTOM", outer));
        g.innerLeft = clampLength(num(m, "INLEFT", inner));
        g.innerRight = clampLength(num(m, "INRIGHT", inner));
        g.innerTop = clampLength(num(m, "INTOP", inner));
        g.innerBottom = clampLength(num(m, "INBOTTOM", inner));
    }

    void placement(const SgmlNode* d, FloatObj& o) const {
        o.anchor = std::clamp(Jml_AnchorValue(attr(d, "ANCHOR")), 0, 3);
        if (o.anchor != kAnchorChar) o.flow = std::clamp(Jml_FlowValue(attr(d, "TXTFLOW")), 0, 2);
        if (o.anchor != kAnchorChar || o.flow != 0) {
            o.xOffset = std::clamp(num(d, "XPOS", 0), kAlignCentred, kJmlMaxLength);
            o.yOffset = std::clamp(num(d, "YPOS", 0), kAlignCentred, kJmlMaxLength);
        }
    }

    SgmlNode* caption(SgmlNode* c, FloatObj& o, int depth) {
        SgmlNode* cap = child(c, "CAPTION");
        o.captionPos = std::clamp(num(cap, "POS", 0), 0, 8);
        o.text = cap ? innerRing(cap, depth) : Para_NewEmpty();
        return cap;
    }

    // Cells: with every cell's geometry given, as given (what the writer
    // writes); otherwise on a grid of rows (TR) and spans.
    void box(SgmlNode* c, FloatObj& o, int depth) {
        SgmlNode* bx = child(c, "BOX");
        o.box.kind = std::clamp(Jml_BoxKindValue(attr(bx, "TYPE")), 0, 4);
        placement(bx, o);
        margins(child(c, "MARGIN"), o.geom, kJmlBoxMargin, kJmlBoxMargin);
        std::int32_t width = num(bx, "MAXWIDTH", kJmlDefaultTableWidth);
        if (width < 1) width = kJmlDefaultTableWidth;
        width = std::min(width, kJmlMaxLength);
        std::vector<SgmlNode*> cells;
        std::vector<bool> rowStarts;  // a TR comes before the cell (and after another)
        std::vector<bool> rowEnds;    // a TR is the next element after the cell
        bool absolute = true;
        bool rowStart = false;
        bool afterCell = false;
        for (SgmlNode* n = c->firstChild; n; n = n->next) {
            if (n->kind != SgmlKind::kElement) continue;
            const bool tr = t_.name(n) == "TR";
            if (tr && afterCell) rowEnds.back() = true;
            afterCell = false;
            if (tr) rowStart = true;
            if (t_.name(n) != "CELL" || cells.size() >= static_cast<std::size_t>(kJmlMaxCells))
                continue;
            cells.push_back(n);
            rowStarts.push_back(rowStart && !cells.empty() && cells.size() > 1);
            rowEnds.push_back(false);
            rowStart = false;
            afterCell = true;
            for (const char* a : {"HPOSX", "HPOSY", "HWIDTH", "HHEIGHT"})
                absolute = absolute && has(n, a);
            // A text box, equation, button or hypertext box has one cell.
            if (o.box.kind != kBoxTable) break;
        }
        if (cells.empty()) {
            TableCell cell;
            cell.width = width;
            cell.height = 1;
            std::fill_n(cell.borders, 4, 1);
            cell.text = Para_NewEmpty();
            o.box.cells.push_back(cell);
        } else if (absolute) {
            for (SgmlNode* n : cells) {
                TableCell cell;
                cell.x = std::clamp(num(n, "HPOSX", 0), 0, kJmlMaxLength);
                cell.y = std::clamp(num(n, "HPOSY", 0), 0, kJmlMaxLength);
                cell.width = std::clamp(num(n, "HWIDTH", 1), 1, kJmlMaxLength);
                cell.height = std::clamp(num(n, "HHEIGHT", 1), 1, kJmlMaxLength);
                o.box.cells.push_back(cell);
            }
        }
        bool gridded = false;
        if (!cells.empty() && !absolute && !widthCells(cells, rowStarts, rowEnds, o)) {
            gridCells(cells, rowStarts, width, o);
            gridded = true;
        }
        // Cells the document cannot hold (places that overlap) make no
        // table: saved, it could not be opened again.
        if (!Tbl_CheckReadCells(&o)) {
            failed_ = true;
            return;
        }
        for (std::size_t i = 0; i < cells.size(); ++i)
            cellValues(cells[i], o.box.cells[i], o.box.kind, depth, &o.box.linkRecord);
        if (!o.box.linkRecord.empty()) o.flags |= kObjHasLinkRecord;
        gridIndexes(o.box.cells);
        const auto extent = [&o] {
            std::int32_t right = 0, bottom = 0;
            for (const TableCell& cell : o.box.cells) {
                right = std::max(right, cell.x + cell.width);
                bottom = std::max(bottom, cell.y + cell.height);
            }
            o.geom.innerWidth = right;
            o.geom.innerHeight = bottom;
        };
        extent();
        caption(c, o, depth);
        Ctrl_ObjUpdateOuterSize(&o);
        // Rows on a grid were given no height: they grow to their cells' text
        // (a hyperlink's words too, which may be a heading's).
        if (gridded && (o.box.kind == kBoxTable || o.box.kind == kBoxHyperText)) {
            Tbl_RelayoutAllCells(&o);
            extent();
            Ctrl_ObjUpdateOuterSize(&o);
        }
    }

    // Cells with widths and heights but no positions, when the first row
    // gives every width: the table is as wide as that row, and each cell
    // stands on the lowest part of what the cells before it built up,
    // leftmost first, from the previous cell's right edge on (from the
    // left after a TR). False, with nothing placed, when a cell lacks its
    // size or does not fit in the width.
    bool widthCells(const std::vector<SgmlNode*>& cells, const std::vector<bool>& rowStarts,
                    const std::vector<bool>& rowEnds, FloatObj& o) const {
        std::int64_t width = 0;
        for (std::size_t i = 0; i < cells.size() && (i == 0 || !rowStarts[i]); ++i) {
            if (!has(cells[i], "HWIDTH")) return false;
            width += std::clamp(num(cells[i], "HWIDTH", 1), 1, kJmlMaxLength);
        }
        if (width > kJmlMaxLength) return false;
        const auto end = static_cast<std::int32_t>(width);
        // The height profile as steps: each from its x to the next one's.
        struct Step {
            std::int32_t x;
            std::int64_t height;
        };
        std::vector<Step> profile{{0, 0}};
        auto stepAt = [&](std::int32_t x) {
            std::size_t k = 0;
            while (k + 1 < profile.size() && profile[k + 1].x <= x) ++k;
            return k;
        };
        auto split = [&](std::int32_t x) {
            if (x >= end) return;
            const std::size_t k = stepAt(x);
            if (profile[k].x != x)
                profile.insert(profile.begin() + static_cast<std::ptrdiff_t>(k + 1),
                               {x, profile[k].height});
        };
        // The leftmost of the lowest points from x to the end.
        auto lowest = [&](std::int32_t from) {
            std::int32_t at = from;
            std::int64_t low = INT64_MAX;
            for (std::size_t k = stepAt(from); k < profile.size(); ++k)
                if (profile[k].height < low) {
                    low = profile[k].height;
                    at = std::max(from, profile[k].x);
                }
            return at;
        };
        std::vector<TableCell> placed;
        std::int32_t pos = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (!has(cells[i], "HWIDTH") || !has(cells[i], "HHEIGHT")) return false;
            const std::int32_t w = std::clamp(num(cells[i], "HWIDTH", 1), 1, kJmlMaxLength);
            const std::int32_t h = std::clamp(num(cells[i], "HHEIGHT", 1), 1, kJmlMaxLength);
            if (std::int64_t{pos} + w > end) return false;
            TableCell cell;
            cell.x = pos;
            cell.y = static_cast<std::int32_t>(
                std::min<std::int64_t>(profile[stepAt(pos)].height, kJmlMaxLength));
            cell.width = w;
            cell.height = h;
            placed.push_back(cell);
            split(pos);
            split(pos + w);
            for (Step& step : profile)
                if (step.x >= pos && step.x < pos + w) step.height += h;
            const std::int32_t right = pos + w;
            if (rowEnds[i])
                pos = lowest(0);
            else
                pos = right == end ? right : lowest(right);
        }
        o.box.cells.insert(o.box.cells.end(), placed.begin(), placed.end());
        return true;
    }

    // Rows start at TR; each cell takes the first column of its row, from
    // the previous cell's on, that no row span from above still holds.
    // Spans are bounded, and a row span past the last row ends there. Rows
    // start at a nominal height; layout gives them their texts' height.
    void gridCells(const std::vector<SgmlNode*>& cells, const std::vector<bool>& rowStarts,
                   std::int32_t width, FloatObj& o) const {
        constexpr std::int32_t kRowHeight = 400;
        struct Place {
            std::int32_t col, row, cols, rows;
        };
        std::vector<Place> places;
        std::vector<std::int32_t> held;  // rows still held per column
        std::int32_t row = 0, col = 0, columns = 1;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (rowStarts[i]) {
                ++row;
                col = 0;
                for (std::int32_t& h : held) h = std::max(0, h - 1);
            }
            const std::int32_t cs = std::clamp(num(cells[i], "COLSPAN", 1), 1, kJmlMaxSpan);
            const std::int32_t rs = std::clamp(num(cells[i], "ROWSPAN", 1), 1, kJmlMaxSpan);
            while (col < static_cast<std::int32_t>(held.size()) &&
                   held[static_cast<std::size_t>(col)] > 0)
                ++col;
            if (held.size() < static_cast<std::size_t>(col + cs))
                held.resize(static_cast<std::size_t>(col + cs), 0);
            for (std::int32_t k = col; k < col + cs; ++k) held[static_cast<std::size_t>(k)] = rs;
            places.push_back({col, row, cs, rs});
            col += cs;
            columns = std::max(columns, col);
        }
        const std::int32_t rows = row + 1;
        const std::int32_t columnWidth = std::max(1, width / columns);
        for (const Place& p : places) {
            TableCell cell;
            cell.x = p.col * columnWidth;
            cell.width = p.cols * columnWidth;
            cell.y = p.row * kRowHeight;
            cell.height = std::min(p.rows, rows - p.row) * kRowHeight;
            // The least a row takes; its text may ask for more.
            cell.keptHeight = cell.height;
            o.box.cells.push_back(cell);
        }
    }

    // The grid position of every cell, from the distinct left and top edges.
    static void gridIndexes(std::vector<TableCell>& cells) {
        std::vector<std::int32_t> xs, ys;
        for (const TableCell& c : cells) xs.push_back(c.x), ys.push_back(c.y);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::sort(ys.begin(), ys.end());
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        for (TableCell& c : cells) {
            const auto col = std::lower_bound(xs.begin(), xs.end(), c.x) - xs.begin();
            const auto row = std::lower_bound(ys.begin(), ys.end(), c.y) - ys.begin();
            c.col = static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(col, 255));
            c.row = static_cast<std::uint8_t>(std::min<std::ptrdiff_t>(row, 255));
        }
    }

    void cellValues(SgmlNode* n, TableCell& cell, std::int32_t kind, int depth,
                    std::vector<std::byte>* link) {
        static constexpr const char* kSides[] = {"LLINE", "RLINE", "TLINE", "BLINE"};
        for (int s = 0; s < 4; ++s)
            cell.borders[s] = static_cast<std::uint8_t>(std::clamp(num(n, kSides[s], 1), 0, 4));
        cell.vAlign = std::clamp(num(n, "VERALIGN", 1), 0, 2);
        cell.shadePercent = static_cast<std::uint32_t>(std::clamp(num(n, "SHADE", 0), 0, 100));
        cell.cellFlags = static_cast<std::uint32_t>(num(n, "DIAGONAL", 0)) & 0x7;
        cell.shadeColour = has(n, "COLOR") ? Jml_ColourIndex(attr(n, "COLOR")) : 0;
        cell.text = innerRing(n, depth);
        if (kind == kBoxHyperText && link && (has(n, "HYPERTYPE") || has(n, "HREF")))
            *link = hyperLink(n);
    }

    // A hypertext box's link record from its cell: the kind (0-2), the
    // target and the bookmark ("[HTML]" marks an address without one).
    std::vector<std::byte> hyperLink(const SgmlNode* n) const {
        constexpr std::size_t kPathBytes = 256, kBookmarkAt = 256, kPresentAt = 612, kKindAt = 613;
        std::vector<std::byte> rec(kLinkRecordBytes, std::byte{0});
        std::int32_t kind = num(n, "HYPERTYPE", 0);
        if (kind < 0 || kind > 2) kind = 0;
        const std::string path = Code_HStrToUtf8(Jml_DecodeText(attr(n, "HREF"), code_));
        const std::size_t pathBytes = std::min(path.size(), kPathBytes - 1);
        std::memcpy(rec.data(), path.data(), pathBytes);
        const std::string hid = attr(n, "HID");
        if (hid != "[HTML]") {
            // Cut as characters: a name's references are longer than it.
            const HString mark = Jml_DecodeText(hid, code_);
            for (std::size_t i = 0; i < mark.size() && i < kBookmarkNameUnits - 1; ++i) {
                rec[kBookmarkAt + 2 * i] = static_cast<std::byte>(mark[i] & 0xFF);
                rec[kBookmarkAt + 2 * i + 1] = static_cast<std::byte>(mark[i] >> 8);
            }
        }
        rec[kPresentAt] = std::byte{1};
        rec[kKindAt] = static_cast<std::byte>(kind);
        return rec;
    }

    void picture(SgmlNode* c, FloatObj& o, int depth) {
        SgmlNode* d = child(c, "DATA");
        placement(d, o);
        o.flags = (static_cast<std::uint32_t>(num(d, "OPTION", 0)) & 0x3) ^ kPicInvertedBit;
        const bool fixed = (has(d, "WIDTH") || has(d, "HEIGHT")) && num(d, "RESIZE", 0) == 0;
        o.geom.innerWidth = std::clamp(num(d, "WIDTH", 0), 0, kJmlMaxLength);
        o.geom.innerHeight = std::clamp(num(d, "HEIGHT", 0), 0, kJmlMaxLength);
        if (has(d, "HEIGHT") && o.geom.innerWidth == 0) o.geom.innerWidth = 1;
        if (!fixed) o.flags |= kPicNotMeasured;
        margins(child(c, "MARGIN"), o.geom, kJmlPictureOuterMargin, 0);
        const std::int32_t source = std::clamp(num(d, "TYPE", 0), 0, 3);
        const std::string label = Code_HStrToUtf8(Jml_DecodeText(attr(d, "NAME"), code_));
        o.pic.source = kPicLinked;
        if (source == kPicEmbedded) {
            embedded(child(c, "IMAGEDUMP"), label, o);
        } else if (source == kPicLinked && !label.empty()) {
            Pic_SetSourceName(&o, label);
        } else if (source == kPicOle) {
            object(child(c, "OBJECT"), o);
        } else if (source == kPicDrawing) {
            // A drawing that is missing or holds nothing stands as an
            // empty linked picture.
            if (DrawTree* tree = drawing(child(c, "DRAWOBJECT"), depth)) {
                Pic_Head(&o);
                o.pic.source = kPicDrawing;
                o.pic.drawing = tree;
                o.flags &= ~kPicNotMeasured;
                if (o.geom.innerWidth <= 0 || o.geom.innerHeight <= 0) {
                    o.geom.innerWidth = std::clamp(tree->bounds.w, 1, kJmlMaxLength);
                    o.geom.innerHeight = std::clamp(tree->bounds.h, 1, kJmlMaxLength);
                }
            }
        }
        caption(c, o, depth);
        Ctrl_ObjUpdateOuterSize(&o);
    }

    // An object from its older object stream; one whose stream is missing
    // or does not read stands as an empty linked picture.
    void object(SgmlNode* element, FloatObj& o) {
        std::vector<std::uint8_t> bytes;
        if (!element || !hexBytes(child(element, "STREAM"), bytes)) return;
        StorageNode storage;
        std::string className;
        if (!Ole_StorageFromOle1(bytes, &storage, &className)) return;
        Pic_Head(&o);
        o.pic.source = kPicOle;
        const std::shared_ptr<OleObj> record = Ole_NewObjectRecord(&o);
        storage.name = record->storageName;
        record->storage = std::move(storage);
        // The frame the markup gives is the object's extent; else the
        // cached picture's.
        OlePresentation pres;
        if (o.geom.innerWidth > 0 && o.geom.innerHeight > 0) {
            Ole_UnitsToHimetric(o.geom.innerWidth, o.geom.innerHeight, &record->extentCx, &record->extentCy);
        } else if (Ole_FindPresentation(*record, &pres) && pres.width > 0 && pres.height > 0) {
            record->extentCx = pres.width;
            record->extentCy = pres.height;
            Ole_HimetricToUnits(pres.width, pres.height, &o.geom.innerWidth, &o.geom.innerHeight);
        } else {
            o.geom.innerWidth = o.geom.innerHeight = kOleDefaultFrame;
        }
        o.flags &= ~kPicNotMeasured;
    }

    // The dump goes to a new temporary file of our own name; the name in
    // the markup only lends its extension.
    void embedded(SgmlNode* dump, const std::string& label, FloatObj& o) {
        std::vector<std::uint8_t> bytes;
        if (!hexBytes(dump, bytes)) return;
        std::string made;
        if (!Pic_BytesToTempFile(&made, TempExt::kFromContents, label, bytes)) {
            L20_SetError(0);  // the picture stands without its file
            return;
        }
        o.pic.source = kPicEmbedded;
        Pic_SetSourceName(&o, made);
    }

    bool hexBytes(SgmlNode* dump, std::vector<std::uint8_t>& out) const {
        if (!dump) return false;
        const std::int64_t size = num(dump, "SIZE", 0);
        if (size <= 0 || size > kJmlMaxDumpBytes) return false;
        out.reserve(static_cast<std::size_t>(size));
        return hexRun(dump, static_cast<std::size_t>(size), out);
    }

    // The hexadecimal pairs of an element's texts, at most limit bytes;
    // anything between the pairs is passed over. False when there are none.
    bool hexRun(SgmlNode* dump, std::size_t limit, std::vector<std::uint8_t>& out) const {
        if (!dump || limit == 0) return false;
        int high = -1;
        for (SgmlNode* n = dump->firstChild; n; n = n->next) {
            if (n->kind != SgmlKind::kText) continue;
            for (const char ch : t_.rawText(n)) {
                int v = -1;
                if (ch >= '0' && ch <= '9')
                    v = ch - '0';
                else if (ch >= 'a' && ch <= 'f')
                    v = ch - 'a' + 10;
                else if (ch >= 'A' && ch <= 'F')
                    v = ch - 'A' + 10;
                if (v < 0) continue;
                if (high < 0) {
                    high = v;
                } else {
                    out.push_back(static_cast<std::uint8_t>(high * 16 + v));
                    high = -1;
                    if (out.size() >= limit) return true;
                }
            }
        }
        return !out.empty();
    }

    // --- Drawings -------------------------------------------------------------------------

    // The shapes of a drawing; null when its header is missing or no shape
    // could be read. The counts of shapes and points are bounded, and
    // groups nest at most as deep as the drawing code allows.
    DrawTree* drawing(SgmlNode* object, int depth) {
        SgmlNode* header = child(object, "DRAWHEADER");
        if (!header) return nullptr;
        shapeCount_ = 0;
        DrawShape* root = shapeList(object, depth, 1);
        if (!root) return nullptr;
        DrawTree* tree = DrawObj_NewTree();
        if (!tree) {
            DrawObj_FreeShapes(root, 0);
            return nullptr;
        }
        tree->root = root;
        tree->zKey = static_cast<std::uint32_t>(num(header, "ZORDER", 0));
        // Positions, occupied areas, the bounds and the count follow from
        // the shapes, whatever the header says.
        DrawObj_ComputeTreeBounds(tree);
        return tree;
    }

    DrawShape* shapeList(SgmlNode* parent, int depth, int level) {
        DrawShape* head = nullptr;
        DrawShape** tail = &head;
        for (SgmlNode* n = parent->firstChild; n && shapeCount_ < kJmlMaxShapes; n = n->next) {
            if (n->kind != SgmlKind::kElement) continue;
            const int kind = Jml_ShapeKindOfElement(t_.name(n));
            if (kind < 0) continue;
            if (DrawShape* s = shape(n, kind, depth, level)) {
                ++shapeCount_;
                *tail = s;
                tail = &s->next;
            }
        }
        return head;
    }

    DrawShape* shape(SgmlNode* n, int kind, int depth, int level) {
        SgmlNode* info = child(n, "DRAWCOMMONINFO");
        const std::int32_t w = std::clamp(num(info, "WIDTH", 0), 0, kJmlMaxLength);
        const std::int32_t h = std::clamp(num(info, "HEIGHT", 0), 0, kJmlMaxLength);
        DrawShape* s = DrawObj_NewShape(kind, w, h);
        if (!s) return nullptr;
        s->posX = clampLength(num(info, "POSX", 0));
        s->posY = clampLength(num(info, "POSY", 0));
        s->absX = clampLength(num(info, "ABSX", 0));
        s->absY = clampLength(num(info, "ABSY", 0));
        s->occupied = {clampLength(num(info, "OCCUPYX", 0)), clampLength(num(info, "OCCUPYY", 0)),
                       std::clamp(num(info, "XSIZE", 0), 0, kJmlMaxLength),
                       std::clamp(num(info, "YSIZE", 0), 0, kJmlMaxLength)};
        DrawAttrs& a = s->attrs;
        a.lineStyle = num(info, "SLINEKIND", 0);
        a.endKind = num(info, "MLINEKIND", 0);
        a.startKind = num(info, "ELINEKIND", 0);
        a.lineColor = num(info, "LINECOLOR", 0);
        a.lineThick = std::clamp(num(info, "LINETHICK", 0), 0, 1800);
        a.faceColor = num(info, "FACECOLOR", 0);
        a.tileKind = static_cast<std::uint32_t>(num(info, "TILEKIND", 0));
        a.tileColor = num(info, "TILECOLOR", 0);
        a.hMargin = std::clamp(num(info, "LEFTMARGIN", 0), 0, kJmlMaxLength);
        a.vMargin = std::clamp(num(info, "RIGHTMARGIN", 0), 0, kJmlMaxLength);
        std::uint32_t etc = 0;
        for (const auto& [name, bit] : Jml_DrawFlagNames())
            if (num(info, name, 0) != 0) etc |= bit;
        if (const std::int32_t word = num(info, "ETC", 0); word != 0)
            etc = static_cast<std::uint32_t>(word);
        // The blocks are flagged by what the file holds, not by its word.
        etc &=
            ~static_cast<std::uint32_t>(kEtcGradientBlock | kEtcRotationBlock | kEtcPictureBlock |
                                        kEtcHasText | kEtcEffectBlock | 0xF00000u);
        if (SgmlNode* r = child(info, "DRAWROTATION")) {
            etc |= kEtcRotationBlock;
            a.centre = {clampLength(num(r, "CENTERX", 0)), clampLength(num(r, "CENTERY", 0))};
            static constexpr const char* kParall[] = {"PARALL1", "PARALL2", "PARALL3",
                                                      "PARALL4", "PARALL5", "PARALL6"};
            for (std::size_t k = 0; k < 3; ++k)
                a.par[k] = {clampLength(num(r, kParall[2 * k], 0)),
                            clampLength(num(r, kParall[2 * k + 1], 0))};
        }
        if (SgmlNode* g = child(info, "DRAWGRADATION")) {
            DrawGradient& d = a.gradient;
            d.fromColor = num(g, "FROMCOLOR", 0);
            d.toColor = num(g, "TOCOLOR", 0);
            d.style = num(g, "STYLE", 0);
            d.angle = num(g, "ANGLE", 0) % 360;
            d.centreX = std::clamp(num(g, "CENTERX", 0), 0, 100);
            d.centreY = std::clamp(num(g, "CENTERY", 0), 0, 100);
            d.steps = std::clamp(num(g, "FRAME", 0), 0, 256);
            if (d.style != 0) etc |= kEtcGradientBlock;
        }
        if (SgmlNode* b = child(info, "DRAWBITMAP")) pictureFill(b, a, etc);
        a.etc = etc;
        switch (kind) {
            case kShapeLine:
                s->data.dirBits = static_cast<std::uint32_t>(num(n, "LINEINFO", 0)) & 3;
                break;
            case kShapeArc:
                s->data.dirBits = static_cast<std::uint32_t>(num(n, "ARCINFO", 0)) & 3;
                break;
            case kShapePoly:
            case kShapeCurve:
                points(n, *s);
                break;
            case kShapeEllipseFree: {
                std::vector<DrawPoint> ctrl;
                pointsOf(child(n, "DUMPCODE"), 2, ctrl);
                for (std::size_t k = 0; k < ctrl.size(); ++k) s->data.ctrl[k] = ctrl[k];
                break;
            }
            case kShapeTextBox:
                s->data.boxText = innerRing(n, depth);
                break;
            case kShapeGroup:
                if (level < kMaxShapeDepth) s->child = shapeList(n, depth, level + 1);
                break;
            default:
                break;
        }
        if (kind != kShapeTextBox)
            if (SgmlNode* text = child(n, "DRAWTEXT")) {
                a.text = innerRing(text, depth);
                if (a.text) a.etc |= kEtcHasText;
            }
        // A group holds shapes; one without any is left out.
        if ((kind == kShapeGroup && !s->child) || (kind == kShapeTextBox && !s->data.boxText)) {
            DrawObj_FreeShapes(s, 0);
            return nullptr;
        }
        return s;
    }

    // A picture fill names a file: a linked one keeps its name; an
    // embedded one named a temporary file of the program that wrote it,
    // which the markup does not carry, so the fill is left out.
    void pictureFill(SgmlNode* b, DrawAttrs& a, std::uint32_t& etc) const {
        const std::int32_t type = num(b, "TYPE", 0);
        const std::string name = Code_HStrToUtf8(Jml_DecodeText(attr(b, "NAME"), code_));
        if (type != kFillLinked || name.empty() || name.size() >= a.fill.name.size()) return;
        DrawPictureFill& f = a.fill;
        f.left = clampLength(num(b, "LEFT", 0));
        f.top = clampLength(num(b, "TOP", 0));
        f.right = clampLength(num(b, "RIGHT", 0));
        f.bottom = clampLength(num(b, "BOTTOM", 0));
        std::copy(name.begin(), name.end(), f.name.begin());
        f.type = kFillLinked;
        etc |= kEtcPictureBlock;
    }

    // Points as x then y, four bytes little-endian each, at most count.
    void pointsOf(SgmlNode* dump, std::size_t count, std::vector<DrawPoint>& out,
                  std::vector<std::uint8_t>* rest = nullptr) const {
        std::vector<std::uint8_t> bytes;
        if (!hexRun(dump, count * 9, bytes)) return;
        auto word = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (int b = 0; b < 4; ++b)
                v |= std::uint32_t{bytes[at + static_cast<std::size_t>(b)]} << (8 * b);
            return clampLength(static_cast<std::int32_t>(v));
        };
        std::size_t at = 0;
        for (; out.size() < count && at + 8 <= bytes.size(); at += 8)
            out.push_back({word(at), word(at + 4)});
        if (rest) rest->assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    }

    // A polygon's or a curve's points; a curve with a straight segment
    // among its point kinds is a mixed polygon.
    void points(SgmlNode* n, DrawShape& s) const {
        const auto count =
            static_cast<std::size_t>(std::clamp(num(n, "POINTNUM", 0), 0, kJmlMaxPoints));
        std::vector<std::uint8_t> kinds;
        pointsOf(child(n, "DUMPCODE"), count, s.data.vertices, &kinds);
        const std::size_t read = s.data.vertices.size();
        s.data.kinds.assign(read, s.type == kShapeCurve ? 1 : 0);
        if (s.type != kShapeCurve) return;
        for (std::size_t i = 0; i < read && i < kinds.size(); ++i) {
            s.data.kinds[i] = kinds[i];
            if (kinds[i] == 0) s.type = kShapeMixed;
        }
    }

    void line(SgmlNode* c, FloatObj& o) const {
        SgmlNode* d = child(c, "DATA");
        o.captionPos = clampLength(num(d, "SX", 0));
        o.number = clampLength(num(d, "SY", 0));
        o.x2 = clampLength(num(d, "EX", 0));
        o.y2 = clampLength(num(d, "EY", 0));
        o.lineWidth = std::clamp(num(d, "SIZE", kDefaultLineWidth), 0, 1800);
        Ctrl_ObjNormalizeLine(&o);
    }

    SgmlTree& t_;
    int code_ = 1;
    std::array<std::unordered_map<std::int32_t, std::int32_t>, kFontGroups> fonts_;
    std::unordered_map<std::int32_t, std::int32_t> styles_;
    CharShape styleChar_;
    bool failed_ = false;
    std::int32_t shapeCount_ = 0;
};

void dropRead(Paragraph* first, Paragraph* stop) {
    while (first->next != stop && first->next != first) {
        first->next->breakFlags = 0;
        Para_UnlinkFree(nullptr, first->next, 0);
    }
}

// Joins the paragraphs read between before and after to the text: the
// caret's paragraph takes the first one's text (and, when it was empty,
// its style and shapes), the last one takes what followed the caret.
// Answers where the text read ends; false (with the pending error) when a
// paragraph would grow past what a text block holds.
bool join(Paragraph* before, Paragraph* after, TextPos* end) {
    Paragraph* lastRead = after->prev;
    const std::int32_t following = after->length;
    Paragraph* final = lastRead == before || lastRead == before->next ? before : lastRead;
    bool ok = true;
    if (lastRead == before) {
        ok = Para_MergeNextMain(before, 0) != 0;
    } else {
        ok = Para_MergeNextMain(lastRead, 0) != 0;
        Paragraph* first = before->next;
        if (before->length == 1 && before->ctrlBits == 0) {
            std::swap(static_cast<ParaHeader&>(*before), static_cast<ParaHeader&>(*first));
            std::swap(before->number, first->number);
            // What named the paragraph read (the laid-out pages, the
            // first place to lay out again) names the one that took it.
            Text_RepointParagraph(first, before, 0);
            Para_UnlinkFree(nullptr, first, 0);
        } else {
            ok = Para_MergeNextMain(before, 0) != 0 && ok;
        }
    }
    *end = {final, std::max(0, final->length - following)};
    return ok;
}

// A message of the markup's texts: "%d" takes the number, then "%s" the
// name, so that neither is searched again.
std::string markupText(int id, const char* fallback, const std::string& name, long long n) {
    std::string text = Model_Text(id, fallback);
    if (const auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// Input that ends inside a tag (a "<" that starts markup and no ">"
// after it) was cut there: the part of the tag is dropped.
bool dropCutTag(std::string& bytes) {
    const std::size_t open = bytes.rfind('<');
    if (open == std::string::npos || bytes.find('>', open) != std::string::npos) return false;
    const char next = open + 1 < bytes.size() ? bytes[open + 1] : '/';
    if (!std::isalpha(static_cast<unsigned char>(next)) && next != '/' && next != '!') return false;
    bytes.resize(open);
    return true;
}

// Why the parse failed, with the file's name.
void raiseParseFailure(const std::string& what, const SgmlTree& tree) {
    if (tree.errorCode == 18) {
        L20_SetErrorText(markupText(kTextEndTag,
                                    "%s cannot be read as markup: the end tag on line %d closes "
                                    "no element open there.",
                                    what, tree.errorLine));
        return;
    }
    L20_SetErrorText(markupText(kTextTooLarge,
                                "%s cannot be read as markup: it is larger than this program "
                                "reads.",
                                what, 0));
}

std::unique_ptr<SgmlStream> openInput(const JmlReadRequest& request) {
    if (!request.path.empty()) return SgmlStream_OpenFile(request.path);
    return SgmlStream_FromMemory(request.bytes);
}

// Captions read here are laid out as one is when its editing ends: else
// a caption had no height and did not show until it was edited.
void layOutCaptions() {
    int result = 0;
    Doc_WalkTextRange(
        [](int code, HChar* unit, Paragraph*, std::int32_t) {
            if (code == kCtrlBox || code == kCtrlImage) {
                FloatObj* o = Ctrl_Obj(unit);
                if (o && o->text && (o->text->next != o->text || o->text->length > 1))
                    Layout_ReflowBoxText(o);
            }
            return kWalkContinue | kWalkDescend;
        },
        &result, nullptr);
}

}  // namespace

bool Jml_IsMarkup(std::span<const std::uint8_t> start) {
    std::size_t i = 0;
    while (i < start.size() &&
           (start[i] == ' ' || start[i] == '\t' || start[i] == '\r' || start[i] == '\n'))
        ++i;
    std::string head;
    for (; i < start.size() && head.size() < 20; ++i)
        head += static_cast<char>(std::toupper(start[i]));
    return head.starts_with("<!DOCTYPE DOVIZ") || head.starts_with("<DOVIZ");
}

int Jml_ReadDocument(const JmlReadRequest& request) {
    if (!Doc_RequireCurrent()) return 0;
    const std::string what = request.path.empty() ? std::string("markup") : request.path;
    auto opened = openInput(request);
    if (!opened) {
        Sgml_ReportError(35, 2, "in Main", "", 0);
        if (!request.path.empty())
            DocFile_ExplainReadFailure(request.path);
        else
            L20_SetErrorStr(kErrBadDocFile, what);
        return 0;
    }
    std::string bytes = opened->takeBytes();
    const bool cutInTag = dropCutTag(bytes);
    SgmlStream stream(std::move(bytes));
    SgmlTree tree;
    if (!Sgml_ParseStream(stream, tree, SgmlMode::kStrict)) {
        raiseParseFailure(what, tree);
        return 0;
    }
    L20_BusyBeginWait(1);
    Paragraph* before = g_caret->para;
    const bool wasEmpty = g_docInfo->body->next == g_docInfo->body && g_docInfo->body->length == 1;
    int ok = Para_SplitAtCaret();
    if (ok) {
        Paragraph* after = before->next;
        Paragraph* last = before;
        Reader reader(tree);
        ok = reader.read(request.head, before, &last, cutInTag);
        if (!ok) {
            dropRead(before, after);
            // The caret's paragraph was split from itself: it fits again.
            static_cast<void>(Para_MergeNextMain(before, 0));
            if (reader.cutBeforeText())
                L20_SetErrorText(markupText(kTextNothingRead,
                                            "%s was cut short before any of its text: nothing "
                                            "could be read.",
                                            what, 0));
            if (!L20_GetError()) L20_SetErrorStr(kErrBadDocFile, what);
        } else {
            if (reader.cut())
                L20_SetErrorText(markupText(kTextCut,
                                            "%s ends before its markup is closed: the file was "
                                            "cut short. What it holds up to the cut was read.",
                                            what, 0));
            TextPos end;
            // Text read stays even when a paragraph could not take what
            // followed the caret; the model said why.
            if (!join(before, after, &end)) ok = 0;
            Para_Renumber(g_docInfo->body, g_docInfo->body);
            // A document opened stands at its start; inserted text is
            // followed by the caret, as typed text is.
            if (wasEmpty && request.head == JmlHead::kApply)
                Caret_DoSetPos(g_docInfo->body, 0);
            else
                Caret_DoSetPos(end.para, std::clamp(end.index, 0, end.para->length - 1));
            // Before the rescan lays the lines out: a line holding a
            // captioned object is as tall as the object with its caption.
            layOutCaptions();
            Ctrl_RescanFrom(g_docInfo->body, wasEmpty ? kRescanOpen : kRescanInsert, 255, 0);
            if (Doc_UpdatePageGeom())
                LayoutText_ReflowParaList(g_docInfo->body, g_pageGeom->columnWidth,
                                              NoWrap::kNo);
        }
    }
    L20_BusyEnd();
    return ok;
}
