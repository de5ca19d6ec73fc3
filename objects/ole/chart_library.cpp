/*
 * Loads the chart add-on and hands it two tables of functions in one host record, then forwards
 * dialog and update calls to it. Storages reach the library as opaque pointers to a Handle, and
 * dialogs as opaque window handles. A dialog the library starts runs through a window procedure
 * here, which passes initialisation and commands back to the library's callback. The bound
 * functions sit in one shared record: until ChartLib_Bind has filled it, and again after
 * ChartLib_Unbind, dialog and update calls answer 0.
 */
#include "objects/ole/chart_library.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/addon_folder.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/shared_library.h"
#include "platform/stream/compound_file.h"
#include "platform/ui/dialogs/dialog.h"

namespace {

constexpr const char* kLibrary = "libjwchart.so";
constexpr int kTemplate = RES_DIALOG(731);
// A chart's compound file is never larger than this.
constexpr std::uint64_t kFileMax = 64u << 20;

// Filled in one step by ChartLib_Bind and emptied in one step by ChartLib_Unbind, so the handle
// and both functions are either set together or null together.
struct Library {
    void* handle = nullptr;
    ChartDialogFn dialog = nullptr;
    ChartUpdateFn update = nullptr;
};

Library g_library;

// ---- Storages -----------------------------------------------------------------------------

// A storage the library holds: one the program owns (an object's) or one
// made for the library (a file read, or a new one).
struct Handle {
    StorageNode* node = nullptr;
    // Empty for a borrowed tree, so that destroying the handle leaves that tree to its owner.
    std::unique_ptr<StorageNode> owned;
};

Handle* handleOf(void* storage) {
    return static_cast<Handle*>(storage);
}

// The file is read and parsed whole, so nothing stays open on disk. On success the handle passes
// to the library, which gives it back through closeStorage; on a failure the unique_ptr frees what
// was built and the answer is null.
void* openStorage(const char* path) {
    if (!path) return nullptr;
    std::vector<std::uint8_t> bytes;
    if (File_ReadBytes(path, kFileMax, bytes) != 0) return nullptr;
    auto h = std::make_unique<Handle>();
    h->owned = std::make_unique<StorageNode>();
    h->owned->isStorage = true;
    if (!Cfb_Read(bytes, h->owned.get())) return nullptr;
    h->node = h->owned.get();
    return h.release();
}

void* createStorage() {
    auto h = std::make_unique<Handle>();
    h->owned = std::make_unique<StorageNode>();
    h->owned->isStorage = true;
    h->node = h->owned.get();
    return h.release();
}

// Works for borrowed trees as well as owned ones, since it goes through `node`.
// File_ReplaceContents answers 0 for success, which is turned into 1 here; mode 0600 lets just the
// file's owner read and write it.
std::int32_t saveStorage(void* storage, const char* path) {
    if (!storage || !path) return 0;
    std::vector<std::uint8_t> bytes;
    if (!Cfb_Write(*handleOf(storage)->node, &bytes)) return 0;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return File_ReplaceContents(path, data, 0600) == 0 ? 1 : 0;
}

// For handles from openStorage and createStorage only: the one ChartLib_Update passes lives on its
// stack and must not be deleted.
void closeStorage(void* storage) {
    delete handleOf(storage);
}

// Answers the stream's full length even when less was copied, so a call with a null buffer asks
// for the size. A 300-byte stream read with size 100 copies 100 bytes and answers 300. A missing
// stream, or a name that belongs to a storage, gives -1.
std::int32_t readStream(void* storage, const char* name, std::uint8_t* buffer, std::int32_t size) {
    if (!storage || !name) return -1;
    const StorageNode* s = handleOf(storage)->node->child(name);
    if (!s || s->isStorage) return -1;
    if (buffer && size > 0)
        std::copy_n(s->data.begin(),
                    std::min<std::size_t>(s->data.size(), static_cast<std::size_t>(size)), buffer);
    return static_cast<std::int32_t>(std::min<std::size_t>(s->data.size(), INT32_MAX));
}

// Replaces the whole stream, making it when it is new. Size 0 with null data is accepted and
// leaves an empty stream.
std::int32_t writeStream(void* storage, const char* name, const std::uint8_t* data,
                         std::int32_t size) {
    if (!storage || !name || size < 0 || (size > 0 && !data)) return 0;
    handleOf(storage)->node->put(name, false).data.assign(data, data + size);
    return 1;
}

void setClass(void* storage, const std::uint8_t* classId) {
    if (storage && classId) std::copy_n(classId, 16, handleOf(storage)->node->classId.begin());
}

const ChartStorageApi kStorageApi{&openStorage, &createStorage, &saveStorage, &closeStorage,
                                  &readStream,  &writeStream,   &setClass};

// ---- The dialog ---------------------------------------------------------------------------

struct DialogRun {
    ChartDialogProc proc;
    void* context;
};

HWND windowOf(void* dialog) {
    return static_cast<HWND>(dialog);
}

// The callback comes with WM_INITDIALOG alone, so it is kept per window for the messages that
// follow; dialogs open at the same time do not mix.
LRESULT dialogProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    static std::map<HWND, DialogRun> runs;
    switch (message) {
        case WM_INITDIALOG: {
            const DialogRun run = *reinterpret_cast<const DialogRun*>(lParam);
            // Stored before the callback runs, so that commands raised while it fills the controls
            // already find their entry.
            runs[d] = run;
            run.proc(d, kChartDlgInit, 0, 0, run.context);
            return TRUE;
        }
        case WM_COMMAND: {
            const auto it = runs.find(d);
            if (it != runs.end())
                it->second.proc(d, kChartDlgCommand, LOWORD(wParam), HIWORD(wParam),
                                it->second.context);
            return TRUE;
        }
        case WM_CLOSE:
            L20_EndDialog(d, 0);
            return TRUE;
        case WM_DESTROY:
            // A window handle can be used again by the system, so the entry must not outlive its
            // window.
            runs.erase(d);
            return FALSE;
        default:
            return FALSE;
    }
}

