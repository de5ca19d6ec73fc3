// Choosing and defining label papers; the label forms; actions 518-519.
#include "print/labels/label_dialogs.h"

#include <algorithm>
#include <cstring>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "files/actions/file_params.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/subtext.h"
#include "layout/edit/caret.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"
#include "print/labels/label_drawing.h"

namespace {

// Runs the modal dialogs for choosing, defining and editing label papers, and the action that
// turns a document into a label document. Each dialog's entry function puts a state object on its
// stack, points a file-level pointer at it for the dialog procedure, and puts the previous pointer
// back afterwards, so one dialog can open another. The make-label dialog opens the catalogue,
// which in turn opens the paper editor; a confirmed paper travels back through the state's `out`.
// The previews share one paper pointer, which must be reset whenever the list it points into is
// reloaded. The dialogs answer 0 for confirmed and 1 for cancelled.
constexpr int kMakeTemplate = RES_DIALOG(687), kSelectTemplate = RES_DIALOG(683);
constexpr int kPaperEditTemplate = RES_DIALOG(686), kGalleryTemplate = RES_DIALOG(688);
constexpr int kPreviewFrame = 100;
constexpr int kCompanyList = 2001, kPaperList = 2002;
constexpr int kNew = 10001, kEdit = 10002, kDelete = 10003;
// The paper editor relies on these ids being consecutive: kTop to kGapDown get the millimetre
// range in one loop, and a command from kTop to kColumns counts as a number field. kName and kKind
// lie just outside that range and are handled on their own.
constexpr int kName = 3000, kTop = 3001, kLeft = 3002, kWidth = 3003, kHeight = 3004;
constexpr int kGapAcross = 3005, kGapDown = 3006, kRows = 3007, kColumns = 3008, kKind = 3009;
constexpr int kFormList = 3000;
constexpr int kMoreText = RES_TEXT(6360), kOwnPapersText = RES_TEXT(6362);
constexpr int kEditTitle = RES_TEXT(6361), kFirstKindText = RES_TEXT(6460);
constexpr int kActLabelMenu = 518, kActLabelDocument = 519;

// Without a current resource module the text is empty, so callers can use the result without a
// check.
std::string resText(int id) {
    const ResModule* res = L20_CurrentResModule();
    return res ? L20_LoadResString(res, id) : std::string();
}

// The paper each preview paints, set by its dialog.
const LabelPaper* g_previewPaper = nullptr;

// Paints the shared preview paper, or a bare background when there is none, as when the list's
// last row is selected in the make-label dialog.
LRESULT paperPreviewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        if (dc) {
            L20_DcSetScale(dc, 1, 1, 1, 1);
            // The whole client area is filled on every paint because redraw() invalidates without
            // erasing; otherwise the frames of the previous paper would stay visible. The scale is
            // set first, since the pixel sizes are converted to logical units through it.
            L20_DcFillRect(dc, {0, 0, L20_DcPixToLogW(dc, client.right), L20_DcPixToLogH(dc, client.bottom)},
                           GetSysColor(COLOR_BTNFACE));
            if (g_previewPaper)
                Label_DrawSheet(dc, client.right, client.bottom, LabelSheetMode::kFrames,
                                *g_previewPaper, nullptr);
        }
        // Runs even when no device context was obtained: BeginPaint must be paired with EndPaint.
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// The dialog's paper preview over its frame; a dialog without one ends
// as cancelled.
bool startPreview(HWND d, const char* className, HWND* preview) {
    *preview = Label_CreatePreview(d, kPreviewFrame, className, paperPreviewProc);
    // The callers return from WM_INITDIALOG at once when this fails, leaving the lists unfilled.
    if (!*preview) L20_EndDialog(d, 1);
    return *preview != nullptr;
}

void redraw(HWND preview) {
    if (preview) InvalidateRect(preview, nullptr, FALSE);
}

// --- Make-label dialog ------------------------------------------------------------------

struct MakeState {
    // Receives the paper only on confirmation; a cancelled dialog leaves the caller's paper
    // untouched.
    LabelPaper* out = nullptr;
    // Matches the list box row for row. The list has one more row at the end, "more papers", whose
    // index is therefore recent.size().
    std::vector<LabelPaper> recent;
    HWND preview = nullptr;
    LabelPaper shown;
};
MakeState* g_make = nullptr;
int g_makeSelection = 0;  // kept across openings

// Reloads the recent papers and rebuilds the list. Replacing `recent` leaves g_previewPaper
// pointing at freed elements, so showSelectedRecent() has to follow before anything is painted.
void fillRecent(HWND d) {
    MakeState& s = *g_make;
    s.recent = Label_ReadRecentPapers();
    SendDlgItemMessage(d, kPaperList, kListReset, 0, 0);
    for (const LabelPaper& p : s.recent) dlg::addItem(d, kPaperList, p.name);
    dlg::addItem(d, kPaperList, resText(kMoreText));
    // The comparison is > and not >= because the extra last row is a valid selection. With three
    // recent papers, 3 is that row and is kept, while 4 falls back to 0.
    if (g_makeSelection < 0 || g_makeSelection > static_cast<int>(s.recent.size()))
        g_makeSelection = 0;
    dlg::select(d, kPaperList, g_makeSelection);
}

void showSelectedRecent(HWND d) {
    MakeState& s = *g_make;
    const int i = dlg::selection(d, kPaperList);
    // With no selection the index is -1; 0 is remembered instead, so the next opening starts at
    // the first row.
    g_makeSelection = std::max(i, 0);
    // The last row stands for no paper, so it clears the preview.
    g_previewPaper = i >= 0 && i < static_cast<int>(s.recent.size()) ? &s.recent[static_cast<std::size_t>(i)] : nullptr;
    redraw(s.preview);
}

// The full catalogue; a chosen paper goes to the top of the recent list.
bool chooseFromCatalogue(HWND d) {
    LabelPaper chosen;
    if (Label_SelectPaper(&chosen) != 0) return false;
    // The order matters: the paper is stored as the newest first, row 0 becomes the remembered
    // selection, and only then is the list read again. The caller's finishMake() then finds the
    // chosen paper selected.
    Label_MakeRecent(chosen);
    g_makeSelection = 0;
    fillRecent(d);
    showSelectedRecent(d);
    return true;
}

// Copies the selected recent paper out and confirms. When the selected row is not a paper, the
// dialog ends as cancelled and `out` stays as it was.
void finishMake(HWND d) {
    MakeState& s = *g_make;
    const int i = dlg::selection(d, kPaperList);
    if (i >= 0 && i < static_cast<int>(s.recent.size())) {
        *s.out = s.recent[static_cast<std::size_t>(i)];
        L20_EndDialog(d, 0);
    } else {
        L20_EndDialog(d, 1);
    }
}

LRESULT makeProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        if (!startPreview(d, "LabelDisplayFrameClassOfEdit", &g_make->preview)) return 0;
        fillRecent(d);
        showSelectedRecent(d);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(static_cast<std::uint64_t>(w));
    const WORD code = HIWORD(static_cast<std::uint64_t>(w));
    // Worked out before the command is handled, so it describes the row as the user left it;
    // chooseFromCatalogue() moves the selection afterwards.
    const bool moreSelected = dlg::selection(d, kPaperList) == static_cast<int>(g_make->recent.size());
    switch (id) {
        case kPaperList:
            if (code == LBN_SELCHANGE) {
                if (moreSelected) {
                    // Merely selecting the last row opens the catalogue, and a paper chosen there
                    // closes this dialog too. If the catalogue is cancelled, this dialog stays
                    // open.
                    if (chooseFromCatalogue(d)) finishMake(d);
                } else {
                    showSelectedRecent(d);
                }
            }
            // A double click on the last row is ignored here, as the selection change has opened
            // the catalogue already.
            if (code == LBN_DBLCLK && !moreSelected) finishMake(d);
            return 1;
        case IDOK:
            if (moreSelected) {
                if (chooseFromCatalogue(d)) finishMake(d);
                return 1;
            }
            finishMake(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "MAKE_LABEL_MUNSU_HELP", 1);
    }
}

