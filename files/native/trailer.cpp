// Trailing blocks, the block stash and the plain tail.
#include "files/native/trailer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/control_records.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "files/native/print_link.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/field_names.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/picture_data.h"
#include "objects/ole/ole_storage_block.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

// Writes and reads what follows a document's body: a list of id, size and payload blocks closed by
// kBlockEnd, then, in files without a password, an uncompressed tail that holds the previews.
// Blocks nobody here takes on reading go to a stash file named by g_docInfo->tempFileName, and the
// next save puts them back. Link buttons and tables are paired with their blocks purely by order,
// through the lists in NativeFile, so those must be filled before the trailer is handled.
// DocFile_ReadPreview works apart from this and finds a tail block by going backwards from the end
// of the file.
constexpr std::uint32_t kReservedBytes = 476;
constexpr std::uint32_t kBackgroundRecord = 312;
// The block's fixed part: two leading words (8 bytes), the 312-byte record and the picture's size
// word (4), so 8 + 312 + 4 = 324.
constexpr std::uint32_t kBackgroundHead = 324;
constexpr std::size_t kBackgroundName = 16;
constexpr std::size_t kBackgroundNameFile = 256;
// In memory the name field is four bytes longer than in the file, so everything behind it shifts:
// the kind stands at 16 + 260 = 276 in block316 but at 16 + 256 = 272 in the written record. Both
// directions therefore copy the record in two pieces.
constexpr std::size_t kBackgroundNameMemory = 260;
constexpr std::size_t kBackgroundKind = kBackgroundName + kBackgroundNameMemory;
constexpr std::uint32_t kBackgroundPictureFile = 2;
constexpr std::size_t kPreviewTextBytes = 4096;
// Blocks with this bit in their id are dropped on reading and never reach the stash, in the list
// as well as in the tail.
constexpr std::uint32_t kOwnedBit = 0x100;

// The payload alone; the eight bytes of id and size are made again whenever the block is written.
struct Block {
    std::uint32_t id = 0;
    std::vector<std::uint8_t> bytes;
};

// Two id ranges are accepted: 0 to 0x1FF for the list, and 0x200 ids from kTailEnd on for the
// tail. An id outside them means the reader has lost its place, and the file counts as damaged.
bool validId(std::uint32_t id) {
    return id < 0x200 || (id >= kTailEnd && id < kTailEnd + 0x200);
}

// Shared by all documents of the run; it only picks the next name to try, and writeStash still
// checks that no such file exists.
int g_stashCounter = 0;

// --- The stash file ---------------------------------------------------------------------------

