/*
 * Keeps one record for each embedded object in a table keyed by storage name, which the object's
 * picture control carries in its source field. Ole_AttachRecord sets up both sides of that tie,
 * and lookups through Ole_RecordOf also demand that the record's owner is the asking control, so a
 * copied control has no object until Ole_CopyObject gives it its own. Extents, class ids and
 * CompObj names are read from the record found this way. Failures are worded from a stack of
 * context texts, which must be pushed before Ole_ReportFailure runs and popped in step.
 */
#include "objects/ole/ole_object.h"

#include <cstdio>
#include <map>
#include <cstring>

#include "model/objects/float_obj.h"
#include "model/shell_link.h"
#include "objects/drawing/picture_tail.h"
#include "objects/drawing/picture_temp.h"
#include "objects/ole/charts.h"
#include "objects/ole/ole_link_stream.h"
#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

const ClassId kChartClassId = {0x80, 0x15, 0x72, 0x5A, 0xF0, 0x5A, 0xCE, 0x11,
                               0x83, 0x84, 0x00, 0x20, 0xAF, 0x23, 0x37, 0xF2};

namespace {

constexpr std::uint32_t kErrOle = 0x200000DC;
constexpr int kTextFailedIn = RES_TEXT(5915);
constexpr int kTextFailed = RES_TEXT(5916);
constexpr std::size_t kMaxContexts = 10;
constexpr int kTextProgramNotFound = RES_TEXT(5920);
constexpr int kContextVerb = RES_TEXT(5995);
constexpr int kVerbPrimary = 0;

bool g_initialised = false;
// The records by their storage names: a control names its record in its
// source field, as an embedded picture names its file; the record's owner
// tells the control it belongs to from a stray copy of that name.
std::map<std::string, std::shared_ptr<OleObj>> g_records;
std::uint32_t g_objectCounter = 0;
// Texts already loaded and filled in, the innermost operation last.
std::vector<std::string> g_contexts;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The CompObj stream: a 28-byte head, the user type, the clipboard format
// (a marker with a number, or a text), then the ProgID.
struct CompObj {
    std::string userType;
    std::string progId;
};

// The user type is kept as read, but the ProgID is set only when the whole stream up to it could
// be read; a missing stream leaves both empty.
CompObj readCompObj(const OleObj& record) {
    CompObj c;
    const StorageNode* s = record.storage.child("\x01" "CompObj");
    if (!s || s->isStorage) return c;
    ByteReader r(s->data);
    r.skip(28);
    c.userType = r.lengthPrefixedText();
    const std::uint32_t marker = r.u32();
    // Either marker is followed by a four-byte format number; any other value above zero is the
    // length of a format name, and zero means nothing follows.
    if (marker == 0xFFFFFFFFu || marker == 0xFFFFFFFEu)
        r.u32();
    else if (marker > 0)
        r.skip(marker);
    std::string progId = r.lengthPrefixedText();
    if (r.ok()) c.progId = std::move(progId);
    return c;
}

}  // namespace

// The record owns its temporary file, so two records must not name the same one when either is
// destroyed.
OleObj::~OleObj() {
    if (!pictureFile.empty()) Pic_DeleteTempFile(pictureFile);
}

int Ole_Init() {
    g_initialised = true;
    return 1;
}

bool Ole_IsInitialised() {
    return g_initialised;
}

// Clearing the table drops its hold on the records, and with the last hold their picture files go
// too. No OleErrorContext may be alive here, since its later pop would find the stack empty and
// end the program. The counter runs on, so names are not reused after a new Ole_Init.
void Ole_ShutdownObjects() {
    Chart_UnloadLibrary();
    g_initialised = false;
    g_contexts.clear();
    g_records.clear();
}

std::shared_ptr<OleObj> Ole_NewObjectRecord(FloatObj* control) {
    auto record = std::make_shared<OleObj>();
    char name[16];
    // Eight hex digits hold the whole 32-bit counter: value 10 gives "0000000A.OOO", 12 characters
    // and the ending zero.
    std::snprintf(name, sizeof name, "%08X.OOO", g_objectCounter++);
    record->storageName = name;
    record->storage.isStorage = true;
    record->storage.name = name;
    if (control) Ole_AttachRecord(control, record);
    return record;
}

