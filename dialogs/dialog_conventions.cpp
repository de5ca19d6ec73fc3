/*
 * Runs dialogs from the current resource module and gives their procedures shared answers and
 * control helpers. A launcher hands over a record pointer; the procedure can offer common messages
 * to Dlg_AnswerStandard and button ids to Dlg_EndOrHelp, and handles itself whatever these
 * decline. Expansion states are read from an INI file before a run and written back after it,
 * while the invoke mode is the one value kept in memory between calls.
 */
#include "dialogs/dialog_conventions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/ini_access.h"
#include "platform/instance/atom_table.h"
#include "platform/resources/res_module.h"
#include "platform/trace.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/help.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/window.h"

// The record travels as a bare pointer, so it must live until the end value comes back; a
// launcher's local will do, since the call is modal.
int Dlg_RunModal(int templateId, HWND owner, DLGPROC proc, void* record) {
    return L20_DialogBoxParam(L20_CurrentResModule(), templateId, owner, proc,
                              reinterpret_cast<LPARAM>(record));
}

int Dlg_ExtendState(const char* extendKey, int defaultState) {
    return L20_GetIniInt(kDlgExtendSection, extendKey, defaultState, kDlgConfigFile);
}

void Dlg_SetExtendState(const char* extendKey, int state) {
    L20_WriteIniInt(kDlgExtendSection, extendKey, state, kDlgConfigFile);
}

int Dlg_ExtendAllStates(int mode) {
    bool anyOpen = false, anyClosed = false;
    // The program's settings and the suite's, where the states of the
    // suite's own dialogs are kept.
    for (std::string_view file : {std::string_view(kDlgConfigFile), std::string_view("ZAM.INI")})
        for (const std::string& key : L20_GetIniKeys(kDlgExtendSection, file)) {
            // Keys are written to the file they came from. Only keys already present are reached,
            // so a dialog without one still opens in its default state.
            if (mode == 0 || mode == 1) {
                L20_WriteIniInt(kDlgExtendSection, key, mode == 0 ? 1 : 0, file);
                continue;
            }
            (L20_GetIniInt(kDlgExtendSection, key, 0, file) != 0 ? anyOpen : anyClosed) = true;
        }
    if (mode != 2) return mode;
    // The answer is the stored value, not the mode that sets it: all open gives 1, though mode 0
    // opens them. States 1, 1, 0 set both flags and give 2; without keys neither is set, which
    // gives 2 as well.
    if (anyOpen && !anyClosed) return 1;
    if (anyClosed && !anyOpen) return 0;
    return 2;
}

int Dlg_RunExpandable(int templateId, const char* extendKey, int defaultState, HWND owner,
                      DLGPROC proc, void* record) {
    int state = Dlg_ExtendState(extendKey, defaultState);
    // The box gets the state's address, so the value it leaves there is saved, after Cancel too.
    const int result = L20_DialogBoxExt(L20_CurrentResModule(), templateId, owner, proc,
                                        reinterpret_cast<LPARAM>(record), &state);
    Dlg_SetExtendState(extendKey, state);
    return result;
}

namespace {
// Nothing here clears it when a dialog ends, so whoever sets it must set 0 again, or later dialogs
// read the old mode.
int g_invokeMode = 0;
}  // namespace

void Toolbar_SetInvokeMode(int mode) {
    g_invokeMode = mode;
}

int Toolbar_GetInvokeMode() {
    return g_invokeMode;
}

void Dlg_ShowHelp(HWND dialog, const char* topicKey) {
    L20_WinHelp(dialog, kDlgHelpFile, HELP_KEY, topicKey);
}

LRESULT Dlg_EndOrHelp(HWND dialog, int id, const char* topicKey, int cancelValue) {
    if (id == IDCANCEL) {
        L20_EndDialog(dialog, cancelValue);
        return 1;
    }
    if (id == IDHELP) {
        Dlg_ShowHelp(dialog, topicKey);
        return 1;
    }
    return 0;
}

