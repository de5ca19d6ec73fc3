#include "platform/ui/toolbar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSvgRenderer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>

#include "platform/ini_access.h"
#include "platform/ui/backing.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/ui_internal.h"

namespace {

constexpr const char* kTipsClass = "_ZAM_TOOLTIPS";
constexpr int kSeparatorWidth = 8;
constexpr int kIconSide = 16;
constexpr int kNoWrap = 0x7FFF;

// What the source bar and its mirrors share.
struct BarModel {
    std::vector<ToolButton> buttons;
    std::vector<ToolImage> images;
    std::vector<ToolImage> second;
    std::vector<QIcon> icons;  // made on first use, by image index
    int buttonWidth = 25;
    int buttonHeight = 20;
    int mode = 1;
    int wrapWidth = kNoWrap;
    std::vector<HWND> views;
};

// What a face was made from: a face whose button still matches is moved
// rather than made again.
struct FaceKey {
    int id = 0;
    int image = -1;
    std::uint8_t style = 0;
    ComboRecord* combo = nullptr;
    ToolDropDown dropDown = nullptr;
    std::string face;
    bool textFaces = false;
    bool editable = false;  // a combo typed into is made with the typing's watcher
    // A combo box keeps the size it first wanted for its items: other
    // items need a new box.
    std::vector<std::string> items;
    bool operator==(const FaceKey&) const = default;
};

// One window showing a model.
struct BarView {
    std::shared_ptr<BarModel> model;
    bool mirror = false;
    bool textFaces = false;  // the equation bar: text on the buttons
    std::vector<QPointer<QWidget>> faces;  // by button index; null for hidden buttons
    std::vector<FaceKey> faceKeys;         // what each face was made from
    std::map<int, ComboRecord> ownCombos;  // a mirror's own records
    int openDropDown = -1;
    bool tipsOn = true;
    HWND tips = nullptr;
    bool building = false;
    // The faces wait until the bar shows: a bar out of sight (a hidden
    // floating original, a docked copy given no room) would make them for
    // nobody, and a combo box costs more than the rest of a bar.
    bool facesPending = false;
};

struct Placed {
    std::size_t index;
    QRect rect;
};

BarView* viewOf(HWND hwnd) {
    return IsWindow(hwnd) ? reinterpret_cast<BarView*>(GetWindowLongPtr(hwnd, 0)) : nullptr;
}

int buttonWidth(const BarModel& m) {
    return m.mode == 0 ? m.buttonWidth + 2 : m.buttonWidth - 2;
}

int rowHeight(const BarModel& m) {
    return m.mode == 0 ? m.buttonHeight + 4 : m.buttonHeight;
}

ComboRecord* comboOf(BarView& view, const ToolButton& b) {
    if (!view.mirror) return b.combo;
    auto it = view.ownCombos.find(b.id);
    return it == view.ownCombos.end() ? nullptr : &it->second;
}

// A combo at least as wide as its record says, and wide enough that its
// longest item and its shown text are read whole beside the arrow in the
// combo's own font: the record's width was set for another font and for
// shorter texts than some languages have.
int comboWidth(const ComboRecord& r) {
    const QFontMetrics metrics(QApplication::font("QComboBox"));
    int text = metrics.horizontalAdvance(QString::fromStdString(r.text));
    for (const std::string& item : r.items)
        text = std::max(text, metrics.horizontalAdvance(QString::fromStdString(item)));
    QStyleOptionComboBox option;
    option.editable = true;  // an editable face leaves the text the least room
    const QSize whole = QApplication::style()->sizeFromContents(
        QStyle::CT_ComboBox, &option, QSize(text, metrics.height()), nullptr);
    return std::max({r.width, whole.width(), 16});
}

int widthOf(BarView& view, const ToolButton& b) {
    if (b.style == kToolSeparator) return kSeparatorWidth;
    if (b.style == kToolCombo || b.style == kToolList) {
        const ComboRecord* r = comboOf(view, b);
        if (!r) return 60;
        // The program's own combos (styles, faces) hold long lists of names
        // that may be cut; the short lists read from texts show whole.
        return b.style == kToolList ? comboWidth(*r) : std::max(r->width, 16);
    }
    if (view.textFaces) return std::max(28, static_cast<int>(b.face.size()) * 7 + 10);
    return buttonWidth(*view.model);
}

// Places the shown buttons left to right, starting a new row where the next
// one would pass `wrap`; a separator at the start of a row takes no room.
std::vector<Placed> layOut(BarView& view, int wrap, QSize* size) {
    const BarModel& m = *view.model;
    const int h = view.textFaces ? std::max(rowHeight(m), Ui_FontHeight() + 10) : rowHeight(m);
    std::vector<Placed> out;
    int x = 0, y = 0, widest = 0;
    for (std::size_t i = 0; i < m.buttons.size(); ++i) {
        const ToolButton& b = m.buttons[i];
        if (b.state & kToolHidden) continue;
        const int w = widthOf(view, b);
        if (b.style == kToolSeparator && x == 0) continue;
        if (x > 0 && x + w > wrap && b.style != kToolSeparator) {
            y += h;
            x = 0;
        }
        if (b.style == kToolSeparator && x + w > wrap) continue;
        out.push_back({i, QRect(x + 1, y + 1, w, h)});
        x += w;
        widest = std::max(widest, x);
    }
    // A separator left at the end of a row is no button.
    while (!out.empty() && m.buttons[out.back().index].style == kToolSeparator) out.pop_back();
    widest = 0;
    int bottom = 0;
    for (const Placed& p : out) {
        widest = std::max(widest, p.rect.right() + 1);
        bottom = std::max(bottom, p.rect.bottom() + 1);
    }
    if (size) *size = QSize(widest + 2, std::max(bottom, h) + 2);
    return out;
}

QSize sizeAt(BarView& view, int wrap) {
    QSize s;
    layOut(view, wrap, &s);
    return s;
}

// The narrowest layout no higher than `height`.
QSize sizeForHeight(BarView& view, int height) {
    const QSize single = sizeAt(view, kNoWrap);
    QSize best = single;
    for (int w = single.width(); w >= 16; w -= 4) {
        const QSize s = sizeAt(view, w);
        if (s.height() > height) break;
        best = s;
    }
    return best;
}

QPixmap renderSvg(const std::string& svg, int side) {
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    if (!renderer.isValid()) return QPixmap();
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// Without a desktop theme of its own the pinned one serves, in its sharp
// drawn-to-the-grid form.
bool desktopHasTheme() {
    static const bool has = [] {
        const QString name = QIcon::themeName();
        const bool own = !name.isEmpty() && name != QLatin1String("hicolor");
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        if (!own) QIcon::setThemeName(QStringLiteral("Adwaita"));
        return own;
    }();
    return has;
}

QIcon makeIcon(const ToolImage& image) {
    if (!image.themeName.empty()) {
        const QString name = QString::fromStdString(image.themeName);
        if (desktopHasTheme() && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
        const QString symbolic = name + QStringLiteral("-symbolic");
        if (QIcon::hasThemeIcon(symbolic)) return QIcon::fromTheme(symbolic);
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    }
    QIcon icon;
    if (!image.argb.empty() && image.width > 0 && image.height > 0 &&
        image.argb.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        const QImage pixels(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                            image.width * 4, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(pixels.copy()));
        return icon;
    }
    // The sharper drawing only where a screen shows it: drawing it costs as
    // much as the rest of a bar's faces.
    const int scales = qGuiApp && qGuiApp->devicePixelRatio() > 1.0 ? 2 : 1;
    if (!image.svg.empty())
        for (int scale = 1; scale <= scales; ++scale) {
            QPixmap p = renderSvg(image.svg, kIconSide * scale);
            if (p.isNull()) continue;
            p.setDevicePixelRatio(scale);
            icon.addPixmap(p);
        }
    return icon;
}

const QIcon& iconAt(BarModel& m, int index) {
    static const QIcon none;
    if (index < 0 || static_cast<std::size_t>(index) >= m.images.size()) return none;
    if (m.icons.size() < m.images.size()) m.icons.resize(m.images.size());
    QIcon& icon = m.icons[static_cast<std::size_t>(index)];
    if (icon.isNull()) icon = makeIcon(m.images[static_cast<std::size_t>(index)]);
    return icon;
}

std::string askTooltip(HWND hwnd, const ToolButton& b) {
    if (!b.tooltip.empty()) return b.tooltip;
    ToolTipRequest request;
    request.hdr = {hwnd, static_cast<UINT_PTR>(static_cast<unsigned>(b.id)), kTbNotifyTooltip};
    SendMessage(GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                reinterpret_cast<LPARAM>(&request));
    return request.text ? std::string(request.text) : std::string();
}

// What the bars redrew so far: faces restated, combos refilled, bars laid
// out again.
std::uint64_t g_redrawn = 0;

// The list drops down as wide as its longest item, however narrow the box
// (a face's name is read whole there).
void fitListToItems(QComboBox* box) {
    QAbstractItemView* list = box->view();
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + scrollBar);
}

void fillCombo(QComboBox* box, const ComboRecord& r) {
    ++g_redrawn;
    const QSignalBlocker quiet(box);
    box->clear();
    for (const std::string& item : r.items) box->addItem(QString::fromStdString(item));
    fitListToItems(box);
    const bool isItem = r.selected >= 0 && r.selected < static_cast<int>(r.items.size()) &&
                        r.items[static_cast<std::size_t>(r.selected)] == r.text;
    // A shown text that is no item (a size of 10.5, "mixed") needs the
    // box's own text even where nothing may be typed.
    if (r.editable || !isItem) box->setEditable(true);
    if (QLineEdit* edit = box->lineEdit()) {
        const QSignalBlocker quietEdit(edit);
        edit->setReadOnly(!r.editable);
    }
    if (isItem) {
        box->setCurrentIndex(r.selected);
    } else {
        box->setCurrentIndex(-1);
        box->setEditText(QString::fromStdString(r.text));
    }
    // A narrow box shows a long face name from its start.
    if (QLineEdit* edit = box->lineEdit(); edit && !edit->hasFocus()) edit->setCursorPosition(0);
}

// The keyboard in a combo of a bar: the bar holds the focus while it is
// there, and it goes back where it came from after Enter, Escape or a
// choice from the list (the text keeps no keyboard of a box it left). A
// floating bar's window never takes the keyboard of its own accord; it
// does while a value is typed into it.
class ComboTyping : public QObject {
  public:
    ComboTyping(HWND bar, int id, QComboBox* box) : QObject(box), bar_(bar), id_(id), box_(box) {
        box->installEventFilter(this);
        if (QLineEdit* edit = box->lineEdit()) edit->installEventFilter(this);
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now && (now == box_ || now == box_->lineEdit()) && old && old != box_ && old != box_->lineEdit() &&
                !before_)
                before_ = old;
        });
        QObject::connect(box, qOverload<int>(&QComboBox::activated), this, [this] { giveBack(); });
        // The list closed without a choice (Escape, a click elsewhere) gives
        // it back as well.
        if (QWidget* list = box->view()->parentWidget()) {
            list_ = list;
            list->installEventFilter(this);
        }
    }

    // Enter: the typed text goes to the program as the combo's command.
    void commit(const QString& typed) {
        BarView* view = viewOf(bar_);
        const int index = view ? indexOfCommandIn(*view) : -1;
        ComboRecord* r = index >= 0 ? comboOf(*view, view->model->buttons[static_cast<std::size_t>(index)]) : nullptr;
        if (!r) return;
        r->typedText = typed.toStdString();
        r->typed = true;
        giveBack();
        const HWND bar = bar_;
        const int id = id_;
        SendMessage(GetParent(bar), WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)), reinterpret_cast<LPARAM>(bar));
        // The command may have made the bar's faces again.
        if (BarView* again = viewOf(bar)) {
            const int i = indexOfCommandIn(*again, id);
            if (i >= 0)
                if (ComboRecord* after = comboOf(*again, again->model->buttons[static_cast<std::size_t>(i)])) {
                    after->typed = false;
                    // What the program made of it (or the value kept).
                    if (QComboBox* box = i < static_cast<int>(again->faces.size())
                                             ? qobject_cast<QComboBox*>(again->faces[static_cast<std::size_t>(i)].data())
                                             : nullptr)
                        fillCombo(box, *after);
                }
        }
    }

    // Escape, or the keyboard gone elsewhere: the box shows its record again.
    void cancel() {
        restore();
        giveBack();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_) {
            if (event->type() == QEvent::Hide) giveBack();
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) takeKeyboard();
        if (event->type() == QEvent::FocusIn && !givingBack_) Ui_NoteFocusMoved(bar_);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commit(box_->currentText());
                return true;
            }
            if (key == Qt::Key_Escape) {
                cancel();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut && watched == box_->lineEdit() && !givingBack_) restore();
        return false;
    }

  private:
    int indexOfCommandIn(const BarView& view, int id = 0) const {
        const int wanted = id ? id : id_;
        for (std::size_t i = 0; i < view.model->buttons.size(); ++i)
            if (view.model->buttons[i].id == wanted) return static_cast<int>(i);
        return -1;
    }

    void restore() {
        BarView* view = viewOf(bar_);
        const int index = view ? indexOfCommandIn(*view) : -1;
        if (index < 0) return;
        if (const ComboRecord* r = comboOf(*view, view->model->buttons[static_cast<std::size_t>(index)]))
            fillCombo(box_, *r);
    }

    void takeKeyboard() {
        QWidget* top = box_->window();
        if (top->isActiveWindow()) return;
        before_ = QApplication::focusWidget();
        if (QWindow* handle = top->windowHandle()) {
            lent_ = handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        }
        top->activateWindow();
        box_->setFocus(Qt::MouseFocusReason);
    }

    void giveBack() {
        givingBack_ = true;
        QPointer<QWidget> before = before_;
        before_ = nullptr;
        if (lent_) {
            if (QWindow* handle = box_->window()->windowHandle()) handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
            lent_ = false;
        }
        if (before) {
            before->window()->activateWindow();
            before->setFocus(Qt::OtherFocusReason);
            if (auto* window = dynamic_cast<HostWidget*>(before.data()))
                Ui_NoteFocusMoved(window->hwnd());
        } else if (box_->hasFocus() || (box_->lineEdit() && box_->lineEdit()->hasFocus())) {
            box_->clearFocus();
        }
        givingBack_ = false;
    }

    HWND bar_;
    int id_;
    QComboBox* box_;
    QPointer<QWidget> before_;
    QObject* list_ = nullptr;
    bool lent_ = false;
    bool givingBack_ = false;
};

