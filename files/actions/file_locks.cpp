/*
 * Decides whether a file may be opened and with what access, and keeps the lock taken for it until
 * a document owns it. A question pass asks the user and records consent to read-only in the
 * OpenCheck; a lock pass given the same OpenCheck puts no such question and leaves its result in
 * g_pending. FileLock_MovePendingIntoDocument then hands that lock to the current document and
 * empties the slot. The probe pair works beside this and leaves g_pending alone.
 */
#include "files/actions/file_locks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "files/native/file_names.h"
#include "files/open_dispatch.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint32_t kErrInUse = 0x2000012D;

// The named texts are filled with path, user and machine, the unnamed pair further down with the
// path alone, so a text's placeholders must match its group.
constexpr int kInUseNamedText = RES_TEXT(5866);
constexpr int kInUseNamedQuestion = RES_TEXT(5867);
constexpr int kInUseTitle = RES_TEXT(5868);
constexpr int kNotWritableQuestion = RES_TEXT(5869);
constexpr int kNotWritableTitle = RES_TEXT(5870);
constexpr int kAlreadyOpenQuestion = RES_TEXT(5871);
constexpr int kAlreadyOpenTitle = RES_TEXT(5872);
constexpr int kInUseText = RES_TEXT(6004);
constexpr int kInUseQuestion = RES_TEXT(6005);
constexpr int kReadOnlyButton = RES_TEXT(5961);
constexpr int kNoButton = RES_TEXT(5946);
constexpr int kYesButton = RES_TEXT(5945);

// One slot for the whole program: a handle of 0 or more, or a negative answer of the lock calls.
int g_pending = kLockNone;

// Looks at the leaf alone, so a dot in a folder name is not taken for an extension: "a.b/memo"
// gives an empty text, "memo.old.bak" gives ".BAK".
std::string upperExtension(const std::string& path) {
    const std::string leaf = Path_Leaf(path);
    const auto dot = leaf.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : leaf.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

// The field may be filled to its last byte without an ending zero, so the length is bounded by its
// size.
std::string holderName(const std::array<char, 80>& field) {
    return std::string(field.data(), strnlen(field.data(), field.size()));
}

std::string inUseText(const std::string& path, const LockHolder& h, bool question) {
    const std::string shortPath = File_ShortenPath(path);
    if (h.noName)
        return DocFile_FormatText(question ? kInUseQuestion : kInUseText,
                                  question ? "%s is in use by another user.\nOpen it read-only?"
                                           : "%s is in use by another user.",
                                  {shortPath});
    return DocFile_FormatText(
        question ? kInUseNamedQuestion : kInUseNamedText,
        question ? "%s is in use by %s on %s.\nOpen it read-only?" : "%s is in use by %s on %s.",
        {shortPath, holderName(h.user), holderName(h.machine)});
}

// A yes-or-no question; true for yes.
bool askYes(const std::string& text, int titleId, int yesId) {
    // The yes button stands first because the answer is compared with kMessageBoxFirst; any other
    // answer counts as no.
    const int buttons[] = {yesId, kNoButton};
    return File_Ask(text, titleId, buttons, 2, MB_ICONQUESTION) == kMessageBoxFirst;
}

// Step 5 of the check: the lock itself.
int checkLock(CheckPass pass, OpenCheck& c) {
    // Without a tag asked for, the file's own type decides.
    std::string tag = c.tag;
    DetectResult found;
    if (tag.empty()) {
        // A file that cannot be read is not opened: the reason is pending.
        if (!DocFile_DetectType(c.path, tag, &found)) return 0;
        tag = found.tag;
    }
    // Other file types, and files already going to be read-only, are still passed to the lock
    // call, but with 0 for writing.
    const bool forWriting = FileLock_IsLockable(c.path, tag) && !c.readOnly;
    LockHolder holder;
    int answer = pass == CheckPass::kLock ? FChk_Lock(c.path, forWriting ? 1 : 0, &holder)
                                          : FChk_LockReadOnly(c.path, forWriting ? 1 : 0, &holder);
    // The caller accepted read-only beforehand (kOpenInUseReadOnly), so the lock is tried once
    // more without writing. If that is also in use, the error below follows.
    if (answer == kLockInUse && pass == CheckPass::kLock && (c.openWord & 0x200)) {
        c.readOnly = true;
        answer = FChk_Lock(c.path, 0, &holder);
    }
    if (answer == kLockInUse) {
        if (pass == CheckPass::kQuestions) {
            if (!askYes(inUseText(c.path, holder, true), kInUseTitle, kReadOnlyButton)) return 0;
            c.readOnly = true;
            answer = kLockNone;
        } else {
            FileLock_RaiseInUse(c.path, holder);
            return 0;
        }
    }
    // The question pass stores nothing, so the slot stays kLockNone until the lock pass. Negative
    // answers other than in-use are stored too and do not stop the open.
    if (pass == CheckPass::kLock) g_pending = answer;
    return 1;
}

}  // namespace

int& FileLock_Pending() {
    return g_pending;
}

