// The document loader.
#include "files/native/loader.h"

#include <algorithm>
#include <cstring>

#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/control_records.h"
#include "files/native/info_block.h"
#include "files/native/native_errors.h"
#include "files/native/passwords.h"
#include "files/native/trailer.h"
#include "layout/edit/caret.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/model_texts.h"
#include "model/page_geometry.h"
#include "model/shape_format.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "model/tracked_positions.h"
#include "objects/drawing/drawing_commands.h"
#include "objects/drawing/picture_data.h"
#include "platform/busy.h"
#include "platform/charcode/code_library.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr std::int32_t kPreviewLines = 400;
constexpr int kEncodedFiller = 256;
constexpr std::uint32_t kRescanOpen = 0x402;
constexpr std::uint32_t kRescanInsert = 0x423;
constexpr std::uint32_t kRescanTemplate = 0x8C03;
constexpr std::uint32_t kRescanJwt = 0x10402;
constexpr int kGroupNameText = RES_TEXT(5281);
constexpr int kReadErrorText = RES_TEXT(5777);
constexpr int kTooLongText = RES_TEXT(5778);
constexpr int kPageRepairedText = RES_TEXT(5249);

// What a load may have to put back when it fails.
struct Snapshot {
    StyleTable styles;
    HChar summary[kSummaryTexts][kSummaryUnits] = {};
    PageSetup setup;
    std::vector<std::byte> keptExtra;

    void take() {
        styles = *g_styles;
        for (int i = 0; i < styles.count; ++i) ParaShape_AddRef(styles.entries[i].paraShape);
        std::memcpy(summary, g_docInfo->summary, sizeof summary);
        setup = g_docInfo->pageSetup;
        keptExtra = g_docInfo->keptBlock;
    }
    void restore() {
        Style_ReleaseTable(g_styles);
        *g_styles = styles;
        styles.count = 0;
        std::memcpy(g_docInfo->summary, summary, sizeof summary);
        g_docInfo->pageSetup = setup;
        g_docInfo->keptBlock = keptExtra;
    }
    void drop() {
        for (int i = 0; i < styles.count; ++i) ParaShape_Release(styles.entries[i].paraShape);
        styles.count = 0;
    }
};

}  // namespace

int Kind_OfFlags(std::int32_t flags) {
    return flags & 0xFF;
}

Form Form_OfSignature(int sig) {
    if (sig == kSigDoc200 || sig == kSigStyle200) return Form::k200;
    if (sig == kSigDoc210 || sig == kSigStyle210) return Form::k210;
    return Form::k300;
}

bool Sig_IsStyleFile(int sig) {
    return sig >= kSigStyle300 && sig <= kSigStyle200;
}

// --- Header ----------------------------------------------------------------------------------

int DocFile_ReadHeaderSetup(NativeFile& file, std::int32_t flags) {
    file.in.resetLayers();
    if (!DocFile_ReadHeaderAndInfo(file, kSigDoc300, &file.sig, &file.info)) return 0;
    const int kind = Kind_OfFlags(flags);
    file.form = Form_OfSignature(file.sig);
    PageSetup& ps = file.info.setup;
    switch (file.form) {
        case Form::k200:
            file.relayout = true;
            file.info.caretIndex = 0;
            file.trailer = 0;
            break;
        case Form::k210:
            file.trailer = 0;
            break;
        case Form::k300:
            file.trailer = std::max(1, file.info.revision);
            if (file.info.revision >= 2 && !file.silent)
                L20_SetErrorStr(kErrNewerRevision, file.path);
            break;
    }
    if (kind == kLoadOpen && (Info_FormatWord(ps) & 1)) file.relayout = true;
    ps[53] &= 1;
    if (Info_FormatWord(ps) < 2) ps[54] &= 1;
    file.pwdWord = Sig_IsStyleFile(file.sig) ? 0 : Info_PasswordWord(ps);
    if (file.pwdWord == 0)
        file.pwdState = kPwdNone;
    else if (!file.trailer)
        file.pwdState = kPwdScrambled;
    else
        file.pwdState = file.pwdWord == 2 ? kPwdEncoded : kPwdEarlier;
    return 1;
}

// --- Summary and extra block -----------------------------------------------------------------

