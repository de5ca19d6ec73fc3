// Saving as a web page: the body's paragraphs with their bold, italic and
// underlined runs, tables and pictures, the pictures written beside the
// page as GIF or JPEG files under plain names of the page's folder.
#include "files/html/html_export.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "files/html/converters.h"
#include "files/html/web_styles.h"
#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/text/code_types.h"
#include "files/text/text_file.h"
#include "files/text/text_links.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/marks/hyperlinks.h"
#include "model/objects/float_obj.h"
#include "model/page_background.h"
#include "model/page_setup.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/ole/ole_presentation.h"
#include "platform/charcode/code_library.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/picture/picture.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPixelsPerUnit = 96.0 / 1800.0;
int g_viewCounter = 0;

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string extensionOf(const std::string& path) {
    const std::string leaf = Path_Leaf(path);
    const std::size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? std::string() : upper(leaf.substr(dot));
}

const char* charsetOf(int code) {
    switch (code) {
        case 0:
            return "johab";
        case 5:
            return "iso-2022-jp";
        case 6:
            return "shift_jis";
        case 8:
            return "gbk";
        case 9:
            return "big5";
        case 3:
            return "utf-8";
        default:
            return "euc-kr";
    }
}

// The colour each text colour is drawn in, as RGB: black, blue, green,
// cyan, red, magenta, yellow, white, and grey and the bright ones again.
constexpr std::uint32_t kTextRgb[16] = {0x000000, 0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFF00FF,
                                        0xFFFF00, 0xFFFFFF, 0x808080, 0x0000FF, 0x008000, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

std::string cssColour(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFF);
    return text;
}

// Lengths in points (1800 units to the inch, 72 points).
std::string points(std::int32_t units) {
    char text[32];
    std::snprintf(text, sizeof text, "%gpt", units / 25.0);
    return text;
}

// A style's name as a class name: letters, digits (any script), "-" and
// "_"; every other character becomes "_".
std::string className(const std::string& utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        out += std::isalnum(u) || u >= 0x80 || c == '-' || c == '_' ? c : '_';
    }
    if (out.empty() || std::isdigit(static_cast<unsigned char>(out[0])) || out[0] == '-')
        out.insert(0, "s_");
    return out;
}

// A paragraph shape as CSS: alignment, margins, indent, spacing, line
// spacing and border.
std::string paraCss(const ParaShape& ps) {
    std::string css;
    if (ps.align == kAlignCenter) css += "text-align:center;";
    if (ps.align == kAlignRight) css += "text-align:right;";
    if (ps.align == kAlignJustified || ps.align == kAlignDistributed) css += "text-align:justify;";
    if (ps.leftMargin) css += "margin-left:" + points(ps.leftMargin) + ";";
    if (ps.rightMargin) css += "margin-right:" + points(ps.rightMargin) + ";";
    if (ps.indent) css += "text-indent:" + points(ps.indent) + ";";
    css += "margin-top:" + points(ps.spaceBefore) + ";";
    css += "margin-bottom:" + points(ps.spaceAfter) + ";";
    if (ps.lineSpacing & 0x80000000)
        css += "line-height:" + points(ps.lineSpacing & 0x7FFFFFFF) + ";";
    else if (ps.lineSpacing > 0)
        css += "line-height:" + std::to_string(ps.lineSpacing) + "%;";
    if (ps.borderLine) {
        static constexpr const char* kKinds[] = {"1px solid", "2px solid", "1px dotted",
                                                 "3px double"};
        const std::string line = std::string(kKinds[(ps.borderLine - 1) % 4]) + " #000000;";
        static constexpr std::pair<int, const char*> kSides[] = {{0x40, "border-top:"},
                                                                 {0x80, "border-bottom:"},
                                                                 {0x10, "border-left:"},
                                                                 {0x20, "border-right:"}};
        const bool anySide = (ps.borderBits & 0xF0) != 0;
        for (const auto& [bit, side] : kSides)
            if (!anySide || (ps.borderBits & bit)) css += side + line;
    }
    return css;
}

