// The secret-store module's table (libjwsecret.so, over libsecret): what
// platform/secret_store.h needs of the library. Each call answers the
// library's complaint, if any, in *error.
#pragma once

#include <string>

struct SecretModule {
    static constexpr const char* kModule = "jwsecret";
    static constexpr unsigned kVersion = 1;
    bool (*store)(const std::string& server, const std::string& user, const std::string& password,
                  std::string* error);
    // Empty when nothing is kept.
    std::string (*lookup)(const std::string& server, const std::string& user, std::string* error);
    void (*clear)(const std::string& server, const std::string& user, std::string* error);
};
