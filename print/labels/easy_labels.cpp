// Easy label printing: the dialog, its sheet preview, the logo dialog,
// the remembered settings and printing the sheet.
#include "print/labels/easy_labels.h"

#include <algorithm>
#include <string>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/picture_file_dialog.h"
#include "layout/text/paint_colors.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/keys.h"
#include "platform/ui/menus/menu.h"
#include "platform/ui/window.h"
#include "print/labels/label_dialogs.h"
#include "print/labels/label_drawing.h"
#include "print/labels/label_titles.h"
#include "print/print_job.h"
#include "print/print_settings.h"

namespace {

constexpr int kTemplate = RES_DIALOG(682), kLogoTemplate = RES_DIALOG(685);
constexpr int kText = 1001, kFace = 1002, kSize = 1003, kColour = 1004;
constexpr int kLeftAlign = 1005, kRightAlign = 1007, kTopPos = 1013, kBottomPos = 1015;
constexpr int kPaperList = 1008, kLogoButton = 1009, kFillAll = 1010, kFillSelected = 1011;
constexpr int kClearSelected = 1012, kUseLogo = 1016, kPrinterSetup = 1020, kCrop = 1023;
constexpr int kItemPreview = 100, kSheetPreview = 110;
constexpr int kMenuFillOne = 3202, kMenuFillTo = 3203, kMenuFillFrom = 3204;
// The seven menu ids run from 3201 to 3207 without a gap, because labelMenu works out each entry's
// text from its distance to kMenuFillAll.
constexpr int kMenuClearOne = 3205, kMenuClearTo = 3206, kMenuClearFrom = 3207, kMenuFillAll = 3201;
constexpr int kActPrinterSetup = 251, kActEasyLabels = 520;
constexpr const char* kSection = "Label Paper List";
constexpr const char* kLogoSection = "Label Logo File Name";
constexpr int kLogoFile = 301, kLogoBrowse = 302, kFirstPosition = 303, kLogoMargins = 312;
constexpr int kSameSize = 321, kPercent = 322;
constexpr std::size_t kLogoPathBytes = 260;  // what the picture chooser fills
// Position values in button order: button 303 stores 17, button 307 stores 34 and button 311
// stores 68. logoProc uses the table both to check the right button and to read a click, so its
// order must match the buttons.
constexpr std::int32_t kPositions[9] = {17, 33, 65, 18, 34, 66, 20, 36, 68};
constexpr int kRecentLogos = 7;

std::string resText(int id) {
    const ResModule* res = L20_CurrentResModule();
    return res ? L20_LoadResString(res, id) : std::string();
}

std::string iniText(const char* key, const char* fallback = "") {
    return L20_GetIniString(kSection, key, fallback, kLabelRecentIni);
}
int iniInt(const char* key, int fallback) {
    return L20_GetIniInt(kSection, key, fallback, kLabelRecentIni);
}
void writeInt(const char* key, int value) {
    L20_WriteIniInt(kSection, key, value, kLabelRecentIni);
}

// A picture's size in units (at 96 pixels an inch); false when the file
// is no picture.
bool pictureSize(const std::string& file, std::int32_t* w, std::int32_t* h) {
    int pw = 0, ph = 0;
    ErrorScope scope;
    // The outputs are written after every check has passed, so on false the caller's earlier size
    // stays as it was. The conversion is in whole numbers: 192 pixels give 192 * 1800 / 96 = 3600
    // units.
    if (file.empty() || !L20_ImageFileSize(file, &pw, &ph) || pw <= 0 || ph <= 0) return false;
    *w = pw * 1800 / 96;
    *h = ph * 1800 / 96;
    return true;
}

// Both ends count and may come in either order, so inRange(3, 5, 2) is true. Shift-clicking above
// the anchor depends on this.
bool inRange(std::int32_t index, std::int32_t from, std::int32_t to) {
    return index >= std::min(from, to) && index <= std::max(from, to);
}

// Rows and columns count from 1, the index from 0. With 3 columns, row 2 and column 3 give (2 - 1)
// * 3 + 2 = 5. The result is compared with places in the item list, so that list has to run row by
// row.
std::int32_t indexOf(const EasyLabelState& s, std::int32_t row, std::int32_t column) {
    return (row - 1) * std::max(s.paper.columns, 1) + (column - 1);
}

// --- The dialog ---------------------------------------------------------------------------

struct Dialog {
    // Belongs to the caller of Label_EasyDialog. The dialog edits it in place, so changes to the
    // labels remain there even when the dialog is not ended with OK.
    EasyLabelState* s = nullptr;
    std::vector<LabelPaper> recent;
    int paperSelection = 0;
    HWND itemPreview = nullptr, sheetPreview = nullptr;
    // Set while showItem loads the controls. command() ignores notifications meanwhile, as they
    // would otherwise be taken for the user's edits and written back into the item halfway
    // through.
    bool filling = false;
    bool quickSheet = false;  // redraw frames only
    // Keeps the logo's file name while the logo is switched off, since switching it off clears the
    // name in the current item.
    std::string rememberedLogo;
};
// The window procedures reach the dialog's state through this pointer. It is valid while
// Label_EasyDialog runs, and the preview procedures check it for null before use.
Dialog* g_dlg = nullptr;
// Outlives the dialog, so the next one in the same run opens on the same place in the paper list.
int g_paperSelection = 0;

void layOut(LabelItem& item) {
    Label_LayoutText(item, g_dlg->s->hasPaper ? &g_dlg->s->paper : nullptr);
}

void redrawSheet(bool framesOnly) {
    if (!g_dlg->sheetPreview) return;
    // The flag is picked up by the sheet's next WM_PAINT. The background is not erased, so a
    // frames-only paint can leave the labels' contents standing.
    g_dlg->quickSheet = framesOnly;
    InvalidateRect(g_dlg->sheetPreview, nullptr, FALSE);
}

void redrawItem() {
    if (g_dlg->itemPreview) InvalidateRect(g_dlg->itemPreview, nullptr, FALSE);
}

void updateButtons(HWND d) {
    const EasyLabelState& s = *g_dlg->s;
    const bool any = !s.items.empty();
    const bool selected = std::any_of(s.items.begin(), s.items.end(), [](const LabelItem& i) { return i.selected; });
    // Filling all needs a sheet with labels, while the other two buttons need at least one
    // selected label.
    dlg::enable(d, kFillAll, any);
    dlg::enable(d, kFillSelected, selected);
    dlg::enable(d, kClearSelected, selected);
}

LRESULT itemPreviewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT && g_dlg) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT c{};
        GetClientRect(hwnd, &c);
        if (dc)
            Label_DrawItemPreview(dc, c.right, c.bottom, g_dlg->s->hasPaper ? &g_dlg->s->paper : nullptr,
                                  g_dlg->s->current);
        // EndPaint runs even when no context was given, because BeginPaint and EndPaint must come
        // in pairs.
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// Runs the right-click menu for one label. The clicked label is shown as the sole selection while
// the menu is open, the earlier selection is put back, and the choice is then sent to the dialog
// as a command carrying the label's row and column.
void labelMenu(HWND d, HWND hwnd, std::int32_t row, std::int32_t column, LPARAM l) {
    EasyLabelState& s = *g_dlg->s;
    // Only the clicked label is selected while the menu shows.
    std::vector<bool> kept;
    for (LabelItem& i : s.items) {
        kept.push_back(i.selected);
        i.selected = i.row == row && i.column == column;
    }
    redrawSheet(true);
    HMENU menu = CreatePopupMenu();
    // A 0 stands for the separator between the fill and the clear entries.
    const int entries[] = {kMenuFillAll, kMenuFillOne, kMenuFillTo, kMenuFillFrom, 0,
                           kMenuClearOne, kMenuClearTo, kMenuClearFrom};
    for (const int id : entries) {
        if (id == 0) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // Texts 6480-6486 name the entries in this order.
        const int text = RES_TEXT(6480) + (id - kMenuFillAll);
        // As an example, id 3205 takes text 6480 + (3205 - 3201) = 6484.
        AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(id), resText(text).c_str());
    }
    POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    ClientToScreen(hwnd, &at);
    // With TPM_RETURNCMD the chosen id comes back as the result instead of being sent as a
    // command, which lets the label's place be sent with it below. Closing the menu without a
    // choice gives 0.
    const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, d, nullptr);
    DestroyMenu(menu);
    // The selection is restored before the command is sent, so the command works on the user's own
    // selection and not on the temporary one.
    for (std::size_t k = 0; k < s.items.size() && k < kept.size(); ++k) s.items[k].selected = kept[k];
    redrawSheet(true);
    if (chosen) {
        // Sent with a notification code of 0, which command() accepts like EN_CHANGE. A fill then
        // copies the text as it now stands in the field.
        SendMessage(d, WM_COMMAND, kText, 0);  // the text applied first
        s.anchorRow = row;
        s.anchorColumn = column;
        // The row travels in the low word and the column in the high word, the order in which
        // command() unpacks them.
        SendMessage(d, WM_COMMAND, chosen, MAKELPARAM(row, column));
    }
}

