// The automation client's bar ("external" bar) in a document window, and
// the client's switches of the program's own bars and rulers per window.
// Each window's client bar holds that window's set of the client's
// buttons, so it is a bar of its own, not a mirror of the floating one.
#include <optional>

#include "interop/automation.h"
#include "model/doc_windows.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/shell_basics.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

constexpr int kExternalCopyId = 115;
constexpr int kExternalControlId = 6;
constexpr int kShown = 33;
constexpr int kHiddenHere = 32;
constexpr int kSwitchedOff = 16;

// Makes the host child window and then the bar inside it, and destroys the host if the bar fails,
// so the caller gets either a complete bar or null. The host starts with no size and waits for the
// layout.
HWND makeDockedExternal(DocWndRec& rec, std::vector<ToolImage> images, const std::vector<ToolButton>& buttons,
                        int width, int height) {
    HWND copy = CreateWindowEx(0, "ToolCtrl", "CEXTTB", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                               0, 0, 0, 0, rec.window, ChildIdMenu(kExternalCopyId), nullptr, nullptr);
    if (!copy) return nullptr;
    // The host keeps a pointer to the record, so the record must stay at the same address while
    // the window exists.
    SetWindowLongPtr(copy, kHostLongRecord, reinterpret_cast<LONG_PTR>(&rec));
    ToolbarSpec spec;
    spec.images = std::move(images);
    spec.buttons = buttons;
    // Buttons are larger than their images: 16 by 15 gives 23 by 21.
    spec.buttonWidth = width + 7;
    spec.buttonHeight = height + 6;
    if (!Ui_ToolbarCreateEx(copy, kExternalControlId, WS_VISIBLE, std::move(spec))) {
        DestroyWindow(copy);
        return nullptr;
    }
    return copy;
}

// No value means the kind is not one of these toolbars; callers then try rulerBit, and the menu
// bar matches neither.
std::optional<Bar> toolbarOf(ClientBarKind kind) {
    switch (kind) {
        case ClientBarKind::Standard:
            return Bar::Standard;
        case ClientBarKind::Draw:
            return Bar::Drawing;
        case ClientBarKind::Table:
            return Bar::Table;
        case ClientBarKind::Ribbon:
            return Bar::Formatting;
        case ClientBarKind::Internet:
            return Bar::Internet;
        default:
            return std::nullopt;
    }
}

// The pointer leads into the record itself, so writing through it changes that window's setting.
// Null means the kind has no such byte.
std::uint8_t* shownByteOf(DocWndRec& rec, ClientBarKind kind) {
    switch (kind) {
        case ClientBarKind::Menu:
            return &rec.shownMenuBar;
        case ClientBarKind::HRuler:
            return &rec.shownHRuler;
        case ClientBarKind::VRuler:
            return &rec.shownVRuler;
        default:
            return toolbarOf(kind) ? Toolbar_ShownByte(rec, *toolbarOf(kind)) : nullptr;
    }
}

std::uint32_t rulerBit(ClientBarKind kind) {
    if (kind == ClientBarKind::HRuler) return kDcViewHRuler;
    if (kind == ClientBarKind::VRuler) return kDcViewVRuler;
    return 0;
}

// The bar's show-or-hide command, as its menu item runs it.
void toggle(Bar bar) {
    const ToolbarKindInfo* info = Toolbar_KindOfBar(bar);
    if (info && info->toggleCommand && MainWnd_Frame())
        SendMessage(MainWnd_Frame(), WM_COMMAND, static_cast<WPARAM>(info->toggleCommand), 0);
}

// This state is shared by all document windows, unlike the kNotShownHere bit, which belongs to
// one.
bool switchedOff(Bar bar) {
    return (Toolbar_State(bar).state & kBarHidden) != 0;
}

}  // namespace

