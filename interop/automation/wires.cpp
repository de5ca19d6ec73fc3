// What the layers below ask of the automation: the file actions about the
// clients of their documents, the menus and keys about locked commands.
#include "commands/addons_link.h"
#include "files/actions/interop_link.h"
#include "interop/automation.h"
#include "interop/automation/clients.h"
#include "interop/automation/shell_link.h"
#include "interop/web_pages.h"
#include "model/document.h"
#include "interop/ole/ole_links.h"

Wire<AutomationShell> g_automationShell("AutomationShell");

namespace {

class Clients final : public AutomationClient {
  public:
    void applyClientUi() override { Dde_ApplyClientUi(); }
    void documentCreated() override { Dde_RegisterNewDocument(); }
    void closedByClient() override {
        if (Document* doc = g_curDoc) Dde_NotifyClosedByClient(*doc);
    }
    void documentSaved() override { Dde_NotifySaveEvent(); }
    // The close clean-up: the client hears of it and the slot is freed.
    bool allowsClose() override {
        Dde_OnDocumentClosing();
        return true;
    }
    std::string clientName() override {
        const ClientRec* client = Dde_FindClientOfCurrentDoc(nullptr);
        return client ? client->eventService : std::string();
    }
    bool isClientDocument() override { return Dde_IsClientDocument(); }
    bool asksToStay() override { return Dde_AnyClientStays(); }
    void sendQueuedEvents() override { Dde_FlushQueuedEvents(); }
    void fieldChanged(int value) override { Dde_NotifyFieldEvent(value); }
    void blockChanged(int value) override { Dde_NotifyBlockEvent(value); }
    void printDone() override { Dde_NotifyPrintEvent(); }
    bool lastWindowQuits(int* quit) override { return Dde_ClientEditMode(quit); }
};

// A client-edited document (OpenDocument with "clientedit") is the
// client's to save: mode 1 asks the user nothing, mode 2 ("askclose")
// asks whether to tell the client. "preventexit" makes Quit close only that
// document's window while others are open.
class ClientViews final : public SpecialViews {
  public:
    int state() override {
        int slot = 0;
        const ClientRec* client = Dde_FindClientOfCurrentDoc(&slot);
        return client ? client->slots[slot].clientEditMode : 0;
    }
    std::uint32_t flags() override {
        const Document* doc = g_curDoc;
        return doc ? doc->edit.flags & kEditNoExit : 0;
    }
};

class CommandLocks final : public CommandInterop {
  public:
    bool hasLinkedObjects() override {
        const Document* doc = g_curDoc;
        return doc && Ole_HasLinkedObjects(*doc) != 0;
    }
    bool actionLocked(int action) override { return Api_IsCommandLocked(action); }
    std::string linkAddress(const std::string& address) override {
        return Inet_LinkAddress(g_curDoc ? &g_curDoc->info : nullptr, address);
    }
};

Clients g_clients;
ClientViews g_clientViews;
CommandLocks g_commandLocks;

}  // namespace

void Automation_InstallWires() {
    g_automationClient.install(&g_clients);
    g_commandInterop.install(&g_commandLocks);
    g_specialViews.install(&g_clientViews);
}
