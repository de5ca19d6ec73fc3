// What shows the menus: QMenuBar faces in menu-bar controls and QMenu
// faces for their pop-ups and for TrackPopupMenu. Qt's signals only post
// to the control (or store the chosen id of a tracked pop-up); the
// control's procedure, run from our loop, tells the command target.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <map>

#include "platform/resources/res_records.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/menus/menu_internal.h"
#include "platform/ui/ui_internal.h"

namespace {

// Private messages of the menu controls, above the program's own numbers.
constexpr UINT kMenuShown = 0xBF20;   // wParam: the pop-up's HMENU
constexpr UINT kMenuHidden = 0xBF21;  // a pop-up closed
constexpr UINT kMenuHover = 0xBF22;   // wParam: id | flags << 16, lParam: the menu

constexpr const char* kBarClass = "UiMenuBarControl";
constexpr const char* kTrackerClass = "UiMenuTracker";
constexpr const char* kMenuProperty = "jwMenu";
constexpr const char* kControlProperty = "jwMenuControl";

// A menu-bar control's or a tracked pop-up's state, in the window's extra
// bytes.
struct MenuControl {
    // The handle is not owned. It is looked up with Menu_Find before the menu's items are read,
    // because the program may destroy the menu while the control still shows it.
    HMENU menu = nullptr;
    HWND target = nullptr;
    // The host widget or a posted delete can take the face away on its own; the QPointer then
    // turns null, so users of this field test it first.
    QPointer<QWidget> face;
    // True from the first pop-up that opens until the notice that finds none left open, so that
    // moving between titles counts as one session.
    bool open = false;
    bool tracker = false;
    // The command id picked in a tracked pop-up. 0 stands for no choice, so an item whose id is 0
    // cannot be told from a dismissed pop-up.
    UINT chosen = 0;
    // Ends the modal loop in TrackPopupMenu. onHidden sets it once the tracked pop-up and its
    // sub-menus are all closed.
    bool finished = false;
};

// An empty function means no hook: TrackPopupMenu tests it as a bool and shows the real pop-up
// then.
std::function<UINT(HMENU)>& trackHook() {
    static std::function<UINT(HMENU)> hook;
    return hook;
}

MenuControl* controlOf(HWND hwnd) {
    return reinterpret_cast<MenuControl*>(GetWindowLongPtr(hwnd, 0));
}

// The menu and the control are kept as properties of the face, not captured by the signal
// handlers, so a handler that fires later reads the values the face has at that moment.
HMENU menuOfFace(const QWidget* face) {
    return static_cast<HMENU>(face->property(kMenuProperty).value<void*>());
}

HWND controlOfFace(const QWidget* face) {
    return static_cast<HWND>(face->property(kControlProperty).value<void*>());
}

bool enabled(const UiMenuItem& item) {
    return !(item.flags & (MF_GRAYED | MF_DISABLED));
}

void showState(QAction* action, const UiMenuItem& item) {
    action->setText(QString::fromStdString(item.text));
    action->setEnabled(enabled(item));
    // Only a checked item shows the check column's mark: an unchecked
    // checkable action would draw an empty box.
    action->setCheckable((item.flags & MF_CHECKED) != 0);
    action->setChecked((item.flags & MF_CHECKED) != 0);
}

// Declared ahead because rebuild and makePopupFace call each other: building a face makes the
// faces of its pop-ups, and each of those is built in turn.
void rebuild(QWidget* face, UiMenu* menu);

// The bar's enabled pop-up titles with the access key (ASCII letters in
// either case), in order; every one for 0.
std::vector<QAction*> titlesWithKey(QMenuBar* bar, char32_t accessKey) {
    // The comparison is made in upper case: 'f' (102) becomes 'F' (70), while digits and other
    // characters pass unchanged.
    const char32_t wanted = (accessKey >= 'a' && accessKey <= 'z') ? accessKey - 32 : accessKey;
    std::vector<QAction*> out;
    for (QAction* action : bar->actions()) {
        if (!action->menu() || !action->isEnabled()) continue;
        if (wanted != 0 && Res_AccessKey(action->text().toStdString()) != wanted) continue;
        out.push_back(action);
    }
    return out;
}

// Opens the pop-up whose title has the access key. Titles that share a key
// take turns: with one of them open, the key opens the next (the first
// after the last), as desktop menu bars do.
bool activateByKey(QMenuBar* bar, char32_t accessKey) {
    const std::vector<QAction*> titles = titlesWithKey(bar, accessKey);
    if (titles.empty()) return false;
    QAction* next = titles.front();
    // With two titles on F, File and Format, F opens File when neither is open, Format while File
    // is open, and File again while Format is open, since there is no title after it. Key 0 skips
    // the turn-taking and takes the first enabled title.
    const auto open = std::find_if(titles.begin(), titles.end(),
                                   [](QAction* a) { return a->menu()->isVisible(); });
    if (accessKey != 0 && open != titles.end() && open + 1 != titles.end()) next = *(open + 1);
    bar->setActiveAction(next);
    return true;
}

// An open pop-up of the bar has the keyboard: Alt with a title's access key
// goes to the bar (the next title of a shared key), not to the pop-up's
// own items; so does a letter alone that none of its items has, as after
// Alt alone or F10. Qt closes a pop-up when Alt goes down, which would leave the
// letter nothing to turn from: the pop-up closes only when Alt comes up
// with nothing typed under it.
class BarPopupKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Returning true swallows the key before the pop-up sees it; returning false leaves it to Qt's
    // own menu handling. Only pop-ups that are direct children of a bar are handled here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        auto* bar = menu ? qobject_cast<QMenuBar*>(menu->parentWidget()) : nullptr;
        if (!bar) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Alt) {
            if (key->isAutoRepeat()) return true;
            if (event->type() == QEvent::KeyPress) {
                // Each pop-up has a filter of its own, so this flag covers only an Alt that went
                // down while this pop-up had the keyboard. After Alt+F opened the pop-up, the
                // release of that same Alt finds the flag false and the pop-up stays open.
                altAlone_ = true;
            } else if (altAlone_) {
                altAlone_ = false;
                menu->hide();
            }
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        // Another key under Alt makes it a combination, so the coming release of Alt must not
        // close the pop-up.
        altAlone_ = false;
        // The keypad bit says only where the key sits, so it is masked out before comparing.
        // Letters with Ctrl or Shift are left to Qt.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((mods != Qt::AltModifier && mods != Qt::NoModifier) || key->key() < Qt::Key_A ||
            key->key() > Qt::Key_Z)
            return false;
        // Qt's codes for A to Z equal the upper-case ASCII letters, which is the form
        // titlesWithKey and hasItemKey compare with.
        const auto letter = static_cast<char32_t>(key->key());
        // A letter alone chooses the pop-up's own item first.
        if (titlesWithKey(bar, letter).empty() || (mods == Qt::NoModifier && hasItemKey(menu, letter)))
            return false;
        activateByKey(bar, letter);
        return true;
    }

    static bool hasItemKey(QMenu* menu, char32_t letter) {
        const QList<QAction*> actions = menu->actions();
        return std::any_of(actions.begin(), actions.end(), [letter](QAction* a) {
            return a->isVisible() && !a->isSeparator() &&
                   Res_AccessKey(a->text().toStdString()) == letter;
        });
    }

  private:
    bool altAlone_ = false;
};