bool readStash(const std::string& path, std::vector<Block>* out) {
    std::string data;
    if (File_ReadAll(path, data) != 0) return false;
    ByteReader r(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    // An empty file is a valid, empty stash. One to seven stray bytes at the end make the head
    // read fail, and so the whole call.
    while (r.remaining() > 0) {
        Block b;
        b.id = r.u32();
        const std::uint32_t n = r.u32();
        // The size is checked before the resize, so a damaged one cannot ask for more memory than
        // the file has bytes. Blocks read up to then stay in out, so callers must heed the result.
        if (!r.ok() || n > r.remaining()) return false;
        b.bytes.resize(n);
        r.take(b.bytes.data(), n);
        out->push_back(std::move(b));
    }
    return r.ok();
}

// Replaces the whole stash with the given blocks. To add to it, read the old ones first and pass
// them along, as DocFile_ReadTrailer does.
bool writeStash(const std::vector<Block>& blocks) {
    ByteWriter w;
    for (const Block& b : blocks) {
        w.u32(b.id);
        w.u32(static_cast<std::uint32_t>(b.bytes.size()));
        w.put(b.bytes.data(), b.bytes.size());
    }
    // A reference, so the name made below becomes the document's own, and later saves and
    // Native_DeleteBlockStash find the file by it.
    std::string& name = g_docInfo->tempFileName;
    if (name.empty()) {
        const std::string dir = L20_GetDir(kDirTemp);
        if (dir.empty()) return false;
        char leaf[32];
        do {
            // The increment comes before the mask, which keeps the number to five hex digits: the
            // first name tried is UNT00001.TMP, and after FFFFF it wraps to 00000.
            std::snprintf(leaf, sizeof leaf, "UNT%05X.TMP", ++g_stashCounter & 0xFFFFF);
            name = dir + leaf;
        } while (L20_FileExists(name.c_str()) == 1);
    }
    const std::string_view data(reinterpret_cast<const char*>(w.bytes().data()), w.size());
    // Mode 0600 because the stash holds parts of the user's document: only the owner may read it.
    if (const int err = File_ReplaceContents(name, data, 0600)) {
        L20_SetErrorStr(Err_FromErrno(err), name);
        return false;
    }
    return true;
}

// --- Page background --------------------------------------------------------------------------

bool hasBackground() {
    return std::any_of(std::begin(g_docExtra->block316), std::end(g_docExtra->block316),
                       [](std::byte b) { return b != std::byte{0}; });
}

std::uint32_t backgroundKind() {
    std::uint32_t kind = 0;
    std::memcpy(&kind, g_docExtra->block316 + kBackgroundKind, 4);
    return kind;
}

std::string backgroundPicturePath() {
    // One byte more than the field, so that a name filling all 260 bytes still ends in a zero.
    char name[kBackgroundNameMemory + 1] = {};
    std::memcpy(name, g_docExtra->block316 + kBackgroundName, kBackgroundNameMemory);
    // The record holds a bare file name inside the temporary folder. An empty name, or one with a
    // slash, gives an empty path, and writeBackground then stores no picture.
    if (name[0] == 0 || std::strchr(name, '/')) return {};
    return L20_GetDir(kDirTemp) + name;
}

void writeBackground(NativeFile& file) {
    std::string picture;
    // For other kinds, and when the picture file is gone, the size word is 0 and the block is just
    // its 324-byte fixed part.
    if (backgroundKind() == kBackgroundPictureFile) {
        const std::string path = backgroundPicturePath();
        if (!path.empty() && L20_FileExists(path.c_str()) == 1) File_ReadAll(path, picture);
    }
    const std::byte* rec = g_docExtra->block316;
    file.out.u32(kBlockPageBackground);
    file.out.u32(kBackgroundHead + static_cast<std::uint32_t>(picture.size()));
    file.out.u32(1);
    file.out.u32(kBackgroundRecord);
    // Copies 16 + 256 = 272 bytes, leaving out the last four of the name field in memory; the next
    // call goes on at the kind with the remaining 40.
    file.out.bytes(rec, kBackgroundName + kBackgroundNameFile);
    file.out.bytes(rec + kBackgroundKind,
                   kBackgroundRecord - kBackgroundName - kBackgroundNameFile);
    file.out.u32(static_cast<std::uint32_t>(picture.size()));
    file.out.bytes(picture.data(), picture.size());
}

bool readBackground(const std::vector<std::uint8_t>& bytes) {
    ByteReader r(bytes);
    r.u32();
    r.u32();
    // Filled on the side and copied to the document only at the end, so a block that fails halfway
    // leaves the present background unchanged.
    std::byte rec[sizeof g_docExtra->block316] = {};
    r.take(rec, kBackgroundName + kBackgroundNameFile);
    r.take(rec + kBackgroundKind, kBackgroundRecord - kBackgroundName - kBackgroundNameFile);
    const std::uint32_t n = r.u32();
    if (!r.ok() || n > r.remaining()) return false;
    if (n > 0) {
        // The picture lives in a file of this run's temporary folder; the
        // record names it.
        std::string made;
        const int fd = L20_FileCreateUnique(L20_GetDir(kDirTemp) + "bkg", &made);
        if (fd < 0) return false;
        const bool ok = L20_FileWrite(fd, bytes.data() + r.pos(), n) == n;
        L20_FileClose(fd);
        if (!ok) return false;
        const std::string leaf = made.substr(made.rfind('/') + 1);
        // The name from the file belonged to the run that saved it, so the whole field is cleared
        // before the new one goes in. At most 255 bytes are copied, which keeps a closing zero
        // within the 256 that get saved.
        std::memset(rec + kBackgroundName, 0, kBackgroundNameMemory);
        std::memcpy(rec + kBackgroundName, leaf.data(),
                    std::min(leaf.size(), kBackgroundNameFile - 1));
    }
    std::memcpy(g_docExtra->block316, rec, sizeof rec);
    return true;
}

void writeBlock(NativeFile& file, std::uint32_t id, const std::vector<std::uint8_t>& bytes) {
    file.out.u32(id);
    file.out.u32(static_cast<std::uint32_t>(bytes.size()));
    file.out.bytes(bytes.data(), bytes.size());
}

constexpr std::uint32_t kEmbeddedHeadBytes = 32;

bool writeEmbeddedBlock(NativeFile& file, std::span<const std::uint8_t> name16,
                        std::span<const std::uint8_t> bytes) {
    // The size word counts the 32-byte head too, so the sum has to fit in 32 bits. The check comes
    // before any output.
    if (bytes.size() > 0xFFFFFFFFu - kEmbeddedHeadBytes) {
        L20_SetError(kErrBlockTooLarge);
        return false;
    }
    file.out.u32(kBlockEmbeddedPictures);
    file.out.u32(kEmbeddedHeadBytes + static_cast<std::uint32_t>(bytes.size()));
    file.out.bytes(name16.data(), name16.size());
    // Pads the name to the fixed 32-byte head, after which the picture's bytes begin.
    file.out.zeros(kEmbeddedHeadBytes - name16.size());
    file.out.bytes(bytes.data(), bytes.size());
    return file.out.ok();
}

// --- Embedded objects --------------------------------------------------------------------------

bool writeOleBlock(NativeFile& file, const std::vector<std::uint8_t>& compoundFile) {
    // Four bytes are kept back for the marker word, which the block's size includes.
    if (compoundFile.size() > 0xFFFFFFFFu - 4) {
        L20_SetError(kErrBlockTooLarge);
        return false;
    }
    file.out.u32(kBlockOle);
    file.out.u32(static_cast<std::uint32_t>(compoundFile.size() + 4));
    file.out.u32(kOleBlockMarker);
    file.out.bytes(compoundFile.data(), compoundFile.size());
    return file.out.ok();
}

// --- Hypertext buttons' links ------------------------------------------------------------------

void writeLinkBlock(NativeFile& file) {
    const std::vector<FloatObj*>& buttons = file.linkButtons;
    // No buttons, no block. Otherwise each button gives one record, and its place in the list is
    // all that ties the two together on reading.
    if (buttons.empty()) return;
    file.out.u32(kBlockHyperlinks);
    file.out.u32(static_cast<std::uint32_t>(
        DocFile_HyperlinkRecordsSize(static_cast<std::int64_t>(buttons.size()))));
    for (const FloatObj* button : buttons) {
        const std::vector<std::uint8_t> b = DocFile_LinkRecordForFile(file, button->box.linkRecord);
        file.out.bytes(b.data(), b.size());
    }
}

// The buttons that said they have a link take the block's records in
// order. Records beyond the buttons, or a record cut short, make the block
// damaged; the buttons it did not reach keep no link.
bool readLinkBlock(NativeFile& file, const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    for (FloatObj* button : file.linkButtons) {
        if (bytes.size() - at < static_cast<std::size_t>(kHyperlinkRecordBytes)) return false;
        button->box.linkRecord = DocFile_LinkRecordFromFile(
            file, std::span(bytes).subspan(at, static_cast<std::size_t>(kHyperlinkRecordBytes)));
        button->box.kind = kBoxHyperText;
        at += static_cast<std::size_t>(kHyperlinkRecordBytes);
    }
    // Emptying the list marks these buttons as served: DocFile_ReadTrailer takes the link flag
    // from whatever is still in it.
    file.linkButtons.clear();
    return at == bytes.size();
}

// --- Extension blocks: the names of tables' cells -------------------------------------------

constexpr std::uint32_t kChunkFollows = 0x80000000u;

// The handlers of extension data, in the order their chunks stand: the
// names of the cells.
struct ExtHandler {
    std::vector<std::uint8_t> (*write)(const FloatObj&);  // the chunk with its word; empty: none
    int (*read)(FloatObj&, std::span<const std::uint8_t>);
};
// The reader gives the first chunk to the first handler, the second to the second and so on, so
// the order here is part of the file format.
constexpr ExtHandler kExtHandlers[] = {{&Field_CellNameChunk, &Field_ReadCellNameChunk}};

// One block per table written, in order, once any table has extension data.
void writeExtensionBlocks(NativeFile& file) {
    std::vector<std::vector<std::uint8_t>> chunks;
    bool any = false;
    for (const FloatObj* table : file.tables) {
        std::vector<std::uint8_t> all;
        std::size_t lastWord = 0;
        for (const ExtHandler& h : kExtHandlers) {
            std::vector<std::uint8_t> chunk = h.write(*table);
            if (chunk.empty()) continue;
            // The word of the chunk before says that another follows.
            if (!all.empty()) all[lastWord + 3] |= 0x80;
            // Remembers where this chunk's word starts. Words are stored low byte first, so a
            // later chunk sets kChunkFollows through byte 3: a size of 20 turns from 14 00 00 00
            // into 14 00 00 80.
            lastWord = all.size();
            all.insert(all.end(), chunk.begin(), chunk.end());
        }
        any = any || !all.empty();
        chunks.push_back(std::move(all));
    }
    if (!any) return;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        const FloatObj& table = *file.tables[k];
        file.out.u32(kBlockExtension);
        // A table without data still gets a block of size 0, because the reader moves on one table
        // per block; leaving it out would give the next block to the wrong table.
        if (chunks[k].empty()) {
            file.out.u32(0);
            continue;
        }
        // The four extra bytes are the cell count and table id, by which the reader checks that
        // the block still fits its table.
        file.out.u32(static_cast<std::uint32_t>(chunks[k].size() + 4));
        file.out.u16(static_cast<std::uint16_t>(table.box.cells.size()));
        file.out.u16(static_cast<std::uint16_t>(table.box.tableId));
        file.out.bytes(chunks[k].data(), chunks[k].size());
    }
}

