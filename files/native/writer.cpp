// The document writer and safe saving.
#include "files/native/writer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "files/markup/jml_writer.h"
#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/control_records.h"
#include "files/native/info_block.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "files/native/passwords.h"
#include "files/native/record_writer.h"
#include "files/native/tools_link.h"
#include "files/native/trailer.h"
#include "files/text/text_file.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/font_map.h"
#include "model/marks/bookmarks.h"
#include "model/marks/xrefs.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/drawing/picture_data.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/font_table.h"

namespace {

constexpr int kFillerBytes = 256;
WriteHook g_writeHook;

// --- The used-font map -------------------------------------------------------------------------

// The file lists only the faces the text and the styles use.
void buildFontMap(NativeFile& file, Paragraph* first, Paragraph* last) {
    const FontMap map = Doc_FontMapBuild(first, last, g_styles->count, g_styles->entries, true);
    for (int g = 0; g < kFontGroups; ++g) {
        auto& to = file.fontMap[static_cast<std::size_t>(g)];
        to.assign(L20_FontTable(g).size(), -1);
        for (std::size_t f = 0; f < to.size(); ++f)
            to[f] = Doc_FontMapGet(map, g, static_cast<std::int32_t>(f));
    }
    file.hasFontMap = true;
}

// The pages of the body laid out, whatever text is being edited: a note, a
// header or a cell has pages of its own, and the body's count waits in the
// body's saved context meanwhile.
std::int32_t bodyPagesLaidOut() {
    if (g_edit->textKind == kTextBody || Doc_SubEditDepth() == 0) return g_pageState->pagesLaidOut;
    return g_subDoc->body.pageState.pagesLaidOut;
}

// Runs of one byte value, each 1 to 16 bytes, that start an encrypted body.
void writeFiller(NativeFile& file) {
    std::mt19937 random(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int left = kFillerBytes;
    while (left > 0) {
        const int run = std::min(left, static_cast<int>(random() % 16) + 1);
        const auto value = static_cast<std::uint8_t>(random());
        for (int k = 0; k < run; ++k) file.out.u8(value);
        left -= run;
    }
}

void writeSummary(NativeFile& file) {
    for (const auto& text : g_docInfo->summary)
        for (const HChar u : text) file.out.u16(u);
}

constexpr std::size_t kExtraMax = 0xFFFF;

// Cuts a record {id, length, data} to whole items within `room` bytes.
void fitRecord(std::vector<std::uint8_t>& record, std::size_t room, std::size_t item) {
    if (record.size() <= room) return;
    if (room < 4 + item) {
        record.clear();
        return;
    }
    const std::size_t data = (room - 4) / item * item;
    record.resize(4 + data);
    record[2] = static_cast<std::uint8_t>(data);
    record[3] = static_cast<std::uint8_t>(data >> 8);
}

// Bookmarks, cross-reference targets and the records kept from the file
// read, as far as the block's 16-bit length reaches.
std::vector<std::uint8_t> extraRecords(const NativeFile& file, bool blockOnly) {
    Paragraph* first = blockOnly ? file.blockFirst : nullptr;
    std::vector<std::uint8_t> out = Mark_ExtraRecord(first, file.blockLast);
    std::vector<std::uint8_t> targets = Xref_ExtraRecord(first, file.blockLast);
    fitRecord(targets, kExtraMax - out.size(), kXrefListRecordBytes);
    out.insert(out.end(), targets.begin(), targets.end());
    const auto* kept = reinterpret_cast<const std::uint8_t*>(g_docInfo->keptBlock.data());
    if (out.size() + g_docInfo->keptBlock.size() <= kExtraMax)
        out.insert(out.end(), kept, kept + g_docInfo->keptBlock.size());
    return out;
}

}  // namespace

void DocFile_SetWriteHook(WriteHook hook) {
    g_writeHook = std::move(hook);
}

void DocFile_WritePoint(const char* point) {
    if (g_writeHook) g_writeHook(point);
}

// --- Header ----------------------------------------------------------------------------------

int DocFile_WriteHeader(NativeFile& file, int kind, int sig, bool compress,
                        const PasswordText& password) {
    file.sig = sig;
    file.form = Form_OfSignature(sig);
    const bool v20 = file.form == Form::k200;
    file.groups = v20 ? 5 : kFontGroups;
    file.styleLimit = v20 ? std::min(20, g_styles->count) : g_styles->count;
    file.faceLimit = file.form == Form::k300 ? 255 : 127;
    file.dropExtended = file.form != Form::k300;
    file.trailer = (sig == kSigDoc300 || sig == kSigStyle300) ? 1 : 0;
    const bool styles = kind == kWriteStyles;
    file.pwdWord = styles ? 0 : Pwd_Hash(password.view());
    file.pwdState = file.pwdWord == 0 ? kPwdNone : file.trailer ? kPwdEncoded : kPwdScrambled;
    if (file.pwdState == kPwdScrambled) file.scrambleKey = Pwd_ScrambleKey(password.view());
    const bool deflate = !v20 && compress && file.out.canDeflate();

    DocFileInfoRec info;
    info.setup = g_docInfo->pageSetup;
    if (kind == kWriteDocument && g_edit->textKind == kTextBody && g_caret->para) {
        info.caretPara = g_caret->para->number;
        info.caretIndex = g_caret->index;
    }
    info.compressed = deflate || file.pwdState == kPwdEncoded ? 1 : 0;
    std::vector<std::uint8_t> extra;
    if (!v20 && !styles) {
        extra = extraRecords(file, kind == kWriteBlock);
        info.extraLength = static_cast<std::int32_t>(extra.size());
    }
    info.setup[54] = 1;
    info.revision = file.trailer;
    Info_SetPasswordWord(info.setup, file.trailer ? (file.pwdWord ? 2 : 0) : file.pwdWord);
    Info_SetFormatWord(info.setup, static_cast<std::uint16_t>(4 | (kind == kWriteBlock ? 1 : 0)));
    const std::string next = Info_ContinuationName(info.setup);
    if (!next.empty() && next.size() <= 37) {
        std::uint8_t field[40];
        Info_ContinuationField(info.setup, field);
        const std::int32_t pages = bodyPagesLaidOut() + 1;
        field[38] = static_cast<std::uint8_t>(pages);
        field[39] = static_cast<std::uint8_t>(pages >> 8);
        Info_SetContinuationField(info.setup, field);
    }
    DocFile_WriteHeaderAndInfo(file, sig, info);
    writeSummary(file);
    if (info.extraLength) file.out.bytes(extra.data(), extra.size());
    if (info.compressed && !file.out.deflate(true)) return 0;
    if (file.pwdState == kPwdEncoded) {
        if (!file.out.setPassword(password)) return 0;
        writeFiller(file);
    }
    DocFile_WriteFontLists(file);
    DocFile_WriteStyleTable(file, *g_styles);
    return file.out.ok() ? 1 : 0;
}

// --- Writing ---------------------------------------------------------------------------------

int DocFile_Write(NativeFile& file, const std::string& path, int kindAndFlags, int sig,
                  OutputOpen open) {
    if (!Doc_RequireCurrent()) return 0;
    // Errors waiting from before do not fail this write; its own are kept.
    ErrorScope scope;
    scope.keep();
    const int kind = kindAndFlags & 0xFF;
    const std::int32_t saved = g_docInfo->saved;
    BlockSplit split;
    Paragraph* first = g_docInfo->body;
    Paragraph* last = first->prev;
    // The page count of a continued document needs every page laid out.
    if (kind == kWriteDocument && g_edit->textKind == kTextBody) Layout_Paginate(-1, Interruptible::kNo);
    if (kind == kWriteBlock) {
        if (!Para_SplitAtBlock(&split)) {
            g_docInfo->saved = saved;
            return 0;
        }
        first = split.first;
        last = split.last;
    }
    file.blockFirst = first;
    file.blockLast = last;
    L20_BusyBeginWait(1);
    file.path = path;
    Pic_ClearFileList();
    Pic_TakeMissingAtSave();
    if (kind != kWriteStyles) buildFontMap(file, first, last);
    bool ok = open == OutputOpen::kYes || file.out.openFile(path);
    if (ok) {
        if (kind == kWriteStyles) {
            ok = DocFile_WriteHeader(
                     file, kind, kSigStyle300 + (sig >= kSigStyle300 ? sig - kSigStyle300 : sig),
                     false, PasswordText()) != 0;
        } else {
            ok = DocFile_WriteHeader(file, kind, sig, DocFile_SaveOptions().compress,
                                     g_docInfo->password) != 0;
            std::int32_t n = 0;
            for (Paragraph* p = first; ok; p = p->next) {
                ok = Native_WritePara(file, p, n++) != 0 && L20_GetError() == 0;
                if (p == last) break;
            }
        }
        if (ok) DocFile_WriteEndRecord(file);
        if (ok && file.trailer) ok = DocFile_WriteTrailer(file, kindAndFlags) != 0;
        DocFile_WritePoint("before-close");
        if (open == OutputOpen::kNo) ok = file.out.close() && ok;
    }
    file.hasFontMap = false;
    if (kind == kWriteBlock) {
        // A join refused leaves a paragraph break, and the save says so.
        if (!Para_JoinAtBlock(&split)) ok = false;
        g_docInfo->saved = saved;
    }
    L20_BusyEnd();
    Pic_ClearFileList();
    return ok && L20_GetError() == 0 ? 1 : 0;
}

namespace {

// The file writeDocumentFile is writing, for the paragraph writers its
// callers give it, which write through Native_WritePara without a file (the
// mail merge's). Set for the duration of the write and put back after.
NativeFile* g_recordsFile = nullptr;

class RecordsFile {
  public:
    explicit RecordsFile(NativeFile& file) : before_(g_recordsFile) { g_recordsFile = &file; }
    ~RecordsFile() { g_recordsFile = before_; }
    RecordsFile(const RecordsFile&) = delete;
    RecordsFile& operator=(const RecordsFile&) = delete;