// The images and sizes count only when the window's bar is first made; later calls replace just
// the buttons. Answers 0 only if the bar could not be made.
int Toolbar_SetDockedExternal(DocWndRec& rec, std::vector<ToolImage> images, const std::vector<ToolButton>& buttons,
                              int width, int height) {
    ToolbarState& state = Toolbar_State(Bar::External);
    if (!rec.toolSet.externalBar) {
        rec.toolSet.externalBar = makeDockedExternal(rec, std::move(images), buttons, width, height);
        if (!rec.toolSet.externalBar) return 0;
    } else if (HWND control = Toolbar_GetControl(rec.toolSet.externalBar)) {
        SendMessage(control, kTbSetButtons, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    }
    // Sets bit 1, which Toolbar_HideUnusedExternal looks for, and clears bit 2: flags 6 become 5.
    rec.toolSet.flags = (rec.toolSet.flags | 1) & ~2;
    // The bar shows docked in the document windows from its first set on.
    if (state.state & kBarHidden) state.state = kBarDocked | 1;
    DocWnd_LayoutAll();
    return 1;
}

void Toolbar_HideUnusedExternal() {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (const DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[i].docWindow)))
            if (rec->toolSet.externalBar && (rec->toolSet.flags & 1)) return;
    ToolbarState& state = Toolbar_State(Bar::External);
    // Leaving here when already hidden keeps keptState from being overwritten with the hidden
    // state.
    if (state.state & kBarHidden) return;
    state.keptState = state.state;
    state.state = kBarHidden;
    Toolbar_LayoutTopDocked();
}

// Works on two levels: Restore and Destroy also change the switch shared by all windows, while
// Show and Hide touch only this window's byte. The answer tells whether either level changed, so
// repeating an action that already holds gives false.
bool Toolbar_ClientSetShown(HWND docWindow, ClientBarKind kind, ClientBarAction action) {
    DocWndRec* rec = DocWnd_Record(docWindow);
    std::uint8_t* shown = rec ? shownByteOf(*rec, kind) : nullptr;
    if (!shown) return false;
    bool changed = false;
    const bool show = action == ClientBarAction::Show || action == ClientBarAction::Restore;
    if (const auto bar = toolbarOf(kind)) {
        // "restore" switches a bar back on, "destroy" switches it off.
        if ((action == ClientBarAction::Restore && switchedOff(*bar)) ||
            (action == ClientBarAction::Destroy && !switchedOff(*bar))) {
            toggle(*bar);
            changed = true;
        }
    } else if (const std::uint32_t bit = rulerBit(kind)) {
        const std::uint32_t before = g_dcView;
        if (action == ClientBarAction::Restore) g_dcView |= bit;
        if (action == ClientBarAction::Destroy) g_dcView &= ~bit;
        changed = before != g_dcView;
    }
    // The byte is read after the toggle command has run, so a change made by that command is kept.
    // Only the kNotShownHere bit is altered.
    const std::uint8_t wanted =
        show ? static_cast<std::uint8_t>(*shown & ~kNotShownHere) : static_cast<std::uint8_t>(*shown | kNotShownHere);
    changed |= wanted != *shown;
    *shown = wanted;
    return changed;
}

// Answers -1 for an unknown window or kind, and 1 or 0 for a toolbar without a floating host.
// Otherwise 16 for switched off comes before this window's own 33 or 32, and the menu bar, having
// no shared switch here, gets only those two.
int Toolbar_ClientShownCode(HWND docWindow, ClientBarKind kind) {
    DocWndRec* rec = DocWnd_Record(docWindow);
    std::uint8_t* shown = rec ? shownByteOf(*rec, kind) : nullptr;
    if (!shown) return -1;
    const bool here = (*shown & kNotShownHere) == 0;
    if (const auto bar = toolbarOf(kind)) {
        if (!Toolbar_FloatingHost(*bar)) return here ? 1 : 0;
        if (switchedOff(*bar)) return kSwitchedOff;
    } else if (const std::uint32_t bit = rulerBit(kind); bit && !(g_dcView & bit)) {
        return kSwitchedOff;
    }
    return here ? kShown : kHiddenHere;
}
