// The translator's dialog (template 691): the registered translators of
// "JWDWAPP.INI", where the translations go, and whether they are marked
// with a colour or with one of the document's styles.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "layout/text/paint_colors.h"
#include "model/styles.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "tools/translator.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(691);
constexpr int kDirection1 = 1002, kDirection2 = 1004;
constexpr int kList = 1005;
constexpr int kByColour = 1007, kByStyle = 1008;
constexpr int kColours = 1009, kStyles = 1010;
// The size counts a terminating zero, so a value keeps at most 49 bytes.
constexpr std::size_t kIniValueBytes = 50;

struct DialogState {
    TranslateRecord* record = nullptr;
    // Entry i belongs to row i of the translator list; collect turns the selected row back into a
    // section name by this index.
    std::vector<std::string> sections;
};

// The limit applies to the whole value, so a comma-separated list is cut as one string, not name
// by name.
std::string iniValue(std::string_view section, std::string_view key) {
    std::string value = L20_GetIniString(section, key, "", kTransIniFile);
    if (value.size() > kIniValueBytes - 1) value.resize(kIniValueBytes - 1);
    return value;
}

// Cuts at commas, trims spaces and drops empty names: " A, ,B," gives "A" and "B". An empty list
// gives no names.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // After a trailing comma `at` equals the size; substr then yields an empty piece, which is
    // dropped.
    while (at <= list.size()) {
        const auto comma = list.find(',', at);
        std::string name = list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (!name.empty()) out.push_back(name);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

void markingControls(HWND d, bool byStyle) {
    enable(d, kColours, !byStyle);
    enable(d, kStyles, byStyle);
}

void init(HWND d, DialogState& s) {
    TranslateRecord& r = *s.record;
    // Any mode other than 2 shows as the first direction.
    check(d, kDirection1, r.mode != 2);
    check(d, kDirection2, r.mode == 2);
    s.sections = splitList(iniValue(kTransIniSection, "LXTranslators"));
    const std::string current = iniValue(kTransIniSection, "LXTranslator");
    for (std::size_t i = 0; i < s.sections.size(); ++i) {
        const std::string menu = iniValue(s.sections[i], "MenuString");
        // A section without a MenuString still gets a row, under its own name, so rows and
        // sections stay in step.
        addItem(d, kList, menu.empty() ? s.sections[i] : menu);
        if (s.sections[i] == current) select(d, kList, static_cast<int>(i));
    }
    for (int n = 0; n < 8; ++n) {
        const std::string name = Paint_ColorName(n);
        ListItemRecord item;
        item.kind = ListItemRecord::Color;
        item.color = Paint_ColorToRGB(n);
        // The item only borrows the characters, so `name` has to outlive the send below.
        item.text = name.c_str();
        SendDlgItemMessage(d, kColours, kListSetItem, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(&item));
    }
    // Both lists get a selection, so the one the marking doesn't use also has a row chosen when
    // the user switches to it.
    select(d, kColours, 0);
    for (std::int32_t i = 0; i < Style_Count(); ++i)
        if (const char* name = Style_Name(i)) addItem(d, kStyles, name);
    select(d, kStyles, 0);
    // Marking 0 also shows as colour, and OK then stores it as 2.
    const bool byStyle = r.marking == 1;
    check(d, kByStyle, byStyle);
    check(d, kByColour, !byStyle);
    if (byStyle)
        select(d, kStyles, std::max(0, r.style));
    else
        select(d, kColours, std::clamp(r.colour, 0, 7));
    markingControls(d, byStyle);
}

void collect(HWND d, DialogState& s) {
    TranslateRecord& r = *s.record;
    // With no row selected the first translator is taken; with no translators at all an empty name
    // is written.
    const int chosen = std::max(0, selection(d, kList));
    const std::string section =
        static_cast<std::size_t>(chosen) < s.sections.size() ? s.sections[static_cast<std::size_t>(chosen)] : "";
    // The choice of translator goes to the INI file, not into the record.
    L20_WriteIniString(kTransIniSection, "LXTranslator", section.c_str(), kTransIniFile);
    r.mode = checked(d, kDirection1) ? 1 : 2;
    // Only the field of the chosen marking is written; the other keeps its earlier value.
    if (checked(d, kByStyle)) {
        r.marking = 1;
        r.style = std::max(0, selection(d, kStyles));
    } else {
        r.marking = 2;
        r.colour = std::max(0, selection(d, kColours));
    }
}

LRESULT proc(HWND d, UINT m, WPARAM w, LPARAM l) {
    auto* s = reinterpret_cast<DialogState*>(GetWindowLongPtr(d, GWLP_USERDATA));
    if (m == WM_INITDIALOG) {
        s = reinterpret_cast<DialogState*>(l);
        // Later messages find the state through the window; until this is set, the test below
        // turns them away.
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        init(d, *s);
        return 1;
    }
    if (m != WM_COMMAND || !s) return 0;
    const int id = LOWORD(w);
    if (id == kByColour || id == kByStyle) {
        markingControls(d, id == kByStyle);
        return 1;
    }
    if (id == IDOK) {
        // The controls must be read before the dialog ends.
        collect(d, *s);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "cr_generate", 0);
}

}  // namespace

// The state can live on the stack because the call is modal. The record changes only on OK.
int DlgTranslator_Run(TranslateRecord* record) {
    DialogState s;
    s.record = record;
    return Dlg_RunModal(kTemplate, nullptr, &proc, &s) == 1 ? 1 : 0;
}