// A block of the next table read. One written for a table that has changed
// since (another cell count or identifier) is passed over.
bool readExtensionBlock(NativeFile& file, const std::vector<std::uint8_t>& bytes) {
    if (file.tableCursor >= file.tables.size()) return false;
    // The cursor moves before anything else is looked at, so empty and passed-over blocks use up
    // their table too.
    FloatObj& table = *file.tables[file.tableCursor++];
    if (bytes.empty()) return true;
    ByteReader r(bytes);
    const std::uint16_t cells = r.u16();
    const std::uint16_t id = r.u16();
    if (!r.ok()) return false;
    if (cells != table.box.cells.size() || id != static_cast<std::uint16_t>(table.box.tableId))
        return true;
    for (const ExtHandler& h : kExtHandlers) {
        const std::uint32_t word = r.u32();
        const std::uint32_t size = word & ~kChunkFollows;
        if (!r.ok() || size > r.remaining()) return false;
        if (!h.read(table, std::span(bytes).subspan(r.pos(), size))) return false;
        r.skip(size);
        if (!(word & kChunkFollows)) return true;
    }
    // Chunks of kinds this program does not know are passed over.
    return true;
}

}  // namespace

// --- Writing ---------------------------------------------------------------------------------

int DocFile_WriteTrailer(NativeFile& file, int kindAndFlags) {
    // The low byte is the kind of save and bit 0x100 marks a file meant for a converter, which
    // gets no previews.
    const int kind = kindAndFlags & 0xFF;
    const bool forConverter = (kindAndFlags & 0x100) != 0;
    std::vector<Block> stash;
    // The stash is read before any trailer byte goes out. If it cannot be read the save fails
    // rather than quietly dropping the blocks kept in it.
    if (kind != 2 && !g_docInfo->tempFileName.empty() &&
        !readStash(g_docInfo->tempFileName, &stash)) {
        L20_SetErrorStr(kErrBadDocFile, g_docInfo->tempFileName);
        return 0;
    }
    DocFile_WritePoint("trailer");
    if (kind != 2) {
        // Blocks whose owners this program lacks travel through the stash
        // in their places.
        if (!Pic_WriteEmbeddedFiles(
                [&](auto name16, auto bytes) { return writeEmbeddedBlock(file, name16, bytes); }))
            return 0;
        for (const Block& b : stash)
            if (b.id == kBlockEmbeddedPictures) writeBlock(file, b.id, b.bytes);
        writeLinkBlock(file);
        std::vector<std::uint8_t> objects;
        if (!Ole_BuildDocBlock(&objects)) return 0;
        if (!objects.empty()) {
            if (!writeOleBlock(file, objects)) return 0;
        } else {
            // A block this run could not read is written back as it came.
            for (const Block& b : stash)
                if (b.id == kBlockOle) writeBlock(file, b.id, b.bytes);
        }
        if (g_slideSettings->ownsBlock()) {
            std::vector<std::uint8_t> slides;
            if (!g_slideSettings->write(&slides)) return 0;
            writeBlock(file, kBlockSlides, slides);
        } else {
            for (const Block& b : stash)
                if (b.id == kBlockSlides) writeBlock(file, b.id, b.bytes);
        }
        // Filler of zeros; readList drops it unread.
        writeBlock(file, kBlockReserved, std::vector<std::uint8_t>(kReservedBytes, 0));
        writeBackground(file);
        for (const Block& b : stash)
            if (b.id > kBlockSlides && b.id < kTailEnd) writeBlock(file, b.id, b.bytes);
        writeExtensionBlocks(file);
        if (const std::vector<std::uint8_t> names = file.fieldNames.block(); !names.empty())
            writeBlock(file, kBlockFieldNames, names);
    } else if (hasBackground()) {
        writeBackground(file);
    }
    file.out.u32(kBlockEnd);
    file.out.u32(0);
    // A file with a password ends here. DocFile_ReadTrailer applies the same test and does not
    // look for a tail.
    if (file.pwdState != kPwdNone) return file.out.ok() ? 1 : 0;
    // Compression must end before the tail starts, since DocFile_ReadPreview reads those bytes
    // straight from the file.
    if (file.out.deflating()) file.out.deflate(false);
    file.out.markTail();
    if ((DocFile_SaveOptions().previews && kind == 0 && !forConverter) || kind == 2) {
        const std::vector<std::uint8_t> picture = g_pagePictures->firstPage();
        if (!picture.empty()) writeBlock(file, kTailPicture, picture);
        writeBlock(file, kTailText, DocFile_PreviewText());
    }
    if (kind != 2)
        for (const Block& b : stash)
            if (b.id > kTailText) writeBlock(file, b.id, b.bytes);
    // The count is taken before the closing record is written and so leaves out its 12 bytes. With
    // a picture of 1000 bytes and a text of 200 it is 8 + 1000 + 8 + 200 = 1216. A tail with no
    // blocks gets no closing record.
    if (const std::uint64_t count = file.out.tailCount()) {
        file.out.u32(kTailEnd);
        file.out.u32(4);
        file.out.u32(static_cast<std::uint32_t>(count));
    }
    return file.out.ok() ? 1 : 0;
}

