// The shell's layout between runs, in section "Frame" of "JWDW.INI": the
// children every document window shows, the state of the menu bar and of
// each toolbar, the toolbars' floating places, and where the frame picture
// sits; and the interface language, which picks the resource bundle's
// Korean or English texts and menus.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/shell_link.h"

inline constexpr const char* kFrameSection = "Frame";

// The children every document window shows ("DCView").
enum DcViewBit : std::uint32_t {
    kDcViewVRuler = 0x10,
    kDcViewHRuler = 0x20,
    kDcViewVScroll = 0x100,
    kDcViewHScroll = 0x200,
    kDcViewStatusBar = 0x1000,
};
inline constexpr std::uint32_t kDcViewDefault = 13104;
extern std::uint32_t g_dcView;

// The interface language: 1 Korean, 0 English, 2 other.
inline constexpr int kUiLangEnglish = 0;
inline constexpr int kUiLangKorean = 1;
inline constexpr int kUiLangOther = 2;
extern int g_uiLang;

// The state bits of a bar; the low four bits are passed through to the
// bar's size queries.
enum BarStateBit : std::uint32_t {
    kBarTopDocked = 0x10,
    kBarFloating = 0x20,
    kBarDocked = 0x40,  // a copy in every document window
    kBarHidden = 0x8000,
};
inline constexpr std::uint32_t kBarDefaultState = 65;
inline constexpr std::uint32_t kBarHiddenState = 32769;

// The menu bar and the seven toolbars.
enum class Bar : int {
    Menu,
    Standard,
    Formatting,
    Drawing,
    Internet,
    Equation,
    Table,
    External,
};
inline constexpr int kBarCount = 8;

// One bar's state record; the floating host points to it.
struct ToolbarState {
    std::uint32_t barBit = 0;
    std::uint32_t keptState = 64;  // what a hidden bar returns to
    std::uint32_t state = kBarDefaultState;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0x7FFF;  // last floating size; 0: not placed yet
    std::int32_t height = 0;
    std::int32_t menuControlId = 1;
    std::int32_t closePressed = 0;
    std::int32_t clientSetIndex = 0;
    // The floating placement of a toolbar (the menu bar has none).
    bool hasFloatPlacement = false;
    std::int32_t floatStyle = 0;
    std::int32_t floatX = 10;
    std::int32_t floatY = 10;
};
ToolbarState& Toolbar_State(Bar bar);
// The key names of a bar ("StandardToolbar", ...); empty for the menu bar.
const char* Bar_ConfigName(Bar bar);

int MainWnd_LoadSettings();
// Writes DCView, each toolbar's state and the document window placement;
// runs before the windows go at the end of a session.
int MainWnd_SaveSettings();
void MainWnd_SaveBarState(const char* name, const ToolbarState& state);
int MainWnd_LoadBarState(const char* name, ToolbarState& state);
// The next new document starts with the view the user left: the current
// document's view and the drawing grid last set up go into the settings.
void MainWnd_CaptureViewSettings();
// The view a new document made from no other takes from the settings.
ViewDefaults MainWnd_NewDocumentView();
// The drawing grid new documents start with, from the settings (start-up).
void MainWnd_LoadGridDefaults();
int MainWnd_LoadFramePos(int* x, int* y);
void MainWnd_SaveFramePos(int x, int y);
// The language of the system's interface, from the locale.
int MainWnd_DetectUiLanguage();
// Chooses the interface language: the bundle's texts and menus, the window
// layer's own texts, and the frame's menus loaded again.
void MainWnd_SetUiLanguage(int language);