QMenu* makePopupFace(QWidget* parent, HMENU popup, HWND control) {
    auto* face = new QMenu(parent);
    // Pop-ups inside other pop-ups get no filter and keep Qt's key handling. The face is the
    // filter's parent and deletes it.
    if (qobject_cast<QMenuBar*>(parent)) face->installEventFilter(new BarPopupKeys(face));
    face->setProperty(kMenuProperty, QVariant::fromValue<void*>(popup));
    face->setProperty(kControlProperty, QVariant::fromValue<void*>(control));
    QObject::connect(face, &QMenu::aboutToShow, face, [face] {
        PostMessage(controlOfFace(face), kMenuShown, reinterpret_cast<WPARAM>(menuOfFace(face)), 0);
    });
    QObject::connect(face, &QMenu::aboutToHide, face,
                     [face] { PostMessage(controlOfFace(face), kMenuHidden, 0, 0); });
    QObject::connect(face, &QMenu::hovered, face, [face](QAction* action) {
        // An action that is not one of the face's own gives -1, which becomes 0xFFFFFFFF as a
        // position; no item is there, so nothing is posted.
        const int position = static_cast<int>(face->actions().indexOf(action));
        HMENU menu = menuOfFace(face);
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        if (state == kMenuNoItem || (state & MF_SEPARATOR)) return;
        // A pop-up item has no command id, so its position is reported in place of one; the
        // MF_POPUP bit in the high word tells the receiver which of the two it got.
        const UINT id =
            (state & MF_POPUP) ? static_cast<UINT>(position) : GetMenuItemID(menu, position);
        // The message is packed just as WM_MENUSELECT wants it, so controlProc passes it on
        // unchanged: a checked item with id 300 (0x012C) gives 0x0008012C.
        PostMessage(controlOfFace(face), kMenuHover,
                    MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(state)),
                    reinterpret_cast<LPARAM>(menu));
    });
    // The face joins the menu's list, so that later changes to this pop-up's own items reach it
    // through forEachFace. A handle that is no longer a menu leaves an empty face.
    if (UiMenu* m = Menu_Find(popup)) {
        m->faces.emplace_back(face);
        rebuild(face, m);
    }
    return face;
}

