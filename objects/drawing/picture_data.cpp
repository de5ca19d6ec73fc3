/*
 * Keeps the files behind pictures in step with their objects: temporary copies when an object is
 * copied or freed, and embedded blocks when a document is saved or read. The parts share
 * g_fileList. Pic_CopyControlData adds objects to it in its read and write modes,
 * Pic_WriteEmbeddedFiles or Pic_ReadEmbeddedFile then works through it, and after reading
 * Pic_ForgetUnfilledNames drops the names no block filled. Finished entries become null but stay,
 * until Pic_ClearFileList empties the list. Pasted drawings are also given their order and offsets
 * here.
 */
#include "objects/drawing/picture_data.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "layout/text/column_geometry.h"
#include "layout/text/float_placement.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/walker.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/ole/ole_object.h"
#include "platform/busy.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// What precedes a file's contents in a block. The name field lies at its start, so
// kPicTempNameBytes must not exceed it, or the name could be read past the end of a short block.
constexpr std::size_t kBlockHeadBytes = 32;
constexpr int kTextMissingFiles = RES_TEXT(5754);

// Pointers without ownership, in the order the objects were met. Entries are set to null and not
// erased, because the loops below hold references into the vector.
std::vector<FloatObj*> g_fileList;
int g_missingAtSave = 0;

// A drawing whose shapes are filled with embedded pictures.
DrawTree* drawingWithFills(const FloatObj* obj) {
    DrawTree* tree = Pic_IsPicture(obj) ? DrawObj_TreeOf(obj) : nullptr;
    return tree && DrawObj_CountFills(tree, nullptr) ? tree : nullptr;
}

// Objects of kPicOle are listed too, though the embedded-file functions pass over them and leave
// their entries in place.
bool carriesFile(const FloatObj* obj) {
    if (!Pic_IsPicture(obj)) return false;
    return obj->pic.source == kPicOle || obj->pic.source == kPicEmbedded || drawingWithFills(obj);
}

bool readWhole(const std::string& path, std::vector<std::uint8_t>* out) {
    std::string data;
    if (File_ReadAll(path, data) != 0) return false;
    out->assign(data.begin(), data.end());
    return true;
}

std::array<std::uint8_t, kPicTempNameBytes> nameField(const std::string& name) {
    std::array<std::uint8_t, kPicTempNameBytes> field{};
    // Copies at most one byte less than the field holds, so the field always ends in a zero; a
    // longer name is cut and a shorter one is padded with zeros.
    std::copy_n(name.begin(), std::min(name.size(), field.size() - 1), field.begin());
    return field;
}

enum class Written { kDone, kMissing, kFailed };

// One embedded-file block of a temporary file.
Written writeBlock(const std::string& name, const EmbeddedBlockSink& put) {
    std::vector<std::uint8_t> bytes;
    bool found = false;
    {
        // The scope closes before put is called: an unreadable file is only counted as missing,
        // while an error raised by put stays pending for the caller.
        ErrorScope quiet;
        const std::string path = Pic_TempPath(name);
        found = !path.empty() && readWhole(path, &bytes);
    }
    if (!found) return Written::kMissing;
    return put(nameField(name), bytes) ? Written::kDone : Written::kFailed;
}

// The blocks of a drawing's embedded fills, in tree order. A fill whose
// file is gone loses its name; so does one whose name no block of this
// run renewed, as no file of ours is its.
Written writeFills(DrawTree* tree, const EmbeddedBlockSink& put, int* missing) {
    std::int32_t n = 0;
    DrawObj_CountFills(tree, &n);
    std::vector<std::int32_t> lost;
    for (std::int32_t i = 0; i < n; ++i) {
        const Written w = DrawObj_IsFillUnrenewed(tree, i)
                              ? Written::kMissing
                              : writeBlock(DrawObj_FillName(tree, i), put);
        // Leaves before any name is cleared or counted, so a failed write does not change the
        // drawing.
        if (w == Written::kFailed) return w;
        if (w == Written::kMissing) lost.push_back(i);
    }
    // From the last: an emptied name takes its fill out of the numbering.
    for (auto i = lost.rbegin(); i != lost.rend(); ++i) DrawObj_SetFillName(tree, *i, "");
    *missing += static_cast<int>(lost.size());
    return Written::kDone;
}

}  // namespace