// --- Select-paper dialog -------------------------------------------------------------------

struct SelectState {
    LabelPaper* out = nullptr;
    // Indexes match the company list box. The last row shows a resource text, but its entry here
    // is kLabelUserCompany, the key the papers are stored under.
    std::vector<std::string> companies;  // the list's order; the user's own last
    std::vector<LabelPaper> papers;
    HWND preview = nullptr;
};
SelectState* g_select = nullptr;
// Row of the selected paper, kept across openings and reloads; loadPapers() brings it back into
// range.
int g_selectPaper = 0;

// The storage key of the selected company, not its displayed text. With no valid selection it
// falls back to the user's own papers.
std::string shownCompany(HWND d) {
    const int i = dlg::selection(d, kCompanyList);
    const auto& list = g_select->companies;
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : kLabelUserCompany;
}

// Reads the shown company's papers from storage again and restores the selection from
// g_selectPaper. Callers set that index first, and any pointer or index into the old list is void
// afterwards.
void loadPapers(HWND d) {
    SelectState& s = *g_select;
    s.papers = Label_ReadCompanyPapers(shownCompany(d));
    SendDlgItemMessage(d, kPaperList, kListReset, 0, 0);
    for (const LabelPaper& p : s.papers) dlg::addItem(d, kPaperList, p.name);
    // If the last of five papers, index 4, is deleted, four are left and 4 is out of range, so the
    // selection returns to the first.
    if (g_selectPaper < 0 || g_selectPaper >= static_cast<int>(s.papers.size())) g_selectPaper = 0;
    if (!s.papers.empty()) dlg::select(d, kPaperList, g_selectPaper);
    const int i = dlg::selection(d, kPaperList);
    // Set again on each load, because assigning s.papers has replaced the elements the old pointer
    // referred to.
    g_previewPaper = i >= 0 && i < static_cast<int>(s.papers.size()) ? &s.papers[static_cast<std::size_t>(i)] : nullptr;
    const bool any = !s.papers.empty();
    dlg::enable(d, kEdit, any);
    dlg::enable(d, kDelete, any);
    redraw(s.preview);
}

