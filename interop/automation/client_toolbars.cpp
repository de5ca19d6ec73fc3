// A client's toolbar for its documents: buttons cut from one bitmap the
// client names, in sets read from an INI file, shown as the "external" bar
// docked in the client's document windows. Choosing a button sends the
// client event 5 with the button's number. ShowToolbar and IsToolbarShown
// also show and hide the program's own bars per window.
//
// Toolbar script:
//     [Tooltips]
//     tooltip0=Fill in
//     tooltip1=Send
//     [Button Sets]
//     Set1=0,-1,1
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "interop/automation.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "interop/automation/shell_link.h"
#include "model/doc_windows.h"
#include "platform/ini_access.h"
#include "platform/picture/picture.h"

namespace {

constexpr int kFirstButtonCommand = 22001;
constexpr int kLastButtonCommand = 22101;
constexpr int kMaxButtons = 100;
constexpr std::size_t kSetChars = 500;
constexpr std::size_t kCaptionChars = 20;

// What InitToolbar set up, kept to shutdown.
struct ClientButtons {
    // Both paths outlive the call that set them: a later Api_InitToolbar that names no existing
    // file falls back on them if they still exist.
    std::string bitmapFile;
    std::string iniFile;
    // Number of equal strips the bitmap is cut into. At 0, as at the start or after a call without
    // a usable bitmap file, applyToolSet refuses.
    int count = 0;
    PicBitmap bitmap;
    // Set only by a successful loadBitmap; width and height are then the size of one button, not
    // of the whole bitmap.
    bool hasBitmap = false;
    int width = 0;
    int height = 0;
    std::vector<std::string> tooltips;
    bool hasTooltips = false;
    std::string caption;
};
ClientButtons g_buttons;

// The client toolbar set of a document window.
struct WindowBar {
    WindowHandle window = nullptr;
    int set = -1;
    std::vector<ToolButton> buttons;
    bool hidden = false;
};
std::vector<WindowBar> g_windowBars;

bool isOpenWindow(WindowHandle window) {
    for (int i = 0; i < g_docWinList.count; ++i)
        if (window && g_docWinList.recs[i].docWindow == window) return true;
    return false;
}

// Forgets the sets of windows that have closed; the bar hides when no
// window needs it any more.
void forgetClosedWindows() {
    const std::size_t before = g_windowBars.size();
    // Erasing moves the records behind a closed window, so a WindowBar pointer taken earlier may
    // no longer be good after this.
    std::erase_if(g_windowBars, [](const WindowBar& b) { return !isOpenWindow(b.window); });
    if (before > 0 && g_windowBars.empty()) g_automationShell->hideUnusedClientBar();
}

// Drops closed windows before it searches, so even a plain query may hide the bar. The pointer
// holds until the next call here or the next record added.
WindowBar* barOf(WindowHandle window) {
    forgetClosedWindows();
    for (WindowBar& b : g_windowBars)
        if (b.window == window) return &b;
    return nullptr;
}

bool existingFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// A string argument naming an existing file, or empty.
std::string fileArg(const DdeArg& arg) {
    if (arg.kind != ArgKind::String) return {};
    std::string path = Dde_ArgToSystem(arg);
    return existingFile(path) ? path : std::string();
}

// Other kinds of argument give an empty word, which Api_ShowToolbar takes as "show" for the action
// and Api_IsToolbarShown as the client's bar.
std::string lowerWord(DdeArg& arg) {
    std::string text;
    if (arg.kind == ArgKind::Identifier)
        text = arg.identifier;
    else if (arg.kind == ArgKind::String)
        text = Dde_ArgToText(arg);
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void readTooltips() {
    g_buttons.tooltips.clear();
    // Stops at the first missing or empty key, so that index i stays button i: with tooltip0 and
    // tooltip2 alone, one text is kept.
    for (int i = 0;; ++i) {
        std::string text = L20_GetIniString("Tooltips", "tooltip" + std::to_string(i), "", g_buttons.iniFile);
        if (text.empty()) break;
        g_buttons.tooltips.push_back(std::move(text));
    }
    g_buttons.hasTooltips = true;
}

bool loadBitmap() {
    PicBitmap bitmap;
    // Cleared first, so that a failed load leaves no bitmap in use, not even the former one.
    g_buttons.hasBitmap = false;
    if (!L20_PicLoadBitmap(g_buttons.bitmapFile, &bitmap) || bitmap.width < g_buttons.count || bitmap.height <= 0)
        return false;
    g_buttons.bitmap = std::move(bitmap);
    // Whole pixels only: 100 columns for 3 buttons give 33 each, and the last column is in no
    // image. The width test above keeps this at 1 or more.
    g_buttons.width = g_buttons.bitmap.width / g_buttons.count;
    g_buttons.height = g_buttons.bitmap.height;
    g_buttons.hasBitmap = true;
    return true;
}

// The bitmap cut into its buttons' images.
std::vector<ToolImage> buttonImages() {
    std::vector<ToolImage> images;
    const PicBitmap& b = g_buttons.bitmap;
    for (int v = 0; v < g_buttons.count; ++v) {
        ToolImage image;
        image.width = g_buttons.width;
        image.height = g_buttons.height;
        image.argb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
        for (int y = 0; y < image.height; ++y) {
            // Start of button v in bitmap row y. In a bitmap 48 wide with 3 buttons, row 2 of
            // button 1 begins at 2 * 48 + 16 = 112, and 16 pixels are copied from there.
            const auto row = b.argb.begin() + static_cast<std::ptrdiff_t>(y) * b.width + v * image.width;
            image.argb.insert(image.argb.end(), row, row + image.width);
        }
        images.push_back(std::move(image));
    }
    return images;
}

// The values of "Set<n>": button numbers, -1 a separator; the first value
// out of range ends the list.
std::vector<int> readSet(int set) {
    std::string text = L20_GetIniString("Button Sets", "Set" + std::to_string(set), "", g_buttons.iniFile);
    if (text.size() > kSetChars) text.resize(kSetChars);
    std::vector<int> values;
    std::size_t at = 0;
    // With two buttons, "0,-1,1" moves the position through 0, 2 and 5 to 7, past the size of 6,
    // and gives 0, -1, 1. An empty text holds one empty item, which ends the list at once.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string_view item(text.data() + at, comma - at);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.remove_prefix(1);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.remove_suffix(1);
        int value = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The whole item must be a number, so "1x" ends the list just as an empty item does. The
        // values before it are kept.
        if (item.empty() || error != std::errc() || end != item.data() + item.size() || value < -1 ||
            value >= g_buttons.count)
            break;
        values.push_back(value);
        at = comma + 1;
    }
    return values;
}

// Applies toolbar set n to the window; false when there is nothing to
// apply.
bool applyToolSet(WindowHandle window, int set) {
    // The count is tested as well as the bitmap, because a failed Api_InitToolbar can set it to 0
    // while the bitmap is still loaded.
    if (!window || !g_buttons.hasBitmap || g_buttons.count < 1 || g_buttons.count > kMaxButtons || set < 0)
        return false;
    const std::vector<int> values = readSet(set);
    if (values.empty()) return false;
    std::vector<ToolButton> buttons;
    int separators = 0;
    for (const int v : values) {
        ToolButton b;
        if (v < 0) {
            b.image = 0;
            // Separators count from 0, away from the button commands: "0,-1,1" gives the ids
            // 22001, 0 and 22002.
            b.id = separators++;
            b.style = kToolSeparator;
        } else {
            b.image = std::clamp(v, 0, g_buttons.count - 1);
            b.id = kFirstButtonCommand + v;
        }
        b.state = kToolEnabled;
        buttons.push_back(b);
    }
    // The shell goes first: if it refuses, the record still describes the set applied before.
    if (!g_automationShell->setClientBar(window, buttonImages(), buttons, g_buttons.width, g_buttons.height))
        return false;
    // A window keeps one record, which the new set overwrites; a bar hidden earlier counts as
    // shown again.
    WindowBar* bar = barOf(window);
    if (!bar) bar = &g_windowBars.emplace_back();
    bar->window = window;
    bar->set = set;
    bar->buttons = std::move(buttons);
    bar->hidden = false;
    return true;
}

// The button a call names in the current window's set (error -1 when it
// has none).
ToolButton* namedButton(ApiCall& call) {
    // The search below works on the current window, so the document is selected first; the callers
    // hold a RestoreCurrent to undo that.
    if (!Dde_SelectDocArg(call, false, nullptr)) return nullptr;
    if (call.arg(1).kind != ArgKind::Number) {
        Dde_BadArgument(call);
        return nullptr;
    }
    const int v = call.arg(1).number;
    WindowBar* bar = barOf(Dde_CurrentDocWindow());
    // The range is checked before v is added to the first command. If a set names a button twice,
    // the first one found holds its state.
    if (bar && g_buttons.hasBitmap && v >= 0 && v < g_buttons.count)
        for (ToolButton& b : bar->buttons)
            if (b.style != kToolSeparator && b.id == kFirstButtonCommand + v) return &b;
    call.error = kApiFailed;
    return nullptr;
}

// The program's bars as ShowToolbar names them, in the order it walks
// them; the external bar is the client's.
struct BarName {
    const char* word;
    ClientBarKind kind;
};
constexpr BarName kBarNames[] = {
    {"menu", ClientBarKind::Menu},         {"standard", ClientBarKind::Standard},
    {"draw", ClientBarKind::Draw},         {"table", ClientBarKind::Table},
    {"ribbon", ClientBarKind::Ribbon},     {"internet", ClientBarKind::Internet},
    {"hruler", ClientBarKind::HRuler},     {"vruler", ClientBarKind::VRuler},
};

// Matches whole words, bounded by anything but a letter or digit, so "all" is not found inside
// "allbutexternal"; Api_ShowToolbar depends on that. The word must not be empty, as its length
// moves the search on.
bool hasWord(const std::string& text, std::string_view word) {
    std::size_t at = 0;
    while ((at = text.find(word, at)) != std::string::npos) {
        const bool startOk = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + word.size();
        const bool endOk = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (startOk && endOk) return true;
        at = end;
    }
    return false;
}

}  // namespace