LRESULT sheetPreviewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (!g_dlg) return DefWindowProc(hwnd, m, w, l);
    EasyLabelState& s = *g_dlg->s;
    switch (m) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT c{};
            GetClientRect(hwnd, &c);
            if (dc && s.hasPaper)
                Label_DrawSheet(dc, c.right, c.bottom,
                                g_dlg->quickSheet ? LabelSheetMode::kSelection : LabelSheetMode::kItems,
                                s.paper, &s.items);
            // Cleared after one paint, so a repaint that nobody here asked for, such as after the
            // window was covered, draws the labels in full.
            g_dlg->quickSheet = false;
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            if (!s.hasPaper) return 0;
            HDC dc = L20_DcCreate(hwnd, 0);
            std::int32_t row = 0, column = 0;
            const bool hit = Label_HitTest(dc, s.paper, GET_X_LPARAM(l), GET_Y_LPARAM(l), &row, &column);
            L20_DcDestroy(dc);
            if (!hit) return 0;
            HWND d = GetParent(hwnd);
            if (m == WM_RBUTTONDOWN) {
                labelMenu(d, hwnd, row, column, l);
            } else if (m == WM_LBUTTONDBLCLK) {
                // Asks the dialog to load this label into the editor. The first click of the pair
                // arrives as an ordinary button press, so by then the label has normally been
                // selected.
                SendMessage(d, WM_COMMAND, 3210, MAKELPARAM(row, column));
            } else {
                Label_ClickLabel(s, row, column, (w & MK_SHIFT) != 0, (w & MK_CONTROL) != 0);
                redrawSheet(true);
                updateButtons(d);
            }
            return 0;
        }
        default:
            return DefWindowProc(hwnd, m, w, l);
    }
}

