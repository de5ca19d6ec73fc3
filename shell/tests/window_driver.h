// Driving the program's document windows as a person does, for the
// shell's tests: keys posted to the active editor, the idle work run as
// while the user waits, the editor's picture, and files opened, saved and
// closed through the program's own actions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatcher.h"
#include "dialogs/file_dialog_library.h"
#include "files/actions/file_actions.h"
#include "files/actions/file_params.h"
#include "layout/edit/caret_display.h"
#include "layout/text/line_break.h"
#include "layout/text/pagination.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/doc_window.h"
#include "shell/idle_work.h"
#include "shell/shell_basics.h"

namespace shelltest {

inline void pumpMessages() {
    MSG msg;
    for (int i = 0; i < 2000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// The idle work's clock: each idle round below is ten seconds later, so
// that the work that waits for a pause in typing (pagination) runs.
inline DWORD& testNow() {
    static DWORD now = 1000;
    return now;
}
inline DWORD testClock() {
    return testNow();
}

// Runs the idle work of the current document until it has none left, as
// the loop does while the user waits (with testClock installed).
inline void idleUntilQuiet() {
    for (int i = 0; i < 200 && g_curDoc; ++i) {
        pumpMessages();
        testNow() += 10000;
        App_DoGlobalWork();
        if (!App_DocHasIdleWork(g_curDoc)) break;
        App_RunDocIdleJob(g_curDoc);
    }
    pumpMessages();
}

// The current document's editor picture, without the caret.
inline std::vector<std::uint32_t> windowPicture() {
    Caret_Hide();
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    L20_DcReadPixels(static_cast<HDC>(g_screen->surface), &pixels, &width, &height);
    Caret_Show();
    return pixels;
}

// The picture of the same view after breaking every line again and
// paginating the whole document, drawn from nothing.
inline std::vector<std::uint32_t> pictureLaidOutAfresh() {
    const std::int32_t x = g_view->scrollX, y = g_view->scrollY;
    Layout_BreakText(g_edit->textHead, NoWrap::kNo);
    LayoutText_Reset();
    LayoutText_MarkDirty(g_edit->textHead, 0);
    Layout_Paginate(-1, Interruptible::kNo);
    View_DoScrollTo(x, y, 1);
    View_DoInvalidate(kRedrawFull, g_edit->textHead, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    return windowPicture();
}

// The pixels that are not paper white.
inline std::size_t inkOf(const std::vector<std::uint32_t>& picture) {
    std::size_t ink = 0;
    for (std::uint32_t p : picture) ink += (p & 0xFFFFFFu) != 0xFFFFFFu;
    return ink;
}

enum KeyMods : unsigned { kPlain = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

// Queues a key with modifiers for an editor as the keyboard would.
inline void postKey(HWND edit, UINT vkey, unsigned mods) {
    auto post = [edit](UINT message, UINT key) {
        bool extended = false;
        const UINT scan = Ui_ScanCodeOfVirtualKey(key, &extended);
        PostMessage(
            edit, message, key,
            KeyData_Make(scan, extended, false, message == WM_KEYUP || message == WM_SYSKEYUP));
    };
    // Keys pressed while Alt is held come as the system's key messages.
    const UINT down = (mods & kAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = (mods & kAlt) ? WM_SYSKEYUP : WM_KEYUP;
    if (mods & kAlt) post(WM_SYSKEYDOWN, VK_MENU);
    if (mods & kShift) post(down, VK_SHIFT);
    if (mods & kCtrl) post(down, VK_CONTROL);
    post(down, vkey);
    post(up, vkey);
    if (mods & kCtrl) post(up, VK_CONTROL);
    if (mods & kShift) post(up, VK_SHIFT);
    if (mods & kAlt) post(WM_KEYUP, VK_MENU);
}

// The editor of the current document's window.
inline HWND currentEditor() {
    DocWndRec* rec = g_curDoc ? DocWnd_Record(DocWnd_OfDocument(g_curDoc)) : nullptr;
    return rec ? rec->edit : nullptr;
}

// Presses a key on the current document's editor and lets the loop and
// the idle work run.
inline void press(UINT vkey, unsigned mods = kPlain) {
    HWND edit = currentEditor();
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    postKey(edit, vkey, mods);
    idleUntilQuiet();
}

inline void typeLetters(std::string_view letters) {
    for (char c : letters) press(c == ' ' ? VK_SPACE : VK_A + (c - 'a'));
}

// Paragraphs of the current body in UTF-8.
inline std::vector<std::string> bodyLines() {
    std::vector<std::string> out;
    Paragraph* head = g_docInfo->body;
    Paragraph* p = head;
    do {
        out.push_back(Code_HStrToUtf8(HStringView(Para_Text(p), p->length - 1)));
        p = p->next;
    } while (p != head);
    return out;
}

inline Paragraph* paragraphAt(std::size_t n) {
    Paragraph* p = g_docInfo->body;
    while (n-- > 0) p = p->next;
    return p;
}

inline std::size_t paragraphCount() {
    std::size_t n = 1;
    for (Paragraph* p = g_docInfo->body->next; p != g_docInfo->body; p = p->next) ++n;
    return n;
}

// Opens a file as the open action does from the command line.
inline bool openFile(const std::filesystem::path& path) {
    FileOpenParams open{};
    Cmd_Run(kActFileOpen, kPhaseDefaults, &open);
    Params_SetText(open.fileName, path.string());
    Cmd_Run(kActFileOpen, kPhasePerform, &open);
    idleUntilQuiet();
    return Cmd_GetLastResult() != 0 && g_curDoc && g_docInfo->path == path.string();
}

// Saves the current document under a name through Alt+V and the real
// save dialog, as a person types the name and presses OK; empty when it
// did, else what went wrong.
inline std::string saveAs(const std::filesystem::path& path) {
    bool asked = false;
    std::string seen;
    L20_SetDialogHook([&](DialogDriver& d) {
        asked = true;
        seen += " dialog " + std::to_string(d.templateId()) + " name '" + d.text(kFdFileName) + "'";
        EXPECT_TRUE(d.type(kFdFileName, path.string()));
        EXPECT_TRUE(d.click(IDOK));
        seen += " open after OK " + std::to_string(d.isOpen());
    });
    press(VK_A + ('v' - 'a'), kAlt);
    L20_SetDialogHook({});
    if (!asked) return "no file dialog came";
    if (!std::filesystem::exists(path))
        return "nothing written; the document is " + g_docInfo->path + ", the error " +
               L20_GetErrorStr() + seen;
    if (g_docInfo->path != path.string()) return "the document is now " + g_docInfo->path;
    return {};
}

// Closes the current document without a question, releasing its lock.
inline void closeCurrent() {
    FileCmd_CloseCleanup();
    DocWnd_DestroyChild(DocWnd_OfDocument(g_curDoc));
    pumpMessages();
}

}  // namespace shelltest
