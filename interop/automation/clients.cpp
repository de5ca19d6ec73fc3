/*
 * Tracks the automation clients and the documents each one holds, and sends events back to them. A
 * conversation becomes a ClientRec in g_automation when it connects; its documents take slots,
 * found again by window or by the key that events carry. Notifications look up the slot of the
 * document concerned and go through Dde_SendEvent, which holds back from clients that time out;
 * the outcome returns by callback and finds the client by conversation. A disconnect lifts the
 * busy state, unlinks the record, closes its documents and may post a quit. Per-window command
 * locks live in the same slots.
 */
#include "interop/automation/clients.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "commands/dispatcher.h"
#include "files/actions/file_params.h"
#include "files/actions/shell_link.h"
#include "files/native/file_names.h"
#include "interop/automation.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/handler_support.h"
#include "interop/automation/server.h"
#include "interop/automation/shell_link.h"
#include "interop/external_apps.h"
#include "layout/edit/status_line.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "platform/resources/res_ids.h"
#include "platform/trace.h"
#include "platform/ui/window.h"

AutomationState g_automation;

namespace {

// An event to a client that stopped answering is tried again at most this
// often, and then waited for this long at most: a dead client costs the
// user one time-out, not one per event.
constexpr std::int64_t kRetryIntervalMs = 5000;
constexpr int kRetryTimeoutMs = 200;
constexpr int kNotAnsweringText = RES_TEXT(40700);
constexpr int kPointEventTimeoutMs = 10;
// Events a client may leave unanswered before the rest are dropped.
constexpr int kMostUnansweredEvents = 32;

// Held as a plain pointer and not owned here. While it is null, events for clients with a service
// and topic fail.
AutomationBus* g_bus = nullptr;

std::int64_t steadyClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// A steady clock, so that setting the system time cannot stretch or cut the retry interval.
// Dde_SetClock can replace it.
std::int64_t (*g_clock)() = &steadyClock;

// The record for the action that a posted quit carries: it must outlive
// the DDE callback that posted it.
QuitParams g_postedQuit{};

// Assigning a fresh slot also drops its locks and texts; a null window is what marks a slot as
// free.
void freeSlot(DocSlot& slot) { slot = DocSlot{}; }

// Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
void putInt(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// The event of the client owning the current document, with its key.
void notifyOwner(int number, int a, bool suppressedByNoEvents) {
    if (suppressedByNoEvents && g_automation.noEvents) return;
    int slot = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    if (!client) return;
    Dde_SendEvent(*client, {number, a, 0, 0, client->slots[slot].key});
}

// Callers ask for this only while notAnswering is still false, so the message comes once per
// silence and not once per lost event.
void showNotAnswering(const ClientRec& client) {
    std::string text = File_Text(kNotAnsweringText,
                                 "The automation program %s does not answer; its events are dropped.");
    const std::size_t at = text.find("%s");
    // Plain replacement, not printf formatting: a translated text without the mark is shown as it
    // is, and a percent sign in the service name does no harm.
    if (at != std::string::npos) text.replace(at, 2, client.eventService);
    View_SetStatusMessage(text.c_str(), kStatusSticky);
}

bool isChanged(const Document* doc) { return doc->info.saved != 1; }

// Closes a slot's document at a disconnect. A changed document that the
// client did not open read-only is closed as the user would close it, so
// that they are asked whether to save what they typed; any other closes
// without questions.
void closeSlotDocument(const DocSlot& slot) {
    Document* doc = Doc_OfWindow(slot.window);
    if (!doc) return;
    // Activation is skipped when the window already stands first in the list.
    if (g_docWinList.count > 0 && g_docWinList.recs[0].docWindow != slot.window)
        g_documentWindows->activate(doc);
    Doc_SetCurrent(doc);
    // The defaults phase fills the record first; the fields set further down would be overwritten
    // if it ran after them.
    CloseParams close{};
    Cmd_Execute(kActFileClose, kPhaseDefaults, &close, 0);
    // Read-only when opened or read-only now: either one means that nobody is asked about saving.
    const bool readOnly = slot.readOnly || (doc->edit.flags & kEditReadOnly) != 0;
    if (isChanged(doc) && !readOnly) {
        Cmd_Execute(kActFileClose, kPhaseDialog | kPhasePerform, &close, 0);
        return;
    }
    close.saveRequested = 0;
    close.quit = 1;
    Cmd_Execute(kActFileClose, kPhasePerform, &close, 0);
}

// busyCount is one total for all clients, so this also ends busy states that other clients asked
// for.
void liftBusyCompletely() {
    if (g_automation.busyCount > 0) Dde_SetBusy(0, g_automation.busyCount);
}

}  // namespace

void Dde_SetBus(AutomationBus* bus) { g_bus = bus; }
AutomationBus* Dde_Bus() { return g_bus; }
void Dde_SetClock(std::int64_t (*clock)()) { g_clock = clock ? clock : &steadyClock; }

// ---- Clients and slots ------------------------------------------------------------

ClientRec* Dde_OnConnect(Conversation conversation) {
    auto client = std::make_shared<ClientRec>();
    client->conversation = conversation;
    ClientRec* record = client.get();
    // New clients go to the front, so searches meet the newest first. The returned pointer stays
    // good as the vector grows, because the record lives on the heap.
    g_automation.clients.insert(g_automation.clients.begin(), std::move(client));
    return record;
}

// The plain pointer does not keep the record alive; code that may see the client disconnect
// meanwhile needs Dde_HoldClient.
ClientRec* Dde_FindClient(Conversation conversation) {
    return Dde_HoldClient(conversation).get();
}

std::shared_ptr<ClientRec> Dde_HoldClient(Conversation conversation) {
    // Zero means no conversation and must not match a record that happens to hold 0.
    if (conversation == 0) return nullptr;
    for (const auto& client : g_automation.clients)
        if (client->conversation == conversation) return client;
    return nullptr;
}

void Dde_OnDisconnect(Conversation conversation) {
    auto& clients = g_automation.clients;
    const auto it = std::ranges::find_if(clients, [&](const auto& c) { return c->conversation == conversation; });
    if (it == clients.end()) return;
    L20_DebugTrace("automation: conversation " + std::to_string(conversation) + " ended");
    // Comes before the closing, which may show a dialog and should not meet a disabled document
    // window.
    liftBusyCompletely();
    // Unlinked first: its documents are no longer a client's, so closing
    // them asks as closing any document does.
    const std::shared_ptr<ClientRec> client = std::move(*it);
    clients.erase(it);
    // startingClient is a plain pointer and would dangle once the record goes.
    if (g_automation.startingClient == client.get()) g_automation.startingClient = nullptr;
    if (!Dde_IsBlocked() && g_docWinList.count > 0) {
        // The old value is put back afterwards, so that an outer caller that had already switched
        // events off keeps them off.
        const bool noEvents = g_automation.noEvents;
        g_automation.noEvents = true;
        // Closing cannot clear these slots under the loop: the client is unlinked, so
        // Dde_OnDocumentClosing no longer finds it.
        for (const DocSlot& slot : client->slots)
            if (slot.window && !slot.leave) closeSlotDocument(slot);
        g_automation.noEvents = noEvents;
    }
    Dde_FreeClientLibraries(*client);
    // The client is out of the list by now, so its own wish to stay no longer counts; one
    // remaining client with stay set prevents the quit.
    if (g_automation.startMode != 1 && g_docWinList.count == 0 && g_automationShell->appWindowExists() &&
        !Dde_AnyClientStays())
        Dde_PostQuit(0);
}

WindowHandle Dde_DocWindowOf(const Document* doc) {
    if (!doc) return nullptr;
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].doc == doc) return g_docWinList.recs[i].docWindow;
    return nullptr;
}