void applyState(QWidget* face, const ToolButton& b, const BarView& view, std::size_t index) {
    ++g_redrawn;
    if (!face) return;
    face->setEnabled((b.state & kToolEnabled) != 0);
    if (auto* button = qobject_cast<QToolButton*>(face)) {
        const bool check = b.style == kToolCheck || b.style == kToolCheckGroup;
        button->setCheckable(check);
        if (check) button->setChecked((b.state & kToolChecked) != 0);
        const bool open = view.openDropDown == static_cast<int>(index);
        button->setDown((b.state & kToolPressed) != 0 || open);
    }
}

QWidget* makeFace(HWND hwnd, BarView& view, std::size_t index) {
    HostWidget* host = Ui_Widget(hwnd);
    BarModel& m = *view.model;
    const ToolButton& b = m.buttons[index];
    const auto at = static_cast<WPARAM>(index);
    if (b.style == kToolSeparator) {
        auto* line = new QFrame(host);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        return line;
    }
    if (b.style == kToolCombo || b.style == kToolList) {
        auto* box = new QComboBox(host);
        box->setFocusPolicy(Qt::NoFocus);
        box->setInsertPolicy(QComboBox::NoInsert);
        const ComboRecord* r = comboOf(view, b);
        if (r) fillCombo(box, *r);
        if (r && r->editable) {
            box->setFocusPolicy(Qt::ClickFocus);
            if (QLineEdit* edit = box->lineEdit()) edit->setFocusPolicy(Qt::ClickFocus);
            new ComboTyping(hwnd, b.id, box);
        }
        QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [hwnd, at](int item) {
            PostMessage(hwnd, kMsgToolbarClicked, at, static_cast<LPARAM>(item) + 1);
        });
        return box;
    }
    auto* face = new QToolButton(host);
    face->setFocusPolicy(Qt::NoFocus);
    face->setAutoRaise(true);
    const QIcon& icon = iconAt(m, b.image);
    if (!icon.isNull() && !view.textFaces) {
        face->setIcon(icon);
        face->setIconSize(QSize(kIconSide, kIconSide));
    } else {
        face->setText(QString::fromStdString(b.face.empty() ? std::to_string(b.id) : b.face));
    }
    if (b.style == kToolButtonDropDown && !view.textFaces)
        face->setPopupMode(QToolButton::DelayedPopup);
    QObject::connect(face, &QToolButton::clicked, face,
                     [hwnd, at] { PostMessage(hwnd, kMsgToolbarClicked, at, 0); });
    return face;
}

