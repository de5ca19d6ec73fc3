// File names and paths.
#include "files/native/file_names.h"
#include "files/native/native_state.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "files/native/byte_io.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/draw/draw_context.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/lock/file_lock.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

std::string Path_Folder(const std::string& path) {
    // The slash stays with the folder, so folder plus leaf gives the path back: "/a/b.jwd" splits
    // into "/a/" and "b.jwd". Without a slash the folder is empty.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Path_Leaf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// The extension with its dot, or empty; a dot that starts the leaf is not one.
std::size_t extensionAt(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    // Having no extension is reported as the path's length, so that substr from there is empty and
    // substr up to there is the whole path. The comparison also rejects a dot in a folder name: in
    // "/a.b/c" the dot is at 2 and the leaf starts at 5.
    if (dot == std::string::npos || dot <= leaf) return path.size();
    return dot;
}

// Takes copies because both are lowered in place. Case is folded byte by byte, through unsigned
// char since tolower is undefined for negative values.
bool sameText(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return std::tolower(c); });
    };
    lower(a);
    lower(b);
    return a == b;
}

bool exists(const std::string& path) {
    ErrorScope dropped;
    return L20_FileExists(path.c_str()) == 1;
}

}  // namespace

int DocFile_ReplaceExt(const std::string& path, std::string* out, const char* wanted,
                       const char* newExt) {
    // The position is that of the dot, so newExt has to bring its own dot.
    const std::size_t at = extensionAt(path);
    const std::string own = path.substr(at);
    // A foreign extension is left alone: with wanted ".jwd", "a.txt" comes back unchanged with 0,
    // while "a.jwd" and plain "a" both get newExt. A null wanted replaces whatever extension there
    // is.
    if (wanted && !own.empty() && !sameText(own, wanted)) {
        *out = path;
        return 0;
    }
    *out = path.substr(0, at) + newExt;
    return 1;
}

int DocFile_FindFile(const std::string& name, std::string* out, const std::string& extraFolder) {
    // An empty name stops here, which also makes the later portable.front() valid. When nothing is
    // found, *out keeps its old value.
    if (name.empty()) return 0;
    if (exists(name)) {
        *out = name;
        return 1;
    }
    // A name written on another system separates its folders with
    // backslashes; its drive, network folder or address names nothing here,
    // so that only its name, and a relative folder, are looked for.
    std::string portable = name;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    const bool drive = portable.size() >= 2 && portable[1] == ':' &&
                       std::isalpha(static_cast<unsigned char>(portable[0]));
    // "C:\docs\a.bmp" is rooted, so only the leaf "a.bmp" is looked for; "pics\a.bmp" is not, and
    // keeps "pics/" as its relative folder.
    const bool rooted = portable.front() == '/' || drive || name.find("://") != std::string::npos;
    const std::string leaf = Path_Leaf(portable);
    const std::string relative = rooted ? std::string() : Path_Folder(portable);
    // Stays empty without a current document or when its path has no folder, and then the
    // candidates beside the document are left out.
    const std::string docFolder = g_docInfo ? Path_Folder(g_docInfo->path) : std::string();
    std::vector<std::string> candidates;
    if (!docFolder.empty()) {
        // A backslash may also be a character of a name here.
        if (portable != name && name.find('/') == std::string::npos)
            candidates.push_back(docFolder + name);
        // Order decides between files of the same name: one directly beside the document wins over
        // one in the relative folder, and both win over the working folder and the extra folder.
        candidates.push_back(docFolder + leaf);
        if (!relative.empty()) candidates.push_back(docFolder + relative + leaf);
    }
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (!ec) candidates.push_back(cwd.string() + "/" + leaf);
    if (!extraFolder.empty())
        candidates.push_back(extraFolder + (extraFolder.back() == '/' ? "" : "/") + leaf);
    for (const std::string& c : candidates) {
        if (exists(c)) {
            *out = c;
            return 1;
        }
    }
    return 0;
}

