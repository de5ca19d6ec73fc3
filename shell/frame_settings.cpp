/*
 * Reads and writes the shell's layout, and passes view choices between the current document and
 * the settings record. Loading fills g_dcView and one static table of bar records, which
 * Toolbar_State hands out by reference, so a change made to a record is what the next save writes.
 * Saving first captures the current view and grid into the settings, then writes the bars and the
 * document window placement. The grid defaults have to be loaded from the settings before the
 * first capture, or the capture overwrites the stored grid.
 */
#include "shell/frame_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "model/document.h"
#include "objects/drawing/drawing_tools.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/ui/help.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/menus.h"
#include "shell/startup.h"

std::uint32_t g_dcView = kDcViewDefault;
int g_uiLang = kUiLangKorean;

namespace {

constexpr std::string_view kIni = kConfigFile;
// The frame picture is 55 pixels square, so this margin keeps it two pixels clear of the right and
// bottom edges.
constexpr int kFrameMargin = 57;

struct BarRow {
    const char* name;
    std::uint32_t bit;
};
// Indexed by the numeric value of Bar, so the rows must stay in the order of that enumeration. The
// menu bar's name is empty, and key() would turn it into a bare suffix such as "PreState".
constexpr std::array<BarRow, kBarCount> kBars = {{
    {"", 0x1000000},
    {"StandardToolbar", 0x2000000},
    {"FormatToolbar", 0x4000000},
    {"DrawToolbar", 0x8000000},
    {"InternetToolbar", 0x10000000},
    {"EquationToolbar", 0x20000000},
    {"TableToolbar", 0x40000000},
    {"ExternalToolbar", 0x80000000},
}};

std::array<ToolbarState, kBarCount>& states() {
    // Built on the first call and kept for the whole run, so references to a record stay valid.
    static std::array<ToolbarState, kBarCount> s = [] {
        std::array<ToolbarState, kBarCount> init{};
        for (int i = 0; i < kBarCount; ++i) {
            init[static_cast<std::size_t>(i)].barBit = kBars[static_cast<std::size_t>(i)].bit;
            init[static_cast<std::size_t>(i)].hasFloatPlacement = i != 0;
        }
        return init;
    }();
    return s;
}

// The INI calls take signed numbers, so the bits are cast to int and back; the state 0x8001 is
// stored as 32769.
std::uint32_t readState(const char* key, std::uint32_t fallback) {
    return static_cast<std::uint32_t>(
        L20_GetIniInt(kFrameSection, key, static_cast<int>(fallback), kIni));
}

// "x, y": two numbers split at the comma; nothing when the text has none.
bool parsePair(const std::string& text, int* x, int* y) {
    const auto comma = text.find(',');
    // On failure both outputs keep the caller's values, so callers can preset their defaults. atoi
    // skips the blank after the comma and reads text without digits as 0.
    if (text.empty() || comma == std::string::npos) return false;
    *x = std::atoi(text.c_str());
    *y = std::atoi(text.c_str() + comma + 1);
    return true;
}

std::string key(const char* name, const char* suffix) {
    return std::string(name) + suffix;
}

// The text must stay readable by parsePair: 10 and 20 give "10, 20".
std::string pair(int x, int y) {
    return std::to_string(x) + ", " + std::to_string(y);
}

}  // namespace

ToolbarState& Toolbar_State(Bar bar) {
    return states()[static_cast<std::size_t>(bar)];
}

const char* Bar_ConfigName(Bar bar) {
    return kBars[static_cast<std::size_t>(bar)].name;
}

