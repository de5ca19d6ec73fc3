// Rendering the scrap document in the clipboard's text formats.
#include <cstring>

#include "files/clipboard/clipboard.h"
#include "files/html/html_export.h"
#include "files/markup/jml_writer.h"
#include "files/rtf/rtf_writer.h"
#include "files/text/code_cursor.h"
#include "files/text/text_file.h"
#include "model/control_codes.h"
#include "model/scrap.h"
#include "platform/ui/clipboard.h"

namespace {

constexpr std::int32_t kExtractBytes = 0x4000;
constexpr std::int32_t kLargestChunk = 0x4000000;
constexpr std::size_t kLimitBytes = 10240;
constexpr int kUnicodeSelector = 0x10101;
constexpr int kJapaneseFontBit = 0x400;
constexpr int kChineseFontBit = 0x200;

Paragraph* scrapBody() {
    return g_scrapDoc ? g_scrapDoc->info.body : nullptr;
}

// Appends one unit of the format's size: a line end or the terminator.
bool appendUnit(TextBuf* buf, std::size_t* used, int unitBytes, HChar u) {
    if (!TextBuf_Reserve(buf, *used + 2)) return false;
    buf->data[(*used)++] = static_cast<std::uint8_t>(u & 0xFF);
    if (unitBytes == 2) buf->data[(*used)++] = static_cast<std::uint8_t>(u >> 8);
    return true;
}

// The scrap's paragraphs in a cursor code, separated by CR LF (a copied
// piece of a line gains no line end in another program), then a zero.
std::vector<std::uint8_t> renderText(int cursorCode, int selector, bool limit) {
    Paragraph* body = scrapBody();
    if (!body) return {};
    CodeCursor c;
    CodeCursor_Open(&c, kCursorNoReflow | kCursorNoRenumber, body, body);
    CodeCursor_SetMode(&c, cursorCode, kConvForExtract, 0);
    c.unicodeSelector = selector;
    const int unit = Cursor_UnitBytes(cursorCode);
    TextBuf buf;
    std::size_t used = 0;
    bool ok = true;
    for (Paragraph* p = body->next; ok && p != body; p = p->next) {
        if (p != body->next)
            ok = appendUnit(&buf, &used, unit, 13) && appendUnit(&buf, &used, unit, 10);
        CodeCursor_Seek(&c, kMoveNextPara);
        // A table's text goes whole or not at all: a chunk too small for it
        // is taken again larger.
        std::int32_t chunk = kExtractBytes;
        while (ok && c.pos < p->length - 1) {
            const std::int32_t before = c.pos;
            ok = TextBuf_Reserve(&buf, used + static_cast<std::size_t>(chunk)) != 0;
            if (!ok) break;
            used += static_cast<std::size_t>(
                CodeCursor_Extract(&c, buf.data + used, chunk, kPosCursor, kPosParaEnd));
            if (c.pos == before) {
                if (chunk >= kLargestChunk) break;
                chunk *= 4;
            }
        }
        if (limit && used > kLimitBytes) break;
    }
    // A failed growth ends the text with what was written, still ended.
    appendUnit(&buf, &used, unit, 0);
    std::vector<std::uint8_t> out(buf.data, buf.data + (buf.data ? used : 0));
    TextBuf_Free(&buf);
    CodeCursor_Close(&c);
    return out;
}

// The scrap as markup, with the scrap's own styles (its paragraphs name
// them) and a terminating zero.
std::vector<std::uint8_t> renderMarkup() {
    CurrentDocScope scope(g_scrapDoc);
    std::string text;
    if (!JmlW_WriteToMemory(g_docInfo->body, JmlRange::kAfterHead, text)) return {};
    std::vector<std::uint8_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The scrap as RTF in the copy code, ended by a zero as clipboard text is.
// At exit (limit) only its first 31 paragraphs.
std::vector<std::uint8_t> renderRtf(bool limit) {
    constexpr int kExitParagraphs = 31;
    Paragraph* body = scrapBody();
    if (!body || body->next == body) return {};
    CurrentDocScope scrap(g_scrapDoc);
    // The copied paragraphs follow the scrap's empty anchor.
    WriteRange range;
    range.fromPara = body->next;
    range.toPara = body->prev;
    if (limit) {
        Paragraph* last = body->next;
        for (int n = 1; n < kExitParagraphs && last->next != body; ++n) last = last->next;
        range.toPara = last;
    }
    int code = Clip_CopyCode();
    if (code == kTextUnicode || code == kTextSystem || code == kTextInternal) code = kTextKs;
    std::string text;
    if (!RtfW_Render(range, code, &text)) return {};
    std::vector<std::uint8_t> out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// The scrap as a web page: the desktop's HTML carries no terminating zero.
std::vector<std::uint8_t> renderHtml() {
    CurrentDocScope scrap(g_scrapDoc);
    const std::string page = Html_RenderCopy();
    return std::vector<std::uint8_t>(page.begin(), page.end());
}

int unicodeSelector() {
    const int code = Clip_CopyCode();
    return kUnicodeSelector | (code == kTextShiftJis ? kJapaneseFontBit : 0) |
           (code == kTextGb ? kChineseFontBit : 0);
}

}  // namespace

std::vector<std::uint8_t> Clip_RenderFormat(UINT format, bool limit) {
    if (!scrapBody()) return {};
    if (format == g_clipFormats.zam2Byte) return renderText(kCursorInternal, 0, limit);
    if (format == g_clipFormats.zamKssm) return renderText(kCursorJohab, 0, limit);
    if (format == CF_UNICODETEXT) return renderText(kCursorUnicode, unicodeSelector(), limit);
    // Text of the one-byte formats is the system's code on this desktop.
    if (format == CF_TEXT || format == CF_OEMTEXT) return renderText(kCursorSystem, 0, limit);
    if (format == g_clipFormats.markup) return renderMarkup();
    if (format == g_clipFormats.rtf) return renderRtf(limit);
    if (format == g_clipFormats.html) return renderHtml();
    if (format == g_clipFormats.internalMark) {
        int code = Clip_CopyCode();
        if (code == kTextUnicode) code = kSystemTextCode;
        return renderText(TextCode_ToCursorCode(code), 0, limit);
    }
    return {};
}

int Clip_ScrapHasText() {
    Paragraph* body = scrapBody();
    if (!body) return 0;
    for (Paragraph* p = body->next; p != body; p = p->next) {
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length;) {
            if (text[i] > 31) return 1;
            i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]);
        }
    }
    return 0;
}

std::int32_t Clip_ScrapToTextBuffer(std::string* result, int code, int limit) {
    result->clear();
    if (!Clip_ScrapHasText()) return 0;
    const int cursorCode = TextCode_ToCursorCode(code);
    const std::vector<std::uint8_t> text = renderText(cursorCode, kUnicodeSelector, limit != 0);
    const std::size_t zero = static_cast<std::size_t>(Cursor_UnitBytes(cursorCode));
    if (text.size() < zero) return 0;
    result->assign(text.begin(), text.end() - static_cast<std::ptrdiff_t>(zero));
    return static_cast<std::int32_t>(result->size());
}