// Fills the list with the recent papers and one extra entry at the end that opens the paper
// chooser. With 3 recent papers, entries 0 to 2 are papers and entry 3 is the chooser. A
// remembered selection outside the papers falls back to 0, which is the chooser entry when there
// are no papers.
void fillPapers(HWND d) {
    g_dlg->recent = Label_ReadRecentPapers();
    SendDlgItemMessage(d, kPaperList, kListReset, 0, 0);
    for (const LabelPaper& p : g_dlg->recent) dlg::addItem(d, kPaperList, p.name);
    dlg::addItem(d, kPaperList, resText(RES_TEXT(6360)));
    if (g_paperSelection < 0 || g_paperSelection >= static_cast<int>(g_dlg->recent.size())) g_paperSelection = 0;
    dlg::select(d, kPaperList, g_paperSelection);
}

// Loads the current item into the controls. It changes no item data and redraws no preview, so
// callers that changed the item also lay it out or call refresh.
void showItem(HWND d) {
    const LabelItem& c = g_dlg->s->current;
    g_dlg->filling = true;
    dlg::setComboHText(d, kText, c.text);
    SendDlgItemMessage(d, kText, kEditSetHText, 0, reinterpret_cast<LPARAM>(c.text.c_str()));
    const std::vector<std::string>& faces = L20_FontTable(0);
    if (c.fontIndex >= 0 && c.fontIndex < static_cast<int>(faces.size())) dlg::select(d, kFace, c.fontIndex);
    // Sizes are held in 25ths of a point: 250 shows as 10. A size outside 1 to 127 points shows as
    // 10 while the item keeps its own value.
    const int points = c.shape.size / 25;
    dlg::setSpin(d, kSize, points >= 1 && points <= 127 ? points : 10);
    dlg::select(d, kColour, std::clamp(c.shape.color, 0, 7));
    // The three alignment buttons have consecutive ids, so hAlign 1 checks button 1006. The
    // vertical buttons work the same way from 1013.
    for (int id = kLeftAlign; id <= kRightAlign; ++id) dlg::check(d, id, id - kLeftAlign == c.hAlign);
    for (int id = kTopPos; id <= kBottomPos; ++id) dlg::check(d, id, id - kTopPos == c.vPos);
    dlg::check(d, kUseLogo, !c.logo.file.empty());
    dlg::enable(d, kLogoButton, !c.logo.file.empty());
    g_dlg->filling = false;
}

void refresh(HWND d) {
    // The text is laid out before the previews are invalidated, so that they paint from the new
    // layout.
    layOut(g_dlg->s->current);
    redrawSheet(false);
    redrawItem();
    updateButtons(d);
}

// The current item goes back to the label it was picked from.
void applyToPicked() {
    EasyLabelState& s = *g_dlg->s;
    // Row 0 means the current item was not picked from a label, so there is nothing to write back
    // to. Rows of real labels start at 1.
    if (s.current.row == 0) return;
    if (LabelItem* item = Label_FindItem(s.items, s.current.row, s.current.column)) {
        Label_CopyItem(s.current, *item);
        redrawSheet(false);
    }
}

void applyText(HWND d) {
    EasyLabelState& s = *g_dlg->s;
    // The limit is the same one the edit field and Label_ReadItemSettings use, so a text accepted
    // here is not shortened when it is read back.
    HString text = dlg::editHText(d, kText, kLabelItemUnits - 2);
    // An unchanged text ends here, so the menu and OK can apply the text once more without another
    // layout and redraw.
    if (text == s.current.text) return;
    s.current.text = std::move(text);
    layOut(s.current);
    // Comes after the layout, so the picked label receives the laid-out text and not the old
    // lines.
    applyToPicked();
    redrawItem();
}

// Switches to another sheet. The label list is built anew for the paper while the item being
// edited is carried over, and its logo and text are laid out again because the label's size may
// differ.
void usePaper(HWND d, const LabelPaper& paper) {
    EasyLabelState& s = *g_dlg->s;
    s.paper = paper;
    s.hasPaper = true;
    LabelItem saved = s.current;
    s.items = Label_MakeItems(s.paper, saved);
    s.current = saved;
    // The picked label belonged to the old list. Without this reset, the next edit would be
    // written into whichever label has the same row and column on the new sheet.
    s.current.row = s.current.column = 0;
    if (!s.current.logo.file.empty()) Label_LayoutLogo(s.current.logo, &s.paper);
    Label_SetPrinterTitle(d);
    refresh(d);
}

void choosePaper(HWND d) {
    const int i = dlg::selection(d, kPaperList);
    // The entry just past the recent papers is the chooser.
    if (i == static_cast<int>(g_dlg->recent.size())) {
        LabelPaper chosen;
        if (Label_SelectPaper(&chosen) == 0) {
            Label_MakeRecent(chosen);
            // Set before fillPapers, which selects this entry in the list it reads again.
            g_paperSelection = 0;
            fillPapers(d);
            usePaper(d, chosen);
        } else {
            // The chooser was left without a paper, so the list goes back to the entry shown
            // before and the sheet stays as it is.
            dlg::select(d, kPaperList, g_paperSelection);
        }
        return;
    }
    if (i < 0) return;
    g_paperSelection = i;
    usePaper(d, g_dlg->recent[static_cast<std::size_t>(i)]);
}

