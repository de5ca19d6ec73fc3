/*
 * Checks a chain of documents in which each file's information block names the next, and turns the
 * first failure into an error text. Merge_IsDocFile walks the chain from the current document,
 * reading just the head of each file, and hands back a status with the offending name.
 * Merge_CheckDocFileName maps that status to a message, while Merge_AskChainPath lets the user
 * point to the folder of a missing file.
 */
#include "print/linked_chain.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "dialogs/folder_dialog.h"
#include "files/native/file_names.h"
#include "files/native/info_block.h"
#include "files/native/native_state.h"
#include "model/document.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kTextProtected = RES_TEXT(6300);
constexpr int kTextNotFound = RES_TEXT(6301);
constexpr int kTextNotDocument = RES_TEXT(6302);
constexpr int kTextLoops = RES_TEXT(6303);
constexpr int kTextChainFolder = RES_TEXT(5779);

// Paths are compared as the files they name: "./a.jwd" and "a.jwd" are
// one document.
std::string sameFileKey(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    // When the path can't be resolved, the spelling itself serves as the key.
    return ec ? path : p.string();
}

// The signature and information block of a linked file, read without
// loading it.
struct LinkHead {
    bool opened = false;
    bool document = false;
    DocFileInfoRec info;
};

// The result has three levels: not opened, opened but no document, and a document. The info field
// is decoded only for the last, so callers test the two flags first.
LinkHead readHead(const std::string& path) {
    LinkHead head;
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return head;
    head.opened = true;
    std::array<std::uint8_t, kSignatureBytes + kInfoBlockBytes> bytes{};
    const bool whole = L20_FileRead(fd, bytes.data(), static_cast<std::int64_t>(bytes.size())) ==
                       static_cast<std::int64_t>(bytes.size());
    L20_FileClose(fd);
    int index = -1;
    // A file shorter than both blocks is no document, and neither is a style file, though its
    // signature is known.
    if (!whole || !DocFile_IdentifySignature(bytes.data(), &index) || Sig_IsStyleFile(index))
        return head;
    head.document = true;
    Info_Decode(bytes.data() + kSignatureBytes, &head.info);
    return head;
}

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

}  // namespace

int Merge_IsDocFile(int* status, std::string* offender, const std::string& currentPath,
                    const std::string& name) {
    *status = kChainSound;
    offender->clear();
    if (name.empty()) return 1;
    // The current document counts as visited, so a chain leading back to it is a loop: from a.jwd,
    // b.jwd linking to a.jwd ends with "a.jwd" as the offender.
    std::vector<std::string> visited{sameFileKey(currentPath)};
    std::string link = name;
    // A link is found beside the document that names it first.
    std::string from = currentPath;
    // Every step adds a file to the list, and a file met again ends the
    // walk: it ends within as many steps as there are files.
    for (;;) {
        std::string path;
        if (!DocFile_FindFile(link, &path, Path_Folder(from))) {
            *status = kChainNotFound;
            *offender = link;
            return 0;
        }
        const std::string key = sameFileKey(path);
        if (std::find(visited.begin(), visited.end(), key) != visited.end()) {
            *status = kChainLoops;
            *offender = link;
            return 0;
        }
        visited.push_back(key);
        const LinkHead head = readHead(path);
        *offender = path;
        // From here on the offender is the path found; the two earlier failures give the link as
        // it was written.
        if (!head.opened) {
            *status = kChainCannotOpen;
            return 0;
        }
        if (!head.document) {
            *status = kChainNotDocument;
            return 0;
        }
        // The password test comes before the continuation name is used, so the walk never goes
        // past a protected file.
        if (Info_PasswordWord(head.info.setup) != 0) {
            *status = kChainProtected;
            return 0;
        }
        link = Info_ContinuationName(head.info.setup);
        if (link.empty()) break;
        // The next link is looked up from this file's folder, no longer from the first document's.
        from = path;
    }
    offender->clear();
    return 1;
}

int Merge_CheckDocFileName(const Document& doc, const std::string& name, bool quiet) {
    int status = kChainSound;
    std::string offender;
    const std::string& current = doc.info.path;
    if (Merge_IsDocFile(&status, &offender, current, name)) return 1;
    switch (status) {
        case kChainProtected:
            L20_SetErrorStr(kErrMessageText, text(kTextProtected) + "(" + offender + ")");
            return 0;
        case kChainNotFound:
        case kChainCannotOpen:
            // A file that will not open is reported as a missing one: a
            // refusal without a word would leave the user guessing.
            L20_SetErrorStr(kErrMessageText, DocFile_FormatText(kTextNotFound, "%s", {offender}));
            return 0;
        case kChainNotDocument:
            L20_SetErrorStr(kErrMessageText, text(kTextNotDocument) + "(" + offender + ")");
            return 0;
        case kChainLoops:
            // A quiet check accepts a loop. Each file before the repeated one has already passed
            // the other tests, and the other failures are still refused and set their error text.
            if (quiet) return 1;
            L20_SetErrorStr(kErrMessageText, text(kTextLoops) + "\n(" + offender + ")");
            return 0;
        default:
            return 0;
    }
}

// The folder is both the starting point and the answer, so a caller that keeps it can offer it
// again. Returns 0 without touching fullPath unless the dialog returns 1; "/a/b" and a missing
// "x/c.jwd" give "/a/b/c.jwd".
int Merge_AskChainPath(const std::string& missing, std::string* fullPath, std::string* folder) {
    if (folder->empty()) {
        std::error_code ec;
        *folder = std::filesystem::current_path(ec).string();
    }
    const std::string leaf = Path_Leaf(missing);
    if (Dlg20_BrowseDir(text(kTextChainFolder), leaf, folder, "CHAINPRT_MISSPATH", nullptr) != 1)
        return 0;
    *fullPath = *folder + (!folder->empty() && folder->back() == '/' ? "" : "/") + leaf;
    return 1;
}
