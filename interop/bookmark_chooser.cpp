// The bookmark chooser: the user's bookmarks in a tree, the selected
// link's address shown below it.
#include <string>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "interop/bookmarks.h"
#include "platform/busy.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/tree_control.h"
#include "print/slides/slide_text.h"

namespace {

constexpr int kChooserTemplate = RES_DIALOG(672);
constexpr int kTree = 130;
constexpr int kAddress = 131;
constexpr int kAddressChars = 42;
constexpr int kFavoritesRoot = RES_TEXT(9816);
constexpr int kNetscapeRoot = RES_TEXT(9817);

struct Chooser {
    std::string* out = nullptr;
    HWND dialog = nullptr;
    std::vector<std::string> addresses;  // a link's data is its index here
    // Holds the full address, not the shortened text in the dialog, because choose hands this
    // string back.
    std::string shown;
    // The insertion point: new items go under parent (-1 for the top level) and after last, so the
    // two must be moved together whenever a folder opens or closes.
    int parent = -1;
    int last = -1;
};

int insertItem(Chooser& c, int after, const std::string& text, TreeItemRecord::Picture picture, LPARAM data) {
    // The record and the text it points to are borrowed, which works because SendDlgItemMessage
    // returns only after the tree has handled the message. On failure last keeps its old value.
    TreeItemRecord r{c.parent, after, text.c_str(), picture, data};
    const int item = static_cast<int>(SendDlgItemMessage(c.dialog, kTree, kTreeInsert, 0, reinterpret_cast<LPARAM>(&r)));
    if (item >= 0) c.last = item;
    return item;
}

// A folder opens under the current parent and holds what follows up to its
// end; a link takes the next index of the address list.
BookmarkWalker treeWalker(Chooser& c) {
    BookmarkWalker w;
    w.folder = [&c](const std::string& name, bool first) {
        // The data of -1 marks a folder, since link indexes start at 0. Inet_EnumFavorites passes
        // first as false throughout, so its first item in a folder is inserted with the folder's
        // own item as last.
        const int item = insertItem(c, first ? kTreeFirst : c.last, name, TreeItemRecord::Folder, -1);
        if (item < 0) return 0;
        c.parent = item;
        return 1;
    };
    w.link = [&c](const std::string& address, const std::string& name, bool first) {
        c.addresses.push_back(address);
        // The index is taken after the push, so the third link gets 2. The address stays in the
        // list even if the insertion fails, which keeps later indexes right.
        const LPARAM index = static_cast<LPARAM>(c.addresses.size() - 1);
        return insertItem(c, first ? kTreeFirst : c.last, name, TreeItemRecord::Link, index) >= 0 ? 1 : 0;
    };
    w.folderEnd = [&c] {
        // The order matters: the closed folder becomes last before parent moves up, so the next
        // sibling lands after that folder.
        c.last = c.parent;
        c.parent = static_cast<int>(SendDlgItemMessage(c.dialog, kTree, kTreeGetParent, static_cast<WPARAM>(c.parent), 0));
        return 1;
    };
    return w;
}

int addRoot(Chooser& c, int textId) {
    c.parent = -1;
    const int root = insertItem(c, kTreeLast, L20_LoadResString(L20_CurrentResModule(), textId),
                                TreeItemRecord::Folder, -1);
    SendDlgItemMessage(c.dialog, kTree, kTreeExpand, static_cast<WPARAM>(root), 1);
    return root;
}

void fill(Chooser& c) {
    L20_BusyBeginWait(1);
    dlg::enable(c.dialog, IDOK, false);
    // Both roots are added before either is filled, which puts favorites above the other root
    // although it is filled second.
    const int favorites = addRoot(c, kFavoritesRoot);
    const int netscape = addRoot(c, kNetscapeRoot);
    c.parent = netscape;
    Inet_EnumNetscapeBookmarks(treeWalker(c));
    // The walk before may have ended deep inside its own tree, so both halves of the insertion
    // point are reset to the favorites root.
    c.parent = favorites;
    c.last = favorites;
    Inet_EnumFavorites(treeWalker(c));
    dlg::enable(c.dialog, IDOK, true);
    SetFocus(GetDlgItem(c.dialog, IDOK));
    L20_BusyEnd();
}

// The selected item's address (empty for a folder) under the tree.
void showSelection(Chooser& c) {
    const LRESULT item = SendDlgItemMessage(c.dialog, kTree, kListGetSel, 0, 0);
    // With no selection the item is negative and the tree is not asked for data. Both that case
    // and a folder give -1, which the range check below turns into an empty address.
    const LRESULT data = item < 0 ? -1 : SendDlgItemMessage(c.dialog, kTree, kTreeGetData, static_cast<WPARAM>(item), 0);
    c.shown = data >= 0 && static_cast<std::size_t>(data) < c.addresses.size() ? c.addresses[static_cast<std::size_t>(data)]
                                                                              : std::string();
    SetDlgItemText(c.dialog, kAddress, Slide_EllipsizeText(c.shown, kAddressChars).c_str());
}

void choose(Chooser& c) {
    // OK on a folder, or with nothing selected, still ends the dialog with 1 and an empty address,
    // so the result alone does not promise a link.
    if (c.out) *c.out = c.shown;
    L20_EndDialog(c.dialog, 1);
}

LRESULT chooserProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // Kept between messages and set from the pointer that Inet_RunBookmarkDialog passes in, so
    // only one chooser can be open at a time.
    static Chooser* c = nullptr;
    switch (m) {
        case WM_INITDIALOG:
            c = reinterpret_cast<Chooser*>(l);
            c->dialog = d;
            fill(*c);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id == kTree && HIWORD(w) == LBN_SELCHANGE) {
                showSelection(*c);
                return 1;
            }
            if (id == kTree && HIWORD(w) == LBN_DBLCLK) {
                showSelection(*c);
                // A double click on a folder opens or closes it.
                if (!c->shown.empty()) choose(*c);
                return 1;
            }
            if (id == IDOK) {
                choose(*c);
                return 1;
            }
            return Dlg_EndOrHelp(d, id, "INT_URL_MARK", 0);
        }
        default:
            return 0;
    }
}

}  // namespace

int Inet_RunBookmarkDialog(std::string* address) {
    Chooser c;
    c.out = address;
    return Dlg_RunModal(kChooserTemplate, nullptr, chooserProc, &c) == 1 ? 1 : 0;
}
