// Saving: FileSave and FileSaveAs, the name a new document is offered,
// DocFile_SaveAs with the document's lock kept valid, and style files.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "commands/dispatcher.h"
#include "files/actions/action_record.h"
#include "files/actions/dialogs_link.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_locks.h"
#include "files/actions/interop_link.h"
#include "files/actions/shell_link.h"
#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "layout/edit/block.h"
#include "layout/text/pagination.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/model_texts.h"
#include "model/subtext.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/hstring.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint32_t kErrOpenElsewhere = 0x200000F2;
constexpr int kOpenElsewhereText = RES_TEXT(6006);
constexpr int kNotWritableText = RES_TEXT(6007);
constexpr int kChangedOnDiskText = RES_TEXT(7020);
constexpr int kReplaceButton = RES_TEXT(7021);
constexpr int kSaveAsButton = RES_TEXT(7022);
constexpr int kChangedOnDiskTitle = RES_TEXT(7023);
constexpr int kCancelButton = RES_TEXT(5942);
constexpr int kPathTooLongText = RES_TEXT(7050);
constexpr std::size_t kTitleFromTextChars = 55;
constexpr std::size_t kNameFromTextUnits = 95;

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Fills the first %s alone. A format without one comes back unchanged, and a %s inside the path
// itself is not filled again.
std::string fillPath(const std::string& format, const std::string& path) {
    const auto at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + path + format.substr(at + 2);
}

