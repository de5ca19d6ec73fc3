// The preview's dialog: opening over the work area, its buttons and their
// commands, the modes, the grid chooser and the status line.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/shortcut_keys.h"
#include "dialogs/dialog_conventions.h"
#include "files/actions/file_params.h"
#include "files/native/passwords.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/find.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/page_setup.h"
#include "model/tools_link.h"
#include "model/view_link.h"
#include "platform/draw/print_output.h"
#include "platform/errors.h"
#include "platform/instance/atom_table.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/window.h"
#include "print/labels/label_paper.h"
#include "print/preview/grid_chooser.h"
#include "print/preview/preview.h"
#include "print/preview/preview_internal.h"
#include "print/preview/preview_pages.h"
#include "print/print_job.h"
#include "print/print_settings.h"

namespace {

constexpr int kTemplate = RES_DIALOG(539);
constexpr int kTitle = RES_TEXT(9330);
constexpr int kPaperNames = RES_TEXT(5240);  // + the page set-up's paper kind
constexpr int kUnknownPaper = RES_TEXT(5987);
constexpr int kStatusSingle = RES_TEXT(9300);
constexpr int kStatusPages = RES_TEXT(5897);
constexpr int kStatusRange = RES_TEXT(5898);
constexpr int kStatusPaper = RES_TEXT(5899);
constexpr const char* kHelpKey = "PRINT_PREVIEW_INPUT";
constexpr const char* kContextHelpKey = "JWDW_CHELP_PREVIEW";
constexpr UINT kMsgTooltip = 1456;
constexpr UINT kMsgFocusPage = 2081;
constexpr int kButtonRow = 50;  // pixels above the frame's border area
constexpr int kStatusHeight = 24;
constexpr int kStatusInset = 6;  // pixels between the dialog's edge and the status text

// The buttons: command, bitmap, tooltip text, the action whose key the
// tooltip shows, and whether the button stays pressed while its mode is on.
struct Button {
    int id;
    int bitmap;
    int tooltip;
    int keyAction;
    bool toggle;
};
constexpr Button kButtons[] = {
    {kPvPrint, RES_BITMAP(246), RES_TEXT(5510), 93, false},
    {kPvPrinterSetup, RES_BITMAP(248), RES_TEXT(5511), 251, false},
    {kPvPageSetup, RES_BITMAP(243), RES_TEXT(5512), 241, false},
    {kPvGuides, RES_BITMAP(244), RES_TEXT(5513), 487, true},
    {kPvPaper, RES_BITMAP(247), RES_TEXT(5514), 486, true},
    {kPvZoomIn, RES_BITMAP(249), RES_TEXT(5515), 499, false},
    {kPvZoomOut, RES_BITMAP(250), RES_TEXT(5516), 500, false},
    {kPvMultiPage, RES_BITMAP(237), RES_TEXT(5517), 497, true},
    {kPvFirstPage, RES_BITMAP(242), RES_TEXT(5518), 490, false},
    {kPvLastPage, RES_BITMAP(240), RES_TEXT(5519), 492, false},
    {kPvGoToPage, RES_BITMAP(239), RES_TEXT(5520), 498, false},
    {kPvChooseGrid, RES_BITMAP(245), RES_TEXT(5521), 497, false},
    {kPvCloseButton, RES_BITMAP(238), RES_TEXT(5522), 496, false},
    {kPvFacing, RES_BITMAP(424), RES_TEXT(5523), 583, true},
    {kPvHelp, RES_BITMAP(241), RES_TEXT(5524), 211, false},
};

PreviewPages g_pages;
int g_linked = 0;                       // linked documents read in while the preview runs
std::vector<std::string> g_shownPaths;  // the documents of the chain shown so far
Document* g_startDoc = nullptr;         // the document the preview began with

// Fills the %d and %s markers of a resource format in order; %% is a %.
std::string fillFormat(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        const char c = format[++i];
        if (c == '%') {
            out += '%';
        } else if ((c == 'd' || c == 's') && next != args.end()) {
            out += *next++;
        }
    }
    return out;
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

std::string number(std::int64_t n) {
    return std::to_string(n);
}

HWND dialog() {
    return Preview_State().dialog;
}

void enableButtons() {
    const PreviewState& s = Preview_State();
    HWND d = s.dialog;
    dlg::enable(d, kPvZoomIn, s.zoom < kPreviewZoomMax);
    dlg::enable(d, kPvZoomOut, s.zoom > kPreviewZoomMin);
    dlg::enable(d, kPvFacing,
                s.multiPage && s.gridColumns == 2 && s.gridRows == 1 && !s.labelPreview);
    // Buttons of modes show whether the mode is on.
    CheckDlgButton(d, kPvGuides, s.marginGuides ? 1 : 0);
    CheckDlgButton(d, kPvPaper, s.paperView ? 1 : 0);
    CheckDlgButton(d, kPvMultiPage, s.multiPage ? 1 : 0);
    CheckDlgButton(d, kPvFacing, Preview_Facing(s) ? 1 : 0);
}

// --- The status line -----------------------------------------------------------------------

void queryPrinter() {
    PreviewState& s = Preview_State();
    PrintSettingsRec settings;
    Print_LoadSettings(s.doc, &settings);
    s.scaleAcross = static_cast<std::int32_t>(settings.scaleAcross);
    s.scaleDown = static_cast<std::int32_t>(settings.scaleDown);
    std::int32_t w = 0, h = 0;
    const std::string printer = Print_Text(settings.printer);
    const bool landscape = (settings.landscape & 1) != 0;
    bool known = false;
    if (settings.outputFile[0]) {
        // A PDF file's sheet is the one the settings give it (the
        // document's own paper), as the job will print it.
        w = landscape ? settings.sheetHeight : settings.sheetWidth;
        h = landscape ? settings.sheetWidth : settings.sheetHeight;
        known = w > 0 && h > 0;
    } else if (!printer.empty()) {
        known = L20_PrinterPaper(printer, &w, &h) != -1 && w > 0 && h > 0;
    }
    L20_SetError(0);
    if (known) {
        s.paperWidth = landscape ? h : w;
        s.paperHeight = landscape ? w : h;
        s.paperOrientation = landscape ? 1 : 0;
        // The print server tells a queue's paper by its size only.
        s.paperBySizeOnly = 1;
        s.printerPaperName =
            fillFormat("%d x %d mm", {number(std::lround(s.paperWidth * 25.4 / 1800)),
                                      number(std::lround(s.paperHeight * 25.4 / 1800))});
    } else {
        s.paperWidth = s.paperHeight = 0;
        s.printerPaperName = resText(kUnknownPaper);
    }
    s.setupPaperName = resText(kPaperNames + s.doc->info.pageSetup[kPsPaperKind]);
}

std::string statusText() {
    const PreviewState& s = Preview_State();
    const PreviewPages& pages = g_pages;
    const std::string count = number(pages.count());
    if (s.paperView)
        return fillFormat(resText(kStatusPaper),
                          {number(pages.numberOf(s.firstPage)), count, s.setupPaperName,
                           s.printerPaperName, number(s.scaleAcross), number(s.scaleDown)});
    if (s.multiPage) {
        if (pages.count() > 2) {
            std::int32_t first = Preview_ScreenStart(s, pages, s.firstPage);
            std::int32_t last = first + Preview_ScreenSize(s) - 1;
            if (Preview_Facing(s)) {
                const PreviewPages::Slots spread = pages.slotsOf(first);
                first = spread.left >= 0 ? spread.left : spread.right;
                last = spread.right >= 0 ? spread.right : spread.left;
            }
            last = std::min(last, pages.last());
            return fillFormat(
                resText(kStatusRange),
                {number(pages.numberOf(s.currentPage)), number(pages.numberOf(first)),
                 number(pages.numberOf(last)), count, s.setupPaperName, s.printerPaperName});
        }
        return fillFormat(resText(kStatusPages), {number(pages.numberOf(s.currentPage)), count,
                                                  s.setupPaperName, s.printerPaperName});
    }
    return fillFormat(resText(kStatusSingle),
                      {number(pages.numberOf(s.firstPage)), count, s.setupPaperName,
                       s.printerPaperName, number(s.zoom)});
}

// --- Layout of the dialog ------------------------------------------------------------------------

void placeChildren(HWND d) {
    RECT client{};
    GetClientRect(d, &client);
    const int w = client.right, h = client.bottom;
    if (HWND border = GetDlgItem(d, kPvBorder))
        MoveWindow(border, 0, kButtonRow, w, std::max(h - kButtonRow - 26, 0), TRUE);
    // The status text sits a little in from the dialog's edges, centred
    // down its strip: the control draws its text from its own corner.
    if (HWND status = GetDlgItem(d, kPvStatus)) {
        const int line = std::min(Ui_FontHeight() + 2, kStatusHeight);
        MoveWindow(status, kStatusInset,
                   std::max(h - kStatusHeight + (kStatusHeight - line) / 2, 0),
                   std::max(w - 2 * kStatusInset, 0), line, TRUE);
    }
    if (HWND frame = GetDlgItem(d, kPvFrame))
        MoveWindow(frame, 2, kButtonRow + 2, std::max(w - 4, 0), std::max(h - kButtonRow - 30, 0),
                   TRUE);
}

void giveButtonsBitmaps(HWND d) {
    const ResModule* module = L20_CurrentResModule();
    for (const Button& b : kButtons) {
        ButtonImageRequest request;
        request.bitmap = Res_FindBitmap(module, b.bitmap);
        request.flags = b.toggle ? kImageToggle : 0;
        if (request.bitmap)
            SendDlgItemMessage(d, b.id, kBtnSetImage, 0, reinterpret_cast<LPARAM>(&request));
    }
}

std::string tooltipOf(int id) {
    for (const Button& b : kButtons) {
        if (b.id != id) continue;
        std::string text = resText(b.tooltip);
        std::string key;
        if (Key_ActionKeyText(b.keyAction, &key) && !key.empty()) text += "\t" + key;
        return text;
    }
    return {};
}

// --- Opening and closing ------------------------------------------------------------------------

// A label document shows its sheet's grid of labels; the grid in force
// before comes back when the preview closes.
void takeLabelGrid() {
    PreviewState& s = Preview_State();
    LabelDocLayout labels;
    if (Label_GetCurrentLayout(s.doc, &labels) != 1) return;
    s.keptMultiPage = s.multiPage;
    s.keptColumns = s.gridColumns;
    s.keptRows = s.gridRows;
    s.multiPage = 1;
    s.gridColumns = std::max(labels.columns, 1);
    s.gridRows = std::max(labels.rows, 1);
    s.labelPreview = 1;
    s.facingPages = 0;
    s.paperView = 0;
    s.firstPage = Preview_ScreenStart(s, g_pages, s.currentPage);
}

void restoreGrid() {
    PreviewState& s = Preview_State();
    if (!s.labelPreview) return;
    s.multiPage = s.keptMultiPage;
    s.gridColumns = s.keptColumns;
    s.gridRows = s.keptRows;
    s.labelPreview = 0;
}

int onInit(HWND d) {
    PreviewState& s = Preview_State();
    s.dialog = d;
    if (!Preview_RegisterClasses()) return 0;
    Document& doc = *s.doc;
    SetWindowText(d, fillFormat("%s - %s", {resText(kTitle), doc.info.path}).c_str());
    HWND docWindow = GetAncestorTopLevel(static_cast<HWND>(doc.screen.window));
    Ui_SetFramePlacement(d, Ui_WorkAreaAt(docWindow));
    RECT client{};
    GetClientRect(d, &client);
    HWND frame = CreateWindowEx(0, "DisplayFrameClass", "", WS_CHILD | WS_VISIBLE, 2,
                                kButtonRow + 2, std::max<int>(client.right - 4, 1),
                                std::max<int>(client.bottom - kButtonRow - 30, 1), d,
                                ChildIdMenu(kPvFrame), nullptr, nullptr);
    if (!frame) return 0;
    placeChildren(d);
    giveButtonsBitmaps(d);

    s.startPath = doc.info.path;
    g_startDoc = &doc;
    g_linked = 0;
    g_shownPaths = {doc.info.path};
    DocFile_SetPresetPassword(doc.info.password.view());
    // Printing hides the fields' guides: the pages are counted as they
    // print, after that.
    Print_Prepare(doc, ChainMode::kPreview, nullptr);
    s.modeBefore = doc.edit.mode;
    Block_SetMarkMode(3);
    Preview_ForgetPages();

    Caret_ScrollIntoViewEx(1, 0);
    Layout_Paginate(-1, Interruptible::kNo);
    Caret_ScrollIntoViewEx(1, 0);
    Preview_ReadPages();
    s.firstPage = s.currentPage = std::clamp(doc.caret.pos.page, 0, g_pages.last());
    s.framedPage = -1;
    s.scrollPos = 0;
    queryPrinter();
    takeLabelGrid();

    enableButtons();
    Preview_SetupScrollBars();
    Preview_WriteStatus(false);
    SetFocus(s.pageWindow);
    L20_SetActiveModeless(d);
    return 1;
}

// The documents read in for the preview go; the one it began with is
// current again.
void dropLinked() {
    for (; g_linked > 0; --g_linked) Doc_PopTemp();
    Preview_State().doc = g_startDoc;
    Preview_ForgetPages();
}

void finish(HWND d, int answer) {
    PreviewState& s = Preview_State();
    Preview_CloseChooser();
    restoreGrid();
    Print_Finish(*s.doc, ChainMode::kPreview, nullptr);
    dropLinked();
    if (g_curDoc == g_startDoc) Block_SetMarkMode(s.modeBefore);
    L20_ClearActiveModeless(d);
    L20_EndDialog(d, answer);
}

// Close and go to the page shown: in the document now shown, which is
// opened in a window of its own when the preview read it from its link.
void closeAtPage(HWND d) {
    PreviewState& s = Preview_State();
    const std::string path = s.doc->info.path;
    const std::int32_t page = s.currentPage;
    const bool linked = g_linked > 0;
    finish(d, 0);
    if (linked) {
        FileOpenParams open;
        Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
        Params_SetText(open.fileName, path);
        open.options = kOpenNewWindow;
        open.openWord |= kOpenPresetPassword;
        Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
        if (!Cmd_GetLastResult() || g_docInfo->path != path) return;
        Layout_Paginate(-1, Interruptible::kNo);
    }
    Caret_GoToPage(page);
}

// --- Modes -------------------------------------------------------------------------------------

void setMultiPage(bool on) {
    PreviewState& s = Preview_State();
    s.paperView = 0;
    s.multiPage = on ? 1 : 0;
    s.firstPage = on ? Preview_ScreenStart(s, g_pages, s.currentPage) : s.currentPage;
}

void changeMode(int command) {
    PreviewState& s = Preview_State();
    switch (command) {
        case kPvGuides:
            s.marginGuides = !s.marginGuides;
            break;
        case kPvPaper:
            s.paperView = !s.paperView;
            if (s.paperView) {
                s.multiPage = 0;
                s.firstPage = s.currentPage;
            }
            break;
        case kPvMultiPage:
        case kPvMultiPageKey:
            setMultiPage(!s.multiPage);
            break;
        case kPvFacing:
            if (!s.multiPage || s.gridColumns != 2 || s.gridRows != 1 || s.labelPreview) return;
            s.firstPage = s.currentPage = Preview_ScreenStart(s, g_pages, s.firstPage);
            s.facingPages = !s.facingPages;
            break;
        default:
            return;
    }
    enableButtons();
    Preview_SetupScrollBars();
    Preview_RepaintPages();
}

// The chooser's choice: a grid, or one page.
void chooseGrid(int columns, int rows) {
    PreviewState& s = Preview_State();
    if (columns == 1 && rows == 1) {
        if (s.multiPage) changeMode(kPvMultiPage);
        return;
    }
    s.gridColumns = std::max(columns, 1);
    s.gridRows = std::max(rows, 1);
    if (columns != 2 || rows != 1) s.facingPages = 0;
    setMultiPage(true);
    enableButtons();
    Preview_SetupScrollBars();
    Preview_RepaintPages();
}

void openChooser(HWND d) {
    PreviewState& s = Preview_State();
    if (s.chooserOpen) return;
    RECT button{};
    GetWindowRect(GetDlgItem(d, kPvChooseGrid), &button);
    s.chooser = Picker_OpenGridChooser(d, kPvChooseGrid, button.left, button.bottom);
    if (!s.chooser) return;
    s.chooserOpen = 1;
    // The chooser's own loop: it ends when the chooser closes.
    Ui_RunModalLoop(nullptr, nullptr, [] { return !IsWindow(Preview_State().chooser); });
    s.chooserOpen = 0;
    s.chooser = nullptr;
    if (IsWindow(s.pageWindow)) SetFocus(s.pageWindow);
}

// --- Paging
// ---------------------------------------------------------------------------------------

// On past the last page: the next document of the chain.
bool openNextDocument(HWND d) {
    PreviewState& s = Preview_State();
    Print_Finish(*s.doc, ChainMode::kPreview, nullptr);
    // A chain that comes back on itself ends at its last new document.
    Document* next = Print_OpenLinkedNext(*s.doc, g_shownPaths);
    if (!next) {
        Print_Prepare(*s.doc, ChainMode::kPreview, nullptr);
        return false;
    }
    ++g_linked;
    s.doc = next;
    g_shownPaths.push_back(next->info.path);
    Block_SetMarkMode(3);
    Print_Prepare(*next, ChainMode::kPreview, nullptr);
    Caret_ScrollIntoViewEx(1, 0);
    Preview_ReadPages();
    Preview_ForgetPages();
    SetWindowText(d, fillFormat("%s - %s", {resText(kTitle), next->info.path}).c_str());
    s.firstPage = s.currentPage = 0;
    s.framedPage = -1;
    return true;
}

// On past the last page during a merge: the next record, from its first
// page.
bool showNextRecord() {
    if (!g_modelTools->mergeAdvance()) return false;
    Preview_ReadPages();
    Preview_ForgetPages();
    PreviewState& s = Preview_State();
    s.firstPage = s.currentPage = 0;
    s.framedPage = -1;
    return true;
}

void move(HWND d, int command) {
    PreviewState& s = Preview_State();
    int moved =
        Preview_MoveState(s, command, g_pages, Preview_PitchOf(Preview_ViewOf(s.pageWindow)));
    if (moved == kPvPastEnd && g_modelTools->mergeActive())
        moved = showNextRecord() ? kPvScreen : kPvNothing;
    else if (moved == kPvPastEnd)
        moved = openNextDocument(d) ? kPvScreen : kPvNothing;
    if (moved == kPvNothing) return;
    Preview_SetupScrollBars();
    if (moved == kPvCurrentOnly) {
        Preview_MoveFrame();
        Preview_WriteStatus(false);
    } else {
        Preview_RepaintPages();
    }
}

void relayout() {
    PreviewState& s = Preview_State();
    Layout_Paginate(-1, Interruptible::kNo);
    Preview_ReadPages();
    Preview_ForgetPages();
    if (g_pages.last() < s.firstPage) s.firstPage = s.currentPage = g_pages.last();
    s.currentPage = std::min(s.currentPage, g_pages.last());
    queryPrinter();
    Preview_SetupScrollBars();
    Preview_RepaintPages();
}

LRESULT onCommand(HWND d, int id, LPARAM control) {
    PreviewState& s = Preview_State();
    if (id != kPvChooseGrid) Preview_CloseChooser();
    switch (id) {
        case kPvClose:
        case kPvCloseButton:
            finish(d, 0);
            return 1;
        case kPvPrint:
            finish(d, kPreviewPrint);
            return 1;
        case kPvGoToPage:
            closeAtPage(d);
            return 1;
        case kPvPrinterSetup:
            Cmd_Execute(kActPrinterSetup, kRunWithDialog, nullptr, 0);
            queryPrinter();
            Preview_ForgetPages();
            Preview_RepaintPages();
            break;
        case kPvPageSetup:
            // The page set-up's change comes back here as a relayout.
            Cmd_Execute(kActPageSetup, kRunWithDialog, nullptr, 0);
            relayout();
            break;
        case kPvGuides:
        case kPvPaper:
        case kPvMultiPage:
        case kPvMultiPageKey:
        case kPvFacing:
            changeMode(id);
            break;
        case kPvZoomIn:
            Preview_SetZoom(s.zoom + kPreviewZoomStep);
            break;
        case kPvZoomOut:
            Preview_SetZoom(s.zoom - kPreviewZoomStep);
            break;
        case kPvFirstPage:
        case kPvLastPage:
        case kPvPrevPage:
        case kPvNextPage:
        case kPvPrevScreen:
        case kPvNextScreen:
        case kPvButtonPrev:
        case kPvButtonNext:
        case kPvRowUp:
        case kPvRowDown:
            move(d, id);
            break;
        case kPvChooseGrid:
            openChooser(d);
            break;
        case kPvRefresh:
            queryPrinter();
            Preview_ForgetPages();
            Preview_RepaintPages();
            break;
        case kPvRelayout:
            relayout();
            break;
        case kPvHelp:
            Dlg_ShowHelp(d, kHelpKey);
            break;
        default:
            return 0;
    }
    // Commands of the keys and menus give the keyboard back to the pages.
    if (control == 0 && IsWindow(s.pageWindow) && IsWindow(d)) SetFocus(s.pageWindow);
    return 1;
}

LRESULT previewProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG:
            if (!onInit(d)) L20_EndDialog(d, 0);
            return 0;
        case WM_SIZE:
            placeChildren(d);
            return 0;
        case WM_COMMAND:
            return onCommand(d, LOWORD(w), l);
        case WM_NOTIFY: {
            const auto* note = reinterpret_cast<const PickerNotify*>(l);
            if (note && note->id == kPvChooseGrid && note->code == kPickerChosen)
                chooseGrid(LOWORD(static_cast<std::uint32_t>(note->value)),
                           HIWORD(static_cast<std::uint32_t>(note->value)));
            return 1;
        }
        case WM_CLOSE:
            finish(d, 0);
            return 1;
        case WM_ACTIVATE:
            // The grid chooser goes when the preview loses the activation
            // (another program, a window of this one).
            if (LOWORD(static_cast<std::uint64_t>(w)) == WA_INACTIVE) Preview_CloseChooser();
            Dlg_TrackActive(d, w);
            return 0;
        case kMsgTooltip:
        case kDlgTooltipRequest: {
            // Only while the preview is the active window.
            if (GetActiveWindow() != d) return 0;
            const std::string text = tooltipOf(static_cast<int>(w));
            return text.empty() ? 0 : static_cast<LRESULT>(L20_GlobalAddAtom(text));
        }
        case kMsgFocusPage:
            if (IsWindow(Preview_State().pageWindow)) SetFocus(Preview_State().pageWindow);
            return 1;
        case kDlgContextHelpKey:
            return Dlg_AnswerContextHelp(w, l, kContextHelpKey);
        case WM_PALETTECHANGED:
            Preview_RepaintPages();
            return 0;
        default:
            return 0;
    }
}

}  // namespace

