// Shared objects loaded into the program at run time, for automation
// clients that bring code of their own. Only a library that nobody but its
// owner could have put there is loaded: an absolute path to a regular file
// owned by this user or root, in a folder owned by this user or root, and
// neither writable by others.
#pragma once

#include <string>

enum class LibraryRefusal {
    None,
    NotFound,     // no such file
    NotAllowed,   // a relative path, or a file or folder others could change
    NotLoadable,  // the loader refused it
};

// The library's handle, or null with the reason in *why.
void* Lib_Open(const std::string& path, LibraryRefusal* why);
// The address of an exported name, or null.
void* Lib_Symbol(void* library, const std::string& name);
void Lib_Close(void* library);
