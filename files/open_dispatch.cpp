// The open dispatcher.
#include "files/open_dispatch.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "commands/dispatcher.h"
#include "files/actions/file_actions.h"
#include "files/clipboard/clipboard.h"
#include "files/html/converters.h"
#include "files/markup/jml_reader.h"
#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/control_records.h"
#include "files/native/file_names.h"
#include "files/native/info_block.h"
#include "files/native/loader.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "files/native/trailer.h"
#include "files/text/text_file.h"
#include "files/tools_link.h"
#include "files/worksheet/worksheet.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "objects/drawing/drawing_install.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace {

constexpr std::uint32_t kPendingSpellWork = 0x80000000u;

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

std::string upperExtension(const std::string& path) {
    const std::string leaf = Path_Leaf(path);
    const std::size_t dot = leaf.rfind('.');
    std::string ext = dot == std::string::npos || dot == 0 ? std::string() : leaf.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return ext;
}

const char* tagOfSignature(int sig) {
    switch (sig) {
        case 0:
            return "JWD";
        case 1:
            return "JWD21";
        case 2:
            return "JWD20";
        case 6:
            return "STY30";
        case 7:
            return "STY21";
        case 8:
            return "STY20";
        default:
            return "";
    }
}

FileKind kindOfSignature(int sig, const std::string& path) {
    if (sig >= 0 && sig <= 2) {
        const std::string ext = upperExtension(path);
        if (ext == ".JWT") return FileKind::kTemplate;
        if (ext == ".ASV") return FileKind::kAutosave;
        return FileKind::kDocument;
    }
    if (sig >= 6 && sig <= 8) return FileKind::kStyleFile;
    if (sig == 3 || sig == 4) return FileKind::kOlderForm;
    return FileKind::kOther;
}

bool startsAsASignature(const std::uint8_t* head, std::int64_t got) {
    for (int i = 0; i < kSignatureCount; ++i)
        if (std::memcmp(head, DocFile_Signature(i), static_cast<std::size_t>(got)) == 0)
            return true;
    return false;
}

}  // namespace

namespace {

std::string probeOtherReaders(const std::string& path, DetectResult* out) {
    const ErrorScope probes;
    if (Dbf_IsDbase(path) || g_mergeDataFiles->isDataFile(path)) return "DBF";
    if (Wks_IsWorksheet(path)) return "WKS";
    if (Conv_Detect(path, &out->description, &out->converterKind)) return "EXT";
    return {};
}

}  // namespace

int DocFile_DetectType(const std::string& path, const std::string& callerTag, DetectResult* out) {
    *out = DetectResult{};
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) {
        DocFile_ExplainReadFailure(path);
        return 0;
    }
    std::uint8_t head[kAfterInfoBlock] = {};
    const std::int64_t length = L20_FileLength(fd);
    // A file of length 0 is read too: some report no length and hold
    // text, others fail on the first read, and neither is an empty file.
    const std::int64_t got = length >= 0 ? L20_FileRead(fd, head, sizeof head) : 0;
    L20_FileClose(fd);
    if (length < 0 || got < 0) {
        DocFile_ExplainReadFailure(path);
        return 0;
    }
    if (got == 0) {
        out->tag = "JWD";
        out->kind = FileKind::kEmpty;
        return 1;
    }
    int sig = -1;
    out->cutSignature = got < kSignatureBytes && startsAsASignature(head, got);
    if (got >= kSignatureBytes && DocFile_IdentifySignature(head, &sig)) {
        out->signature = sig;
        out->tag = tagOfSignature(sig);
        out->kind = kindOfSignature(sig, path);
    }
    if (!out->tag.empty() || startsWith(callerTag, "JWD") || startsWith(callerTag, "STY")) return 1;
    const std::string ext = upperExtension(path);
    if (got >= 5 && std::memcmp(head, "{\\rtf", 5) == 0 && (ext == ".RTF" || ext == ".DOC"))
        out->tag = "RTF";
    else if (Jml_IsMarkup(std::span<const std::uint8_t>(head, static_cast<std::size_t>(got))))
        out->tag = "JML";
    else
        out->tag = probeOtherReaders(path, out);
    return 1;
}