LRESULT Dlg_AnswerTooltip(HWND dialog, WPARAM controlId, std::span<const DlgTooltip> table) {
    if (!IsWindow(dialog) || GetActiveWindow() != dialog) return 0;
    const auto row = std::find_if(table.begin(), table.end(), [controlId](const DlgTooltip& t) {
        return static_cast<WPARAM>(t.controlId) == controlId;
    });
    if (row == table.end()) return 0;
    char text[kDlgTooltipMaxBytes + 1];
    if (L20_LoadResString(L20_CurrentResModule(), row->textId, text, sizeof text) <= 0) return 0;
    return L20_GlobalAddAtom(text);
}

bool Dlg_ListContextMenu(HWND dialog, int listId, WPARAM list, LPARAM screenPos,
                         std::span<const DlgListMenuItem> items) {
    HWND control = GetDlgItem(dialog, listId);
    if (!control || reinterpret_cast<HWND>(list) != control) return false;
    const bool empty = SendMessage(control, kListCount, 0, 0) <= 0;
    HMENU menu = CreatePopupMenu();
    for (const DlgListMenuItem& item : items) {
        // The menu names the command as its button does, without the dots.
        std::string text = Ui_WindowText(GetDlgItem(dialog, item.buttonId));
        while (!text.empty() && text.back() == '.') text.pop_back();
        AppendMenu(menu, item.needsItems && empty ? MF_GRAYED : MF_ENABLED,
                   static_cast<UINT_PTR>(item.menuId), text.c_str());
    }
    // TPM_RETURNCMD hands back the id instead of posting a command, so the menu can be destroyed
    // before the command runs. Dismissing the menu gives 0, so no item can use 0 as its id.
    const UINT chosen = TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, GET_X_LPARAM(screenPos),
                                       GET_Y_LPARAM(screenPos), 0, dialog, nullptr);
    DestroyMenu(menu);
    if (chosen != 0) SendMessage(dialog, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    // True even when nothing was chosen, because the message belonged to this list.
    return true;
}

LRESULT Dlg_AnswerContextHelp(WPARAM size, LPARAM buffer, std::string_view key) {
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0) return 0;
    // A key of 5 bytes in a buffer of 8 gets a zero at index 5; in a buffer of 5 it gets none.
    // Both answer 5, so the reader must go by the count.
    const std::size_t n = std::min<std::size_t>(key.size(), size);
    std::memcpy(out, key.data(), n);
    if (n < size) out[n] = '\0';
    return static_cast<LRESULT>(n);
}

void Dlg_TrackActive(HWND dialog, WPARAM activateWParam) {
    if (LOWORD(activateWParam) == WA_INACTIVE)
        L20_ClearActiveModeless(dialog);
    else
        L20_SetActiveModeless(dialog);
}

// The optional keeps an answer of 0 apart from no answer. A message whose table, key or tracking
// flag the dialog did not give stays unanswered.
std::optional<LRESULT> Dlg_AnswerStandard(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                          const DlgStandard& standard) {
    if (message == WM_ACTIVATE && standard.tracksActive) {
        Dlg_TrackActive(dialog, wParam);
        return 0;
    }
    if (message == kDlgTooltipRequest && !standard.tooltips.empty())
        return Dlg_AnswerTooltip(dialog, wParam, standard.tooltips);
    if (message == kDlgContextHelpKey && standard.contextHelpKey)
        return Dlg_AnswerContextHelp(wParam, lParam, standard.contextHelpKey);
    return std::nullopt;
}

MessageBoxRequest Dlg_BoxRequest(std::span<const int> buttonTextIds) {
    MessageBoxRequest request;
    const std::size_t count = std::min<std::size_t>(
        buttonTextIds.size(), static_cast<std::size_t>(kMessageBoxMaxButtons));
    request.pairFlag = count > 1 ? 1 : 0;
    request.buttonCount = static_cast<std::int32_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        L20_LoadResString(L20_CurrentResModule(), buttonTextIds[i], request.buttons[i],
                          sizeof request.buttons[i]);
    request.helpRoutine = L20_WinHelpContext;
    request.helpFile = kDlgHelpFile;
    request.helpCommand = 1;
    request.helpContext = 0;
    return request;
}

void Dlg_TraceEnter(const char* routine) {
    L20_DebugTrace(std::string("enter ") + routine + "()\n");
}

