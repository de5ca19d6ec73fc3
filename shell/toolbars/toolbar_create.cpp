// Making the bars: the floating hosts with the frame, a docked copy in every
// document window, and what acts on all bars at once (layouts, display
// mode, tooltips, user buttons).
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/macros.h"
#include "dialogs/symbols_palette.h"
#include "interop/automation.h"
#include "interop/external_apps.h"
#include "model/doc_windows.h"
#include "platform/country.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/utf8_cut.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/pickers/pickers.h"
#include "shell/shell_basics.h"
#include "shell/toolbars.h"
#include "shell/toolbars/drawing_bar.h"
#include "shell/toolbars/toolbar_combos.h"
#include "shell/toolbars/toolbar_drag.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "shell/toolbars/toolbar_internal.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

constexpr const char* kHostClass = "ToolCtrl";
constexpr DWORD kFloatingStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kCopyStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr const char* kLayoutSection = "ToolbarInfo";
constexpr int kTooltipBuffer = 100;
constexpr int kFirstMacroButton = 20421;
constexpr int kLastMacroButton = 20431;
constexpr int kMacroSeparator = 8;
constexpr int kFirstClientButton = 22001;
constexpr int kLastClientButton = 22101;

// The bars made with the frame, in the order the frame makes them.
constexpr Bar kCreated[] = {Bar::Standard, Bar::Drawing, Bar::Table, Bar::Formatting,
                            Bar::Internet};

// The user buttons added and not yet removed. The next one goes in at kStandardRows plus this
// count, so it must change only when the bar itself did.
int g_userButtons = 0;
// Shared by all tooltips: the text a request was given lasts only until the next request
// overwrites it.
char g_tooltip[kTooltipBuffer] = {};

// Any setting other than 1 counts as mode 0.
int currentMode() {
    return Config_Current().ToolbarMode == 1 ? 1 : 0;
}

// The setting is turned round: size 1 gives button mode 0, and every other value gives mode 1.
int buttonMode() {
    return Config_Current().ToolBarSize == 1 ? 0 : 1;
}

// [ToolbarMacro] "MacroEnable": the first two macro buttons and their
// separator show.
void applyMacroEnable(std::vector<ToolButton>& buttons) {
    if (L20_GetIniInt("ToolbarMacro", "MacroEnable", 0, kConfigFile) == 0) return;
    bool seenMacro = false;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ToolButton& b = buttons[i];
        // The style is tested along with the id because separators carry ids too. Until the first
        // macro button is met, separators with the macro separator's id stay as they are; after
        // it, each one with that id is enabled.
        if (!seenMacro && b.style != kToolSeparator && b.id == kFirstMacroButton) {
            seenMacro = true;
            b.state = kToolEnabled;
            if (i + 1 < buttons.size()) buttons[i + 1].state = kToolEnabled;
        } else if (seenMacro && b.style == kToolSeparator && b.id == kMacroSeparator) {
            b.state = kToolEnabled;
        }
    }
}

HWND createControl(HWND host, const ToolbarKindInfo& info) {
    ToolbarSpec spec;
    spec.images = Toolbar_Images(info.kind);
    // The equation bar's buttons are the symbol palettes, as on the bar of a
    // window that edits an equation.
    spec.buttons = info.kind == kKindEquation ? DlgSymbols_EquationBarButtons()
                                              : Toolbar_DefaultButtons(info.kind, currentMode());
    // This has to edit the rows before the spec is moved into the new control; after that call the
    // spec must not be read.
    if (info.kind == kKindStandard) applyMacroEnable(spec.buttons);
    HWND control = Ui_ToolbarCreateEx(host, info.kind, WS_VISIBLE, std::move(spec));
    if (!control) return nullptr;
    SendMessage(control, kTbSetImageSize, 1, MAKELPARAM(25, 20));
    SendMessage(control, kTbSetButtonSize, 1, MAKELPARAM(25, 20));
    SendMessage(control, kTbSetMode, static_cast<WPARAM>(buttonMode()), 0);
    return control;
}