void Pic_FreeControlData(FloatObj* obj) {
    if (!Pic_IsPicture(obj)) return;
    ErrorScope kept;  // the error pending before stays; nothing new is added
    Pic_ForgetMarks(obj);
    // A picture freed while a file is read or written (its paragraph was
    // refused) leaves the list of pictures that carry files.
    std::replace(g_fileList.begin(), g_fileList.end(), obj, static_cast<FloatObj*>(nullptr));
    // An embedded picture owns its temporary file, so the file goes with it; the emptied name
    // keeps a later call from deleting by it again. A linked file is left alone.
    if (obj->pic.source == kPicEmbedded) {
        Pic_DeleteTempFile(Pic_SourceName(obj));
        Pic_SetSourceName(obj, "");
    }
    Ole_ReleaseObjectOf(obj);
    obj->pic.data.clear();
}

// In memory mode dst must already hold the source's fields, since its own source kind decides what
// is done. The other two modes only list src and do not touch dst. The result is 0 only when a
// file or an object could not be copied.
int Pic_CopyControlData(const FloatObj* src, FloatObj* dst, PicCopy mode) {
    switch (mode) {
        case PicCopy::kMemory: {
            if (!Pic_IsPicture(dst)) return 1;
            Pic_SetMissing(dst, false);
            // A copied object must not share the source's storage.
            if (dst->pic.source == kPicOle) return Ole_CopyObject(dst);
            if (dst->pic.source != kPicEmbedded) return 1;
            const std::string from = Pic_SourceName(src);
            // A name outside our own temporary pattern is dropped rather than copied, so no other
            // file is read through it.
            if (from.empty() || !Pic_IsTempName(from)) {
                Pic_SetSourceName(dst, "");
                return 1;
            }
            std::string made;
            if (!Pic_CopyToTempFile(&made, TempExt::kFromSource, from, Pic_TempPath(from))) {
                // The copy must not share the source's file, which the
                // source deletes when it goes.
                Pic_SetSourceName(dst, "");
                return 0;
            }
            Pic_SetSourceName(dst, made);
            return 1;
        }
        case PicCopy::kRead:
            Pic_RenumberDrawing(const_cast<FloatObj*>(src));
            if (carriesFile(src)) g_fileList.push_back(const_cast<FloatObj*>(src));
            return 1;
        case PicCopy::kWrite:
            if (carriesFile(src)) g_fileList.push_back(const_cast<FloatObj*>(src));
            return 1;
    }
    return 1;
}

void Pic_RenumberDrawing(FloatObj* obj) {
    DrawTree* tree = Pic_IsPicture(obj) ? DrawObj_TreeOf(obj) : nullptr;
    if (!tree || !g_curDoc) return;
    // The counter stays: the drawings of one copy keep their order.
    const std::uint32_t counter = static_cast<std::uint32_t>(std::max(g_docExtra->zOrder, 0));
    // Adds the document's counter to the drawing's key: with the counter at 10, keys 3 and 4
    // become 13 and 14 and keep their order. The behind bit is masked out before and after the
    // sum, then restored from the old key, so the addition cannot change it.
    const std::uint32_t key = (counter + (tree->zKey & ~kZKeyBehind)) & ~kZKeyBehind;
    tree->zKey = (tree->zKey & kZKeyBehind) | key;
}

namespace {

constexpr std::int32_t kPasteStep = 355;

bool sameShapes(const DrawShape* a, const DrawShape* b) {
    // Walks both sibling lists in step and compares children recursively. Only type, position and
    // size count, so drawings differing in colour alone are the same; a list that ends early makes
    // them different.
    for (; a && b; a = a->next, b = b->next) {
        if (a->type != b->type || a->posX != b->posX || a->posY != b->posY ||
            a->width != b->width || a->height != b->height || !sameShapes(a->child, b->child))
            return false;
    }
    return a == nullptr && b == nullptr;
}

bool placedAt(const FloatObj* other, const FloatObj* obj, std::int32_t page) {
    const DrawTree* a = DrawObj_TreeOf(other);
    const DrawTree* b = DrawObj_TreeOf(obj);
    // An object without a laid-out page gives a negative number here, and its anchor page is used
    // instead.
    const std::int32_t placed = Layout_ObjPage(other);
    return other != obj && a && b && other->anchor == obj->anchor &&
           other->xOffset == obj->xOffset && other->yOffset == obj->yOffset &&
           (placed >= 0 ? placed : other->anchorPage) == page && sameShapes(a->root, b->root);
}

}  // namespace