int DocFile_ReadSummaryBlock(NativeFile& file, int kind) {
    HChar values[kSummaryBytes / 2];
    for (HChar& v : values) v = file.in.u16();
    if (!file.in.ok()) return DocFile_Damaged(file);
    std::uint8_t comment[24];
    Info_Comment(file.info.setup, comment);
    if (file.form == Form::k200 && values[0] < 32 && comment[0] != 0) {
        std::fill_n(values, kSummaryUnits, HChar{0});
        Code_MBToHStr(1, reinterpret_cast<const char*>(comment),
                      std::span<HChar>(values, kSummaryUnits - 1),
                      static_cast<int>(strnlen(reinterpret_cast<const char*>(comment), 24)));
    }
    if (kind != kLoadOpen) return 1;
    auto* summary = reinterpret_cast<std::uint8_t*>(g_docInfo->summary);
    const auto* stored = reinterpret_cast<const std::uint8_t*>(values);
    if (file.loadFlags & kLoadTemplate) {
        // A template gives every text of its summary but the author and the
        // date, which stay the new document's. Whole texts are taken, each
        // in its own place.
        constexpr std::size_t kTextBytes = kSummaryUnits * sizeof(HChar);
        for (int text = 0; text < kSummaryTexts; ++text) {
            if (text == kSumAuthor || text == kSumDate) continue;
            const std::size_t at = static_cast<std::size_t>(text) * kTextBytes;
            std::memcpy(summary + at, stored + at, kTextBytes);
        }
    } else {
        std::memcpy(summary, stored, kSummaryBytes);
    }
    for (auto& text : g_docInfo->summary) text[kSummaryUnits - 1] = 0;
    return 1;
}

int DocFile_ReadExtraInfo(NativeFile& file, int kind, std::int32_t length) {
    if (file.form == Form::k200 || length == 0) return 1;
    const bool keep = kind == kLoadOpen || (kind == kLoadInsert && g_docInfo->keptBlock.empty());
    if (!keep) return file.in.skip(static_cast<std::uint64_t>(length)) ? 1 : DocFile_Damaged(file);
    std::int32_t left = length;
    std::vector<std::byte> kept;
    while (left >= 4) {
        const std::uint16_t id = file.in.u16();
        const std::uint16_t size = file.in.u16();
        left -= 4;
        if (!file.in.ok() || size > left) return DocFile_Damaged(file);
        std::vector<std::byte> record(4u + size);
        const std::uint8_t head[4] = {
            static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8),
            static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8)};
        std::memcpy(record.data(), head, 4);
        if (!file.in.bytes(record.data() + 4, size)) return DocFile_Damaged(file);
        left -= size;
        // Bookmarks and reference targets are rebuilt from the text.
        if (id == 1 || id == 2) continue;
        if (g_docInfo->keptBlock.size() + kept.size() + record.size() < 0xFFFF)
            kept.insert(kept.end(), record.begin(), record.end());
    }
    if (left != 0 && !file.in.skip(static_cast<std::uint64_t>(left))) return DocFile_Damaged(file);
    g_docInfo->keptBlock.insert(g_docInfo->keptBlock.end(), kept.begin(), kept.end());
    return 1;
}

// --- Tables ----------------------------------------------------------------------------------

int DocFile_ReadTables(NativeFile& file, int kind) {
    if (!file.in.bodyStart()) return 0;
    if (file.form != Form::k200 && (file.info.compressed & 1) && !file.in.inflate(true)) return 0;
    if (file.pwdState == kPwdEncoded || file.pwdState == kPwdEarlier) {
        const PwdEncoding encoding =
            file.pwdState == kPwdEncoded ? PwdEncoding::kCurrent : PwdEncoding::kEarlier;
        if (!file.in.setPassword(file.password, encoding) || !file.in.skip(kEncodedFiller))
            return DocFile_Damaged(file);
    }
    if (!DocFile_ReadFontLists(file)) return 0;
    return DocFile_ReadStyleTable(file, kind);
}

// --- Missing faces ---------------------------------------------------------------------------