WindowHandle Dde_CurrentDocWindow() {
    return Dde_DocWindowOf(g_curDoc);
}

ClientRec* Dde_FindClientOfCurrentDoc(int* slot) {
    return Dde_FindClientOfDoc(g_curDoc, slot);
}

ClientRec* Dde_FindClientOfDoc(const Document* doc, int* slot) {
    const WindowHandle window = Dde_DocWindowOf(doc);
    // Needed because free slots hold a null window: without this test, a document shown in no
    // window would match the first free slot.
    if (!window) return nullptr;
    for (const auto& client : g_automation.clients)
        for (int i = 0; i < kClientSlots; ++i)
            if (client->slots[i].window == window) {
                if (slot) *slot = i;
                return client.get();
            }
    return nullptr;
}

int Dde_AddClientDocSlot(ClientRec& client, const Document* doc, bool leave, int lastWindowMode,
                         int command) {
    // One counter serves all clients, so two clients never get the same key while it runs, and
    // counting before use makes 1 the first key from a counter at 0.
    const int key = ++g_automation.keyCounter;
    for (DocSlot& slot : client.slots) {
        if (slot.window) continue;
        // Reset before filling, so that nothing of an earlier document is left in fields not set
        // here.
        slot = DocSlot{};
        slot.window = Dde_DocWindowOf(doc);
        slot.key = key;
        slot.leave = leave;
        slot.lastWindowMode = lastWindowMode;
        slot.command = command;
        slot.readOnly = doc && (doc->edit.flags & kEditReadOnly) != 0;
        break;
    }
    return key;
}