QAction* makeCommandAction(QWidget* face, const UiMenuItem& item) {
    auto* action = new QAction(face);
    action->setData(item.id);
    showState(action, item);
    // The id is fixed when the action is made. Menu_ShowItem changes only text and state, so a new
    // id takes effect only once the face is rebuilt.
    const UINT id = item.id;
    QObject::connect(action, &QAction::triggered, action, [face, id] {
        HWND control = controlOfFace(face);
        MenuControl* state = controlOf(control);
        if (!state) return;
        // A tracked pop-up keeps the choice for TrackPopupMenu, which decides whether to return or
        // post it; a bar posts the command at once, so the target handles it from the loop and not
        // inside Qt's signal.
        if (state->tracker)
            state->chosen = id;
        else
            PostMessage(state->target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    });
    return action;
}

// Builds the face's actions from the menu's items: one action per item, so
// that an item's position is its action's index. The faces of pop-ups
// that stay are kept (one of them may be open).
void rebuild(QWidget* face, UiMenu* menu) {
    // Pop-up faces are matched by menu handle, so an item that moved or changed its title keeps
    // its QMenu, and an open one stays open. Command and separator actions are deleted and made
    // afresh.
    std::map<HMENU, QMenu*> kept;
    for (QAction* action : face->actions()) {
        face->removeAction(action);
        if (QMenu* sub = action->menu())
            kept[menuOfFace(sub)] = sub;
        else
            delete action;
    }
    if (!menu) return;
    const HWND control = controlOfFace(face);
    for (const UiMenuItem& item : menu->items) {
        if (item.flags & MF_SEPARATOR) {
            auto* separator = new QAction(face);
            separator->setSeparator(true);
            face->addAction(separator);
        } else if (item.flags & MF_POPUP) {
            auto it = kept.find(item.popup);
            QMenu* sub = it != kept.end() ? it->second : makePopupFace(face, item.popup, control);
            if (it != kept.end()) kept.erase(it);
            sub->setTitle(QString::fromStdString(item.text));
            sub->menuAction()->setEnabled(enabled(item));
            face->addAction(sub->menuAction());
        } else {
            face->addAction(makeCommandAction(face, item));
        }
    }
    // What remains belongs to pop-ups the items no longer hold. Deletion is left to the event
    // loop, since such a face may still be handling an event.
    for (auto& [handle, sub] : kept) {
        sub->hide();
        sub->deleteLater();
    }
}

void forEachFace(UiMenu* menu, const std::function<void(QWidget*)>& fn) {
    auto& faces = menu->faces;
    faces.erase(std::remove_if(faces.begin(), faces.end(),
                               [](const QPointer<QWidget>& f) { return f.isNull(); }),
                faces.end());
    // The callback may rebuild faces, which adds to face lists and can remove widgets, so the walk
    // goes over a copy and tests each pointer again just before use.
    const std::vector<QPointer<QWidget>> copy = faces;
    for (const QPointer<QWidget>& face : copy)
        if (face) fn(face);
}

// Every pop-up face below a face, depth first.
void collectPopups(QWidget* face, std::vector<QMenu*>& out) {
    for (QAction* action : face->actions())
        if (QMenu* sub = action->menu()) {
            out.push_back(sub);
            collectPopups(sub, out);
        }
}

bool anyPopupOpen(QWidget* face) {
    std::vector<QMenu*> popups;
    collectPopups(face, popups);
    return std::any_of(popups.begin(), popups.end(), [](QMenu* m) { return m->isVisible(); });
}

// The pop-up's position in the menu that holds it.
int positionInParent(HMENU root, HMENU popup) {
    UiMenu* menu = Menu_Find(root);
    if (!menu) return -1;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const UiMenuItem& item = menu->items[i];
        if (!(item.flags & MF_POPUP)) continue;
        if (item.popup == popup) return static_cast<int>(i);
        const int inner = positionInParent(item.popup, popup);
        if (inner >= 0) return inner;
    }
    return -1;
}