class HtmlWriter {
  public:
    HtmlWriter(const std::string& path, int code, int purpose, bool clip = false)
        : folder_(Path_Folder(path)), code_(code), purpose_(purpose), clip_(clip) {
        stem_ = fs::path(Path_Leaf(path)).stem().string().substr(0, 5);
        if (stem_.empty()) stem_ = "page";
    }

    std::string run() {
        std::string title;
        {
            const HChar* t = g_docInfo->summary[0];
            HString units;
            for (int i = 0; i < kSummaryUnits && t[i]; ++i) units.push_back(t[i]);
            title = escape(units);
        }
        if (!clip_) {
            ring(g_docInfo->body, 0);
        } else {
            // A copy's paragraphs follow the scrap's empty anchor.
            Paragraph* body = g_docInfo->body;
            for (Paragraph* p = body->next; p != body; p = p->next) styledParagraph(p, 0);
            closeStyle();
            closeLists();
        }
        notes();
        // The page background comes after the body's pictures, as the
        // last of the list.
        const std::string background = clip_ ? std::string() : backgroundStyle();
        out_ = std::string("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"") + charsetOf(code_) +
               "\">\n<title>" + title + "</title>\n" + styleSheet() + "</head>\n<body" +
               background + ">\n" + out_ + "</body>\n</html>\n";
        return out_;
    }

    const std::vector<HtmlPicture>& pictures() const { return pictures_; }

    // A file name as a relative URL in an attribute: what a URL or the
    // attribute would take for syntax is escaped.
    static std::string urlOf(const std::string& name) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : name) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || u >= 0x80 || c == '.' || c == '-' || c == '_' || c == '~') {
                out += c;
            } else {
                out += '%';
                out += kHex[u >> 4];
                out += kHex[u & 15];
            }
        }
        return out;
    }

  private:
    // Text in the page's code; what the code lacks as a character reference.
    std::string escape(HStringView text) {
        std::string out;
        for (const HChar ch : text) {
            if (ch == '<')
                out += "&lt;";
            else if (ch == '>')
                out += "&gt;";
            else if (ch == '&')
                out += "&amp;";
            else if (ch == '"')
                out += "&quot;";
            else if (ch < 128)
                out += static_cast<char>(ch);
            else
                character(ch, &out);
        }
        return out;
    }

    void character(HChar ch, std::string* out) {
        if (code_ == kHtmlUtf8) {
            std::uint8_t b[4];
            const int n = Code_ToUtf8(ch, b);
            out->append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
            return;
        }
        bool lacking = false;
        const std::uint32_t form = Util_CharFromInternal(ch, code_, &lacking);
        if (!lacking && form > 0) {
            if (form > 0xFF) *out += static_cast<char>(form >> 8);
            *out += static_cast<char>(form & 0xFF);
            return;
        }
        if (const auto u = Code_TryToUnicode(ch))
            *out += "&#" + std::to_string(static_cast<unsigned>(*u)) + ";";
        else
            *out += "?";
    }

    void ring(Paragraph* head, int depth, const char* cls = nullptr) {
        const std::string keptStyle = std::exchange(styleOpen_, std::string());
        auto keptLists = std::exchange(lists_, {});
        for (Paragraph* p = head; p;) {
            styledParagraph(p, depth, cls);
            p = p->next == head ? nullptr : p->next;
        }
        closeStyle();
        closeLists();
        styleOpen_ = keptStyle;
        lists_ = std::move(keptLists);
    }

    // Paragraphs of a named style stand in a division of the style's
    // class, which readers that know no style sheet keep as a name; those
    // of a web style are the heading or list item the style stands for.
    void styledParagraph(Paragraph* p, int depth, const char* cls = nullptr) {
        const int web = webStyleOf(p->style);
        if (WebStyle_ListDepth(web) > 0) {
            closeStyle();
            listItem(p, web, depth);
            return;
        }
        closeLists();
        if (WebStyle_IsHeading(web)) {
            closeStyle();
            const std::string tag = "h" + std::to_string(web - kWebHeading1 + 1);
            paragraph(p, depth, {"<" + tag + alignAttr(p) + ">", "</" + tag + ">\n", 0, true});
            return;
        }
        const std::string name = styleClass(p->style);
        if (name != styleOpen_) {
            closeStyle();
            if (!name.empty()) out_ += "<div class=\"" + name + "\">\n";
            styleOpen_ = name;
        }
        std::string open = "<p";
        if (cls) open += std::string(" class=\"") + cls + "\"";
        if (const std::string css = paraCss(*Para_GetParaShape(p)); !css.empty())
            open += " style=\"" + css + "\"";
        paragraph(p, depth, {open + ">", "</p>\n"});
    }

    // The web style a paragraph's style is (by its name), 0 for none.
    int webStyleOf(std::int32_t style) {
        if (style <= 0 || !g_styles || style >= g_styles->count) return kWebNone;
        const auto known = webStyles_.find(style);
        if (known != webStyles_.end()) return known->second;
        const StyleEntry& e = g_styles->entries[style];
        const int n = WebStyle_OfName(std::string(e.name, strnlen(e.name, sizeof e.name)));
        webStyles_[style] = n;
        return n;
    }

    // A heading's or an item's alignment, the one thing its tag does not say.
    static std::string alignAttr(const Paragraph* p) {
        const ParaShape* ps = Para_GetParaShape(p);
        if (ps->align == kAlignCenter) return " style=\"text-align:center;\"";
        if (ps->align == kAlignRight) return " style=\"text-align:right;\"";
        return {};
    }

    // --- Lists ------------------------------------------------------------------------------

    struct OpenList {
        bool numbered;
        bool itemOpen;
    };

    // The bullet or number an item's text starts with (the web page's
    // own, which the list draws again): its length, and the number.
    static std::int32_t marker(const Paragraph* p, bool numbered, long* number) {
        const HChar* text = Para_Text(p);
        const std::int32_t n = p->length - 1;
        if (!numbered) return n >= 2 && text[0] == 0x2022 && text[1] == ' ' ? 2 : 0;
        std::int32_t i = 0;
        long value = 0;
        while (i < n && i < 6 && text[i] >= '0' && text[i] <= '9')
            value = value * 10 + (text[i++] - '0');
        if (i == 0 || i + 1 >= n || text[i] != '.' || text[i + 1] != ' ') return 0;
        *number = value;
        return i + 2;
    }

    void closeList() {
        if (lists_.back().itemOpen) out_ += "</li>\n";
        out_ += lists_.back().numbered ? "</ol>\n" : "</ul>\n";
        lists_.pop_back();
    }

    void closeLists() {
        while (!lists_.empty()) closeList();
    }

    // An item of a web list style: the lists around it opened or closed to
    // its depth, its bullet or number left to the list.
    void listItem(Paragraph* p, int web, int depth) {
        const auto level = static_cast<std::size_t>(WebStyle_ListDepth(web));
        const bool numbered = WebStyle_IsNumbered(web);
        long number = 1;
        const std::int32_t skip = marker(p, numbered, &number);
        while (lists_.size() > level) closeList();
        if (lists_.size() == level && lists_.back().numbered != numbered) closeList();
        while (lists_.size() < level) {
            if (!lists_.empty() && !lists_.back().itemOpen) {
                out_ += "<li>";
                lists_.back().itemOpen = true;
            }
            std::string open = numbered ? "<ol" : "<ul";
            if (numbered && lists_.size() + 1 == level && number != 1)
                open += " start=\"" + std::to_string(number) + "\"";
            out_ += open + ">\n";
            lists_.push_back({numbered, false});
        }
        if (lists_.back().itemOpen) out_ += "</li>\n";
        lists_.back().itemOpen = true;
        // The item stays open for a list inside it.
        out_ += "<li" + alignAttr(p) + ">";
        paragraph(p, depth, {"", "", skip, true});
    }

    void closeStyle() {
        if (!styleOpen_.empty()) out_ += "</div>\n";
        styleOpen_.clear();
    }

    // The class of a style other than the normal one; empty for that.
    std::string styleClass(std::int32_t style) {
        if (style <= 0 || !g_styles || style >= g_styles->count) return {};
        usedStyles_.insert(style);
        return className(std::string(g_styles->entries[style].name));
    }

    // The styles the text uses, each as its class's rules.
    std::string styleSheet() const {
        if (usedStyles_.empty()) return {};
        std::string css = "<style>\n";
        for (const std::int32_t i : usedStyles_) {
            const StyleEntry& st = g_styles->entries[i];
            css += "." + className(std::string(st.name)) + " p {";
            if (const ParaShape* ps = ParaShape_Get(st.paraShape)) css += paraCss(*ps);
            if (const CharShape* cs = CharShape_Get(st.charShape)) css += charCss(*cs);
            css += "}\n";
        }
        return css + "</style>\n";
    }

    static std::string charCss(const CharShape& cs) {
        std::string css;
        if (cs.size > 0) css += "font-size:" + points(cs.size) + ";";
        if (cs.attrs & kAttrBold) css += "font-weight:bold;";
        if (cs.attrs & kAttrItalic) css += "font-style:italic;";
        if (cs.attrs & kAttrUnderline) css += "text-decoration:underline;";
        if (cs.color != 0) css += "color:" + cssColour(kTextRgb[cs.color & 15]) + ";";
        return css;
    }

    // How a paragraph goes out: its start and end tags, the units of its
    // start left out, and whether its style's look is the tag's.
    struct ParaTags {
        std::string open;
        std::string close;
        std::int32_t skip = 0;
        bool styled = false;
    };

    void paragraph(Paragraph* p, int depth, const ParaTags& tags) {
        // The paragraph opens with its first content: one that holds only a
        // table or a captioned picture leaves no empty paragraph behind.
        const ParaState outer = std::exchange(para_, ParaState{tags.open, tags.close});
        const CharShape* base = nullptr;
        if (tags.styled) base = CharShape_Get(g_styles->entries[p->style].charShape);
        runs(p, depth, {tags.skip, base, false});
        if (para_.written || !para_.objects) {
            openParagraph();
            out_ += para_.close;
        }
        para_ = outer;
    }

    // What a paragraph's runs say: the units left out at its start, the
    // look its tag gives already (a web style's), and whether they are a
    // link's words, whose colour and underline are the link's look.
    struct RunContext {
        std::int32_t skip = 0;
        const CharShape* base = nullptr;
        bool link = false;
    };

    // A run's look as tags: what differs from the base (or from plain
    // text).
    static std::pair<std::string, std::string> runTags(const CharShape& cs, const RunContext& rc) {
        std::string o, c, css;
        const std::int32_t plainSize = rc.base ? rc.base->size : 250;
        const std::int32_t given = rc.base ? rc.base->attrs : 0;
        if (cs.size != plainSize && cs.size > 0) css += "font-size:" + points(cs.size) + ";";
        if (cs.color != 0 && !rc.link) css += "color:" + cssColour(kTextRgb[cs.color & 15]) + ";";
        if (!css.empty()) {
            o += "<span style=\"" + css + "\">";
            c = "</span>" + c;
        }
        for (const auto& [bit, tag] :
             {std::pair{kAttrBold, "b"}, {kAttrItalic, "i"}, {kAttrUnderline, "u"}}) {
            if (!(cs.attrs & bit) || (given & bit) || (rc.link && bit == kAttrUnderline)) continue;
            o += std::string("<") + tag + ">";
            c = std::string("</") + tag + ">" + c;
        }
        return {o, c};
    }

    void runs(Paragraph* p, int depth, const RunContext& rc) {
        // A link's words in this paragraph say what differs from its look.
        const CharShape* keptBase = std::exchange(runBase_, rc.base);
        const HChar* text = Para_Text(p);
        HString run;
        int runShape = -1;
        auto flush = [&]() {
            if (run.empty()) return;
            const auto [o, c] = runTags(*CharShape_Get(runShape), rc);
            openParagraph();
            out_ += o + escape(run) + c;
            run.clear();
        };
        for (std::int32_t i = std::max(0, rc.skip); i < p->length - 1;) {
            const HChar ch = text[i];
            if (Ctrl_IsControl(ch)) {
                flush();
                if (ch == 9) run.push_back(' ');
                if ((ch == kCtrlBox || ch == kCtrlImage) && depth < 4)
                    if (FloatObj* o = Ctrl_Obj(text + i)) object(*o, depth);
                if (ch == kCtrlFootnote && depth < 4) noteMark(text + i);
                if (const HString shown = Ctrl_WrittenText(text + i); !shown.empty()) {
                    runShape = Para_CharShapeAt(p, i);
                    run += shown;
                    flush();
                }
                i += std::max(1, Ctrl_UnitLength(ch));
                continue;
            }
            const int shape = Para_CharShapeAt(p, i);
            if (shape != runShape) {
                flush();
                runShape = shape;
            }
            run.push_back(ch);
            ++i;
        }
        flush();
        runBase_ = keptBase;
    }

    // What is written of the paragraph being written.
    struct ParaState {
        std::string open;      // its start tag
        std::string close = "</p>\n";
        bool written = false;  // the start tag is out, the end tag not yet
        bool objects = false;  // a table or a caption ended it on the way
    };

    void openParagraph() {
        if (para_.written) return;
        out_ += para_.open;
        para_.written = true;
    }

    // A table or a caption ends the paragraph's text so far; the rest of
    // it opens again.
    void breakParagraph() {
        if (para_.written) out_ += para_.close;
        para_.written = false;
        para_.objects = true;
    }

    // A note's mark, a link to its text at the end of the page.
    void noteMark(const HChar* unit) {
        const NoteBlock* n = Ctrl_DataAs<NoteBlock>(unit);
        if (!n || !n->text) return;
        notes_.push_back(n);
        const std::string id = std::to_string(notes_.size());
        openParagraph();
        out_ += "<sup><a href=\"#fn" + id + "\" id=\"fnref" + id + "\">" +
                escape(Ctrl_NumberText(kCtrlFootnote, n->number)) + "</a></sup>";
    }

    // The notes' texts after the text, each linked back to its mark.
    void notes() {
        if (notes_.empty()) return;
        out_ += "<div class=\"footnotes\">\n<hr>\n<ol>\n";
        // A note's text may hold notes of its own: they join the list.
        for (std::size_t k = 0; k < notes_.size(); ++k) {
            const std::string id = std::to_string(k + 1);
            out_ += "<li id=\"fn" + id + "\">\n";
            ring(notes_[k]->text, 1);
            out_ += "<p><a href=\"#fnref" + id + "\">&#8617;</a></p>\n</li>\n";
        }
        out_ += "</ol>\n</div>\n";
    }

    // An object's caption: paragraphs of their own after it.
    void caption(FloatObj& o, int depth) {
        Paragraph* text = o.text;
        if (!text || (text->next == text && text->length <= 1)) return;
        breakParagraph();
        ring(text, depth + 1, "caption");
    }

    void object(FloatObj& o, int depth) {
        if (o.code == kCtrlImage) {
            // A caption's words are also the picture's, for whoever cannot
            // see it.
            if (const std::string img = pictureTag(o); !img.empty()) {
                openParagraph();
                out_ += img;
            }
            caption(o, depth);
            return;
        }
        if (o.box.kind == kBoxHyperText) {
            link(o, depth);
            caption(o, depth);
            return;
        }
        if (o.box.kind != kBoxTable) {
            // A text box's text, then its caption.
            breakParagraph();
            for (const TableCell& c : o.box.cells)
                if (c.text) ring(c.text, depth + 1);
            caption(o, depth);
            return;
        }
        // Rows by the cells' tops, cells left to right.
        std::map<std::int32_t, std::vector<const TableCell*>> rows;
        for (const TableCell& c : o.box.cells)
            if (c.inUse) rows[c.y].push_back(&c);
        breakParagraph();
        out_ += "<table border=\"1\" style=\"border-collapse:collapse\">\n";
        for (auto& [y, cells] : rows) {
            std::sort(cells.begin(), cells.end(),
                      [](const TableCell* a, const TableCell* b) { return a->x < b->x; });
            out_ += "<tr>";
            for (const TableCell* c : cells) {
                out_ += "<td>";
                if (c->text) ring(c->text, depth + 1);
                out_ += "</td>";
            }
            out_ += "</tr>\n";
        }
        out_ += "</table>\n";
        caption(o, depth);
    }

    // A hyperlink box: its words (and pictures) in the line, as a link to
    // its address, or to its document and bookmark.
    void link(FloatObj& o, int depth) {
        const std::string href = linkAddress(o);
        openParagraph();
        if (!href.empty()) out_ += "<a href=\"" + href + "\">";
        bool first = true;
        for (const TableCell& c : o.box.cells) {
            for (Paragraph* q = c.text; q; q = q->next == c.text ? nullptr : q->next) {
                if (!first) out_ += ' ';
                first = false;
                runs(q, depth + 1, {0, runBase_, true});
            }
        }
        if (!href.empty()) out_ += "</a>";
    }

    // The link's target as a URL in an attribute: an address as it is
    // (what a URL cannot hold escaped), a document beside the page by its
    // name and any other by its file URL, a bookmark after "#".
    std::string linkAddress(const FloatObj& o) const {
        LinkRec rec;
        if (!Mark_LinkOf(o, &rec)) return {};
        std::string target;
        if (rec.kind == kLinkAddress) {
            target = rec.path;
        } else if (!rec.path.empty()) {
            target = Path_Folder(rec.path) == folder_ ? Path_Leaf(rec.path) : "file://" + rec.path;
        }
        // The document's start is the page's own top: no mark of that name.
        if (rec.kind != kLinkAddress && !Mark_IsEmptyName(MarkName(rec.bookmark)))
            target += "#" + Code_HStrToUtf8(rec.bookmark);
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : target) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '&')
                out += "&amp;";
            else if (u <= ' ' || u >= 0x7F || c == '"' || c == '<' || c == '>')
                out += std::string("%") + kHex[u >> 4] + kHex[u & 15];
            else
                out += c;
        }
        return out;
    }

    // The picture's element, its caption's words as its words; empty when
    // the picture cannot be written.
    std::string pictureTag(FloatObj& o) {
        // A copy has no folder to put its pictures in.
        if (clip_) return {};
        HtmlPicture entry;
        entry.kind = o.pic.source;
        if (o.pic.source == kPicEmbedded)
            entry.source = Pic_EmbeddedPath(&o);
        else if (o.pic.source == kPicLinked)
            entry.source = Pic_FindLinkedFile(Pic_SourceName(&o));
        else if (o.pic.source == kPicOle)
            entry.source = objectBitmap(o);
        else if (o.pic.source == kPicDrawing && g_textFileLink->htmlDrawings())
            entry.source = drawingBitmap(o);
        if (entry.source.empty()) return {};  // a picture that cannot be found is left out
        // Two pictures of one file make one entry; names differing in
        // case are two files here.
        auto same = std::find_if(pictures_.begin(), pictures_.end(),
                                 [&](const HtmlPicture& p) { return p.source == entry.source; });
        if (same == pictures_.end()) {
            name(entry);
            pictures_.push_back(entry);
            same = pictures_.end() - 1;
        }
        // Rounded: a page's pixels read in as lengths come out as they were.
        const int w = static_cast<int>(std::lround(o.geom.innerWidth * kPixelsPerUnit));
        const int h = static_cast<int>(std::lround(o.geom.innerHeight * kPixelsPerUnit));
        std::string tag = "<img src=\"" + urlOf(same->fileName) + "\"";
        if (w > 0 && h > 0)
            tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
        return tag + " alt=\"" + escape(captionWords(o)) + "\">";
    }

    // A caption's words on one line: its paragraphs' texts and the texts
    // its controls show (a number), paragraphs joined by a blank.
    static HString captionWords(const FloatObj& o) {
        HString words;
        Paragraph* head = o.text;
        for (Paragraph* q = head; q; q = q->next == head ? nullptr : q->next) {
            if (q != head && !words.empty()) words.push_back(' ');
            const HChar* text = Para_Text(q);
            for (std::int32_t i = 0; i < q->length - 1;) {
                const HChar ch = text[i];
                if (!Ctrl_IsControl(ch)) {
                    words.push_back(ch);
                    ++i;
                    continue;
                }
                if (ch == 9) words.push_back(' ');
                words += Ctrl_WrittenText(text + i);
                i += std::max(1, Ctrl_UnitLength(ch));
            }
        }
        return words;
    }

    // An embedded object as a bitmap of its frame, drawn from its cached
    // picture into the private temporary folder; empty when it has none.
    std::string objectBitmap(FloatObj& o) {
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "$$DR%04d.BMP", ++drawings_);
        const std::string path = L20_GetDir(kDirTemp) + leaf;
        ErrorScope quiet;  // an object that cannot be drawn is left out
        return Ole_DrawPicture(&o, path) ? path : std::string();
    }

    // A drawing as a bitmap of itself at 120 pixels an inch, as an
    // object's is, in the private temporary folder; empty when it cannot
    // be drawn.
    std::string drawingBitmap(FloatObj& o) {
        DrawTree* tree = DrawObj_TreeOf(&o);
        PicBitmap bitmap;
        ErrorScope quiet;  // a drawing that cannot be drawn is left out
        if (!tree ||
            !DrawObj_RenderToBitmap(tree, &bitmap.argb, &bitmap.width, &bitmap.height, 120) ||
            bitmap.width <= 0 || bitmap.height <= 0)
            return {};
        // The surface starts white: every pixel is the picture's.
        for (std::uint32_t& px : bitmap.argb) px |= 0xFF000000u;
        char leaf[32];
        std::snprintf(leaf, sizeof leaf, "$$DR%04d.BMP", ++drawings_);
        const std::string path = L20_GetDir(kDirTemp) + leaf;
        return L20_PicWriteFile(path, bitmap, "BMP", 0) ? path : std::string();
    }

    // The body's style for the document's page background: its colour, and
    // its picture written beside the page like the others (tiled, as a web
    // page repeats it; the placements of paper pages do not carry over).
    std::string backgroundStyle() {
        const PageBackground bg = PageBg_Current();
        std::string style;
        // The page border around the text, at its distances from it.
        if (const std::int32_t kind = g_docInfo->pageSetup[kPsBorderKind]; kind >= 1 && kind <= 4) {
            static constexpr const char* kKinds[] = {"1px solid", "2px solid", "1px dotted",
                                                     "3px double"};
            style += std::string("border:") + kKinds[kind - 1] + " #000000;padding:";
            for (const int side : {2, 1, 3, 0})
                style +=
                    points(g_docInfo->pageSetup[kPsBorderDistance + side]) + (side ? " " : ";");
        }
        if (bg.hasColour()) {
            char colour[16];
            const auto c = static_cast<std::uint32_t>(bg.colour);
            std::snprintf(colour, sizeof colour, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF,
                          (c >> 16) & 0xFF);
            style += std::string("background-color:") + colour + ";";
        }
        if (bg.hasPicture()) {
            HtmlPicture entry;
            entry.kind = bg.storage == kBgStorageKept ? kPicEmbedded : kPicLinked;
            entry.source = PageBg_PictureFile(bg);
            if (!entry.source.empty() && fs::exists(entry.source)) {
                name(entry);
                pictures_.push_back(entry);
                style += "background-image:url(\"" + urlOf(entry.fileName) + "\");";
            }
        }
        return style.empty() ? std::string() : " style=\"" + style + "\"";
    }

    // The output name: a GIF or JPEG keeps its own base name; any other
    // picture, and every embedded one, gets a new name ending ".gif" (or
    // its own ".jpg"/".gif") that no file of the folder has yet.
    void name(HtmlPicture& e) {
        const std::string ext = extensionOf(e.source);
        const bool web = ext == ".GIF" || ext == ".JPG" || ext == ".JPEG";
        if (e.kind != kPicEmbedded && web) {
            e.fileName = Path_Leaf(e.source);
        } else {
            const std::string newExt = web ? (ext == ".GIF" ? ".gif" : ".jpg") : ".gif";
            do {
                char base[64];
                if (purpose_ == 2)
                    std::snprintf(base, sizeof base, "VIEW%04d", ++g_viewCounter);
                else
                    std::snprintf(base, sizeof base, "%s%03d", stem_.c_str(), ++counter_);
                e.fileName = base + newExt;
            } while (fs::exists(folder_ + e.fileName) || taken(e.fileName));
        }
        // Names are plain names of the page's folder: nothing lands elsewhere.
        e.fileName = Path_Leaf(e.fileName);
        e.output = folder_ + e.fileName;
    }

    bool taken(const std::string& fileName) const {
        return std::any_of(pictures_.begin(), pictures_.end(),
                           [&](const HtmlPicture& p) { return p.fileName == fileName; });
    }

    std::string folder_;
    int code_;
    int purpose_;
    bool clip_;
    std::string stem_;
    int counter_ = 0;
    int drawings_ = 0;
    std::string out_;
    std::vector<HtmlPicture> pictures_;
    ParaState para_;
    std::string styleOpen_;  // the class of the division open for a style
    std::vector<OpenList> lists_;            // the web lists open, outermost first
    std::map<std::int32_t, int> webStyles_;  // style index to web style
    std::set<std::int32_t> usedStyles_;
    std::vector<const NoteBlock*> notes_;
    const CharShape* runBase_ = nullptr;  // the look of the runs being written
};

}  // namespace

