// The menu commands the shell answers itself: what the view shows (control
// codes, paragraph marks, pictures, guide lines, the page layout), the
// option toggles, the document window's size, the context menu from the
// keyboard and the help topics.
#include "shell/view_option_actions.h"

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/page_geometry.h"
#include "model/subtext.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "shell/config.h"
#include "shell/doc_window.h"
#include "shell/input_options.h"
#include "tools/sound_theme.h"

namespace {

constexpr const char* kHelpFile = "JWDW97.ZHP";
// Bits of the view's option word.
constexpr std::uint32_t kGuideLines = 0x02, kPicturesHidden = 0x04;
// The bit of the mark word that also shows control codes by name.
constexpr std::int32_t kMarkControlCodes = 0x04;

DocWndRec* currentWindow() {
    return g_curDoc ? DocWnd_Record(DocWnd_OfDocument(g_curDoc)) : nullptr;
}

HWND helpOwner() {
    DocWndRec* rec = currentWindow();
    return rec ? rec->edit : nullptr;
}

// After a change of what the view shows: object editing ends, the caret is
// placed again and everything is drawn anew.
void viewChanged() {
    Block_ObjDeselectAll();
    g_caret->deferred |= kUpdAllCaret;
    View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
}

// ---- What the view shows ---------------------------------------------------------------

// Control codes are shown by bit 2 of the mark word, which the lines are
// painted and measured by, and by the display flag the model measures
// controls by: the two always go together.
void setMarks(std::int32_t marks) {
    g_view->markDisplay = marks;
    if (marks & kMarkControlCodes)
        g_view->displayFlags |= kDisplayControlMarks;
    else
        g_view->displayFlags &= ~kDisplayControlMarks;
}

void actShowControls() {
    if (!g_curDoc) return;
    setMarks(g_view->markDisplay ^ kMarkControlCodes);
    viewChanged();
    Cmd_SetResult(1);
}

// The menu shows paragraph marks as on whenever either kind of mark is
// shown, so a choice while control codes are shown turns both off.
void actShowParaMarks() {
    if (!g_curDoc) return;
    setMarks(g_view->markDisplay == 0 ? 1 : 0);
    viewChanged();
    Cmd_SetResult(1);
}

void actShowPictures() {
    if (!g_curDoc) return;
    g_view->options ^= kPicturesHidden;
    viewChanged();
    Cmd_SetResult(1);
}

void actShowGuides() {
    if (!g_curDoc) return;
    g_view->options ^= kGuideLines;
    viewChanged();
    Cmd_SetResult(1);
}

void actPageView() {
    if (!g_curDoc) return;
    g_view->pageView = !g_view->pageView;
    // The page's margins come and go: the page geometry and then the view's
    // are computed again. Left to the zoom update alone, the page view kept
    // the normal view's geometry, with no margins.
    Doc_UpdatePageGeom();
    LayoutText_MarkDirty(g_docInfo->body, 0);
    g_caret->deferred |= kUpdZoom;
    viewChanged();
    Cmd_SetResult(1);
}

// ---- Option toggles --------------------------------------------------------------------

template <std::uint8_t EnvConfig::*Field>
void flipOption() {
    std::uint8_t& value = Config_Current().*Field;
    value = value ? 0 : 1;
    // The options the input code keeps a copy of take effect at once.
    if constexpr (Field == &EnvConfig::EtcSmartQuot) L20_ImeSetSmartQuotes(value);
    if constexpr (Field == &EnvConfig::EtcUseVBracket) Ui_SetInputOptions(value);
    Cmd_SetResult(1);
}

// ---- Windows -------------------------------------------------------------------------

void actMaximize() {
    DocWndRec* rec = currentWindow();
    if (!rec) return;
    HWND window = DocWnd_OfDocument(g_curDoc);
    ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_SHOWMAXIMIZED);
    Cmd_SetResult(1);
}

// The context menu of the caret's place, as a right click there opens it.
void actContextMenu() {
    DocWndRec* rec = currentWindow();
    if (!rec || !g_screen->surface) return;
    std::int32_t x = 0, y = 0, page = 0;
    Caret_PosToScreen(g_caret->para, g_caret->index, &x, &y, &page, 1);
    auto* dc = static_cast<HDC>(g_screen->surface);
    const LPARAM at = MAKELPARAM(L20_DcLogToPixX(dc, x), L20_DcLogToPixY(dc, y + 100));
    SendMessage(rec->edit, WM_RBUTTONDOWN, MK_RBUTTON, at);
    SendMessage(rec->edit, WM_RBUTTONUP, 0, at);
    Cmd_SetResult(1);
}

