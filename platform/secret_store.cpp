#include "platform/secret_store.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/trace.h"

namespace {

const SecretSchema* ftpSchema() {
    static const SecretSchema schema = {
        "org.jwdw.FtpLogin",
        SECRET_SCHEMA_NONE,
        {
            {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

void traceError(const char* what, GError* error) {
    if (!error) return;
    L20_DebugTrace(std::string("secret store: ") + what + ": " + error->message + "\n");
    g_error_free(error);
}

}  // namespace

bool Secret_Available() {
    // Without a session bus libsecret would try to start one: no store.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

bool Secret_StoreFtpPassword(const std::string& server, const std::string& user, const std::string& password) {
    if (!Secret_Available() || server.empty()) return false;
    GError* error = nullptr;
    const std::string label = "jwdw FTP " + user + "@" + server;
    const gboolean ok = secret_password_store_sync(ftpSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                   password.c_str(), nullptr, &error, "server", server.c_str(),
                                                   "user", user.c_str(), nullptr);
    traceError("store", error);
    return ok != 0;
}

std::string Secret_LookupFtpPassword(const std::string& server, const std::string& user) {
    if (!Secret_Available() || server.empty()) return {};
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(ftpSchema(), nullptr, &error, "server", server.c_str(), "user",
                                               user.c_str(), nullptr);
    traceError("lookup", error);
    if (!found) return {};
    std::string out = found;
    secret_password_free(found);
    return out;
}

void Secret_ClearFtpPassword(const std::string& server, const std::string& user) {
    if (!Secret_Available() || server.empty()) return;
    GError* error = nullptr;
    secret_password_clear_sync(ftpSchema(), nullptr, &error, "server", server.c_str(), "user", user.c_str(),
                               nullptr);
    traceError("clear", error);
}