HWND createFloating(Bar bar, HWND owner) {
    const ToolbarKindInfo* info = Toolbar_KindOfBar(bar);
    if (!info) return nullptr;
    // The host starts off screen and without WS_VISIBLE, so its first size is never seen. The
    // three wide bars begin at 640, the others at 1.
    const bool wide = bar == Bar::Standard || bar == Bar::Drawing || bar == Bar::Formatting;
    HWND host = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kHostClass, info->hostName, kFloatingStyle, -100,
                               -100, wide ? 640 : 1, 1, owner, nullptr, nullptr, nullptr);
    if (!host) return nullptr;
    ToolbarState& state = Toolbar_State(bar);
    // The window keeps a bare pointer to the bar's state, so that state must stay at the same
    // address for as long as the host lives.
    SetWindowLongPtr(host, kHostLongState, reinterpret_cast<LONG_PTR>(&state));
    Toolbar_SetFloatingHost(bar, host);
    HWND control = createControl(host, *info);
    if (!control) return nullptr;
    Drag_Init(*Drag_RecordOf(bar), bar, control, kDockFlags);
    // A bar with no remembered width gets 32767, wide enough in practice to keep its buttons on
    // one row. The value is written into the shared state, not just sent to the control.
    if (state.width <= 0) state.width = 0x7FFF;
    SendMessage(control, kTbSetWrapWidth, static_cast<WPARAM>(state.width), 0);
    return host;
}

// Where each bar shows at start: floating at its remembered place, or on
// the top-docked stack; docked bars show in the document windows.
void placeAtStart(Bar bar) {
    HWND host = Toolbar_FloatingHost(bar);
    const ToolbarState& s = Toolbar_State(bar);
    // Hidden and docked bars need nothing here. A bar on the top stack also passes this test but
    // is not floating, so nothing happens; Toolbar_CreateAll shows it itself.
    if (!host || (s.state & (kBarHidden | kBarDocked))) return;
    if (s.state & kBarFloating) Toolbar_ShowFloating(bar, s.floatX, s.floatY);
}

HWND floatingControl(Bar bar) {
    return Toolbar_GetControl(Toolbar_FloatingHost(bar));
}

// Gives the field's address so that the caller can store the new window there. The external and
// equation bars have no slot and give null, which makes createDockedCopy fail for them.
HWND* copySlot(DocWndRec& rec, Bar bar) {
    switch (bar) {
        case Bar::Standard:
            return &rec.standardBar;
        case Bar::Formatting:
            return &rec.formatBar;
        case Bar::Drawing:
            return &rec.drawBar;
        case Bar::Internet:
            return &rec.internetBar;
        case Bar::Table:
            return &rec.tableBar;
        default:
            return nullptr;
    }
}

bool createDockedCopy(DocWndRec& rec, Bar bar) {
    const ToolbarKindInfo* info = Toolbar_KindOfBar(bar);
    HWND* slot = copySlot(rec, bar);
    // The copy mirrors the floating control, so the floating bars must be made before any document
    // window's copies.
    HWND source = floatingControl(bar);
    if (!info || !slot || !source) return false;
    // Made with no size at all; Toolbar_LayoutDocked gives it its place and height later.
    HWND copy = CreateWindowEx(0, kHostClass, info->copyName, kCopyStyle, 0, 0, 0, 0, rec.window,
                               ChildIdMenu(info->copyId), nullptr, nullptr);
    if (!copy) return false;
    *slot = copy;
    // The copy points back to the window's record, so the record must not move in memory while the
    // copy exists.
    SetWindowLongPtr(copy, kHostLongRecord, reinterpret_cast<LONG_PTR>(&rec));
    HWND control = Ui_ToolbarCreateMirror(copy, info->kind, WS_VISIBLE, source);
    if (!control) return false;
    if (Toolbar_State(bar).state & kBarDocked) SendMessage(control, kTbAutoSize, 0, 0);
    // Toolbar_ActivateTooltipsAll reaches only the copies that exist when it is called, so a
    // window opened later has to follow the setting here.
    if (!Config_Current().BubbleHelp)
        if (HWND tips = reinterpret_cast<HWND>(SendMessage(control, kTbGetTooltips, 0, 0)))
            SendMessage(tips, kTbEnableButton, 0, 0);
    return true;
}