void setTip(QWidget* face, const std::string& tip, bool on) {
    if (face) face->setToolTip(on ? QString::fromStdString(tip) : QString());
}

// A tip is asked again each time it is about to show: its text may have
// changed since the face was made (a macro button shows its macro's name).
class TipAsker : public QObject {
  public:
    TipAsker(HWND bar, std::size_t index, QObject* parent)
        : QObject(parent), bar_(bar), index_(index) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        BarView* view = viewOf(bar_);
        auto* face = qobject_cast<QWidget*>(watched);
        if (view && face && index_ < view->model->buttons.size())
            setTip(face, askTooltip(bar_, view->model->buttons[index_]), view->tipsOn);
        return false;
    }

  private:
    HWND bar_;
    std::size_t index_;
};

FaceKey keyOf(BarView& view, const ToolButton& b) {
    const ComboRecord* r = comboOf(view, b);
    return FaceKey{b.id,           b.image,        b.style,
                   b.combo,        b.dropDown,     b.face,
                   view.textFaces, r && r->editable, r ? r->items : std::vector<std::string>()};
}

// A face kept from the last layout takes the record's values again, as a
// new one would; a combo being typed into keeps what is typed.
void refresh(BarView& view, QWidget* face, const ToolButton& b) {
    auto* box = qobject_cast<QComboBox*>(face);
    if (!box) return;
    const ComboRecord* r = comboOf(view, b);
    const QWidget* focused = QApplication::focusWidget();
    if (r && focused != box && (!box->lineEdit() || focused != box->lineEdit())) fillCombo(box, *r);
}