// The case of the letters does not matter, so A.JWT counts. A leaf that is nothing but ".jwt" does
// not, as it has no name in front.
bool hasTemplateExtension(const std::string& path) {
    std::string leaf = Path_Leaf(path);
    std::transform(leaf.begin(), leaf.end(), leaf.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return leaf.size() > 4 && leaf.substr(leaf.size() - 4) == ".jwt";
}

bool isAutosaveCopy(const std::string& path) {
    return Path_Folder(path) == DocFile_AutosaveDir();
}

// The first characters of the body text: a field's shown text taken as
// characters, other controls left out, blanks kept only once something was
// taken, at most n characters; paragraphs joined by a blank, or only the
// first that holds any text.
HString leadingText(std::size_t n, bool firstParagraph = false) {
    HString out;
    // Drops control characters and leading blanks, and checks n itself because a field's shown
    // text can run past the limit in the inner loop.
    const auto take = [&out, n](HChar c) {
        if (out.size() < n && (c > 32 || (c == 32 && !out.empty()))) out.push_back(c);
    };
    for (Paragraph* p = g_docInfo->body; p && out.size() < n;) {
        if (firstParagraph && !out.empty()) break;
        const HChar* text = Para_Text(p);
        // The last unit of a paragraph is not text: an empty paragraph has length 1, so the loop
        // passes over it.
        for (std::int32_t i = 0; i < p->length - 1 && out.size() < n;) {
            const HChar c = text[i];
            if (Ctrl_IsControl(c)) {
                if (c == kCtrlField)
                    if (const HString* shown = Field_SearchText(text + i))
                        for (const HChar u : *shown) take(u);
                // A control takes up several units that must not be read as characters. At least
                // one is stepped over, or a length of 0 would loop for ever.
                i += std::max(1, Ctrl_UnitLength(c));
                continue;
            }
            take(c);
            ++i;
        }
        // The paragraphs form a ring, so coming back to the body's first one is the end.
        p = p->next == g_docInfo->body ? nullptr : p->next;
        // The joining blank counts towards n: "AB" and "CD" with n = 4 give "AB C".
        if (p && !out.empty() && out.size() < n) out.push_back(32);
    }
    return out;
}

// A file name from the first words: letters, digits and syllables, runs of
// blanks as one blank, at most 95 units, no blank at the end. The words
// end with their paragraph: a title and the line under it are no one name.
std::string nameFromText() {
    HString name;
    // Twice the limit is read, since characters skipped before the first letter add nothing to the
    // name.
    for (const HChar c : leadingText(kNameFromTextUnits * 2, true)) {
        const bool letter =
            (c < 128 && std::isalnum(c)) || c >= 0x8000 || (c >= 0x4000 && c < 0x8000);
        if (letter) {
            name.push_back(c);
        } else if ((c == 32 || c == 9) && !name.empty() && name.back() != 32) {
            name.push_back(32);
        } else if (!name.empty()) {
            // Punctuation before the first letter is skipped, but after it ends the name: "*
            // Annual report: May" gives "Annual report".
            break;
        }
        if (name.size() >= kNameFromTextUnits) break;
    }
    while (!name.empty() && name.back() == 32) name.pop_back();
    return Model_FromH(HStringView(name.data(), name.size()));
}

// Gives a document without a title the start of its text. A title that begins with a printable
// character or a blank is kept. At most kSummaryUnits - 1 units are copied, which leaves room for
// the closing 0.
void fillEmptyTitle() {
    HChar* title = g_docInfo->summary[kSumTitle];
    if (title[0] >= 32) return;
    const HString text = leadingText(kTitleFromTextChars);
    const std::size_t n = std::min<std::size_t>(text.size(), kSummaryUnits - 1);
    std::copy_n(text.begin(), n, title);
    title[n] = 0;
    // The file keeps the title's start as its comment too, which the RTF
    // and QWP exports take as the document's title.
    Info_SetCommentFromTitle(g_docInfo->pageSetup, HStringView(title, n));
}

// Step 3 of saving: the name offered in the dialog.
void suggestName(FileSaveParams* p) {
    std::string name = Params_Text(p->fileName);
    // A document with no file of its own is offered under .jwd, whatever extension its path has.
    if (!g_docInfo->hasFile) DocFile_ReplaceExt(name, &name, nullptr, ".jwd");
    // A read-only document must not be offered its own file again. This stands before the untitled
    // test, so that such a document can also get a name from its text.
    if (g_edit->flags & kEditReadOnly) name = Native_UntitledName();
    fillEmptyTitle();
    if (DocFile_IsUntitled(Path_Leaf(name))) {
        const std::string fromText = nameFromText();
        if (!fromText.empty()) name = Path_Folder(name) + fromText + ".jwd";
    }
    Params_SetText(p->fileName, name);
}

// Step 5: may the target be written, and under which lock. 1 to go on.
int checkTarget(const std::string& path, const std::string& tag) {
    // The outcome travels on in the pending lock: kLockNone when the target takes no lock,
    // kLockInUse as the mark that the document's own lock stays, else the answer of FChk_Lock.
    // keptLock and takeNewName read it after a return of 1.
    int& pending = FileLock_Pending();
    pending = kLockNone;
    // A path with no file yet needs neither the test for another window nor the trial opening.
    if (!L20_FileExists(path.c_str())) {
    } else if (Document* other = Doc_FindByFile(path); other && other != g_curDoc) {
        L20_SetErrorStr(kErrOpenElsewhere,
                        fillPath(File_Text(kOpenElsewhereText, "%s is open in another window."),
                                 File_ShortenPath(path)));
        return 0;
    } else {
        L20_ErrorPush();
        // Opened for writing and closed at once, just to learn whether it can be. The push and pop
        // keep the trial's own error out of sight, so the message for the user is set after the
        // pop.
        const int fd = L20_FileOpen(path.c_str(), kFileReadWrite);
        if (fd >= 0) L20_FileClose(fd);
        L20_ErrorPop();
        if (fd < 0) {
            L20_SetErrorStr(kErrNotWritable,
                            fillPath(File_Text(kNotWritableText, "%s cannot be written."),
                                     File_ShortenPath(path)));
            return 0;
        }
    }
    const int own = g_docInfo->lockHandle;
    if (FileLock_IsHeld(own)) {
        std::string lockedPath;
        if (FChk_GetInfo(own, &lockedPath, nullptr) && lockedPath == path) {
            // No second lock is asked for on a path the document already holds. The mark cannot be
            // mistaken for a real conflict, because a kLockInUse answer from FChk_Lock below
            // returns 0.
            pending = kLockInUse;  // keep the document's own lock
            return 1;
        }
    }
    if (!FileLock_IsLockable(path, tag)) return 1;
    LockHolder holder;
    const int answer = FChk_Lock(path, 1, &holder);
    if (answer == kLockInUse) {
        FileLock_RaiseInUse(path, holder);
        return 0;
    }
    pending = answer;
    return 1;
}

// What a document's file looked like when it was last opened or saved here. The path is kept with
// it, so that a state noted for one name is not compared with a file of another name.
struct DiskState {
    std::string path;
    FileIdentity identity;
};
std::map<const Document*, DiskState>& diskStates() {
    static std::map<const Document*, DiskState> states;
    return states;
}

// Another program wrote the document's file since it was opened or saved
// here (a file that is gone is simply written again).
bool changedOnDisk(const std::string& path) {
    const auto it = diskStates().find(g_curDoc);
    // With nothing noted, or noted for another path, there is nothing to compare and the user is
    // not asked.
    if (it == diskStates().end() || it->second.path != path) return false;
    const FileIdentity now = L20_FileIdentity(path.c_str());
    return now.exists && !(now == it->second.identity);
}

enum class Replace { kYes, kSaveAs, kStop };

Replace askReplaceChanged(const std::string& path) {
    const int buttons[] = {kReplaceButton, kSaveAsButton, kCancelButton};
    const std::string text = DocFile_FormatText(
        kChangedOnDiskText, "%s was changed by another program after it was opened or saved here.",
        {path});
    // Whatever is not one of the first two buttons counts as cancel, so an unclear answer does not
    // overwrite the other program's work.
    switch (File_Ask(text, kChangedOnDiskTitle, buttons, 3, MB_ICONWARNING)) {
        case kMessageBoxFirst:
            return Replace::kYes;
        case kMessageBoxFirst + 1:
            return Replace::kSaveAs;
        default:
            return Replace::kStop;
    }
}

// The record holds the path as a 260-byte field: a document path that is
// longer comes back cut, and is taken whole from the document; a name
// that fills the field may have been cut on its way, and is refused.
bool wholePath(const FileSaveParams& p, const std::string& documentPath, std::string* path) {
    char cut[kPathBytes];
    Params_SetText(cut, documentPath);
    const std::string named = Params_Text(p.fileName);
    // Tested first, or a document with a long path could not be saved at all. With a path of 300
    // bytes the record holds just its cut start; that equals the cut made here, so the whole 300
    // bytes are used.
    if (documentPath.size() >= kPathBytes && named == Params_Text(cut)) {
        *path = documentPath;
        return true;
    }
    // A name of 259 bytes and its closing 0 fill the field exactly and look the same as a longer
    // name that was cut, so it is refused; 258 bytes pass.
    if (named.size() + 1 >= kPathBytes) {
        L20_SetErrorText(DocFile_FormatText(kPathTooLongText,
                                            "%s cannot be saved: its path is longer than %s bytes.",
                                            {named, std::to_string(kPathBytes - 1)}));
        return false;
    }
    *path = File_FullPath(named, L20_GetDir(kDirDocuments));
    return true;
}

// The lock that a save keeps valid: the pending one, or the document's.
int& keptLock() {
    // Returned by reference, so that saveKeepingLock puts the renewed handle back where the old
    // one came from.
    int& pending = FileLock_Pending();
    return FileLock_IsHeld(pending) ? pending : g_docInfo->lockHandle;
}

// Refreshes the lock before the write and takes it anew afterwards. Without a held lock, or when
// the refresh fails, it is a plain save and the lock is left alone.
int saveKeepingLock(const std::string& path, const std::string& tag, int overwriteMode) {
    int& kept = keptLock();
    const bool hadLock = FileLock_IsHeld(kept) && FChk_Refresh(kept);
    const int ok = DocFile_SaveByTag(path, tag, static_cast<Overwrite>(overwriteMode), 0);
    if (!hadLock) return ok;
    kept = FChk_Relock(kept);
    // A lock that could not be taken again makes the save count as failed, whatever ok says. The
    // stored handle becomes kLockNone, so that the dead one is not used later.
    if (!FileLock_IsHeld(kept)) {
        kept = kLockNone;
        return 0;
    }
    return ok;
}

// Steps 6 and 7 after a successful save: the document takes the new name.
void takeNewName(const std::string& path, const std::string& tag) {
    int& pending = FileLock_Pending();
    const bool lockable = FileLock_IsLockable(path, tag);
    if (pending == kLockNone && lockable) pending = FChk_Lock(path, 1, nullptr);
    // Under kLockInUse the document goes on with the lock it has, or without one if the lock just
    // asked for was refused; the save stands either way.
    if (pending != kLockInUse && pending != kLockProbed) FileLock_MovePendingIntoDocument();
    // Emptied because opening and saving share this variable: a later release of the pending lock
    // must not hit the one the document now owns.
    pending = kLockNone;
    g_edit->flags &= ~static_cast<std::uint32_t>(kEditReadOnly);
    const std::string title = Model_FromH(HStringView(g_docInfo->summary[kSumTitle]));
    g_recentFiles->addFile(path, title.c_str());
    Doc_SetTitle(path, lockable ? 1 : 0);
    // Must follow the write. Without it the next save would take this one for a change by another
    // program and ask about it.
    FileCmd_RememberDiskState(g_curDoc, path);
    g_automationClient->documentSaved();
}

// Checks path, format and disk state before it writes, and lets the document take its new name
// only after the write succeeded. A block is written to its own file, while the document keeps its
// name, lock and autosave copy.
int performSave(FileSaveParams* p, bool block, const std::string& oldPath) {
    const std::string tag =
        Params_Text(p->formatTag).empty() ? "JWD" : DocFile_SaveTagOf(Params_Text(p->formatTag));
    std::string path;
    if (!wholePath(*p, oldPath, &path)) return 0;
    if (!DocFile_CanSaveTag(tag)) {
        DocFile_RaiseKindNotBuilt(tag);
        return 0;
    }
    // Asked just when the document goes back to its own file. A block or a new name is not
    // compared with the noted state.
    if (!block && path == oldPath && g_docInfo->hasFile && changedOnDisk(path)) {
        switch (askReplaceChanged(path)) {
            case Replace::kYes:
                break;
            case Replace::kSaveAs:
                // Runs Save As as a whole action with its own dialog and record. Its result
                // becomes this one's, and the return keeps the old file from being written here as
                // well.
                Cmd_Execute(kActFileSaveAs, kRunWithDialog, nullptr, 0);
                return Cmd_GetLastResult();
            case Replace::kStop:
                return 0;
        }
    }
    // Leaving the cell is undone by Doc_ResumeInnerContext below, so no return may be put between
    // the two.
    const bool leftCell = !block && Doc_PopCellContext();
    int result = 0;
    if (checkTarget(path, tag)) {
        const std::uint32_t keptFlags = g_edit->flags;
        const bool newName = path != oldPath;
        // A new name decides whether the document is a template: saving letter.jwd as letter.jwt
        // sets the flag, the way back clears it. It is in place during the write, and a failed
        // save restores keptFlags.
        if (newName && !block) {
            if (hasTemplateExtension(path))
                g_edit->flags |= kEditTemplate;
            else
                g_edit->flags &= ~static_cast<std::uint32_t>(kEditTemplate);
        }
        const int saved = DocFile_SaveAs(path, tag, p->overwriteMode);
        if (!saved || block) {
            // Neither a failed save nor a block's file gives the document a new lock, so the one
            // checkTarget took goes again.
            FileLock_Release(FileLock_Pending());
            if (!saved) g_edit->flags = keptFlags;
            result = block ? saved : 0;
        } else {
            takeNewName(path, tag);
            result = 1;
        }
    }
    if (leftCell) Doc_ResumeInnerContext();
    if (block) LayoutText_MarkDirty(g_docInfo->body, 0);
    if (result && !block) {
        // Uses oldPath because the document bears its new name by now, while its autosave copy was
        // made under the old one. The copies go only after a successful save, as until then they
        // may hold the sole record of the changes.
        DocFile_DeleteAutosave(oldPath);
        FileCmd_DropRecoveredCopy(g_curDoc);
        // The document was opened straight from an autosave copy. That copy goes too, unless it is
        // the very file just written.
        if (isAutosaveCopy(oldPath) && oldPath != path) DocFile_DeleteAutosaveCopy(oldPath);
    }
    return result;
}

}  // namespace