// The tooltip of a command, into the shared buffer.
const char* tooltipText(int id) {
    // The id's range decides the source: an application's own key, the client's button text, or
    // the string resource of that number. Only macro buttons get something added to the resource
    // text.
    std::string text;
    if (id >= kFirstUserButton && id <= kLastUserButton) {
        text = ExtApp_GetKey(id - kFirstUserButton);
    } else if (id >= kFirstClientButton && id <= kLastClientButton) {
        text = Api_ClientButtonText(id);
    } else {
        text = L20_LoadResString(L20_CurrentResModule(), id);
        if (id >= kFirstMacroButton && id <= kLastMacroButton) {
            // The slot is the distance from the first macro button, so 20423 is slot 2. With the
            // text "Run macro" followed by a second line, and a macro called Bold, the tooltip
            // reads "Run macro Bold". An unnamed slot keeps the full text. The name is held to 79
            // bytes.
            std::string name;
            if (Macro_GetSlotName(&name, id - kFirstMacroButton) && !name.empty()) {
                // The first line of the text, then the macro's name.
                text = text.substr(0, text.find('\n')) + " " + name.substr(0, 79);
            }
        }
    }
    Utf8_CopyCut(text, g_tooltip, sizeof g_tooltip);
    return g_tooltip;
}

LRESULT onDefaults(ToolDefaultsRequest& request) {
    const int kind = request.kind;
    // The external bar has no built-in rows to go back to.
    if (kind == kKindExternal) {
        request.count = 0;
        return 1;
    }
    std::vector<ToolButton> rows = Toolbar_DefaultButtons(kind, currentMode());
    // A reset gives the bar as it was made, the macro choice included.
    if (kind == kKindStandard) applyMacroEnable(rows);
    // On entry the count is the room in the caller's rows, on return the number filled. Room for
    // 10 with 40 default rows fills 10 and reports 10; a negative count is taken as no room.
    const int n = std::max(request.count, 0);
    int filled = std::min<int>(n, static_cast<int>(rows.size()));
    for (int i = 0; i < filled; ++i) request.rows[i] = rows[static_cast<std::size_t>(i)];
    if (kind == kKindStandard && n > kStandardRows) {
        // The user buttons on the bar stay after the built-in rows.
        HWND bar = request.hdr.hwndFrom;
        // The buttons are read back from the live bar in order of their ids, not of their places
        // on it. Ids without a button are skipped, and the loop stops when the caller's room is
        // used up.
        for (int id = kFirstUserButton; id <= kLastUserButton && filled < n; ++id) {
            const LRESULT at = SendMessage(bar, kTbCommandToIndex, static_cast<WPARAM>(id), 0);
            if (at < 0) continue;
            ToolButton b;
            if (SendMessage(bar, kTbGetButton, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&b)))
                request.rows[filled++] = b;
        }
    }
    request.count = filled;
    return 1;
}

}  // namespace

// ---- Notifications ----------------------------------------------------------------------------