// A mirror copies the source's records of the combos it does not hold
// yet; the records exist whether or not the faces do.
void takeOwnCombos(BarView& view) {
    if (!view.mirror) return;
    for (const ToolButton& b : view.model->buttons)
        if ((b.style == kToolCombo || b.style == kToolList) && b.combo && !view.ownCombos.count(b.id))
            view.ownCombos.emplace(b.id, *b.combo);
}

// Whether the bar is on the screen: shown with every window above it, and
// for a docked copy in a host given room (a copy of a bar docked elsewhere
// or hidden sits in a host of no size).
bool onScreen(HWND hwnd, const BarView& view) {
    const HostWidget* host = Ui_Widget(hwnd);
    if (!host || !host->isVisible()) return false;
    if (!view.mirror) return true;
    RECT room{};
    GetClientRect(GetParent(hwnd), &room);
    return room.right > room.left && room.bottom > room.top;
}

// Lays the faces out again from the model, as the layout changed: a face
// whose button is unchanged is moved (making a face, a combo box above all,
// costs far more than moving it), the others are made anew. A bar out of
// sight is laid out when it shows (`force`: at once, for a caller that
// needs its faces).
void rebuild(HWND hwnd, BarView& view, bool force = false) {
    ++g_redrawn;
    if (view.building) return;
    takeOwnCombos(view);
    view.facesPending = !force && !onScreen(hwnd, view);
    if (view.facesPending) return;
    view.building = true;
    std::vector<QPointer<QWidget>> old = std::move(view.faces);
    std::vector<FaceKey> oldKeys = std::move(view.faceKeys);
    const std::size_t count = view.model->buttons.size();
    view.faces.assign(count, nullptr);
    view.faceKeys.assign(count, FaceKey{});
    HostWidget* host = Ui_Widget(hwnd);
    const int wrap = host && host->width() > 0 ? host->width() : view.model->wrapWidth;
    for (const Placed& p : layOut(view, wrap, nullptr)) {
        const ToolButton& b = view.model->buttons[p.index];
        const FaceKey key = keyOf(view, b);
        QWidget* face = nullptr;
        if (p.index < old.size() && old[p.index] && oldKeys[p.index] == key) {
            face = old[p.index].data();
            old[p.index] = nullptr;
            refresh(view, face, b);
        } else {
            face = makeFace(hwnd, view, p.index);
            face->installEventFilter(new TipAsker(hwnd, p.index, face));
        }
        view.faces[p.index] = face;
        view.faceKeys[p.index] = key;
        face->setGeometry(p.rect);
        applyState(face, b, view, p.index);
        setTip(face, askTooltip(hwnd, b), view.tipsOn);
        face->show();
    }
    // The faces of buttons gone or no longer placed.
    for (auto& face : old)
        if (face) delete face.data();
    view.building = false;
}

// For a caller that reads the faces themselves (their places on the
// screen, their sizes, typing into them): a bar still waiting makes them now.
void ensureFaces(HWND hwnd, BarView& view) {
    if (view.facesPending) rebuild(hwnd, view, true);
}

// The bar waiting for its faces makes them as it shows, before the screen
// draws it.
class ShowWatch : public QObject {
  public:
    ShowWatch(HWND bar, QObject* parent) : QObject(parent), bar_(bar) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (BarView* view = viewOf(bar_); view && view->facesPending) rebuild(bar_, *view);
        return false;
    }

  private:
    HWND bar_;
};

void autoSize(HWND hwnd, BarView& view);

// The buttons changed: every view takes the size they need in the room
// its parent gives it, so that a copy sized for the old buttons does not
// wrap the new ones out of sight.
void rebuildAll(BarModel& m) {
    const std::vector<HWND> views = m.views;
    for (HWND v : views)
        if (BarView* view = viewOf(v)) autoSize(v, *view);
}

void restateAll(BarModel& m, std::size_t index) {
    for (HWND v : m.views)
        if (BarView* view = viewOf(v); view && index < view->faces.size())
            applyState(view->faces[index], m.buttons[index], *view, index);
}

// Commands are never below 33, so a separator's own small number names it
// as surely as a command names its button.
int indexOfCommand(const BarModel& m, int id) {
    for (std::size_t i = 0; i < m.buttons.size(); ++i)
        if (m.buttons[i].id == id) return static_cast<int>(i);
    return -1;
}

int indexOfNumber(const BarModel& m, int number) {
    for (std::size_t i = 0; i < m.buttons.size(); ++i)
        if (m.buttons[i].number == number) return static_cast<int>(i);
    return -1;
}

bool buttonRect(HWND hwnd, BarView& view, std::size_t index, RECT* out) {
    ensureFaces(hwnd, view);
    if (index >= view.faces.size() || !view.faces[index]) return false;
    const QRect g = view.faces[index]->geometry();
    POINT topLeft{g.left(), g.top()};
    POINT bottomRight{g.left() + g.width(), g.top() + g.height()};
    ClientToScreen(hwnd, &topLeft);
    ClientToScreen(hwnd, &bottomRight);
    *out = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return true;
}

void setOpen(HWND hwnd, BarView& view, int index) {
    const int previous = view.openDropDown;
    view.openDropDown = index;
    for (int i : {previous, index})
        if (i >= 0 && static_cast<std::size_t>(i) < view.faces.size())
            applyState(view.faces[static_cast<std::size_t>(i)],
                       view.model->buttons[static_cast<std::size_t>(i)], view,
                       static_cast<std::size_t>(i));
    (void)hwnd;
}

void sendCommand(HWND hwnd, int id) {
    SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(static_cast<WORD>(id)),
                reinterpret_cast<LPARAM>(hwnd));
}

void comboChosen(HWND hwnd, BarView& view, std::size_t index, int item) {
    const ToolButton b = view.model->buttons[index];
    ComboRecord* r = comboOf(view, b);
    if (r && item >= 0 && item < static_cast<int>(r->items.size())) {
        r->selected = item;
        r->text = r->items[static_cast<std::size_t>(item)];
    }
    sendCommand(hwnd, b.id);
}