// --- Reading ---------------------------------------------------------------------------------

namespace {

// Takes blocks until kBlockEnd, which must have size 0; input that runs out earlier is damaged. A
// block its owner takes ends in continue, and whatever reaches the bottom of the loop is stashed.
bool readList(NativeFile& file, int kind, std::vector<Block>* stash) {
    for (;;) {
        const std::uint32_t id = file.in.u32();
        const std::uint32_t n = file.in.u32();
        if (!file.in.ok() || !validId(id) || n > file.in.remaining()) return false;
        if (id == kBlockEnd) return n == 0;
        Block b{id, {}};
        if (!file.in.readPieces(n, &b.bytes)) return false;
        if (id == kBlockFieldNames) {
            if (kind != 2 && !file.fieldNames.read(b.bytes)) return false;
            continue;
        }
        if (id == kBlockHyperlinks) {
            if (!readLinkBlock(file, b.bytes)) return false;
            continue;
        }
        if (id == kBlockExtension) {
            if (!readExtensionBlock(file, b.bytes)) return false;
            continue;
        }
        // Ids of the tail have no place in this list; they are skipped, not treated as damage.
        if (id == kBlockReserved || (id & kOwnedBit) || id >= kTailEnd) continue;
        if (id == kBlockSlides && g_slideSettings->ownsBlock()) {
            // A block of the document read as a block of another keeps the
            // document's own settings.
            if (kind != 1 && !g_slideSettings->read(b.bytes)) return false;
            continue;
        }
        if (id == kBlockPageBackground) {
            if (kind != 1 && !readBackground(b.bytes)) return false;
            continue;
        }
        if (id == kBlockOle) {
            // A block whose objects cannot be read stays as it came, so that
            // saving does not lose them; the rest of the document loads.
            if (Ole_LoadDocBlock(b.bytes)) continue;
        }
        if (id == kBlockEmbeddedPictures) {
            bool taken = false;
            if (!Pic_ReadEmbeddedFile(b.bytes, &taken)) return false;
            // A block no picture took is kept as it was: a drawing's fill
            // pictures travel in such blocks.
            if (taken) continue;
        }
        stash->push_back(std::move(b));
    }
}

bool readTail(NativeFile& file, std::vector<Block>* stash) {
    // Switching off reads the compressed body to its end, checking it.
    if (file.in.inflating() && !file.in.inflate(false)) return false;
    while (!file.in.atEnd()) {
        const std::uint32_t id = file.in.u32();
        const std::uint32_t n = file.in.u32();
        // Here only ids from kTailEnd up are accepted, unlike in the list.
        if (!file.in.ok() || id < kTailEnd || !validId(id) || n > file.in.remaining()) return false;
        Block b{id, {}};
        if (!file.in.readPieces(n, &b.bytes)) return false;
        // The closing record ends the tail, but a tail that just stops at the end of the file is
        // accepted as well.
        if (id == kTailEnd) return true;
        // Ids up to kTailText are not kept, as previews are made afresh on saving.
        if (id > kTailText && !(id & kOwnedBit)) stash->push_back(std::move(b));
    }
    return true;
}

}  // namespace