void setFace(HWND d) {
    const int i = dlg::selection(d, kFace);
    if (i < 0) return;
    LabelItem& c = g_dlg->s->current;
    c.fontIndex = i;
    const std::string face = L20_FontTable(0)[static_cast<std::size_t>(i)];
    // A face is looked up for every font group, and a group that does not have it falls back to
    // font 0.
    for (int g = 0; g < kFontGroups; ++g) c.shape.face[g] = std::max(L20_FindFont(face, g), 0);
}

void initDialog(HWND d) {
    EasyLabelState& s = *g_dlg->s;
    SendDlgItemMessage(d, kText, kEditLimitText, kLabelItemUnits - 2, 0);
    for (const std::string& face : L20_FontTable(0)) dlg::addItem(d, kFace, face);
    SendDlgItemMessage(d, kSize, kSpinSetRange, static_cast<WPARAM>(kUnitNone), MAKELPARAM(1, 127));
    for (int c = 0; c < 8; ++c) dlg::addItem(d, kColour, Paint_ColorName(c));
    // The saved item is read before the sheet is built, because Label_MakeItems below starts from
    // it.
    Label_ReadItemSettings(&s.current);
    g_dlg->rememberedLogo = s.current.logo.file;
    fillPapers(d);
    // fillPapers has just brought g_paperSelection into range, so it can index the list here.
    // Without recent papers hasPaper is left alone; while it is false, the sheet preview draws no
    // labels and ignores clicks.
    if (!g_dlg->recent.empty()) {
        s.paper = g_dlg->recent[static_cast<std::size_t>(g_paperSelection)];
        s.hasPaper = true;
        s.items = Label_MakeItems(s.paper, s.current);
    }
    // The settings hold the logo's file name but not the picture's size, so the file is measured
    // again before the logo can be laid out.
    if (!s.current.logo.file.empty()) {
        if (pictureSize(s.current.logo.file, &s.current.logo.pictureWidth, &s.current.logo.pictureHeight))
            Label_LayoutLogo(s.current.logo, s.hasPaper ? &s.paper : nullptr);
        else
            s.current.logo.file.clear();  // a logo that cannot be read loses its name
    }
    // Follows the logo check, so a logo whose name was cleared shows as switched off and its
    // button as disabled.
    showItem(d);
    layOut(s.current);
    Label_SetPrinterTitle(d);
    updateButtons(d);
    SetFocus(GetDlgItem(d, kText));
}

// The dialog stays open and says why.
void tell(HWND d, int text) {
    const int buttons[] = {RES_TEXT(5943)};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    L20_MessageBox(d, resText(text).c_str(), resText(RES_TEXT(6455)).c_str(), MB_ICONINFORMATION,
                   &request);
}

bool confirm(HWND d) {
    EasyLabelState& s = *g_dlg->s;
    // Applied first, so that a label picked from the sheet has the latest text when the sheet is
    // checked for content.
    applyText(d);
    if (!s.hasPaper) {
        tell(d, RES_TEXT(6337));
        return false;
    }
    s.paper.cropMarks = dlg::checked(d, kCrop) ? 1 : 0;
    if (!Label_SheetHasContent(s)) {
        tell(d, RES_TEXT(6335));
        return false;
    }
    return true;
}