void initSelect(HWND d) {
    SelectState& s = *g_select;
    s.companies = Label_Companies();
    for (const std::string& c : s.companies) dlg::addItem(d, kCompanyList, c);
    dlg::addItem(d, kCompanyList, resText(kOwnPapersText));
    s.companies.push_back(kLabelUserCompany);
    const std::string current = Label_CurrentCompany();
    // Stays 0, the first company, when the stored one is not in the list.
    int at = 0;
    for (std::size_t k = 0; k < s.companies.size(); ++k)
        if (Label_SameName(s.companies[k], current)) at = static_cast<int>(k);
    dlg::select(d, kCompanyList, at);
    loadPapers(d);
}

// The selected row as a valid index into the papers, or -1 when the list is empty or nothing is
// selected.
int selectedPaper(HWND d) {
    const int i = dlg::selection(d, kPaperList);
    return i >= 0 && i < static_cast<int>(g_select->papers.size()) ? i : -1;
}

// Starts from a copy of the selected paper, so a similar one needs few changes, or from a default
// paper when none is selected.
void newPaper(HWND d) {
    SelectState& s = *g_select;
    const int i = selectedPaper(d);
    LabelPaper p = i >= 0 ? s.papers[static_cast<std::size_t>(i)] : LabelPaper{};
    // The empty name also tells the editor that this is a new paper: it then keeps the template's
    // title and uses the help topic for making one.
    p.name[0] = 0;
    if (Label_EditPaper(&p) != 0) return;
    const std::string company = shownCompany(d);
    for (const LabelPaper& old : s.papers)
        if (Label_SameName(old.name, p.name)) return;  // a name the company has already
    Label_SetText(p.company, company);
    // After every stored paper: one that cannot be read is not listed, and
    // the list's length would write over the paper after it.
    const int stored = Label_PaperCount(company);
    // The count is raised only after the paper was written, so it never covers an entry whose
    // writing failed.
    if (Label_WriteCompanyPaper(company, stored, p)) Label_SetPaperCount(company, stored + 1);
    // The old list length is the row the new paper gets: with three listed it is row 3. If the
    // write failed, that row does not exist and loadPapers() selects the first.
    g_selectPaper = static_cast<int>(s.papers.size());
    loadPapers(d);
}

void editPaper(HWND d) {
    SelectState& s = *g_select;
    const int i = selectedPaper(d);
    if (i < 0) return;
    LabelPaper p = s.papers[static_cast<std::size_t>(i)];
    if (Label_EditPaper(&p) != 0) return;
    // The editor works on a copy, so the list changes only after confirmation. The company's whole
    // list is then written back.
    s.papers[static_cast<std::size_t>(i)] = p;
    Label_WriteCompanyPapers(shownCompany(d), s.papers);
    loadPapers(d);
}