LRESULT Toolbar_OnNotify(HWND host, NMHDR* hdr) {
    if (!hdr) return 0;
    switch (hdr->code) {
        case kTbNotifyDefaults:
            return onDefaults(*reinterpret_cast<ToolDefaultsRequest*>(hdr));
        case kTbNotifyTooltip: {
            auto* request = reinterpret_cast<ToolTipRequest*>(hdr);
            request->text = tooltipText(static_cast<int>(hdr->idFrom));
            return 0;
        }
        case -717: {
            HWND frame = MainWnd_Frame();
            // The notification's extra value lies directly behind the header. It goes to the frame
            // as lParam, and the frame's answer is put back in the same place as well as returned,
            // so the sender can read it either way. Without a frame the value stays untouched.
            auto* words = reinterpret_cast<LPARAM*>(hdr + 1);
            if (!frame) return 0;
            const LRESULT answer = SendMessage(frame, kMsgToolbarForward1,
                                               static_cast<WPARAM>(hdr->idFrom), *words);
            *words = answer;
            return answer;
        }
        case -714:
        case -709:
        case -708:
        case -700:
            return 0;
        default:
            (void)host;
            return 1;
    }
}

LRESULT Toolbar_OnPickerNotify(const PickerNotify& note, LPARAM lParam) {
    HWND frame = MainWnd_Frame();
    if (!frame) return 0;
    switch (note.code) {
        // The id is cut to 16 bits so that the high word of wParam, which holds the notification
        // code in a WM_COMMAND, stays 0.
        case kPickerChosen:
        case kPickerFontColour:
            // A picker's choice is its button's command, with the choice;
            // the drawing bar's go where its buttons go.
            return SendMessage(frame, Toolbar_DrawingActionOf(note.id) >= 0 ? kMsgToolbarForward2 : WM_COMMAND,
                               static_cast<WPARAM>(static_cast<WORD>(note.id)), lParam);
        case kPickerQuery:
            // What the picker should show as chosen now.
            return SendMessage(frame, kMsgToolbarForward1, static_cast<WPARAM>(note.id), note.value);
        default:
            return 1;
    }
}

// ---- Creation ---------------------------------------------------------------------------------

int Toolbar_CreateAll(HWND frame) {
    // The steps depend on each other: the hosts come before the layout, the layout before the bars
    // are placed, and the check buttons last, when the standard bar exists to show them. The first
    // failure ends the whole with 0.
    if (!Picker_RegisterPopupClasses()) return 0;
    if (!Toolbar_CreateExternalHost(frame)) return 0;
    for (Bar bar : kCreated)
        if (!createFloating(bar, frame)) return 0;
    // The equation bar's floating host, hidden at start; it has no docked
    // copies (a window editing an equation shows a bar of its own).
    if (!createFloating(Bar::Equation, frame)) return 0;
    Toolbar_LayoutTopDocked();
    for (Bar bar : kCreated) {
        placeAtStart(bar);
        const ToolbarState& s = Toolbar_State(bar);
        // Bars on the top stack are shown without being activated, so the focus stays where it
        // was.
        if ((s.state & kBarTopDocked) && !(s.state & kBarHidden))
            ShowWindow(Toolbar_FloatingHost(bar), SW_SHOWNA);
    }
    Toolbar_SyncCheckButtons();
    // The face list of the fonts found before the bars were made.
    Toolbar_SetFontTable();
    return 1;
}

int Toolbar_CreateExternalHost(HWND frame) {
    HWND host = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kHostClass, "PEXTTB", kFloatingStyle, -100, -100,
                               1, 1, frame, nullptr, nullptr, nullptr);
    if (!host) return 0;
    ToolbarState& state = Toolbar_State(Bar::External);
    // Whatever state was remembered is replaced: the bar starts hidden. Only its host is made
    // here, with no toolbar control inside.
    state.state = kBarHidden;
    SetWindowLongPtr(host, kHostLongState, reinterpret_cast<LONG_PTR>(&state));
    Toolbar_SetFloatingHost(Bar::External, host);
    return 1;
}

int Toolbar_CreateDockedCopies(DocWndRec& rec) {
    // A bar without a floating host is passed over, as it has nothing to mirror; a copy that fails
    // for a bar that has one ends with 0.
    for (Bar bar : kCreated)
        if (Toolbar_FloatingHost(bar) && !createDockedCopy(rec, bar)) return 0;
    return 1;
}

