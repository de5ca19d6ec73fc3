/*
 * Shows a dialog's own title followed by the output name of the current printer; it can be called
 * again after a printer change, because the own title is kept per window until Label_ForgetTitle
 * drops it.
 */
#include "print/labels/label_titles.h"

#include <map>
#include <string>

#include "platform/draw/print_output.h"
#include "platform/ui/window.h"
#include "print/print_dialogs.h"
#include "print/print_settings.h"

namespace {

constexpr std::size_t kTitleBytes = 40;

// Each open dialog's own title, kept from the first call.
std::map<HWND, std::string>& ownTitles() {
    static std::map<HWND, std::string> titles;
    return titles;
}

}  // namespace

void Label_SetPrinterTitle(HWND dialog) {
    if (!dialog) return;
    auto [at, added] = ownTitles().try_emplace(dialog);
    // Only the first call reads the window: afterwards its text already ends in a printer name.
    if (added) {
        const std::string title = Ui_WindowText(dialog);
        std::size_t n = std::min(title.size(), kTitleBytes);
        // A cut inside a UTF-8 character moves back to its first byte: a three-byte one at offsets
        // 39 to 41 leaves 39 bytes.
        while (n > 0 && n < title.size() && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80)
            --n;
        at->second = title.substr(0, n);
    }
    PrintSettingsRec where = Print_DefaultSettings();
    if (!where.printer[0]) Print_SetText(where.printer, L20_DefaultPrinter());
    SetWindowText(dialog, (at->second + " - " + Print_OutputName(&where)).c_str());
}

void Label_ForgetTitle(HWND dialog) {
    ownTitles().erase(dialog);
}