void deletePaper(HWND d) {
    SelectState& s = *g_select;
    const int i = selectedPaper(d);
    if (i < 0) return;
    const int buttons[] = {RES_TEXT(6013), RES_TEXT(5942)};
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    // 101 is the first button. Every other answer, including closing the box, keeps the paper.
    if (L20_MessageBox(d, resText(RES_TEXT(5355)).c_str(), resText(RES_TEXT(5354)).c_str(),
                       MB_ICONQUESTION, &request) != 101)
        return;
    s.papers.erase(s.papers.begin() + i);
    Label_WriteCompanyPapers(shownCompany(d), s.papers);
    loadPapers(d);
}

// The company is remembered even when it has no paper to select; the dialog then ends as
// cancelled.
void finishSelect(HWND d) {
    const int i = selectedPaper(d);
    Label_SetCurrentCompany(shownCompany(d));
    if (i < 0) {
        L20_EndDialog(d, 1);
        return;
    }
    *g_select->out = g_select->papers[static_cast<std::size_t>(i)];
    L20_EndDialog(d, 0);
}

constexpr DlgTooltip kSelectTips[] = {
    {kNew, RES_TEXT(9693)}, {kEdit, RES_TEXT(9694)}, {kDelete, RES_TEXT(9695)}};

LRESULT selectProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == kDlgTooltipRequest) return Dlg_AnswerTooltip(d, w, kSelectTips);
    if (m == WM_INITDIALOG) {
        if (!startPreview(d, "LabelDisplayFrameClassOfLabel", &g_select->preview)) return 0;
        initSelect(d);
        return 1;
    }
    // Remembers the company on cancel as well. The state and list are still usable here:
    // Label_SelectPaper() restores g_select only after the dialog has returned, and a parent gets
    // WM_DESTROY before its children are destroyed.
    if (m == WM_DESTROY) {
        Label_SetCurrentCompany(shownCompany(d));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(static_cast<std::uint64_t>(w));
    const WORD code = HIWORD(static_cast<std::uint64_t>(w));
    switch (id) {
        case kCompanyList:
            if (code == CBN_SELCHANGE) {
                // The row belonged to the previous company's list and means nothing in the new
                // one.
                g_selectPaper = 0;
                loadPapers(d);
            }
            return 1;
        case kPaperList:
            if (code == LBN_SELCHANGE) {
                // Stored before the reload, since loadPapers() resets the list box and selects
                // from this value.
                g_selectPaper = std::max(dlg::selection(d, kPaperList), 0);
                loadPapers(d);
            }
            if (code == LBN_DBLCLK) finishSelect(d);
            return 1;
        case kNew:
        case 20001:
            newPaper(d);
            return 1;
        case kEdit:
        case 20002:
            editPaper(d);
            return 1;
        case kDelete:
        case 20003:
            deletePaper(d);
            return 1;
        case IDOK:
            finishSelect(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "SELECT_LABEL_PAPER_HELP", 1);
    }
}

// --- Edit-paper dialog -----------------------------------------------------------------------

struct PaperEditState {
    // The caller's paper, unchanged until OK, so its name still shows whether an existing paper is
    // being edited.
    LabelPaper* out = nullptr;
    LabelPaper work;
    HWND preview = nullptr;
    // Set while the program fills the fields. editProc() ignores commands meanwhile; otherwise a
    // change notice from the first field would make readValues() copy the still unfilled ones over
    // `work`.
    bool filling = false;
};
PaperEditState* g_edit_ = nullptr;

void showValues(HWND d) {
    const LabelPaper& p = g_edit_->work;
    g_edit_->filling = true;
    dlg::setSpin(d, kTop, p.top);
    dlg::setSpin(d, kLeft, p.left);
    dlg::setSpin(d, kWidth, p.width);
    dlg::setSpin(d, kHeight, p.height);
    dlg::setSpin(d, kGapAcross, p.gapAcross);
    dlg::setSpin(d, kGapDown, p.gapDown);
    dlg::setSpin(d, kRows, p.rows);
    dlg::setSpin(d, kColumns, p.columns);
    dlg::select(d, kKind, p.kind);
    g_edit_->filling = false;
}

