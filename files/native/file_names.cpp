// File names and paths.
#include "files/native/file_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "files/native/byte_io.h"
#include "files/native/native_seams.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"

std::string Path_Folder(const std::string& path) {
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
    if (dot == std::string::npos || dot <= leaf) return path.size();
    return dot;
}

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
    const std::size_t at = extensionAt(path);
    const std::string own = path.substr(at);
    if (wanted && !own.empty() && !sameText(own, wanted)) {
        *out = path;
        return 0;
    }
    *out = path.substr(0, at) + newExt;
    return 1;
}

int DocFile_FindFile(const std::string& name, std::string* out, const std::string& extraFolder) {
    if (name.empty()) return 0;
    if (exists(name)) {
        *out = name;
        return 1;
    }
    const bool absolute = name.front() == '/';
    const std::string leaf = Path_Leaf(name);
    const std::string relative = absolute ? std::string() : Path_Folder(name);
    const std::string docFolder = g_docInfo ? Path_Folder(g_docInfo->path) : std::string();
    std::vector<std::string> candidates;
    if (!docFolder.empty()) {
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

// --- Autosave copies -------------------------------------------------------------------------

std::string DocFile_AutosaveDir() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && state[0] == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME")) {
        base = std::string(home) + "/.local/state";
    }
    if (base.empty()) return L20_GetDir(kDirTemp);
    return base + "/jwdw/autosave/";
}

namespace {

std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string absolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return (ec ? std::string() : cwd.string() + "/") + path;
}

}  // namespace

std::string DocFile_AutosaveName(const std::string& docPath) {
    const std::string leaf = Path_Leaf(docPath);
    const std::string stem = leaf.substr(0, extensionAt(leaf));
    // An untitled document has no folder: its copy is keyed by this run.
    const std::string key = docPath.find('/') == std::string::npos ? L20_GetDir(kDirTemp) + leaf
                                                                   : absolutePath(docPath);
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
    return DocFile_AutosaveDir() + stem + "-" + hex + ".ASV";
}

int DocFile_DeleteAutosave(const std::string& docPath) {
    const std::string name = DocFile_AutosaveName(docPath);
    if (name == docPath || !exists(name)) return 0;
    ErrorScope dropped;
    return L20_FileDelete(name.c_str()) == 0 ? 0 : 1;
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
        if (!doc || doc->info.path.size() < name.size()) continue;
        if (lowered(doc->info.path.substr(doc->info.path.size() - name.size())) == name)
            return true;
    }
    return false;
}

}  // namespace

std::string Native_UntitledName() {
    char name[16];
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(name, sizeof name, "noname%02d.jwd", n);
        if (!windowPathEndsWith(name)) return name;
    }
    return "noname99.jwd";
}

bool DocFile_IsUntitled(const std::string& name) {
    return name.size() == 12 && lowered(name.substr(0, 6)) == "noname";
}

int Native_CloseCleanup() {
    if (g_docInfo) DocFile_DeleteAutosave(g_docInfo->path);
    return 1;
}

// --- Creating ----------------------------------------------------------------------------------

int DocFile_OpenForWrite(const std::string& askPath, const std::string& createPath,
                         Overwrite mode) {
    if (mode != Overwrite::kNoQuestion && exists(askPath)) {
        if (mode == Overwrite::kRefuse || !Dlg_AskOverwrite(askPath)) return 0;
    }
    return Out_OpenFile(createPath);
}