void attachFace(MenuControl* state, HWND control) {
    if (!state->face) return;
    // The properties must be set before rebuild, which reads the control from the face and hands
    // it to every pop-up face it makes.
    state->face->setProperty(kMenuProperty, QVariant::fromValue<void*>(state->menu));
    state->face->setProperty(kControlProperty, QVariant::fromValue<void*>(control));
    UiMenu* menu = Menu_Find(state->menu);
    if (menu) menu->faces.emplace_back(state->face);
    rebuild(state->face, menu);
}

void onShown(HWND hwnd, MenuControl* state, HMENU popup) {
    if (!state->open) {
        state->open = true;
        if (!state->tracker)
            SendMessage(state->target, WM_INITMENU, reinterpret_cast<WPARAM>(state->menu), 0);
    }
    // The WM_INITMENU handler may have destroyed the control, and its state with it, so nothing of
    // the state may be read before this check.
    if (!IsWindow(hwnd)) return;
    // A pop-up that the menu does not hold gives -1, which is sent as position 0.
    const int position = std::max(positionInParent(state->menu, popup), 0);
    SendMessage(state->target, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                MAKELPARAM(static_cast<WORD>(position), 0));
}

void onHidden(MenuControl* state) {
    QWidget* face = state->face;
    // The notice is handled after the fact, so the present state of the faces counts. Moving from
    // File to Edit queues File's closing and Edit's opening; when the first is handled Edit is
    // already visible, the session goes on, and no second WM_INITMENU is sent. collectPopups
    // leaves out the face it starts from, hence the extra test for a tracked pop-up.
    const bool stillOpen = face && ((state->tracker && face->isVisible()) || anyPopupOpen(face));
    if (!state->open || stillOpen) return;
    state->open = false;
    if (state->tracker) {
        state->finished = true;
        return;
    }
    SendMessage(state->target, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
}

LRESULT controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MenuControl* state = controlOf(hwnd);
    switch (message) {
        case WM_SIZE:
            if (state && state->face && !state->tracker)
                state->face->setGeometry(0, 0, LOWORD(static_cast<std::uint64_t>(lParam)),
                                         HIWORD(static_cast<std::uint64_t>(lParam)));
            return 0;
        case kMenuShown:
            if (state) onShown(hwnd, state, reinterpret_cast<HMENU>(wParam));
            return 0;
        case kMenuHidden:
            if (state) onHidden(state);
            return 0;
        case kMenuHover:
            // A highlight still queued when the session has ended is dropped, so the closing
            // WM_MENUSELECT stays the last one. Tracked pop-ups send none.
            if (state && state->open && !state->tracker)
                SendMessage(state->target, WM_MENUSELECT, wParam, lParam);
            return 0;
        case WM_NCDESTROY:
            // The slot is still null for messages that arrive while CreateWindowEx runs, and is
            // cleared here so that later ones find no freed state.
            if (state) {
                if (state->face) state->face->deleteLater();
                delete state;
                SetWindowLongPtr(hwnd, 0, 0);
            }
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void registerClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // The extra bytes hold one pointer, at index 0, which controlOf reads.
    Ui_RegisterBuiltinClass(kBarClass, controlProc, sizeof(MenuControl*));
    Ui_RegisterBuiltinClass(kTrackerClass, controlProc, sizeof(MenuControl*));
}

QMenuBar* barFace(HWND bar) {
    MenuControl* state = IsWindow(bar) ? controlOf(bar) : nullptr;
    if (!state || state->tracker) return nullptr;
    return qobject_cast<QMenuBar*>(state->face.data());
}

// The chain of actions from the bar down to the command's action.
bool pathTo(QWidget* face, UINT id, std::vector<QAction*>& path) {
    for (QAction* action : face->actions()) {
        if (QMenu* sub = action->menu()) {
            path.push_back(action);
            if (pathTo(sub, id, path)) return true;
            // Separators carry no data and would read as id 0, so they are ruled out before the
            // comparison.
            path.pop_back();
        } else if (!action->isSeparator() && action->data().toUInt() == id) {
            path.push_back(action);
            return true;
        }
    }
    return false;
}

// Runs the queued messages (the pop-ups' notices) until none is left.
void pumpQueued() {
    QApplication::processEvents();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message is queued again for the outer loop, which has to see it; stopping
            // here keeps this loop from fetching it over and over.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void openPopup(QMenuBar* bar, QMenu* parent, QAction* action) {
    if (parent) {
        parent->setActiveAction(action);
        QMenu* sub = action->menu();
        // Highlighting the item need not show its sub-menu at once, so it is opened here, at the
        // item's top right corner.
        if (!sub->isVisible())
            sub->popup(parent->mapToGlobal(parent->actionGeometry(action).topRight()));
    } else {
        bar->setActiveAction(action);
    }
}

}  // namespace