void clicked(HWND hwnd, BarView& view, std::size_t index, LPARAM item) {
    BarModel& m = *view.model;
    if (index >= m.buttons.size()) return;
    if (item > 0) {
        comboChosen(hwnd, view, index, static_cast<int>(item) - 1);
        return;
    }
    ToolButton& b = m.buttons[index];
    if (!(b.state & kToolEnabled)) return;
    if (b.style == kToolCheck) {
        b.state ^= kToolChecked;
    } else if (b.style == kToolCheckGroup) {
        // The run of group members around the button is its group.
        std::size_t first = index, last = index;
        while (first > 0 && m.buttons[first - 1].style == kToolCheckGroup) --first;
        while (last + 1 < m.buttons.size() && m.buttons[last + 1].style == kToolCheckGroup) ++last;
        for (std::size_t i = first; i <= last; ++i) {
            m.buttons[i].state = static_cast<std::uint8_t>(
                i == index ? (m.buttons[i].state | kToolChecked) : (m.buttons[i].state & ~kToolChecked));
            restateAll(m, i);
        }
    }
    restateAll(m, index);
    const ToolButton button = b;  // the drop-down or the command may rebuild the bar
    if (button.style != kToolButtonDropDown || !button.dropDown) {
        sendCommand(hwnd, button.id);
        return;
    }
    RECT r{};
    if (!buttonRect(hwnd, view, index, &r)) return;
    setOpen(hwnd, view, static_cast<int>(index));
    if (!button.dropDown(hwnd, r.left, r.bottom, button))
        if (BarView* again = viewOf(hwnd)) setOpen(hwnd, *again, -1);
}

// ---- Layout text ---------------------------------------------------------------------------

std::vector<std::pair<int, bool>> parseLayout(const std::string& text) {
    std::vector<std::pair<int, bool>> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string_view item(text.data() + at, comma - at);
        const bool hidden = !item.empty() && item.front() == '-';
        if (hidden) item.remove_prefix(1);
        int id = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), id);
        if (!item.empty() && error == std::errc() && end == item.data() + item.size() && id >= 0)
            out.emplace_back(id, hidden);
        at = comma + 1;
    }
    return out;
}

// Separators and buttons are found by their own number among their kind.
int findForLayout(const BarModel& m, int id, const std::vector<bool>& used) {
    for (std::size_t i = 0; i < m.buttons.size(); ++i)
        if (!used[i] && m.buttons[i].id == id) return static_cast<int>(i);
    return -1;
}

// ---- Messages ------------------------------------------------------------------------------

LRESULT onButtonState(BarModel& m, UINT message, WPARAM wParam, LPARAM lParam) {
    const int index = indexOfCommand(m, static_cast<int>(LOWORD(wParam)));
    if (index < 0) return 0;
    ToolButton& b = m.buttons[static_cast<std::size_t>(index)];
    const std::uint8_t bit = message == kTbEnableButton  ? kToolEnabled
                             : message == kTbCheckButton ? kToolChecked
                             : message == kTbPressButton ? kToolPressed
                                                         : kToolHidden;
    const bool on = LOWORD(lParam) != 0;
    const std::uint8_t state =
        static_cast<std::uint8_t>(on ? (b.state | bit) : (b.state & ~bit));
    if (state == b.state) return 1;
    b.state = state;
    if (bit == kToolHidden)
        rebuildAll(m);
    else
        restateAll(m, static_cast<std::size_t>(index));
    return 1;
}

LRESULT onQueryState(const BarModel& m, UINT message, WPARAM wParam) {
    const int index = indexOfCommand(m, static_cast<int>(wParam));
    if (index < 0) return 0;
    const std::uint8_t s = m.buttons[static_cast<std::size_t>(index)].state;
    switch (message) {
        case kTbIsEnabled:
            return (s & kToolEnabled) != 0;
        case kTbIsChecked:
            return (s & kToolChecked) != 0;
        case kTbIsPressed:
            return (s & kToolPressed) != 0;
        default:
            return (s & kToolHidden) != 0;
    }
}

LRESULT addImages(BarModel& m, std::vector<ToolImage>& set, WPARAM count, LPARAM lParam) {
    const auto* images = reinterpret_cast<const ToolImage*>(lParam);
    if (!images || count == 0 || count > 4096) return -1;
    // An image with nothing to draw is refused: its button would be blank.
    for (WPARAM i = 0; i < count; ++i)
        if (images[i].empty()) return -1;
    const auto first = static_cast<LRESULT>(set.size());
    for (WPARAM i = 0; i < count; ++i) set.push_back(images[i]);
    if (&set == &m.second && m.second.size() > m.images.size()) {
        // The second set names the images of buttons added later: the
        // bar draws from the first set, so it grows in step.
        for (std::size_t i = m.images.size(); i < m.second.size(); ++i)
            m.images.push_back(m.second[i]);
    }
    return first;
}

void saveOrRestore(HWND hwnd, bool save, const ToolLayoutKey* key) {
    if (!key || !key->file || !key->section || !key->key) return;
    if (save) {
        L20_WriteIniString(key->section, key->key, Ui_ToolbarLayoutText(hwnd).c_str(), key->file);
        return;
    }
    const std::string text = L20_GetIniString(key->section, key->key, "", key->file);
    if (!text.empty()) Ui_ToolbarApplyLayoutText(hwnd, text);
}

void resetToDefaults(HWND hwnd, BarModel& m) {
    const int asked = std::max<int>(static_cast<int>(m.buttons.size()), 1);
    std::vector<ToolButton> rows(static_cast<std::size_t>(asked));
    ToolDefaultsRequest request;
    request.hdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), kTbNotifyDefaults};
    request.kind = GetDlgCtrlID(hwnd);
    request.count = asked;
    request.rows = rows.data();
    if (!SendMessage(GetParent(hwnd), WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                     reinterpret_cast<LPARAM>(&request)))
        return;
    const int filled = std::clamp(request.count, 0, asked);
    if (filled == 0) return;
    rows.resize(static_cast<std::size_t>(filled));
    m.buttons = std::move(rows);
    rebuildAll(m);
}

LRESULT barSize(BarView& view, ToolBarSize* q) {
    if (!q) return 0;
    BarModel& m = *view.model;
    QSize s;
    switch (q->flags & 0xFF) {
        case 0x22:
            s = sizeForHeight(view, q->length);
            break;
        case 0x42:
            m.wrapWidth = std::max(q->length, 1);
            s = sizeAt(view, m.wrapWidth);
            break;
        case 2:
            s = sizeAt(view, q->length);
            break;
        case 10:
        case 16:
            s = sizeAt(view, kNoWrap);
            break;
        default:
            s = sizeAt(view, m.wrapWidth);
            break;
    }
    q->flags = s.width();
    q->height = s.height();
    return 1;
}

