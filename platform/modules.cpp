/*
 * Turns a module's name into its table of functions, loading the shared library behind it on the
 * first request. L20_ModuleTable keeps one entry for each name in a map under a mutex; on a miss,
 * load checks the name and tries the program's folder, then the build's. The entry holds a library
 * or a reason for its absence, and failures are kept as well, so a module installed later is not
 * seen until the program restarts. The table itself is asked for again on each call, with that
 * caller's version.
 */
#include "platform/modules.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "platform/shared_library.h"
#include "platform/trace.h"

#ifndef JWDW_MODULE_DIR
#define JWDW_MODULE_DIR "/usr/lib/jwdw/"
#endif

namespace {

using EntryPoint = const void* (*)(unsigned version);

struct Loaded {
    void* library = nullptr;  // never closed: the tables point into it
    std::string why;
};

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string refusalText(LibraryRefusal refusal) {
    switch (refusal) {
    case LibraryRefusal::NotFound: return "not found";
    case LibraryRefusal::NotAllowed: return "refused: others could have changed it";
    case LibraryRefusal::NotLoadable: return "could not be loaded";
    case LibraryRefusal::None: break;
    }
    return {};
}

// Module names are plain words: never a path into another folder.
bool plainName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

Loaded load(std::string_view name) {
    Loaded out;
    const std::string file = "lib" + std::string(name) + ".so";
    if (!plainName(name)) {
        out.why = "no module may be named \"" + std::string(name) + "\"";
        return out;
    }
    std::string tried;
    for (const std::string& dir : {L20_ProgramDir(), L20_BuildModuleDir()}) {
        // The program's folder is empty when it could not be read; joining it would hand the
        // loader a bare file name instead of a full path.
        if (dir.empty()) continue;
        LibraryRefusal refusal = LibraryRefusal::None;
        out.library = Lib_Open(dir + file, &refusal);
        if (out.library) return out;
        // A module beside the program that exists but does not load is
        // the one meant: say so rather than the later folder's answer.
        tried += (tried.empty() ? "" : "; ") + dir + file + " " + refusalText(refusal);
        if (refusal != LibraryRefusal::NotFound) break;
    }
    out.why = "the module " + file + " is missing (" + tried + ")";
    return out;
}

}  // namespace

std::string L20_ProgramDir() {
    std::array<char, 4096> path{};
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return {};
    std::string exe(path.data(), static_cast<std::size_t>(n));
    const std::size_t slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string L20_BuildModuleDir() {
    return withSlash(JWDW_MODULE_DIR);
}

const void* L20_ModuleTable(std::string_view name, unsigned version, std::string* why) {
    static std::mutex guard;
    static std::map<std::string, Loaded, std::less<>> modules;
    const std::lock_guard lock(guard);
    auto it = modules.find(name);
    // The lock is held while loading, so a second thread asking for the same name waits for the
    // first one's entry.
    if (it == modules.end()) it = modules.emplace(std::string(name), load(name)).first;
    const Loaded& module = it->second;
    std::string failure = module.why;
    const void* table = nullptr;
    if (module.library) {
        // A missing symbol and a null answer for this version are reported alike, as a mismatch.
        const auto entry = reinterpret_cast<EntryPoint>(Lib_Symbol(module.library, "jw_module_table"));
        table = entry ? entry(version) : nullptr;
        if (!table)
            failure = "the module lib" + std::string(name) + ".so does not match this program (version " +
                      std::to_string(version) + ")";
    }
    if (!table) {
        L20_DebugTrace(failure + "\n");
        if (why) *why = failure;
    }
    return table;
}