int DocFile_GetPictureSize(const std::string& name, std::int32_t* width, std::int32_t* height) {
    // Sizes are given in units of 15 to the pixel: an image of 100 by 40 pixels yields 1500 by
    // 600. On failure neither output is written.
    constexpr std::int32_t kUnitsPerPixel = 15;
    std::string path;
    int w = 0, h = 0;
    {
        const ErrorScope attempts;
        if (!DocFile_FindFile(name, &path, "") || !L20_ImageFileSize(path, &w, &h)) return 0;
    }
    *width = w * kUnitsPerPixel;
    *height = h * kUnitsPerPixel;
    return 1;
}

// --- Autosave copies -------------------------------------------------------------------------

std::string DocFile_AutosaveDir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    // A relative XDG_STATE_HOME is ignored as if unset, and HOME is tried next: "/home/u" gives
    // "/home/u/.local/state/jwdw/autosave/". With neither, the temporary folder serves.
    if (state && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME")) {
        base = std::string(home) + "/.local/state";
    }
    if (base.empty()) return L20_GetDir(kDirTemp);
    // The closing slash is needed: names are appended directly, and DocFile_IsAutosaveCopy
    // compares with Path_Folder, which keeps its slash.
    return base + "/jwdw/autosave/";
}

namespace {

std::uint64_t fnv1a(const std::string& text) {
    // The 64-bit FNV-1a hash, with unsigned wrap-around as part of the method. Its result is in
    // the names of copies on disk, so changing it would keep documents from being matched with
    // copies left by earlier runs.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string absolutePath(const std::string& path) {
    // Only the working folder is put in front; "." and ".." are not resolved, so two spellings of
    // one path stay different keys. If the working folder is unknown, the path is returned as
    // given.
    if (!path.empty() && path.front() == '/') return path;
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return (ec ? std::string() : cwd.string() + "/") + path;
}

// The readable part of a copy's name: the document's stem, cut at a
// character boundary so that the whole name fits in a folder entry.
std::string copyStem(const std::string& leaf) {
    constexpr std::size_t kStemBytes = 200;
    std::string stem = leaf.substr(0, extensionAt(leaf));
    if (stem.size() <= kStemBytes) return stem;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a lead byte.
    // A three-byte character at bytes 199 to 201 moves it from 200 to 199. The longest name is
    // then 200 + 1 + 16 + 4 = 221 bytes, or 226 with ".info".
    std::size_t n = kStemBytes;
    while (n > 0 && (static_cast<unsigned char>(stem[n]) & 0xC0) == 0x80) --n;
    return stem.substr(0, n);
}

}  // namespace

std::string DocFile_AutosaveName(const std::string& docPath) {
    const std::string leaf = Path_Leaf(docPath);
    const std::string stem = copyStem(leaf);
    // An untitled document has no folder: its copy is keyed by this run.
    const std::string key = docPath.find('/') == std::string::npos ? L20_GetDir(kDirTemp) + leaf
                                                                   : absolutePath(docPath);
    // Sixteen hex digits and the closing zero need 17 bytes. The hash covers the full path, so
    // "/a/x.jwd" and "/b/x.jwd" get separate copies though both have the stem "x".
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
    return DocFile_AutosaveDir() + stem + "-" + hex + ".ASV";
}

namespace {

std::string noteName(const std::string& copyPath) {
    return copyPath + ".info";
}

// The copies this process wrote or recovered, each under a lock that tells
// other running copies of the program that it is kept: a killed process
// loses its locks, so its copies are free to be recovered, whatever
// process now has its number.
struct OwnCopy {
    // May stay negative when no lock could be had; the copy still counts as owned, and there is
    // then nothing to release.
    int lock = kLockNone;
    int owner = 0;  // a forked process owns nothing of its parent's
};
std::map<std::string, OwnCopy>& ownCopies() {
    static std::map<std::string, OwnCopy> copies;
    return copies;
}

bool ownedHere(const std::string& copyPath) {
    const auto it = ownCopies().find(copyPath);
    // The process number is compared because a forked child inherits this table with the parent's
    // entries in it.
    return it != ownCopies().end() && it->second.owner == FChk_Self().pid;
}

void disown(const std::string& copyPath) {
    const auto it = ownCopies().find(copyPath);
    if (it == ownCopies().end()) return;
    // An entry inherited from a parent process is only forgotten, not unlocked, since the lock is
    // the parent's.
    if (it->second.owner == FChk_Self().pid && it->second.lock >= 0) FChk_Unlock(it->second.lock);
    ownCopies().erase(it);
}

}  // namespace