void Api_FreeClientButtons() {
    g_buttons = ClientButtons{};
    g_windowBars.clear();
}

bool Api_ToolSetHasButtons() {
    const WindowBar* bar = barOf(Dde_CurrentDocWindow());
    return bar && !bar->buttons.empty();
}

std::string Api_ClientButtonText(int command) {
    if (command < kFirstButtonCommand || command > kLastButtonCommand) return {};
    const auto index = static_cast<std::size_t>(command - kFirstButtonCommand);
    return index < g_buttons.tooltips.size() ? g_buttons.tooltips[index] : std::string();
}

void Api_ApplyClientToolSet(WindowHandle docWindow, int toolbarSet) {
    if (docWindow && toolbarSet >= 0) applyToolSet(docWindow, toolbarSet);
}

// The first argument must be present, but one that names no existing file falls back on the
// remembered bitmap. Success needs a loaded bitmap and tooltips read, whether in this call or an
// earlier one.
int Api_InitToolbar(ApiCall& call) {
    if (call.arg(0).kind == ArgKind::Absent) return Dde_BadArgument(call);
    const std::string bitmapFile = fileArg(call.arg(0));
    if (bitmapFile.empty() && !existingFile(g_buttons.bitmapFile)) {
        // Sets can no longer be applied after this, and the next call has to state the count
        // again.
        g_buttons.count = 0;
        return Dde_BadArgument(call);
    }
    const std::string iniFile = fileArg(call.arg(1));
    if (iniFile.empty() && !existingFile(g_buttons.iniFile)) return Dde_BadArgument(call);
    // An absent count keeps the previous one; an argument of another kind becomes 0 and is refused
    // below.
    int count = g_buttons.count;
    if (call.arg(2).kind == ArgKind::Number)
        count = call.arg(2).number;
    else if (call.arg(2).kind != ArgKind::Absent)
        count = 0;
    if (count < 1 || count > kMaxButtons) return Dde_BadArgument(call);
    // Done once the arguments have passed but before the bitmap is read, so the new caption stays
    // even if that load fails. An empty caption keeps the old one.
    if (call.arg(3).kind == ArgKind::String)
        if (std::string caption = Dde_ArgToText(call.arg(3)); !caption.empty()) {
            g_buttons.caption = Dde_FirstChars(caption, kCaptionChars);
            g_automationShell->setClientBarCaption(g_buttons.caption);
        }
    // A new count cuts the remembered bitmap anew.
    const bool recut = count != g_buttons.count;
    g_buttons.count = count;
    if (!bitmapFile.empty()) g_buttons.bitmapFile = bitmapFile;
    if (!bitmapFile.empty() || recut) loadBitmap();
    if (!iniFile.empty()) {
        g_buttons.iniFile = iniFile;
        readTooltips();
    }
    if (g_buttons.hasBitmap && g_buttons.hasTooltips) return 0;
    // A bitmap that does not read (or is narrower than its buttons) is a
    // failure the client must see in the error, not only in the value.
    call.error = kApiFailed;
    return -1;
}

