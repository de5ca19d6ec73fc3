// The temporary files that hold embedded pictures while a document is
// open. They live in this run's private temporary folder under names of
// one pattern only, "E$$" and five upper-case hexadecimal digits of a
// counter that never repeats within a run, then the extension. A name from
// anywhere else (a document, a drawing's fill) is used for a file only
// when it has that pattern, so no file outside the folder is ever made,
// read or deleted.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct FloatObj;

// The counter of the next temporary file; starts at 0 with the program.
extern std::uint32_t g_tempCounter;

// 1 when the name has the pattern of our temporary files.
int Pic_IsTempName(const std::string& shortName);
// The full path of a temporary file; empty for a name without the pattern.
std::string Pic_TempPath(const std::string& shortName);
// The path of an embedded picture's file; empty when it has none.
std::string Pic_EmbeddedPath(const FloatObj* obj);
// Deletes a temporary file; empty names and names without the pattern do
// nothing. The pending error stays as it was.
void Pic_DeleteTempFile(const std::string& shortName);

// Whether a new temporary file takes the extension of its contents' format
// when that differs from the source's.
enum class TempExt { kFromSource, kFromContents };
// A new temporary file holding a copy of a picture file (a regular file
// only), or of bytes. The extension comes from srcName. 1 with the new
// short name in *dst; 0 with a pending error, nothing left behind and the
// counter not advanced.
int Pic_CopyToTempFile(std::string* dst, TempExt ext, const std::string& srcName,
                       const std::string& srcPath);
int Pic_BytesToTempFile(std::string* dst, TempExt ext, const std::string& srcName,
                        std::span<const std::uint8_t> bytes);
