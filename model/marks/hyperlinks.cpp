/*
 * Decodes the link record kept with a picture or a box, finds the file it names and moves the
 * caret there, remembering places to come back to. Following runs in a fixed order: decode,
 * resolve, offer to save, push the present place, open, then jump. Going back pops the newest
 * place and reopens its document when that is another one. The history lives in the current
 * document's extra data, so opening in the same window has to carry it across, while the link mode
 * is one flag for all documents.
 */
#include "model/marks/hyperlinks.h"

#include <algorithm>
#include <vector>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/file_link.h"
#include "model/marks/bookmarks.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/subtext.h"
#include "model/view_link.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

bool g_linkMode = true;

}  // namespace

// Tests only that bytes are there; Mark_LinkOf decodes them and may still find no link in them.
bool Mark_HasHyperlink(const FloatObj& obj) {
    if (obj.code == kCtrlImage) return !obj.pic.link.empty();
    if (obj.code == kCtrlBox) return !obj.box.linkRecord.empty();
    return false;
}

bool Mark_HyperlinkMode() {
    return g_linkMode;
}

void Mark_SetHyperlinkMode(bool on) {
    g_linkMode = on;
}

namespace {

// Offsets into the record: the path fills bytes 0 to 255, the bookmark's 16 two-byte units bytes
// 256 to 287. The last place of each text is left for its closing zero, hence the limits of 255
// bytes and 15 units.
constexpr std::size_t kPathBytes = 256;
constexpr std::size_t kBookmarkAt = 256;
constexpr std::size_t kBookmarkUnits = 16;
constexpr std::size_t kPresentAt = 612;
constexpr std::size_t kKindAt = 613;

}  // namespace

LinkRec Mark_LinkFromBytes(std::span<const std::byte> bytes) {
    LinkRec rec;
    // The exact size check keeps every fixed offset read below inside the record.
    if (bytes.size() != kLinkRecordBytes) return rec;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t n = 0;
    while (n < kPathBytes - 1 && b[n] != 0) ++n;
    rec.path.assign(reinterpret_cast<const char*>(b), n);
    for (std::size_t i = 0; i < kBookmarkUnits - 1; ++i) {
        // Units are stored low byte first: bytes 0x41 0x00 give 0x0041.
        const auto u =
            static_cast<HChar>(b[kBookmarkAt + 2 * i] | (b[kBookmarkAt + 2 * i + 1] << 8));
        if (u == 0) break;
        rec.bookmark += u;
    }
    rec.present = b[kPresentAt] != 0;
    rec.kind = b[kKindAt];
    return rec;
}

bool Mark_LinkOf(const FloatObj& obj, LinkRec* out) {
    if (!Mark_HasHyperlink(obj)) return false;
    const std::vector<std::byte>& bytes =
        obj.code == kCtrlImage ? obj.pic.link : obj.box.linkRecord;
    *out = Mark_LinkFromBytes(bytes);
    return !out->path.empty() || !out->bookmark.empty() || out->present;
}

// --- Following links and coming back -------------------------------------------------------

namespace {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool exists(const std::string& path) {
    // An error raised while probing is not left pending, as a missing file is an expected answer
    // here.
    ErrorScope dropped;
    return L20_FileExists(path.c_str()) == 1;
}

// The caret paragraph's place in its text, counted from 0.
std::int32_t caretParaOrdinal() {
    std::int32_t n = 0;
    for (const Paragraph* p = g_edit->textHead; p && p != g_caret->para; p = p->next) {
        ++n;
        // In a ring, coming round to the head means the caret paragraph is not in this text, and 0
        // stands for the start.
        if (p->next == g_edit->textHead) return 0;
    }
    return n;
}

// Opens `path` in this window in place of the current document; the back
// history stays with the window, as the document re-initialised there
// would otherwise drop it.
int openKeepingHistory(const std::string& path) {
    // The pointer is used again after opening, so openHere must keep this Document object alive.
    // The history returns to it even when opening fails.
    Document* doc = g_curDoc;
    std::vector<LinkBackEntry> history = std::move(doc->extra.linkHistory);
    const int opened = g_modelFiles->openHere(path);
    doc->extra.linkHistory = std::move(history);
    return opened;
}

void caretToStart() {
    g_modelEditing->setCaret(g_edit->textHead, 0);
    g_view->scrollRequest |= kScrollCentre;
    g_modelEditing->scrollCaretIntoView();
    g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
}

}  // namespace

