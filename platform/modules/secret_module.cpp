// The secret-store module: FTP passwords in the desktop's secret store
// over libsecret, loaded on the first password kept or looked up
// (platform/secret_store.h).
#include <libsecret/secret.h>

#include <string>

#include "platform/modules/module_entry.h"
#include "platform/modules/secret_module.h"

namespace {

// One schema serves store, lookup and clear, so that all three match an entry by the same server
// and user pair. The row with a null name ends the attribute list.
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

// Takes over the error and frees it even when the caller wants no text. Without an error *out is
// left as it was, so old text in it stays.
void takeError(GError* error, std::string* out) {
    if (!error) return;
    if (out) *out = error->message;
    g_error_free(error);
}

bool store(const std::string& server, const std::string& user, const std::string& password, std::string* error) {
    GError* failure = nullptr;
    const std::string label = "jwdw FTP " + user + "@" + server;
    // The attribute names must be those of the schema, and the closing null ends the variable
    // arguments. Storing again for the same server and user replaces the kept password.
    const gboolean ok = secret_password_store_sync(ftpSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                   password.c_str(), nullptr, &failure, "server", server.c_str(),
                                                   "user", user.c_str(), nullptr);
    takeError(failure, error);
    return ok != 0;
}

std::string lookup(const std::string& server, const std::string& user, std::string* error) {
    GError* failure = nullptr;
    gchar* found = secret_password_lookup_sync(ftpSchema(), nullptr, &failure, "server", server.c_str(), "user",
                                               user.c_str(), nullptr);
    takeError(failure, error);
    // Null means either that nothing is kept or that the lookup failed; only *error tells them
    // apart.
    if (!found) return {};
    std::string out = found;
    secret_password_free(found);
    return out;
}

void clear(const std::string& server, const std::string& user, std::string* error) {
    GError* failure = nullptr;
    // The result is dropped: finding nothing to remove is not an error, and a real failure arrives
    // in failure.
    secret_password_clear_sync(ftpSchema(), nullptr, &failure, "server", server.c_str(), "user", user.c_str(),
                               nullptr);
    takeError(failure, error);
}

constexpr SecretModule kTable{store, lookup, clear};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    return version == SecretModule::kVersion ? &kTable : nullptr;
}