bool DocFile_ClaimAutosaveCopy(const std::string& copyPath) {
    if (ownedHere(copyPath)) return true;
    // Clears an entry inherited across a fork before this process takes a lock of its own.
    disown(copyPath);
    LockHolder holder;
    const int lock = FChk_Lock(copyPath, 1, &holder);
    // Only a lock held by another refuses the claim. Any other failure to lock still records the
    // copy as owned, so autosaving goes on where locking does not work.
    if (lock == kLockInUse) return false;
    ownCopies()[copyPath] = OwnCopy{lock, FChk_Self().pid};
    return true;
}

bool DocFile_AutosaveCopyIsOwn(const std::string& copyPath) {
    return ownedHere(copyPath);
}

int DocFile_DeleteAutosave(const std::string& docPath) {
    const std::string name = DocFile_AutosaveName(docPath);
    // Only a copy of this run's own goes: one that a killed run left waits
    // for the user's choice, and one that a running copy keeps is its own.
    if (name == docPath || !ownedHere(name)) return 0;
    ErrorScope dropped;
    if (exists(noteName(name))) L20_FileDelete(noteName(name).c_str());
    // A copy that is already gone is no failure; 1 means that it exists and could not be deleted.
    // A failure to delete the note is not reported.
    const int failed = exists(name) && L20_FileDelete(name.c_str()) != 0 ? 1 : 0;
    // Released last, so that the lock still covers the copy while its files are being deleted.
    disown(name);
    return failed;
}

// Unlike DocFile_DeleteAutosave, this asks nothing about ownership and reports no failure, so the
// caller must already have settled that the copy may go.
void DocFile_DeleteAutosaveCopy(const std::string& copyPath) {
    {
        ErrorScope dropped;
        if (exists(copyPath)) L20_FileDelete(copyPath.c_str());
        if (exists(noteName(copyPath))) L20_FileDelete(noteName(copyPath).c_str());
    }
    disown(copyPath);
}

void DocFile_WriteAutosaveNote(const std::string& copyPath, const std::string& docPath) {
    // An untitled name stays bare, because an absolute form would wrongly place the document in
    // the working folder.
    const std::string document =
        docPath.find('/') == std::string::npos ? docPath : absolutePath(docPath);
    const std::string text = "jwasv 1\ndocument=" + document + "\n";
    // Without its note a copy is still recovered, under the copy's name.
    File_ReplaceContents(noteName(copyPath), text, 0600);
}

bool DocFile_ReadAutosaveNote(const std::string& copyPath, AutosaveNote* note) {
    std::string text;
    if (!exists(noteName(copyPath)) || File_ReadAll(noteName(copyPath), text) != 0) return false;
    std::istringstream in(text);
    std::string line;
    // The first line has to match what DocFile_WriteAutosaveNote writes exactly; before that *note
    // is not touched.
    if (!std::getline(in, line) || line != "jwasv 1") return false;
    *note = AutosaveNote{};
    while (std::getline(in, line)) {
        // Splits at the first "=", so a path may contain more of them: "document=/a/x=1.jwd" gives
        // "/a/x=1.jwd". Lines without "=" and unknown keys are skipped, and a repeated key takes
        // the last value.
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (line.substr(0, eq) == "document") note->document = line.substr(eq + 1);
    }
    return !note->document.empty();
}

bool DocFile_AutosaveKeptElsewhere(const std::string& copyPath) {
    // The process's own copies are answered from the table, so its own lock is not mistaken for
    // somebody else's.
    if (ownedHere(copyPath)) return false;
    LockHolder holder;
    return FChk_LockReadOnly(copyPath, 1, &holder) == kLockInUse;
}

bool DocFile_IsAutosaveCopy(const std::string& path) {
    // Compares the folder text exactly, so files in subfolders, or paths that spell the folder
    // differently, do not count.
    return !path.empty() && Path_Folder(path) == DocFile_AutosaveDir();
}

// --- Untitled names --------------------------------------------------------------------------

