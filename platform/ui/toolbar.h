// The bar control: a row (or rows) of buttons, combo boxes and separators
// on Qt widgets. A plain button sends WM_COMMAND with its id to the
// control's parent; a check button flips its check first, a member of a
// check group checks itself and unchecks the rest of its group; a drop-down
// button calls its drop-down function with the control, the button's
// bottom-left corner on the screen and the button, which opens a pop-up of
// its own and tells the control when it closes (1525). A combo shows its
// ComboRecord and reports a choice as WM_COMMAND (id, 0).
//
// The control keeps every button it may show, hidden ones included (the
// customisable reserve). Mirrored copies (Ui_ToolbarCreateMirror) share the
// buttons of their source: a change of layout or state on any of them
// shows on all; each copy keeps its own combo records. The messages below
// are what the shell sends it; it asks its parent for tooltip texts and
// default buttons with WM_NOTIFY.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

inline constexpr const char* kToolbarClass = "_ZAM_TOOLBAR";

// Button styles.
inline constexpr std::uint8_t kToolButtonPlain = 0;
inline constexpr std::uint8_t kToolSeparator = 1;
inline constexpr std::uint8_t kToolCheck = 2;
inline constexpr std::uint8_t kToolCheckGroup = 6;
inline constexpr std::uint8_t kToolCombo = 8;  // filled by the program
inline constexpr std::uint8_t kToolButtonDropDown = 16;
inline constexpr std::uint8_t kToolList = 128;  // filled from a resource text

// Button state bits.
inline constexpr std::uint8_t kToolChecked = 1;
inline constexpr std::uint8_t kToolPressed = 2;
inline constexpr std::uint8_t kToolEnabled = 4;
inline constexpr std::uint8_t kToolHidden = 8;

// The record behind a combo: what it shows and lists.
struct ComboRecord {
    int width = 60;
    int dropHeight = 184;
    std::string text;  // shown text, at most 19 bytes
    int selected = 0;
    std::vector<std::string> items;
    int widest = 20;  // the widest item text in the interface font
    std::vector<int> values;
    // The user may type a value into the box: a click in it takes the
    // keyboard, Enter sends the combo's command with `typed` set and the
    // text in `typedText` (the record otherwise as it was), Escape drops
    // it; both give the keyboard back where it was.
    bool editable = false;
    bool typed = false;
    std::string typedText;
};

struct ToolButton;
// Opens a button's drop-down at (x, y) on the screen; answers the pop-up
// window, or null when it cannot be made.
using ToolDropDown = HWND (*)(HWND toolbar, int x, int y, const ToolButton& button);

// One button of a bar.
struct ToolButton {
    int image = -1;  // index into the bar's images; -1 none
    int id = 0;      // command id; a separator's own small number
    std::uint8_t state = kToolEnabled;
    std::uint8_t style = kToolButtonPlain;
    ComboRecord* combo = nullptr;  // a combo's record (the source bar's)
    ToolDropDown dropDown = nullptr;
    int number = 0;       // the drop-down's own number (a palette's, for the equation bar)
    std::string face;     // UTF-8 text on the button, shown when it has no image
    std::string tooltip;  // UTF-8; empty: asked of the parent
};

// A button image: a name of the desktop's icon theme (tried first, then
// the pinned theme) and an SVG drawing of our own for names no theme has;
// or pixels of its own (a client's bitmap cut into buttons), row by row
// from the top, one 0xAARRGGBB word each.
struct ToolImage {
    std::string themeName;
    std::string svg;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb{};
    bool empty() const { return themeName.empty() && svg.empty() && argb.empty(); }
};

// Everything a bar starts with.
struct ToolbarSpec {
    std::vector<ToolImage> images;
    std::vector<ToolButton> buttons;
    int buttonWidth = 25;
    int buttonHeight = 20;
};

// ---- Messages ------------------------------------------------------------------------------

inline constexpr UINT kTbEnableButton = 1025;  // id, on (to a tooltip control: activate it)
inline constexpr UINT kTbCheckButton = 1026;   // id, on
inline constexpr UINT kTbPressButton = 1027;   // id, on
inline constexpr UINT kTbHideButton = 1028;    // id, hide
inline constexpr UINT kTbIsEnabled = 1033;     // id: non-zero when enabled
inline constexpr UINT kTbIsChecked = 1034;
inline constexpr UINT kTbIsPressed = 1035;
inline constexpr UINT kTbIsHidden = 1036;
inline constexpr UINT kTbIsLeftAlone = 1037;  // id: non-zero when idle refresh must not change it
inline constexpr UINT kTbAddImages = 1043;    // count, ToolImage*: answers the first new index
inline constexpr UINT kTbInsertButton = 1045;  // index, const ToolButton*
inline constexpr UINT kTbDeleteButton = 1046;  // index: 1, or 0 for no such button
inline constexpr UINT kTbButtonCount = 1048;
inline constexpr UINT kTbGetButton = 1047;       // index, ToolButton* out
inline constexpr UINT kTbCommandToIndex = 1049;  // command: the index, -1 none
inline constexpr UINT kTbSaveRestore = 1050;     // save flag, const ToolLayoutKey*
inline constexpr UINT kTbSetButtonSize = 1055;   // 1, width | height << 16
inline constexpr UINT kTbSetImageSize = 1056;
inline constexpr UINT kTbAutoSize = 1057;
inline constexpr UINT kTbGetTooltips = 1059;  // the control's tooltip control
inline constexpr UINT kTbSetImage = 1067;     // id, image index
inline constexpr UINT kTbGetImage = 1068;
inline constexpr UINT kTbRedrawCombo = 1094;  // command: the combo shows its record again
inline constexpr UINT kTbSetWrapWidth = 1096;
inline constexpr UINT kTbReset = 1098;         // the default buttons (asked of the parent)
inline constexpr UINT kTbSetMode = 1104;       // 0 large buttons, 1 small
inline constexpr UINT kTbAddImages2 = 1105;    // count, ToolImage*: the second set's first new index, -1
inline constexpr UINT kTbMoveButton = 1106;    // command, target index
inline constexpr UINT kTbSetButtons = 1109;    // count, const ToolButton*: the bar's buttons replaced
inline constexpr UINT kTbBarSize = 2088;       // 0, ToolBarSize*

