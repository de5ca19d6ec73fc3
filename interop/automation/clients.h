// Automation clients: one record per conversation, with the nine document
// slots the client opened or registered (each named by a key that is never
// reused), how the client wants to hear about its documents (events sent to
// a service and topic of its own), its busy state and the internal commands
// it locked in its documents. The rest of the program calls the
// notifications below at fixed points so that the owning client hears of
// what happens to its documents.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interop/automation/replies.h"
#include "model/document.h"
#include "platform/automation/automation_bus.h"

inline constexpr int kClientSlots = 9;
inline constexpr int kClientLibraries = 8;
inline constexpr int kQueuedKeys = 15;
inline constexpr int kDefaultEventTimeoutMs = 20000;
// The longest service or topic name kept, in bytes.
inline constexpr std::size_t kEventNameMaxBytes = 39;

struct DocSlot {
    WindowHandle window = nullptr;  // null: a free slot
    int key = 0;
    bool leave = false;       // stays open when the client disconnects
    int lastWindowMode = 0;   // 0 default, 1 clear instead of quitting, 2 quit
    int command = -1;         // a command number tied to the slot
    bool readOnly = false;    // opened read-only: closing it never asks
    // Client editing: 0 none, 1 client edit, 2 client edit that tells the
    // client when the user closes the document; and the close item's text.
    int clientEditMode = 0;
    std::string closeItemText;
    std::vector<int> locks;   // locked actions, sorted
};

// Where the next document window of the client goes (-1 keep).
struct ClientPlacement {
    bool set = false;
    int x = -1, y = -1, width = -1, height = -1;
    int show = 0;    // 0 normal, 1 minimised, 2 maximised, 3 hidden
    int zOrder = -1; // -1 none, 0 normal, 8 topmost
};

enum class ClientTextMode : int { Binary = 0, Text = 1, TextReplies = 2 };

struct ClientRec {
    std::array<DocSlot, kClientSlots> slots{};
    std::array<std::int64_t, kClientLibraries> libraries{};  // the handles given, 0 free
    std::array<void*, kClientLibraries> modules{};           // what each handle loaded
    std::array<int, kQueuedKeys> queuedKeys{};                // -1 free
    bool sameInstance = false;
    int stay = 0;  // SetStayMode: the program stays when the last document closes
    Conversation conversation = 0;
    std::string eventService;
    std::string eventTopic;
    bool eventConversationOpen = false;
    ClientTextMode textMode = ClientTextMode::Binary;
    int timeoutMs = kDefaultEventTimeoutMs;
    ClientPlacement placement;
    int toolbarSet = -1;
    int menuSet = -1;
    bool pointingProtect = false;
    bool noActivationEvents = false;
    // This conversation's reply: clients never read each other's results.
    ReplyState reply;
    // Events to a client that stopped answering are dropped for a while:
    // see Dde_SendEvent.
    bool notAnswering = false;
    std::int64_t lastTryMs = 0;
    // Events sent and not yet answered (nor timed out).
    int unansweredEvents = 0;

    ClientRec() { queuedKeys.fill(-1); }
};

// What a client set for a document window.
inline constexpr std::uint32_t kWindowHidden = 0x2;
inline constexpr std::uint32_t kWindowTopmost = 0x4;
inline constexpr std::uint32_t kWindowFocusing = 0x8;
struct WindowState {
    WindowHandle window = nullptr;
    std::uint32_t flags = 0;  // kWindow* bits
};

// The process-wide values of the automation.
struct AutomationState {
    // Newest first. Shared: a command keeps its client's record alive while
    // it runs, so that a client that leaves meanwhile (during a dialog the
    // command opened) takes nothing from under it.
    std::vector<std::shared_ptr<ClientRec>> clients;
    int keyCounter = 0;
    bool noEvents = false;
    bool replacing = false;
    int busyCount = 0;
    bool busyWaitCursor = false;
    // The window the busy state disabled: it is the one enabled again,
    // whichever document is current by then.
    WindowHandle busyWindow = nullptr;
    bool eventsQueued = false;
    bool event14Guard = false;
    int pendingToolbarSet = -1;
    bool inRequest = false;
    // Start-up: 0 none, 1 a client will connect, 2 the first client's
    // InitDocument runs, 3 started for a client.
    int startMode = 0;
    std::string heldText;  // the command line, or a held OpenDocument text
    bool heldOpen = false;
    ClientRec* startingClient = nullptr;
    std::int64_t libraryCounter = 0;  // handles are never reused
    std::vector<void*> heldLibraries;  // of clients gone while a command ran
    // The client's placement for a window OpenDocument creates (set only
    // while it runs).
    ClientPlacement pendingPlacement;
    std::vector<WindowState> windowStates;
};
extern AutomationState g_automation;