int DocFile_ReadTrailer(NativeFile& file, int kind) {
    if (kind == 2) return 1;
    // A newly loaded document must not inherit the stash of the one before. Kind 1 adds to the
    // open document, so its stash stays.
    if (kind != 1) Native_DeleteBlockStash();
    std::vector<Block> stash;
    bool ok = readList(file, kind, &stash) && (file.pwdState != kPwdNone || readTail(file, &stash));
    // Buttons whose links no block brought keep none.
    for (FloatObj* button : file.linkButtons) button->flags &= ~kObjHasLinkRecord;
    file.linkButtons.clear();
    if (ok && !stash.empty()) {
        std::vector<Block> all;
        // For kind 1 the document's earlier blocks come first and the new ones follow, since
        // writeStash replaces the file as a whole.
        if (!g_docInfo->tempFileName.empty()) ok = readStash(g_docInfo->tempFileName, &all);
        all.insert(all.end(), stash.begin(), stash.end());
        ok = ok && writeStash(all);
    }
    if (!ok) {
        // A failed kind 1 read must not cost the open document the blocks it already had.
        if (kind != 1) Native_DeleteBlockStash();
        return DocFile_Damaged(file);
    }
    return 1;
}

void Native_DeleteBlockStash() {
    // Without a document or a stash this does nothing, so it can be called repeatedly.
    if (!g_docInfo || g_docInfo->tempFileName.empty()) return;
    {
        ErrorScope dropped;
        L20_FileDelete(g_docInfo->tempFileName.c_str());
    }
    // The name has to go with the file: DocFile_WriteTrailer reads the stash whenever a name is
    // set, and would fail the save over a missing one.
    g_docInfo->tempFileName.clear();
}

