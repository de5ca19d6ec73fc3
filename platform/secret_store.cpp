// The secret store over its module, loaded on the first password kept or
// looked up: without the module, as without a store, nothing is kept.
#include "platform/secret_store.h"

#include <cstdlib>
#include <string>

#include "platform/modules.h"
#include "platform/modules/secret_module.h"
#include "platform/trace.h"

namespace {

bool busReachable() {
    // Without a session bus libsecret would try to start one: no store.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

const SecretModule* secrets() {
    return busReachable() ? L20_Module<SecretModule>(nullptr) : nullptr;
}

void traceError(const char* what, const std::string& error) {
    if (!error.empty()) L20_DebugTrace(std::string("secret store: ") + what + ": " + error + "\n");
}

}  // namespace

bool Secret_Available() {
    return secrets() != nullptr;
}

bool Secret_StoreFtpPassword(const std::string& server, const std::string& user, const std::string& password) {
    const SecretModule* store = secrets();
    if (!store || server.empty()) return false;
    std::string error;
    const bool ok = store->store(server, user, password, &error);
    traceError("store", error);
    return ok;
}

std::string Secret_LookupFtpPassword(const std::string& server, const std::string& user) {
    const SecretModule* store = secrets();
    if (!store || server.empty()) return {};
    std::string error;
    std::string found = store->lookup(server, user, &error);
    traceError("lookup", error);
    return found;
}

void Secret_ClearFtpPassword(const std::string& server, const std::string& user) {
    const SecretModule* store = secrets();
    if (!store || server.empty()) return;
    std::string error;
    store->clear(server, user, &error);
    traceError("clear", error);
}
