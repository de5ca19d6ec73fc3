// The document writer and safe saving.
#pragma once

#include <cstdint>
#include <string>

#include "files/native/file_names.h"
#include "platform/hstring.h"
#include "platform/password_text.h"

// Kinds of DocFile_Write: whole document, block, style file; plus a flag
// for copies written for a converter (no previews).
enum WriteKind : int {
    kWriteDocument = 0,
    kWriteBlock = 1,
    kWriteStyles = 2,
    kWriteForConverter = 0x100
};
// Kinds of DocFile_SaveFile, optionally with kSaveAutosave.
enum SaveKind : int {
    kSaveDocument = 0,
    kSaveBlock = 2,
    kSaveStyles = 3,
    kSaveNothing = 4,
    kSaveAutosave = 0x80
};

enum class OutputOpen { kNo, kYes };
// Writes the current document, its block or its style table in the form of
// signature `sig` to path (or to the output already open). 1 when no error
// is pending at the end.
int DocFile_Write(NativeFile& file, const std::string& path, int kind, int sig, OutputOpen open);
// Everything up to and including the style table.
int DocFile_WriteHeader(NativeFile& file, int kind, int sig, bool compress,
                        const PasswordText& password);

// A save that never destroys the previous file before the new one is
// complete. fullSave 0: an additional copy (no backup).
int DocFile_SaveFile(const std::string& path, int kind, int sig, Overwrite mode, int fullSave);
// "JWD"/"JWD30", "JWD21", "JWD20", "STY"/"STY30", "STY21", "STY20".
int DocFile_SaveByTag(const std::string& path, const std::string& tag, Overwrite mode,
                      int additionalCopy);
// Autosave copies of every open document that changed.
void DocFile_AutosaveAll();
