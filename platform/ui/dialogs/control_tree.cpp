// Trees: folders and links in a hierarchy. The items, their order and the
// selection are ours; the Qt widget is rebuilt from them after a change.
#include <QHeaderView>
#include <QIcon>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/dialogs/tree_control.h"
#include "platform/utf8_cut.h"

namespace {

// Keeps a hierarchy as a flat list of items plus, for each parent, the ordered indexes of its
// children, and draws both into a Qt tree. Messages that change this model rebuild the widget
// through refresh with its signals blocked. A selection or double click in the widget comes back
// as a posted action carrying the item's index, which userAction turns into a notification;
// expanding or collapsing is only recorded in the item. The index is an item's handle throughout:
// items are appended and removed only all together, so it holds until the next reset.
constexpr int kRoleItem = Qt::UserRole;

struct TreeItem {
    int parent = -1;
    std::string text;
    TreeItemRecord::Picture picture = TreeItemRecord::None;
    LPARAM data = 0;
    // Kept here because a rebuild deletes the widget's nodes and their expanded state with them.
    bool open = false;
};

class TreeControl : public Control {
  public:
    explicit TreeControl(HWND hwnd) : Control(hwnd) {
        tree_ = new QTreeWidget;
        tree_->setHeaderHidden(true);
        tree_->setColumnCount(1);
        tree_->setSelectionMode(QAbstractItemView::SingleSelection);
        QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_, [this](QTreeWidgetItem* item) {
            if (item) post(UserAction::Select, item->data(0, kRoleItem).toInt());
        });
        QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, tree_, [this](QTreeWidgetItem* item) {
            if (item) post(UserAction::DoubleClick, item->data(0, kRoleItem).toInt());
        });
        // Recorded at once, with no rebuild: refresh would delete the very node whose signal is
        // being handled.
        QObject::connect(tree_, &QTreeWidget::itemExpanded, tree_, [this](QTreeWidgetItem* item) {
            setOpen(item->data(0, kRoleItem).toInt(), true);
        });
        QObject::connect(tree_, &QTreeWidget::itemCollapsed, tree_, [this](QTreeWidgetItem* item) {
            setOpen(item->data(0, kRoleItem).toInt(), false);
        });
        embed(tree_);
    }

    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        // Narrowed to a signed int, so an index of -1 sent as a WPARAM is negative again and fails
        // valid().
        const int i = static_cast<int>(w);
        switch (m) {
            case kTreeInsert:
                return insert(reinterpret_cast<const TreeItemRecord*>(l));
            case kTreeReset:
                // These are cleared together because order_ and sel_ hold indexes into items_;
                // numbering restarts at 0.
                items_.clear();
                order_.clear();
                sel_ = -1;
                refresh();
                return 0;
            case kTreeSelect:
                // An index out of range, such as -1, clears the selection, and the answer is then
                // -1.
                sel_ = valid(i) ? i : -1;
                refresh();
                return sel_;
            case kTreeGetData:
                return valid(i) ? items_[static_cast<std::size_t>(i)].data : -1;
            case kTreeExpand:
                if (!valid(i)) return 0;
                items_[static_cast<std::size_t>(i)].open = l != 0;
                refresh();
                return 1;
            case kTreeGetParent:
                return valid(i) ? items_[static_cast<std::size_t>(i)].parent : -1;
            case kListCount:
                return static_cast<LRESULT>(items_.size());
            case kListGetSel:
                return sel_;
            case kListGetText: {
                if (!valid(i)) return -1;
                const std::string& t = items_[static_cast<std::size_t>(i)].text;
                if (auto* out = reinterpret_cast<CtlTextOut*>(l); out && out->buffer && out->size > 0)
                    Utf8_CopyCut(t, out->buffer, out->size);
                // The full length in bytes, even when the copy was cut or no buffer was given.
                return static_cast<LRESULT>(t.size());
            }
            default:
                handled = false;
                return 0;
        }
    }

    void userAction(UserAction action, LPARAM arg) override {
        const int i = static_cast<int>(arg);
        // The action was posted, so the tree may have been reset since and the index may no longer
        // exist.
        if (!valid(i)) return;
        if (action != UserAction::Select && action != UserAction::DoubleClick) return;
        const bool changed = sel_ != i;
        sel_ = i;
        // The widget is not rebuilt under the user's hand: a rebuild between
        // the two presses of a double click would lose it.
        showSelection();
        // A choice that changes nothing tells the dialog nothing, unless it
        // is a double click.
        if (action == UserAction::Select && changed) notify(LBN_SELCHANGE);
        if (action == UserAction::DoubleClick) notify(LBN_DBLCLK);
    }

  private:
    bool valid(int i) const { return i >= 0 && i < static_cast<int>(items_.size()); }

    LRESULT insert(const TreeItemRecord* r) {
        // A parent must exist before its children, so its index is lower than theirs. That rules
        // out cycles, and the recursion in addChildren ends.
        if (!r || (r->parent != -1 && !valid(r->parent))) return -1;
        const int index = static_cast<int>(items_.size());
        items_.push_back({r->parent, r->text ? r->text : "", r->picture, r->data, false});
        // The siblings' order: at the end, at the top, or after a sibling.
        std::vector<int>& siblings = order_[r->parent];
        // With siblings {0, 2} and new item 3, after = 0 gives {0, 3, 2} and kTreeFirst gives {3,
        // 0, 2}. An `after` that is not a child of this parent leaves the item at the end.
        auto at = siblings.end();
        if (r->after == kTreeFirst) at = siblings.begin();
        else if (r->after >= 0)
            if (auto found = std::find(siblings.begin(), siblings.end(), r->after); found != siblings.end())
                at = found + 1;
        siblings.insert(at, index);
        refresh();
        return index;
    }

    void setOpen(int i, bool open) {
        if (valid(i)) items_[static_cast<std::size_t>(i)].open = open;
    }

    QIcon picture(const TreeItem& item) const {
        switch (item.picture) {
            case TreeItemRecord::Folder:
                return QIcon::fromTheme(item.open ? "folder-open" : "folder");
            case TreeItemRecord::Link:
                return QIcon::fromTheme("text-html");
            default:
                return {};
        }
    }

    // Builds the nodes under `parent` depth first, in sibling order; a null `into` means the top
    // level.
    void addChildren(QTreeWidgetItem* into, int parent) {
        const auto found = order_.find(parent);
        if (found == order_.end()) return;
        for (int i : found->second) {
            const TreeItem& item = items_[static_cast<std::size_t>(i)];
            // Constructed with its parent, the node is in the tree straight away, which
            // setExpanded below needs to have an effect.
            auto* node = into ? new QTreeWidgetItem(into) : new QTreeWidgetItem(tree_);
            node->setText(0, QString::fromStdString(item.text));
            node->setIcon(0, picture(item));
            node->setData(0, kRoleItem, i);
            addChildren(node, i);
            node->setExpanded(item.open);
            if (i == sel_) current_ = node;
        }
    }

    // Makes the selected item the widget's current one, quietly.
    void showSelection() {
        // Without this, setCurrentItem would emit currentItemChanged and post another Select.
        const QSignalBlocker quiet(tree_);
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            if ((*it)->data(0, kRoleItem).toInt() != sel_) continue;
            if (tree_->currentItem() != *it) tree_->setCurrentItem(*it);
            return;
        }
    }

    void refresh() {
        // Clearing, expanding and selecting would otherwise emit the signals a user's action does,
        // and a message from the dialog would come back to it as a notification.
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        // clear() has deleted the node this pointed to; addChildren sets it again if the selected
        // item is met.
        current_ = nullptr;
        addChildren(nullptr, -1);
        if (current_) {
            tree_->setCurrentItem(current_);
            tree_->scrollToItem(current_);
        }
    }

    QTreeWidget* tree_;
    QTreeWidgetItem* current_ = nullptr;
    std::vector<TreeItem> items_;
    std::map<int, std::vector<int>> order_;  // children of each item, -1 the top
    int sel_ = -1;
};

}  // namespace

std::unique_ptr<Control> Ctl_MakeTree(HWND hwnd) {
    return std::make_unique<TreeControl>(hwnd);
}