  private:
    NativeFile* before_;
};

}  // namespace

int Native_WritePara(Paragraph* para, std::int32_t ordinal) {
    if (!g_recordsFile) {
        L20_SetError(kErrBadDocFile);
        return 0;
    }
    return Native_WritePara(*g_recordsFile, para, ordinal);
}

namespace {

// A whole document file around the paragraphs `writeBody` writes, with the
// shapes of the current body: the header, the end record and the trailer.
// The file is made beside the target and takes its name only when it is
// whole: a failure (a merge field the data lacks) left a file the program
// itself called damaged, in place of any file of that name.
int writeDocumentFile(const std::string& path, int sig, bool takeMissingPictures,
                      const std::function<bool(NativeFile&)>& writeBody) {
    if (!Doc_RequireCurrent()) return 0;
    ErrorScope scope;
    scope.keep();
    std::string temp;
    const int fd = L20_FileCreateUnique(DocFile_TempPrefix(path), &temp);
    if (fd < 0) {
        DocFile_ExplainSaveFailure(path);
        return 0;
    }
    L20_FileClose(fd);
    const std::int32_t saved = g_docInfo->saved;
    Paragraph* first = g_docInfo->body;
    // Everything this write writes, and the stream it writes to, is its own.
    NativeFile file;
    file.blockFirst = first;
    file.blockLast = first->prev;
    L20_BusyBeginWait(1);
    file.path = path;
    Pic_ClearFileList();
    if (takeMissingPictures) Pic_TakeMissingAtSave();
    buildFontMap(file, first, first->prev);
    bool ok = file.out.openFile(temp) != 0;
    bool usable = false;
    if (ok) {
        ok = DocFile_WriteHeader(file, kWriteDocument, sig, DocFile_SaveOptions().compress,
                                 g_docInfo->password) != 0 &&
             writeBody(file);
        if (ok) DocFile_WriteEndRecord(file);
        if (ok && L20_GetError() == 0 && file.trailer)
            ok = DocFile_WriteTrailer(file, kWriteDocument) != 0;
        ok = file.out.close() && ok && L20_GetError() == 0;
        usable = ok;
    }
    if (usable) {
        usable = L20_FileModeLike(temp.c_str(), L20_FileExists(path.c_str()) == 1 ? path.c_str() : nullptr,
                                  0666) == 0 &&
                 L20_FileRename(temp.c_str(), path.c_str()) == 0;
        if (!usable) DocFile_ExplainSaveFailure(path);
        ok = usable && ok;
    }
    if (!usable) {
        ErrorScope dropped;
        L20_FileDelete(temp.c_str());
    }
    file.hasFontMap = false;
    g_docInfo->saved = saved;
    L20_BusyEnd();
    Pic_ClearFileList();
    return ok && L20_GetError() == 0 ? 1 : 0;
}

}  // namespace

int DocFile_WriteRecords(const std::string& path, int sig,
                         const std::function<int(Paragraph*, std::int32_t)>& writePara,
                         const std::function<bool()>& nextRecord) {
    return writeDocumentFile(path, sig, true, [&](NativeFile& file) {
        const RecordsFile records(file);
        // The copies use the shapes of the body they are made from.
        Paragraph* first = g_docInfo->body;
        std::int32_t n = 0;
        bool ok = true;
        do {
            Paragraph* p = first;
            do {
                ok = writePara(p, n++) != 0 && L20_GetError() == 0;
                p = p->next;
            } while (ok && p != first);
        } while (ok && nextRecord());
        return ok;
    });
}

int DocFile_WriteParagraphList(const std::string& path, const std::vector<Paragraph*>& paras) {
    return writeDocumentFile(path, kSigDoc300, false, [&](NativeFile& file) {
        std::int32_t n = 0;
        for (Paragraph* p : paras)
            if (Native_WritePara(file, p, n++) == 0 || L20_GetError() != 0) return false;
        return true;
    });
}

// --- Safe saving -----------------------------------------------------------------------------

namespace {

bool exists(const std::string& path) {
    ErrorScope dropped;
    return L20_FileExists(path.c_str()) == 1;
}

std::string backupName(const std::string& path, int kind, bool* always) {
    const bool styles = (kind & 0x7F) == kSaveStyles;
    std::string out;
    DocFile_ReplaceExt(path, &out, nullptr, styles ? ".STB" : ".BAK");
    *always = false;
    if (path == g_docInfo->path && (kind & 0x7F) == kSaveDocument &&
        !g_docInfo->backupExt.empty()) {
        std::string own;
        DocFile_ReplaceExt(path, &own, nullptr, g_docInfo->backupExt.c_str());
        *always = true;
        if (own != path) out = own;
    }
    return out;
}

// Replaces the target with the complete new file. With a backup, the old
// file first gets the backup's name as a second name, so that the target
// name always holds either the old or the new document.
bool replaceTarget(const std::string& temp, const std::string& path, const std::string& backup,
                   bool wantBackup) {
    if (exists(path) && wantBackup) {
        if (exists(backup) && L20_FileDelete(backup.c_str()) != 0) return false;
        if (L20_FileLink(path.c_str(), backup.c_str()) != 0) return false;
        DocFile_WritePoint("after-backup");
    }
    DocFile_WritePoint("before-rename");
    if (L20_FileModeLike(temp.c_str(), exists(path) ? path.c_str() : nullptr, 0666) != 0)
        return false;
    return L20_FileRename(temp.c_str(), path.c_str()) == 0;
}

int writeKindOf(int saveKind) {
    switch (saveKind & 0x7F) {
        case kSaveBlock:
            return kWriteBlock;
        case kSaveStyles:
            return kWriteStyles;
        default:
            return kWriteDocument;
    }
}

}  // namespace

int DocFile_SaveFile(const std::string& path, int kind, int sig, Overwrite mode, int fullSave) {
    if (!Doc_RequireCurrent()) return 0;
    ErrorScope scope;
    scope.keep();
    const bool autosave = (kind & kSaveAutosave) != 0;
    bool always = false;
    const std::string backup = backupName(path, kind, &always);
    const bool wantBackup = fullSave && (always || DocFile_SaveOptions().backups);
    const std::string target = autosave ? DocFile_AutosaveName(path) : path;
    if (autosave) {
        // A document that is itself an autosave copy is never written over.
        if (target == path) return 1;
        if (const int err = File_MakeDirs(Path_Folder(target), 0700)) {
            L20_SetErrorStr(Err_FromErrno(err), Path_Folder(target));
            return 0;
        }
        // Another running copy of the program keeps that copy: it is not
        // written over.
        if (!DocFile_ClaimAutosaveCopy(target)) return 0;
    }
    if ((kind & 0x7F) == kSaveNothing) {
        if (!autosave) g_savedDocuments->saved(path);
        return 1;
    }
    std::string temp;
    const int fd = L20_FileCreateUnique(DocFile_TempPrefix(target), &temp);
    if (fd < 0) {
        DocFile_ExplainSaveFailure(path);
        return 0;
    }
    L20_FileClose(fd);
    NativeFile file;
    bool ok = DocFile_OpenForWrite(file, path, temp, autosave ? Overwrite::kNoQuestion : mode) != 0;
    ok = ok && DocFile_Write(file, temp, writeKindOf(kind), sig, OutputOpen::kYes) != 0;
    ok = file.out.close() && ok;
    DocFile_WritePoint("after-close");
    // A copy's note goes first: a copy in place always has a note naming its
    // document, whenever the program is killed.
    if (ok && autosave && L20_GetError() == 0) DocFile_WriteAutosaveNote(target, path);
    ok = ok && L20_GetError() == 0 && replaceTarget(temp, target, backup, wantBackup && !autosave);
    // Pictures whose temporary files were gone lost only themselves: once
    // the document is saved the user is told how many.
    const int missingPictures = Pic_TakeMissingAtSave();
    if (!ok) {
        DocFile_ExplainSaveFailure(path);
        ErrorScope dropped;
        L20_FileDelete(temp.c_str());
        return 0;
    }
    DocFile_WritePoint("after-rename");
    if (missingPictures > 0) Pic_ReportMissingFiles(missingPictures);
    // The copy goes only once the document itself holds what it held.
    if (!autosave && fullSave) DocFile_DeleteAutosave(path);
    if ((kind & 0x7F) == kSaveDocument) {
        g_docInfo->backupExt.clear();
        g_docInfo->saved = autosave ? 2 : 1;
        if (!autosave) g_savedDocuments->saved(path);
    }
    return 1;
}

int DocFile_SaveByTag(const std::string& path, const std::string& tag, Overwrite mode,
                      int additionalCopy) {
    struct TagRow {
        const char* tag;
        int kind;
        int sig;
    };
    static constexpr TagRow kRows[] = {
        {"JWD", kSaveDocument, kSigDoc300},   {"JWD30", kSaveDocument, kSigDoc300},
        {"JWD21", kSaveDocument, kSigDoc210}, {"JWD20", kSaveDocument, kSigDoc200},
        {"STY", kSaveStyles, kSigStyle300},   {"STY30", kSaveStyles, kSigStyle300},
        {"STY21", kSaveStyles, kSigStyle210}, {"STY20", kSaveStyles, kSigStyle200},
    };
    if (tag == "JML" || tag.rfind("JML/", 0) == 0) {
        if (!DocFile_MayReplace(path, mode)) return 0;
        return JmlW_WriteDocument(path, Jml_OptionsOfTag(tag));
    }
    for (const TagRow& row : kRows) {
        if (tag != row.tag) continue;
        int kind = row.kind;
        // Only a block of text is saved alone; the mode's flag bits alone
        // (a caret shown over no block) leave the whole document to save.
        if (kind == kSaveDocument && g_block && (g_block->mode & kBlockKindMask) != kBlockNone)
            kind = kSaveBlock;
        return DocFile_SaveFile(path, kind, row.sig, mode, additionalCopy ? 0 : 1);
    }
    return TextFile_SaveByTag(path, tag);
}

void DocFile_AutosaveAll() {
    ErrorScope dropped;
    const bool previews = DocFile_SaveOptions().previews;
    DocFile_SaveOptions().previews = false;
    Document* const previous = g_curDoc;
    for (std::int32_t i = 0; i < g_docWinList.count; ++i) {
        Document* doc = g_docWinList.recs[i].doc;
        if (!doc) continue;
        Doc_SetCurrent(doc);
        if (g_docInfo->saved == 1) continue;
        DocFile_SaveFile(g_docInfo->path, kSaveDocument | kSaveAutosave, kSigDoc300,
                         Overwrite::kNoQuestion, 1);
        L20_SetError(0);
    }
    Doc_SetCurrent(previous);
    DocFile_SaveOptions().previews = previews;
}
