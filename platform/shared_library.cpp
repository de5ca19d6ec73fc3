/*
 * Loads a shared object by absolute path and hands back the dlopen handle that symbol lookup and
 * closing take. The file and its immediate folder are tested first, so dlopen runs after those
 * tests pass. A null handle is accepted by lookup and closing, so a failed load can be passed on.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/trace.h"

namespace {

bool ownedSafely(const struct stat& st) {
    const bool owner = st.st_uid == geteuid() || st.st_uid == 0;
    // Written by the group or by anyone: someone else could change it.
    return owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

void* Lib_Open(const std::string& path, LibraryRefusal* why) {
    LibraryRefusal refusal = LibraryRefusal::None;
    void* library = nullptr;
    struct stat file {};
    struct stat folder {};
    // For /x.so this is empty, and the root folder is tested instead.
    const std::string dir = path.substr(0, path.find_last_of('/'));
    if (path.empty() || path.front() != '/') {
        refusal = LibraryRefusal::NotAllowed;
    } else if (stat(path.c_str(), &file) != 0) {
        refusal = LibraryRefusal::NotFound;
    } else if (!S_ISREG(file.st_mode) || !ownedSafely(file) ||
               stat(dir.empty() ? "/" : dir.c_str(), &folder) != 0 || !ownedSafely(folder)) {
        refusal = LibraryRefusal::NotAllowed;
    } else {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // Reading dlerror clears it, so the text is kept in a variable.
            const char* error = dlerror();
            L20_DebugTrace(std::string("library not loaded: ") + (error ? error : path));
            refusal = LibraryRefusal::NotLoadable;
        }
    }
    if (why) *why = refusal;
    return library;
}

void* Lib_Symbol(void* library, const std::string& name) {
    return library ? dlsym(library, name.c_str()) : nullptr;
}

void Lib_Close(void* library) {
    if (library) dlclose(library);
}
