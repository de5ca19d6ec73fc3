// Running dialogs: modal and expandable ones in our modal loop, modeless
// ones registered with the main loop's routing, and the test hook.
#include <QGuiApplication>
#include <QScreen>

#include "platform/errors.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/dialogs/dialog_internal.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/keys.h"
#include "platform/ui/ui_internal.h"

namespace {

constexpr int kFailed = -1;
constexpr int kPumpLimit = 10000;

DialogHook& hook() {
    static DialogHook h;
    return h;
}

// Centres a dialog over its owner's window, or on the screen, and keeps
// it on the screen: an owner partly off the screen must not take the
// dialog's buttons with it. A dialog that placed its frame itself while
// opening (one that covers the work area) keeps that place.
void placeDialog(HWND dialog, HWND owner) {
    if (UiWindow* w = Ui_FindAlive(dialog); w && w->wanted.isValid() && w->wantedIsFrame) return;
    RECT r;
    GetWindowRect(dialog, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    QRect around;
    if (HostWidget* o = Ui_Widget(Ui_TopLevelOf(owner)); o && o->isVisible())
        around = o->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    const QPoint topLeft = around.center() - QPoint(width / 2, height / 2);
    SetWindowPos(dialog, nullptr, topLeft.x(), topLeft.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Ui_KeepOnScreen(dialog);
}

// The hook drives the dialog; one it leaves open ends here.
void runHook(HWND dialog) {
    DialogDriver driver(dialog);
    hook()(driver);
    DialogState* d = Dlg_State(dialog);
    if (d && !d->ended) {
        L20_SetErrorText("Dialog " + std::to_string(d->templateId) +
                         " was left open by the test hook");
        d->ended = true;
        d->result = kFailed;
    }
}

int runModal(HWND dialog, HWND owner) {
    DialogState* d = Dlg_State(dialog);
    if (!d) return kFailed;
    Dlg_Initialise(dialog);
    d = Dlg_State(dialog);
    if (!d) return kFailed;
    HWND previousFocus = GetFocus();
    if (!d->ended) {
        placeDialog(dialog, owner);
        ShowWindow(dialog, SW_SHOW);
        SetActiveWindow(dialog);
        if (!IsChild(dialog, GetFocus())) SetFocus(dialog);
    }
    bool hooked = false;
    const ModalEnd how = Ui_RunModalLoop(owner, dialog, [&] {
        DialogState* s = Dlg_State(dialog);
        if (!s || s->ended) return true;
        if (hook() && !hooked) {
            hooked = true;
            runHook(dialog);
            s = Dlg_State(dialog);
            return !s || s->ended;
        }
        return false;
    });
    d = Dlg_State(dialog);
    const int result = (d && d->ended && how == ModalEnd::Done) ? d->result : kFailed;
    if (!d) L20_SetErrorText("A dialog was destroyed before it ended");
    // The keys go back where they were, as after a message box: without a
    // window manager nothing else would activate the owner again. Keys
    // typed after the one that ended the dialog follow them there.
    if (IsWindow(previousFocus)) Ui_PassQueuedKeys(dialog, previousFocus);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (IsWindow(previousFocus)) SetFocus(previousFocus);
    return result;
}

HWND ownerOrActive(HWND owner) {
    return Ui_ModalOwner(owner);
}

}  // namespace

int L20_DialogBoxParam(const ResModule* module, int templateId, HWND owner, DLGPROC proc,
                       LPARAM record) {
    owner = ownerOrActive(owner);
    HWND dialog =
        Dlg_Build(module, templateId, Ui_TopLevelOf(owner), proc, record, DialogKind::Modal);
    return dialog ? runModal(dialog, owner) : kFailed;
}

int L20_DialogBoxExt(const ResModule* module, int templateId, HWND owner, DLGPROC proc,
                     LPARAM record, int* state) {
    int local = 0;
    owner = ownerOrActive(owner);
    HWND dialog = Dlg_Build(module, templateId, Ui_TopLevelOf(owner), proc, record,
                            DialogKind::Modal, nullptr, state ? state : &local);
    return dialog ? runModal(dialog, owner) : kFailed;
}

BOOL L20_EndDialog(HWND dialog, int result) {
    DialogState* d = Dlg_State(dialog);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    if (d->kind == DialogKind::Modeless) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND L20_CreateDialogParam(const ResModule* module, int templateId, HWND owner, DLGPROC proc,
                           LPARAM param) {
    HWND dialog =
        Dlg_Build(module, templateId, Ui_TopLevelOf(owner), proc, param, DialogKind::Modeless);
    if (!dialog) return nullptr;
    Dlg_Initialise(dialog);
    if (!IsWindow(dialog)) return nullptr;
    const DialogTemplate* t = Res_FindDialog(module, templateId);
    if (t && (t->style & WS_VISIBLE)) {
        placeDialog(dialog, owner);
        ShowWindow(dialog, SW_SHOW);
    }
    return dialog;
}

void L20_ModelessRemove(HWND hwnd) {
    L20_ModelessAdd(0, hwnd);
}

void L20_SetDialogHook(DialogHook h) {
    hook() = std::move(h);
}

void Dlg_Pump() {
    MSG msg;
    for (int guard = 0; guard < kPumpLimit && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
         ++guard) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        HWND top = Ui_TopLevelOf(msg.hwnd);
        if (Dlg_IsDialog(top) && IsDialogMessage(top, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}
