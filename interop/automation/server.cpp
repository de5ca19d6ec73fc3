#include "interop/automation/server.h"

#include "interop/automation.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/api_table.h"
#include "interop/automation/errors.h"
#include "layout/edit/typing.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "platform/errors.h"
#include "platform/ui/window.h"
#include "print/print_jobs.h"

namespace {

AutomationBus* g_serving = nullptr;

// The transport's calls, handed to the server's steps.
class Server final : public AutomationServer {
  public:
    bool connect(Conversation conversation, std::string_view service, std::string_view topic) override {
        return Dde_OnConnectRequest(conversation, service, topic);
    }
    void execute(Conversation conversation, std::span<const std::uint8_t> data) override {
        Dde_OnExecute(conversation, data);
    }
    bool poke(Conversation conversation, std::string_view item, std::span<const std::uint8_t> data) override {
        return Dde_OnPoke(conversation, item, data);
    }
    std::optional<std::vector<std::uint8_t>> request(Conversation conversation, std::string_view item) override {
        return Dde_OnRequest(conversation, item);
    }
    void disconnect(Conversation conversation) override { Dde_OnDisconnect(conversation); }
};

Server g_server;

bool isOpenDocument(const Document* doc) {
    if (!doc) return false;
    if (doc == g_scrapDoc) return true;
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].doc == doc) return true;
    return false;
}

// What a row's flags lift for the handler's call, put back afterwards.
class LiftedState {
  public:
    LiftedState(std::uint32_t flags) {
        if ((flags & kApiLiftBusy) && g_automation.busyCount > 0) {
            busyCount_ = g_automation.busyCount;
            waitCursor_ = g_automation.busyWaitCursor;
            Dde_SetBusy(0, busyCount_);
        }
        // So that the handler may change the current document when it is
        // open read-only.
        Document* const doc = g_curDoc;
        if ((flags & kApiLiftProtection) && doc) {
            protectedDoc_ = doc;
            protection_ = doc->edit.flags;
            doc->edit.flags &= ~0xFu;
        }
    }
    ~LiftedState() {
        // The handler may have closed the document.
        if (protectedDoc_ && isOpenDocument(protectedDoc_)) protectedDoc_->edit.flags = protection_;
        if (busyCount_ > 0) Dde_SetBusy(waitCursor_ ? 2 : 1, busyCount_);
    }
    LiftedState(const LiftedState&) = delete;
    LiftedState& operator=(const LiftedState&) = delete;

  private:
    int busyCount_ = 0;
    bool waitCursor_ = false;
    Document* protectedDoc_ = nullptr;
    std::uint32_t protection_ = 0;
};

// Runs the handler; a function not in this build answers -2.
int callHandler(const ApiEntry& entry, ApiCall& call) {
    ErrorScope scope;  // what the handler's actions leave waiting is dropped
    // As before a menu command: a syllable being composed is finished
    // where it stands before a function moves the caret or the text.
    Ime_FlushComposition(0);
    const int answer = entry.handler(call);
    if (L20_GetError() == kErrFeatureUnavailable && call.error == 0) call.error = kApiUnknownName;
    return answer;
}

// Holds an OpenDocument sent before the starting client's InitDocument:
// it runs when InitDocument comes.
bool holdsOpenCommand(const ApiEntry& entry, std::span<const std::uint8_t> data) {
    AutomationState& s = g_automation;
    if (s.startMode != 1 || s.heldOpen || s.startingClient || entry.name != "OpenDocument") return false;
    s.heldText.assign(data.begin(), data.end());
    s.heldOpen = true;
    return true;
}