WindowHandle Dde_FindSlotByKey(const ClientRec& client, int key) {
    // Zero and below name no document; callers such as Dde_RegisterNewDocument return 0 for
    // "none".
    if (key <= 0) return nullptr;
    for (const DocSlot& slot : client.slots)
        if (slot.window && slot.key == key) return slot.window;
    return nullptr;
}

bool Dde_IsClientDocument() { return Dde_FindClientOfCurrentDoc(nullptr) != nullptr; }

bool Dde_AnyClientStays() {
    return std::ranges::any_of(g_automation.clients, [](const auto& c) { return c->stay != 0; });
}

bool Dde_ClientEditMode(int* quitWhenLast) {
    int slot = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    if (!client) return false;
    // The default mode leaves the question to the close command.
    const int mode = client->slots[slot].lastWindowMode;
    // Mode 1 answers true with quitWhenLast 0, mode 2 true with 1. For other modes the caller's
    // variable is left untouched.
    if (mode != 1 && mode != 2) return false;
    if (quitWhenLast) *quitWhenLast = mode == 2 ? 1 : 0;
    return true;
}

// ---- Events -------------------------------------------------------------------------

std::vector<std::uint8_t> Dde_EventBytes(const DdeEvent& event, ClientTextMode mode) {
    std::vector<std::uint8_t> out;
    if (mode == ClientTextMode::Binary) {
        // Five values of four bytes each make 20 bytes.
        for (const std::int32_t v : {event.number, event.a, event.b, event.c, event.key}) putInt(out, v);
        return out;
    }
    // Five groups of 8 digits and 4 slashes are 44 characters, 45 with the final zero, so 48 is
    // enough. Event 4 with key 7 reads 00000004/00000000/00000000/00000000/00000007; a negative
    // value appears in two's complement, -1 as ffffffff.
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%08x/%08x/%08x/%08x/%08x",
                                static_cast<std::uint32_t>(event.number), static_cast<std::uint32_t>(event.a),
                                static_cast<std::uint32_t>(event.b), static_cast<std::uint32_t>(event.c),
                                static_cast<std::uint32_t>(event.key));
    out.assign(text, text + n);
    out.push_back(0);
    return out;
}

namespace {

// What became of an event sent to the client of that conversation.
void eventAnswered(Conversation conversation, EventOutcome outcome) {
    // The client may have disconnected while the event was under way; its outcome is then ignored.
    ClientRec* client = Dde_FindClient(conversation);
    if (!client) return;
    if (client->unansweredEvents > 0) --client->unansweredEvents;
    // Any outcome other than these two lowers the count but leaves notAnswering as it was.
    if (outcome == EventOutcome::TimedOut) {
        if (!client->notAnswering) showNotAnswering(*client);
        client->notAnswering = true;
    } else if (outcome == EventOutcome::Delivered) {
        client->notAnswering = false;
    }
}

}  // namespace