void autoSize(HWND hwnd, BarView& view) {
    RECT parent{};
    GetClientRect(GetParent(hwnd), &parent);
    RECT own{};
    GetWindowRect(hwnd, &own);
    POINT at{own.left, own.top};
    ScreenToClient(GetParent(hwnd), &at);
    const int room = parent.right - std::max<int>(at.x, 0);
    const int wrap = room > 0 ? room : view.model->wrapWidth;
    const QSize s = sizeAt(view, wrap);
    view.building = true;  // the move lays out below, once
    MoveWindow(hwnd, at.x, at.y, s.width(), s.height(), TRUE);
    view.building = false;
    rebuild(hwnd, view);
}

void forwardMouse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &p);
    HWND parent = GetParent(hwnd);
    ScreenToClient(parent, &p);
    SendMessage(parent, message, wParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LRESULT tipsProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kTbEnableButton) return DefWindowProc(hwnd, message, wParam, lParam);
    HWND bar = GetParent(hwnd);
    BarView* view = viewOf(bar);
    if (!view) return 0;
    const bool on = wParam != 0;
    if (view->tipsOn == on) return 1;
    view->tipsOn = on;
    // A bar waiting to show may hold faces of more buttons than it has now.
    for (std::size_t i = 0; i < view->faces.size() && i < view->model->buttons.size(); ++i)
        if (view->faces[i]) setTip(view->faces[i], askTooltip(bar, view->model->buttons[i]), on);
    return 1;
}

LRESULT toolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        // A window on its way out no longer counts as one: read the record
        // without asking.
        if (auto* dying = reinterpret_cast<BarView*>(GetWindowLongPtr(hwnd, 0))) {
            auto& views = dying->model->views;
            views.erase(std::remove(views.begin(), views.end(), hwnd), views.end());
            delete dying;
        }
        SetWindowLongPtr(hwnd, 0, 0);
        return 0;
    }
    BarView* view = viewOf(hwnd);
    if (!view) return DefWindowProc(hwnd, message, wParam, lParam);
    BarModel& m = *view->model;
    switch (message) {
        case WM_SIZE:
            if (!view->building) rebuild(hwnd, *view);
            return 0;
        case kMsgToolbarClicked:
            clicked(hwnd, *view, static_cast<std::size_t>(wParam), lParam);
            return 0;
        case kMsgToolbarButtonRect: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            const int index = indexOfNumber(m, static_cast<int>(wParam));
            return out && index >= 0 && buttonRect(hwnd, *view, static_cast<std::size_t>(index), out)
                       ? 1
                       : 0;
        }
        case kMsgToolbarNotify:
            if (lParam == kToolbarDropDownClosed) setOpen(hwnd, *view, -1);
            return 0;
        case kTbEnableButton:
        case kTbCheckButton:
        case kTbPressButton:
        case kTbHideButton:
            return onButtonState(m, message, wParam, lParam);
        case kTbIsEnabled:
        case kTbIsChecked:
        case kTbIsPressed:
        case kTbIsHidden:
            return onQueryState(m, message, wParam);
        case kTbIsLeftAlone:
            return 0;
        case kTbAddImages:
            return addImages(m, m.images, wParam, lParam);
        case kTbAddImages2:
            return addImages(m, m.second, wParam, lParam);
        case kTbInsertButton: {
            const auto* b = reinterpret_cast<const ToolButton*>(lParam);
            if (!b) return 0;
            const std::size_t at = std::min<std::size_t>(wParam, m.buttons.size());
            m.buttons.insert(m.buttons.begin() + static_cast<std::ptrdiff_t>(at), *b);
            rebuildAll(m);
            return 1;
        }
        case kTbDeleteButton: {
            if (wParam >= m.buttons.size()) return 0;
            // An open drop-down's index would name another button after the
            // shift: it closes first.
            for (HWND v : m.views)
                if (BarView* other = viewOf(v); other && other->openDropDown >= 0) setOpen(v, *other, -1);
            m.buttons.erase(m.buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
            rebuildAll(m);
            return 1;
        }
        case kTbSetButtons: {
            const auto* rows = reinterpret_cast<const ToolButton*>(lParam);
            if (!rows && wParam > 0) return 0;
            m.buttons.assign(rows, rows + wParam);
            rebuildAll(m);
            return 1;
        }
        case kTbButtonCount:
            return static_cast<LRESULT>(m.buttons.size());
        case kTbGetButton: {
            auto* out = reinterpret_cast<ToolButton*>(lParam);
            if (!out || wParam >= m.buttons.size()) return 0;
            *out = m.buttons[wParam];
            return 1;
        }
        case kTbCommandToIndex:
            return indexOfCommand(m, static_cast<int>(wParam));
        case kTbSaveRestore:
            saveOrRestore(hwnd, wParam != 0, reinterpret_cast<const ToolLayoutKey*>(lParam));
            return 1;
        case kTbSetButtonSize:
        case kTbSetImageSize:
            if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0) {
                m.buttonWidth = LOWORD(lParam);
                m.buttonHeight = HIWORD(lParam);
            }
            return 1;
        case kTbAutoSize:
            autoSize(hwnd, *view);
            return 0;
        case kTbGetTooltips:
            return reinterpret_cast<LRESULT>(view->tips);
        case kTbSetImage: {
            const int index = indexOfCommand(m, static_cast<int>(wParam));
            if (index < 0) return 0;
            m.buttons[static_cast<std::size_t>(index)].image = static_cast<int>(lParam);
            rebuildAll(m);
            return 1;
        }
        case kTbGetImage: {
            const int index = indexOfCommand(m, static_cast<int>(wParam));
            return index < 0 ? -1 : m.buttons[static_cast<std::size_t>(index)].image;
        }
        case kTbRedrawCombo: {
            const int index = indexOfCommand(m, static_cast<int>(wParam));
            if (index < 0 || static_cast<std::size_t>(index) >= view->faces.size()) return 0;
            auto* box = qobject_cast<QComboBox*>(view->faces[static_cast<std::size_t>(index)]);
            const ComboRecord* r = comboOf(*view, m.buttons[static_cast<std::size_t>(index)]);
            if (box && r) fillCombo(box, *r);
            return 1;
        }
        case kTbSetWrapWidth:
            m.wrapWidth = wParam > 0 ? static_cast<int>(wParam) : kNoWrap;
            return 1;
        case kTbReset:
            resetToDefaults(hwnd, m);
            return 1;
        case kTbSetMode:
            m.mode = wParam == 0 ? 0 : 1;
            rebuildAll(m);
            return 1;
        case kTbMoveButton: {
            const int from = indexOfCommand(m, static_cast<int>(wParam));
            if (from < 0) return 0;
            const ToolButton b = m.buttons[static_cast<std::size_t>(from)];
            m.buttons.erase(m.buttons.begin() + from);
            std::size_t to = std::min<std::size_t>(static_cast<std::size_t>(std::max<LPARAM>(lParam, 0)),
                                                   m.buttons.size());
            m.buttons.insert(m.buttons.begin() + static_cast<std::ptrdiff_t>(to), b);
            rebuildAll(m);
            return 1;
        }
        case kTbBarSize:
            return barSize(*view, reinterpret_cast<ToolBarSize*>(lParam));
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE:
            // The bar's bare parts belong to its host: a press there drags.
            forwardMouse(hwnd, message, wParam, lParam);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