// Stacks the docked bars downwards from y and returns the y below the last one. `docked` is only
// ever set to true, so the caller must start it as false.
int Toolbar_LayoutDocked(DocWndRec& rec, int width, int y, bool* docked) {
    // The client's bar comes first, while the window's set is shown.
    if (HWND external = rec.toolSet.externalBar) {
        // Both low bits count: the first must be set and the second clear, so a value of 3 hides
        // the bar just as 0 does.
        if ((Toolbar_State(Bar::External).state & kBarDocked) && (rec.toolSet.flags & 3) == 1) {
            // The host is one pixel lower than its control, which cuts off the control's last row:
            // a measured height of 27 gives a host of 26 around a control of 27. The height is at
            // least 1.
            const int h = std::max(Toolbar_MeasureBar(Toolbar_GetControl(external)).cy - 1, 1);
            MoveWindow(external, 0, y, width, h, TRUE);
            MoveWindow(Toolbar_GetControl(external), 0, 0, width, h + 1, TRUE);
            y += h;
            *docked = true;
        } else {
            MoveWindow(external, 0, 0, 0, 0, TRUE);
        }
    }
    // This is the order on screen from top to bottom, which differs from the order of creation in
    // kCreated.
    for (Bar bar : {Bar::Standard, Bar::Drawing, Bar::Internet, Bar::Table, Bar::Formatting}) {
        HWND copy = Toolbar_DockedCopy(rec, bar);
        if (!copy) continue;
        // A bar without a byte of its own in this window counts as shown.
        const std::uint8_t* shown = Toolbar_ShownByte(rec, bar);
        const bool here = !shown || (*shown & kNotShownHere) == 0;
        if (!(Toolbar_State(bar).state & kBarDocked) || !here) {
            // The copies are made visible and stay so; a bar that is not to be seen is shrunk to
            // nothing instead of being hidden.
            MoveWindow(copy, 0, 0, 0, 0, TRUE);
            continue;
        }
        HWND control = Toolbar_GetControl(copy);
        // The control is asked how high it gets at the window's width, since its buttons may need
        // more rows in a narrow window. An answer of 53 takes 52 pixels of the stack.
        ToolBarSize q;
        q.length = width;
        q.flags = 2;
        SendMessage(control, kTbBarSize, 0, reinterpret_cast<LPARAM>(&q));
        const int h = std::max(q.height - 1, 1);
        MoveWindow(copy, 0, y, width, h, TRUE);
        y += h;
        *docked = true;
    }
    return y;
}

HWND Toolbar_GetBar(int kind, int which) {
    const ToolbarKindInfo* info = Toolbar_KindInfo(kind);
    // With no document window open the answer is null for every `which`, the floating bar
    // included.
    if (!info || g_docWinList.count <= 0) return nullptr;
    HWND floating = floatingControl(info->bar);
    const bool docked = (Toolbar_State(info->bar).state & kBarDocked) != 0;
    // For 0 the docked bit decides which one is in use. Otherwise the copy comes from the first
    // window in the list.
    if (which == 2 || (which == 0 && !docked)) return floating;
    const DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[0].docWindow));
    return rec ? Toolbar_GetControl(Toolbar_DockedCopy(*rec, info->bar)) : nullptr;
}

// ---- All bars at once -------------------------------------------------------------------------