// True means handed to the bus, or nothing to send because the client named no service or topic;
// it does not mean delivered. A negative timeout selects the client's own.
bool Dde_SendEvent(ClientRec& client, const DdeEvent& event, int timeoutMs) {
    if (client.eventService.empty() || client.eventTopic.empty()) return true;
    if (!g_bus) return false;
    int timeout = timeoutMs < 0 ? client.timeoutMs : timeoutMs;
    const std::int64_t now = g_clock();
    // A client that does not read its events is dropped from them: they
    // would only pile up.
    if (client.unansweredEvents >= kMostUnansweredEvents) {
        if (!client.notAnswering) showNotAnswering(client);
        client.notAnswering = true;
        return false;
    }
    if (client.notAnswering) {
        // A dropped event does not move lastTryMs, so frequent events cannot put the retry off.
        // After a try at 1000 ms, an event at 4000 is dropped and one at 6000 is sent, waiting 200
        // ms at most.
        if (now - client.lastTryMs < kRetryIntervalMs) return false;  // dropped unsent
        timeout = std::min(timeout, kRetryTimeoutMs);
    }
    // The records are updated before the call, so they are already right if the outcome arrives
    // before sendEvent returns.
    client.lastTryMs = now;
    client.eventConversationOpen = true;
    ++client.unansweredEvents;
    // The callback takes the number and not the client, which may be gone when the answer comes.
    const Conversation conversation = client.conversation;
    L20_DebugTrace("automation: event " + std::to_string(event.number) + " to " +
                   client.eventService);
    g_bus->sendEvent(
        client.eventService, client.eventTopic, Dde_EventBytes(event, client.textMode), timeout,
        [conversation](EventOutcome outcome) { eventAnswered(conversation, outcome); });
    return true;
}

void Dde_OnDocumentClosing() {
    // While a document is being replaced the slot stays with its client, and no event goes out.
    if (g_automation.replacing) return;
    int index = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&index);
    if (!client) return;
    DocSlot& slot = client->slots[index];
    if (!g_automation.noEvents) {
        // Event 2 goes out during the closing; event 4 for the same key waits in queuedKeys for
        // Dde_FlushQueuedEvents. A key of -1 marks a free place there.
        Dde_SendEvent(*client, {2, 0, 0, 0, slot.key});
        const auto free = std::ranges::find(client->queuedKeys, -1);
        if (free != client->queuedKeys.end()) {
            *free = slot.key;
            g_automation.eventsQueued = true;
        }
        ExtApp_ClientDisableMenu(client->eventService, true);
    }
    // Done even when events are off, or the slot would keep naming a window that is closing.
    freeSlot(slot);
}

void Dde_FlushQueuedEvents() {
    if (!g_automation.eventsQueued) return;
    // Cleared before the sends, so that a document closing during one of them can raise it again
    // for the next flush.
    g_automation.eventsQueued = false;
    // A send may run nested loops in which clients come and go: walk a
    // copy of the conversations and look each up again.
    std::vector<Conversation> conversations;
    for (const auto& client : g_automation.clients) conversations.push_back(client->conversation);
    for (const Conversation conversation : conversations) {
        for (int i = 0; i < kQueuedKeys; ++i) {
            ClientRec* client = Dde_FindClient(conversation);
            if (!client) break;
            const int key = client->queuedKeys[i];
            if (key == -1) continue;
            // Emptied before the send, so that a flush nested inside it does not send the same key
            // twice.
            client->queuedKeys[i] = -1;
            Dde_SendEvent(*client, {4, 0, 0, 0, key});
        }
    }
}

bool Dde_EventsQueued() { return g_automation.eventsQueued; }

void Dde_NotifyPrintEvent() { notifyOwner(3, 0, true); }
void Dde_NotifySaveEvent() { notifyOwner(10, 0, true); }
void Dde_NotifyFieldEvent(int value) { notifyOwner(12, value, true); }
void Dde_NotifyBlockEvent(int value) { notifyOwner(13, value, true); }

