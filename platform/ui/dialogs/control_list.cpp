// Lists, checked lists, combos and history combos. The items and the
// selection are ours; the Qt widget is rebuilt from them after a change.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <strings.h>
#include <algorithm>

#include "platform/ui/keys.h"
#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/utf8_cut.h"

namespace {

constexpr int kDefaultTabStop = 32;  // dialog units between default stops
// Both refresh methods store an item's kind and colour under these roles, and ItemDelegate::paint
// reads them back, so the three places must agree on role and type.
constexpr int kRoleKind = Qt::UserRole;
constexpr int kRoleColor = Qt::UserRole + 1;

// One row of a list or combo. The position in items_ is also the row number in the widget, and
// Select, ToggleItem and the other user actions rely on that.
struct Item {
    std::string text;
    ListItemRecord::Kind kind = ListItemRecord::Text;
    COLORREF color = 0;
    bool checked = false;
    bool chosen = false;  // in a list of several choices
};

// The comparison ignores case, so "Arial" matches "ARIAL". A null b matches nothing, not even an
// empty text.
bool sameText(const std::string& a, const char* b) {
    return b && strcasecmp(a.c_str(), b) == 0;
}

// A COLORREF keeps red in its lowest byte: 0x00FF8040 becomes red 0x40, green 0x80, blue 0xFF.
QColor qColor(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Draws an item's columns at the list's tab stops, and a colour item's
// swatch before its name.
class ItemDelegate : public QStyledItemDelegate {
  public:
    // The stops are borrowed, not copied: ListControl passes the address of its own vector, so new
    // stops take effect at the next paint. Combos pass null and get the fixed step of stopAfter.
    ItemDelegate(QObject* parent, std::vector<int>* stopsPx)
        : QStyledItemDelegate(parent), stops_(stopsPx) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text removed, the style draws only the rest of the row, such as background,
        // selection and check box. The text kept above is then drawn column by column; left in, it
        // would appear twice.
        opt.text.clear();
        QWidget* widget = const_cast<QWidget*>(option.widget);
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        painter->save();
        if (index.data(kRoleKind).toInt() == ListItemRecord::Color) {
            // In an area 18 pixels high the swatch is 12 high and 18 wide, starts 3 pixels down
            // and 2 in, and the text begins 25 pixels from the old left edge.
            const int side = area.height() * 2 / 3;
            const QRect swatch(area.left() + 2, area.top() + (area.height() - side) / 2,
                               side * 3 / 2, side);
            painter->fillRect(swatch, qColor(index.data(kRoleColor).toUInt()));
            painter->setPen(opt.palette.color(QPalette::Text));
            painter->drawRect(swatch);
            area.setLeft(swatch.right() + 6);
        }
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QStringList columns = text.split(QLatin1Char('\t'));
        int x = area.left();
        for (int c = 0; c < columns.size(); ++c) {
            // The first column starts at the left edge and column c goes to stop c - 1. Stops
            // count from area.left(), so in a colour item they are measured from behind the
            // swatch.
            if (c > 0) x = area.left() + stopAfter(x - area.left(), c - 1);
            painter->drawText(QRect(x, area.top(), area.right() - x, area.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, columns[c]);
            // x now marks the end of the drawn text, which lets the next column move on when this
            // one has run past its stop.
            x += painter->fontMetrics().horizontalAdvance(columns[c]);
        }
        painter->restore();
    }

  private:
    // Gives the start of the next column, always to the right of x. With stops 40 and 100, text
    // ending at 50 puts column 0 at 54, since 40 is already passed. Beyond the listed stops the
    // last one repeats as a step: from 120 the next start is 200.
    int stopAfter(int x, int column) const {
        if (stops_ && column < static_cast<int>(stops_->size()))
            return std::max((*stops_)[column], x + 4);
        // The lower bound of 8 keeps a last stop of zero or less from becoming the divisor below.
        const int step = stops_ && !stops_->empty() ? std::max(stops_->back(), 8) : 64;
        return (x / step + 1) * step;
    }

    std::vector<int>* stops_;
};

// What lists and combos share: the items, the selection and the messages
// that edit them.
class ItemControl : public Control {
  public:
    using Control::Control;

    // Each case returns its result with handled left true; an unknown message sets it to false.
    // Derived classes take their own messages first and pass the rest here.
    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        // The cast turns a WPARAM made from -1 back into -1, which setItem reads as "append" and
        // setSelection as "select nothing".
        const int i = static_cast<int>(w);
        switch (m) {
            case kListAddText:
                return add(text(l));
            case kListAddHText:
                return add(Ctl_HTextToUtf8(reinterpret_cast<const HChar*>(l)));
            case kListSetItem:
                return setItem(i, reinterpret_cast<const ListItemRecord*>(l));
            case kListReset:
                items_.clear();
                sel_ = -1;
                refresh();
                return 0;
            case kListDelete:
                return remove(i);
            case kListGetText:
                return copyText(i, reinterpret_cast<CtlTextOut*>(l));
            case kListFindExact:
            case kHistoryFind:
                return find(reinterpret_cast<const char*>(l));
            // When no text matches, the selection stays as it was and -1 is returned. A match goes
            // through choose, not setSelection, because a checked list treats the two differently.
            case kListSelectText: {
                const int at = find(reinterpret_cast<const char*>(l));
                if (at >= 0) choose(at);
                return at;
            }
            case kListGetSel:
                return sel_;
            case kListSetSel:
                return setSelection(i);
            case kListCount:
                return static_cast<LRESULT>(items_.size());
            case kListReplaceText:
                if (!valid(i)) return -1;
                // Only the text changes; the kind, colour, check and choice of the item stay,
                // unlike with kListSetItem.
                items_[static_cast<std::size_t>(i)].text = text(l);
                refresh();
                return i;
            case kHistoryPutHText:
                return insertTop(Ctl_HTextToUtf8(reinterpret_cast<const HChar*>(l)));
            case kHistoryPutText:
                return insertTop(text(l));
            default:
                handled = false;
                return 0;
        }
    }

  protected:
    static std::string text(LPARAM l) {
        const char* t = reinterpret_cast<const char*>(l);
        return t ? t : "";
    }

    bool valid(int i) const { return i >= 0 && i < static_cast<int>(items_.size()); }

    // Appends and returns the new index. ListControl overrides this to keep a sorted list in
    // order.
    virtual int add(const std::string& t) {
        items_.push_back(Item{t});
        refresh();
        return static_cast<int>(items_.size()) - 1;
    }

    int insertTop(const std::string& t) {
        items_.insert(items_.begin(), Item{t});
        // The selected item has moved down one row, so its index follows it: 2 becomes 3, while -1
        // still means no selection.
        if (sel_ >= 0) ++sel_;
        refresh();
        return 0;
    }

    // With three items, index -1 or 3 appends, 1 replaces the second item, and 4 changes nothing
    // and returns -1. A replaced item is wholly new, so its check and choice are cleared.
    int setItem(int i, const ListItemRecord* record) {
        if (!record) return -1;
        Item item{record->text ? record->text : "", record->kind, record->color};
        if (i < 0 || i == static_cast<int>(items_.size())) {
            items_.push_back(item);
            i = static_cast<int>(items_.size()) - 1;
        } else if (valid(i)) {
            items_[static_cast<std::size_t>(i)] = item;
        } else {
            return -1;
        }
        refresh();
        return i;
    }

    // Returns the number of items left, or -1 for a bad index. With row 3 selected, deleting row 1
    // moves the selection to 2, deleting row 3 clears it, and deleting row 5 leaves it alone.
    LRESULT remove(int i) {
        if (!valid(i)) return -1;
        items_.erase(items_.begin() + i);
        if (sel_ == i)
            sel_ = -1;
        else if (sel_ > i)
            --sel_;
        refresh();
        return static_cast<LRESULT>(items_.size());
    }

    // Returns the length of the whole text in bytes, however small the buffer is. A null out or
    // buffer, or a size of zero, just asks for that length.
    LRESULT copyText(int i, CtlTextOut* out) const {
        if (!valid(i)) return -1;
        const std::string& t = items_[static_cast<std::size_t>(i)].text;
        if (out && out->buffer && out->size > 0) Utf8_CopyCut(t, out->buffer, out->size);
        return static_cast<LRESULT>(t.size());
    }

    // Searches from the top, so among texts that differ only in case the first one wins.
    int find(const char* t) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (sameText(items_[i].text, t)) return static_cast<int>(i);
        return -1;
    }