int Api_ModifyToolbar(ApiCall& call) {
    // Checked before a document is selected, so that a bad call leaves the current document as it
    // was.
    if (call.arg(1).kind != ArgKind::Number) return Dde_BadArgument(call);
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    if (!applyToolSet(Dde_CurrentDocWindow(), call.arg(1).number)) {
        call.error = kApiFailed;
        return -1;
    }
    return 0;
}

int Api_EnableToolbar(ApiCall& call) {
    // Has to live through the whole call: namedButton changes the current document, and the shell
    // call below still needs that one.
    RestoreCurrent restore;
    ToolButton* button = namedButton(call);
    if (!button) return -1;
    // Only the word "disable", as identifier or string, disables; a missing or unknown word
    // enables.
    const bool enable = !Dde_IsWord(call.arg(2), "disable") && lowerWord(call.arg(2)) != "disable";
    if (enable)
        button->state |= kToolEnabled;
    else
        button->state &= static_cast<std::uint8_t>(~kToolEnabled);
    g_automationShell->enableClientButton(Dde_CurrentDocWindow(), button->id, enable);
    return 0;
}

int Api_IsToolbarEnabled(ApiCall& call) {
    RestoreCurrent restore;
    const ToolButton* button = namedButton(call);
    if (!button) return -1;
    return (button->state & kToolEnabled) ? 1 : 0;
}

