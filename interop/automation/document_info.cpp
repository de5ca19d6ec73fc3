// GetDocumentInfo: where the caret stands, how many paragraphs the texts
// have, and with "detail" the document's counts of characters, words,
// lines and pages.
#include <cstdint>
#include <vector>

#include "dialogs/document_statistics.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/edit/status_line.h"
#include "layout/text/pagination.h"
#include "model/document.h"
#include "model/view_link.h"

namespace {

// The number of a paragraph in the ring at head (0 the first), and the
// ring's length.
std::int32_t numberOf(const Paragraph* head, const Paragraph* para) {
    std::int32_t n = 0;
    for (const Paragraph* p = head; p; p = p->next) {
        if (p == para) return n;
        ++n;
        if (p->next == head) break;
    }
    return 0;
}

std::int32_t countOf(const Paragraph* head) {
    std::int32_t n = 0;
    for (const Paragraph* p = head; p; p = p->next) {
        ++n;
        if (p->next == head) break;
    }
    return n;
}

void put(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Where the caret of `doc` (the current document) stands and, with
// "detail", the document's counts.
void fillFields(Document& doc, ApiCall& call, std::int32_t (&fields)[14]) {
    Paragraph* body = doc.info.body;
    const Caret& caret = doc.caret;
    const Paragraph* textHead = doc.edit.textHead ? doc.edit.textHead : body;
    fields[0] = numberOf(textHead, caret.para);
    fields[1] = caret.index;
    fields[2] = caret.para->length - 1;
    fields[3] = countOf(body);
    // While an inner text is edited, the place of the body it hangs in.
    const SubDocState& sub = doc.subDoc;
    const bool inner = sub.bodyHead && sub.body.caretPara;
    fields[4] = inner ? numberOf(body, sub.body.caretPara) : numberOf(body, caret.para);
    fields[5] = inner ? sub.body.caretIndex : caret.index;
    fields[6] = countOf(textHead);
    fields[7] = View_StatusAreaKind();
    if (Dde_IsWord(call.arg(1), "detail")) {
        Layout_Paginate(-1, Interruptible::kNo);
        const DocStatRecord stats = DocStat_CountText(body, false);
        fields[8] = stats.characters;
        fields[9] = stats.words;
        fields[10] = stats.lines;
        fields[11] = Layout_PageCount();
        fields[12] = caret.line;
        fields[13] = View_StatusPageNo();
    }
}

}  // namespace

int Api_GetDocumentInfo(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    std::int32_t fields[14] = {};
    if (doc && doc->info.body && doc->caret.para) fillFields(*doc, call, fields);
    Reply reply{ReplyKind::Copy, ReplyLayout::FourteenInts, 0, {}, {}, false};
    for (const std::int32_t v : fields) put(reply.data, v);
    Dde_SetReply(call, std::move(reply));
    return 0;
}