    // An index out of range clears the selection, and the -1 returned says so.
    virtual LRESULT setSelection(int i) {
        sel_ = valid(i) ? i : -1;
        refresh();
        return sel_;
    }

    // Selects an item as the program does: no notification.
    virtual void choose(int i) { setSelection(i); }

    // Shows the items and the selection in the widget, quietly.
    virtual void refresh() = 0;

    std::vector<Item> items_;
    // Index into items_, or -1 for none. Whatever inserts or erases items must adjust it before
    // refresh, which shows it in the widget.
    int sel_ = -1;
};

// Delete pressed in a list reaches its window as a key of ours; Qt's list
// has no use for it.
class ListKeys : public QObject {
  public:
    // Keeps the window handle rather than the control, and eventFilter asks whether that window is
    // still alive before it queues the key.
    ListKeys(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && Ui_FindAlive(hwnd_)) {
            Ui_QueueInput(hwnd_, WM_KEYDOWN, VK_DELETE, 0);
            // Returning true ends the event here, so the Qt list never sees the Delete key.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    HWND hwnd_;
};

// The widget's signals only post a UserAction with a row; userAction then changes items_ and sel_,
// shows them and notifies. In single choice sel_ is the selection; in multiple choice the chosen
// flags are, and sel_ is the current row.
class ListControl : public ItemControl {
  public:
    ListControl(HWND hwnd, bool checked) : ItemControl(hwnd), checked_(checked) {
        list_ = new QListWidget;
        list_->installEventFilter(new ListKeys(hwnd, list_));
        list_->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(
            list_, &QListWidget::customContextMenuRequested, list_, [this](const QPoint& at) {
                const QPoint global = list_->viewport()->mapToGlobal(at);
                // The screen position travels as two 16-bit halves, the form WM_CONTEXTMENU uses.
                // An x of -5, on a screen to the left of the main one, is stored as 65531 and has
                // to be read back as a signed 16-bit number.
                post(UserAction::ContextMenu,
                     MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())));
            });
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setItemDelegate(new ItemDelegate(list_, &stopsPx_));
        // One of this and the next signal is used at a time: the current row in single choice, the
        // set of selected rows in multiple choice. Answering both would report one click twice.
        QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this](int row) {
            if (!multiple_) post(UserAction::Select, row);
        });
        QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this] {
            if (multiple_) post(UserAction::SelectMany);
        });
        QObject::connect(
            list_, &QListWidget::itemDoubleClicked, list_,
            [this](QListWidgetItem* item) { post(UserAction::DoubleClick, list_->row(item)); });
        // This signal comes for any change to a row's data, a click on its check box included.
        // That is why refresh has to block signals while it fills the rows.
        QObject::connect(list_, &QListWidget::itemChanged, list_, [this](QListWidgetItem* item) {
            post(UserAction::ToggleItem, list_->row(item));
        });
        embed(list_);
    }

    // A case that breaks out of the switch, like a message not listed, goes on to ItemControl,
    // which decides whether it is handled.
    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        switch (m) {
            case kListSetTabStops:
                setStops(static_cast<int>(w), reinterpret_cast<const int*>(l));
                return TRUE;
            case kListSetColumnWidth:
                columnWidth_ = static_cast<int>(w);
                return 0;
            case kCheckListCheckAll:
                for (Item& item : items_) item.checked = w != 0;
                refresh();
                return 0;
            case kCheckListGetCheck:
                // The index is tested first; a bad one counts as unchecked.
                return valid(static_cast<int>(w)) && items_[w].checked ? 1 : 0;
            case kListGetMenu:
                // Context menus of lists come with the menus of the frame.
                if (auto* menu = reinterpret_cast<HMENU*>(l)) *menu = nullptr;
                return 0;
            case kListSetMultiple:
                multiple_ = w != 0;
                list_->setSelectionMode(multiple_ ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
                // Choices made in one mode are not carried into the other, so flags and selection
                // both start empty.
                for (Item& item : items_) item.chosen = false;
                sel_ = -1;
                refresh();
                return 0;
            case kListGetSelItems:
                return chosenItems(static_cast<std::size_t>(w), reinterpret_cast<int*>(l));
            case kListSetChosen: {
                // The row comes in l here, because w says whether to choose it or drop it.
                const int row = static_cast<int>(l);
                if (!multiple_ || !valid(row)) return -1;
                items_[static_cast<std::size_t>(row)].chosen = w != 0;
                refresh();
                return row;
            }
            case WM_KEYDOWN:
                if (!(style() & LBS_WANTKEYBOARDINPUT)) break;
                // The parent decides what the key does, and its answer is returned as the result.
                // The high word carries the selected row; with no selection it is 0xFFFF, the low
                // 16 bits of -1.
                return SendMessage(GetParent(hwnd()), WM_VKEYTOITEM,
                                   MAKEWPARAM(static_cast<WORD>(w), static_cast<WORD>(sel_)),
                                   reinterpret_cast<LPARAM>(hwnd()));
            default:
                break;
        }
        return ItemControl::message(m, w, l, handled);
    }

    void userAction(UserAction action, LPARAM arg) override {
        const int row = static_cast<int>(arg);
        switch (action) {
            case UserAction::Select:
                // currentRowChanged reports -1 when there is no current row. Such a row is not
                // taken over; the widget is put back to the stored selection instead.
                if (!valid(row)) return refresh();
                sel_ = row;
                for (std::size_t i = 0; i < items_.size(); ++i)
                    items_[i].chosen = static_cast<int>(i) == row;
                // Only the selection is shown again: rows made anew between
                // the two clicks of a double click would lose it.
                showSelection();
                notify(LBN_SELCHANGE);
                break;
            case UserAction::SelectMany:
                if (!multiple_) return;
                // The widget's choice is copied before the notification, so that a parent asking
                // kListGetSelItems in reply gets the new rows.
                takeChoice();
                notify(LBN_SELCHANGE);
                break;
            case UserAction::DoubleClick:
                if (!valid(row)) return;
                // A double click leaves only its own row chosen, in multiple choice too.
                for (std::size_t i = 0; i < items_.size(); ++i)
                    items_[i].chosen = static_cast<int>(i) == row;
                sel_ = row;
                refresh();
                notify(LBN_DBLCLK);
                break;
            case UserAction::ContextMenu:
                SendMessage(GetParent(hwnd()), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd()),
                            arg);
                break;
            case UserAction::ToggleItem:
                if (!checked_ || !valid(row)) return refresh();
                // The stored check is flipped and the rows are rebuilt from it; the state of the
                // widget's box is not read. In a list without checks, the refresh above simply
                // restores the row.
                items_[static_cast<std::size_t>(row)].checked =
                    !items_[static_cast<std::size_t>(row)].checked;
                sel_ = row;
                refresh();
                notify(LBN_SELCHANGE);
                break;
            default:
                break;
        }
    }

    // Tells the dialog that arrow keys and characters belong to the control and are not for moving
    // between controls.
    LRESULT dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  protected:
    // With LBS_SORT the item goes before the first one that is greater, ignoring case, so equal
    // texts keep their order of arrival. Adding "B" to "a", "c" gives index 1, and a selection on
    // "c" moves from 1 to 2.
    int add(const std::string& t) override {
        if (!(style() & LBS_SORT)) return ItemControl::add(t);
        auto at = std::find_if(items_.begin(), items_.end(), [&](const Item& item) {
            return strcasecmp(item.text.c_str(), t.c_str()) > 0;
        });
        // The index is taken before the insert, which invalidates the iterator.
        const int index = static_cast<int>(at - items_.begin());
        items_.insert(at, Item{t});
        if (sel_ >= index) ++sel_;
        refresh();
        return index;
    }

    // In a checked list, selecting a valid index ticks that item and leaves sel_ where it was.
    // Other lists, and a bad index, take the usual path.
    LRESULT setSelection(int i) override {
        for (std::size_t n = 0; n < items_.size(); ++n) items_[n].chosen = static_cast<int>(n) == i;
        if (checked_ && valid(i)) {
            items_[static_cast<std::size_t>(i)].checked = true;
            refresh();
            return i;
        }
        return ItemControl::setSelection(i);
    }

    void choose(int i) override {
        for (std::size_t n = 0; n < items_.size(); ++n) items_[n].chosen = static_cast<int>(n) == i;
        // Calls the base version by name to get past the override above: choosing by text in a
        // checked list moves the selection without ticking the item.
        ItemControl::setSelection(i);
    }

    void refresh() override {
        // Without this, clearing and refilling would emit the same signals as the user's clicks,
        // and the program's own changes would come back as Select or ToggleItem actions.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const Item& item : items_) {
            // Passing the list to the constructor appends the row and makes the list its owner, so
            // clear() deletes it.
            auto* row = new QListWidgetItem(QString::fromStdString(item.text), list_);
            row->setData(kRoleKind, static_cast<int>(item.kind));
            row->setData(kRoleColor, static_cast<uint>(item.color));
            if (checked_) {
                row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
                row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
            }
        }
        showSelection();
    }

    // Puts the stored selection on the existing rows without rebuilding them. It blocks signals
    // itself because userAction also calls it directly, outside refresh.
    void showSelection() {
        const QSignalBlocker quiet(list_);
        if (multiple_) {
            for (std::size_t i = 0; i < items_.size(); ++i)
                if (QListWidgetItem* row = list_->item(static_cast<int>(i)))
                    row->setSelected(items_[i].chosen);
            // NoUpdate moves the current row only; a plain setCurrentRow would also change which
            // rows are selected and spoil the flags just set.
            if (valid(sel_)) list_->setCurrentRow(sel_, QItemSelectionModel::NoUpdate);
        } else {
            list_->setCurrentRow(sel_);
            if (sel_ < 0) list_->clearSelection();
        }
        list_->viewport()->update();
    }

  private:
    // The items the user has chosen, as the widget shows them.
    void takeChoice() {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (QListWidgetItem* row = list_->item(static_cast<int>(i)))
                items_[i].chosen = row->isSelected();
        const int current = list_->currentRow();
        sel_ = valid(current) ? current : -1;
    }

    // Counts every chosen item but writes only as many as there is room for. With rows 0, 2 and 5
    // chosen and room for 2, out gets 0 and 2 and the result is 3. A null out just counts.
    LRESULT chosenItems(std::size_t room, int* out) const {
        int count = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const bool chosen = multiple_ ? items_[i].chosen : static_cast<int>(i) == sel_;
            if (!chosen) continue;
            if (out && static_cast<std::size_t>(count) < room) out[count] = static_cast<int>(i);
            ++count;
        }
        return count;
    }

    void setStops(int count, const int* positions) {
        stopsPx_.clear();
        DialogState* d = Dlg_State(GetParent(hwnd()));
        // Positions arrive in dialog units. If the parent has no dialog state, a unit counts as
        // one and a half pixels, so the default of 32 becomes 48.
        const auto toPx = [d](int units) { return d ? Dlg_ToPixelsX(*d, units) : units * 3 / 2; };
        if (count <= 0 || !positions) {
            // One stop is enough, since stopAfter repeats the last one: at 48 pixels, later
            // columns fall on 96, 144 and so on.
            stopsPx_.push_back(toPx(kDefaultTabStop));
        } else {
            for (int i = 0; i < count; ++i) stopsPx_.push_back(toPx(positions[i]));
        }
        // A repaint will do, as the delegate reads stopsPx_ afresh for each row.
        list_->viewport()->update();
    }

    QListWidget* list_;
    bool checked_;
    bool multiple_ = false;
    std::vector<int> stopsPx_;
    int columnWidth_ = 0;
};