void Toolbar_SaveRestoreLayouts(int save) {
    // The applications' flags come from their buttons, which then go: the
    // saved layouts hold only built-in buttons.
    if (save) {
        ExtApp_SaveToolbarFlags();
        ExtApp_RemoveButtons();
    }
    struct Row {
        Bar bar;
        const char* key;
    };
    for (const Row& row : {Row{Bar::Standard, "Standard"}, Row{Bar::Formatting, "Formatting"},
                           Row{Bar::Table, "Table"}, Row{Bar::Drawing, "Drawing"},
                           Row{Bar::Internet, "Internet"}, Row{Bar::Equation, "Equation"}}) {
        HWND control = floatingControl(row.bar);
        if (!control) continue;
        // The key holds only a pointer to this text, which is enough because SendMessage returns
        // after the control has finished with it.
        const std::string file(kConfigFile);
        ToolLayoutKey key;
        key.file = file.c_str();
        key.section = kLayoutSection;
        key.key = row.key;
        SendMessage(control, kTbSaveRestore, save ? 1 : 0, reinterpret_cast<LPARAM>(&key));
    }
    // Reading the layouts back can alter the bars, so the top stack, the floating bars and the
    // document windows are laid out again. Saving needs none of that.
    if (!save) {
        Toolbar_LayoutTopDocked();
        for (Bar bar : kCreated) placeAtStart(bar);
        DocWnd_LayoutAll();
    }
}

void Toolbar_SetButtonMode(int mode) {
    for (Bar bar : {Bar::External, Bar::Standard, Bar::Drawing, Bar::Table, Bar::Formatting,
                    Bar::Internet, Bar::Equation}) {
        HWND control = floatingControl(bar);
        if (!control) continue;
        // Only the floating controls are sent the mode; the docked copies get no message of their
        // own here. Visible floating bars are then shown again at their places, and the shared
        // layouts run once after the loop.
        SendMessage(control, kTbSetMode, static_cast<WPARAM>(mode), 0);
        const ToolbarState& s = Toolbar_State(bar);
        if ((s.state & kBarFloating) && !(s.state & kBarHidden))
            Toolbar_ShowFloating(bar, s.floatX, s.floatY);
    }
    Toolbar_LayoutTopDocked();
    DocWnd_LayoutAll();
}

void Toolbar_ActivateTooltipsAll(int on) {
    auto activate = [on](HWND control) {
        if (HWND tips = reinterpret_cast<HWND>(SendMessage(control, kTbGetTooltips, 0, 0)))
            SendMessage(tips, kTbEnableButton, static_cast<WPARAM>(on ? 1 : 0), 0);
    };
    // Covers the bars of kCreated only, so the external and equation bars keep their tooltips as
    // they are.
    for (Bar bar : kCreated)
        if (HWND control = floatingControl(bar)) activate(control);
    for (int i = 0; i < g_docWinList.count; ++i) {
        const DocWndRec* rec = DocWnd_Record(Shell_Window(g_docWinList.recs[i].docWindow));
        if (!rec) continue;
        for (Bar bar : kCreated)
            if (HWND control = Toolbar_GetControl(Toolbar_DockedCopy(*rec, bar))) activate(control);
    }
}

int Toolbar_AddUserButton(int id, const ToolImage& base, const ToolImage& second, int shown) {
    HWND control = floatingControl(Bar::Standard);
    if (!control || id < kFirstUserButton || id > kLastUserButton) return 0;
    // Both picture lists get an entry, but the button's image index is the answer of the second
    // call.
    SendMessage(control, kTbAddImages, 1, reinterpret_cast<LPARAM>(&base));
    const LRESULT image = SendMessage(control, kTbAddImages2, 1, reinterpret_cast<LPARAM>(&second));
    // A button whose image failed is not made, and does not count.
    if (image < 0) return 0;
    ToolButton b;
    b.image = static_cast<int>(image);
    b.id = id;
    b.state = shown ? kToolEnabled : kToolHidden;
    const LRESULT count = SendMessage(control, kTbButtonCount, 0, 0);
    // With two user buttons present the new one goes in at kStandardRows + 2, or at the end when
    // the bar has fewer buttons. A button added as hidden takes a place and is counted too.
    const LRESULT at = std::min<LRESULT>(kStandardRows + g_userButtons, count);
    if (!SendMessage(control, kTbInsertButton, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&b)))
        return 0;
    ++g_userButtons;
    return 1;
}