std::uint32_t Ole_PeekObjectCounter() {
    return g_objectCounter;
}

// Ole_RecordOf finds the record afterwards only while the control's pic.source is kPicOle as well.
void Ole_AttachRecord(FloatObj* control, const std::shared_ptr<OleObj>& record) {
    if (!control || !record) return;
    record->owner = control;
    record->flags |= kOleAttached;
    g_records[record->storageName] = record;
    Pic_SetSourceName(control, record->storageName);
}

OleObj* Ole_RecordOf(const FloatObj* control) {
    if (!Pic_IsPicture(control) || control->pic.source != kPicOle) return nullptr;
    const auto it = g_records.find(Pic_SourceName(control));
    if (it == g_records.end() || it->second->owner != control) return nullptr;
    return it->second.get();
}

std::shared_ptr<OleObj> Ole_SharedRecordOf(const FloatObj* control) {
    // The check comes first because indexing the map with an unknown name would add an empty
    // entry.
    if (!Ole_RecordOf(control)) return nullptr;
    return g_records[Pic_SourceName(control)];
}

void Ole_AttachToDrawObject(FloatObj* control) {
    if (OleObj* r = Ole_RecordOf(control)) r->flags |= kOleAttached;
}

int Ole_ReleaseObjectOf(FloatObj* control) {
    if (OleObj* r = Ole_RecordOf(control)) {
        r->flags &= ~kOleAttached;
        // Others may still hold the record through a shared pointer, so it must stop pointing at a
        // control that is going away.
        r->owner = nullptr;
        g_records.erase(r->storageName);
    }
    return 1;
}

// The table is searched directly, as Ole_RecordOf would refuse the copy: the record's owner is
// still the source control.
int Ole_CopyObject(FloatObj* copy) {
    if (!Pic_IsPicture(copy) || copy->pic.source != kPicOle) return 1;
    // The copy still names its source's record.
    const auto it = g_records.find(Pic_SourceName(copy));
    if (it == g_records.end()) return 1;
    OleErrorContext context(RES_TEXT(5996));
    auto record = std::make_shared<OleObj>(*it->second);
    // Called only for a fresh name; with no control, this record never enters the table and goes
    // when the function ends.
    const std::shared_ptr<OleObj> named = Ole_NewObjectRecord(nullptr);
    record->storageName = named->storageName;
    record->storage.name = named->storageName;
    // The copy draws from a file of its own once it is drawn.
    record->pictureFile.clear();
    record->pictureLooked = false;
    // The source's state bits do not carry over; attaching sets kOleAttached again.
    record->flags = 0;
    Ole_AttachRecord(copy, record);
    return 1;
}

void Ole_ObjectNameAnsi(FloatObj* control) {
    if (OleObj* r = Ole_RecordOf(control)) Pic_SetSourceName(control, r->storageName);
}

void Ole_HimetricToUnits(std::int32_t hx, std::int32_t hy, std::int32_t* cx, std::int32_t* cy) {
    // The stored frames of every document were made at this ratio, about
    // a fifth off the physical one; it stays so that they keep their size.
    *cx = static_cast<std::int32_t>(hx * 0.5535055350553506);
    *cy = static_cast<std::int32_t>(hy * 0.5535055350553506);
}

// Truncation both ways means a round trip can shrink a size: 5000 HIMETRIC gives 2767 units, which
// give back 4999.
void Ole_UnitsToHimetric(std::int32_t cx, std::int32_t cy, std::int32_t* hx, std::int32_t* hy) {
    *hx = static_cast<std::int32_t>(cx * 1.8066666666666666);
    *hy = static_cast<std::int32_t>(cy * 1.8066666666666666);
}