// The transport events go through (the session bus, or a test's twin).
void Dde_SetBus(AutomationBus* bus);
AutomationBus* Dde_Bus();

// ---- Clients and slots ------------------------------------------------------------

ClientRec* Dde_OnConnect(Conversation conversation);
ClientRec* Dde_FindClient(Conversation conversation);
// The record itself, for a command to hold while it runs; null when none.
std::shared_ptr<ClientRec> Dde_HoldClient(Conversation conversation);
void Dde_OnDisconnect(Conversation conversation);
// The window of a document, or null (none, or not in a window).
WindowHandle Dde_DocWindowOf(const Document* doc);
// The window of the current document, or null: what the functions of the
// client's windows start from.
WindowHandle Dde_CurrentDocWindow();
// The client that has the document's window in a slot, and the slot.
ClientRec* Dde_FindClientOfDoc(const Document* doc, int* slot);
ClientRec* Dde_FindClientOfCurrentDoc(int* slot);
// Keeps `doc` (its window, whether it is read-only) in a free slot of the
// client under a new key, which it answers.
int Dde_AddClientDocSlot(ClientRec& client, const Document* doc, bool leave, int lastWindowMode,
                         int command);
WindowHandle Dde_FindSlotByKey(const ClientRec& client, int key);
// The edit-protection bit of a client's "preventexit": Quit closes only
// that document's window while others are open.
inline constexpr std::uint32_t kEditNoExit = 0x400;
bool Dde_IsClientDocument();
bool Dde_AnyClientStays();
// For a client document: the close command's quit-when-last value.
bool Dde_ClientEditMode(int* quitWhenLast);

// ---- Events -------------------------------------------------------------------------

struct DdeEvent {
    std::int32_t number = 0;
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    std::int32_t key = 0;
};
// The record as sent: five little-endian ints, or their "%08x/..." text
// with its terminator for clients in a text mode.
std::vector<std::uint8_t> Dde_EventBytes(const DdeEvent& event, ClientTextMode mode);
// Sends an event without waiting for the client; false when it was
// dropped (the client does not answer, or leaves too many unanswered).
bool Dde_SendEvent(ClientRec& client, const DdeEvent& event, int timeoutMs = -1);

void Dde_OnDocumentClosing();
void Dde_NotifyPrintEvent();
// A client-edited document closed by its client's command: the client
// hears of it, and `doc` closes without asking to be saved.
void Dde_NotifyClosedByClient(Document& doc);
int Dde_RegisterNewDocument();
void Dde_ApplyClientUi();
void Dde_NotifySaveEvent();
void Dde_NotifyFieldEvent(int value);
// A text in the drop format was dropped at (x, y) of the screen: the client
// hears the point in the edit window's coordinates.
void Dde_NotifyPoint(int x, int y);
void Dde_NotifyBlockEvent(int value);
void Dde_NotifyActivated();

// Gives a document window the placement a client asked for (-1 keeps).
void Dde_PlaceDocWindow(WindowHandle docWindow, const ClientPlacement& placement);
// Notes in the window's state that it was created hidden or topmost.
void Dde_NoteWindowPlacement(WindowHandle docWindow, const ClientPlacement& placement);

// Frees the libraries the client loaded; while a command runs (one of
// them may be running) they are held until the server stops.
void Dde_FreeClientLibraries(ClientRec& client);
void Dde_FreeHeldLibraries();

// ---- Busy state and quitting ---------------------------------------------------

int Dde_SetBusy(int mode, int count);
bool Dde_IsBusyCursor();
void Dde_PostQuit(int mode);

// ---- Command locks --------------------------------------------------------------------

// The action number of a lockable command name (any case); -1 when none.
int Dde_LockCommandNumber(std::string_view name);
bool Api_IsCommandLocked(WindowHandle docWindow, int action);

// The clock events are timed by, in milliseconds; tests may set another.
void Dde_SetClock(std::int64_t (*clock)());
