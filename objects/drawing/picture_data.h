// A picture's data beyond its record: copying and freeing it with the
// control, the list of pictures with files met while a document is read
// or written, the embedded-file blocks of the document's trailer, and the
// "missing" marks of linked pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct FloatObj;
struct Document;

// Releases a picture's own data: an embedded picture's temporary file (its
// name emptied), then the extra block. The pending error stays as it was.
// Other controls are left alone.
void Pic_FreeControlData(FloatObj* obj);

enum class PicCopy : int { kMemory = 0, kRead = 1, kWrite = 2 };
// The picture step of copying a control. kMemory: after the record was
// copied into dst (which may be src itself), the copy gets its own
// temporary file and clears its runtime marks; kRead and kWrite put the
// control src, just read from or written to a file, on the file list
// (dst is not used). 1/0.
int Pic_CopyControlData(const FloatObj* src, FloatObj* dst, PicCopy mode);

// A drawing copied into the document (not into the scrap) or read from a
// file stacks above the drawings already there: its key is the document's
// counter plus its old key (bit 31, behind the text, kept), so that copied
// drawings keep their order among themselves.
void Pic_RenumberDrawing(FloatObj* obj);
// A drawing pasted on its own and anchored to the page or the paper moves
// 355 units right and down for as long as a drawing with an identical
// tree lies at its place on the caret's page, so that a copy pasted where
// it came from shows beside its source.
void Pic_SpreadPastedDrawing(FloatObj* obj);

// The pictures with files met while one document is read or written.
// Entries are set to null as their files are handled.
std::vector<FloatObj*>& Pic_FileList();
void Pic_ClearFileList();

// Writes one embedded-file block for each picture on the file list whose
// file is there, through `put` (the name's 16 bytes and the file's bytes).
// A temporary file that is gone costs the picture its name and is counted
// (Pic_TakeMissingAtSave); the writing goes on. 0 when `put` fails.
using EmbeddedBlockSink =
    std::function<bool(std::span<const std::uint8_t> name16, std::span<const std::uint8_t> bytes)>;
int Pic_WriteEmbeddedFiles(const EmbeddedBlockSink& put);
// The pictures found without their files since the last call.
int Pic_TakeMissingAtSave();
// Another picture kept with the document (a slide background) was found
// without its file while writing.
void Pic_CountMissingAtSave();
// Error 0x200000ca with text 5754 and the count, left pending once the
// document is saved.
void Pic_ReportMissingFiles(int count);
// Reads one embedded-file block's bytes (after its kind and length): the
// picture on the file list that waits for that name gets a new temporary
// file of them. 0 for a block shorter than its 32-byte head or a file that
// cannot be made; 1 otherwise, with *matched telling whether a picture
// took it.
int Pic_ReadEmbeddedFile(std::span<const std::uint8_t> block, bool* matched);
// After a whole document was read: the embedded pictures no block gave a
// file lose their name. Answers how many lost it.
int Pic_ForgetUnfilledNames();

// Marks every linked picture of the current document whose path is `path`
// (every one for an empty path) as missing; 1 when any matched.
int Pic_MarkLinkedMissing(const std::string* path);
