// What every dialog of the program does the same way: how a launcher runs
// its template (modal, or expandable with its "Dialog Extend" state kept in
// "JWDW.INI"), the Help button, tooltips and context help, activation for
// the library's key routing, message-box requests and the entry and exit
// traces.
//
// A dialog edits only its parameter record: its procedure fills the
// controls at WM_INITDIALOG, writes the record back on OK (button 1, end
// value 1) and leaves it as it was on Cancel (button 2, end value 0 or 2);
// the action performs afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/hstring.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"

inline constexpr const char* kDlgHelpFile = "JWDW97.ZHP";
inline constexpr const char* kDlgExtendSection = "Dialog Extend";
inline constexpr const char* kDlgConfigFile = "JWDW.INI";
inline constexpr int kDlgTooltipMaxBytes = 100;

// Runs template `templateId` of the loaded resource library modally with
// `record` as WM_INITDIALOG's lParam; owner null is the active window.
// Answers the end value, -1 when the dialog could not run.
int Dlg_RunModal(int templateId, HWND owner, DLGPROC proc, void* record);

// Runs an expandable dialog: the state comes from "Dialog Extend"/key of
// "JWDW.INI" (`defaultState` when missing) and is written back whatever the
// end value.
int Dlg_RunExpandable(int templateId, const char* extendKey, int defaultState, HWND owner,
                      DLGPROC proc, void* record);
// The state an expandable dialog opens in, and setting it.
int Dlg_ExtendState(const char* extendKey, int defaultState);
void Dlg_SetExtendState(const char* extendKey, int state);
// Nonzero while a dialog opened from a formatting bar's "other" item runs,
// telling it which: 1 size, line spacing or zoom, 2 width ratio, 3 letter
// spacing. The bar sets it around the dialog's action; the paragraph, the
// character and the zoom dialogs read it to focus the field asked for.
void Toolbar_SetInvokeMode(int mode);
int Toolbar_GetInvokeMode();
// Every "Dialog Extend" key of the program's two settings files: mode 0
// sets them all to 1 (expanded), mode 1 to 0. Mode 2 only asks: 0 when all
// are 0, 1 when none is, 2 when they differ (or there are none).
int Dlg_ExtendAllStates(int mode);

// Help by topic key in the program's help.
void Dlg_ShowHelp(HWND dialog, const char* topicKey);
// Cancel (ends with cancelValue) and Help (shows the topic): 1 when `id`
// was one of them, else 0.
LRESULT Dlg_EndOrHelp(HWND dialog, int id, const char* topicKey, int cancelValue);

// A control's tooltip text number.
struct DlgTooltip {
    int controlId;
    int textId;
};
// The answer to 1567: while the dialog is the active window and the control
// has a row, an atom of the text (at most 100 bytes); otherwise 0.
LRESULT Dlg_AnswerTooltip(HWND dialog, WPARAM controlId, std::span<const DlgTooltip> table);
// The answer to 2363: the key copied into the buffer (at most `size`
// bytes, no ending zero needed); the bytes copied.
LRESULT Dlg_AnswerContextHelp(WPARAM size, LPARAM buffer, std::string_view key);

// A list's context menu (WM_CONTEXTMENU of the dialog, wParam the list):
// one item per button, named as the button and sending the item's id; the
// items that need items are greyed while the list is empty. The chosen
// item is sent to the dialog as WM_COMMAND. False when `list` is not the dialog's
// control `listId`.
struct DlgListMenuItem {
    int menuId;
    int buttonId;
    bool needsItems;
};
bool Dlg_ListContextMenu(HWND dialog, int listId, WPARAM list, LPARAM screenPos,
                         std::span<const DlgListMenuItem> items);

// WM_ACTIVATE of dialogs that route their keys through the library while
// active.
void Dlg_TrackActive(HWND dialog, WPARAM activateWParam);

// What a dialog answers to the messages every dialog answers alike: its
// tooltips (1567), its context-help key (2363), and whether it routes its
// keys through the library while active (WM_ACTIVATE).
struct DlgStandard {
    std::span<const DlgTooltip> tooltips;
    const char* contextHelpKey = nullptr;
    bool tracksActive = false;
};
// The answer to one of those messages, from what the dialog gave; nothing
// for the others, which the dialog answers itself.
std::optional<LRESULT> Dlg_AnswerStandard(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                          const DlgStandard& standard);

// A message-box request with the buttons of these text numbers (one to
// four) and the program's help file; the answer is 101 for the first.
MessageBoxRequest Dlg_BoxRequest(std::span<const int> buttonTextIds);

// The traces some dialogs write: "enter Name()\n" and "exit Name()\n".
void Dlg_TraceEnter(const char* routine);
void Dlg_TraceExit(const char* routine);

// The controls' small requests every dialog makes the same way.
namespace dlg {

// A spin's value: the signed low word of its answer.
inline int spinValue(HWND d, int id) {
    return static_cast<std::int16_t>(
        LOWORD(static_cast<std::uint64_t>(SendDlgItemMessage(d, id, kSpinGetValue, 0, 0))));
}
inline int selection(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessage(d, id, kListGetSel, 0, 0));
}
inline void select(HWND d, int id, int index) {
    SendDlgItemMessage(d, id, kListSetSel, static_cast<WPARAM>(index), 0);
}
inline void addItem(HWND d, int id, const std::string& item) {
    SendDlgItemMessage(d, id, kListAddText, 0, reinterpret_cast<LPARAM>(item.c_str()));
}
inline void setSpin(HWND d, int id, int value) {
    SendDlgItemMessage(d, id, kSpinSetValue, static_cast<WPARAM>(value), 0);
}
inline void enable(HWND d, int id, bool on) {
    if (HWND item = GetDlgItem(d, id)) EnableWindow(item, on ? TRUE : FALSE);
}
inline void enableRange(HWND d, int first, int last, bool on) {
    for (int id = first; id <= last; ++id) enable(d, id, on);
}
inline bool checked(HWND d, int id) {
    return IsDlgButtonChecked(d, id) == 1;
}
inline void check(HWND d, int id, bool on) {
    CheckDlgButton(d, id, on ? 1 : 0);
}

// A combo's or an edit's text as 16-bit units, at most `max` of them.
HString comboHText(HWND d, int id, std::size_t max);
HString editHText(HWND d, int id, std::size_t max);
// A combo's text set from 16-bit units.
void setComboHText(HWND d, int id, HStringView text);
// Puts a text at the top of a history combo, once, keeping `count` entries.
void pushHistory(HWND d, int id, const HString& text, int count);
// A child window of `className` laid over a template's frame (a sample
// painted by its class's procedure), with `childId` as its control id and
// `style` added; null without the frame.
HWND windowOverFrame(HWND d, int frameId, const char* className, int childId = -1,
                     DWORD style = 0);

// A grid sample's paint: the client filled with `paper`, then `draw` given
// the context, one pixel's logical size, the client's logical width and a
// cell's logical width and height for `columns` by `rows` cells.
struct GridPaint {
    HDC dc;
    int px;
    std::int32_t width, cellW, cellH;
};
void paintCellGrid(HWND grid, int columns, int rows, COLORREF paper,
                   const std::function<void(const GridPaint&)>& draw);
// One character drawn in the middle of a square cell of `size` (logical
// units) whose top left is (left, top), three quarters of the cell high.
void drawCellChar(HDC dc, HChar c, std::int32_t left, std::int32_t top, std::int32_t size);

}  // namespace dlg