namespace {

bool fontTablesGrew() {
    for (int g = 0; g < kFontGroups; ++g)
        if (static_cast<std::size_t>(g_fontTables.groups[g].count) != L20_FontTable(g).size())
            return true;
    return false;
}

void reportMissingFonts(NativeFile& file) {
    if (file.silent) return;
    std::string text;
    int listed = 0;
    bool more = false;
    for (int g = 0; g < kFontGroups; ++g) {
        for (const FileFont& font : file.fonts[static_cast<std::size_t>(g)]) {
            if (!font.missing || !font.used) continue;
            if (listed == 3) {
                more = true;
                break;
            }
            std::string group = Model_Text(kGroupNameText + g, "");
            group = group.substr(0, group.find_first_of("&\t"));
            if (!text.empty()) text += ", ";
            text += group + " " + font.name;
            ++listed;
            break;  // one face a group
        }
    }
    // Faces may have come or gone since the tables were read at start-up,
    // and the faces this document names that the machine lacks have places
    // of their own now.
    if (listed > 0 || fontTablesGrew()) CharShape_LoadFontTables();
    if (listed == 0) return;
    if (more) text += "...";
    if (text.size() > 260) text.resize(260);
    L20_SetErrorStr(kErrMissingFonts, text);
}

void raiseLoadErrors(NativeFile& file) {
    const std::uint32_t err = L20_GetError();
    if (err == kErrBadDocFile) {
        L20_SetError(0);
        L20_SetErrorStr(kErrBadDocFile, file.path);
    } else if (err == kErrStreamLayer) {
        L20_SetError(0);
        L20_SetErrorStr(kErrStreamLayer, Model_Text(kReadErrorText, "") + " " + file.path);
    } else if (err == kErrBlockTooLarge) {
        L20_SetError(0);
        L20_SetErrorStr(kErrBlockTooLarge, Model_Text(kTooLongText, "") + " " + file.path);
    } else if (err == 0) {
        L20_SetErrorStr(kErrBadDocFile, file.path);
    }
}

// Frees the paragraphs a failed load appended after `first` up to `stop`.
void dropRead(Paragraph* first, Paragraph* stop) {
    while (first->next != stop && first->next != first) {
        // Keep-together marks of a dropped paragraph must not move to the
        // document's own paragraphs.
        first->next->breakFlags = 0;
        Para_UnlinkFree(nullptr, first->next, 0);
    }
}

void applyPageSetup(NativeFile& file) {
    PageSetup setup = file.info.setup;
    // The format and password words tell about the file, not the document.
    Info_SetFormatWord(setup, 0);
    Info_SetPasswordWord(setup, 0);
    if (setup[kPsPaperKind] > 8) {
        L20_SetErrorStr(kErrPaperKind, file.path);
        for (int i = 0; i < kPageSetupConfigValues; ++i) setup[i] = g_defPageSetup[i];
        file.relayout = true;
    } else if (PageSetup_Repair(setup) || file.shapesRepaired) {
        L20_SetErrorStr(kErrPaperKind,
                        Model_Text(kPageRepairedText,
                                   "The page settings were out of range and have been repaired:") +
                            " " + file.path);
        file.relayout = true;
    }
    Doc_SetPageSetup(setup);
}

void placeCaret(NativeFile& file, Paragraph* body) {
    Paragraph* p = Para_Nth(body, file.info.caretPara);
    if (!p) p = body;
    const std::int32_t index = std::min(file.info.caretIndex, p->length - 1);
    Caret_DoSetPos(p, Para_IsUnitStart(p, index) ? index : 0);
}

}  // namespace

// --- Loading ---------------------------------------------------------------------------------

namespace {

struct LoadRun {
    int kind = 0;
    Paragraph* before = nullptr;  // insert: the paragraph before the inserted ones
    Paragraph* after = nullptr;   // insert: the paragraph after them
    Paragraph* last = nullptr;    // the last paragraph read
    Snapshot snapshot;
};

bool readParagraphs(NativeFile& file, LoadRun& run) {
    run.last = run.kind == kLoadInsert ? run.before : g_docInfo->body;
    for (;;) {
        const int r = Native_ReadPara(file, run.last);
        if (r == 0) return false;
        if (r == 2) return true;
        run.last = run.last->next;
        if ((file.loadFlags & kLoadPreview) && file.linesRead > kPreviewLines &&
            file.objectsMet == 0) {
            file.partial = true;
            return true;
        }
    }
}

bool readAll(NativeFile& file, LoadRun& run) {
    if (!DocFile_ReadHeaderSetup(file, file.loadFlags)) {
        L20_SetErrorStr(kErrBadDocFile, file.path);
        return false;
    }
    // Taking only the styles of a protected document needs its password
    // too: the style table is inside the protected body.
    if (file.pwdWord) {
        if (file.silent) return true;
        if (!DocFile_CheckPassword(file, file.loadFlags)) return false;
    }
    if (!file.in.seek(kAfterInfoBlock) || !DocFile_ReadSummaryBlock(file, run.kind) ||
        !DocFile_ReadExtraInfo(file, run.kind, file.info.extraLength) ||
        !DocFile_ReadTables(file, run.kind))
        return false;
    if (run.kind != kLoadStyles && !readParagraphs(file, run)) return false;
    // The trailing blocks come before the text is joined in, so that a
    // damaged block leaves the document as it was.
    if (!file.partial && file.trailer && run.kind != kLoadStyles &&
        !DocFile_ReadTrailer(file, run.kind))
        return false;
    return true;
}

void undo(LoadRun& run) {
    if (run.kind == kLoadInsert) {
        dropRead(run.before, run.after);
        // The failed load's error waits already; should the split not join
        // again, that error waits behind it.
        static_cast<void>(Para_MergeNextMain(run.before, 0));
    } else if (run.kind == kLoadOpen) {
        dropRead(g_docInfo->body, run.after);
    }
    run.snapshot.restore();
}

// Joins the read paragraphs to the text around them; false when a join of
// an inserted file was refused (the read text stays, after a paragraph
// break, and the error says why).
bool join(NativeFile& file, LoadRun& run) {
    Paragraph* body = g_docInfo->body;
    if (run.kind == kLoadInsert) {
        Paragraph* lastRead = run.after->prev;
        const bool endJoined = lastRead == run.before || Para_MergeNextMain(lastRead, 0);
        return Para_MergeNextMain(run.before, 0) && endJoined;
    }
    if (run.kind != kLoadOpen) return true;
    // The fresh document's empty paragraph takes the first read one's place.
    // The fresh document's empty head takes the first read paragraph's
    // contents whole (text, shapes, style and line records), so that the
    // head every part of the document points to stays the same.
    if (body->next != body && body->length == 1 && body->ctrlBits == 0) {
        Paragraph* first = body->next;
        std::swap(static_cast<ParaHeader&>(*body), static_cast<ParaHeader&>(*first));
        body->number = 0;
        Text_RepointParagraph(first, body, 0);
        Para_UnlinkFree(body, first, 0);
        placeCaret(file, body);
    } else if (body->next != body && Para_MergeNextMain(body, 0)) {
        placeCaret(file, body);
    }
    applyPageSetup(file);
    return true;
}

void rescan(NativeFile& file, LoadRun& run) {
    std::uint32_t flags = kRescanOpen;
    if (run.kind == kLoadInsert)
        flags = kRescanInsert;
    else if (file.loadFlags & kLoadTemplate)
        flags = kRescanTemplate;
    else if (file.loadFlags & kLoadJwt)
        flags = kRescanJwt;
    Style_SetLoadMap(file.styleMap.data(), static_cast<std::int32_t>(file.styleMap.size()));
    Ctrl_RescanFrom(g_docInfo->body, flags, 255, 0);
    DrawObj_RefreshSelectionOrder();
}

// The line records of a file were measured with the faces of the machine
// that wrote it, and tab widths with them: the text is broken again with
// the faces here, so that what the window shows is what layout gives.
void breakLinesAgain() {
    if (!Doc_UpdatePageGeom()) return;
    LayoutText_ReflowParaList(g_docInfo->body, g_pageGeom->columnWidth, NoWrap::kNo);
}

}  // namespace

