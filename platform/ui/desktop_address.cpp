/*
 * Hands an address to the desktop, or to the hook when one is set. Desk_OpenAddress runs
 * Desk_AddressAllowed first, so a refused address reaches neither the hook nor QDesktopServices. A
 * refusal and a failed open end the same way: an error that carries the address, and 0. The hook
 * is a single global that Desk_SetOpenHook replaces.
 */
#include "platform/ui/desktop_address.h"

#include <QDesktopServices>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cctype>

#include "platform/error_codes.h"
#include "platform/errors.h"

namespace {

DesktopOpenHook g_hook;

constexpr std::array<std::string_view, 4> kSchemes = {"http:", "https:", "ftp:", "mailto:"};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool Desk_AddressAllowed(std::string_view address) {
    // Tab, CR, LF and space all fall under 0x20 or equal it; bytes from 0x80 up pass, so UTF-8
    // text is accepted.
    const bool printable = std::none_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    if (!printable) return false;
    return std::any_of(kSchemes.begin(), kSchemes.end(), [address](std::string_view scheme) {
        // "mailto:" alone has 7 characters, as many as its scheme, and is refused; "mailto:a" has
        // 8 and passes.
        return startsWithNoCase(address, scheme) && address.size() > scheme.size();
    });
}

int Desk_OpenAddress(std::string_view address) {
    const std::string text(address);
    if (!Desk_AddressAllowed(address)) {
        L20_SetErrorStr(kErrNoSuchFile, text);
        return 0;
    }
    bool opened = false;
    if (g_hook) {
        opened = g_hook(text);
    } else {
        // The desktop starts the program itself, with the address as one
        // argument: no shell ever reads it.
        const QUrl url(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                       QUrl::StrictMode);
        opened = url.isValid() && QDesktopServices::openUrl(url);
    }
    if (!opened) {
        L20_SetErrorStr(kErrNoSuchFile, text);
        return 0;
    }
    return 1;
}

void Desk_SetOpenHook(DesktopOpenHook hook) {
    g_hook = std::move(hook);
}