HWND createView(HWND parent, int id, DWORD style, std::shared_ptr<BarModel> model, bool mirror,
                bool textFaces) {
    Ui_RegisterBuiltinClass(kToolbarClass, toolbarProc, sizeof(BarView*));
    Ui_RegisterBuiltinClass(kTipsClass, tipsProc, 0);
    HWND hwnd = CreateWindowEx(0, kToolbarClass, "", WS_CHILD | (style & WS_VISIBLE), 0, 0, 0, 0,
                               parent, ChildIdMenu(id), nullptr, nullptr);
    if (!hwnd) return nullptr;
    auto* view = new BarView;
    view->model = std::move(model);
    view->mirror = mirror;
    view->textFaces = textFaces;
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(view));
    if (HostWidget* host = Ui_Widget(hwnd)) {
        host->setImageShown(false);
        host->installEventFilter(new ShowWatch(hwnd, host));
    }
    view->model->views.push_back(hwnd);
    view->tips = CreateWindowEx(0, kTipsClass, "", WS_CHILD, 0, 0, 0, 0, hwnd, ChildIdMenu(0),
                                nullptr, nullptr);
    rebuild(hwnd, *view);
    return hwnd;
}

}  // namespace

HWND Ui_ToolbarCreateEx(HWND parent, int id, DWORD style, ToolbarSpec spec) {
    auto model = std::make_shared<BarModel>();
    model->images = std::move(spec.images);
    model->buttons = std::move(spec.buttons);
    model->buttonWidth = spec.buttonWidth;
    model->buttonHeight = spec.buttonHeight;
    return createView(parent, id, style, std::move(model), false, false);
}

HWND Ui_ToolbarCreateMirror(HWND parent, int id, DWORD style, HWND source) {
    BarView* from = viewOf(source);
    if (!from) return nullptr;
    return createView(parent, id, style, from->model, true, from->textFaces);
}

HWND Ui_ToolbarCreate(HWND parent, int id, const std::vector<ToolButton>& buttons) {
    auto model = std::make_shared<BarModel>();
    model->buttons = buttons;
    HWND hwnd = createView(parent, id, WS_VISIBLE, std::move(model), false, true);
    return hwnd;
}

int Ui_ToolbarHeight(HWND toolbar) {
    BarView* view = viewOf(toolbar);
    if (!view) return Ui_FontHeight() + 10;
    ensureFaces(toolbar, *view);
    int h = sizeAt(*view, kNoWrap).height();
    for (const auto& face : view->faces)
        if (face) h = std::max(h, face->sizeHint().height() + 2);
    return h;
}

int Ui_ToolbarButtonCount(HWND toolbar) {
    const BarView* view = viewOf(toolbar);
    return view ? static_cast<int>(view->model->buttons.size()) : 0;
}

int Ui_ToolbarOpenDropDown(HWND toolbar) {
    const BarView* view = viewOf(toolbar);
    return view ? view->openDropDown : -1;
}

ComboRecord* Ui_ToolbarCombo(HWND toolbar, int id) {
    BarView* view = viewOf(toolbar);
    if (!view) return nullptr;
    const int index = indexOfCommand(*view->model, id);
    return index < 0 ? nullptr : comboOf(*view, view->model->buttons[static_cast<std::size_t>(index)]);
}

HWND Ui_ToolbarSource(HWND toolbar) {
    BarView* view = viewOf(toolbar);
    if (!view) return nullptr;
    for (HWND v : view->model->views)
        if (BarView* other = viewOf(v); other && !other->mirror) return v;
    return toolbar;
}

bool Ui_ToolbarTooltipsOn(HWND toolbar) {
    const BarView* view = viewOf(toolbar);
    return view && view->tipsOn;
}

std::string Ui_ToolbarLayoutText(HWND toolbar) {
    const BarView* view = viewOf(toolbar);
    if (!view) return {};
    std::string out;
    for (const ToolButton& b : view->model->buttons) {
        if (!out.empty()) out += ',';
        if (b.state & kToolHidden) out += '-';
        out += std::to_string(b.id);
    }
    return out;
}

int Ui_ToolbarApplyLayoutText(HWND toolbar, const std::string& text) {
    BarView* view = viewOf(toolbar);
    if (!view) return 0;
    BarModel& m = *view->model;
    std::vector<bool> used(m.buttons.size(), false);
    std::vector<ToolButton> order;
    for (const auto& [id, hidden] : parseLayout(text)) {
        const int index = findForLayout(m, id, used);
        if (index < 0) continue;
        used[static_cast<std::size_t>(index)] = true;
        ToolButton b = m.buttons[static_cast<std::size_t>(index)];
        b.state = static_cast<std::uint8_t>(hidden ? (b.state | kToolHidden) : (b.state & ~kToolHidden));
        order.push_back(b);
    }
    const int applied = static_cast<int>(order.size());
    for (std::size_t i = 0; i < m.buttons.size(); ++i)
        if (!used[i]) order.push_back(m.buttons[i]);
    m.buttons = std::move(order);
    rebuildAll(m);
    return applied;
}

