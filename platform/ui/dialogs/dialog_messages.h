// The messages of the UI library's dialogs and controls, their
// notifications, the spin units and the records some messages carry. The
// numbers are those the program's dialog procedures send and answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/resources/res_records.h"
#include "platform/ui/messages.h"

// A dialog procedure. It answers every message it handles with the
// message's result and everything else with 0: a 0 lets the dialog's
// default handling run (WM_CLOSE becomes Cancel, Enter the default button).
// For WM_INITDIALOG, non-zero asks the library to focus the first control.
using DLGPROC = LRESULT (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Messages the library sends to dialog procedures -----------------------------

inline constexpr UINT kDlgTooltipRequest = 1567;  // wParam control id; answer an atom or 0
inline constexpr UINT kDlgExtendState = 2098;     // wParam state: after set-up and on each change
inline constexpr UINT kDlgExtendChanged = 2099;   // wParam new state, when the user changes it
inline constexpr UINT kDlgContextHelpKey = 2363;  // wParam size, lParam buffer; answer the bytes
// To the pages of a tabbed sheet.
inline constexpr UINT kTabPageShown = 2373;
inline constexpr UINT kTabPageLeft = 2375;
inline constexpr UINT kTabPageApply = 2376;  // on OK, before the host; 0 refuses the OK
inline constexpr UINT kTabPageClosing = 2377;

// The button that expands and collapses an expandable dialog.
inline constexpr int kDlgExpandButtonId = 10000;

// ---- Control messages ---------------------------------------------------------------

// Buttons.
inline constexpr UINT kBtnSetImage = 2071;     // (0, const ButtonImageRequest*)
inline constexpr UINT kBtnGetCheck = 2090;     // answer 0, 1 or 2 (mixed)
inline constexpr UINT kBtnSetCheck = 2091;     // (state, 0)
inline constexpr UINT kBtnSetStyle = 2094;     // (BS_* kind, redraw)
inline constexpr UINT kBtnGetExpanded = 2096;  // the expand button: its dialog's state
// Statics: a picture in place of the text, scaled to fit. STM_SETIMAGE
// takes (byte count, bytes of a picture file: BMP, PNG...); (0, 0) clears.
// STM_GETIMAGE answers MAKELPARAM(width, height) of the picture, 0 for none.
inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr UINT STM_GETIMAGE = 0x0173;
// Lists, combos, history combos and checked lists.
inline constexpr UINT kListAddText = 2100;         // (0, UTF-8 text); answer the index
inline constexpr UINT kListAddHText = 2101;        // (0, 16-bit text)
inline constexpr UINT kListSetItem = 2102;         // (index or -1 to append, const ListItemRecord*)
inline constexpr UINT kListReset = 2103;           // remove all items
inline constexpr UINT kListDelete = 2104;          // (index, 0)
inline constexpr UINT kListGetText = 2105;         // (index, CtlTextOut*); answer the length
inline constexpr UINT kListFindExact = 2112;       // (0, text); answer index or -1
inline constexpr UINT kHistoryFind = 2113;         // (0, text); answer index or -1
inline constexpr UINT kListSelectText = 2116;      // (0, text); answer index or -1
inline constexpr UINT kListGetSel = 2121;          // answer index or -1
inline constexpr UINT kListSetSel = 2122;          // (index, 0); a checked list checks the item
inline constexpr UINT kListCount = 2123;           // answer the number of items
inline constexpr UINT kListSetTabStops = 2128;     // (count, const int* positions in dialog units)
inline constexpr UINT kListSetColumnWidth = 2129;  // (pixels, 0)
inline constexpr UINT kListReplaceText = 2131;     // (index, UTF-8 text)
inline constexpr UINT kHistoryPutHText = 2132;     // (0, 16-bit text) at the top
inline constexpr UINT kHistoryPutText = 2133;      // (0, UTF-8 text) at the top
inline constexpr UINT kCheckListCheckAll = 2141;   // (state, -1)
inline constexpr UINT kCheckListGetCheck = 2142;   // (index, 0)
inline constexpr UINT kListGetMenu = 2144;         // (0, HMENU*)
// A list whose user may choose several items (1) or one (0); clears the
// choice. kListGetSel then answers the item last clicked.
inline constexpr UINT kListSetMultiple = 2145;  // (1 or 0, 0)
inline constexpr UINT kListGetSelItems = 2146;  // (room, int* indexes); answer the count
// In a list of several choices: (1 or 0, index) chooses the item or takes
// it out of the choice, keeping the others; no notification.
inline constexpr UINT kListSetChosen = 2147;
inline constexpr UINT kComboSetHText = 2068;    // (0, 16-bit text): combo and static text
inline constexpr UINT kComboGetHText = 2070;    // (size in units, HChar*); answer the length
inline constexpr UINT kComboLimitText = 2176;   // (characters, 0)
// An editable combo's own input mode (0, mode byte), as 2233 for an edit.
inline constexpr UINT kComboSetInputMode = 2178;
// Spins.
inline constexpr UINT kSpinSetRange = 2181;        // (unit or -1, MAKELPARAM(min, max))
inline constexpr UINT kSpinGetRange = 2182;        // answer MAKELPARAM(min, max)
inline constexpr UINT kSpinSetSuffix = 2183;       // (0, UTF-8 text after the value)
inline constexpr UINT kSpinSetSuffixAlt = 2184;    // the same
inline constexpr UINT kSpinSetValue = 2185;        // (value, 0)
inline constexpr UINT kSpinGetValue = 2186;        // answer MAKELPARAM(value, unit)
inline constexpr UINT kSpinSetDisplayMode = 2187;  // (0, mode)
inline constexpr UINT kSpinSetBlank = 2188;        // show nothing (a mixed value)
// (1 or 0, 0): the percentage is one of the units the user may choose, so
// that one field holds a percentage or a length (line spacing).
inline constexpr UINT kSpinOfferPercent = 2189;
// Edits.
inline constexpr UINT kEditGetSel = 2200;        // answer MAKELPARAM(start, end)
inline constexpr UINT kEditSetSel = 2201;        // (start, end); (0, -1) selects all
inline constexpr UINT kEditLimitText = 2218;     // (characters, 0)
inline constexpr UINT kEditSetReadOnly = 2227;   // (1 or 0, 0)
inline constexpr UINT kEditSetInputMode = 2233;  // (0, mode byte)
inline constexpr UINT kEditSetHText = 2235;      // (0, 16-bit text)
inline constexpr UINT kEditGetHText = 2236;      // (size in units, HChar*); answer the length
// Scroll bars (the platform's numbers).
inline constexpr UINT SBM_SETPOS = 0x00E0;  // (position, redraw)
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;  // (min, max)

// ---- Notifications (the high word of WM_COMMAND's wParam) -----------------------

inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD kListNotifyMenu = 8;  // a list's context menu is about to open
// From a list with LBS_WANTKEYBOARDINPUT to its owner: (MAKEWPARAM(virtual
// key, chosen item), list). A right click on a list sends the owner
// WM_CONTEXTMENU (list, packed screen position).
inline constexpr UINT WM_VKEYTOITEM = 0x002E;
inline constexpr WORD kSpinValueChanged = 1;
inline constexpr WORD kSpinUnitChanged = 2;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;

// ---- Control styles -------------------------------------------------------------

inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_CHECKBOX = 0x2;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_RADIOBUTTON = 0x4;
inline constexpr DWORD BS_3STATE = 0x5;
inline constexpr DWORD BS_AUTO3STATE = 0x6;
inline constexpr DWORD BS_GROUPBOX = 0x7;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr DWORD ES_CENTER = 0x1;
inline constexpr DWORD ES_RIGHT = 0x2;
inline constexpr DWORD ES_MULTILINE = 0x4;
inline constexpr DWORD ES_PASSWORD = 0x20;
inline constexpr DWORD ES_READONLY = 0x800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;
inline constexpr DWORD ES_NUMBER = 0x2000;
inline constexpr DWORD SS_CENTER = 0x1;
inline constexpr DWORD SS_RIGHT = 0x2;
inline constexpr DWORD SS_ETCHEDHORZ = 0x10;
inline constexpr DWORD SS_ETCHEDVERT = 0x11;
inline constexpr DWORD SS_ETCHEDFRAME = 0x12;
inline constexpr DWORD SS_TYPEMASK = 0x1F;
inline constexpr DWORD SS_NOPREFIX = 0x80;
// A static that tells its dialog of a click (STN_CLICKED).
inline constexpr DWORD SS_NOTIFY = 0x100;
inline constexpr WORD STN_CLICKED = 0;
inline constexpr DWORD LBS_SORT = 0x2;
inline constexpr DWORD LBS_USETABSTOPS = 0x80;
// The list hands its keys to its owner as WM_VKEYTOITEM.
inline constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x400;
inline constexpr DWORD CBS_SIMPLE = 0x1;
inline constexpr DWORD CBS_DROPDOWN = 0x2;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x3;
inline constexpr DWORD CBS_TYPEMASK = 0x3;
inline constexpr DWORD SBS_VERT = 0x1;
inline constexpr DWORD DS_CENTER = 0x0800;

// ---- Spin units -----------------------------------------------------------------

// How a spin shows its value. Lengths are kept in internal units (1/1800
// inch) whatever unit they are shown in.
enum SpinUnit : int {
    kUnitMm = 0,
    kUnitInch = 1,
    kUnitPoint = 2,
    kUnitCm = 3,  // suffix: text 9622
    kUnitChar = 4,
    kUnitPercent = 5,
    kUnitNone = 0xFFFF,  // a plain number; 2186 reports it as 0xFFFF
};
inline constexpr int kSpinKeepUnit = -1;  // 2181's wParam that keeps the unit
// 2187's modes: 0 a plain number, 2 a percentage, any other a length in the
// spin's unit (the dialogs send 1 and 71).
inline constexpr int kSpinModePlain = 0;
inline constexpr int kSpinModeLength = 1;
inline constexpr int kSpinModePercent = 2;

// ---- Records --------------------------------------------------------------------

// 2071: the image of a button. A browse button ("...") gives no bitmap,
// the flag kImageBrowse and its width in pixels.
struct ButtonImageRequest {
    const BitmapRes* bitmap = nullptr;
    DWORD flags = 0;
    int width = 0;
};
inline constexpr DWORD kImageBrowse = 1024;
inline constexpr DWORD kImageToggle = 0x2000;  // a button that stays pressed while checked

// 2102: a list item with a colour swatch or a plain text.
struct ListItemRecord {
    enum Kind : std::int32_t { Text = 0, Color = 1 };
    Kind kind = Text;
    COLORREF color = 0;
    const char* text = nullptr;  // UTF-8
};

// 2105: where an item's text goes, cut at a character boundary to fit
// `size` bytes with its ending zero.
struct CtlTextOut {
    char* buffer = nullptr;
    std::size_t size = 0;
};

// One page of a tabbed sheet (L20_TabDlgCreate).
struct TabPageRow {
    const char* title = nullptr;  // UTF-8; '&' marks nothing here
    DLGPROC proc = nullptr;
    LPARAM param = 0;  // the page's WM_INITDIALOG lParam
    std::int32_t templateId = 0;
    std::int32_t reserved = -1;
    std::int32_t enabled = 1;
};