LRESULT command(HWND d, int id, WORD code, LPARAM l) {
    EasyLabelState& s = *g_dlg->s;
    // Meaningful for the menu's commands and for 3210, which carry a label's place in l. For a
    // control's own notification l is something else, so those cases must not use row or column.
    const std::int32_t row = LOWORD(static_cast<std::uint64_t>(l));
    const std::int32_t column = HIWORD(static_cast<std::uint64_t>(l));
    if (g_dlg->filling) return 0;
    switch (id) {
        case kText:
            if (code == EN_CHANGE || code == 0) applyText(d);
            return 1;
        case kFace:
            if (code == CBN_SELCHANGE) {
                setFace(d);
                applyToPicked();
                refresh(d);
            }
            return 1;
        case kSize:
            // The spin value is in points: 12 becomes 300. The clamp keeps the stored size between
            // 25 and 3175.
            s.current.shape.size = std::clamp(dlg::spinValue(d, kSize), 1, 127) * 25;
            applyToPicked();
            refresh(d);
            return 1;
        case kColour:
            if (code == CBN_SELCHANGE) {
                // No selection is reported as a negative index, which becomes colour 0.
                s.current.shape.color = std::max(dlg::selection(d, kColour), 0);
                applyToPicked();
                refresh(d);
            }
            return 1;
        case kPaperList:
            if (code == CBN_SELCHANGE) choosePaper(d);
            return 1;
        case kLogoButton:
            // The logo dialog writes into the current item when it ends with OK, and that answers
            // 0. The name is remembered at once, so switching the logo off and on again brings
            // back the new picture.
            if (Label_LogoDialog(&s.current.logo, s.hasPaper ? &s.paper : nullptr) == 0) {
                g_dlg->rememberedLogo = s.current.logo.file;
                applyToPicked();
                refresh(d);
            }
            return 1;
        case kUseLogo: {
            const bool on = dlg::checked(d, kUseLogo);
            dlg::enable(d, kLogoButton, on);
            // Switching off clears the file name alone; margins, position and percent stay for
            // when the logo is switched on again.
            s.current.logo.file = on ? g_dlg->rememberedLogo : std::string();
            if (on && pictureSize(s.current.logo.file, &s.current.logo.pictureWidth,
                                  &s.current.logo.pictureHeight))
                Label_LayoutLogo(s.current.logo, s.hasPaper ? &s.paper : nullptr);
            refresh(d);
            return 1;
        }
        case kFillAll:
        case kMenuFillAll:
            Label_FillLabels(s, LabelFill::kAll, 0, 0);
            redrawSheet(false);
            return 1;
        case kFillSelected:
            Label_FillLabels(s, LabelFill::kSelected, 0, 0);
            redrawSheet(false);
            return 1;
        case kClearSelected:
            Label_ClearLabels(s, LabelFill::kSelected, 0, 0);
            redrawSheet(false);
            return 1;
        case kMenuFillOne:
        case kMenuFillTo:
        case kMenuFillFrom:
            Label_FillLabels(s, id == kMenuFillOne ? LabelFill::kOne : id == kMenuFillTo ? LabelFill::kToHere : LabelFill::kFromHere,
                             row, column);
            redrawSheet(false);
            return 1;
        case kMenuClearOne:
        case kMenuClearTo:
        case kMenuClearFrom:
            Label_ClearLabels(s, id == kMenuClearOne ? LabelFill::kOne : id == kMenuClearTo ? LabelFill::kToHere : LabelFill::kFromHere,
                              row, column);
            redrawSheet(false);
            return 1;
        case 3210:
            if (LabelItem* item = Label_FindItem(s.items, row, column)) {
                // Here the label is copied into the current item, the reverse of applyToPicked.
                // Setting the row and column afterwards marks the item as picked, so later edits
                // go back to this label.
                Label_CopyItem(*item, s.current);
                s.current.row = row;
                s.current.column = column;
                showItem(d);
                refresh(d);
            }
            return 1;
        case kPrinterSetup:
            Cmd_Execute(kActPrinterSetup, 15, nullptr, 0);
            // The printer may have changed in the setup dialog, so the title is set again.
            Label_SetPrinterTitle(d);
            return 1;
        case IDOK:
            if (confirm(d)) L20_EndDialog(d, 0);
            return 1;
        default:
            // The button's distance from the first id is the value stored: 1007 gives alignment 2,
            // and 1014 in the next group gives vertical position 1.
            if (id >= kLeftAlign && id <= kRightAlign) {
                s.current.hAlign = id - kLeftAlign;
                applyToPicked();
                refresh(d);
                return 1;
            }
            if (id >= kTopPos && id <= kBottomPos) {
                s.current.vPos = id - kTopPos;
                applyToPicked();
                refresh(d);
                return 1;
            }
            return Dlg_EndOrHelp(d, id, "EASY_LABEL_PRINT_HELP", 1);
    }
}

// The alignment, fill and position buttons.
constexpr DlgTooltip kEasyTips[] = {
    {kLeftAlign, RES_TEXT(6468)},     {kLeftAlign + 1, RES_TEXT(6469)},
    {kRightAlign, RES_TEXT(6470)},    {kFillAll, RES_TEXT(9957)},
    {kFillSelected, RES_TEXT(9958)},  {kClearSelected, RES_TEXT(9959)},
    {kTopPos, RES_TEXT(6471)},        {kTopPos + 1, RES_TEXT(6472)},
    {kBottomPos, RES_TEXT(6473)},
};

LRESULT dialogProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case kDlgTooltipRequest:
            return Dlg_AnswerTooltip(d, w, kEasyTips);
        case WM_INITDIALOG:
            g_dlg->itemPreview = Label_CreatePreview(d, kItemPreview, "LabelDisplayFrameClass", itemPreviewProc);
            g_dlg->sheetPreview =
                Label_CreatePreview(d, kSheetPreview, "LabelPreViewFrameClass", sheetPreviewProc);
            // Without both previews the dialog ends with 1, which Label_EasyDialog passes on, so
            // nothing is printed.
            if (!g_dlg->itemPreview || !g_dlg->sheetPreview) {
                L20_EndDialog(d, 1);
                return 0;
            }
            initDialog(d);
            // By the usual dialog convention, 0 says that the focus has been set already, here to
            // the text field by initDialog.
            return 0;
        case WM_COMMAND:
            return command(d, LOWORD(static_cast<std::uint64_t>(w)), HIWORD(static_cast<std::uint64_t>(w)), l);
        case kDlgContextHelpKey:
            return Dlg_AnswerContextHelp(w, l, "JWDW_CHELP_EASY_LABELPRT");
        case WM_DESTROY:
            // Saving on destruction covers every way of closing, so the current item is remembered
            // after a cancel as well as after OK.
            Label_WriteItemSettings(g_dlg->s->current);
            Label_ForgetTitle(d);
            return 0;
        default:
            return 0;
    }
}

// --- The logo dialog ------------------------------------------------------------------------

struct LogoDialog {
    LabelLogo* logo = nullptr;
    // A copy that the dialog edits. It replaces the caller's logo on OK, so leaving any other way
    // keeps the caller's logo unchanged.
    LabelLogo work;
    const LabelPaper* paper = nullptr;
};
LogoDialog* g_logo = nullptr;

std::vector<std::string> recentLogos() {
    std::vector<std::string> out;
    for (int i = 0; i < kRecentLogos; ++i) {
        const std::string f = L20_GetIniString(kLogoSection, "LogoFileList" + std::to_string(i), "", kLabelRecentIni);
        if (!f.empty()) out.push_back(f);
    }
    return out;
}