// Notes the file as it is at this moment, so call it once reading or writing is finished.
void FileCmd_RememberDiskState(const Document* doc, const std::string& path) {
    diskStates()[doc] = {path, L20_FileIdentity(path.c_str())};
}

// Needed when a document goes: the key is its address, and a later document at the same address
// would inherit the old state.
void FileCmd_ForgetDiskState(const Document* doc) {
    diskStates().erase(doc);
}

// The order of the tests matters: a tag such as "ASC/2B" also starts with "ASC/", but must give
// .2b and not .txt. A tag that matches nothing gets .jwd.
std::string DlgFile_ExtFromCodeType(const std::string& tag) {
    if (tag.find("/2B") != std::string::npos) return ".2b";
    if (startsWith(tag, "ASC/") || startsWith(tag, "TYP/")) return ".txt";
    if (tag == "QWP") return ".qwp";
    if (startsWith(tag, "JML")) return ".jml";
    if (startsWith(tag, "HTM")) return ".htm";
    if (startsWith(tag, "RTF")) return ".rtf";
    if (tag == "JWT") return ".frm";
    return ".jwd";
}

// Writes the current document under another path without renaming it. The document bears that path
// during the write and gets its own back whether or not the write worked, so a caller that wants
// the new name must set it afterwards.
int DocFile_SaveAs(const std::string& path, const std::string& tag, int overwriteMode) {
    if (!Doc_RequireCurrent()) return 0;
    const std::string keptPath = g_docInfo->path;
    g_docInfo->path = path;
    const int ok = saveKeepingLock(path, tag, overwriteMode);
    const std::string extra = g_fileSettings->emailSaveId();
    // A native save can leave a second copy beside it in the format from the settings: a.jwd with
    // "RTF" also gives a.rtf. Its result is not looked at, so a failed copy does not fail the
    // save.
    if (ok && tag == "JWD" && !extra.empty()) {
        std::string copy;
        DocFile_ReplaceExt(path, &copy, nullptr, DlgFile_ExtFromCodeType(extra).c_str());
        // When both names are the same, the copy would overwrite the file just saved.
        if (copy != path) DocFile_SaveByTag(copy, extra, Overwrite::kNoQuestion, 1);
    }
    g_docInfo->path = keptPath;
    return ok;
}