void Dde_NotifyPoint(int x, int y) {
    if (g_automation.noEvents) return;
    int slot = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    if (!client) return;
    POINT point{x, y};
    // The point is turned from screen coordinates into those of the edit window; without an edit
    // window it goes out unchanged.
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].docWindow == client->slots[slot].window && g_docWinList.recs[i].editWindow)
            ScreenToClient(static_cast<HWND>(g_docWinList.recs[i].editWindow), &point);
    // Packs x above y: 3 and 5 give 3 * 65536 + 5 = 196613. A negative y borrows from x, so 3 and
    // -1 give 196607. Multiplying avoids a left shift of a negative x.
    Dde_SendEvent(*client, {11, point.x * 65536 + point.y, 0, 0, client->slots[slot].key}, kPointEventTimeoutMs);
}

namespace {

// A client menu item or button: a client of another process holds the
// program busy while it hears of it.
void notifyClientChoice(int number, int a) {
    int slot = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    if (!client || Dde_IsBlocked()) return;
    // The event is not waited for, so the user is not held away from the
    // document meanwhile.
    Dde_SendEvent(*client, {number, a, 0, 0, client->slots[slot].key});
    // With the application window gone by now, the message loop is ended as well.
    if (!g_automationShell->appWindowExists()) g_automationShell->endMessageLoop();
}

}  // namespace

void Dde_NotifyClientButton(int button) { notifyClientChoice(5, button); }
void Dde_NotifyClientMenu(int item) { notifyClientChoice(6, item); }

// ---- Client-edited documents ---------------------------------------------------------

namespace {

// The menu holds one of these two ids at a time, and which one it is tells whose text the close
// item shows.
constexpr UINT kCloseItem = 10025;
constexpr UINT kClientCloseItem = 20140;
constexpr std::size_t kKeptCloseTextChars = 80;

// The close item's own text while the client's item stands in its place.
std::string g_keptCloseText;

// Null also for a client's document that is not in client editing. The pointer leads into the
// client's record and must not be kept after the slot is freed.
const DocSlot* clientEditSlot() {
    int slot = 0;
    const ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    if (!client) return nullptr;
    const DocSlot& s = client->slots[slot];
    return s.clientEditMode != 0 ? &s : nullptr;
}

bool hasItem(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND) != kMenuNoItem; }

}  // namespace

// Brings the close item in line with the current document. Going from the user's own document to
// client document A, then B, and back takes the id from 10025 to 20140, changes only the text, and
// then restores 10025 with the kept text.
void Menu_SwapClientFileItem(HMENU menu) {
    if (!menu) return;
    const DocSlot* slot = clientEditSlot();
    if (slot && !slot->closeItemText.empty()) {
        if (hasItem(menu, kCloseItem)) {
            // Saved only while the program's own item is in place, so a client's text never
            // overwrites the kept one.
            g_keptCloseText = Dde_FirstChars(Ui_MenuItemText(menu, kCloseItem, MF_BYCOMMAND), kKeptCloseTextChars);
            ModifyMenu(menu, kCloseItem, MF_BYCOMMAND | MF_STRING, kClientCloseItem, slot->closeItemText.c_str());
        } else if (hasItem(menu, kClientCloseItem)) {
            // Another client document: its own text.
            ModifyMenu(menu, kClientCloseItem, MF_BYCOMMAND | MF_STRING, kClientCloseItem,
                       slot->closeItemText.c_str());
        }
        return;
    }
    if (hasItem(menu, kClientCloseItem))
        ModifyMenu(menu, kClientCloseItem, MF_BYCOMMAND | MF_STRING, kCloseItem, g_keptCloseText.c_str());
}

void Dde_CloseClientDocument() {
    const DocSlot* slot = clientEditSlot();
    // Must come before the close: it sends event 8 while the slot still has its key, and marks the
    // document as saved so that no question follows.
    if (slot && slot->clientEditMode == 2 && g_curDoc) Dde_NotifyClosedByClient(*g_curDoc);
    Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
}