// Puts the file at the front, drops its older entry and keeps at most seven names. Remembering A
// when the list is B, A, C gives A, B, C. The old list is read completely before the first key is
// written, so the rewriting cannot disturb it.
void rememberLogo(const std::string& file) {
    std::vector<std::string> list = {file};
    for (const std::string& f : recentLogos())
        if (f != file && list.size() < kRecentLogos) list.push_back(f);
    for (std::size_t i = 0; i < list.size(); ++i)
        L20_WriteIniString(kLogoSection, ("LogoFileList" + std::to_string(i)).c_str(), list[i].c_str(),
                           kLabelRecentIni);
}

// The largest percent that fits the label's usable area both ways.
std::int32_t fittingPercent(const LabelLogo& logo, const LabelPaper* paper) {
    // With a label 2000 wide and 1000 high, an inner margin of 100 leaves 1800 by 800. A picture
    // of 3600 by 800 then fits at 50 percent across and 100 percent down, so the answer is 50. A
    // result that rounds down to 0 is raised to 1, and unknown sizes give 100.
    if (!paper || logo.pictureWidth <= 0 || logo.pictureHeight <= 0) return 100;
    const std::int64_t w = paper->width - 2 * paper->innerMargin;
    const std::int64_t h = paper->height - 2 * paper->innerMargin;
    return static_cast<std::int32_t>(std::max<std::int64_t>(
        std::min(w * 100 / logo.pictureWidth, h * 100 / logo.pictureHeight), 1));
}

// The nine position buttons, top left to bottom right.
constexpr DlgTooltip kLogoTips[] = {
    {kFirstPosition, RES_TEXT(6427)},     {kFirstPosition + 1, RES_TEXT(6428)},
    {kFirstPosition + 2, RES_TEXT(6429)}, {kFirstPosition + 3, RES_TEXT(6430)},
    {kFirstPosition + 4, RES_TEXT(6431)}, {kFirstPosition + 5, RES_TEXT(6432)},
    {kFirstPosition + 6, RES_TEXT(6433)}, {kFirstPosition + 7, RES_TEXT(6434)},
    {kFirstPosition + 8, RES_TEXT(6435)},
};

// Browsing sets the file field to the picture chosen; OK takes it as a
// typed name is taken.
void browseLogo(HWND d) {
    char path[kLogoPathBytes] = {};
    const std::string current = Dlg_ItemText(d, kLogoFile);
    // std::string::copy adds no closing zero. The buffer starts zero-filled and its last byte is
    // left out of the copy, so a longer path is cut to 259 bytes and still ends properly.
    current.copy(path, sizeof path - 1);
    std::int32_t kind = 0;
    if (DlgUtil_AskPictureFile(d, path, nullptr, &kind, 1)) SetDlgItemText(d, kLogoFile, path);
}

LRESULT logoProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == kDlgTooltipRequest) return Dlg_AnswerTooltip(d, w, kLogoTips);
    LabelLogo& g = g_logo->work;
    if (m == WM_INITDIALOG) {
        for (const std::string& f : recentLogos()) dlg::addItem(d, kLogoFile, f);
        SetDlgItemText(d, kLogoFile, g.file.c_str());
        // A stored position that is not in the table leaves all nine buttons unchecked.
        for (int k = 0; k < 9; ++k) dlg::check(d, kFirstPosition + k, kPositions[k] == g.position);
        // Left, right, top, bottom: the same order in which OK reads the four fields back.
        const std::int32_t margins[4] = {g.marginLeft, g.marginRight, g.marginTop, g.marginBottom};
        for (int k = 0; k < 4; ++k) {
            SendDlgItemMessage(d, kLogoMargins + k, kSpinSetRange, static_cast<WPARAM>(kUnitMm), MAKELPARAM(0, 1000));
            dlg::setSpin(d, kLogoMargins + k, margins[k]);
        }
        SendDlgItemMessage(d, kPercent, kSpinSetRange, static_cast<WPARAM>(kUnitNone), MAKELPARAM(1, 2000));
        dlg::setSpin(d, kPercent, g.percent > 0 ? g.percent : 100);
        dlg::check(d, kSameSize, g.fillsLabel != 0);
        // A logo that fills the label has no use for a percent, so the field is disabled then. Its
        // value is still read on OK.
        dlg::enable(d, kPercent, g.fillsLabel == 0);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(static_cast<std::uint64_t>(w));
    if (id >= kFirstPosition && id < kFirstPosition + 9) {
        // The position goes into the working copy at the click, while the other fields are read
        // together on OK.
        g.position = kPositions[id - kFirstPosition];
        return 1;
    }
    if (id == kSameSize) {
        dlg::enable(d, kPercent, !dlg::checked(d, kSameSize));
        return 1;
    }
    if (id == IDOK) {
        g.file = Dlg_ItemText(d, kLogoFile);
        if (!pictureSize(g.file, &g.pictureWidth, &g.pictureHeight)) {
            g.file.clear();  // a name that yields no size is cleared
        }
        // Compared with the caller's logo, which still holds the old name because the working copy
        // has not been handed back yet.
        const bool newPicture = g.file != g_logo->logo->file;
        g.marginLeft = dlg::spinValue(d, kLogoMargins);
        g.marginRight = dlg::spinValue(d, kLogoMargins + 1);
        g.marginTop = dlg::spinValue(d, kLogoMargins + 2);
        g.marginBottom = dlg::spinValue(d, kLogoMargins + 3);
        g.fillsLabel = dlg::checked(d, kSameSize) ? 1 : 0;
        g.percent = dlg::spinValue(d, kPercent);
        if (g.percent <= 0) g.percent = 100;
        // A newly chosen picture gets the percent that fits the label, in place of the number in
        // the field. The number typed counts when the picture stays the same. The layout below
        // follows because it depends on the final percent.
        if (newPicture && !g.file.empty()) g.percent = fittingPercent(g, g_logo->paper);
        Label_LayoutLogo(g, g_logo->paper);
        *g_logo->logo = g;
        if (!g.file.empty()) rememberLogo(g.file);
        L20_EndDialog(d, 0);
        return 1;
    }
    if (id == kLogoBrowse) {
        browseLogo(d);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "LABEL_LOGO_HELP", 1);
}

