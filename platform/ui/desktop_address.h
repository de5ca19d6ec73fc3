// Internet addresses handed to the desktop, which opens them in the
// user's browser or mail program. Addresses come from documents, so only
// the schemes a browser or mail program serves are passed, and never
// through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// 1 when the address has one of the schemes http, https, ftp or mailto
// (in any case), something after the scheme, and no blanks or control
// characters.
bool Desk_AddressAllowed(std::string_view address);

// Asks the desktop to open the address. 0 with a pending error for an
// address refused, or when the desktop could not open it.
int Desk_OpenAddress(std::string_view address);

// Tests see the addresses that would be opened instead (the hook answers
// whether the desktop opened it); an empty hook removes it.
using DesktopOpenHook = std::function<bool(const std::string&)>;
void Desk_SetOpenHook(DesktopOpenHook hook);