namespace {

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool windowPathEndsWith(const std::string& name) {
    for (std::int32_t i = 0; i < g_docWinList.count; ++i) {
        const Document* doc = g_docWinList.recs[i].doc;
        // The length test also keeps the unsigned subtraction below from wrapping for paths
        // shorter than the name.
        if (!doc || doc->info.path.size() < name.size()) continue;
        // Only the path is lowered, so the caller must pass a lower-case name. The match is on the
        // ending, not on the whole leaf: "/a/NoName01.jwd" makes "noname01.jwd" taken.
        if (lowered(doc->info.path.substr(doc->info.path.size() - name.size())) == name)
            return true;
    }
    return false;
}

}  // namespace

std::string Native_UntitledName() {
    char name[16];
    for (int n = 1; n <= 10; ++n) {
        // Two digits make each name 12 characters long, the length DocFile_IsUntitled tests for.
        // Once 01 to 10 are all in use, the name with 99 is returned without checking.
        std::snprintf(name, sizeof name, "noname%02d.jwd", n);
        if (!windowPathEndsWith(name)) return name;
    }
    return "noname99.jwd";
}

bool DocFile_IsUntitled(const std::string& name) {
    // Case is ignored and the number and extension are not looked at. A name with a folder in
    // front fails the test of the first six characters.
    return name.size() == 12 && lowered(name.substr(0, 6)) == "noname";
}

int Native_CloseCleanup() {
    if (g_docInfo) DocFile_DeleteAutosave(g_docInfo->path);
    return 1;
}

// --- Kinds of saved files --------------------------------------------------------------------

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

bool DocFile_CanSaveTag(const std::string& tag) {
    static const char* const kBuilt[] = {"JWD",    "JWD30",    "JWD21",    "JWD20",  "JWT",
                                         "STY",    "STY30",    "STY21",    "STY20",  "JML",
                                         "JML/KS", "JML/KSSM", "JML/SJIS", "JML/GB", "JML/BF", "QWP"};
    // Tags are compared with case, in upper case. The slash is part of the prefix, so "HTM/KS"
    // passes and "HTMX" does not.
    if (startsWith(tag, "HTM/") || tag == "HTM") return true;
    // Text in every code, one line per paragraph or as laid out; RTF in the
    // code chosen ("DOC" is RTF under the other name).
    if (startsWith(tag, "ASC/") || startsWith(tag, "TYP/")) return true;
    // Plain "DOC" is not accepted, only "DOC/KS", whereas "RTF" passes with or without a code.
    if (tag == "RTF" || startsWith(tag, "RTF/") || tag == "DOC/KS") return true;
    return std::find(std::begin(kBuilt), std::end(kBuilt), tag) != std::end(kBuilt);
}

std::string DocFile_SaveTagOf(const std::string& given) {
    const auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::size_t slash = given.find('/');
    // Without a slash, substr takes the whole tag. "html/ks" becomes "HTM/KS" and "Html" becomes
    // "HTM"; a tag of another kind is returned as given, its case included.
    const std::string kind = upper(given.substr(0, slash));
    if (kind != "HTM" && kind != "HTML") return given;
    return slash == std::string::npos ? "HTM" : "HTM" + upper(given.substr(slash));
}

std::string DocFile_KindName(const std::string& tag) {
    int id = RES_TEXT(6552);  // text
    // Tested before the prefixes, so a tag containing "/2B" gets this name whatever kind it starts
    // with. ASC and TYP tags fall through the chain and keep the text entry set above.
    if (tag.find("/2B") != std::string::npos)
        id = RES_TEXT(6560);
    else if (startsWith(tag, "RTF"))
        id = RES_TEXT(6553);
    else if (startsWith(tag, "DOC"))
        id = RES_TEXT(6554);
    else if (startsWith(tag, "JML"))
        id = RES_TEXT(6555);
    else if (startsWith(tag, "HTM"))
        id = RES_TEXT(6556);
    else if (tag == "QWP")
        id = RES_TEXT(6557);
    else if (!startsWith(tag, "ASC") && !startsWith(tag, "TYP"))
        return tag;
    // The dialog's kinds are "<name><tab><pattern>".
    const std::string kind = L20_LoadResString(L20_CurrentResModule(), id);
    // Without a tab, find returns npos and the whole string is the name. An empty resource falls
    // back to the tag, so a message still names something.
    const std::string name = kind.substr(0, kind.find('\t'));
    return name.empty() ? tag : name;
}

