// Embedded objects: the record each object's picture control owns, with
// the object's own storage held in memory from load (or insertion) to
// save. No object server runs here, so an object is "loaded" when its
// storage is present; it is drawn from the picture its server cached in
// that storage and written back exactly as it came.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/stream/compound_file.h"

struct FloatObj;

// OleObj::flags.
inline constexpr std::uint32_t kOleOpenInServer = 0x1;
inline constexpr std::uint32_t kOleAttached = 0x2;
inline constexpr std::uint32_t kOleClosePending = 0x10;

// OleObj::aspect.
inline constexpr std::int32_t kAspectContent = 1;
inline constexpr std::int32_t kAspectIcon = 4;

// OleObj::chartFlags.
inline constexpr std::uint32_t kChartHasData = 0x1;
inline constexpr std::uint32_t kChartDataInMemory = 0x10000;

inline constexpr std::size_t kChartRangeBytes = 20;

// A zero extent counts as this much (HIMETRIC), and a frame made for it
// is this many units wide and high.
inline constexpr std::int32_t kOleDefaultExtent = 5000;
inline constexpr std::int32_t kOleDefaultFrame = 1418;

using ClassId = std::array<std::uint8_t, 16>;
// The chart control's class, {5A721580-5AF0-11CE-8384-0020AF2337F2}.
extern const ClassId kChartClassId;

struct OleObj {
    OleObj() = default;
    OleObj(const OleObj&) = default;
    OleObj& operator=(const OleObj&) = delete;
    ~OleObj();

    std::string storageName;  // "%08X.OOO"
    std::int32_t aspect = kAspectContent;
    FloatObj* owner = nullptr;
    std::uint32_t flags = kOleAttached;
    std::int32_t extentCx = 0, extentCy = 0;  // HIMETRIC
    std::int32_t linkAvailable = 1;
    std::int32_t usesTempMoniker = 0;
    std::int32_t extentChanged = 0;
    // The object's storage: what its server saved, class id included.
    StorageNode storage;
    // Charts fed by tables.
    std::uint32_t chartFlags = 0;
    std::int32_t chartTable = 0;
    std::array<std::uint8_t, kChartRangeBytes> chartRange{};
    std::uint32_t chartDataLength = 0;
    std::vector<std::uint8_t> chartData;
    // The short name of the temporary file the cached picture is drawn
    // from; empty until drawn (or when the storage caches none).
    std::string pictureFile;
    bool pictureLooked = false;
};

// Always 1 here: no object server needs starting. Kept as the one entry
// every object operation passes through.
int Ole_Init();
bool Ole_IsInitialised();
// Drops the cached pictures' files and forgets the state of the run.
void Ole_ShutdownObjects();

// A new record for a picture control (or none yet), named by the run's
// counter ("%08X.OOO"), with an empty storage, attached to the control.
std::shared_ptr<OleObj> Ole_NewObjectRecord(FloatObj* control);
// Makes the record the control's: the control's source field names it.
void Ole_AttachRecord(FloatObj* control, const std::shared_ptr<OleObj>& record);
std::shared_ptr<OleObj> Ole_SharedRecordOf(const FloatObj* control);
// The counter's next value; tests use it to foresee names.
std::uint32_t Ole_PeekObjectCounter();
// The record of a control holding an object, or null. A control names
// its record in its source field, as an embedded picture names its file.
OleObj* Ole_RecordOf(const FloatObj* control);
void Ole_AttachToDrawObject(FloatObj* control);
// Frees a control's record when its data goes; always 1. The picture
// control keeps no pointer: records live in a table by storage name.
int Ole_ReleaseObjectOf(FloatObj* control);
// After a control was copied (the copy still shares the source's
// record): the copy gets a record of its own, with a new name and a copy
// of the storage. 1/0.
int Ole_CopyObject(FloatObj* copy);
// Copies the record's storage name into the control's source field, as the
// document file keeps it.
void Ole_ObjectNameAnsi(FloatObj* control);

// HIMETRIC and document units, at the program's fixed ratio of 150/271,
// truncated toward zero.
void Ole_HimetricToUnits(std::int32_t hx, std::int32_t hy, std::int32_t* cx, std::int32_t* cy);
void Ole_UnitsToHimetric(std::int32_t cx, std::int32_t cy, std::int32_t* hx, std::int32_t* hy);
// The object's extent in document units (a zero extent counts as 5000).
void Ole_ObjectExtent(const FloatObj* control, std::int32_t* width, std::int32_t* height);

// The class id of the object's storage.
ClassId Ole_ClassIdOf(const OleObj& record);
// 1 when the control holds an object of the chart control's class.
int Chart_IsChartObject(const FloatObj* control);
// The object's user type and ProgID, as its storage's CompObj stream
// names them; empty when it has none.
std::string Ole_UserTypeOf(const OleObj& record);
// A CompObj stream for a storage of the class, whose user type and ProgID
// are both the name.
std::vector<std::uint8_t> Ole_CompObjStream(const ClassId& classId, const std::string& name);
// The ProgID into at most 40 bytes (with the ending zero). 1/0.
int Ole_GetProgIdText(const FloatObj* control, char out[40]);
// 1 for an object of the maker's chart and drawing server (by user type).
int Ole_IsVordanObject(const FloatObj* control);
// 1 when the control holds a linked object (its storage's "\1Ole" stream
// says so).
int Ole_IsLinkedObject(const FloatObj* control);

// Runs a verb of the control's object. No object server runs here, so
// this fails as a server that is not installed does (the pending error
// names the program missing). 1 when the control holds no object.
int Ole_RunVerb(FloatObj* control, int verb);
// The primary verb, which a double click runs.
int Ole_DoVerb(FloatObj* control);

// Error contexts of object operations: a resource text stays pushed for
// the duration of the operation, and is the text of its failures.
void Ole_PushErrorContext(int textId);
// A context text with one "%s" filled in (a server's name).
void Ole_PushErrorContext(int textId, const std::string& argument);
void Ole_PopErrorContext();
// Sets the pending error 0x200000DC with the current context's text (and
// the given detail text id, 0 none).
void Ole_ReportFailure(int detailTextId);
// Queues a resource text as an error of code 0x200000DC.
void Ole_QueueText(int textId);
// Pushes on construction, pops on every exit.
class OleErrorContext {
  public:
    explicit OleErrorContext(int textId) { Ole_PushErrorContext(textId); }
    OleErrorContext(int textId, const std::string& argument) {
        Ole_PushErrorContext(textId, argument);
    }
    ~OleErrorContext() { Ole_PopErrorContext(); }
    OleErrorContext(const OleErrorContext&) = delete;
    OleErrorContext& operator=(const OleErrorContext&) = delete;
};