// Takes the fields into the working paper, clamped because typed text may exceed a spin range.
// Rows and columns are at least 1, so the sheet always has a label.
void readValues(HWND d) {
    LabelPaper& p = g_edit_->work;
    p.top = std::clamp(dlg::spinValue(d, kTop), 0, kLabelPaperMax);
    p.left = std::clamp(dlg::spinValue(d, kLeft), 0, kLabelPaperMax);
    p.width = std::clamp(dlg::spinValue(d, kWidth), 0, kLabelPaperMax);
    p.height = std::clamp(dlg::spinValue(d, kHeight), 0, kLabelPaperMax);
    p.gapAcross = std::clamp(dlg::spinValue(d, kGapAcross), 0, kLabelPaperMax);
    p.gapDown = std::clamp(dlg::spinValue(d, kGapDown), 0, kLabelPaperMax);
    p.rows = std::clamp(dlg::spinValue(d, kRows), 1, kLabelMaxGrid);
    p.columns = std::clamp(dlg::spinValue(d, kColumns), 1, kLabelMaxGrid);
}

void chooseKind(HWND d) {
    LabelPaper& p = g_edit_->work;
    const int kind = dlg::selection(d, kKind);
    if (kind < 0) return;
    p.kind = kind;
    // A kind with a size of its own supplies the sheet's width, height and orientation. When
    // Label_KindSize() returns false, the size is fitted to the labels instead.
    if (!Label_KindSize(kind, &p.paperWidth, &p.paperHeight, &p.landscape)) Label_FitUserSize(&p);
}

void initEdit(HWND d) {
    LabelPaper& p = g_edit_->work;
    p.innerMargin = kLabelInnerMargin;
    // A paper from storage may hold a grid outside the limits, such as 0 rows; it starts at 1 so
    // that the spin field and preview agree.
    if (p.rows < 1 || p.rows > kLabelMaxGrid) p.rows = 1;
    if (p.columns < 1 || p.columns > kLabelMaxGrid) p.columns = 1;
    if (p.name[0]) SetWindowText(d, resText(kEditTitle).c_str());
    SetDlgItemText(d, kName, p.name);
    SendDlgItemMessage(d, kName, kEditLimitText, 53, 0);
    for (int id = kTop; id <= kGapDown; ++id)
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitMm),
                           MAKELPARAM(0, kLabelPaperMax));
    for (int id : {kRows, kColumns})
        SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitNone),
                           MAKELPARAM(1, kLabelMaxGrid));
    // A row's index is the kind's value, as showValues() selects by p.kind, so the eight texts
    // must stay consecutive and in the order of the kinds.
    for (int k = 0; k <= 7; ++k) dlg::addItem(d, kKind, resText(kFirstKindText + k));
    showValues(d);
    // Points at the working paper itself, so later edits need only a redraw.
    g_previewPaper = &g_edit_->work;
}

LRESULT editProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        if (!startPreview(d, "LabelDisplayFrameClassOfLabelEditing", &g_edit_->preview)) return 0;
        initEdit(d);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(static_cast<std::uint64_t>(w));
    const WORD code = HIWORD(static_cast<std::uint64_t>(w));
    if (g_edit_->filling) return 0;
    if (id >= kTop && id <= kColumns) {
        readValues(d);
        // A user-sized sheet depends on the margins, labels and gaps, so it is fitted again after
        // each number changes; other kinds keep their size.
        if (g_edit_->work.kind == kLabelUserSize) Label_FitUserSize(&g_edit_->work);
        redraw(g_edit_->preview);
        return 1;
    }
    switch (id) {
        case kKind:
            if (code == CBN_SELCHANGE) {
                chooseKind(d);
                redraw(g_edit_->preview);
            }
            return 1;
        case IDOK: {
            readValues(d);
            LabelPaper& p = g_edit_->work;
            std::string name = Dlg_ItemText(d, kName);
            while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.pop_back();
            // A name of nothing but blanks is empty after trimming, and a generated one takes its
            // place.
            if (name.empty()) name = Label_NextUnnamed();
            Label_SetText(p.name, name);
            *g_edit_->out = p;
            L20_EndDialog(d, 0);
            return 1;
        }
        default:
            return Dlg_EndOrHelp(d, id, g_edit_->out->name[0] ? "EDIT_LABEL_PAPER" : "MAKE_LABEL_PAPER_HELP",
                                 1);
    }
}

// --- Label forms ------------------------------------------------------------------------------

