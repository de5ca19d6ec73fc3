// Tabbed sheets: a row of tabs over pages made from their own templates,
// each page a child dialog made when first shown.
#include <algorithm>

#include "platform/errors.h"
#include "platform/ui/dialogs/dialog_internal.h"

namespace {

// Keeps a child dialog for each visited tab inside a host dialog and shows one at a time.
// L20_TabDlgCreate checks the rows, makes the tab bar and hands both to a TabSheet stored in the
// host's DialogState, where the other entry points look it up. select() builds a page if needed
// and makes it current; applyPages() and closePages() send their messages to the pages built so
// far. A row's index is also that of its tab and of its page in pages_.
constexpr int kTabBarId = 0xFFFE;  // no template uses it

}  // namespace

TabSheet::TabSheet(HWND host, const ResModule* module, std::vector<TabPageRow> rows, HWND tabBar,
                   RECT pageArea)
    : host_(host), module_(module), rows_(std::move(rows)), tabBar_(tabBar), pageArea_(pageArea) {
    pages_.assign(rows_.size(), nullptr);
    // The rows point at their callers' texts; the sheet keeps its own copy.
    for (TabPageRow& row : rows_) {
        titles_.emplace_back(row.title ? row.title : "");
        row.title = nullptr;
    }
    // Every title is copied before this loop starts, so titles_ no longer grows while the tab bar
    // is handed pointers into it.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        SendMessage(tabBar_, kListAddText, 0, reinterpret_cast<LPARAM>(titles_[i].c_str()));
        SendMessage(tabBar_, kBtnSetCheck, i, rows_[i].enabled != 0);
    }
}

bool TabSheet::enabled(int index) const {
    return index >= 0 && index < count() && rows_[static_cast<std::size_t>(index)].enabled != 0;
}

HWND TabSheet::page(int index) const {
    return index >= 0 && index < count() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

HWND TabSheet::makePage(int index) {
    const TabPageRow& row = rows_[static_cast<std::size_t>(index)];
    HWND page =
        Dlg_Build(module_, row.templateId, nullptr, row.proc, row.param, DialogKind::Page, host_);
    if (!page) return nullptr;
    // Set before Dlg_Initialise, so a page's procedure can already find its host through
    // L20_TabDlgFromPage while it initialises; storing the handle in pages_ first does the same
    // for L20_TabDlgPageWindow.
    if (DialogState* d = Dlg_State(page)) d->sheetHost = host_;
    MoveWindow(page, pageArea_.left, pageArea_.top, pageArea_.right - pageArea_.left,
               pageArea_.bottom - pageArea_.top, FALSE);
    pages_[static_cast<std::size_t>(index)] = page;
    Dlg_Initialise(page);
    return IsWindow(page) ? page : nullptr;
}

bool TabSheet::select(int index) {
    if (!enabled(index) || closed_) return false;
    if (index == current_) return true;
    HWND old = page(current_);
    HWND next = page(index);
    // The new page is built before the old one is touched, so a failed build leaves the old page
    // visible and current_ unchanged.
    if (!next && !(next = makePage(index))) return false;
    if (old) {
        SendMessage(old, kTabPageLeft, 0, 0);
        ShowWindow(old, SW_HIDE);
    }
    current_ = index;
    SendMessage(tabBar_, kListSetSel, static_cast<WPARAM>(index), 0);
    ShowWindow(next, SW_SHOW);
    SendMessage(next, kTabPageShown, 0, 0);
    return true;
}

// Asks the built pages in index order, stops at the first that answers 0 and selects it. With
// answers 1, 0, 1 page 1 is selected and page 2 is not asked. Tabs not yet visited have no window
// and are skipped.
bool TabSheet::applyPages() {
    for (int i = 0; i < count(); ++i) {
        HWND p = page(i);
        if (!p || !IsWindow(p)) continue;
        if (SendMessage(p, kTabPageApply, 0, 0) == 0) {
            select(i);
            return false;
        }
    }
    return true;
}

void TabSheet::closePages() {
    if (closed_) return;
    // Set first, so a page that closes the sheet again from its handler returns at once; select()
    // also refuses from here on.
    closed_ = true;
    for (HWND p : pages_)
        if (IsWindow(p)) SendMessage(p, kTabPageClosing, 0, 0);
}

BOOL L20_TabDlgCreate(HWND host, const ResModule* module, int, int startPage, int x, int y,
                      int width, int height, const TabPageRow* rows, int count) {
    DialogState* d = Dlg_State(host);
    if (!d || d->sheet || !rows || count <= 0) {
        L20_SetErrorText("A tabbed sheet needs a dialog without one and at least one page");
        return FALSE;
    }
    for (int i = 0; i < count; ++i)
        if (!Res_FindDialog(module, rows[i].templateId) || !rows[i].proc) {
            L20_SetErrorText("Tabbed sheet page " + std::to_string(i) + ": template " +
                             std::to_string(rows[i].templateId) + " or its procedure is missing");
            return FALSE;
        }
    const RECT area{Dlg_ToPixelsX(*d, x), Dlg_ToPixelsY(*d, y), Dlg_ToPixelsX(*d, x + width),
                    Dlg_ToPixelsY(*d, y + height)};
    HWND tabBar = CreateWindowEx(0, "TabSheet", "", WS_CHILD | WS_VISIBLE, area.left, area.top,
                                 area.right - area.left, area.bottom - area.top, host,
                                 ChildIdMenu(kTabBarId), nullptr, nullptr);
    if (!tabBar) return FALSE;
    const int row = Ctl_TabRowHeight(tabBar);
    constexpr int kFrame = 2;
    // For an area of 10, 20 to 210, 220 and a 24-pixel tab row this gives 12, 46 to 208, 218.
    const RECT pageArea{area.left + kFrame, area.top + row + kFrame, area.right - kFrame,
                        area.bottom - kFrame};
    d->sheet = std::make_unique<TabSheet>(host, module, std::vector<TabPageRow>(rows, rows + count),
                                          tabBar, pageArea);
    // With three rows a startPage of 7 becomes 2; if that tab is disabled, the first enabled one
    // from index 0 is taken instead.
    int start = std::clamp(startPage, 0, count - 1);
    if (!d->sheet->enabled(start)) {
        start = -1;
        for (int i = 0; i < count && start < 0; ++i)
            if (d->sheet->enabled(i)) start = i;
    }
    if (start < 0 || !d->sheet->select(start)) {
        L20_SetErrorText("A tabbed sheet has no page that can be shown");
        return FALSE;
    }
    return TRUE;
}

int L20_TabDlgGetPage(HWND host) {
    DialogState* d = Dlg_State(host);
    return d && d->sheet ? d->sheet->current() : -1;
}

BOOL L20_TabDlgSetPage(HWND host, int index) {
    DialogState* d = Dlg_State(host);
    return d && d->sheet && d->sheet->select(index) ? TRUE : FALSE;
}

HWND L20_TabDlgFromPage(HWND page) {
    DialogState* d = Dlg_State(page);
    return d ? d->sheetHost : nullptr;
}

HWND L20_TabDlgPageWindow(HWND host, int index) {
    DialogState* d = Dlg_State(host);
    return d && d->sheet ? d->sheet->page(index) : nullptr;
}