void Menu_ShowItem(UiMenu* menu, int position) {
    if (position < 0 || position >= static_cast<int>(menu->items.size())) return;
    const UiMenuItem& item = menu->items[static_cast<std::size_t>(position)];
    forEachFace(menu, [&](QWidget* face) {
        const QList<QAction*> actions = face->actions();
        // The position serves as an index into the actions, which holds because rebuild makes one
        // action for each item, separators included.
        if (position >= actions.size()) return;
        QAction* action = actions[position];
        if (item.flags & MF_POPUP) {
            action->setEnabled(enabled(item));
            action->setText(QString::fromStdString(item.text));
        } else if (!(item.flags & MF_SEPARATOR)) {
            showState(action, item);
        }
    });
}

void Menu_ShowItems(UiMenu* menu) {
    forEachFace(menu, [menu](QWidget* face) { rebuild(face, menu); });
}

void Menu_DropFaces(UiMenu* menu) {
    forEachFace(menu, [](QWidget* face) { rebuild(face, nullptr); });
    menu->faces.clear();
}

// ---- The menu-bar control ---------------------------------------------------------------

HWND L20_CreateMenuBar(HWND parent, int id, HMENU menu, HWND commandTarget) {
    if (!IsWindow(parent)) return nullptr;
    registerClasses();
    HWND bar = CreateWindowEx(0, kBarClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                              ChildIdMenu(id), nullptr, nullptr);
    if (!bar) return nullptr;
    auto* state = new MenuControl;
    state->menu = menu;
    state->target = commandTarget;
    SetWindowLongPtr(bar, 0, reinterpret_cast<LONG_PTR>(state));
    HostWidget* host = Ui_Widget(bar);
    host->setImageShown(false);
    auto* face = new QMenuBar(host);
    // Keeps the bar inside our window on desktops that would otherwise move it into a global menu
    // bar.
    face->setNativeMenuBar(false);
    state->face = face;
    attachFace(state, bar);
    // The size messages sent during creation came before the state was stored, so the face gets
    // its first geometry here; later sizes come through WM_SIZE.
    RECT rc{};
    GetClientRect(bar, &rc);
    face->setGeometry(0, 0, rc.right, rc.bottom);
    face->show();
    return bar;
}

