// Saving as a web page: the body's paragraphs with their bold, italic and
// underlined runs, tables and pictures, the pictures written beside the
// page as GIF or JPEG files under plain names of the page's folder.
#include "files/html/html_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

#include "files/html/converters.h"
#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/text/code_types.h"
#include "files/text/text_file.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/page_background.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "objects/drawing/box_draw.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/ole/ole_presentation.h"
#include "platform/charcode/code_library.h"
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
            for (Paragraph* p = body->next; p != body; p = p->next) paragraph(p, 0);
        }
        // The page background comes after the body's pictures, as the
        // last of the list.
        const std::string background = clip_ ? std::string() : backgroundStyle();
        out_ = std::string("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"") + charsetOf(code_) +
               "\">\n<title>" + title + "</title>\n</head>\n<body" + background + ">\n" + out_ +
               "</body>\n</html>\n";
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

    void ring(Paragraph* head, int depth) {
        for (Paragraph* p = head; p;) {
            paragraph(p, depth);
            p = p->next == head ? nullptr : p->next;
        }
    }

    void paragraph(Paragraph* p, int depth) {
        const ParaShape* ps = Para_GetParaShape(p);
        std::string open = "<p";
        if (ps->align == kAlignCenter) open += " style=\"text-align:center\"";
        if (ps->align == kAlignRight) open += " style=\"text-align:right\"";
        out_ += open + ">";
        const HChar* text = Para_Text(p);
        HString run;
        int runShape = -1;
        auto flush = [&]() {
            if (run.empty()) return;
            const CharShape* cs = CharShape_Get(runShape);
            std::string o, c;
            if (cs->size != 250 && cs->size > 0) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "<span style=\"font-size:%gpt\">", cs->size / 25.0);
                o += buf;
                c = "</span>" + c;
            }
            for (const auto& [bit, tag] : {std::pair{kAttrBold, "b"}, {kAttrItalic, "i"}, {kAttrUnderline, "u"}})
                if (cs->attrs & bit) {
                    o += std::string("<") + tag + ">";
                    c = std::string("</") + tag + ">" + c;
                }
            out_ += o + escape(run) + c;
            run.clear();
        };
        for (std::int32_t i = 0; i < p->length - 1;) {
            const HChar ch = text[i];
            if (Ctrl_IsControl(ch)) {
                flush();
                if (ch == 9) run.push_back(' ');
                if ((ch == kCtrlBox || ch == kCtrlImage) && depth < 4)
                    if (FloatObj* o = Ctrl_Obj(text + i)) object(*o, depth);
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
        out_ += "</p>\n";
    }

    void object(FloatObj& o, int depth) {
        if (o.code == kCtrlImage) {
            picture(o);
            return;
        }
        if (o.box.kind != kBoxTable) {
            if (o.text) ring(o.text, depth + 1);
            return;
        }
        // Rows by the cells' tops, cells left to right.
        std::map<std::int32_t, std::vector<const TableCell*>> rows;
        for (const TableCell& c : o.box.cells)
            if (c.inUse) rows[c.y].push_back(&c);
        out_ += "</p>\n<table border=\"1\" style=\"border-collapse:collapse\">\n";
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
        out_ += "</table>\n<p>";
    }

    void picture(FloatObj& o) {
        // A copy has no folder to put its pictures in.
        if (clip_) return;
        HtmlPicture entry;
        entry.kind = o.pic.source;
        if (o.pic.source == kPicEmbedded)
            entry.source = Pic_EmbeddedPath(&o);
        else if (o.pic.source == kPicLinked)
            entry.source = Pic_FindLinkedFile(Pic_SourceName(&o));
        else if (o.pic.source == kPicOle)
            entry.source = objectBitmap(o);
        if (entry.source.empty()) return;  // a picture that cannot be found is left out
        // Two pictures of one file make one entry.
        auto same = std::find_if(pictures_.begin(), pictures_.end(), [&](const HtmlPicture& p) {
            return upper(p.source) == upper(entry.source);
        });
        if (same == pictures_.end()) {
            name(entry);
            pictures_.push_back(entry);
            same = pictures_.end() - 1;
        }
        const int w = static_cast<int>(o.geom.innerWidth * kPixelsPerUnit);
        const int h = static_cast<int>(o.geom.innerHeight * kPixelsPerUnit);
        out_ += "<img src=\"" + urlOf(same->fileName) + "\"";
        if (w > 0 && h > 0) out_ += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"";
        out_ += " alt=\"\">";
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

    // The body's style for the document's page background: its colour, and
    // its picture written beside the page like the others (tiled, as a web
    // page repeats it; the placements of paper pages do not carry over).
    std::string backgroundStyle() {
        const PageBackground bg = PageBg_Current();
        std::string style;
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
        // An object's bitmap was made for this page only.
        if (p.kind == kPicOle) fs::remove(p.source, gone);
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