namespace {

std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make 24 bits, read out as four groups of six. The casts matter: a plain char
        // of 0x80 or more can be negative, and its sign bits would spoil the bytes next to it.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) out += kDigits[(v >> (6 * k)) & 63];
    }
    if (i < bytes.size()) {
        // One or two bytes are left over, and the missing ones count as zero bits. A lone "M"
        // (0x4D) gives the digits 19 and 16, so "TQ=="; "Ma" gives "TWE=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// A picture file drawn into the button's square; a generic program
// picture when the file cannot be read.
ToolImage externalAppImage(const std::string& iconFile) {
    // At most 1048576 bytes are taken in. With an error code the file calls do not throw, and a
    // size that cannot be read comes back as the largest number, which fails this limit and leads
    // to the generic picture.
    constexpr std::uintmax_t kIconBytesLimit = 1 << 20;
    std::error_code ec;
    if (!iconFile.empty() && std::filesystem::is_regular_file(iconFile, ec) &&
        std::filesystem::file_size(iconFile, ec) <= kIconBytesLimit) {
        std::ifstream in(iconFile, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration. A file that
        // does not open gives no bytes and so ends at the generic picture.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!bytes.empty()) {
            ToolImage image;
            image.svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                        "width='32' height='32'><image width='32' height='32' xlink:href='data:image;base64," +
                        base64(bytes) + "'/></svg>";
            return image;
        }
    }
    ToolImage image;
    image.themeName = "application-x-executable";
    return image;
}

}  // namespace

int Toolbar_AddExternalAppButton(int id, const std::string& iconFile, bool shown) {
    // One picture serves both lists of Toolbar_AddUserButton.
    const ToolImage image = externalAppImage(iconFile);
    return Toolbar_AddUserButton(id, image, image, shown ? 1 : 0);
}

int Toolbar_UserButtonShown(int id) {
    HWND control = floatingControl(Bar::Standard);
    // Three answers: -1 when the bar or the button does not exist, 0 when the button is there but
    // hidden, 1 when it shows.
    if (!control || SendMessage(control, kTbCommandToIndex, static_cast<WPARAM>(id), 0) < 0) return -1;
    return SendMessage(control, kTbIsHidden, static_cast<WPARAM>(id), 0) ? 0 : 1;
}

int Toolbar_RemoveUserButton(int id) {
    HWND control = floatingControl(Bar::Standard);
    if (!control || id < kFirstUserButton || id > kLastUserButton) return 0;
    const LRESULT index = SendMessage(control, kTbCommandToIndex, static_cast<WPARAM>(id), 0);
    if (index < 0 || !SendMessage(control, kTbDeleteButton, static_cast<WPARAM>(index), 0)) return 0;
    // The count goes down only after the button was really deleted. It can already be 0 here,
    // because Toolbar_ResetUserButtons clears it without touching the bar.
    if (g_userButtons > 0) --g_userButtons;
    return 1;
}

void Toolbar_ResetUserButtons() {
    g_userButtons = 0;
}

int Toolbar_UserButtonCount() {
    return g_userButtons;
}

void Toolbar_SetupCombos() {
    // The combos' records are set up before their lists are loaded.
    Toolbar_InitComboRecords(g_uiLang == kUiLangKorean);
    Toolbar_LoadComboLists();
}

void Toolbar_SyncCheckButtons() {
    // The standard bar's buttons for the drawing, internet and table bars look pressed whenever
    // that bar is not hidden, be it floating or docked. Call this again after changing a bar's
    // hidden bit, or the buttons show the old state.
    HWND standard = floatingControl(Bar::Standard);
    if (!standard) return;
    for (const auto& [bar, id] : {std::pair{Bar::Drawing, 17160}, std::pair{Bar::Internet, 17180},
                                  std::pair{Bar::Table, 17182}})
        SendMessage(standard, kTbCheckButton, static_cast<WPARAM>(id),
                    (Toolbar_State(bar).state & kBarHidden) ? 0 : 1);
}