// Each axis falls back by itself, and a control without a record gets the default on both, 2767 by
// 2767 units.
void Ole_ObjectExtent(const FloatObj* control, std::int32_t* width, std::int32_t* height) {
    std::int32_t hx = kOleDefaultExtent, hy = kOleDefaultExtent;
    if (const OleObj* r = Ole_RecordOf(control)) {
        if (r->extentCx != 0) hx = r->extentCx;
        if (r->extentCy != 0) hy = r->extentCy;
    }
    Ole_HimetricToUnits(hx, hy, width, height);
}

ClassId Ole_ClassIdOf(const OleObj& record) {
    return record.storage.classId;
}

int Chart_IsChartObject(const FloatObj* control) {
    const OleObj* r = Ole_RecordOf(control);
    return r && Ole_ClassIdOf(*r) == kChartClassId ? 1 : 0;
}

std::string Ole_UserTypeOf(const OleObj& record) {
    return readCompObj(record).userType;
}

// The three words and the 16-byte class id make up the 28 bytes that readCompObj skips; the name
// is written twice because it reads the user type first and the ProgID after the format.
std::vector<std::uint8_t> Ole_CompObjStream(const ClassId& classId, const std::string& name) {
    ByteWriter w;
    w.u32(0xFFFE0001u);
    w.u32(0x00000A03u);
    w.u32(0xFFFFFFFFu);
    w.put(classId);
    w.lengthPrefixedText(name);
    w.u32(0);  // no clipboard format
    w.lengthPrefixedText(name);
    return w.release();
}

int Ole_GetProgIdText(const FloatObj* control, char out[40]) {
    out[0] = 0;
    const OleObj* r = Ole_RecordOf(control);
    if (!r) return 0;
    const std::string progId = readCompObj(*r).progId;
    if (progId.empty()) return 0;
    // A longer ProgID is cut to 39 characters and still counts as success.
    std::snprintf(out, 40, "%s", progId.c_str());
    return 1;
}

int Ole_IsVordanObject(const FloatObj* control) {
    const OleObj* r = Ole_RecordOf(control);
    return r && Ole_UserTypeOf(*r) == "ZAM VORDAN" ? 1 : 0;
}

int Ole_IsLinkedObject(const FloatObj* control) {
    const OleObj* r = Ole_RecordOf(control);
    return r && Ole_ReadLinkSource(r->storage, nullptr) ? 1 : 0;
}

// The verb number plays no part. The context must be open before the report, which takes its text
// from the top of the stack.
int Ole_RunVerb(FloatObj* control, int) {
    if (!Ole_RecordOf(control)) return 1;
    OleErrorContext context(kContextVerb);
    Ole_ReportFailure(kTextProgramNotFound);
    return 0;
}

int Ole_DoVerb(FloatObj* control) {
    return Ole_RunVerb(control, kVerbPrimary);
}

namespace {

// Fills only the first "%s" and inserts the argument as plain text, so percent signs in a name do
// no harm; a format without one comes back unchanged.
std::string fillIn(const std::string& format, const std::string& argument) {
    const std::size_t at = format.find("%s");
    return at == std::string::npos ? format : format.substr(0, at) + argument + format.substr(at + 2);
}

}  // namespace

void Ole_PushErrorContext(int textId, const std::string& argument) {
    // Ten contexts may be open at once; the eleventh push ends the program.
    if (g_contexts.size() >= kMaxContexts) App_FatalExit("Internal error: OLE error context stack full");
    g_contexts.push_back(fillIn(resText(textId), argument));
}

void Ole_PushErrorContext(int textId) {
    Ole_PushErrorContext(textId, {});
}

void Ole_PopErrorContext() {
    if (g_contexts.empty()) App_FatalExit("Internal error: OLE error context stack underflow");
    g_contexts.pop_back();
}

// Only the innermost context is named, and the detail goes on a line of its own.
void Ole_ReportFailure(int detailTextId) {
    std::string text;
    if (!g_contexts.empty()) {
        text = fillIn(resText(kTextFailedIn), g_contexts.back());
    } else {
        text = resText(kTextFailed);
    }
    if (detailTextId) text += "\n" + resText(detailTextId);
    L20_SetErrorStr(kErrOle, text);
}

void Ole_QueueText(int textId) {
    L20_SetErrorStr(kErrOle, resText(textId));
}