// wParam: button number; lParam: RECT* filled with the button's rectangle
// on the screen. Answers 1, or 0 for no such button.
inline constexpr UINT kMsgToolbarButtonRect = 1053;
// lParam kToolbarDropDownClosed: a drop-down closed, its button comes up.
inline constexpr UINT kMsgToolbarNotify = 1525;
inline constexpr LPARAM kToolbarDropDownClosed = 0x50000;
// Queued when a button is clicked (wParam: its index); the toolbar then
// runs the button's command or drop-down from the loop, never from Qt.
inline constexpr UINT kMsgToolbarClicked = 1526;

// Where 1050 keeps a layout.
struct ToolLayoutKey {
    int reserved = 0;
    const char* file = nullptr;
    const char* section = nullptr;
    const char* key = nullptr;
};

// 2088: the bar's size for a wrap length. Flags: 2 wrap to the width
// `length`; 0x22 the narrowest layout no higher than `length`; 6 the
// floating size at the wrap width; 10 and 16 one row; 0x42 make `length`
// the wrap width. The answer is in width and height.
struct ToolBarSize {
    int length = 0;
    int reserved = 0;
    int flags = 0;  // in: the flags; out: the width
    int height = 0;
};

// Notifications to the parent (WM_NOTIFY, NMHDR first).
inline constexpr int kTbNotifyTooltip = -520;   // ToolTipRequest
inline constexpr int kTbNotifyDefaults = -718;  // ToolDefaultsRequest

// The tooltip text of a command (hdr.idFrom); the parent sets `text`.
struct ToolTipRequest {
    NMHDR hdr;
    const char* text = nullptr;
};

// The default buttons of a bar kind: the parent fills up to `count` rows
// and sets `count` to the rows it filled.
struct ToolDefaultsRequest {
    NMHDR hdr;
    int kind = 0;
    int count = 0;
    ToolButton* rows = nullptr;
};

// ---- Calls -----------------------------------------------------------------------------------

// A bar child of `parent` with control id `id`; null when it cannot be made.
HWND Ui_ToolbarCreateEx(HWND parent, int id, DWORD style, ToolbarSpec spec);
// A copy of `source` that mirrors its buttons, child of `parent`.
HWND Ui_ToolbarCreateMirror(HWND parent, int id, DWORD style, HWND source);
// A bar of text buttons (the equation bar), not shown until moved into place.
HWND Ui_ToolbarCreate(HWND parent, int id, const std::vector<ToolButton>& buttons);
// The height the toolbar wants for one row.
int Ui_ToolbarHeight(HWND toolbar);
// The buttons' count, and the index of the drop-down that is open (-1: none).
int Ui_ToolbarButtonCount(HWND toolbar);
int Ui_ToolbarOpenDropDown(HWND toolbar);
// This copy's record of combo `id`; null when it has none.
ComboRecord* Ui_ToolbarCombo(HWND toolbar, int id);
// The bar the copy mirrors (itself for a source bar).
HWND Ui_ToolbarSource(HWND toolbar);
// Whether tooltips show on this copy.
bool Ui_ToolbarTooltipsOn(HWND toolbar);
// The layout text 1050 writes for the bar, and what it reads back: the
// ids in order, hidden ones with a leading '-'.
std::string Ui_ToolbarLayoutText(HWND toolbar);
// Applies a layout text: ids the bar does not hold and malformed items are
// skipped; buttons the text does not name keep their state after the named
// ones. Answers the number of items applied.
int Ui_ToolbarApplyLayoutText(HWND toolbar, const std::string& text);

// A bar out of sight makes its faces when it shows; a caller that reads
// the faces themselves (a test clicking or reading a button) has them
// made now. Any other window is left alone.
void Ui_ToolbarMakeFaces(HWND toolbar);

// For tests: types `text` into an editable combo of this copy and ends with
// Enter (or Escape), as a user at the keyboard would; false when the copy
// shows no such editable combo.
bool Ui_ToolbarTypeInCombo(HWND toolbar, int id, const std::string& text, bool enter);

// The band a bar's host draws around its bar: a floating host's caption
// (with its title and close box), a top-docked host's grip; drawn in the
// desktop's caption colours into the host's retained image.
struct ToolCaption {
    RECT band{};
    std::string title;  // UTF-8; empty for a grip
    bool closeBox = false;
    RECT closeRect{};
    bool closePressed = false;
};
void Ui_DrawToolCaption(HWND host, const ToolCaption& caption);
// The drag frame: an outline on the screen above every window, thin and
// white where a bar would dock, thick and halftone where it would float;
// it never draws on the desktop itself. An empty rectangle hides it.
void Ui_ShowDragFrame(const RECT& screen, int thickness, bool halftone);
void Ui_HideDragFrame();
// For tests: the rectangle and thickness the drag frame shows (empty when hidden).
RECT Ui_DragFrameRect(int* thickness, bool* halftone);
// How many times the bars redrew a button, a combo or their layout so
// far (a steady bar redraws nothing).
std::uint64_t Ui_ToolbarRedrawCount();
// The width of a text in the interface font, in pixels.
int Ui_TextWidth(const std::string& utf8);