int Api_ShowToolbar(ApiCall& call) {
    const bool withBars = call.arg(2).kind != ArgKind::Absent;
    // Without a bars string only the client's bar is meant, and the
    // previous document stays current.
    std::optional<RestoreCurrent> restore;
    if (!withBars) restore.emplace();
    if (!Dde_SelectDocArg(call, withBars, nullptr)) return -1;
    const std::string action = lowerWord(call.arg(1));
    // An absent or unknown action shows the bars.
    const ClientBarAction what = action == "hide"      ? ClientBarAction::Hide
                                 : action == "destroy" ? ClientBarAction::Destroy
                                 : action == "restore" ? ClientBarAction::Restore
                                                       : ClientBarAction::Show;
    const std::string bars = withBars ? lowerWord(call.arg(2)) : std::string("external");
    bool external = false;
    std::vector<ClientBarKind> own;
    // "all" means the eight bars of the table and the external one, "allbutexternal" the eight
    // alone; the latter wins if both words appear.
    if (hasWord(bars, "allbutexternal") || hasWord(bars, "all")) {
        external = !hasWord(bars, "allbutexternal");
        for (const BarName& b : kBarNames) own.push_back(b.kind);
    } else {
        external = hasWord(bars, "external");
        for (const BarName& b : kBarNames)
            if (hasWord(bars, b.word)) own.push_back(b.kind);
    }
    if (!external && own.empty()) return Dde_BadArgument(call);
    const WindowHandle window = Dde_CurrentDocWindow();
    bool changed = false;
    // The |= makes the call for each bar, where a short-circuit "or" would stop at the first one
    // that changed.
    for (const ClientBarKind kind : own) changed |= g_automationShell->setBarShown(window, kind, what);
    int answer = 0;
    if (external) {
        const bool show = what == ClientBarAction::Show || what == ClientBarAction::Restore;
        WindowBar* bar = barOf(window);
        // There is work to do only when hidden equals show. Showing a bar that is already shown
        // (hidden false, show true) ends in this branch, as does a window without a client bar.
        if (!bar || bar->hidden != show) {
            // The external bar alone (or by default) answers its failure.
            if (own.empty()) {
                call.error = kApiFailed;
                answer = -1;
            }
        } else {
            // For the client's bar Destroy does the same as Hide: the record stays, so Restore can
            // show it again.
            bar->hidden = !show;
            g_automationShell->showClientBar(window, show);
            changed = true;
        }
    }
    if (changed) g_automationShell->layoutDocWindows();
    return answer;
}

int Api_IsToolbarShown(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const std::string word = lowerWord(call.arg(1));
    const WindowHandle window = Dde_CurrentDocWindow();
    // Here the whole word must equal a name; any other word, even an empty one, asks about the
    // client's bar.
    for (const BarName& b : kBarNames)
        if (word == b.word) return g_automationShell->barShownCode(window, b.kind);
    const WindowBar* bar = barOf(window);
    if (!bar) {
        call.error = kApiFailed;
        return -1;
    }
    return bar->hidden ? 0 : 1;
}
