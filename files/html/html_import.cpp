#include "files/html/html_import.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "files/html/web_styles.h"
#include "files/markup/jml_format.h"
#include "layout/text/char_advance.h"
#include "model/attr_pool.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/font_table.h"
#include "platform/html_tree.h"
#include "platform/picture/picture.h"

namespace {

constexpr int kKs = 1;
// Pixels of a page (96 to the inch) in 1/1800 inch.
constexpr double kUnitsPerPixel = 1800.0 / 96.0;
constexpr std::int32_t kMaxPictureUnits = 1000000;
constexpr std::size_t kMaxTableDepth = 1;  // tables inside a cell's table read as text
// A link's address as a hyperlink holds it, with its zero.
constexpr std::size_t kMaxLinkBytes = 255;
// The hyperlink box's margins around its text, as the bookmark list makes
// them, and a little room so that the text measured here fits on one line
// however the faces round.
constexpr std::int32_t kLinkSideMargin = 14;
constexpr std::int32_t kLinkSlack = 40;

bool isBlock(std::string_view n) {
    static constexpr std::string_view kBlocks[] = {
        "p",      "div",    "h1",     "h2",   "h3",         "h4",     "h5",   "h6",
        "li",     "ul",     "ol",     "dl",   "dt",         "dd",     "pre",  "blockquote",
        "section", "article", "header", "footer", "nav",    "main",   "aside", "figure",
        "figcaption", "address", "hr",  "table", "form",    "center", "body", "html"};
    return std::find(std::begin(kBlocks), std::end(kBlocks), n) != std::end(kBlocks);
}

bool skipped(std::string_view n) {
    return n == "head" || n == "script" || n == "style" || n == "noscript" || n == "template" ||
           n == "iframe" || n == "object" || n == "svg" || n == "math" || n == "select";
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// %xx escapes of a URL path undone.
std::string unescapeUrl(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A picture's file: relative names beside the page, "file:" URLs as they
// are; pictures on the network are not fetched.
std::string pictureFile(const std::string& src, const std::string& folder) {
    std::string s = src;
    if (const auto q = s.find_first_of("?#"); q != std::string::npos) s.erase(q);
    if (lower(s).rfind("file://", 0) == 0) return unescapeUrl(s.substr(7));
    if (s.find("://") != std::string::npos || lower(s).rfind("data:", 0) == 0 || s.empty())
        return {};
    s = unescapeUrl(s);
    if (s.front() == '/') return s;
    // A page without a folder (the clipboard's) finds no relative name.
    if (folder.empty()) return {};
    return std::filesystem::path(folder + s).lexically_normal().string();
}

// The markup's dump of a picture file's bytes; false when it cannot be read.
bool imageDump(const std::string& path, std::string* out) {
    std::string bytes;
    if (File_ReadAll(path, bytes) != 0 || bytes.empty()) return false;
    static constexpr char kHex[] = "0123456789abcdef";
    *out = "<IMAGEDUMP SIZE=" + std::to_string(bytes.size()) + ">\n";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        *out += kHex[b >> 4];
        *out += kHex[b & 15];
        if (i % 256 == 255) *out += '\n';
    }
    *out += "\n</IMAGEDUMP>\n";
    return true;
}

std::int32_t pixels(const std::string& value) {
    if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) return 0;
    if (value.find('%') != std::string::npos) return 0;
    const long px = std::strtol(value.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<double>(px * kUnitsPerPixel, 0, kMaxPictureUnits));
}

struct Style {
    bool bold = false, italic = false, underline = false;
    std::int32_t size = 0;  // 0: the paragraph's
    std::string colour;     // the markup's colour value; empty: the paragraph's
    bool pre = false;
};

// A CSS or HTML colour as the markup's RGB colour value ("H_#RRGGBB"):
// "#rgb", "#rrggbb", "rgb(r, g, b)" and the named colours of HTML; empty
// for anything else.
std::string colourValue(std::string v) {
    v = lower(v);
    v.erase(0, v.find_first_not_of(" \t"));
    v.erase(v.find_last_not_of(" \t") + 1);
    int r = -1, g = -1, b = -1;
    const auto hex = [](const std::string& h) { return std::stoi(h, nullptr, 16); };
    const bool hexDigits =
        v.size() > 1 && v[0] == '#' &&
        std::all_of(v.begin() + 1, v.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (hexDigits && v.size() == 7) {
        r = hex(v.substr(1, 2)), g = hex(v.substr(3, 2)), b = hex(v.substr(5, 2));
    } else if (hexDigits && v.size() == 4) {
        r = hex(v.substr(1, 1)) * 17, g = hex(v.substr(2, 1)) * 17, b = hex(v.substr(3, 1)) * 17;
    } else if (v.rfind("rgb", 0) == 0 && v.find('(') != std::string::npos) {
        int* parts[3] = {&r, &g, &b};
        std::size_t at = v.find('(') + 1;
        for (int* part : parts) {
            char* end = nullptr;
            const long n = std::strtol(v.c_str() + at, &end, 10);
            if (end == v.c_str() + at) return {};
            *part = static_cast<int>(std::clamp(n, 0L, 255L));
            at = static_cast<std::size_t>(end - v.c_str());
            if (at < v.size() && v[at] == '%') {
                *part = static_cast<int>(std::clamp(n, 0L, 100L) * 255 / 100);
                ++at;
            }
            at = v.find_first_not_of(" ,", at);
            if (at == std::string::npos) break;
        }
    } else {
        static constexpr std::pair<std::string_view, std::uint32_t> kNames[] = {
            {"black", 0x000000},   {"silver", 0xC0C0C0}, {"gray", 0x808080},
            {"grey", 0x808080},    {"white", 0xFFFFFF},  {"maroon", 0x800000},
            {"red", 0xFF0000},     {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
            {"magenta", 0xFF00FF}, {"green", 0x008000},  {"lime", 0x00FF00},
            {"olive", 0x808000},   {"yellow", 0xFFFF00}, {"navy", 0x000080},
            {"blue", 0x0000FF},    {"teal", 0x008080},   {"aqua", 0x00FFFF},
            {"cyan", 0x00FFFF},    {"orange", 0xFFA500}};
        for (const auto& [name, rgb] : kNames)
            if (v == name) {
                r = static_cast<int>(rgb >> 16), g = static_cast<int>(rgb >> 8 & 0xFF),
                b = static_cast<int>(rgb & 0xFF);
            }
    }
    if (r < 0 || g < 0 || b < 0) return {};
    char out[16];
    std::snprintf(out, sizeof out, "H_#%02X%02X%02X", r, g, b);
    return out;
}

// The colour a style attribute gives its text ("color", not
// "background-color"); empty when it gives none.
std::string styleColour(const std::string& style) {
    std::size_t at = 0;
    std::string found;
    while (at < style.size()) {
        const std::size_t end = std::min(style.find(';', at), style.size());
        const std::string item = style.substr(at, end - at);
        const std::size_t colon = item.find(':');
        if (colon != std::string::npos) {
            std::string key = lower(item.substr(0, colon));
            key.erase(0, key.find_first_not_of(" \t\r\n"));
            key.erase(key.find_last_not_of(" \t\r\n") + 1);
            if (key == "color") found = colourValue(item.substr(colon + 1));
        }
        at = end + 1;
    }
    return found;
}

class Converter {
  public:
    Converter(std::string folder, const HtmlPictureMap* fetched, std::size_t maxTableDepth)
        : folder_(std::move(folder)), fetched_(fetched), maxTableDepth_(maxTableDepth) {}

    std::string run(const HtmlNode& root) {
        const HtmlNode* body = find(root, "body");
        const HtmlNode* title = find(root, "title");
        std::string head =
            std::string(kJmlDocTypeLine) + "<DOVIZ VER=\"DOVIZ1.1\" CODE=KS>\n<HEAD>\n";
        if (title) {
            std::string t;
            textOf(*title, &t);
            head += "<SUMMATION><TITLE>" + encode(trimmed(collapse(t))) + "</TITLE></SUMMATION>\n";
        }
        para_ = &out_;
        walk(body ? *body : root, Style{});
        endParagraph();
        if (!anyParagraph_) out_ += "<P><TEXT></TEXT></P>\n";
        return head + styleHead() + "</HEAD>\n<BODY>\n" + out_ + "</BODY>\n</DOVIZ>\n";
    }

  private:
    static const HtmlNode* find(const HtmlNode& n, std::string_view name) {
        std::vector<const HtmlNode*> stack{&n};
        while (!stack.empty()) {
            const HtmlNode* c = stack.back();
            stack.pop_back();
            if (c->element && c->name == name) return c;
            for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) stack.push_back(&*it);
        }
        return nullptr;
    }

    static void textOf(const HtmlNode& n, std::string* out) {
        if (!n.element) *out += n.text;
        for (const HtmlNode& c : n.children) textOf(c, out);
    }

    static std::string trimmed(std::string t) {
        if (!t.empty() && t.front() == ' ') t.erase(0, 1);
        if (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    }

    static std::string collapse(const std::string& s) {
        std::string out;
        bool blank = false;
        for (const char c : s) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
                blank = true;
                continue;
            }
            if (blank) out += ' ';
            blank = false;
            out += c;
        }
        if (blank) out += ' ';
        return out;
    }

    // Characters the internal code lacks become 〓 and are counted.
    std::string encode(const std::string& utf8) {
        CodeStats stats;
        const HString text = Code_Utf8ToHStr(utf8, &stats);
        unheld_ += stats.unheld;
        return Jml_EncodeText(text, kKs);
    }

    // --- Web styles --------------------------------------------------------------------------

    // The web styles the page's paragraphs took, with the faces they name:
    // the reader makes them in the document as the internet bar would.
    std::string styleHead() const {
        if (usedStyles_.empty()) return {};
        std::vector<CharShape> shapes;
        std::vector<std::int32_t> faces[kFontGroups];
        for (const int n : usedStyles_) {
            shapes.push_back(WebStyle_CharShape(n));
            for (int g = 0; g < kFontGroups; ++g)
                if (std::find(faces[g].begin(), faces[g].end(), shapes.back().face[g]) ==
                    faces[g].end())
                    faces[g].push_back(shapes.back().face[g]);
        }
        const auto faceId = [&](int g, std::int32_t face) {
            return std::find(faces[g].begin(), faces[g].end(), face) - faces[g].begin();
        };
        std::string out = "<FONTLIST>\n";
        for (int g = 0; g < kFontGroups; ++g) {
            const std::string group = std::string(Jml_GroupName(g)) + "FONT";
            const auto& table = L20_FontTable(g);
            out += "<" + group + ">\n";
            for (std::size_t id = 0; id < faces[g].size(); ++id) {
                const auto face = static_cast<std::size_t>(faces[g][id]);
                out +=
                    "<FONT ID=" + std::to_string(id) + ">" +
                    (face < table.size() ? Jml_EncodeText(Code_Utf8ToHStr(table[face]), kKs) : "") +
                    "</FONT>\n";
            }
            out += "</" + group + ">\n";
        }
        out += "</FONTLIST>\n<STYLELIST>\n";
        std::size_t k = 0;
        for (const int n : usedStyles_) {
            const CharShape& cs = shapes[k++];
            const ParaShape ps = WebStyle_ParaShape(n);
            out += "<STYLE ID=" + std::to_string(n) + " NAME=\"" +
                   Jml_EncodeText(Code_Utf8ToHStr(WebStyle_Name(n)), kKs) +
                   "\">\n<CSTYLE SIZE=" + std::to_string(cs.size) + " ATTR=\"";
            bool first = true;
            for (int b = 0; b < kJmlAttrElements; ++b)
                if (cs.attrs & (1 << b)) {
                    out += (first ? "" : ",") + std::string(Jml_AttrName(b));
                    first = false;
                }
            out += "\">\n<FONTID";
            for (int g = 0; g < kFontGroups; ++g)
                out += std::string(" ") + Jml_GroupName(g) + "=" +
                       std::to_string(faceId(g, cs.face[g]));
            out += ">\n</CSTYLE>\n<PSTYLE LMARGIN=" + std::to_string(ps.leftMargin) +
                   " LSPACE=" + std::to_string(ps.lineSpacing) +
                   " PSPACE=" + std::to_string(ps.spaceAfter) +
                   " ALIGN=" + Jml_AlignName(ps.align) + ">\n</STYLE>\n";
        }
        return out + "</STYLELIST>\n";
    }

  public:
    std::size_t unheld() const { return unheld_; }

  private:
    // --- Paragraphs ------------------------------------------------------------------------

    void startParagraph() {
        if (open_) return;
        open_ = true;
        lineStart_ = true;
        blankPending_ = false;
        *para_ += "<P";
        // A style without a name (no texts loaded) cannot be made.
        if (paraStyle_ != kWebNone && !WebStyle_Name(paraStyle_).empty()) {
            *para_ += " STYLEID=" + std::to_string(paraStyle_);
            usedStyles_.insert(paraStyle_);
        }
        *para_ += ">";
        if (align_) *para_ += "<PSTYLE ALIGN=CENTER>";
        *para_ += "\n";
        if (!prefix_.empty()) {
            run(prefix_, Style{});
            prefix_.clear();
        }
    }

    void endParagraph() {
        if (!open_) return;
        closeText();
        *para_ += "</P>\n";
        open_ = false;
        blankPending_ = false;
        anyParagraph_ = true;
    }

    void closeText() {
        if (!inText_) return;
        *para_ += "</TEXT>\n";
        inText_ = false;
    }

    void run(const std::string& utf8, const Style& st) {
        if (utf8.empty()) return;
        caption_.target = nullptr;  // words came after the picture
        startParagraph();
        if (!inText_) {
            *para_ += "<TEXT>";
            inText_ = true;
        }
        std::string open, close;
        if (st.size > 0 || !st.colour.empty()) {
            open += "<CHAR";
            if (st.size > 0) open += " SIZE=" + std::to_string(st.size);
            if (!st.colour.empty()) open += " COLOR=" + st.colour;
            open += ">";
            close = "</CHAR>" + close;
        }
        for (const auto& [on, tag] : {std::pair{st.bold, "B"}, {st.italic, "I"}, {st.underline, "U"}}) {
            if (!on) continue;
            open += std::string("<") + tag + ">";
            close = std::string("</") + tag + ">" + close;
        }
        *para_ += open + encode(utf8) + close;
    }

    // A text node: blanks collapse to one (except in pre); none starts or
    // ends a paragraph.
    void text(const std::string& raw, const Style& st) {
        if (st.pre) {
            std::size_t at = 0;
            while (at <= raw.size()) {
                const std::size_t nl = raw.find('\n', at);
                const std::string line = raw.substr(at, nl == std::string::npos ? nl : nl - at);
                run(line, st);
                if (nl == std::string::npos) break;
                endParagraph();
                startParagraph();
                at = nl + 1;
            }
            return;
        }
        std::string t = collapse(raw);
        const bool leading = !t.empty() && t.front() == ' ';
        if (leading) t.erase(0, 1);
        const bool trailing = !t.empty() && t.back() == ' ';
        if (trailing) t.pop_back();
        const bool atStart = !open_ || lineStart_;
        if (t.empty()) {
            if (leading && !atStart) blankPending_ = true;
            return;
        }
        if ((leading || blankPending_) && !atStart) t.insert(0, 1, ' ');
        run(t, st);
        lineStart_ = false;
        blankPending_ = trailing;
    }

    // A blank between words and an object in the line stays before it.
    void pendingBlank() {
        if (blankPending_ && open_ && !lineStart_) run(" ", Style{});
        blankPending_ = false;
    }

    // --- Elements ---------------------------------------------------------------------------

    void walk(const HtmlNode& n, Style st) {
        if (!n.element) {
            text(n.text, st);
            return;
        }
        const std::string& name = n.name;
        if (skipped(name)) return;
        if (name == "br") {
            endParagraph();
            startParagraph();
            return;
        }
        if (name == "img") {
            picture(n);
            return;
        }
        if (name == "a" && linkable(n.attribute("href"))) {
            link(n, st);
            return;
        }
        // A figure's caption is its picture's, once the picture has it.
        if (name == "figcaption" && &n == figureCaption_) return;
        if (caption_.target == para_ && isBlock(name) && hasClass(n, "caption")) {
            attachCaption(n);
            return;
        }
        if (name == "table") {
            if (tableDepth_ < maxTableDepth_) {
                table(n, st);
                return;
            }
        }
        const bool block = isBlock(name);
        if (block) endParagraph();
        if (name == "b" || name == "strong" || name == "th") st.bold = true;
        if (name == "i" || name == "em" || name == "cite" || name == "var") st.italic = true;
        if (name == "u" || name == "ins") st.underline = true;
        if (name == "pre") st.pre = true;
        // Colours of a font element and of any element's style reach the
        // text inside.
        if (name == "font")
            if (std::string c = colourValue(n.attribute("color")); !c.empty()) st.colour = c;
        if (std::string c = styleColour(n.attribute("style")); !c.empty()) st.colour = c;
        // Headings and list items take the web styles of the internet bar;
        // an item keeps its bullet or number as text, as the style draws
        // none, and its depth is the style's margin.
        const int keptStyle = paraStyle_;
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
            paraStyle_ = kWebHeading1 + (name[1] - '1');
        if (name == "ul" || name == "ol") {
            std::int32_t start = 1;
            if (name == "ol") {
                const std::string given = n.attribute("start");
                if (!given.empty() && std::isdigit(static_cast<unsigned char>(given[0])))
                    start = static_cast<std::int32_t>(
                        std::clamp(std::strtol(given.c_str(), nullptr, 10), 0L, 99999L));
            }
            lists_.push_back({name == "ol", start - 1});
        } else if (name == "li") {
            std::string marker = "\xE2\x80\xA2 ";  // bullet
            bool numbered = false;
            if (!lists_.empty()) {
                auto& list = lists_.back();
                ++list.count;
                numbered = list.ordered;
                if (numbered) marker = std::to_string(list.count) + ". ";
            }
            prefix_ = marker;
            paraStyle_ = WebStyle_ListItem(
                numbered, static_cast<int>(std::max<std::size_t>(lists_.size(), 1)));
        }
        const bool centred = name == "center" || lower(n.attribute("align")) == "center";
        const bool keptAlign = align_;
        if (block && centred) align_ = true;
        const HtmlNode* keptSole = std::exchange(soleImage_, soleImage(n));
        const HtmlNode* keptCaption = figureCaption_;
        if (name == "figure") figureCaption_ = find(n, "img") ? child(n, "figcaption") : nullptr;
        for (const HtmlNode& c : n.children) walk(c, st);
        soleImage_ = keptSole;
        figureCaption_ = keptCaption;
        if (name == "li") prefix_.clear();
        if (name == "ul" || name == "ol") lists_.pop_back();
        if (block) endParagraph();
        align_ = keptAlign;
        paraStyle_ = keptStyle;
    }

    static const HtmlNode* child(const HtmlNode& n, std::string_view name) {
        for (const HtmlNode& c : n.children)
            if (c.element && c.name == name) return &c;
        return nullptr;
    }

    static bool blank(const HtmlNode& n) {
        return !n.element && n.text.find_first_not_of(" \t\r\n\f") == std::string::npos;
    }

    // The picture that is all an element holds (through a link around it):
    // it stands alone, so its words can be its caption.
    static const HtmlNode* soleImage(const HtmlNode& n) {
        const HtmlNode* only = nullptr;
        for (const HtmlNode& c : n.children) {
            if (blank(c)) continue;
            if (only) return nullptr;
            only = &c;
        }
        if (!only || !only->element) return nullptr;
        if (only->name == "a") return soleImage(*only);
        return only->name == "img" ? only : nullptr;
    }

    // --- Links ------------------------------------------------------------------------------

    // An address a hyperlink can hold: one that is there and fits whole (a
    // cut address would lead elsewhere).
    static bool linkable(const std::string& href) {
        return !href.empty() && href.size() <= kMaxLinkBytes &&
               href.find_first_of("\r\n") == std::string::npos;
    }

    // The width the link's words and pictures take in the shape its text
    // will have.
    std::int32_t linkWidth(const HtmlNode& n, const Style& st) const {
        CharShape cs = paraStyle_ != kWebNone ? WebStyle_CharShape(paraStyle_) : *CharShape_Get(0);
        if (st.size > 0) cs.size = st.size;
        if (st.bold) cs.attrs |= kAttrBold;
        std::string words;
        textOf(n, &words);
        const HString text = Code_Utf8ToHStr(trimmed(collapse(words)));
        std::int32_t width = text.empty() ? 0 : Layout_TextWidth(text.c_str(), cs);
        std::vector<const HtmlNode*> stack{&n};
        while (!stack.empty()) {
            const HtmlNode* c = stack.back();
            stack.pop_back();
            if (c->element && c->name == "img") width += pixels(c->attribute("width"));
            for (const HtmlNode& k : c->children) stack.push_back(&k);
        }
        return std::clamp(width + 2 * kLinkSideMargin + kLinkSlack, 1, kJmlDefaultTableWidth);
    }

    // A link: a hyperlink box in the line, as the bookmark list makes them,
    // holding the link's words (blue and underlined) and pictures; its
    // address as the page gives it (made absolute by the opener on request).
    void link(const HtmlNode& n, const Style& st) {
        Style inner = st;
        inner.underline = true;
        inner.colour = "BLUE";
        // A heading's link is as heavy as the heading: the box's text does
        // not take the heading's look by itself.
        if (WebStyle_IsHeading(paraStyle_) && (WebStyle_CharShape(paraStyle_).attrs & kAttrBold))
            inner.bold = true;
        std::string cell;
        bool trailingBlank = false;
        // The box's text has the size of a heading around it, but no list
        // item's margin.
        const int keptStyle = paraStyle_;
        if (!WebStyle_IsHeading(paraStyle_)) paraStyle_ = kWebNone;
        inside(&cell, [&] {
            for (const HtmlNode& c : n.children) walk(c, inner);
            trailingBlank = blankPending_;
        });
        paraStyle_ = keptStyle;
        if (cell.empty()) return;  // a link that shows nothing
        pendingBlank();
        startParagraph();
        closeText();
        caption_.target = nullptr;
        *para_ +=
            "<CTRLCODE ID=BOX>\n<BOX TYPE=HYPERTEXT MAXWIDTH=" + std::to_string(linkWidth(n, st)) +
            ">\n<MARGIN OUTLEFT=14 OUTRIGHT=14 OUTTOP=0 OUTBOTTOM=0 INLEFT=14 INRIGHT=14 INTOP=0 "
            "INBOTTOM=0>\n<CELL LLINE=0 RLINE=0 TLINE=0 BLINE=0 HYPERTYPE=2 HID=\"[HTML]\" "
            "HREF=\"" +
            encode(n.attribute("href")) + "\">\n" + cell + "</CELL>\n</CTRLCODE>\n";
        lineStart_ = false;
        blankPending_ = trailingBlank;
    }

    // Paragraphs written into an inner text (a cell, a link) and not the
    // text around it; `into` stays empty when they hold nothing.
    template <typename Walk>
    void inside(std::string* into, Walk&& walkInner) {
        std::string* const outer = para_;
        const bool keptOpen = open_, keptInText = inText_, keptAny = anyParagraph_;
        const bool keptStart = lineStart_, keptBlank = blankPending_, keptAlign = align_;
        const std::string keptPrefix = std::exchange(prefix_, std::string());
        const PendingCaption keptCaption = std::exchange(caption_, PendingCaption{});
        auto keptLists = std::move(lists_);
        lists_.clear();
        para_ = into;
        open_ = inText_ = false;
        anyParagraph_ = false;
        align_ = false;
        walkInner();
        endParagraph();
        if (!anyParagraph_) into->clear();
        para_ = outer;
        open_ = keptOpen;
        inText_ = keptInText;
        anyParagraph_ = keptAny;
        lineStart_ = keptStart;
        blankPending_ = keptBlank;
        align_ = keptAlign;
        prefix_ = keptPrefix;
        caption_ = keptCaption;
        lists_ = std::move(keptLists);
    }

    // A size the page leaves out comes from the picture's own, the other
    // side kept in proportion; a picture never measured is never drawn.
    // Only a plain file is read: a device named by a page is not.
    static void sizeFromFile(const std::string& file, std::int32_t* w, std::int32_t* h) {
        if (*w > 0 && *h > 0) return;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return;
        ErrorScope quiet;  // a picture that cannot be measured keeps no size
        std::int32_t nw = 0, nh = 0;
        if (!L20_PicMeasure(file, &nw, &nh) || nw <= 0 || nh <= 0) return;
        if (*w > 0) {
            *h = static_cast<std::int32_t>(std::int64_t{nh} * *w / nw);
        } else if (*h > 0) {
            *w = static_cast<std::int32_t>(std::int64_t{nw} * *h / nh);
        } else {
            // A page shows a picture without a size at its pixels, 96 to
            // the inch as given sizes are, not at the 120 a picture's own
            // size assumes: else it shrank by a fifth at each save.
            const auto shown = [](std::int32_t natural) {
                return static_cast<std::int32_t>(
                    std::min<double>(std::lround(natural * kUnitsPerPixel / kPicUnitsPerPixel),
                                     kMaxPictureUnits));
            };
            *w = shown(nw);
            *h = shown(nh);
        }
        *w = std::clamp(*w, 1, kMaxPictureUnits);
        *h = std::clamp(*h, 1, kMaxPictureUnits);
    }

    void picture(const HtmlNode& n) {
        const std::string src = n.attribute("src");
        std::string file;
        bool embed = false;
        if (fetched_) {
            if (const auto it = fetched_->find(src); it != fetched_->end()) {
                file = it->second;
                embed = true;
            }
        }
        if (file.empty()) file = pictureFile(src, folder_);
        if (file.empty()) {
            // A picture that is not here: its figure's caption, else its
            // words, when it has them.
            if (figureCaption_ && figureCaption_ != takenCaption_) {
                takenCaption_ = figureCaption_;
                endParagraph();
                for (const HtmlNode& c : figureCaption_->children) walk(c, Style{});
                endParagraph();
                return;
            }
            const std::string alt = n.attribute("alt");
            if (!alt.empty()) text("[" + alt + "]", Style{});
            return;
        }
        pendingBlank();
        startParagraph();
        closeText();
        // OPTION 2: shown as it is (the markup's bit for "not inverted").
        // A picture fetched from the network goes into the document itself:
        // its file is a temporary one.
        std::string dump;
        if (embed && !imageDump(file, &dump)) embed = false;
        std::string data = "<CTRLCODE ID=IMAGE>\n<DATA TYPE=" + std::string(embed ? "2" : "0") +
                           " ANCHOR=CHAR OPTION=2 NAME=\"" + encode(file) + "\"";
        std::int32_t w = pixels(n.attribute("width"));
        std::int32_t h = pixels(n.attribute("height"));
        sizeFromFile(file, &w, &h);
        if (w > 0 && h > 0) data += " WIDTH=" + std::to_string(w) + " HEIGHT=" + std::to_string(h);
        *para_ += data + ">\n" + dump;
        caption_ = captionOf(n, w);
        caption_.target = para_;
        caption_.at = para_->size();
        *para_ += captionBlock(caption_.inner);
        caption_.length = para_->size() - caption_.at;
        *para_ += "</CTRLCODE>\n";
        lineStart_ = false;
        if (!caption_.wordsBeside.empty()) text(" " + caption_.wordsBeside, Style{});
    }

    // The caption of the picture last read, while nothing has come after
    // it: paragraphs of the class "caption" that follow (as saving writes
    // a caption) become its caption.
    struct PendingCaption {
        std::string* target = nullptr;   // the text the picture is in
        std::size_t at = 0, length = 0;  // where its caption stands there
        std::string inner;               // the caption's paragraphs
        bool fromAlt = false;            // made of the picture's words
        std::string wordsBeside;         // the picture's words, too wide to go under it
    };

    static std::string captionBlock(const std::string& inner) {
        return inner.empty() ? std::string() : "<CAPTION>\n" + inner + "</CAPTION>\n";
    }

    static bool hasClass(const HtmlNode& n, std::string_view cls) {
        const std::string all = n.attribute("class");
        std::size_t at = 0;
        while (at < all.size()) {
            const std::size_t end = std::min(all.find_first_of(" \t\r\n\f", at), all.size());
            if (std::string_view(all).substr(at, end - at) == cls) return true;
            at = end + 1;
        }
        return false;
    }

    void attachCaption(const HtmlNode& n) {
        PendingCaption pending = caption_;
        std::string inner;
        const int keptStyle = std::exchange(paraStyle_, kWebNone);
        inside(&inner, [&] {
            for (const HtmlNode& c : n.children) walk(c, Style{});
        });
        paraStyle_ = keptStyle;
        if (!inner.empty()) {
            if (pending.fromAlt) pending.inner.clear();
            pending.fromAlt = false;
            pending.inner += inner;
            const std::string block = captionBlock(pending.inner);
            pending.target->replace(pending.at, pending.length, block);
            pending.length = block.size();
        }
        caption_ = pending;
    }

    // A picture's caption: its figure's caption, else the words that stand
    // for it when it stands alone in its paragraph. A picture among words
    // keeps none: a caption there would break the line.
    PendingCaption captionOf(const HtmlNode& n, std::int32_t pictureWidth) {
        PendingCaption found;
        std::string& inner = found.inner;
        if (figureCaption_ && figureCaption_ != takenCaption_) {
            takenCaption_ = figureCaption_;
            const int keptStyle = std::exchange(paraStyle_, kWebNone);
            inside(&inner, [&] {
                for (const HtmlNode& c : figureCaption_->children) walk(c, Style{});
            });
            paraStyle_ = keptStyle;
        } else if (&n == soleImage_) {
            const std::string alt = trimmed(collapse(n.attribute("alt")));
            // A caption is as narrow as its picture: under a picture
            // narrower than a word of them (an icon, a logo) the words
            // would stand a letter a line, so they follow the picture in
            // its line instead.
            if (!alt.empty() && pictureWidth > 0 && pictureWidth < widestWord(alt))
                found.wordsBeside = alt;
            else if (!alt.empty())
                inner = "<P><TEXT>" + encode(alt) + "</TEXT></P>\n";
            found.fromAlt = true;
        }
        return found;
    }

    // The width of the widest word of a text in the document's first
    // character shape, as a caption's lines are laid out.
    static std::int32_t widestWord(const std::string& words) {
        const CharShape& cs = *CharShape_Get(0);
        std::int32_t widest = 0;
        std::size_t at = 0;
        while (at < words.size()) {
            const std::size_t end = std::min(words.find(' ', at), words.size());
            if (end > at) {
                const HString word = Code_Utf8ToHStr(words.substr(at, end - at));
                if (!word.empty()) widest = std::max(widest, Layout_TextWidth(word.c_str(), cs));
            }
            at = end + 1;
        }
        return widest;
    }

    // Rows of th/td cells, from thead, tbody and tfoot alike.
    static void rowsOf(const HtmlNode& n, std::vector<const HtmlNode*>* rows) {
        for (const HtmlNode& c : n.children) {
            if (!c.element) continue;
            if (c.name == "tr")
                rows->push_back(&c);
            else if (c.name == "thead" || c.name == "tbody" || c.name == "tfoot")
                rowsOf(c, rows);
        }
    }

    void table(const HtmlNode& n, const Style& st) {
        std::vector<const HtmlNode*> rows;
        rowsOf(n, &rows);
        if (rows.empty()) return;
        endParagraph();
        startParagraph();
        closeText();
        caption_.target = nullptr;
        ++tableDepth_;
        *para_ += "<CTRLCODE ID=BOX>\n<BOX TYPE=TABLE>\n<MARGIN>\n";
        for (const HtmlNode* row : rows) {
            *para_ += "<TR>\n";
            bool any = false;
            for (const HtmlNode& cell : row->children) {
                if (!cell.element || (cell.name != "td" && cell.name != "th")) continue;
                any = true;
                cellText(cell, st);
            }
            if (!any) cellText(HtmlNode{}, st);
        }
        *para_ += "</CTRLCODE>\n";
        --tableDepth_;
        endParagraph();
    }

    // A cell's paragraphs, written into the cell and not the body.
    void cellText(const HtmlNode& cell, const Style& st) {
        std::string inner;
        Style cs = st;
        if (cell.name == "th") cs.bold = true;
        if (std::string c = styleColour(cell.attribute("style")); !c.empty()) cs.colour = c;
        // A cell's paragraphs are no list items or headings of the text around.
        const int keptStyle = std::exchange(paraStyle_, kWebNone);
        inside(&inner, [&] {
            for (const HtmlNode& c : cell.children) walk(c, cs);
        });
        paraStyle_ = keptStyle;
        if (inner.empty()) inner = "<P><TEXT></TEXT></P>\n";
        *para_ += "<CELL>\n" + inner + "</CELL>\n";
    }

    struct List {
        bool ordered;
        int count;
    };

    std::string folder_;
    const HtmlPictureMap* fetched_ = nullptr;
    std::string out_;
    std::string* para_ = nullptr;
    bool open_ = false, inText_ = false, lineStart_ = true, anyParagraph_ = false, align_ = false;
    bool blankPending_ = false;
    std::string prefix_;
    std::vector<List> lists_;
    int paraStyle_ = kWebNone;  // the web style of paragraphs started now
    std::set<int> usedStyles_;
    const HtmlNode* soleImage_ = nullptr;      // the picture its block holds alone
    const HtmlNode* figureCaption_ = nullptr;  // the caption of the figure walked
    const HtmlNode* takenCaption_ = nullptr;   // the last caption a picture took
    PendingCaption caption_;
    std::size_t tableDepth_ = 0;
    std::size_t unheld_ = 0;
    std::size_t maxTableDepth_ = kMaxTableDepth;
};

}  // namespace