// --- Previews --------------------------------------------------------------------------------

namespace {

// Collects the preview as 16-bit units, low byte first, and raises full when no more fit, which
// stops the walk through the paragraphs.
struct PreviewText {
    std::vector<std::uint8_t> bytes;
    bool full = false;
    int emptyRun = 0;

    void unit(HChar u) {
        // The last unit accepted starts at byte 4092, so the text stops at 4094 bytes, or 2047
        // units.
        if (bytes.size() + 4 > kPreviewTextBytes) {
            full = true;
            return;
        }
        bytes.push_back(static_cast<std::uint8_t>(u));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    void lineBreak() {
        unit(13);
        unit(10);
    }
};

void previewRing(PreviewText& out, Paragraph* head, bool cells);

// Plain characters are copied, and controls are left out except for those turned into a space and
// boxes other than equations. The last unit of the paragraph is not part of the text, hence length
// - 1.
void previewPara(PreviewText& out, Paragraph* p) {
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1 && !out.full;) {
        const HChar u = text[i];
        if (!Ctrl_IsControl(u)) {
            out.unit(u);
            ++i;
            continue;
        }
        if (u == kCtrlTab || u == 30 || u == 31) out.unit(' ');
        if (u == kCtrlBox)
            if (const FloatObj* obj = Ctrl_Obj(text + i); obj && obj->box.kind != kBoxEquation) {
                out.unit('<');
                for (const TableCell& cell : obj->box.cells) {
                    // A cell at the left edge, below the first row, starts a new line. Two rows
                    // holding A, B and C, D, stored row by row, come out as "<A B ", a line break,
                    // then "C D >".
                    if (cell.x == 0 && cell.y != 0) out.lineBreak();
                    if (cell.text) previewRing(out, cell.text, true);
                }
                out.unit('>');
            }
        // A control may span several units, and all are stepped over so its data does not show up
        // as text. The minimum of 1 keeps the loop moving.
        i += std::max(1, Ctrl_UnitLength(u));
    }
}

// Paragraphs form a closed ring, so the walk ends on coming back to head, which must not be null.
// Tables inside cells come through here again by way of previewPara.
void previewRing(PreviewText& out, Paragraph* head, bool cells) {
    Paragraph* p = head;
    do {
        previewPara(out, p);
        if (cells) {
            out.unit(' ');
        } else {
            const bool empty = p->length <= 1;
            out.emptyRun = empty ? out.emptyRun + 1 : 0;
            // The first empty paragraph of a run gives a line break and the others give nothing.
            // Thus "a", two empty ones and "b" show a single blank line between a and b.
            if (out.emptyRun < 2) out.lineBreak();
        }
        p = p->next;
    } while (p != head && !out.full);
}

}  // namespace