void Dde_NotifyClosedByClient(Document& doc) {
    int slot = 0;
    ClientRec* client = Dde_FindClientOfDoc(&doc, &slot);
    if (!client || client->slots[slot].clientEditMode != 2) return;
    Dde_SendEvent(*client, {8, 0, 0, 0, client->slots[slot].key});
    doc.info.saved = 1;  // closing then asks nothing
}

void Dde_ApplyClientUi() {
    const ClientRec* starter = g_automation.startingClient;
    // Applies to a program in start mode 3 with a known starting client; -1 stands for no set, and
    // one set of the two is enough.
    if (g_automation.startMode != 3 || !starter) return;
    if (starter->toolbarSet != -1 || starter->menuSet != -1)
        Api_ApplyClientSets(Dde_CurrentDocWindow(), starter->toolbarSet, starter->menuSet);
}

int Dde_CloseClientDocByCommand(int command) {
    for (const auto& client : g_automation.clients)
        for (const DocSlot& slot : client->slots) {
            if (!slot.window || slot.command != command) continue;
            if (Document* doc = Doc_OfWindow(slot.window)) {
                // The close command is given no document, so the wanted one is activated first.
                g_documentWindows->activate(doc);
                Cmd_Execute(kActFileClose, kRunWithDialog, nullptr, 0);
            }
            // Returns at once, even if the window has no document any more: closing may have freed
            // the slot or changed the client list that these loops walk.
            return 1;
        }
    return 0;
}

int Dde_RegisterNewDocument() {
    const Document* doc = g_curDoc;  // the document just made
    ClientRec* starter = g_automation.startingClient;
    // A document that already belongs to a client keeps its slot and gets no second key.
    if (g_automation.startMode != 3 || !starter || Dde_FindClientOfDoc(doc, nullptr)) return 0;
    const int key = Dde_AddClientDocSlot(*starter, doc, false, 0, -1);
    if (!g_automation.noEvents) Dde_SendEvent(*starter, {9, 0, 0, 0, key});
    return key;
}

void Dde_NotifyActivated() {
    if (g_automation.event14Guard || g_automation.noEvents) return;
    int slot = 0;
    ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
    if (!client || client->noActivationEvents) return;
    // Sending may lead to another activation; the guard keeps that one from sending event 14
    // again.
    g_automation.event14Guard = true;
    Dde_SendEvent(*client, {14, 0, 0, 0, client->slots[slot].key});
    g_automation.event14Guard = false;
}

// ---- Busy state and quitting ---------------------------------------------------

// The busy state holds the current document's window: the one current
// where the state begins, and the one current where it ends gets the focus.
int Dde_SetBusy(int mode, int count) {
    // Without document windows nothing is changed, whether busy is being set or lifted.
    if (g_docWinList.count == 0) return 0;
    AutomationState& s = g_automation;
    if (mode == 1 || mode == 2) {
        // Only the outermost request starts the routing and disables a window. Two requests of 1
        // make the count 2; the first release returns 1 and changes nothing on screen, the second
        // enables the window and returns 0.
        if (s.busyCount == 0) {
            g_automationShell->beginModalRouting();
            s.busyWindow = Dde_CurrentDocWindow();
            g_automationShell->enableDocWindow(s.busyWindow, false);
        }
        if (mode == 2) {
            g_automationShell->setWaitCursor(true);
            s.busyWaitCursor = true;
        }
        s.busyCount += count;
        return count;
    }
    if (s.busyCount == 0) return 0;
    // A release larger than the count takes it below zero, which ends the state like zero; the
    // count is set to 0 further down.
    s.busyCount -= count;
    if (s.busyCount > 0) return count;
    g_automationShell->endModalRouting();
    // The disabled window, while it is still a document window; the current
    // one may have changed since (the client activated another).
    for (int i = 0; i < g_docWinList.count; ++i)
        if (s.busyWindow && g_docWinList.recs[i].docWindow == s.busyWindow)
            g_automationShell->enableDocWindow(s.busyWindow, true);
    s.busyWindow = nullptr;
    Document* const doc = g_curDoc;
    if (const WindowHandle window = Dde_DocWindowOf(doc)) {
        g_automationShell->enableDocWindow(window, true);
        g_automationShell->focusDocWindow(window);
    }
    if (s.busyWaitCursor) g_automationShell->setWaitCursor(false);
    s.busyCount = 0;
    s.busyWaitCursor = false;
    if (doc) doc->screen.repaint = true;
    return 0;
}