void Pic_SpreadPastedDrawing(FloatObj* obj) {
    if (!DrawObj_TreeOf(obj) || !g_curDoc || obj->anchor < kAnchorPage) return;
    // Offsets that name an alignment are no distances to step.
    if (obj->xOffset < 0 || obj->yOffset < 0) return;
    PagePos at{g_caret->para, g_caret->line, 0, 0};
    Layout_LocatePos(&at);
    // Each step may land on another drawing, so the whole list is searched again: with equal
    // drawings at offsets 1000 and 1355 on both axes, the new one ends at 1710. The guard bounds
    // the search at 1000 steps.
    for (int guard = 0; guard < 1000; ++guard) {
        bool taken = false;
        for (FloatObj* other = g_pageState->objects; other && !taken; other = other->link2)
            taken = placedAt(other, obj, at.page);
        if (!taken) return;
        obj->xOffset += kPasteStep;
        obj->yOffset += kPasteStep;
    }
}

std::vector<FloatObj*>& Pic_FileList() {
    return g_fileList;
}

void Pic_ClearFileList() {
    g_fileList.clear();
}

int Pic_WriteEmbeddedFiles(const EmbeddedBlockSink& put) {
    int missing = 0;
    for (FloatObj*& obj : g_fileList) {
        if (!obj) continue;
        if (DrawTree* tree = drawingWithFills(obj)) {
            L20_BusyStep(1);
            if (writeFills(tree, put, &missing) == Written::kFailed) return 0;
            // A null entry marks the object as written, so another pass over the same list does
            // not write it twice.
            obj = nullptr;
            continue;
        }
        if (!Pic_IsPicture(obj) || obj->pic.source != kPicEmbedded) continue;
        L20_BusyStep(1);
        const std::string name = Pic_SourceName(obj);
        if (!name.empty()) {
            const Written w = writeBlock(name, put);
            if (w == Written::kFailed) return 0;
            if (w == Written::kMissing) {
                ++missing;
                // The picture stays in the document, but without a name that leads to no file.
                Pic_SetSourceName(obj, "");
            }
        }
        obj = nullptr;
    }
    // Added to the total rather than stored, so several calls accumulate until
    // Pic_TakeMissingAtSave reads and resets it. A failed write returns earlier and adds nothing.
    g_missingAtSave += missing;
    return 1;
}

void Pic_CountMissingAtSave() {
    ++g_missingAtSave;
}

int Pic_TakeMissingAtSave() {
    const int n = g_missingAtSave;
    g_missingAtSave = 0;
    return n;
}

void Pic_ReportMissingFiles(int count) {
    std::string text = L20_LoadResString(L20_CurrentResModule(), kTextMissingFiles);
    // The text is ours: one number and nothing else to format.
    if (text.find("%d") == std::string::npos) text = "%d";
    char message[512];
    std::snprintf(message, sizeof message, "%s", text.c_str());
    std::string out = message;
    // The number is put in by hand, so the resource text never serves as a format string: "%d
    // files" with 3 gives "3 files".
    out.replace(out.find("%d"), 2, std::to_string(count));
    L20_SetErrorStr(kErrMessageText, out);
}

