// The dialog window: made from a template, scaled by its font, with the
// default handling every dialog shares (Cancel on close, the default
// button, help, the focus kept across activation, expanding).
#include <QFontMetrics>

#include <algorithm>
#include <cstring>

#include "platform/errors.h"
#include "platform/hstring.h"
#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/help.h"
#include "platform/ui/host_widget.h"

namespace {

constexpr const char* kDialogClass = "JwDialog";
constexpr const char* kDefaultFace = "NanumGothic";
constexpr int kDefaultPoints = 9;
constexpr const char* kHelpFile = "JWDW97.ZHP";
// The space kept below the last control of a collapsed dialog.
constexpr int kCollapsedMargin = 7;
constexpr DWORD kDialogOnlyStyles = 0x0000FFFF;  // DS_* bits the window layer does not know

// Carries the state through CreateWindowEx into WM_NCCREATE and reports back who owns it. While
// `adopted` is false Dlg_Build must delete the state; once it is true the window does so at
// WM_NCDESTROY.
struct Adoption {
    DialogState* state = nullptr;
    bool adopted = false;
};

LRESULT defaultDialogProc(HWND h, DialogState& d, UINT m, WPARAM w, LPARAM l);
bool beforeCommand(HWND h, DialogState& d, WPARAM w);

// Passes a message through three stages: the library's own handling, the dialog's procedure, then
// the shared defaults if the procedure answered 0. Any stage may end the dialog's life, so the
// state is looked up again before the defaults use it.
LRESULT dialogProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE) {
        auto* adoption = static_cast<Adoption*>(reinterpret_cast<CREATESTRUCT*>(l)->lpCreateParams);
        SetWindowLongPtr(h, 0, reinterpret_cast<LONG_PTR>(adoption->state));
        adoption->adopted = true;
        return TRUE;
    }
    DialogState* d = Dlg_State(h);
    // Messages that arrive before WM_NCCREATE has stored the state, or after WM_NCDESTROY has
    // cleared it, find none and get the plain window handling.
    if (!d) return DefWindowProc(h, m, w, l);
    if (m == WM_NCDESTROY) {
        // The procedure hears its last message while the state is still attached. The slot is
        // cleared before the delete, so that a later Dlg_State answers null and not a freed
        // pointer.
        if (d->proc) d->proc(h, m, w, l);
        SetWindowLongPtr(h, 0, 0);
        delete d;
        return DefWindowProc(h, m, w, l);
    }
    if (m == WM_COMMAND && beforeCommand(h, *d, w)) return 0;
    // The pages are told they are closing before the host's procedure sees WM_DESTROY, while the
    // host's state and sheet still exist.
    if (m == WM_DESTROY && d->sheet) d->sheet->closePages();
    const LRESULT r = d->proc ? d->proc(h, m, w, l) : 0;
    d = Dlg_State(h);  // the procedure may have destroyed the dialog
    // The answer to WM_INITDIALOG is about the focus, so a 0 there must not lead on to the default
    // handling.
    if (!d || r != 0 || m == WM_INITDIALOG) return r;
    return defaultDialogProc(h, *d, m, w, l);
}

void registerDialogClass() {
    // The extra bytes hold one pointer, at offset 0, which dialogProc fills and Dlg_State reads.
    Ui_RegisterBuiltinClass(kDialogClass, dialogProc, sizeof(DialogState*));
}

// The controls that take the keyboard, in creation order.
HWND firstTabStop(HWND dialog) {
    UiWindow* d = Ui_Find(dialog);
    if (!d) return nullptr;
    // Creation order read from the back relies on `children` keeping its oldest window last.
    // Hidden and disabled controls are passed over, so the result can be null even when the
    // template has tab stops.
    for (auto it = d->children.rbegin(); it != d->children.rend(); ++it)
        if (((*it)->style & WS_TABSTOP) && IsWindowVisible(*it) && IsWindowEnabled(*it)) return *it;
    return nullptr;
}

void showHelp(HWND h) {
    char key[256] = {};
    // The dialog is told of one byte less than the buffer has, which leaves room for the zero. An
    // answer of 12 ends the key at key[12]; an answer of 300 is held to key[255].
    const LRESULT n =
        SendMessage(h, kDlgContextHelpKey, sizeof key - 1, reinterpret_cast<LPARAM>(key));
    if (n > 0) {
        key[std::min<LRESULT>(n, sizeof key - 1)] = '\0';
        L20_WinHelp(h, kHelpFile, HELP_KEY, key);
        return;
    }
    // With no key from the dialog, help falls back to pressing its Help button, provided that
    // there is one and it is enabled.
    HWND help = GetDlgItem(h, IDHELP);
    if (help && IsWindowEnabled(help))
        SendMessage(h, WM_COMMAND, IDHELP, reinterpret_cast<LPARAM>(help));
}