// After a change of user mode the saved states are passed over for fixed ones. The toolbars' kept
// states, widths and floating places are read from the INI file in both cases.
int MainWnd_LoadSettings() {
    const bool reset = App_UserModeChanged();
    g_dcView = reset ? kDcViewDefault : readState("DCView", kDcViewDefault);
    const std::uint32_t menuView =
        reset ? kBarDefaultState : readState("MenuView", kBarDefaultState);
    // A saved 0 has neither a docked, a floating nor a hidden bit, so it is replaced by the
    // default.
    Toolbar_State(Bar::Menu).state = menuView == 0 ? kBarDefaultState : menuView;
    struct Row {
        Bar bar;
        std::uint32_t fallback;
    };
    // Used only on a reset. Otherwise a drawing bar without a saved state takes the row's
    // fallback, whatever ToolbarMode says.
    const std::uint32_t drawReset =
        Config_Current().ToolbarMode == 1 ? kBarHiddenState : kBarDefaultState;
    for (const Row& row :
         {Row{Bar::Standard, kBarDefaultState}, Row{Bar::Table, kBarDefaultState},
          Row{Bar::Formatting, kBarDefaultState}, Row{Bar::Drawing, kBarDefaultState},
          Row{Bar::Internet, kBarHiddenState}}) {
        ToolbarState& s = Toolbar_State(row.bar);
        if (reset)
            s.state = row.bar == Bar::Drawing    ? drawReset
                      : row.bar == Bar::Internet ? kBarHiddenState
                                                 : kBarDefaultState;
        else
            s.state = readState(Bar_ConfigName(row.bar), row.fallback);
        MainWnd_LoadBarState(Bar_ConfigName(row.bar), s);
    }
    // The equation bar starts hidden whatever was saved.
    Toolbar_State(Bar::Equation).state = kBarHidden;
    MainWnd_LoadBarState(Bar_ConfigName(Bar::Equation), Toolbar_State(Bar::Equation));
    return 1;
}

// Fills in what belongs to a bar besides its state, which the caller sets itself.
int MainWnd_LoadBarState(const char* name, ToolbarState& state) {
    // 64 is kBarDocked, so a bar with no saved value returns docked.
    state.keptState = readState(key(name, "PreState").c_str(), 64);
    state.width = L20_GetIniInt(kFrameSection, key(name, "MRUWidth"), 0x7FFF, kIni);
    if (!state.hasFloatPlacement) return 1;
    state.floatStyle = L20_GetIniInt(kFrameSection, key(name, "MRUFloatStyle"), 0, kIni);
    int x = 10;
    int y = 10;
    parsePair(L20_GetIniString(kFrameSection, key(name, "MRUFloatPos"), "", kIni), &x, &y);
    const ScreenSize screen = Shell_FullScreen();
    // Each axis is checked alone, as the screen may be smaller than when the place was saved: on
    // 1024 x 768, "1500, 200" becomes 10, 200.
    state.floatX = (x < 0 || x > screen.width - 1) ? 10 : x;
    state.floatY = (y < 0 || y > screen.height - 1) ? 10 : y;
    return 1;
}

// The state goes under the bare name, the key MainWnd_LoadSettings reads; the other values get a
// suffix, as in "DrawToolbarMRUWidth".
void MainWnd_SaveBarState(const char* name, const ToolbarState& state) {
    L20_WriteIniInt(kFrameSection, name, static_cast<int>(state.state), kIni);
    L20_WriteIniInt(kFrameSection, key(name, "PreState"), static_cast<int>(state.keptState), kIni);
    if (!state.hasFloatPlacement) return;
    L20_WriteIniInt(kFrameSection, key(name, "MRUWidth"), state.width, kIni);
    L20_WriteIniInt(kFrameSection, key(name, "MRUFloatStyle"), state.floatStyle, kIni);
    L20_WriteIniString(kFrameSection, key(name, "MRUFloatPos").c_str(),
                       pair(state.floatX, state.floatY).c_str(), kIni);
}

namespace {

// The view's option bits and the mark bit that also shows control codes.
constexpr std::uint32_t kGuideLines = 0x02, kPicturesHidden = 0x04;
constexpr std::int32_t kMarkControlCodes = 0x04;

// The drawing grid's six values as the settings keep them, in the
// document's order (mode, spacings, shown, snap distances).
std::array<std::int32_t EnvConfig::*, kGridValues> gridKeys() {
    return {&EnvConfig::snaptogrid, &EnvConfig::gridstepx, &EnvConfig::gridstepy,
            &EnvConfig::showgrid,   &EnvConfig::gridfreqx, &EnvConfig::gridfreqy};
}

}  // namespace

void MainWnd_CaptureViewSettings() {
    EnvConfig& cfg = Config_Current();
    // The grid last set up is the one new documents take, with or without
    // a document open.
    const auto grid = DrawObj_GridDefaults();
    const auto keys = gridKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) cfg.*keys[i] = grid[i];
    // Without a document and view, the view settings below keep their earlier values.
    if (!g_curDoc || !g_view) return;
    cfg.EtcPageView = g_view->pageView ? 1 : 0;
    // The view holds a "hidden" bit and the setting a "show" flag, so the sense is reversed here
    // and again in MainWnd_NewDocumentView.
    cfg.EtcShowPic = (g_view->options & kPicturesHidden) ? 0 : 1;
    cfg.EtcShowTblGridLine = (g_view->options & kGuideLines) ? 1 : 0;
    cfg.EtcShowMark = static_cast<std::uint8_t>(g_view->markDisplay);
    cfg.RulerUnit = g_edit->positionUnit;
    cfg.EtcCharStatusLine = g_edit->showLineColumn ? 1 : 0;
    cfg.ZoomType = g_view->zoom.mode;
    cfg.ZoomRatio = g_view->zoom.percent;
    cfg.ZoomNCol = std::max(g_view->zoom.extra[0], 1);
    cfg.ZoomNRow = std::max(g_view->zoom.extra[1], 1);
}