// Runs the phases named in the flags, in one call or in several: defaults fill the record, the
// dialog changes it in place, perform writes. A document is required, since g_docInfo is read
// before the phases are looked at.
void FileCmd_Save() {
    auto* p = FileAction_Record<FileSaveParams>(NeedsDocument::kYes);
    if (!p) return;
    const int flags = Cmd_GetFlags();
    const std::string oldPath = g_docInfo->path;
    const bool block = Block_HasTextBlock() != 0;
    HChar keptSummary[kSummaryTexts][kSummaryUnits];
    // Taken before suggestName can fill in a title, so that a block saved in one call with its
    // dialog leaves the summary as it was.
    std::memcpy(keptSummary, g_docInfo->summary, sizeof keptSummary);
    if (flags & kPhaseDefaults) {
        std::memset(p, 0, sizeof *p);
        // A block is not offered the document's path, or a part of the text could replace the
        // whole file.
        Params_SetText(p->fileName, block ? Native_UntitledName() : oldPath);
        Params_SetText(p->formatTag, "JWD");
    }
    // A plain Save of a writable document that has a file skips the dialog even in the dialog
    // phase and goes straight to performSave.
    const bool ask = Cmd_GetId() == kActFileSaveAs || !g_docInfo->hasFile || block ||
                     (g_edit->flags & kEditReadOnly);
    if ((flags & kPhaseDialog) && ask) {
        suggestName(p);
        if (!g_fileDialogs->saveAs(p->fileName, p->formatTag, block ? 1 : 0)) {
            Cmd_SetResult(0);
            return;
        }
    }
    if (!(flags & kPhasePerform)) return;
    const int result = performSave(p, block, oldPath);
    // The block's save may have changed the summary.
    if (block) std::memcpy(g_docInfo->summary, keptSummary, sizeof keptSummary);
    Cmd_SetResult(result);
}