bool Dde_IsBusyCursor() { return g_automation.busyCount > 0 && g_automation.busyWaitCursor; }

void Dde_PostQuit(int mode) {
    // Gives the quit command a current document even when none is open.
    if (g_docWinList.count == 0 && !g_curDoc) Doc_SetCurrent(g_scrapDoc);
    // The record is reused, so it is cleared and filled with defaults before the mode is set.
    // Posting instead of executing lets the calling callback finish first.
    g_postedQuit = {};
    Cmd_Execute(kActQuit, kPhaseDefaults, &g_postedQuit, 0);
    g_postedQuit.saveMode = mode;
    Cmd_Post(kActQuit, kPhasePerform, &g_postedQuit, 0);
}

// ---- Command locks --------------------------------------------------------------------

namespace {

// The table is searched by halves, so a new entry has to go in its sorted place or it may not be
// found. Without regard to case, "PrinterSetup" comes before "PrintPreview", since e sorts before
// p.
struct LockName {
    std::string_view name;
    int action;
};

// Sorted by name, compared without regard to case.
constexpr LockName kLockCmdNames[] = {
    {"CaptionEdit", 303},       {"ChangePassword", 91},       {"CharAttr", 117},
    {"DocPelmar", 559},         {"DrawTemplate", 472},        {"EditCopy", 96},
    {"EditCut", 97},            {"EditToolBar", 435},         {"FileBlockRead", 192},
    {"FileClose", 86},          {"FileNew", 84},              {"FileOpen", 85},
    {"FileSave", 87},           {"FileSaveAs", 88},           {"InsertEquation", 263},
    {"InsertLine", 265},        {"InsertObject", 165},        {"InsertPicture", 264},
    {"InsertTable", 260},       {"InsertTemplateField", 432}, {"InsertTextArt", 272},
    {"InsertTextBox", 261},     {"InvokeChartDialog", 482},   {"MultiDocPrint", 277},
    {"ParaAttr", 118},          {"Print", 93},                {"PrinterSetup", 251},
    {"PrintPreview", 92},       {"Quit", 94},                 {"SetPageView", 240},
    {"SetScreenShowCtrl", 217}, {"SetScreenShowGrid", 220},   {"SetScreenShowPara", 218},
    {"SetScreenShowPicture", 219},
};

// A null window would match a free slot, so the caller rules it out first.
const std::vector<int>* locksOfWindow(WindowHandle window) {
    for (const auto& client : g_automation.clients)
        for (const DocSlot& slot : client->slots)
            if (slot.window == window) return &slot.locks;
    return nullptr;
}

}  // namespace

int Dde_LockCommandNumber(std::string_view name) {
    const auto it = std::ranges::lower_bound(kLockCmdNames, name, [](std::string_view a, std::string_view b) {
        return Dde_CompareNoCase(a, b) < 0;
    }, &LockName::name);
    // The search gives the first name not below the wanted one, which may be a different name,
    // hence the second comparison. Unknown names give -1.
    if (it == std::end(kLockCmdNames) || Dde_CompareNoCase(it->name, name) != 0) return -1;
    return it->action;
}

bool Api_IsCommandLocked(WindowHandle docWindow, int action) {
    if (!docWindow) return false;
    // No cache: a slot's list may be freed or moved under it at any time,
    // and the clients hold at most 81 slots.
    const std::vector<int>* locks = locksOfWindow(docWindow);
    if (!locks || locks->empty()) return false;
    // Needs the slot's list in ascending order; whoever fills locks must keep it sorted.
    return std::ranges::binary_search(*locks, action);
}