const PreviewPages& Preview_CurrentPages() {
    return g_pages;
}

void Preview_ReadPages() {
    std::vector<std::int32_t> numbers;
    const std::int32_t count = Layout_PageCount();
    numbers.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t p = 0; p < count; ++p) numbers.push_back(Print_PageNumberOf(p));
    if (numbers.empty()) numbers.push_back(1);
    g_pages = PreviewPages(std::move(numbers));
}

void Preview_WriteStatus(bool query) {
    HWND d = dialog();
    if (!IsWindow(d)) return;
    if (query) queryPrinter();
    SetDlgItemText(d, kPvStatus, statusText().c_str());
}

void Preview_SetZoom(std::int32_t zoom) {
    PreviewState& s = Preview_State();
    zoom = std::clamp(zoom, kPreviewZoomMin, kPreviewZoomMax);
    // A view switched off shows the change even at an unchanged zoom.
    const bool viewChanged = s.paperView || s.multiPage;
    s.paperView = 0;
    if (s.multiPage) {
        s.multiPage = 0;
        s.firstPage = s.currentPage;
    }
    const bool changed = zoom != s.zoom;
    s.zoom = zoom;
    enableButtons();
    if (!changed && !viewChanged) return;
    Preview_SetupScrollBars();
    SendMessage(s.frame, kPvRepaintZoom, 0, 0);
}