// ---- Style files -----------------------------------------------------------------------------

void FileCmd_LoadStyleFile() {
    auto* p = FileAction_Record<StyleLoadParams>(NeedsDocument::kYes);
    if (!p) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        std::string path;
        // The style file is offered beside the document under the same name: letter.jwd gives
        // letter.sty.
        DocFile_ReplaceExt(g_docInfo->path, &path, nullptr, ".sty");
        Params_SetText(p->path, path);
    }
    if ((flags & kPhaseDialog) && !g_fileDialogs->styleFileToLoad(p->path)) {
        Cmd_SetResult(0);
        return;
    }
    if (!(flags & kPhasePerform)) return;
    const int ok = DocFile_Open(Params_Text(p->path), "STY", nullptr, kLoadStyles);
    // The list of styles is marked for a later update, and only when the file really brought
    // styles in.
    if (ok) g_caret->deferred |= kUpdStyleList;
    Cmd_SetResult(ok);
}

void FileCmd_SaveStyleFile() {
    auto* p = FileAction_Record<StyleSaveParams>(NeedsDocument::kYes);
    if (!p) return;
    const int flags = Cmd_GetFlags();
    if (flags & kPhaseDefaults) {
        std::memset(p, 0, sizeof *p);
        std::string path;
        DocFile_ReplaceExt(g_docInfo->path, &path, nullptr, ".sty");
        Params_SetText(p->path, path);
    }
    if ((flags & kPhaseDialog) && !g_fileDialogs->styleFileToSave(p)) {
        Cmd_SetResult(0);
        return;
    }
    if (!(flags & kPhasePerform)) return;
    // The style file's description is written from the place of the document's title. The title is
    // lent for the write and comes back whether or not it worked.
    HChar keptTitle[kSummaryUnits];
    std::memcpy(keptTitle, g_docInfo->summary[kSumTitle], sizeof keptTitle);
    std::memcpy(g_docInfo->summary[kSumTitle], p->description, sizeof keptTitle);
    // A description that fills the whole field would have no end, so the last unit is set to 0
    // after the copy.
    g_docInfo->summary[kSumTitle][kSummaryUnits - 1] = 0;
    const int ok = DocFile_SaveAs(Params_Text(p->path), "STY", 0);
    std::memcpy(g_docInfo->summary[kSumTitle], keptTitle, sizeof keptTitle);
    Cmd_SetResult(ok);
}