int DocFile_Open(const std::string& path, const std::string& tag, std::string* outTag,
                 std::int32_t flags) {
    if (!Doc_RequireCurrent()) return 0;
    const int kind = Kind_OfFlags(flags);
    const std::string keptPath = g_docInfo->path;
    g_docInfo->path = path;
    auto finish = [&](int result) {
        if (flags & kLoadDropErrors) {
            L20_ErrorDiscard();
            L20_SetError(0);
        }
        g_docInfo->path = keptPath;
        return result;
    };
    DetectResult found;
    if (!DocFile_DetectType(path, tag, &found)) return finish(0);
    const bool nativeAsked = startsWith(tag, "JWD") || startsWith(tag, "STY");
    if (found.kind == FileKind::kOlderForm) {
        L20_SetErrorStr(kErrBadDocFile, path);
        return finish(0);
    }
    if (found.tag.empty() && found.cutSignature) {
        L20_SetErrorStr(kErrBadDocFile, path);
        return finish(0);
    }
    // A file named or asked for as a native one that holds none of the
    // native forms is of no kind this program reads.
    const std::string ext = upperExtension(path);
    if (found.tag.empty() && found.kind != FileKind::kEmpty &&
        (nativeAsked || ext == ".JWD" || ext == ".JWT" || ext == ".STY" || ext == ".ASV")) {
        DocFile_RaiseUnknownKind(path);
        return finish(0);
    }
    // A file that is not of the native form asked for is refused with a
    // word, so that a cut or foreign file never fails in silence.
    if (nativeAsked && !startsWith(found.tag, tag.c_str())) {
        L20_SetErrorStr(kErrBadDocFile, path);
        return finish(0);
    }
    std::string use = found.tag;
    // A page opened with the text kind is read as the text it is, its tags
    // as characters: the kind chosen answers whether to convert it.
    if (use == "EXT" && tag == "ASC")
        use.clear();
    else if (use.empty())
        use = (tag == "ASC" || tag == "HTM/KS") ? std::string() : tag;
    if (use.empty() && !TextFile_ChooseOpenTag(path, &use)) return finish(0);
    if (outTag) *outTag = use;
    int ok = 0;
    if (startsWith(use, "JWD") || kind == kLoadStyles) {
        ok = DocFile_Load(path, flags);
        if (kind == kLoadOpen) g_docInfo->backupExt.clear();
    } else if (use == "EXT") {
        ok = Conv_ImportFile(path, found.converterKind, flags);
    } else if (use == "JML") {
        JmlReadRequest request;
        request.path = path;
        // Inserting a file into a document keeps that document's page
        // set-up and summary, as a paste does.
        request.head = kind == kLoadOpen ? JmlHead::kApply : JmlHead::kKeepTarget;
        ok = Jml_ReadDocument(request);
    } else {
        ok = TextFile_InsertByTag(path, use, kind);
    }
    if (ok && kind != kLoadStyles) g_docInfo->saved = kind == kLoadOpen ? 1 : 0;
    if (flags & kLoadReadOnly)
        g_edit->flags |= kEditReadOnly;
    else
        g_edit->pendingWork |= kPendingSpellWork;
    return finish(ok);
}

std::string FilesForModel::untitledName() {
    return Native_UntitledName();
}
int FilesForModel::open(const std::string& path, const char* tag, int options, int mode) {
    return DocFile_Open(path, tag ? tag : "", nullptr, (options & ~0xFF) | (mode & 0xFF));
}
int FilesForModel::closeCleanup() {
    return Native_CloseCleanup();
}
int FilesForModel::querySave() {
    return FileCmd_QuerySave(nullptr);
}
// Through FileOpen into the current window, so that the lock, the recent
// files and the title are kept as when the user opens the file.
int FilesForModel::openHere(const std::string& path) {
    FileOpenParams p;
    std::memset(&p, 0, sizeof p);
    Params_SetText(p.fileName, path);
    p.options = kOpenCurrentWindow;
    if (!Cmd_Execute(kActFileOpen, kPhasePerform, &p, 0)) return 0;
    return Cmd_GetLastResult() == 1 ? 1 : 0;
}
void FilesForModel::deleteBlockStash() {
    Native_DeleteBlockStash();
}

void Files_InstallModelHooks() {
    Clip_InstallModelHooks();
    // Documents read hold drawings, which the model copies and frees
    // through the drawing code.
    DrawObj_InstallModelHooks();
    static FilesForModel files;
    g_modelFiles.install(&files);
}
