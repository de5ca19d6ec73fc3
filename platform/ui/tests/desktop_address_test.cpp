// Addresses handed to the desktop: only those of a browser's or a mail
// program's schemes, and never one with blanks or control characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/ui/desktop_address.h"

namespace {

TEST(DesktopAddress, OnlyWebAndMailAddressesGoToTheDesktop) {
    std::vector<std::string> opened;
    Desk_SetOpenHook([&opened](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"http://example.org/a?b=c", true},
        {"HTTPS://example.org", true},
        {"ftp://files.example.org/x", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"smb://host/share", false},
        {"http:", false},
        {"http://a b", false},
        {"http://a\n;rm -rf ~", false},
        {"https://example.org/$(reboot)", true},  // one argument: nothing runs it
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Desk_AddressAllowed(c.address), c.allowed) << c.address;
        EXPECT_EQ(Desk_OpenAddress(c.address), c.allowed ? 1 : 0) << c.address;
        EXPECT_EQ(L20_GetError() != 0, !c.allowed) << c.address;
        L20_SetError(0);
        L20_ErrorDiscard();
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"http://example.org/a?b=c", "HTTPS://example.org",
                                        "ftp://files.example.org/x", "mailto:someone@example.org",
                                        "https://example.org/$(reboot)"}));
    // A desktop that cannot open it fails with the address named.
    Desk_SetOpenHook([](const std::string&) { return false; });
    EXPECT_EQ(Desk_OpenAddress("http://example.org"), 0);
    EXPECT_EQ(L20_GetErrorStr(), "http://example.org");
    L20_SetError(0);
    Desk_SetOpenHook({});
}

}  // namespace