// A combo that can be typed in marks its whole text when the focus comes
// to it from the keyboard or the program, so that typing replaces what it
// showed (the last text of a history); a click places the caret instead.
// The filter watches the combo, which hands its focus to the field
// without passing the field's filters.
class SelectOnFocus : public QObject {
  public:
    // The field is the parent, so the filter is deleted with it and edit_ does not outlive its
    // target.
    explicit SelectOnFocus(QLineEdit* edit) : QObject(edit), edit_(edit) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Focus returning from a popup is left out as well, so closing one does not mark the
            // text. The event itself goes on to the combo in every case.
            if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason)
                edit_->selectAll();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QLineEdit* edit_;
};

// In a combo that can be typed in, the field's text lives in the widget and need not match any
// item; items_ and sel_ hold only the list and the choice from it.
class ComboControl : public ItemControl {
  public:
    ComboControl(HWND hwnd, bool history) : ItemControl(hwnd), history_(history) {
        combo_ = new QComboBox;
        combo_->setItemDelegate(new ItemDelegate(combo_, nullptr));
        combo_->setEditable((style() & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
        // Otherwise Qt would add typed text to its own list on Enter, and the widget's rows would
        // no longer match items_.
        combo_->setInsertPolicy(QComboBox::NoInsert);
        // activated comes only from the user's choice, not from setCurrentIndex, and also when the
        // same item is picked again.
        QObject::connect(combo_, &QComboBox::activated, combo_,
                         [this](int index) { post(UserAction::Select, index); });
        if (QLineEdit* edit = combo_->lineEdit()) {
            QObject::connect(edit, &QLineEdit::textEdited, edit,
                             [this] { post(UserAction::TextEdited); });
            combo_->installEventFilter(new SelectOnFocus(edit));
        }
        embed(combo_);
        fitClosedHeight();
    }

    std::string text() const override { return Ctl_ShownFieldText(combo_).toStdString(); }

    // A field takes any text and sel_ stays as it is. A combo without one can show only its items,
    // so the first match ignoring case is selected, or nothing if there is none.
    void setText(const std::string& t) override {
        Ctl_FinishFieldTyping(combo_);
        const QSignalBlocker quiet(combo_);
        if (combo_->isEditable()) {
            combo_->setEditText(QString::fromStdString(t));
            return;
        }
        sel_ = find(t.c_str());
        refresh();
    }

    bool typeText(const std::string& t) override {
        if (!combo_->isEditable()) return false;
        setText(t);
        // Setting the text from code does not emit textEdited, so the step that follows real
        // typing is run here by hand and the parent gets its CBN_EDITCHANGE.
        userAction(UserAction::TextEdited, 0);
        return true;
    }

    LRESULT message(UINT m, WPARAM w, LPARAM l, bool& handled) override {
        handled = true;
        switch (m) {
            case kComboSetHText:
                return setHText(l);
            case kComboGetHText:
                return copyHText(w, l);
            case kComboLimitText:
                if (QLineEdit* edit = combo_->lineEdit())
                    edit->setMaxLength(w > 0 ? static_cast<int>(w) : 32767);
                return TRUE;
            case kComboSetInputMode:
                Ctl_SetFieldInputMode(combo_, static_cast<int>(l));
                return 0;
            case kHistoryFind:
            case kHistoryPutHText:
            case kHistoryPutText:
                if (!history_) {
                    // ItemControl would answer these messages for any control, so a combo without
                    // a history has to refuse them here.
                    handled = false;
                    return 0;
                }
                return ItemControl::message(m, w, l, handled);
            default:
                return ItemControl::message(m, w, l, handled);
        }
    }

    void userAction(UserAction action, LPARAM arg) override {
        const int index = static_cast<int>(arg);
        switch (action) {
            case UserAction::Select:
                if (!valid(index)) return refresh();
                sel_ = index;
                // This also puts the chosen text into the field, so it is already there when the
                // parent is notified.
                refresh();
                notify(CBN_SELCHANGE);
                break;
            case UserAction::DoubleClick:
                if (!valid(index)) return;
                sel_ = index;
                refresh();
                notify(CBN_DBLCLK);
                break;
            case UserAction::TextEdited:
                notify(CBN_EDITCHANGE);
                break;
            default:
                break;
        }
    }

    LRESULT dialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  protected:
    void refresh() override {
        // Emptying the list empties the field: the syllable being composed
        // is finished into the typed text first, or the field would take
        // it in once more when it is finished later.
        Ctl_FinishFieldTyping(combo_);
        const QSignalBlocker quiet(combo_);
        // Has to be read before clear(), which empties an editable field along with the list.
        const QString typed = combo_->currentText();
        combo_->clear();
        for (const Item& item : items_) {
            combo_->addItem(QString::fromStdString(item.text));
            const int row = combo_->count() - 1;
            combo_->setItemData(row, static_cast<int>(item.kind), kRoleKind);
            combo_->setItemData(row, static_cast<uint>(item.color), kRoleColor);
        }
        // An index of -1 shows no item and leaves the field empty, which is why the typed text is
        // put back next.
        combo_->setCurrentIndex(sel_);
        // A typed text stays until an item is chosen.
        if (combo_->isEditable() && sel_ < 0) combo_->setEditText(typed);
    }

  private:
    // The template gives the height with the list open; the closed combo
    // takes the height of its field.
    void fitClosedHeight() {
        RECT r;
        GetWindowRect(hwnd(), &r);
        POINT topLeft{r.left, r.top};
        // GetWindowRect answers in screen coordinates while MoveWindow expects the parent's;
        // without the conversion the combo would shift by the parent's position on the screen.
        ScreenToClient(GetParent(hwnd()), &topLeft);
        const int height =
            std::min(static_cast<int>(r.bottom - r.top), combo_->sizeHint().height());
        MoveWindow(hwnd(), topLeft.x, topLeft.y, r.right - r.left, height, FALSE);
    }

    QComboBox* combo_;
    bool history_;
};

}  // namespace

// The caller owns the result. The classes are local to this file, so this and Ctl_MakeCombo are
// how other code gets them; checked is fixed for the life of the list.
std::unique_ptr<Control> Ctl_MakeList(HWND hwnd, bool checked) {
    return std::make_unique<ListControl>(hwnd, checked);
}

std::unique_ptr<Control> Ctl_MakeCombo(HWND hwnd, bool history) {
    return std::make_unique<ComboControl>(hwnd, history);
}
