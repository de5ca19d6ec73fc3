#include "platform/folders.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"

#ifndef JWDW_DEFAULT_DATA_DIR
#error "JWDW_DEFAULT_DATA_DIR must name the installed data folder"
#endif

namespace {

constexpr unsigned kPrivateMode = 0700;

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// The base-directory rules ignore relative values, and so do we.
std::optional<std::string> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::string(value);
}

std::string homeDir() {
    if (auto home = absoluteEnv("HOME")) return withSlash(*home);
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return withSlash(found->pw_dir);
    return "/";
}

std::string xdgBase(const char* variable, const char* underHome) {
    if (auto dir = absoluteEnv(variable)) return withSlash(*dir);
    return homeDir() + underHome;
}

std::string programDirPath() {
    return xdgBase("XDG_DATA_HOME", ".local/share/") + "jwdw/";
}

std::string programDir() {
    const std::string dir = programDirPath();
    if (const int err = File_MakeDirs(dir, kPrivateMode)) L20_SetErrorStr(Err_FromErrno(err), dir);
    return dir;
}

// Whether the user may have the folder: it is a folder they can write, or
// the nearest part of its path that exists is.
bool userMayWrite(std::filesystem::path dir) {
    std::error_code ec;
    while (!std::filesystem::exists(dir, ec)) {
        if (!dir.has_relative_path()) return false;
        dir = dir.parent_path();
    }
    return std::filesystem::is_directory(dir, ec) && access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A value of user-dirs.dirs: "$HOME/name" or "/path", in double quotes, with
// backslash escapes.
std::optional<std::string> expandUserDir(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    constexpr std::string_view kHome = "$HOME";
    if (text.starts_with(kHome) && (text.size() == kHome.size() || text[kHome.size()] == '/'))
        text = homeDir() + text.substr(std::min(text.size(), kHome.size() + 1));
    if (text.empty() || text.front() != '/') return std::nullopt;
    return withSlash(text);
}

std::optional<std::string> documentsFromUserDirs() {
    std::string contents;
    if (File_ReadAll(xdgBase("XDG_CONFIG_HOME", ".config/") + "user-dirs.dirs", contents) != 0)
        return std::nullopt;
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    std::optional<std::string> found;
    std::string_view rest = contents;
    while (!rest.empty()) {
        const auto eol = rest.find('\n');
        const std::string_view line = trimBlanks(rest.substr(0, eol));
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        // As in the shell that the file is written for, the last one counts.
        if (line.starts_with(kKey)) found = expandUserDir(line.substr(kKey.size()));
    }
    return found;
}

std::string documentsDir() {
    if (auto dir = documentsFromUserDirs(); dir && L20_DirExists(dir->c_str())) return *dir;
    const std::string fallback = homeDir() + "Documents/";
    if (L20_DirExists(fallback.c_str())) return fallback;
    return homeDir();
}

std::string dataDir() {
    const char* value = std::getenv("JWDW_DATA_DIR");
    return withSlash(value != nullptr && value[0] != '\0' ? value : JWDW_DEFAULT_DATA_DIR);
}

// The private temporary folder of this run. The program's temporary names
// are fixed ("$ConvExt.jwd", "OLESAVE.TMP"), so a folder shared with other
// instances or other users would let them collide or be planted.
class TempFolder {
  public:
    ~TempFolder() { remove(); }

    std::string get() {
        std::lock_guard lock(mutex_);
        // A cleaner of old temporary files may take the folder during a
        // long run; the temporary names still need a place.
        std::error_code ec;
        if (path_.empty() || !std::filesystem::is_directory(path_, ec)) create();
        return path_;
    }

    void remove() {
        std::lock_guard lock(mutex_);
        // A forked child that exits normally must not take the parent's
        // folder with it.
        if (path_.empty() || owner_ != getpid()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }

  private:
    void create() {
        path_.clear();
        std::string base = absoluteEnv("TMPDIR").value_or("/tmp");
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        std::string pattern = withSlash(base) + "jwdw-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            L20_SetErrorStr(Err_FromErrno(errno), base);
            return;
        }
        path_ = withSlash(pattern);
        owner_ = getpid();
    }

    std::mutex mutex_;
    std::string path_;
    pid_t owner_ = 0;
};

TempFolder& tempFolder() {
    static TempFolder folder;
    return folder;
}

}  // namespace

std::string L20_GetDir(int kind) {
    switch (kind) {
        case kDirProgram:
            return programDir();
        case kDirDocuments:
            return documentsDir();
        case kDirData:
        case kDirLibrary:
            return dataDir();
        case kDirTemp:
            return tempFolder().get();
        default:
            L20_SetErrorStr(Err_FromErrno(EINVAL), "folder kind " + std::to_string(kind));
            return {};
    }
}

std::string L20_GetConfigDir() {
    return xdgBase("XDG_CONFIG_HOME", ".config/") + "jwdw/";
}

int L20_IsSharedInstall() {
    // Asked by every enable test: it makes no folder.
    std::filesystem::path dir = programDirPath();
    return userMayWrite(dir.parent_path()) ? 0 : 1;
}

void L20_RemoveTempDir() {
    tempFolder().remove();
}