void Dlg_TraceExit(const char* routine) {
    L20_DebugTrace(std::string("exit ") + routine + "()\n");
}

namespace dlg {

namespace {

// With max 40 the buffer has 41 units and the control is told 41. The last unit is then forced to
// zero, so the text ends inside the buffer even if the control filled it.
HString unitsOf(HWND d, int id, UINT message, std::size_t max) {
    std::vector<HChar> buf(max + 1, 0);
    SendDlgItemMessage(d, id, message, static_cast<WPARAM>(max + 1),
                       reinterpret_cast<LPARAM>(buf.data()));
    buf[max] = 0;
    return HString(buf.data());
}

}  // namespace

HString comboHText(HWND d, int id, std::size_t max) {
    return unitsOf(d, id, kComboGetHText, max);
}

HString editHText(HWND d, int id, std::size_t max) {
    return unitsOf(d, id, kEditGetHText, max);
}

void setComboHText(HWND d, int id, HStringView text) {
    // The view may lack an ending zero and the message carries only a pointer, so a terminated
    // copy is sent.
    const HString z(text);
    SendDlgItemMessage(d, id, kComboSetHText, 0, reinterpret_cast<LPARAM>(z.c_str()));
}

void pushHistory(HWND d, int id, const HString& text, int count) {
    if (text.empty()) return;
    HWND combo = GetDlgItem(d, id);
    const std::string utf8 = Code_HStrToUtf8(text);
    // The search takes UTF-8, the insertion 16-bit units. The old row is deleted before the text
    // goes on top, since inserting first would shift the index found here.
    const auto old = SendMessage(combo, kHistoryFind, 0, reinterpret_cast<LPARAM>(utf8.c_str()));
    if (old >= 0) SendMessage(combo, kListDelete, static_cast<WPARAM>(old), 0);
    SendMessage(combo, kHistoryPutHText, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // With count 2, pushing C on A, B gives C, A, B, and row 2 is deleted.
    while (SendMessage(combo, kListCount, 0, 0) > count)
        SendMessage(combo, kListDelete, static_cast<WPARAM>(count), 0);
}

HWND windowOverFrame(HWND d, int frameId, const char* className, int childId, DWORD style) {
    const HWND frame = GetDlgItem(d, frameId);
    if (!frame) return nullptr;
    RECT r{};
    GetWindowRect(frame, &r);
    // The frame's rectangle is in screen pixels, but a child is placed in the dialog's client
    // pixels. One pixel stays free on each side: a frame 100 wide gives a child 98 wide, and a
    // frame under 2 gives 0, not a negative size.
    POINT topLeft{r.left, r.top};
    ScreenToClient(d, &topLeft);
    return CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE | style, topLeft.x + 1,
                          topLeft.y + 1, std::max(0, static_cast<int>(r.right - r.left) - 2),
                          std::max(0, static_cast<int>(r.bottom - r.top) - 2), d,
                          ChildIdMenu(childId), nullptr, nullptr);
}

void paintCellGrid(HWND grid, int columns, int rows, COLORREF paper,
                   const std::function<void(const GridPaint&)>& draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(grid, &ps);
    if (dc) {
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(grid, &client);
        L20_DcFillRect(dc, DcRect{0, 0, client.right * px, client.bottom * px}, paper);
        // Dividing before scaling keeps cells on whole pixels: 100 pixels in 7 columns with px 15
        // give cellW 14 * 15 = 210, with 2 pixels left over. Neither columns nor rows may be 0.
        draw(GridPaint{dc, px, client.right * px, client.right / columns * px, client.bottom / rows * px});
    }
    EndPaint(grid, &ps);
}

void drawCellChar(HDC dc, HChar c, std::int32_t left, std::int32_t top, std::int32_t size) {
    DcFontSet fonts;
    // A size of 40 gives a font of 30, x at left + 5 and y at top + 30. The side margin comes from
    // the font size, not from a measured character width.
    fonts.size = size * 3 / 4;
    L20_DcSetFonts(dc, fonts);
    const HChar one[1] = {c};
    const std::int32_t xs[1] = {left + (size - fonts.size) / 2};
    L20_DcTextOut(dc, top + size * 3 / 4, one, xs);
}

}  // namespace dlg