// Parses, looks up and runs one command; answers its error.
int runCommand(ClientRec& client, std::span<const std::uint8_t> data) {
    if (data.empty()) return kApiUnreadable;
    ParsedCommand command;
    if (const int error = Dde_ParseCommand(data, command); error != 0) return error;
    client.reply.lastMode = command.mode;
    const ApiEntry* entry = Api_Find(command.name);
    if (!entry) return kApiUnknownName;
    ApiCall call{client, command};
    int answer = 0;
    const Conversation conversation = client.conversation;
    {
        LiftedState lifted(entry->flags);
        if (!holdsOpenCommand(*entry, data)) answer = callHandler(*entry, call);
    }
    // A handler's nested loop may have let the client disconnect.
    if (!Dde_FindClient(conversation)) return call.error;
    const std::uint32_t kind = entry->flags & kApiResultMask;
    if (kind <= 1) client.reply.reply = Reply{ReplyKind::Value, ReplyLayout::None, kind == 1 ? answer : 0, {}, {}, false};
    return call.error;
}

}  // namespace

bool Dde_IsBlocked() {
    if (g_automation.inRequest) return true;
    if (Ui_ModalDepth() > 0 && g_automation.busyCount == 0) return true;
    return Print_IsPrinting();
}

bool Dde_OnConnectRequest(Conversation conversation, std::string_view service, std::string_view topic) {
    // Only the server's own name, never a wildcard.
    if (service != kServerName || topic != kServerName) return false;
    Dde_OnConnect(conversation);
    return true;
}

void Dde_OnExecute(Conversation conversation, std::span<const std::uint8_t> data) {
    AutomationState& s = g_automation;
    const bool wasInRequest = s.inRequest;
    // Held for the whole command: a handler may wait for the user while the
    // client leaves, and goes on with the record all the same (a document
    // it opens then belongs to no client).
    const std::shared_ptr<ClientRec> client = Dde_HoldClient(conversation);
    int error = kApiBusy;
    if (!Dde_IsBlocked()) {
        s.inRequest = true;
        error = client ? runCommand(*client, data) : kApiNotAClient;
    }
    if (ClientRec* still = Dde_FindClient(conversation)) still->reply.error = error;
    s.inRequest = wasInRequest;
}

bool Dde_OnPoke(Conversation conversation, std::string_view item, std::span<const std::uint8_t> data) {
    if (item != kServerName) return false;
    Dde_OnExecute(conversation, data);
    return true;
}

std::optional<std::vector<std::uint8_t>> Dde_OnRequest(Conversation conversation, std::string_view item) {
    if (item != kReplyItem) return std::nullopt;
    const ClientRec* client = Dde_FindClient(conversation);
    if (!client) return Dde_BinaryReply(kApiNotAClient, {});
    return Dde_ReplyBytes(client->reply, client->textMode == ClientTextMode::TextReplies);
}

bool Dde_StartOn(AutomationBus& bus) {
    if (g_serving) return true;
    if (!bus.start(&g_server)) return false;
    g_serving = &bus;
    Dde_SetBus(&bus);
    return true;
}

bool Dde_IsRunning() { return g_serving != nullptr; }

void Dde_Start() { Dde_StartOn(AutoBus_Session()); }

void Dde_Stop() {
    if (!g_serving) return;
    AutomationState& s = g_automation;
    const bool wasInRequest = s.inRequest;
    s.inRequest = true;  // no execute runs meanwhile
    std::vector<std::shared_ptr<ClientRec>> clients = std::move(s.clients);
    s.clients.clear();
    s.startingClient = nullptr;
    for (const auto& client : clients) {
        g_serving->closeConversation(client->conversation);
        Dde_FreeClientLibraries(*client);
    }
    clients.clear();
    Dde_FreeHeldLibraries();
    Api_FreeClientButtons();
    g_serving->stop();
    g_serving = nullptr;
    Dde_SetBus(nullptr);
    s.inRequest = wasInRequest;
}

int Dde_StartMode() { return g_automation.startMode; }

void Dde_SetStartMode(int mode) { g_automation.startMode = mode; }

void Dde_HoldCommandLine(const std::string& line) {
    g_automation.heldText = line;
    g_automation.heldOpen = false;
}

bool Api_IsCommandLocked(int action) { return Api_IsCommandLocked(Dde_CurrentDocWindow(), action); }