std::int32_t runDialog(void* owner, ChartDialogProc proc, void* context) {
    if (!proc) return -1;
    // A local is enough, because dialogProc copies it during WM_INITDIALOG.
    DialogRun run{proc, context};
    return L20_DialogBoxParam(L20_CurrentResModule(), kTemplate, static_cast<HWND>(owner),
                              &dialogProc, reinterpret_cast<LPARAM>(&run));
}

void endDialog(void* dialog, std::int32_t code) {
    L20_EndDialog(windowOf(dialog), code);
}

void setText(void* dialog, std::int32_t id, const char* text) {
    SetDlgItemText(windowOf(dialog), id, text ? text : "");
}

// Answers the bytes copied without the ending zero. With size 5 and the six bytes of "abc€", n
// starts at 4, inside the last character, and steps back to 3: the caller gets "abc" and 3.
std::int32_t getText(void* dialog, std::int32_t id, char* text, std::int32_t size) {
    if (!text || size <= 0) return 0;
    const std::string value = Dlg_ItemText(windowOf(dialog), id);
    // Cut at a character's start, never inside one.
    std::size_t n = std::min<std::size_t>(value.size(), static_cast<std::size_t>(size - 1));
    while (n > 0 && n < value.size() && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;
    value.copy(text, n);
    text[n] = 0;
    return static_cast<std::int32_t>(n);
}

void listAdd(void* dialog, std::int32_t id, const char* text) {
    SendDlgItemMessage(windowOf(dialog), id, kListAddText, 0,
                       reinterpret_cast<LPARAM>(text ? text : ""));
}

std::int32_t listSelection(void* dialog, std::int32_t id) {
    return static_cast<std::int32_t>(SendDlgItemMessage(windowOf(dialog), id, kListGetSel, 0, 0));
}

void listSelect(void* dialog, std::int32_t id, std::int32_t index) {
    SendDlgItemMessage(windowOf(dialog), id, kListSetSel, static_cast<WPARAM>(index), 0);
}

std::int32_t checked(void* dialog, std::int32_t id) {
    return IsDlgButtonChecked(windowOf(dialog), id);
}

void check(void* dialog, std::int32_t id, std::int32_t on) {
    CheckDlgButton(windowOf(dialog), id, on);
}

// Only the kinds' names are the library's to ask for.
const char* text(std::int32_t number) {
    // The answer points into this string, so it holds until the next call; a number outside the
    // range gives an empty text.
    static std::string kept;
    kept.clear();
    if (number >= kChartTextFirstKind && number < kChartTextFirstKind + kChartKinds)
        kept = L20_LoadResString(L20_CurrentResModule(), number);
    return kept.c_str();
}

const ChartHostUi kUi{&runDialog,     &endDialog,  &setText, &getText, &listAdd,
                      &listSelection, &listSelect, &checked, &check,   &text};

// Passed to the library by address; it has static storage, so the pointer stays valid after
// linking.
const ChartHost kHost{kChartHostVersion, &kStorageApi, &kUi};

}  // namespace

int ChartLib_Bind() {
    if (g_library.handle) return 1;
    void* handle = L20_LoadAddOn(kLibrary);
    if (!handle) return 0;
    const auto link = reinterpret_cast<ChartLinkFn>(Lib_Symbol(handle, "LinkChart"));
    const auto dialog = reinterpret_cast<ChartDialogFn>(Lib_Symbol(handle, "DlChart"));
    const auto update = reinterpret_cast<ChartUpdateFn>(Lib_Symbol(handle, "UpdateChart"));
    // The library is kept only when its three functions are found and it accepts the host record.
    // Otherwise it is closed and g_library stays empty, so a later call starts afresh.
    if (!link || !dialog || !update || !link(&kHost)) {
        Lib_Close(handle);
        return 0;
    }
    g_library = {handle, dialog, update};
    return 1;
}

void ChartLib_Unbind() {
    if (g_library.handle) Lib_Close(g_library.handle);
    g_library = {};
}

// Cell numbers are copied but the texts are only pointed to, so `grid` must stay alive and
// unchanged for as long as `out` is in use.
void ChartLib_GridOf(const ChartGrid& grid, ChartGridAbi* out) {
    out->columns = grid.columns;
    out->rows = grid.rows;
    std::copy(grid.cells.begin(), grid.cells.end(), out->cells);
    out->textBase = grid.textTable.data();
    out->textBytes = static_cast<std::int32_t>(grid.textTable.size());
    out->textCount = grid.textCount;
}

int ChartLib_Dialog(ChartRecordAbi* record) {
    if (!g_library.dialog) return 0;
    return g_library.dialog(GetActiveWindow(), record) != 0 ? 1 : 0;
}

int ChartLib_Update(StorageNode* storage, const ChartGrid& grid) {
    if (!g_library.update) return 0;
    auto abi = std::make_unique<ChartGridAbi>();
    ChartLib_GridOf(grid, abi.get());
    // Borrows the object's storage: `owned` stays empty, so the tree survives when this handle
    // goes out of scope.
    Handle h;
    h.node = storage;
    return g_library.update(&h, abi.get()) != 0 ? 1 : 0;
}