int FileLock_RelockPending() {
    // The renewed handle may differ from the old one or be a failure code, so the old value must
    // not be used afterwards.
    if (FileLock_IsHeld(g_pending)) g_pending = FChk_Relock(g_pending);
    return g_pending == kLockNone ? 0 : 1;
}

void FileLock_RefreshPending() {
    if (FileLock_IsHeld(g_pending)) FChk_Refresh(g_pending);
}

void FileLock_Release(int& handle) {
    if (FileLock_IsHeld(handle)) FChk_Unlock(handle);
    handle = kLockNone;
}

void FileLock_MovePendingIntoDocument() {
    if (!g_docInfo) return;
    // When both already name the same lock, releasing the old one would drop the very lock about
    // to be stored.
    if (g_docInfo->lockHandle != g_pending) FileLock_Release(g_docInfo->lockHandle);
    // A negative pending answer leaves the document with kLockNone, so lockHandle never receives
    // another code here.
    g_docInfo->lockHandle = FileLock_IsHeld(g_pending) ? g_pending : kLockNone;
    g_pending = kLockNone;
}

int FileLock_Probe(const std::string& fullPath) {
    LockHolder holder;
    const int answer = FChk_Lock(fullPath, 1, &holder);
    if (answer == kLockInUse) {
        FileLock_RaiseInUse(fullPath, holder);
        return kLockNone;
    }
    if (FileLock_IsHeld(answer)) FChk_Refresh(answer);
    return answer;
}

void FileLock_ReleaseProbe(int handle) {
    if (!FileLock_IsHeld(handle)) return;
    // The handle is renewed first and the renewed one is unlocked; if renewing fails, there is
    // nothing to unlock.
    const int renewed = FChk_Relock(handle);
    if (FileLock_IsHeld(renewed)) FChk_Unlock(renewed);
}

bool FileLock_IsLockable(const std::string& path, const std::string& tag) {
    // A prefix test: any tag beginning with "JWD" passes, whatever follows it.
    if (tag.rfind("JWD", 0) != 0) return false;
    const std::string ext = upperExtension(path);
    return ext != ".FRM" && ext != ".ASV" && ext != ".BAK";
}

void FileLock_RaiseInUse(const std::string& path, const LockHolder& holder) {
    L20_SetErrorStr(kErrInUse, inUseText(path, holder, false));
}

int FileLock_CheckBeforeOpen(CheckPass pass, OpenCheck& c) {
    const bool questions = pass == CheckPass::kQuestions;
    // The old value is overwritten, not released, so a lock still pending must be moved or
    // released before a check starts.
    g_pending = kLockNone;
    // Three outcomes: negative for a path that cannot be followed, 0 for a missing file, positive
    // for something that exists.
    const int exists = L20_FileExists(c.path.c_str());
    if (exists < 0) {
        // The name leads nowhere the system can follow (a loop of links).
        DocFile_ExplainReadFailure(c.path);
        return 0;
    }
    if (exists == 0) {
        L20_SetErrorStr(kErrNoSuchFile, c.path);
        return 0;
    }
    if (L20_DirExists(c.path.c_str())) {
        DocFile_RaiseIsFolder(c.path);
        return 0;
    }
    if (!L20_IsRegularFile(c.path.c_str())) {
        DocFile_RaiseNotAFile(c.path);
        return 0;
    }
    // A file that cannot be read is refused with the reason before any
    // question about writing it.
    if (const int fd = L20_FileOpen(c.path.c_str(), kFileRead); fd >= 0) {
        L20_FileClose(fd);
    } else {
        DocFile_ExplainReadFailure(c.path);
        return 0;
    }
    // An unbound open (kOpenUnbound) needs only a readable file: it skips the questions and leaves
    // no lock pending.
    if (c.options & 0x1) return 1;
    if (Doc_FindByFile(c.path)) {
        // The document's own file is being loaded again, so it is neither made read-only nor
        // locked anew here.
        if (c.reuseCurrentForOwnFile) return 1;
        if (questions && !c.readOnly) {
            const std::string text = DocFile_FormatText(
                kAlreadyOpenQuestion,
                "%s is already open in another window.\nOpen it again read-only?",
                {File_ShortenPath(c.path)});
            if (!askYes(text, kAlreadyOpenTitle, kYesButton)) return 0;
        }
        // Reached after a yes, but also without a question in the lock pass, where a file open
        // elsewhere becomes read-only silently.
        c.readOnly = true;
    }
    L20_ErrorPush();  // a file that cannot be written is no error here
    // Opening for writing is only a trial, closed at once. With readOnly already set its failure
    // changes nothing and asks nothing.
    const int fd = L20_FileOpen(c.path.c_str(), kFileReadWrite);
    if (fd >= 0) L20_FileClose(fd);
    L20_ErrorPop();
    if (fd < 0) {
        if (questions && !c.readOnly) {
            const std::string text = DocFile_FormatText(kNotWritableQuestion,
                                                        "%s cannot be written.\nOpen it read-only?",
                                                        {File_ShortenPath(c.path)});
            if (!askYes(text, kNotWritableTitle, kYesButton)) return 0;
        }
        c.readOnly = true;
    }
    return checkLock(pass, c);
}
