/*
 * Packs the embedded objects of a document into one in-memory compound file and unpacks them
 * again. On saving, the shared picture list is walked, and each record's storage goes under the
 * root beside a small stream made from its extent and aspect. On loading, the same list is walked
 * and each object control's source name leads back to its storage, which is copied into a new
 * record. Both directions clear the list entries they have dealt with. The builder returns the
 * compound file alone, while the loader expects the four marker bytes in front of it.
 */
#include "objects/ole/ole_storage_block.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "model/document.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/picture_data.h"
#include "objects/drawing/picture_tail.h"
#include "objects/ole/charts.h"
#include "objects/ole/ole_object.h"
#include "platform/busy.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr std::uint32_t kErrUnknownMarker = 0x20000047;
constexpr int kContextSave = RES_TEXT(5997);
constexpr int kContextLoad = RES_TEXT(5998);
constexpr int kTextObjectsNotLoaded = RES_TEXT(5926);
// The 256-byte source name and the 8 bytes after it.
constexpr std::size_t kPicNameAt = 83;
constexpr std::size_t kPicNameAndValues = 256 + 8;

// "xxxxxxxx.OOO" → "xxxxxxxx.INF"; empty for a name without ".OOO".
std::string infoName(const std::string& storageName) {
    // The suffix must end the name: in "00000001.OOO" it is found at 8, and 8 + 4 is the length
    // 12, so the result is "00000001.INF". A name such as "a.OOO.b" gives an empty result.
    const std::size_t at = storageName.rfind(".OOO");
    if (at == std::string::npos || at + 4 != storageName.size()) return {};
    return storageName.substr(0, at) + ".INF";
}

// Lowest byte first, so 0x1234 is stored as 34 12 00 00. There is no bounds check: the caller must
// leave four bytes from the given position.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Only the first 12 bytes carry values, and the rest stay zero. The signed fields keep their bits
// through the unsigned casts, and readInfoStream casts them back.
std::vector<std::uint8_t> infoStream(const OleObj& r) {
    std::vector<std::uint8_t> b(kOleInfoBytes, 0);
    putU32(b, 0, static_cast<std::uint32_t>(r.extentCx));
    putU32(b, 4, static_cast<std::uint32_t>(r.extentCy));
    putU32(b, 8, static_cast<std::uint32_t>(r.aspect));
    return b;
}

// The name is the one the control had in the file, not the new record's own storage name, because
// the stream was saved beside the storage of that name.
void readInfoStream(const StorageNode& root, const std::string& name, const FloatObj* control,
                    OleObj* r) {
    const StorageNode* s = infoName(name).empty() ? nullptr : root.child(infoName(name));
    // Twelve bytes are enough, as no more are read; a shorter stream, or a storage under that
    // name, falls back to the frame.
    if (s && !s->isStorage && s->data.size() >= 12) {
        ByteReader in(s->data);
        r->extentCx = static_cast<std::int32_t>(in.u32());
        r->extentCy = static_cast<std::int32_t>(in.u32());
        r->aspect = static_cast<std::int32_t>(in.u32());
        return;
    }
    // Without it the frame gives the extent.
    Ole_UnitsToHimetric(control->geom.innerWidth, control->geom.innerHeight, &r->extentCx,
                        &r->extentCy);
    r->aspect = kAspectContent;
}

// A control whose object could not be had keeps its frame, empty.
void makeEmptyFrame(FloatObj* control) {
    // The control stops counting as an object, so both list walks here would pass over it.
    control->pic.source = kPicLinked;
    std::uint8_t* head = Pic_Head(control);
    std::fill_n(head + kPicNameAt, kPicNameAndValues, 0);
}

}  // namespace

int Ole_BuildDocBlock(std::vector<std::uint8_t>* compoundFile) {
    compoundFile->clear();
    OleErrorContext context(kContextSave);
    StorageNode root;
    root.isStorage = true;
    std::set<std::string> written;
    // The entry is taken by reference, so that setting it to null clears it in the list itself.
    // Entries that are not objects are left as they are.
    for (FloatObj*& control : Pic_FileList()) {
        if (!control || !Pic_IsPicture(control) || control->pic.source != kPicOle) continue;
        L20_BusyStep(1);
        if (OleObj* record = Ole_RecordOf(control)) {
            OleObj& r = *record;
            // Controls that share a record name one storage: it is written
            // once, and each of them gets its own copy when read.
            if (written.count(r.storageName)) {
                control = nullptr;
                continue;
            }
            const std::string info = infoName(r.storageName);
            if (info.empty()) {
                Ole_ReportFailure(0);
                return 0;
            }
            StorageNode& sub = root.put(r.storageName, true);
            sub = r.storage;
            // The assignment above also replaced the node's name with that of the record's
            // storage, so the name is set again.
            sub.name = r.storageName;
            if (Ole_ClassIdOf(r) == kChartClassId) Chart_SaveStreams(r, &sub);
            root.put(info, false).data = infoStream(r);
            written.insert(r.storageName);
        }
        control = nullptr;
    }
    // No object had a record: this is success with an empty result.
    if (root.children.empty()) return 1;
    if (!Cfb_Write(root, compoundFile)) {
        Ole_ReportFailure(0);
        return 0;
    }
    return 1;
}

int Ole_LoadDocBlock(std::span<const std::uint8_t> block) {
    OleErrorContext context(kContextLoad);
    // More than four bytes are needed, which also keeps the subspan past the marker within the
    // block.
    if (block.size() <= 4 || !Ole_Init()) return 0;
    ByteReader in(block);
    const std::uint32_t marker = in.u32();
    if (marker != kOleBlockMarker && marker != kOleBlockMarkerOld) {
        L20_SetError(kErrUnknownMarker);
        return 0;
    }
    // Both markers name the same bytes: the older one was read through a
    // file of its own, which memory needs no more.
    StorageNode root;
    if (!Cfb_Read(block.subspan(4), &root)) {
        L20_SetError(0);
        Ole_ReportFailure(0);
        return 0;
    }
    bool reported = false;
    for (FloatObj*& control : Pic_FileList()) {
        if (!control || !Pic_IsPicture(control) || control->pic.source != kPicOle) continue;
        L20_BusyStep(1);
        const std::string name = Pic_SourceName(control);
        const StorageNode* sub = name.empty() ? nullptr : root.child(name);
        if (sub && sub->isStorage) {
            const std::shared_ptr<OleObj> r = Ole_NewObjectRecord(control);
            readInfoStream(root, name, control, r.get());
            // Copying the storage brings its name in the file with it, so the record's own name is
            // kept aside and put back. It is a copy because another control may name the same
            // storage.
            const std::string own = r->storageName;
            r->storage = *sub;
            r->storage.name = own;
            // This has to follow the copy, since the chart's info is read from the record's
            // storage.
            if (Ole_ClassIdOf(*r) == kChartClassId) Chart_LoadInfoStream(r.get());
            Ole_ObjectNameAnsi(control);
        } else {
            // No storage: nothing of the object is left to keep.
            if (!reported) {
                Ole_QueueText(kTextObjectsNotLoaded);
                reported = true;
            }
            makeEmptyFrame(control);
        }
        control = nullptr;
        // Once the document is shown, its links are looked at.
        if (g_caret) g_caret->deferred |= kUpdOleLinks;
    }
    // Objects without a storage do not make the load fail.
    return 1;
}