void actEasyLabels() {
    // The sheet prints as a page of the current document's job.
    Document* const doc = g_curDoc;
    EasyLabelState state;
    const int answer = Label_EasyDialog(&state);
    // The command's result is 0 when the dialog was not ended with OK or no document is open;
    // otherwise it is what printing answered.
    Cmd_SetResult(answer == 0 && doc ? Label_PrintSheet(*doc, state) : 0);
}

}  // namespace

// --- Settings ----------------------------------------------------------------------------------

void Label_ReadItemSettings(LabelItem* item) {
    // The text was escaped when it was written. It is cut to the edit field's limit, since the
    // settings file may hold a longer one.
    item->text = Label_UnescapeText(iniText("Item String"));
    if (item->text.size() > kLabelItemUnits - 2) item->text.resize(kLabelItemUnits - 2);
    // Clamped because the value picks one of three buttons; a stored 7 becomes 2.
    item->hAlign = std::clamp(iniInt("Item SortType", 0), 0, 2);
    item->vPos = std::clamp(iniInt("Item VPosType", 1), 0, 2);
    LabelLogo& logo = item->logo;
    logo.file = iniText("Item LogoFName");
    logo.marginLeft = iniInt("Item LogoLeftMag", 0);
    logo.marginRight = iniInt("Item LogoRightMag", 0);
    logo.marginTop = iniInt("Item LogoTopMag", 0);
    logo.marginBottom = iniInt("Item LogoBottomMag", 0);
    logo.position = iniInt("Item LogoSortType", kLogoDefaultPosition);
    logo.fillsLabel = iniInt("Item LogoIsItemSize", 0);
    logo.percent = iniInt("Item LogoSize", 100);
    const ResModule* res = L20_CurrentResModule();
    // The resource string is a temporary that lives to the end of this statement, long enough for
    // iniText to use the pointer and return its own string.
    const std::string face = iniText("Item FontStr", res ? L20_LoadResString(res, RES_TEXT(9423)).c_str() : "");
    item->fontIndex = std::max(L20_FindFont(face, 0), 0);
    for (int g = 0; g < kFontGroups; ++g) item->shape.face[g] = std::max(L20_FindFont(face, g), 0);
    // The range matches the size field, 1 to 127 points in steps of 25 units. The default of 250
    // is 10 points.
    item->shape.size = std::clamp(iniInt("Item FontSize", 250), 25, 127 * 25);
    // The list offers colours 0-7; anything else (the old default 8) is black.
    const int colour = iniInt("Item FontColor", 0);
    item->shape.color = colour >= 0 && colour <= 7 ? colour : 0;
}

void Label_WriteItemSettings(const LabelItem& item) {
    L20_WriteIniString(kSection, "Item String", Label_EscapeText(item.text).c_str(), kLabelRecentIni);
    writeInt("Item SortType", item.hAlign);
    writeInt("Item VPosType", item.vPos);
    L20_WriteIniString(kSection, "Item LogoFName", item.logo.file.c_str(), kLabelRecentIni);
    writeInt("Item LogoLeftMag", item.logo.marginLeft);
    writeInt("Item LogoRightMag", item.logo.marginRight);
    writeInt("Item LogoTopMag", item.logo.marginTop);
    writeInt("Item LogoBottomMag", item.logo.marginBottom);
    writeInt("Item LogoSortType", item.logo.position);
    writeInt("Item LogoIsItemSize", item.logo.fillsLabel);
    writeInt("Item LogoSize", item.logo.percent);
    const std::vector<std::string>& faces = L20_FontTable(0);
    // The font is saved by name, because an index means something only within the current font
    // table. An index outside the table is saved as an empty name.
    const std::string face = item.fontIndex >= 0 && item.fontIndex < static_cast<int>(faces.size())
                                 ? faces[static_cast<std::size_t>(item.fontIndex)]
                                 : std::string();
    L20_WriteIniString(kSection, "Item FontStr", face.c_str(), kLabelRecentIni);
    writeInt("Item FontSize", item.shape.size);
    writeInt("Item FontColor", item.shape.color);
}

// --- Filling and selecting ---------------------------------------------------------------------

