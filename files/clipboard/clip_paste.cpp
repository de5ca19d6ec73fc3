// Paste: the clipboard's best format into the scrap document (text, for
// the caller to paste at the caret) or straight into the document (RTF).
#include "files/clipboard/clipboard.h"

#include <algorithm>

#include "commands/dispatcher.h"
#include "files/html/html_import.h"
#include "files/markup/jml_reader.h"
#include "files/rtf/rtf.h"
#include "files/text/code_cursor.h"
#include "files/text/text_file.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "model/paragraph.h"
#include "model/scrap.h"
#include "model/shape_format.h"
#include "model/styles.h"
#include "objects/drawing/picture_actions.h"
#include "objects/object_record.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/clipboard.h"

namespace {

constexpr HChar kCr = 13;
constexpr HChar kLf = 10;
constexpr int kPasteUnheldText = RES_TEXT(40307);

Paragraph* scrapBody() {
    return g_scrapDoc ? g_scrapDoc->info.body : nullptr;
}

std::uint32_t unitAt(const std::uint8_t* p, int unitBytes) {
    return unitBytes == 2 ? static_cast<std::uint32_t>(p[0] | p[1] << 8) : p[0];
}

// The bytes of a line end at `at`: CR LF and LF CR are one, a single CR or
// LF another; 0 when none stands there.
std::size_t lineEndBytes(const std::uint8_t* data, std::size_t size, std::size_t at,
                         int unitBytes) {
    const std::size_t u = static_cast<std::size_t>(unitBytes);
    if (at + u > size) return 0;
    const std::uint32_t first = unitAt(data + at, unitBytes);
    if (first != kCr && first != kLf) return 0;
    if (at + 2 * u <= size) {
        const std::uint32_t second = unitAt(data + at + u, unitBytes);
        if ((second == kCr || second == kLf) && second != first) return 2 * u;
    }
    return u;
}

// Characters of the pasted text that the internal code lacks stand as 〓:
// the paste goes on, and the user is told how many.
void reportUnheld(std::int64_t count) {
    std::string text = Model_Text(kPasteUnheldText,
                                  "The pasted text holds %d characters that this program cannot "
                                  "keep; each is shown as \xE3\x80\x93.");
    if (const auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(count));
    L20_SetErrorText(text);
}

// The scrap, emptied, receives the text one paragraph per line, with the
// caret's shapes and style when there is a caret.
int textIntoScrap(const std::uint8_t* data, std::size_t size, int cursorCode) {
    Paragraph* body = scrapBody();
    if (!body) return 0;
    CodeCursor c;
    CodeCursor_Open(&c, kCursorNoReflow | kCursorNoRenumber, body, body);
    CodeCursor_Clear(&c);
    if (g_caret && g_caret->para) {
        Caret_CommitCharShape();
        c.charShape = g_caret->charShape >= 0 ? g_caret->charShape
                                              : Para_CharShapeAt(g_caret->para, g_caret->index);
        c.paraShape = g_caret->para->paraShape;
        Style_CopyBetweenDocs(g_caret->para, body, StyleCarry::kIntoScrap);
    }
    CodeCursor_SetMode(&c, cursorCode, kConvForInsert, 0);
    const int unit = Cursor_UnitBytes(cursorCode);
    std::size_t i = 0;
    int ok = 1;
    while (i + static_cast<std::size_t>(unit) <= size && unitAt(data + i, unit) != 0) {
        if (!CodeCursor_NewParagraph(&c)) {
            ok = 0;
            break;
        }
        const std::int32_t used = CodeCursor_Insert(
            &c, data + i, static_cast<std::int32_t>(size - i), kPosCursor, kPosCursor);
        if (used < 0) {
            ok = 0;
            break;
        }
        i += static_cast<std::size_t>(used);
        const std::size_t end = lineEndBytes(data, size, i, unit);
        // Text that stopped anywhere but at a line end has ended.
        if (end == 0) break;
        i += end;
        // A line end that ends the text still ends its line: the paste
        // goes on after it in a paragraph of its own.
        if (i + static_cast<std::size_t>(unit) > size || unitAt(data + i, unit) == 0)
            ok = CodeCursor_NewParagraph(&c);
    }
    Para_Renumber(body, body);
    Scrap_SetKind(1);
    CodeCursor_Close(&c);
    if (c.unheld > 0) reportUnheld(c.unheld);
    return ok;
}

enum class Route { kScrap, kDocument, kMarkup, kWebPage, kPicture, kNone };

Route routeOf(int format) {
    const UINT f = static_cast<UINT>(format);
    if (f == g_clipFormats.zam2Byte || f == g_clipFormats.zamKssm || f == CF_UNICODETEXT ||
        f == CF_TEXT || f == CF_OEMTEXT)
        return Route::kScrap;
    if (f == g_clipFormats.rtf) return Route::kDocument;
    if (f == g_clipFormats.markup) return Route::kMarkup;
    if (f == g_clipFormats.html) return Route::kWebPage;
    if (f == CF_BITMAP) return Route::kPicture;
    return Route::kNone;
}

int cursorCodeOf(int format) {
    const UINT f = static_cast<UINT>(format);
    if (f == g_clipFormats.zam2Byte) return kCursorInternal;
    if (f == g_clipFormats.zamKssm) return kCursorJohab;
    if (f == CF_UNICODETEXT) return kCursorUnicode;
    // The one-byte text formats hold the system's code on this desktop,
    // whatever the paste code says (that only chose the format).
    return kCursorSystem;
}

// RTF goes in at the caret, which follows it as it follows typed text; the
// tables and pictures it brought are counted and placed.
int rtfIntoDocument(const std::vector<std::uint8_t>& data, TextPos* start) {
    if (!Doc_RequireCurrent()) return 0;
    if (start) *start = {g_caret->para, g_caret->index};
    Paragraph* head = g_edit->textHead ? g_edit->textHead : g_docInfo->body;
    CodeCursor c;
    CodeCursor_Open(&c, 0, head, g_caret->para);
    CodeCursor_Seek(&c, g_caret->index);
    RtfImportReport report;
    const int ok = Rtf_Import(&c, kRtfFromMemory, data.data(), data.size(), 1, &report);
    if (ok && report.unheld > 0) reportUnheld(report.unheld);
    Paragraph* endPara = c.para;
    const std::int32_t endIndex = c.pos;
    CodeCursor_Close(&c);
    constexpr std::uint32_t kRescanInsert = 0x423;
    constexpr int kRescanAll = 255;
    Para_Renumber(head, head);
    Ctrl_RescanFrom(head, kRescanInsert, kRescanAll, 0);
    if (endPara) Caret_DoSetPos(endPara, std::clamp(endIndex, 0, endPara->length - 1));
    return ok;
}

// A picture goes in at the caret as an embedded picture of its own file:
// the clipboard's bytes (a PNG) are written to a temporary file, which the
// picture insert copies into the document's own picture files.
int pictureIntoDocument(const std::vector<std::uint8_t>& data, TextPos* start) {
    if (!Doc_RequireCurrent()) return 0;
    std::string temp;
    const int fd = L20_FileCreateUnique(L20_GetDir(kDirTemp) + "$$$PASTE", &temp);
    if (fd < 0) return 0;
    const bool written = L20_FileWrite(fd, data.data(), static_cast<std::int64_t>(data.size())) ==
                         static_cast<std::int64_t>(data.size());
    L20_FileClose(fd);
    int ok = 0;
    if (written) {
        if (start) *start = {g_caret->para, g_caret->index};
        ObjDlgData record;
        Cmd_Execute(kActInsertPicture, kPhaseDefaults, &record, 0);
        Obj_SetFieldText(record.picture.path, temp);
        record.picture.source = kPicEmbedded;
        record.picture.naturalSize = 1;
        ok = Cmd_Execute(kActInsertPicture, kPhasePerform, &record, 0) && Cmd_GetLastResult() == 1
                 ? 1
                 : 0;
    }
    ErrorScope quiet;
    L20_FileDelete(temp.c_str());
    return ok;
}

}  // namespace