void setDefaultButton(HWND h, DialogState& d, int id) {
    // The old button loses its default look first, unless it is the same button, which would only
    // flicker between styles. The new id is recorded even if no control has it.
    if (HWND old = GetDlgItem(h, d.defaultId); old && d.defaultId != id)
        SendMessage(old, kBtnSetStyle, BS_PUSHBUTTON, TRUE);
    d.defaultId = id;
    if (HWND now = GetDlgItem(h, id)) SendMessage(now, kBtnSetStyle, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT defaultDialogProc(HWND h, DialogState& d, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_CLOSE:
            // Closing is turned into the Cancel command and nothing is destroyed here, so the
            // procedure decides what follows. The lParam is null when the dialog has no Cancel
            // button.
            SendMessage(h, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
            return 0;
        case DM_GETDEFID:
            // The id goes in the low word and the DC_HASDEFID mark in the high word; a plain 0
            // means there is no default button.
            return d.defaultId ? MAKELPARAM(static_cast<WORD>(d.defaultId), DC_HASDEFID) : 0;
        case DM_SETDEFID:
            setDefaultButton(h, d, static_cast<int>(w));
            return TRUE;
        case WM_HELP:
            showHelp(h);
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(w) == WA_INACTIVE) {
                // The focus is remembered just when it is on a control of this dialog, so focus
                // elsewhere does not overwrite the last good one.
                if (IsChild(h, GetFocus())) d.lastFocus = GetFocus();
            } else if (!IsChild(h, GetFocus()) && GetActiveWindow() == h) {
                // The remembered control may have been destroyed since, so it is tested again. The
                // fallbacks are the first tab stop, then the dialog itself, which keeps the
                // keyboard in the dialog.
                HWND target = IsWindow(d.lastFocus) && IsChild(h, d.lastFocus) ? d.lastFocus
                                                                               : firstTabStop(h);
                SetFocus(target ? target : h);
            }
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
    }
}

// ---- Expanding ---------------------------------------------------------------------------

std::string expandButtonText(const std::string& text, bool expanded) {
    std::string out = text;
    // The arrows show what the next press will do: expanding turns "More >>" into "More <<". The
    // last pair in the text is replaced, and a text without the expected arrows comes back
    // unchanged.
    const char* from = expanded ? ">>" : "<<";
    const char* to = expanded ? "<<" : ">>";
    if (auto at = out.rfind(from); at != std::string::npos) out.replace(at, 2, to);
    return out;
}

void applyExpand(HWND h, DialogState& d, bool expanded) {
    RECT client;
    GetClientRect(h, &client);
    // Only the height changes. The controls in the lower part are neither hidden nor disabled by
    // this; they merely fall outside the client area.
    SetWindowPos(h, nullptr, 0, 0, client.right, expanded ? d.expandedHeight : d.collapsedHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Grown downwards, it may reach past the bottom of the screen.
    if (expanded && IsWindowVisible(h)) Ui_KeepOnScreen(h);
    if (HWND button = GetDlgItem(h, kDlgExpandButtonId))
        SetWindowText(button, expandButtonText(Ui_WindowText(button), expanded).c_str());
    // After collapsing, a focused control that starts at or below the new bottom edge could take
    // keys unseen, so the focus moves to the expand button. One that starts above the edge keeps
    // it.
    if (!expanded) {
        HWND focus = GetFocus();
        RECT r;
        if (IsChild(h, focus) && GetWindowRect(focus, &r)) {
            POINT top{r.left, r.top};
            ScreenToClient(h, &top);
            if (top.y >= d.collapsedHeight) SetFocus(GetDlgItem(h, kDlgExpandButtonId));
        }
    }
}

// The bottom edge of a control in pixels. A combo's template height is the
// height with its list open; closed it is as high as its field.
int controlBottom(HWND h, const DialogState& d, const DialogControl& c) {
    const int templateBottom = Dlg_ToPixelsY(d, c.y + c.height);
    if (c.className != "combobox" && c.className != "historycombo") return templateBottom;
    // A combo with a negative id cannot be looked up, so its template height has to do.
    HWND combo = c.id >= 0 ? GetDlgItem(h, c.id) : nullptr;
    RECT r;
    if (!combo || !GetWindowRect(combo, &r)) return templateBottom;
    POINT bottom{r.left, r.bottom};
    ScreenToClient(h, &bottom);
    // If the template bottom is 150 pixels with the list open and the closed combo ends at 60, the
    // answer is 60.
    return std::min(templateBottom, static_cast<int>(bottom.y));
}

// The collapsed height: below the lowest control that starts above the
// expand button's bottom edge.
void setUpExpand(HWND h, DialogState& d, const DialogTemplate& t, int* state) {
    const auto button =
        std::find_if(t.controls.begin(), t.controls.end(),
                     [](const DialogControl& c) { return c.id == kDlgExpandButtonId; });
    d.expandState = state;
    // Without an expand button the state pointer stays recorded but the dialog is not expandable,
    // so later code must test `expandable` as well as the pointer.
    if (button == t.controls.end()) return;
    // The split is in dialog units. A button at 20 with height 14 gives 34: a control that starts
    // at 30 belongs to the upper part and counts down to its own bottom edge, while one that
    // starts at 34 belongs to the lower part.
    const int split = button->y + button->height;
    int bottom = 0;
    for (const DialogControl& c : t.controls)
        if (c.y < split) bottom = std::max(bottom, controlBottom(h, d, c));
    d.expandable = true;
    d.expandedHeight = Dlg_ToPixelsY(d, t.height);
    // The margin is in dialog units too: with baseY 16 its 7 units make 14 pixels. The limit keeps
    // the collapsed dialog from being higher than the expanded one.
    d.collapsedHeight =
        std::min(d.expandedHeight, bottom + Dlg_ToPixelsY(d, kCollapsedMargin));
    // The caller's variable is brought to 0 or 1, so a 5 becomes 1, because its value is later
    // sent to the procedure as the state.
    const bool expanded = *state != 0;
    *state = expanded ? 1 : 0;
    // The window was created at its full height, so an expanded start needs just the button's
    // arrows changed; a collapsed one goes through applyExpand.
    if (HWND b = GetDlgItem(h, kDlgExpandButtonId); b && expanded)
        SetWindowText(b, expandButtonText(Ui_WindowText(b), true).c_str());
    if (!expanded) applyExpand(h, d, false);
}

// Answers true when the command must not go on to the dialog's procedure.
bool beforeCommand(HWND h, DialogState& d, WPARAM w) {
    const int id = LOWORD(w);
    if (d.expandable && id == kDlgExpandButtonId && HIWORD(w) == BN_CLICKED && d.expandState) {
        // The new state is stored and the window resized before the two messages go out, so a
        // procedure that asks Dlg_IsExpanded while handling them gets the new answer.
        const int state = *d.expandState ? 0 : 1;
        *d.expandState = state;
        applyExpand(h, d, state != 0);
        SendMessage(h, kDlgExtendState, static_cast<WPARAM>(state), 0);
        SendMessage(h, kDlgExtendChanged, static_cast<WPARAM>(state), 0);
        // The procedure may have destroyed the dialog while handling these messages. True then
        // stops dialogProc before it uses the freed state; otherwise the click goes on to the
        // procedure as well.
        return !IsWindow(h);
    }
    // A page that refuses swallows the OK, so the host's procedure does not see it and the dialog
    // stays open.
    if (d.sheet && id == IDOK) return !d.sheet->applyPages();
    return false;
}

// ---- Building from a template --------------------------------------------------------

QFont templateFont(const DialogTemplate& t) {
    QFont font(QString::fromStdString(t.fontFace.empty() ? kDefaultFace : t.fontFace));
    font.setPointSize(t.fontPoints ? t.fontPoints : kDefaultPoints);
    return font;
}

// The base units as the platform measured them: the average width of the
// Latin letters, and the font's height.
void measureFont(DialogState& d) {
    const QFontMetrics metrics(d.font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds to the nearest pixel. A length of 364 gives 14, then 7; 338 gives 13,
    // then also 7. The lower limit of 1 keeps sizes from collapsing to zero.
    d.baseX = std::max(1, (letters / 26 + 1) / 2);
    d.baseY = std::max(1, metrics.height());
}

void refuseTemplate(int templateId, const char* why) {
    // This only records the reason; the caller still has to return its own failure.
    L20_SetErrorText("Dialog " + std::to_string(templateId) + ": " + why);
}

bool isLabel(const DialogControl& c) {
    if (c.className == "static") return true;
    // A group box is of class "button" but takes no input, so it is told apart by its style.
    return c.className == "button" && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// A label with an access key hands the focus to the control after it.
void linkLabels(const DialogTemplate& t, const std::vector<HWND>& made) {
    // `made` runs parallel to t.controls, so one index serves both. The last control is left out
    // because nothing follows it.
    for (std::size_t i = 0; i + 1 < t.controls.size(); ++i) {
        if (t.controls[i].className != "static" || Res_AccessKey(t.controls[i].text) == 0) continue;
        for (std::size_t j = i + 1; j < t.controls.size(); ++j) {
            // Labels and group boxes in between are skipped: for a label, a group box and an edit,
            // the edit becomes the buddy. The search ends at the first other control, even if that
            // one has no widget to link.
            if (isLabel(t.controls[j])) continue;
            Control* label = Ctl_Of(made[i]);
            Control* target = Ctl_Of(made[j]);
            if (label && target && target->inner()) label->setBuddy(target->inner());
            break;
        }
    }
}

bool makeControls(HWND h, DialogState& d, const DialogTemplate& t) {
    std::vector<HWND> made;
    for (const DialogControl& c : t.controls) {
        const char* cls = Ctl_ClassForTemplate(c.className);
        if (!cls) {
            // The controls made so far stay in the window; Dlg_Build destroys it, and them with
            // it, when this fails.
            refuseTemplate(d.templateId, ("unknown control class " + c.className).c_str());
            return false;
        }
        // WS_VISIBLE is added whatever the template says, so a control meant to start hidden has
        // to be hidden by the dialog's procedure.
        HWND control =
            CreateWindowEx(c.exStyle, cls, c.text.c_str(), c.style | WS_CHILD | WS_VISIBLE,
                           Dlg_ToPixelsX(d, c.x), Dlg_ToPixelsY(d, c.y), Dlg_ToPixelsX(d, c.width),
                           Dlg_ToPixelsY(d, c.height), h, ChildIdMenu(c.id), nullptr, nullptr);
        if (!control) return false;
        made.push_back(control);
        // The first default push button with a non-zero id wins; later ones do not replace it.
        if (d.defaultId == 0 && c.className == "button" &&
            (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            d.defaultId = c.id;
    }
    // A label refers to a control after it, so linking has to wait until the whole set exists.
    linkLabels(t, made);
    return true;
}

}  // namespace

DialogState* Dlg_State(HWND hwnd) {
    UiWindow* w = Ui_Find(hwnd);
    // Controls keep their own data in their extra bytes, so the class procedure is compared first;
    // reading the slot of another class would give a pointer of the wrong type.
    if (!w || !w->cls || w->cls->proc != dialogProc) return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(hwnd, 0));
}

HWND Dlg_OwnerDialog(HWND control) {
    // Just the direct parent is tried: a window nested inside another control gets null.
    HWND parent = GetParent(control);
    return Dlg_State(parent) ? parent : nullptr;
}

int Dlg_ToPixelsX(const DialogState& d, int units) {
    // With baseX 6, 50 horizontal units make 75 pixels; with baseY 13, 16 vertical units make 26.
    return L20_MulDiv(units, d.baseX, 4);
}

int Dlg_ToPixelsY(const DialogState& d, int units) {
    return L20_MulDiv(units, d.baseY, 8);
}

HWND Dlg_Build(const ResModule* module, int templateId, HWND owner, DLGPROC proc, LPARAM param,
               DialogKind kind, HWND pageParent, int* expandState) {
    registerDialogClass();
    Ctl_RegisterClasses();
    // The template and the procedure are checked before anything is created, so these failures
    // leave nothing to undo.
    const DialogTemplate* t = Res_FindDialog(module, templateId);
    if (!t) {
        refuseTemplate(templateId, module ? "no such template in the resource library"
                                          : "the resource library is not loaded");
        return nullptr;
    }
    if (!proc) {
        refuseTemplate(templateId, "no dialog procedure");
        return nullptr;
    }
    auto state = std::make_unique<DialogState>();
    // Set before the window exists, so the procedure may get messages ahead of WM_INITDIALOG and
    // must not count on its own set-up having run.
    state->proc = proc;
    state->param = param;
    state->templateId = templateId;
    state->module = module;
    state->kind = kind;
    state->font = templateFont(*t);
    // The sizes below are scaled by the base units, so the font has to be measured first.
    measureFont(*state);
    const int width = Dlg_ToPixelsX(*state, t->width);
    const int height = Dlg_ToPixelsY(*state, t->height);

    const bool page = kind == DialogKind::Page;
    // WS_VISIBLE is taken out, so the dialog is built hidden and whoever called for it shows it. A
    // page ignores the template's style altogether and becomes a plain child.
    DWORD style = t->style & ~(WS_VISIBLE | WS_CHILD | WS_DISABLED | kDialogOnlyStyles);
    style = page ? (WS_CHILD | WS_CLIPSIBLINGS) : (style | WS_POPUP);
    Adoption adoption{state.get()};
    DialogState* d = state.release();
    HWND h = CreateWindowEx(page ? WS_EX_CONTROLPARENT : 0, kDialogClass, t->caption.c_str(), style,
                            0, 0, width, height, page ? pageParent : owner,
                            page ? ChildIdMenu(0) : nullptr, nullptr, &adoption);
    // If WM_NCCREATE did not run, the state still belongs to this function. Once adopted it is
    // freed by dialogProc, and deleting it here would free it twice.
    if (!adoption.adopted) delete d;
    if (!h) return nullptr;
    Ui_Widget(h)->setFont(d->font);
    if (!makeControls(h, *d, *t)) {
        // Destroying the window also frees the state, so `d` must not be used after this.
        DestroyWindow(h);
        return nullptr;
    }
    // Needs the finished controls: it measures closed combos and may change the expand button's
    // text.
    if (expandState) setUpExpand(h, *d, *t, expandState);
    return h;
}

void Dlg_Initialise(HWND dialog) {
    DialogState* d = Dlg_State(dialog);
    if (!d) return;
    HWND first = firstTabStop(dialog);
    // The procedure is called directly, past dialogProc, so its answer comes back untouched and no
    // default handling follows.
    const LRESULT focusFirst =
        d->proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), d->param);
    // Set-up may already have destroyed the dialog, so the old pointer cannot be relied on.
    d = Dlg_State(dialog);
    if (!d) return;
    d->initDone = true;
    // An answer of 0 leaves the focus where the procedure put it. `first` was found before the
    // call and may be gone by now, and a page does not take the focus from its sheet.
    if (focusFirst && first && IsWindow(first) && d->kind != DialogKind::Page) SetFocus(first);
    if (d->expandable && d->expandState)
        SendMessage(dialog, kDlgExtendState, static_cast<WPARAM>(*d->expandState), 0);
}

bool Dlg_IsDialog(HWND hwnd) {
    return Dlg_State(hwnd) != nullptr;
}

int Dlg_TemplateId(HWND dialog) {
    DialogState* d = Dlg_State(dialog);
    return d ? d->templateId : -1;
}

int Dlg_IsExpanded(HWND dialog) {
    DialogState* d = Dlg_State(dialog);
    return (d && d->expandable && d->expandState && *d->expandState) ? 1 : 0;
}

int Dlg_DefaultButton(HWND dialog) {
    DialogState* d = Dlg_State(dialog);
    return d ? d->defaultId : 0;
}

void L20_DialogInitDone(HWND dialog) {
    if (DialogState* d = Dlg_State(dialog)) d->initDone = true;
}

// ---- Controls by id -----------------------------------------------------------------------

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control also answers 0, so a caller for whom 0 has a meaning must look the control
    // up first, as DialogDriver::selection does.
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

std::string Dlg_ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return {};
    const int length = GetWindowTextLength(item);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int got = GetWindowText(item, text.data(), length + 1);
    // The text is cut to what was really copied, which also drops the ending zero.
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return text;
}

BOOL CheckDlgButton(HWND dialog, int id, int state) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessage(item, kBtnSetCheck, static_cast<WPARAM>(state), 0);
    // TRUE says that the control exists, not that it took the state.
    return TRUE;
}

int IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessage(dialog, id, kBtnGetCheck, 0, 0));
}

int L20_GetCtlHText(HWND control, HChar* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // Emptied before the control is tested, so a dead one leaves a valid empty text in the
    // caller's buffer.
    buffer[0] = 0;
    if (!IsWindow(control)) return 0;
    const int length = GetWindowTextLength(control);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowText(control, text.data(), length + 1)));
    return Ctl_Utf8ToHText(text, buffer, size);
}

BOOL L20_SetCtlHText(HWND control, const HChar* text) {
    if (!IsWindow(control)) return FALSE;
    return SetWindowText(control, Ctl_HTextToUtf8(text).c_str());
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    DialogState* d = Dlg_State(dialog);
    if (!d || !rect) return FALSE;
    // The edges are converted in place and rounded one by one, so a width taken from the result
    // can differ by a pixel from the same width converted on its own.
    rect->left = Dlg_ToPixelsX(*d, rect->left);
    rect->right = Dlg_ToPixelsX(*d, rect->right);
    rect->top = Dlg_ToPixelsY(*d, rect->top);
    rect->bottom = Dlg_ToPixelsY(*d, rect->bottom);
    return TRUE;
}