void DocFile_RaiseKindNotBuilt(const std::string& tag) {
    L20_SetErrorStr(kErrFeatureUnavailable, DocFile_KindName(tag));
}

// --- Messages ------------------------------------------------------------------------------------

std::string DocFile_FormatText(int id, const char* fallback,
                               std::initializer_list<std::string> args) {
    // Only "%s" is special and other percent signs are copied. Arguments go in by order, so a
    // translated format must keep that order; a "%s" beyond the last argument vanishes. Inserted
    // text is not scanned again, so a path that contains "%s" appears as it is.
    const std::string format = File_Text(id, fallback);
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (arg != args.end()) out += *arg++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

namespace {

std::string folderOf(const std::string& path) {
    std::string folder = Path_Folder(path);
    // The message shows the folder without its closing slash, except for the root, which would
    // otherwise become empty. A bare file name gives ".", the working folder.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? std::string(".") : folder;
}

void replacePending(const std::string& message) {
    L20_SetError(0);
    L20_SetErrorText(message);
}

}  // namespace

void DocFile_ExplainSaveFailure(const std::string& path) {
    // Errors matching none of the cases below stay pending as they are, unlike in
    // DocFile_ExplainReadFailure, which replaces the rest with a general text.
    const std::uint32_t code = L20_GetError();
    if (code == Err_FromErrno(ENOENT) || code == Err_FromErrno(ENOTDIR)) {
        replacePending(DocFile_FormatText(RES_TEXT(7042),
                                          "%s cannot be saved: the folder %s does not exist.",
                                          {path, folderOf(path)}));
    } else if (code == Err_FromErrno(EACCES) || code == Err_FromErrno(EPERM) ||
               code == Err_FromErrno(EROFS)) {
        replacePending(DocFile_FormatText(
            RES_TEXT(7043), "%s cannot be saved: there is no permission to write in %s.",
            {path, folderOf(path)}));
    } else if (code == Err_FromErrno(ENOSPC)) {
        replacePending(
            DocFile_FormatText(RES_TEXT(7044), "%s cannot be saved: the disk is full.", {path}));
    } else if (code == Err_FromErrno(ENAMETOOLONG)) {
        replacePending(DocFile_FormatText(RES_TEXT(7045),
                                          "%s cannot be saved: its name is too long.", {path}));
    }
}

void DocFile_RaiseIsFolder(const std::string& path) {
    L20_SetErrorText(DocFile_FormatText(RES_TEXT(7041), "%s is a folder, not a document.", {path}));
}

void DocFile_RaiseNotAFile(const std::string& path) {
    L20_SetErrorText(DocFile_FormatText(
        RES_TEXT(7046), "%s is not a file but a pipe, a device or a socket; only files can be opened.",
        {path}));
}

void DocFile_ExplainReadFailure(const std::string& path) {
    // Taken before the link check, so the tests below see the error of the read whatever that
    // check does to the pending one.
    const std::uint32_t code = L20_GetError();
    // The system's error for a loop of links is a plain input error here.
    if (L20_IsLinkLoop(path.c_str())) {
        replacePending(DocFile_FormatText(RES_TEXT(7049),
                                          "%s cannot be opened: it is a link that leads back "
                                          "to itself through a loop of links.",
                                          {path}));
    } else if (code == Err_FromErrno(EISDIR)) {
        replacePending(DocFile_FormatText(RES_TEXT(7041), "%s is a folder, not a document.", {path}));
    } else if (code == Err_FromErrno(ENXIO)) {
        L20_SetError(0);
        DocFile_RaiseNotAFile(path);
    } else if (code == Err_FromErrno(ENOENT) || code == Err_FromErrno(ENOTDIR)) {
        L20_SetError(0);
        L20_SetErrorStr(kErrNoSuchFile, path);
    } else if (code == Err_FromErrno(EACCES) || code == Err_FromErrno(EPERM)) {
        replacePending(DocFile_FormatText(
            RES_TEXT(7047), "%s cannot be read: there is no permission to read it.", {path}));

    } else {
        // Reached for every other code, even none, so this function is to be called only after a
        // read has failed.
        replacePending(DocFile_FormatText(
            RES_TEXT(7048), "%s cannot be read: the system reported an error while reading it.",
            {path}));
    }
}

void DocFile_RaiseUnknownKind(const std::string& path) {
    L20_SetErrorText(DocFile_FormatText(
        RES_TEXT(7040), "%s is not a document of a kind this program can open.", {path}));
}

std::string DocFile_TempPrefix(const std::string& target) {
    // Room for ".", ".$$$" and the six letters that make the name unique.
    constexpr std::size_t kNameBytes = 255 - 11;
    std::string leaf = Path_Leaf(target);
    if (leaf.size() > kNameBytes) {
        // 1 + 244 + 4 + 6 makes 255 bytes. The cut moves back to the start of a UTF-8 character as
        // in copyStem, and "/a/x.jwd" gives "/a/.x.jwd.$$$".
        std::size_t n = kNameBytes;
        while (n > 0 && (static_cast<unsigned char>(leaf[n]) & 0xC0) == 0x80) --n;
        leaf.resize(n);
    }
    return Path_Folder(target) + "." + leaf + ".$$$";
}

// --- Creating ----------------------------------------------------------------------------------

namespace {

// Counts bytes, not characters, including the three dots put in front.
constexpr std::size_t kShortPathChars = 40;
constexpr int kReplaceQuestion = RES_TEXT(5865);
constexpr int kSaveAsTitle = RES_TEXT(9409);
constexpr int kReplaceButton = RES_TEXT(5955);
constexpr int kNoButton = RES_TEXT(5946);

// "<path> already exists. Replace it?"; only Replace goes on.
bool mayReplace(const std::string& path) {
    const std::string text =
        File_ShortenPath(path) + File_Text(kReplaceQuestion, " already exists. Replace it?");
    // Replace has to stay first, because the answer is compared with kMessageBoxFirst; any other
    // result counts as no.
    const int buttons[] = {kReplaceButton, kNoButton};
    return File_Ask(text, kSaveAsTitle, buttons, 2, MB_ICONQUESTION) == kMessageBoxFirst;
}

}  // namespace

int DocFile_MayReplace(const std::string& path, Overwrite mode) {
    // A missing file needs no permission, so even kRefuse gives 1 for it. kRefuse returns 0 for an
    // existing file without showing a question.
    if (mode != Overwrite::kNoQuestion && exists(path)) {
        if (mode == Overwrite::kRefuse || !mayReplace(path)) return 0;
    }
    return 1;
}

int DocFile_OpenForWrite(NativeFile& file, const std::string& askPath,
                         const std::string& createPath, Overwrite mode) {
    // The question concerns askPath while createPath is what gets opened, so the two can differ. A
    // refusal returns 0 before anything is created.
    if (!DocFile_MayReplace(askPath, mode)) return 0;
    return file.out.openFile(createPath);
}

// --- Questions ---------------------------------------------------------------------------------

std::string File_ShortenPath(const std::string& path) {
    if (path.size() <= kShortPathChars) return path;
    // A path of 50 bytes starts at 50 - 37 = 13. The start then moves forward past continuation
    // bytes, so the result can become shorter than 40 bytes but not longer.
    std::size_t from = path.size() - (kShortPathChars - 3);
    while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
    return "..." + path.substr(from);
}

std::string File_Text(int id, const char* fallback) {
    std::string text = L20_LoadResString(L20_CurrentResModule(), id);
    // An absent or empty resource gives the built-in wording, so fallback must not be null.
    return text.empty() ? std::string(fallback) : text;
}

int File_Ask(const std::string& text, int titleId, const int* buttons, int count, unsigned icon) {
    MessageBoxRequest request;
    // A count of 0 becomes 1, so buttons must hold at least one id; ids beyond the box's maximum
    // are ignored.
    request.buttonCount = std::clamp(count, 1, kMessageBoxMaxButtons);
    request.pairFlag = request.buttonCount > 1 ? 1 : 0;
    for (int i = 0; i < request.buttonCount; ++i)
        L20_LoadResString(L20_CurrentResModule(), buttons[i], request.buttons[i],
                          sizeof request.buttons[i]);
    const std::string title = L20_LoadResString(L20_CurrentResModule(), titleId);
    return L20_MessageBox(GetActiveWindow(), text.c_str(), title.c_str(), icon, &request);
}
