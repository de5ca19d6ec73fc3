// Passwords kept in the desktop's secret store (libsecret), never in a
// settings file. Without a store (no session bus, no secret service) a
// password is simply not remembered.
#pragma once

#include <string>

// Whether a secret store can be reached.
bool Secret_Available();
// Keeps the password of `user` at `server` (an FTP login); false when no
// store took it.
bool Secret_StoreFtpPassword(const std::string& server, const std::string& user, const std::string& password);
// The kept password; empty when there is none or no store.
std::string Secret_LookupFtpPassword(const std::string& server, const std::string& user);
void Secret_ClearFtpPassword(const std::string& server, const std::string& user);