// ---- Caption and drag frame ----------------------------------------------------------------

void Ui_DrawToolCaption(HWND host, const ToolCaption& caption) {
    QImage* image = Ui_BackingImage(host);
    if (!image || image->isNull()) return;
    const QPalette palette = QApplication::palette();
    QPainter painter(image);
    const QRect band(caption.band.left, caption.band.top, caption.band.right - caption.band.left,
                     caption.band.bottom - caption.band.top);
    painter.fillRect(band, palette.color(QPalette::Active, QPalette::Highlight));
    if (caption.title.empty()) {
        // A grip: two raised lines along the band.
        painter.setPen(palette.color(QPalette::Light));
        for (int x : {band.left() + 6, band.left() + 10})
            painter.drawLine(x, band.top() + 3, x, band.bottom() - 3);
    } else {
        QFont font = QApplication::font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
        const QRect text = band.adjusted(3, 0, caption.closeBox ? -18 : -2, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(QString::fromStdString(caption.title),
                                                          Qt::ElideRight, text.width()));
    }
    if (caption.closeBox) {
        const QRect box(caption.closeRect.left, caption.closeRect.top,
                        caption.closeRect.right - caption.closeRect.left,
                        caption.closeRect.bottom - caption.closeRect.top);
        painter.fillRect(box, palette.color(QPalette::Button));
        const QColor light = palette.color(QPalette::Light);
        const QColor dark = palette.color(QPalette::Dark);
        painter.setPen(caption.closePressed ? dark : light);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(caption.closePressed ? light : dark);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.setPen(QPen(palette.color(QPalette::ButtonText), 1.5));
        const int shift = caption.closePressed ? 1 : 0;
        const QRect cross = box.adjusted(4 + shift, 4 + shift, -4 + shift, -4 + shift);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
    painter.end();
    Ui_FlushBacking(host, caption.band);
}

namespace {

// A window of Qt's own, above every other, shaped to the outline so that
// the pointer and the windows under the hole stay as they are.
class DragFrame : public QWidget {
  public:
    DragFrame()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void place(const QRect& r, int thickness, bool halftone) {
        thickness_ = std::max(thickness, 1);
        halftone_ = halftone;
        setGeometry(r);
        const QRect inner = QRect(QPoint(0, 0), r.size()).adjusted(thickness_, thickness_, -thickness_,
                                                                   -thickness_);
        QRegion shape(QRect(QPoint(0, 0), r.size()));
        if (inner.isValid()) shape -= QRegion(inner);
        setMask(shape);
        if (!isVisible()) show();
        raise();
        update();
    }
    QRect shown() const { return isVisible() ? geometry() : QRect(); }
    int thickness() const { return thickness_; }
    bool halftone() const { return halftone_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!halftone_) {
            // The thin frame shows on light and dark faces alike.
            painter.fillRect(rect(), Qt::black);
            painter.setPen(Qt::white);
            painter.drawRect(rect().adjusted(1, 1, -2, -2));
            return;
        }
        // The halftone of alternating dots.
        QImage dots(2, 2, QImage::Format_RGB32);
        dots.setPixel(0, 0, qRgb(0, 0, 0));
        dots.setPixel(1, 1, qRgb(0, 0, 0));
        dots.setPixel(1, 0, qRgb(255, 255, 255));
        dots.setPixel(0, 1, qRgb(255, 255, 255));
        painter.fillRect(rect(), QBrush(dots));
    }

  private:
    int thickness_ = 1;
    bool halftone_ = false;
};

DragFrame* dragFrame(bool make) {
    static QPointer<DragFrame> frame;
    if (!frame && make) frame = new DragFrame;
    return frame;
}

}  // namespace

void Ui_ShowDragFrame(const RECT& screen, int thickness, bool halftone) {
    const QRect r(screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top);
    if (r.width() <= 0 || r.height() <= 0) {
        Ui_HideDragFrame();
        return;
    }
    if (DragFrame* f = dragFrame(true)) f->place(r, thickness, halftone);
}

void Ui_HideDragFrame() {
    if (DragFrame* f = dragFrame(false)) f->hide();
}

RECT Ui_DragFrameRect(int* thickness, bool* halftone) {
    DragFrame* f = dragFrame(false);
    const QRect r = f ? f->shown() : QRect();
    if (thickness) *thickness = f ? f->thickness() : 0;
    if (halftone) *halftone = f && f->halftone();
    return r.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int Ui_TextWidth(const std::string& utf8) {
    if (!QApplication::instance()) return 0;
    return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(utf8));
}

std::uint64_t Ui_ToolbarRedrawCount() {
    return g_redrawn;
}

void Ui_ToolbarMakeFaces(HWND toolbar) {
    // Callers pass other controls with buttons of Qt too.
    char name[32] = {};
    if (GetClassName(toolbar, name, sizeof name) <= 0 || std::string_view(name) != kToolbarClass) return;
    if (BarView* view = viewOf(toolbar)) ensureFaces(toolbar, *view);
}

QWidget* Ui_ToolbarFace(HWND toolbar, int id) {
    BarView* view = viewOf(toolbar);
    if (!view) return nullptr;
    ensureFaces(toolbar, *view);
    for (std::size_t i = 0; i < view->model->buttons.size() && i < view->faces.size(); ++i)
        if (view->model->buttons[i].id == id) return view->faces[i].data();
    return nullptr;
}

bool Ui_ToolbarTypeInCombo(HWND toolbar, int id, const std::string& text, bool enter) {
    BarView* view = viewOf(toolbar);
    if (!view) return false;
    ensureFaces(toolbar, *view);
    for (std::size_t i = 0; i < view->model->buttons.size() && i < view->faces.size(); ++i) {
        if (view->model->buttons[i].id != id) continue;
        auto* box = qobject_cast<QComboBox*>(view->faces[i].data());
        ComboTyping* typing = nullptr;
        if (box)
            for (QObject* child : box->children())
                if (auto* t = dynamic_cast<ComboTyping*>(child)) typing = t;
        if (!typing || !box->lineEdit() || box->lineEdit()->isReadOnly()) return false;
        box->lineEdit()->setText(QString::fromStdString(text));
        if (enter)
            typing->commit(box->currentText());
        else
            typing->cancel();
        return true;
    }
    return false;
}
