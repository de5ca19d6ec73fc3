// The folders the program keeps its files in. Every answer ends in '/'.
#pragma once

#include <string>

// Kinds of L20_GetDir.
inline constexpr int kDirProgram = 1;    // the program's own writable files, per user
inline constexpr int kDirDocuments = 2;  // the user's documents
inline constexpr int kDirData = 3;       // installed data files
inline constexpr int kDirTemp = 4;       // temporary and backup files of this run
inline constexpr int kDirLibrary = 10;   // the library's installed files

// The folder of a kind. kDirProgram is created when missing (a failure to
// create it is recorded, and the path still answered); kDirTemp is made on
// first use and answers an empty text, with the error recorded, when it
// cannot be. An unknown kind answers an empty text and records an error.
std::string L20_GetDir(int kind);

// The folder of the configuration files; it is created by the first write.
std::string L20_GetConfigDir();

// Whether the program runs from a shared installation: its own folder
// (kDirProgram) is not the user's to write. Such an installation keeps its
// caches in the temporary folder and writes no macros or program lists.
int L20_IsSharedInstall();

// Removes this run's temporary folder and everything in it. It runs by
// itself at normal exit; a later L20_GetDir(kDirTemp) makes a new folder.
void L20_RemoveTempDir();