void L20_SetMenuBarMenu(HWND bar, HMENU menu) {
    MenuControl* state = IsWindow(bar) ? controlOf(bar) : nullptr;
    if (!state || state->tracker || !state->face) return;
    // The face leaves the old menu's list first, or a later change to that menu would rebuild this
    // face with the old items.
    if (UiMenu* old = Menu_Find(state->menu))
        old->faces.erase(std::remove(old->faces.begin(), old->faces.end(), state->face),
                         old->faces.end());
    rebuild(state->face, nullptr);
    state->menu = menu;
    attachFace(state, bar);
}

HMENU L20_MenuBarMenu(HWND bar) {
    MenuControl* state = IsWindow(bar) ? controlOf(bar) : nullptr;
    return (state && !state->tracker) ? state->menu : nullptr;
}

SIZE L20_MenuBarExtent(HWND bar, int width) {
    QMenuBar* face = barFace(bar);
    if (!face) return {};
    const QSize hint = face->sizeHint();
    // Without a usable width the one-row height is answered. If one row needs 300 by 22 and a
    // width of 200 wraps it to 44, the answer is 300 by 44: the width stays that of one row.
    const int height = width > 0 ? face->heightForWidth(width) : hint.height();
    return {hint.width(), std::max(height, hint.height())};
}

bool L20_MenuBarActivate(HWND bar, char32_t accessKey) {
    QMenuBar* face = barFace(bar);
    return face && activateByKey(face, accessKey);
}

bool L20_MenuBarIsOpen(HWND bar) {
    QMenuBar* face = barFace(bar);
    return face && anyPopupOpen(face);
}

// Closing the active pop-up makes the one beneath it active, so the loop works from the innermost
// outward. Qt counts every pop-up widget here, not only menus.
void L20_CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// ---- Tracked pop-ups ----------------------------------------------------------------------

UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!Menu_Find(menu) || !IsWindow(owner)) return 0;
    registerClasses();
    HWND tracker = CreateWindowEx(0, kTrackerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  nullptr, nullptr);
    if (!tracker) return 0;
    auto* state = new MenuControl;
    state->menu = menu;
    state->target = owner;
    state->tracker = true;
    SetWindowLongPtr(tracker, 0, reinterpret_cast<LONG_PTR>(state));
    // The owner hears of the pop-up before its face is built, so items it adds or greys in the
    // handler are in what is shown. That handler may also destroy the tracker, hence the IsWindow
    // test below.
    if (!(flags & TPM_NONOTIFY))
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    UINT chosen = 0;
    if (trackHook()) {
        chosen = trackHook()(menu);
    } else if (IsWindow(tracker)) {
        // The face has no parent; the tracker's WM_NCDESTROY deletes it through the state.
        auto* face = new QMenu;
        face->setProperty(kMenuProperty, QVariant::fromValue<void*>(menu));
        face->setProperty(kControlProperty, QVariant::fromValue<void*>(tracker));
        QObject::connect(face, &QMenu::aboutToHide, face,
                         [tracker] { PostMessage(tracker, kMenuHidden, 0, 0); });
        state->face = face;
        attachFace(state, tracker);
        // Set by hand because the root face posts no kMenuShown; without it onHidden would return
        // early and the loop would never finish.
        state->open = true;
        face->popup(QPoint(x, y));
        Ui_RunModalLoop(nullptr, nullptr, [tracker] {
            // The state is looked up again at each test, since the tracker may be destroyed while
            // the loop runs; that ends the loop too, with nothing chosen.
            MenuControl* s = IsWindow(tracker) ? controlOf(tracker) : nullptr;
            return !s || s->finished;
        });
        // Must be read before DestroyWindow, which frees the state.
        if (IsWindow(tracker)) chosen = controlOf(tracker)->chosen;
    }
    if (IsWindow(tracker)) DestroyWindow(tracker);
    if (chosen == 0 || (flags & TPM_RETURNCMD)) return chosen;
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

