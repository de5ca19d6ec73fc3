// What the rulers' files share: their pictures, their menu, and the
// window procedures.
#pragma once

#include "platform/ui/canvas.h"
#include "platform/ui/window.h"

// The rulers' pictures by resource number (253-275); null when missing.
const UiImage* Ruler_Image(int bitmap);
void Ruler_LoadImages();

inline constexpr int kBitmapCorner = 253;
inline constexpr int kBitmapLeftIndent = 254;  // right 255, first line 256
inline constexpr int kBitmapStartPlace = 257;  // the same three at their starting place
inline constexpr int kBitmapTab = 260;         // combined kinds 0-7, then marked 268-275
inline constexpr int kBitmapTabMarked = 268;

// The rulers' menu: sub-menu 0 of the horizontal, 1 of the vertical ruler.
inline constexpr int kRulerMenu = 412;
// Messages of the rulers.
inline constexpr UINT kMsgRulerHint = 1456;
inline constexpr UINT kMsgReloadBitmaps = 2371;
// Commands of the rulers' menu.
enum RulerCommand : int {
    kCmdTabLeft = 206,  // to 209: the kind of new tab stops
    kCmdLeader = 210,
    kCmdClearFromHere = 211,
    kCmdClearAll = 212,
    kCmdHideRuler = 214,
    kCmdOptions = 10100,
    kCmdParagraph = 13020,
    kCmdRulerSetup = 17122,
    kCmdToggleHRuler = 17120,
    kCmdToggleVRuler = 17121,
    kCmdPageView = 1076,
    kCmdLeaveInnerText = 18000,
};

LRESULT Ruler_HProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT Ruler_VProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the current document takes no edits.
bool Ruler_ReadOnly();
// Sends a command to the frame, as a menu item does.
void Ruler_ToFrame(int command);