int Clip_Paste(int format, int, int, TextPos* start, TextPos* end) {
    if (format <= 0) format = Clip_BestTextFormat();
    if (format <= 0) return 0;
    const Route route = routeOf(format);
    if (route == Route::kNone) return 0;
    std::vector<std::uint8_t> data;
    if (!Clipboard_GetData(static_cast<UINT>(format), &data)) return 0;
    if (route == Route::kScrap) {
        textIntoScrap(data.data(), data.size(), cursorCodeOf(format));
        return 0;
    }
    if (route == Route::kPicture) {
        if (!pictureIntoDocument(data, start)) return 0;
    } else if (route == Route::kMarkup || route == Route::kWebPage) {
        // The markup goes in at the caret; the document keeps its own page
        // set-up and summary, as with RTF. A web page goes in as its
        // markup; it has no folder, so pictures named relative to one stay
        // out (their words stand in).
        if (!Doc_RequireCurrent()) return 0;
        std::size_t unheld = 0;
        if (route == Route::kWebPage) {
            const std::string markup = Html_ToMarkup(data, std::string(), nullptr, &unheld);
            if (markup.empty()) return 0;
            data.assign(markup.begin(), markup.end());
        }
        if (start) *start = {g_caret->para, g_caret->index};
        JmlReadRequest request;
        request.bytes = data;
        request.head = JmlHead::kKeepTarget;
        if (!Jml_ReadDocument(request)) return 0;
        if (unheld > 0) reportUnheld(static_cast<std::int64_t>(unheld));
    } else if (!rtfIntoDocument(data, start)) {
        return 0;
    }
    if (end && g_caret) *end = {g_caret->para, g_caret->index};
    if (Paragraph* body = scrapBody()) Para_FreeListTail(body, 1);
    return 1;
}

int Clip_TextToScrap(const void* text, int code, std::int32_t length) {
    const int cursorCode = TextCode_ToCursorCode(code);
    const auto* bytes = static_cast<const std::uint8_t*>(text);
    std::size_t size = length >= 0 ? static_cast<std::size_t>(length) : 0;
    if (length < 0) {
        const int unit = Cursor_UnitBytes(cursorCode);
        while (unitAt(bytes + size, unit) != 0) size += static_cast<std::size_t>(unit);
    }
    return textIntoScrap(bytes, size, cursorCode);
}