// ---- For tests -------------------------------------------------------------------------------

std::string Ui_MenuBarOpenTitle(HWND bar) {
    QMenuBar* face = barFace(bar);
    if (!face) return {};
    for (QAction* action : face->actions())
        if (action->menu() && action->menu()->isVisible()) return action->text().toStdString();
    return {};
}

bool Ui_MenuBarOpen(HWND bar, std::initializer_list<int> path) {
    QMenuBar* face = barFace(bar);
    if (!face) return false;
    QWidget* level = face;
    QMenu* parent = nullptr;
    for (int position : path) {
        // Read afresh at each level, after the queued notices have run, because the owner may fill
        // a pop-up only when told that it opens.
        const QList<QAction*> actions = level->actions();
        if (position < 0 || position >= actions.size() || !actions[position]->menu()) return false;
        openPopup(face, parent, actions[position]);
        pumpQueued();
        parent = actions[position]->menu();
        level = parent;
        if (!parent->isVisible()) return false;
    }
    return true;
}

bool Ui_MenuBarChoose(HWND bar, UINT id) {
    QMenuBar* face = barFace(bar);
    if (!face) return false;
    std::vector<QAction*> path;
    if (!pathTo(face, id, path)) return false;
    QMenu* parent = nullptr;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (!path[i]->menu()->isVisible()) openPopup(face, parent, path[i]);
        pumpQueued();
        if (!barFace(bar)) return false;
        // The menu's owner may have rebuilt what is shown.
        path.clear();
        if (!pathTo(face, id, path)) return false;
        parent = path[i]->menu();
    }
    QAction* action = path.back();
    // Tested only after the pop-ups were opened, so greying done by the owner in answer to
    // WM_INITMENUPOPUP counts.
    if (!action->isEnabled()) {
        L20_CloseMenus();
        return false;
    }
    L20_CloseMenus();
    // This only posts WM_COMMAND; the target has handled it once the caller has run the message
    // loop.
    action->trigger();
    return true;
}

bool Ui_MenuBarItemFace(HWND bar, UINT id, MenuItemFace* out) {
    QMenuBar* face = barFace(bar);
    if (!face) return false;
    std::vector<QAction*> path;
    // When the bar shows no such item, `out` is left untouched.
    if (!pathTo(face, id, path)) return false;
    QAction* action = path.back();
    out->text = action->text().toStdString();
    out->checked = action->isChecked();
    out->enabled = action->isEnabled();
    return true;
}

std::vector<UINT> Ui_OpenPopupItems() {
    std::vector<UINT> ids;
    QWidget* popup = QApplication::activePopupWidget();
    auto* face = qobject_cast<QMenu*>(popup);
    if (!face || !face->isVisible()) return ids;
    auto* menu = static_cast<HMENU>(face->property(kMenuProperty).value<void*>());
    // The face may outlive its menu, so the handle is checked before its items are read.
    if (!menu || !Menu_Find(menu)) return ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

void Ui_SetMenuTrackHook(std::function<UINT(HMENU)> hook) {
    trackHook() = std::move(hook);
}