int Html_WritePictures(const std::vector<HtmlPicture>& pictures, int purpose) {
    if (purpose == 3) return 1;
    std::error_code gone;
    for (const HtmlPicture& p : pictures) {
        ErrorScope quiet;  // a picture that cannot be written is left out
        const std::string ext = extensionOf(p.source);
        const bool web = ext == ".GIF" || ext == ".JPG" || ext == ".JPEG";
        bool ok = false;
        if (web) {
            if (p.source == p.output) continue;
            std::string bytes;
            ok = File_ReadAll(p.source, bytes) == 0 && File_ReplaceContents(p.output, bytes, 0644) == 0;
        } else {
            PicBitmap bitmap;
            ok = L20_PicLoadBitmap(p.source, &bitmap) && L20_PicWriteGif(p.output, bitmap);
        }
        if (ok && purpose == 2) TextFile_HtmlAddCreatedFile(p.output);
        // An object's or a drawing's bitmap was made for this page only.
        if (p.kind == kPicOle || p.kind == kPicDrawing) fs::remove(p.source, gone);
    }
    return 1;
}

std::string Html_RenderCopy() {
    if (!g_docInfo || !g_docInfo->body) return {};
    return HtmlWriter(std::string(), kHtmlUtf8, 3, true).run();
}

int Html_ExportDocument(const std::string& path, int code, int purpose) {
    if (!Doc_RequireCurrent()) return 0;
    HtmlWriter writer(path, code, purpose);
    const std::string page = writer.run();
    const int ok = TextFile_WriteReplacing(path, [&](int fd) {
        return L20_FileWrite(fd, page.data(), static_cast<std::int64_t>(page.size())) ==
               static_cast<std::int64_t>(page.size());
    });
    if (!ok) {
        if (L20_GetError() == 0) L20_SetErrorStr(kErrNotWritable, path);
        DocFile_ExplainSaveFailure(path);
        return 0;
    }
    return Html_WritePictures(writer.pictures(), purpose);
}