bool Mark_LinkResolve(const LinkRec& rec, std::string* path) {
    if (rec.kind == kLinkAddress || rec.path.empty() || !g_docInfo) return false;
    const std::string folder = folderOf(g_docInfo->path);
    const std::string full = folder.empty() ? rec.path : File_PathAbsolute(rec.path, folder);
    if (exists(full)) {
        *path = full;
        return true;
    }
    // The target moved along with this document: its name alone, here.
    const std::string leaf = rec.path.substr(rec.path.rfind('/') + 1);
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the leaf is the whole path.
    // From /x/a, a link to old/b that is missing as /x/old/b is tried as /x/b.
    const std::string here = folder.empty() ? leaf : folder + "/" + leaf;
    if (!leaf.empty() && exists(here)) {
        *path = here;
        return true;
    }
    return false;
}

int Mark_LinkBackPush() {
    if (!g_curDoc || !g_caret->para) return 0;
    // The place is kept as numbers, since a paragraph pointer would not outlive the replacing of
    // the document.
    g_docExtra->linkHistory.push_back({g_docInfo->path, caretParaOrdinal(), g_caret->index});
    return 1;
}

bool Mark_LinkBackPop(LinkBackEntry* out) {
    if (!g_curDoc || g_docExtra->linkHistory.empty()) return false;
    *out = std::move(g_docExtra->linkHistory.back());
    g_docExtra->linkHistory.pop_back();
    return true;
}

int Mark_HyperlinkFollow(const FloatObj& obj) {
    if (!Doc_RequireCurrent()) return 0;
    LinkRec rec;
    if (!Mark_LinkOf(obj, &rec)) return 0;
    Doc_LeaveCellOrShapeText();
    // Addresses are the desktop's, which the caller reaches.
    if (rec.kind == kLinkAddress) return 0;
    if (!rec.path.empty()) {
        std::string target;
        // Resolved before the save question, so a missing target costs the user no prompt.
        if (!Mark_LinkResolve(rec, &target)) {
            L20_SetErrorStr(kErrNoSuchFile, rec.path);
            return 0;
        }
        if (!g_modelFiles->querySave()) return 0;
        // Asked once: re-initialising the window asks nothing more.
        g_docInfo->saved = 1;
        // Pushed before opening, while the path and caret still describe the place being left.
        Mark_LinkBackPush();
        if (!openKeepingHistory(target)) return 0;
    } else {
        Mark_LinkBackPush();
    }
    const MarkName name(rec.bookmark);
    if (!rec.bookmark.empty() && !Mark_IsEmptyName(name) && !(name == Mark_DocStartName())) {
        ErrorScope scope;
        if (Mark_GotoName(name)) {
            g_view->scrollRequest |= kScrollCentre;
        } else if (rec.path.empty()) {
            // A bookmark that is gone: nothing moved, nothing to come back to.
            g_docExtra->linkHistory.pop_back();
            // Within the same document the failed jump's error stays pending for the caller; after
            // opening another document it is dropped.
            scope.keep();
            return 0;
        }
        // In another document a missing bookmark leaves the caret at its start.
    } else if (!rec.present || !rec.bookmark.empty()) {
        // Reached for the document-start bookmark, or with no bookmark and the present byte clear.
        // With that byte set and no bookmark, the caret stays put.
        caretToStart();
    }
    Mark_SetHyperlinkMode(true);
    return 1;
}

int Mark_CmdLinkBack() {
    LinkBackEntry back;
    if (!Mark_LinkBackPop(&back)) return 0;
    if (g_block->mode != kBlockNone) {
        g_block->mode = kBlockNone;
        g_modelEditing->endBlock();
    }
    if (back.path != g_docInfo->path) {
        // Going back replaces this document too: its changes are offered
        // for saving first, and a refusal leaves the way back in place.
        if (!g_modelFiles->querySave()) {
            // The entry was already popped, so a refusal must push it again.
            g_docExtra->linkHistory.push_back(std::move(back));
            return 0;
        }
        g_docInfo->saved = 1;
        if (!openKeepingHistory(back.path)) return 0;
    }
    // The stored ordinal counts from the head of the text, so the body must be current before it
    // is looked up.
    Doc_EnsureBodyText();
    Paragraph* para = Para_Nth(g_edit->textHead, back.para);
    // The paragraph may have become shorter since: index 40 in a paragraph of length 12 becomes
    // 11. The length must be at least 1 for the range to hold.
    g_modelEditing->setCaret(para, std::clamp(back.index, 0, para->length - 1));
    g_view->scrollRequest |= kScrollCentre;
    g_modelEditing->scrollCaretIntoView();
    g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    return 1;
}