// ---- Help -----------------------------------------------------------------------------

// The topic of the text being edited: the body's, or that of the inner
// text the caret stands in (a header, a note, a caption, a cell...).
const char* editTopic() {
    if (!g_edit) return "editsc_help";
    if (const char* key = Doc_EditStackTop(); key && *key) return key;
    switch (g_edit->textKind) {
        case kTextCell:
            return "table_text_help";
        case kTextDrawing:
            return "drawing_text_help";
        case kTextInner:
            return "inner_text_help";
        default:
            return "editsc_help";
    }
}

void actHelpContext() {
    Cmd_SetResult(L20_WinHelp(helpOwner(), kHelpFile, HELP_KEY, editTopic()));
}

template <int Context>
void helpAt() {
    Cmd_SetResult(L20_WinHelpContext(helpOwner(), kHelpFile, HELP_CONTEXT, Context));
}

void actHelpAbout() {
    const std::string text = L20_LoadResString(L20_CurrentResModule(), RES_TEXT(7120));
    const std::string caption = L20_LoadResString(L20_CurrentResModule(), RES_TEXT(7121));
    MessageBoxRequest request;
    request.helpFile = kHelpFile;
    request.helpRoutine = [](HWND owner, const char* file, UINT, int) {
        return L20_WinHelp(owner, file, HELP_KEY, "JWD30_HELP");
    };
    L20_MessageBox(helpOwner(), text.c_str(), caption.c_str(), MB_ICONINFORMATION, &request);
    // A sound the theme still plays (the start's) ends with the box.
    Sound_StopWave();
    Cmd_SetResult(1);
}

}  // namespace

void Shell_InstallViewOptionActions() {
    Cmd_InstallHandler(act::SetScreenShowCtrl, &actShowControls);
    Cmd_InstallHandler(act::SetScreenShowPara, &actShowParaMarks);
    Cmd_InstallHandler(act::SetScreenShowPicture, &actShowPictures);
    Cmd_InstallHandler(act::SetScreenShowGrid, &actShowGuides);
    Cmd_InstallHandler(act::SetPageView, &actPageView);
    Cmd_InstallHandler(act::ToggleOutlineNoInsertTab,
                       &flipOption<&EnvConfig::EtcOutlineNoInsertTab>);
    Cmd_InstallHandler(act::ToggleSkipTable, &flipOption<&EnvConfig::EtcSkipTbl>);
    Cmd_InstallHandler(act::ToggleSmartQuotes, &flipOption<&EnvConfig::EtcSmartQuot>);
    Cmd_InstallHandler(act::ToggleVertBracket, &flipOption<&EnvConfig::EtcUseVBracket>);
    Cmd_InstallHandler(act::ToggleInsModeLock, &flipOption<&EnvConfig::EtcInsModeLock>);
    Cmd_InstallHandler(act::TogglePageMoveKeys, &flipOption<&EnvConfig::EtcPageMoveKeyReplace>);
    Cmd_InstallHandler(act::ToggleHanja24Font, &flipOption<&EnvConfig::EtcUse24HanjaFnt>);
    Cmd_InstallHandler(act::ToggleShowMenu, &flipOption<&EnvConfig::EtcShowMenu>);
    Cmd_InstallHandler(act::ToggleShortMenu, &flipOption<&EnvConfig::ShortMenu>);
    Cmd_InstallHandler(act::ToggleTimer, &flipOption<&EnvConfig::EtcTimerOn>);
    Cmd_InstallHandler(act::ToggleBackup, &flipOption<&EnvConfig::EtcDoBackUp>);
    Cmd_InstallHandler(act::ToggleFileCompress, &flipOption<&EnvConfig::FileCompress>);
    Cmd_InstallHandler(act::WindowMaximize, &actMaximize);
    Cmd_InstallHandler(act::ContextMenu, &actContextMenu);
    Cmd_InstallHandler(act::HelpContext, &actHelpContext);
    Cmd_InstallHandler(act::HelpContents, &helpAt<1>);
    Cmd_InstallHandler(act::HelpIndex, &helpAt<513>);
    Cmd_InstallHandler(act::HelpTopic5, &helpAt<5>);
    Cmd_InstallHandler(act::HelpAbout, &actHelpAbout);
}