struct GalleryState {
    // Borrowed from Label_OfferForms(), whose list outlives the dialog.
    const std::vector<LabelForm>* forms = nullptr;
    int chosen = -1;
};
GalleryState* g_gallery = nullptr;

LRESULT galleryProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        for (const LabelForm& f : *g_gallery->forms) dlg::addItem(d, kFormList, f.name);
        dlg::select(d, kFormList, 0);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(static_cast<std::uint64_t>(w));
    const WORD code = HIWORD(static_cast<std::uint64_t>(w));
    if ((id == kFormList && code == LBN_DBLCLK) || id == IDOK) {
        g_gallery->chosen = dlg::selection(d, kFormList);
        // With no row selected the dialog ends as cancelled, so 0 comes with a valid index.
        L20_EndDialog(d, g_gallery->chosen >= 0 ? 0 : 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "LABEL_PELMAR_LABEL", 1);
}

// Drops trailing blanks and control characters only; leading ones still count in a comparison.
std::string trimmed(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
    return s;
}

// --- Actions ---------------------------------------------------------------------------------

void actNothing() {
    Cmd_SetResult(1);
}

// The result is 0 without a current document, or when either dialog is cancelled. The forms are
// offered only after a paper was chosen, because the list depends on it.
void actMakeLabelDocument() {
    if (!Doc_RequireCurrent()) {
        Cmd_SetResult(0);
        return;
    }
    LabelPaper paper;
    if (Label_MakeDialog(&paper) != 0 || !Label_OfferForms(*g_curDoc, paper)) {
        Cmd_SetResult(0);
        return;
    }
    // The forms' answer may have opened a new document: that one becomes
    // the label document.
    Cmd_SetResult(Label_MakeDocument(g_curDoc, paper));
}

}  // namespace

// The registration result is not checked: on a later opening the class name exists already, and
// the window is made from the first registration.
HWND Label_CreatePreview(HWND dialog, int frameId, const char* className, WNDPROC proc) {
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    RegisterClass(&wc);
    return dlg::windowOverFrame(dialog, frameId, className);
}

// Saves and restores both globals around the modal run, so that no pointer to this stack frame or
// its papers is left behind.
int Label_MakeDialog(LabelPaper* paper) {
    MakeState state;
    state.out = paper;
    MakeState* outer = g_make;
    g_make = &state;
    const LabelPaper* previous = g_previewPaper;
    const int answer = Dlg_RunModal(kMakeTemplate, nullptr, &makeProc, paper);
    g_previewPaper = previous;
    g_make = outer;
    return answer == 0 ? 0 : 1;
}

int Label_SelectPaper(LabelPaper* paper) {
    SelectState state;
    state.out = paper;
    SelectState* outer = g_select;
    g_select = &state;
    // This dialog can run on top of the make-label dialog, whose preview paper must be back in
    // place once the catalogue closes.
    const LabelPaper* previous = g_previewPaper;
    const int answer = Dlg_RunExpandable(kSelectTemplate, "Label", 0, nullptr, &selectProc, paper);
    g_previewPaper = previous;
    g_select = outer;
    return answer == 0 ? 0 : 1;
}

int Label_EditPaper(LabelPaper* paper) {
    PaperEditState state;
    state.out = paper;
    // All editing happens on this copy; editProc() writes it back on OK alone.
    state.work = *paper;
    PaperEditState* outer = g_edit_;
    g_edit_ = &state;
    const LabelPaper* previous = g_previewPaper;
    const int answer = Dlg_RunModal(kPaperEditTemplate, nullptr, &editProc, paper);
    g_previewPaper = previous;
    g_edit_ = outer;
    return answer == 0 ? 0 : 1;
}