std::vector<std::uint8_t> DocFile_PreviewText() {
    PreviewText out;
    if (g_docInfo && g_docInfo->body) previewRing(out, g_docInfo->body, false);
    out.full = false;
    out.bytes.resize(std::min(out.bytes.size(), kPreviewTextBytes - 2));
    out.unit(0);
    return out.bytes;
}

// Returns 1 with the first tail block of that id in out, or 0 with out untouched when there is no
// such block or the file cannot be read. The body is neither read nor unpacked.
int DocFile_ReadPreview(const std::string& path, std::uint32_t id, std::vector<std::uint8_t>* out) {
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return 0;
    int found = 0;
    const std::int64_t length = L20_FileLength(fd);
    std::uint8_t end[12];
    if (length >= 12 && L20_FileSeek(fd, length - 12, kSeekSet) >= 0 &&
        L20_FileRead(fd, end, 12) == 12) {
        ByteReader r(end);
        const std::uint32_t endId = r.u32(), four = r.u32(), n = r.u32();
        // The closing record must be whole and its count must fit in the file, which also bounds
        // the memory taken below. With a count of 1216 the tail starts 1228 bytes before the end.
        if (endId == kTailEnd && four == 4 && n <= length - 12 &&
            L20_FileSeek(fd, length - 12 - n, kSeekSet) >= 0) {
            std::vector<std::uint8_t> tail(n);
            if (L20_FileRead(fd, tail.data(), n) == n) {
                ByteReader t(tail);
                // Fewer than eight bytes cannot hold another id and size, so the search ends
                // there.
                while (t.remaining() >= 8 && !found) {
                    const std::uint32_t bid = t.u32(), size = t.u32();
                    if (size > t.remaining()) break;
                    if (bid == id) {
                        out->resize(size);
                        t.take(out->data(), size);
                        found = 1;
                    } else {
                        t.skip(size);
                    }
                }
            }
        }
    }
    L20_FileClose(fd);
    return found;
}

SaveOptions& DocFile_SaveOptions() {
    // One set of options for the whole program, made on the first call; a change through the
    // reference holds for later saves.
    static SaveOptions options;
    return options;
}