namespace {

// Applies `change` to each label the choice takes.
template <class Change>
void forChosenLabels(EasyLabelState& s, LabelFill which, std::int32_t row, std::int32_t column,
                     Change change) {
    // Callers that fill or clear all or the selected labels pass row and column 0. The index is
    // then negative and goes unused, as those choices do not look at it.
    const std::int32_t here = indexOf(s, row, column);
    const std::int32_t last = static_cast<std::int32_t>(s.items.size()) - 1;
    for (std::size_t k = 0; k < s.items.size(); ++k) {
        LabelItem& item = s.items[k];
        const auto i = static_cast<std::int32_t>(k);
        // The clicked label belongs to both directions. On a sheet of 10 labels in 2 columns, row
        // 2 and column 1 are index 2, so kToHere takes 0 to 2 and kFromHere takes 2 to 9.
        const bool take = which == LabelFill::kAll || (which == LabelFill::kSelected && item.selected) ||
                          (which == LabelFill::kOne && i == here) ||
                          (which == LabelFill::kToHere && inRange(i, 0, here)) ||
                          (which == LabelFill::kFromHere && inRange(i, here, last));
        if (take) change(item);
    }
}

}  // namespace

void Label_FillLabels(EasyLabelState& s, LabelFill which, std::int32_t row, std::int32_t column) {
    forChosenLabels(s, which, row, column, [&](LabelItem& item) { Label_CopyItem(s.current, item); });
}

void Label_ClearLabels(EasyLabelState& s, LabelFill which, std::int32_t row, std::int32_t column) {
    forChosenLabels(s, which, row, column, [](LabelItem& item) { Label_ClearItem(item); });
}

void Label_ClickLabel(EasyLabelState& s, std::int32_t row, std::int32_t column, bool shift, bool ctrl) {
    LabelItem* clicked = Label_FindItem(s.items, row, column);
    if (!clicked) return;
    // Tested before Shift, so with both keys held the click toggles one label. The label becomes
    // the anchor even when the click deselects it.
    if (ctrl) {
        s.anchorRow = row;
        s.anchorColumn = column;
        clicked->selected = !clicked->selected;
        return;
    }
    if (shift) {
        // Row 0 means there is no anchor yet, so the range starts and ends at the clicked label.
        if (s.anchorRow == 0) {
            s.anchorRow = row;
            s.anchorColumn = column;
        }
        // The range replaces the earlier selection and the anchor stays put. With the anchor at
        // index 2, a click on 5 selects 2 to 5, and a following one on 0 selects 0 to 2.
        const std::int32_t from = indexOf(s, s.anchorRow, s.anchorColumn), to = indexOf(s, row, column);
        for (std::size_t k = 0; k < s.items.size(); ++k)
            s.items[k].selected = inRange(static_cast<std::int32_t>(k), from, to);
        return;
    }
    for (LabelItem& i : s.items) i.selected = false;
    s.anchorRow = row;
    s.anchorColumn = column;
    clicked->selected = true;
}

bool Label_SheetHasContent(const EasyLabelState& s) {
    return std::any_of(s.items.begin(), s.items.end(), [](const LabelItem& i) { return i.hasContent(); });
}

// --- Printing ------------------------------------------------------------------------------------

int Label_PrintSheet(Document& doc, const EasyLabelState& s) {
    if (!s.hasPaper || s.items.empty()) return 0;
    std::int32_t width = 0, height = 0;
    Label_SheetExtent(s.paper, &width, &height);
    // The sheet goes to the print job as a source of one page with the sheet's own size, drawn by
    // a callback that holds a reference to s. Both source and s therefore have to live until
    // Print_ToDevice returns.
    PrintPageSource source;
    source.count = 1;
    source.width = width;
    source.height = height;
    source.draw = [&s](HDC dc, std::int32_t x, std::int32_t y, std::int32_t) {
        Label_DrawLabels(dc, x, y, LabelSheetMode::kPrinting, s.paper, &s.items);
    };
    PrintSettingsRec rec;
    // The document's settings are the starting point, and the fields below override what would
    // disturb the sheet. The scale must be 100 percent, or the labels would miss their places on
    // the paper.
    Print_LoadSettings(&doc, &rec);
    rec.sheetWidth = width;
    rec.sheetHeight = height;
    rec.landscape = s.paper.landscape ? 1 : 0;
    rec.scaleAcross = rec.scaleDown = 100;
    rec.options = 0;
    rec.copies = 1;
    rec.rangeKind = 0;
    rec.pageFilter = 0;
    Print_UsePageSource(&source);
    const int done = Print_ToDevice(doc, kModePrinter, &rec);
    // The source is a local object, so the print code must let go of it before this function
    // returns.
    Print_UsePageSource(nullptr);
    return done;
}

int Label_EasyDialog(EasyLabelState* s) {
    Dialog state;
    state.s = s;
    // The earlier pointer is kept and put back afterwards, so a dialog opened while another one is
    // running leaves the outer one's state in place.
    Dialog* outer = g_dlg;
    g_dlg = &state;
    const int answer = Dlg_RunModal(kTemplate, nullptr, &dialogProc, s);
    g_dlg = outer;
    // Any answer other than 0 is reported as 1, so callers have a single value for "not
    // confirmed".
    return answer == 0 ? 0 : 1;
}

int Label_LogoDialog(LabelLogo* logo, const LabelPaper* paper) {
    LogoDialog state;
    state.logo = logo;
    state.work = *logo;
    state.paper = paper;
    // Saved and restored as in Label_EasyDialog, which is normally still running when its logo
    // button opens this dialog.
    LogoDialog* outer = g_logo;
    g_logo = &state;
    const int answer = Dlg_RunModal(kLogoTemplate, nullptr, &logoProc, logo);
    g_logo = outer;
    return answer == 0 ? 0 : 1;
}

void Label_InstallEasyAction() {
    Cmd_InstallHandler(kActEasyLabels, &actEasyLabels);
}
