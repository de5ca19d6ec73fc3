// Document windows: one top-level window of class "DClass" per open
// document, at most nine, holding the document's edit window and the tools
// around it (a docked copy of the menu bar, the view window, the status
// bar; toolbars, rulers and scroll bars as their parts come). The shell
// keeps them in the model's activation list (g_docWinList: the active one
// first, then the others in stacking order), lays their children out,
// forwards keyboard and input-method traffic to the edit window, opens
// dropped files, asks the application window to arrange them and remembers
// where they were.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/ui/window.h"

struct Document;

// Child ids of a document window.
enum DocChildId : int {
    kIdHRuler = 0x66,
    kIdVRuler = 0x67,
    kIdHScroll = 0x68,
    kIdVScroll = 0x69,
    kIdStatusBar = 0x6A,
    kIdMenuBarCopy = 0x6B,
    kIdStandardBar = 108,
    kIdCommandChild = 109,  // receives the window's forwarded WM_COMMAND
    kIdViewWindow = 0x6E,
    kIdFormatBar = 111,
    kIdPrevPage = 112,
    kIdNextPage = 113,
    kIdEquationBar = 114,
    kIdEditWindow = 101,
};

// The automation client's toolbar set of a window.
struct ToolSetBlock {
    HWND externalBar = nullptr;
    int setIndex = 0;
    int flags = 0;
};

// Flags of DocWndRec::flags.
enum DocWndFlag : int {
    kDocWndHiddenFromList = 2,
    kDocWndRestoreForeground = 8,
};
// A "shown" byte with this bit set: the bar or ruler is not shown in this
// window.
inline constexpr std::uint8_t kNotShownHere = 0x04;

// What the formatting bar last showed of a window's caret: the character
// values by the character dialog record's numbering (0 the face of all
// languages, 3 the size, 4-10 the faces, 11-17 the width ratios, 18-24 the
// letter spacings, 25 the shade colour, 26 the text colour) and the
// paragraph's line spacing, its kind and alignment. Every word starts at
// -1, so that the first show writes every combo.
inline constexpr int kShownCharWords = 27;
struct BarShownAttrs {
    BarShownAttrs() { chars.fill(-1); }
    std::array<std::int32_t, kShownCharWords> chars;
    std::int32_t lineSpacing = -1;
    std::int32_t lineSpacingKind = -1;
    std::int32_t alignment = -1;
};

// One record per document window, in window long 0 of the window and of
// its status bar, view window, menu-bar copy and edit window.
struct DocWndRec {
    int index = 0;  // position in the activation list at creation
    HWND window = nullptr;
    HWND menuBar = nullptr;  // the docked copy "CMB" holding menu-bar control 1
    HWND standardBar = nullptr;
    HWND tableBar = nullptr;
    HWND formatBar = nullptr;
    HWND hRuler = nullptr;
    HWND vRuler = nullptr;
    HWND hScroll = nullptr;
    HWND vScroll = nullptr;
    HWND prevPage = nullptr;
    HWND nextPage = nullptr;
    HWND edit = nullptr;  // "JwdMainEdit": owns the document
    HWND view = nullptr;  // "JwdViewWindow"
    HWND statusBar = nullptr;
    HWND drawBar = nullptr;
    HWND internetBar = nullptr;
    HWND equationBar = nullptr;
    ToolSetBlock toolSet;
    void* clientMenu = nullptr;
    std::string clientTitle;
    int menuSetId = 0;
    void* enableList = nullptr;
    int flags = 0;
    std::uint8_t shownMenuBar = 0;
    std::uint8_t shownStandard = 0;
    std::uint8_t shownTable = 0;
    std::uint8_t shownFormat = 0;
    std::uint8_t shownDraw = 0;
    std::uint8_t shownInternet = 0;
    std::uint8_t shownEquation = 0;
    std::uint8_t shownHRuler = 0;
    std::uint8_t shownVRuler = 0;
    void* dropTarget = nullptr;
    bool split = false;  // the view window is shown above the edit window
    BarShownAttrs barShown;
};

// The record of a document window (or of one of its children that holds
// it); null for other windows.
DocWndRec* DocWnd_Record(HWND window);
// The document window of a document, or null.
HWND DocWnd_OfDocument(const Document* doc);
// Whether the window is a document window.
bool DocWnd_Is(HWND window);

LRESULT DocWnd_Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A new document window with its edit window and document; null when nine
// are open or a child cannot be made.
HWND DocWnd_CreateWindow(const std::string& title);
int DocWnd_CreateChildren(HWND window);
void DocWnd_FreeRecord(HWND window);
void DocWnd_DestroyChild(HWND window);

// Lays the children out; 0 when the frame's menu-bar host or the record
// is missing.
int DocWnd_Layout(HWND window, int withBars);
void DocWnd_LayoutAll();
void DocWnd_LayoutAllCopy();
void DocWnd_ApplyViewSplit(int split);
void DocWnd_Paint(HWND window);
void DocWnd_SetCaption(HWND window, const std::string& title);
int DocWnd_CountNotMinimized();

// The Window menu's arrangement commands (17010-17040, 19101, 19102).
void DocWnd_ArrangeCommand(HWND window, int id);
// Rebuild the activation list from the stacking order, or without a
// closing window.
void DocWnd_ListFromZOrder(HWND window);
void DocWnd_ListRemove(HWND window);
void DocWnd_ShellBarLimits(int* left, int* width);

// Placement: [DocWinPlacement] of "JWDW.INI" and where a new window opens.
inline constexpr int kShowNormal = 0;
inline constexpr int kShowMinimized = 1;
inline constexpr int kShowMaximized = 2;
inline constexpr int kShowHidden = 3;
void DocWnd_SavePlacement();
void DocWnd_LoadPlacement(int* x, int* y, int* w, int* h, int* show);
// Moves (x, y) on by `step` while it meets the left or top of another
// open window's normal position.
void DocWnd_AvoidOverlap(int* x, int* y, int step);

// The target of a Windows shell link (".lnk") file; 1 when one was read.
int DocWnd_LinkTarget(std::string* out, const std::string& file);
int DocWnd_WordUnderMouse(std::string* out, int size);

// Window commands of the action table (the Window menu and its keys).
void DocWnd_FocusFirstEdit();
void DocWnd_ActivateCurrent();
void DocWnd_UpdateWindows(Document* doc);
// Installs the handlers of the window actions.
void DocWnd_InstallActions();