// Finds the paper's section in the company's "formlist.ini" and returns its usable forms in file
// order. A company without a form folder, or a paper without a section, gives an empty list.
std::vector<LabelForm> Label_ReadForms(const LabelPaper& paper) {
    std::vector<LabelForm> forms;
    const std::string dir = Label_FormDir(paper.company);
    if (dir.empty()) return forms;
    const std::string list = L20_GetDir(kDirData) + dir + "formlist.ini";
    // Company and name are joined by a hyphen: "A" and "B1 " give "A-B1". Both sides are trimmed
    // at the end, so trailing blanks do not prevent a match.
    const std::string wanted = trimmed(std::string(paper.company) + "-" + paper.name);
    for (int n = 0; n < 10000; ++n) {
        const std::string section = "LabelPelmar" + std::to_string(n);
        // The default "\x01" tells a missing entry from an empty name; an empty one does not end
        // the search.
        const std::string name = L20_GetIniString(section, "LabelName", "\x01", list);
        if (name == "\x01") break;  // the search ends at the first missing section
        if (trimmed(name) != wanted) continue;
        const int count = L20_GetIniInt(section, "FormListCount", 0, list);
        // The count comes from the file, so it is capped at 1000; a negative one gives no forms.
        for (int i = 0; i < count && i < 1000; ++i) {
            const std::string file =
                L20_GetIniString(section, "FormListFileName" + std::to_string(i), "", list);
            const std::string shown =
                L20_GetIniString(section, "FormListName" + std::to_string(i), "", list);
            // A form's file lies in the form folder itself.
            if (file.empty() || shown.empty() || file.find_first_of("/\\") != std::string::npos ||
                file == "..")
                continue;
            // Cut to 99 and 259 characters, so a longer path is shortened rather than skipped.
            forms.push_back({shown.substr(0, 99), (L20_GetDir(kDirData) + dir + file).substr(0, 259)});
        }
        break;
    }
    return forms;
}

// Asks where the labels go: the current document, a new one, or one made from a form. Returns 0
// when the user cancels or no document results; otherwise the document to use is the current one,
// not necessarily `doc`.
int Label_OfferForms(Document& doc, const LabelPaper& paper) {
    const std::vector<LabelForm> forms = Label_ReadForms(paper);
    std::vector<int> buttons = {RES_TEXT(6453), RES_TEXT(6454)};
    // Answers count from 101 in button order, so this optional button shifts Cancel: with forms,
    // 103 is the gallery and 104 Cancel; without them, 103 is Cancel.
    if (!forms.empty()) buttons.push_back(RES_TEXT(6457));
    // A Cancel last, which Escape and the close box choose too: with the
    // choices alone, Escape chose the last of them and made a new document.
    buttons.push_back(RES_TEXT(5942));
    const MessageBoxRequest request = Dlg_BoxRequest(buttons);
    const std::string text = resText(forms.empty() ? RES_TEXT(6456) : RES_TEXT(9802));
    const int answer = L20_MessageBox(nullptr, text.c_str(), resText(RES_TEXT(6455)).c_str(),
                                      MB_ICONQUESTION, &request);
    switch (answer) {
        case 101:
            // The current document is used as it is: sub-text editing is left first, then the
            // caret goes to the start of the body.
            Doc_SubEditLeave(0);
            Caret_DoSetPos(doc.info.body, 0);
            return 1;
        case 102:
            // The new document's own answer: when no window opened, the
            // document in front must not become the label document.
            return Cmd_Execute(kActNewFromGallery, 13, nullptr, 0) ? Cmd_GetLastResult() : 0;
        case 103: {
            if (forms.empty()) return 0;  // Cancel
            GalleryState state;
            state.forms = &forms;
            GalleryState* outer = g_gallery;
            g_gallery = &state;
            const int chosen = Dlg_RunModal(kGalleryTemplate, nullptr, &galleryProc, nullptr);
            g_gallery = outer;
            if (chosen != 0 || state.chosen < 0) return 0;
            TemplatePick pick{};
            // The defaults phase comes first and the path is written after it, so nothing that
            // phase puts there can replace the chosen form.
            Cmd_Execute(kActNewFromGallery, kPhaseDefaults, &pick, 0);
            const std::string& path = forms[static_cast<std::size_t>(state.chosen)].path;
            // Clearing the whole field and copying at most its size less one keeps the path
            // zero-terminated, even when it is too long.
            std::memset(pick.path, 0, sizeof pick.path);
            std::memcpy(pick.path, path.data(), std::min(path.size(), sizeof pick.path - 1));
            return Cmd_Execute(kActNewFromGallery, kPhasePerform, &pick, 0) ? Cmd_GetLastResult() : 0;
        }
        default:
            return 0;
    }
}

// Must run before actions 518 and 519 can be carried out by these handlers.
void Label_InstallActions() {
    Cmd_InstallHandler(kActLabelMenu, &actNothing);
    Cmd_InstallHandler(kActLabelDocument, &actMakeLabelDocument);
}