int DocFile_Load(const std::string& path, std::int32_t flags, const LoadOptions& options) {
    if (!Doc_RequireCurrent()) return 0;
    LoadRun run;
    run.kind = Kind_OfFlags(flags);
    if (run.kind == kLoadInsert) {
        run.before = g_caret->para;
        if (!Para_SplitAtCaret()) return 0;
        run.after = run.before->next;
    } else {
        run.after = g_docInfo->body->next;  // what follows the paragraphs read
    }
    // Everything this load reads, and the stream it reads from, is its own.
    NativeFile file;
    if (!file.in.openFile(path) || file.in.length() == 0) {
        const bool empty = file.in.isOpen();
        file.in.close();
        const bool rejoined = run.kind != kLoadInsert || Para_MergeNextMain(run.before, 0);
        return empty && rejoined ? 1 : 0;
    }
    L20_BusyBeginWait(1);
    file.path = path;
    file.loadFlags = flags;
    file.silent = options.silent;
    if (run.kind == kLoadOpen) Native_DeleteBlockStash();
    run.snapshot.take();

    Pic_ClearFileList();
    bool ok = readAll(file, run);
    // Named fields no name record renewed keep no name.
    if (ok) file.fieldNames.clearIds();
    // Embedded pictures whose names no block of this file renewed keep no
    // name: a name read from a file never names a file of ours.
    const int unfilled = Pic_ForgetUnfilledNames();
    const bool locked = ok && file.pwdWord && file.silent;
    if (!ok) {
        if (!file.cancelled) raiseLoadErrors(file);
        undo(run);
    } else if (!locked) {
        run.snapshot.drop();
        reportMissingFonts(file);
        if (unfilled > 0 && !file.partial && !file.silent && run.kind != kLoadStyles)
            L20_SetError(kErrPicturesNoData);
        if (run.kind != kLoadStyles) {
            if (!join(file, run)) ok = false;
            // After the join: the fresh document's head took the first read
            // paragraph's place, which shifts every number after it.
            Para_Renumber(g_docInfo->body, g_docInfo->body);
            rescan(file, run);
        }
    } else {
        run.snapshot.drop();
    }
    file.in.close();
    if (!file.silent && run.kind != kLoadStyles) {
        if (file.relayout) Doc_Relayout();
        if (ok) breakLinesAgain();
    }
    if (run.kind != kLoadStyles) {
        // The pages laid out so far belong to the document as it was before
        // the load: pagination starts again from the first paragraph.
        LayoutText_MarkDirty(g_docInfo->body, 0);
        g_caret->deferred |= kUpdStyleList;
    }
    if (ok && run.kind == kLoadOpen) g_docInfo->password = file.password;
    file.password.clear();
    L20_BusyEnd();
    return ok ? 1 : 0;
}