void Preview_CloseChooser() {
    PreviewState& s = Preview_State();
    if (s.chooserOpen && IsWindow(s.chooser)) DestroyWindow(s.chooser);
}

void Preview_Command(int command) {
    HWND d = dialog();
    if (IsWindow(d)) SendMessage(d, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

PreviewState& Preview_State() {
    static PreviewState state;
    return state;
}

bool Preview_IsOpen() {
    return IsWindow(Preview_State().dialog) != 0;
}

int Preview_Run(Document& doc) {
    if (Preview_IsOpen()) return 0;
    PreviewState& s = Preview_State();
    s.doc = &doc;
    HWND owner = GetAncestorTopLevel(static_cast<HWND>(doc.screen.window));
    const int answer = L20_DialogBoxParam(L20_CurrentResModule(), kTemplate, owner, previewProc, 0);
    s.dialog = s.frame = s.pageWindow = nullptr;
    s.doc = nullptr;
    Preview_ForgetPages();
    DocFile_SetPresetPassword({});
    // Pages the preview drew on the window's measures are drawn anew.
    if (g_curDoc) View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
    return answer == kPreviewPrint ? kPreviewPrint : 0;
}

void Preview_Print() {
    Preview_Command(kPvPrint);
}

void Preview_Refresh() {
    Preview_Command(kPvRefresh);
}

void Preview_Relayout() {
    Preview_Command(kPvRelayout);
}