bool Html_LooksLikePage(std::span<const std::uint8_t> head) {
    std::string s = lower(std::string(reinterpret_cast<const char*>(head.data()),
                                      std::min<std::size_t>(head.size(), 1024)));
    // A page in UTF-16 after its byte-order mark: its ASCII, byte by byte.
    if (s.size() >= 2 && (s.rfind("\xFF\xFE", 0) == 0 || s.rfind("\xFE\xFF", 0) == 0)) {
        const std::size_t low = s[0] == '\xFF' ? 2 : 3;
        std::string ascii;
        for (std::size_t i = low; i < s.size(); i += 2) ascii += s[i];
        s = ascii;
    }
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
    s.erase(0, s.find_first_not_of(" \t\r\n"));
    return s.rfind("<!doctype html", 0) == 0 || s.rfind("<html", 0) == 0 ||
           (s.rfind("<!--", 0) == 0 && s.find("<html") != std::string::npos);
}

std::string Html_ToMarkup(std::span<const std::uint8_t> page, const std::string& folder,
                          const HtmlPictureMap* fetched, std::size_t* unheld,
                          const HtmlReadOptions& options) {
    HtmlNode root;
    if (!Html_Parse(page, options.encoding, options.fallback, &root)) return {};
    Converter converter(folder, fetched, options.tables ? kMaxTableDepth : 0);
    std::string markup = converter.run(root);
    if (unheld) *unheld = converter.unheld();
    return markup;
}

namespace {

void collectPictures(const HtmlNode& n, std::vector<std::string>* out) {
    if (n.element && n.name == "img") {
        const std::string src = n.attribute("src");
        if (!src.empty() && std::find(out->begin(), out->end(), src) == out->end()) out->push_back(src);
    }
    for (const HtmlNode& child : n.children) collectPictures(child, out);
}

}  // namespace

std::vector<std::string> Html_PictureReferences(std::span<const std::uint8_t> page) {
    HtmlNode root;
    std::vector<std::string> refs;
    if (Html_Parse(page, {}, "CP949", &root)) collectPictures(root, &refs);
    return refs;
}