int Pic_ReadEmbeddedFile(std::span<const std::uint8_t> block, bool* matched) {
    if (matched) *matched = false;
    if (block.size() < kBlockHeadBytes) {
        L20_SetError(kErrDamagedData);
        return 0;
    }
    const auto* raw = reinterpret_cast<const char*>(block.data());
    // The length is bounded by the field, so a name that fills it without a closing zero is still
    // read correctly.
    const std::string name(raw, strnlen(raw, kPicTempNameBytes));
    for (FloatObj*& obj : g_fileList) {
        if (!obj || name.empty()) continue;
        // The names are compared as the file has them; only our own
        // pattern is ever used for a file.
        DrawTree* tree = drawingWithFills(obj);
        const std::int32_t fill = tree ? DrawObj_FindUnrenewedFill(tree, name) : -1;
        // Either a fill still waiting for this name or an embedded picture carrying it will do.
        // The first match takes the block; a block nobody claims is no error and returns 1 with
        // matched left false.
        if (fill < 0 && (obj->pic.source != kPicEmbedded || Pic_SourceName(obj) != name)) continue;
        L20_BusyStep(1);
        std::string made;
        if (!Pic_BytesToTempFile(&made, TempExt::kFromContents, name,
                                 block.subspan(kBlockHeadBytes)))
            return 0;
        if (matched) *matched = true;
        if (!tree) {
            // The object takes the new temporary name in place of the one from the document, and
            // leaves the list so that a later block of the same name goes to another object.
            Pic_SetSourceName(obj, made);
            obj = nullptr;
            return 1;
        }
        DrawObj_SetFillName(tree, fill, made);
        // The drawing leaves the list with the last of its files.
        std::int32_t n = 0;
        DrawObj_CountFills(tree, &n);
        bool waiting = false;
        // A drawing with three waiting fills stays listed after the first two blocks and leaves
        // with the third.
        for (std::int32_t i = 0; i < n && !waiting; ++i) waiting = DrawObj_IsFillUnrenewed(tree, i);
        if (!waiting) obj = nullptr;
        return 1;
    }
    return 1;
}

// To be called after the last block has been read: whatever is still listed got no file, so its
// name is cleared. Names already empty are not counted, and every entry ends as null.
int Pic_ForgetUnfilledNames() {
    int forgotten = 0;
    for (FloatObj*& obj : g_fileList) {
        if (DrawTree* tree = obj ? DrawObj_TreeOf(obj) : nullptr) {
            forgotten += DrawObj_ClearUnrenewedFills(tree);
        } else if (obj && obj->pic.source == kPicEmbedded) {
            if (!Pic_SourceName(obj).empty()) ++forgotten;
            Pic_SetSourceName(obj, "");
        }
        obj = nullptr;
    }
    return forgotten;
}

namespace {

bool linkedFillNamed(DrawTree* tree, const std::string& path) {
    bool found = false;
    DrawObj_Walk(tree->root, 0, 0, [&](DrawShape* s, std::int32_t, std::int32_t) {
        const DrawPictureFill& f = s->attrs.fill;
        // found is set anew for each shape, so the callback returns false on a match to end the
        // walk before another shape overwrites it.
        found = (s->attrs.tileKind & kTilePicture) && f.type == kFillLinked &&
                path == std::string(f.name.data());
        return !found;
    });
    return found;
}

}  // namespace

// A null path marks every picture and drawing in the text that is not embedded; otherwise only
// those naming exactly this path. The result tells whether anything matched, not how many.
int Pic_MarkLinkedMissing(const std::string* path) {
    if (!g_curDoc || !g_docInfo || !g_docInfo->body) return 0;
    int matched = 0;
    const auto mark = [&](int code, HChar* unit, Paragraph*, std::int32_t) {
        if (code != kCtrlImage) return kWalkContinue | kWalkDescend;
        FloatObj* obj = Ctrl_Obj(unit);
        if (!obj || obj->pic.source == kPicEmbedded) return kWalkContinue | kWalkDescend;
        if (DrawTree* tree = DrawObj_TreeOf(obj)) {
            // A drawing's linked picture fills are its files.
            if (path && !linkedFillNamed(tree, *path)) return kWalkContinue | kWalkDescend;
            DrawObj_MarkFillsMissing(tree);
            ++matched;
            return kWalkContinue | kWalkDescend;
        }
        if (path && Pic_SourceName(obj) != *path) return kWalkContinue | kWalkDescend;
        Pic_SetMissing(obj, true);
        // A name holding "://" is a web address, and the document is told as well as the picture.
        if (Pic_SourceName(obj).find("://") != std::string::npos)
            Pic_SetWebPicturesMissing(g_curDoc);
        ++matched;
        return kWalkContinue | kWalkDescend;
    };
    int result = 0;
    Doc_WalkTextRange(mark, &result, nullptr);
    return matched ? 1 : 0;
}
