// Libraries a client loads into the program and the functions of them it
// calls (client_library.h has the call record). Off unless the user's
// configuration allows it: the library's code runs with the user's rights
// inside the program. Each client has eight slots; the handle it is given
// is a number of ours, never an address.
#include <algorithm>
#include <cstdint>
#include <string>

#include "interop/automation/api_stubs.h"
#include "interop/automation/client_library.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "interop/automation/server.h"
#include "interop/automation/shell_link.h"
#include "platform/ini_access.h"
#include "platform/shared_library.h"

namespace {

// Loads libraries for a client, calls their functions and releases them. Each client has two
// parallel arrays: the handle number in libraries and the module pointer in modules, set and
// cleared together, with handle 0 marking a free slot. Api_LoadLibrary fills a slot; the other
// handlers turn the client's number back into the slot through slotOf. When a client's libraries
// are freed as a whole while the program is blocked, the modules move to a shared held list that
// Dde_FreeHeldLibraries closes later.
constexpr std::string_view kConfigFile = "JWDW.INI";
constexpr std::string_view kSection = "Automation";
constexpr std::string_view kAllowKey = "ClientLibraries";

// A missing key reads as 0, and any value other than 1 also refuses the load.
bool librariesAllowed() { return L20_GetIniInt(kSection, kAllowKey, 0, kConfigFile) == 1; }

// The slot of a handle this client was given; -1 when none.
int slotOf(const ClientRec& client, const DdeArg& handle) {
    // Zero has to be turned away before the search, since it would match the first free slot.
    if (handle.kind != ArgKind::Number || handle.number <= 0) return -1;
    for (int i = 0; i < kClientLibraries; ++i)
        if (client.libraries[i] == handle.number) return i;
    return -1;
}

// Runs when library code calls back through the record; other values of what do nothing and also
// answer 0.
int libraryCallback(int what, int, int, int) {
    if (what == 0) g_automationShell->beginModalRouting();
    else if (what == 1) g_automationShell->endModalRouting();
    return 0;
}

using ClientFunction = int (*)(const JwdwCallRecord*);

}  // namespace

void Dde_FreeClientLibraries(ClientRec& client) {
    for (int i = 0; i < kClientLibraries; ++i) {
        if (!client.modules[i]) continue;
        // Either way the slot is emptied below, so the handle stops working at once even if the
        // module is still loaded.
        if (Dde_IsBlocked())
            g_automation.heldLibraries.push_back(client.modules[i]);
        else
            Lib_Close(client.modules[i]);
        client.modules[i] = nullptr;
        client.libraries[i] = 0;
    }
}

void Dde_FreeHeldLibraries() {
    for (void* library : g_automation.heldLibraries) Lib_Close(library);
    // Emptied after closing, so that a second call does not close the same modules again.
    g_automation.heldLibraries.clear();
}

int Api_LoadLibrary(ApiCall& call) {
    ClientRec& client = call.client;
    if (call.arg(0).kind != ArgKind::String) return Dde_BadArgument(call);
    if (!librariesAllowed()) {
        call.error = kApiFailed;
        return -1;
    }
    // Searched before the library is opened, so a client with all slots taken loads nothing.
    const auto free = std::ranges::find(client.libraries, 0);
    if (free == client.libraries.end()) {
        call.error = kApiTooManyLibraries;
        return -1;
    }
    LibraryRefusal why = LibraryRefusal::None;
    void* module = Lib_Open(Dde_ArgToSystem(call.arg(0)), &why);
    if (!module) {
        call.error = why == LibraryRefusal::NotFound    ? kApiNotFound
                     : why == LibraryRefusal::NotAllowed ? kApiBadArgument
                                                         : kApiFailed;
        return -1;
    }
    const auto slot = static_cast<std::size_t>(free - client.libraries.begin());
    // The counter is shared by all clients and moves on with each successful load, so a freed
    // handle does not match the library that takes its slot next.
    client.libraries[slot] = ++g_automation.libraryCounter;
    client.modules[slot] = module;
    return static_cast<int>(client.libraries[slot]);
}

int Api_FreeLibrary(ApiCall& call) {
    ClientRec& client = call.client;
    const int slot = slotOf(client, call.arg(0));
    // Catches a handle already freed as well as one given to another client.
    if (slot < 0) return Dde_BadArgument(call);
    Lib_Close(client.modules[slot]);
    client.modules[slot] = nullptr;
    client.libraries[slot] = 0;
    return 0;
}

int Api_InvokeFunction(ApiCall& call) {
    ClientRec& client = call.client;
    const int slot = slotOf(client, call.arg(1));
    // Checked before the document is selected, so a malformed call does not change the current
    // document.
    if (slot < 0 || call.arg(2).kind != ArgKind::String || call.arg(3).kind != ArgKind::Number ||
        call.arg(4).kind != ArgKind::Number)
        return Dde_BadArgument(call);
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const auto function =
        reinterpret_cast<ClientFunction>(Lib_Symbol(client.modules[slot], Dde_ArgToSystem(call.arg(2))));
    if (!function) {
        call.error = kApiNameMismatch;
        return -1;
    }
    JwdwCallRecord record{};
    record.size = sizeof record;
    // Remains -1 when the current document is not in one of this client's slots.
    record.key = -1;
    const WindowHandle window = Dde_CurrentDocWindow();
    for (const DocSlot& s : client.slots)
        if (window && s.window == window) record.key = s.key;
    record.value1 = call.arg(3).number;
    record.value2 = call.arg(4).number;
    record.window = reinterpret_cast<std::uintptr_t>(window);
    record.callback = &libraryCallback;
    // The record lives on this stack frame, so the library may use the pointer only until its
    // function returns. The selected document stays current during the call because restore is
    // destroyed afterwards.
    return function(&record);
}