void MainWnd_LoadGridDefaults() {
    const EnvConfig& cfg = Config_Current();
    const auto grid = DrawObj_GridDefaults();
    const auto keys = gridKeys();
    // Assigning through grid changes the live defaults that MainWnd_CaptureViewSettings reads back
    // later.
    for (std::size_t i = 0; i < keys.size(); ++i) grid[i] = cfg.*keys[i];
}

ViewDefaults MainWnd_NewDocumentView() {
    const EnvConfig& cfg = Config_Current();
    ViewDefaults d;
    d.markDisplay = cfg.EtcShowMark;
    // Control codes are measured by the display flag and drawn by the mark
    // word: the two go together.
    if (d.markDisplay & kMarkControlCodes) d.displayFlags |= kDisplayControlMarks;
    if (!cfg.EtcShowPic) d.viewOptions |= kPicturesHidden;
    if (cfg.EtcShowTblGridLine) d.viewOptions |= kGuideLines;
    d.pageView = cfg.EtcPageView != 0;
    d.zoomMode = cfg.ZoomType;
    d.zoomPercent = cfg.ZoomRatio;
    d.zoomColumns = cfg.ZoomNCol;
    d.zoomRows = cfg.ZoomNRow;
    d.positionUnit = cfg.RulerUnit;
    d.showLineColumn = cfg.EtcCharStatusLine != 0 ? 1 : 0;
    // Taken from the live defaults and not from the settings, so a grid set up since the last
    // capture already counts.
    const auto grid = DrawObj_GridDefaults();
    std::copy(grid.begin(), grid.end(), std::begin(d.viewDefaults));
    return d;
}

int MainWnd_SaveSettings() {
    // Needs the document and its view still in place; without them only the grid is captured.
    MainWnd_CaptureViewSettings();
    L20_WriteIniInt(kFrameSection, "DCView", static_cast<int>(g_dcView), kIni);
    for (Bar bar :
         {Bar::Standard, Bar::Table, Bar::Formatting, Bar::Drawing, Bar::Internet, Bar::Equation})
        MainWnd_SaveBarState(Bar_ConfigName(bar), Toolbar_State(bar));
    DocWnd_SavePlacement();
    return 1;
}

int MainWnd_LoadFramePos(int* x, int* y) {
    const ScreenSize screen = Shell_FullScreen();
    const int maxX = screen.width - kFrameMargin;
    const int maxY = screen.height - kFrameMargin;
    int px = maxX;
    int py = maxY;
    if (!parsePair(L20_GetIniString(kFrameSection, "FramePos", "", kIni), &px, &py)) {
        px = maxX;
        py = maxY;
    }
    *x = std::min(px, maxX);
    *y = std::min(py, maxY);
    return 1;
}

void MainWnd_SaveFramePos(int x, int y) {
    L20_WriteIniString(kFrameSection, "FramePos", pair(x, y).c_str(), kIni);
}

int MainWnd_DetectUiLanguage() {
    // This is the POSIX order of precedence, and the first variable that is not empty decides
    // alone: "ko_KR.UTF-8" gives Korean, "de_DE" gives kUiLangOther.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !value[0]) continue;
        const std::string_view v(value);
        if (v.starts_with("ko")) return kUiLangKorean;
        if (v.starts_with("en") || v == "C" || v.starts_with("C.") || v == "POSIX")
            return kUiLangEnglish;
        return kUiLangOther;
    }
    return kUiLangEnglish;
}

void MainWnd_SetUiLanguage(int language) {
    g_uiLang = language;
    const ResLanguage res = Res_LanguageFromSetting(language);
    // Set before Menu_Load, since the menus come from the bundle in the language chosen here.
    Res_SetLanguage(res);
    Ui_SetInterfaceLanguage(res == ResLanguage::Korean ? "ko" : "en");
    // Before the frame exists there are no menus to replace.
    if (MainWnd_Frame()) Menu_Load(Config_Current().MenuMode == 1 ? 1 : 0);
}
