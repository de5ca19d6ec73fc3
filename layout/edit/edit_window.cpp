/*
 * Turns a window's messages into typing, scrolling, painting, focus and input-method work on the
 * document that window holds. Edit_WndProc answers the few messages that need no current document,
 * then looks the document up and passes the rest to withDocument, which makes it current and
 * dispatches to the on... helpers. Composed text goes through Ime_ShowComposition and
 * Ime_InsertResult, which share the start, length and shape kept in g_idle and both edit the
 * paragraph through replaceComposition. WM_CREATE has to come first, because it stores the
 * document that later messages look up; WM_DESTROY clears it again.
 */
#include "layout/edit/edit_window.h"

#include <algorithm>
#include <string>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/caret_display.h"
#include "layout/edit/commands_link.h"
#include "layout/edit/composition_look.h"
#include "layout/edit/mouse.h"
#include "layout/edit/object_track_link.h"
#include "layout/edit/shell_link.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/objects_link.h"
#include "layout/text/view_geometry.h"
#include "layout/text/view_redraw.h"
#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/model_errors.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "model/view_link.h"
#include "platform/charcode/internal_code.h"
#include "platform/draw/draw_context.h"
#include "platform/input/ime.h"
#include "platform/ui/keys.h"
#include "platform/ui/scroll_bar.h"

namespace {

// The zoom actions one notch of the wheel runs with Ctrl held.
constexpr int kActViewZoomIn = 353;
constexpr int kActViewZoomOut = 354;

// With a drawing surface its own mapping decides. Without one, 96 pixels count as 1800 units, so
// 48 pixels give 900; the division drops fractions, so 1 pixel gives 18.
std::int32_t pixelsToUnitsW(int px) {
    if (auto* dc = static_cast<HDC>(g_screen->surface)) return L20_DcPixToLogW(dc, px);
    return px * 1800 / 96;
}
std::int32_t pixelsToUnitsH(int px) {
    if (auto* dc = static_cast<HDC>(g_screen->surface)) return L20_DcPixToLogH(dc, px);
    return px * 1800 / 96;
}

// The result can be shorter than the input: both halves of a surrogate pair are dropped, while a
// character without an internal code becomes '?'. "A", a pair and an unmapped character come out
// as the two units "A?", so positions counted in the input need not fit the output.
HString toInternal(const std::u16string& text) {
    HString out;
    for (char16_t u : text) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;  // outside the program's characters
        const auto code = Code_TryFromUnicode(u);
        out += code ? *code : static_cast<HChar>('?');
    }
    return out;
}

// Replaces the composition's old units at its start by `text`: while it
// is composed (`composing`) in the look of its characters' state, as a
// result in the shape at its start.
void replaceComposition(const HString& text, bool composing) {
    IdleState& s = *g_idle;
    Paragraph* para = g_caret->para;
    // Both limits keep the paragraph's last unit out of the removal. With a length of 10, a start
    // of 7 and 5 composed units, min(5, 10 - 1 - 7) removes units 7 and 8 and leaves unit 9.
    const std::int32_t start = std::min(s.imeCompStart, para->length - 1);
    if (s.imeCompLength > 0)
        Para_RemoveUnits(para, start, std::min(s.imeCompLength, para->length - 1 - start),
                         AnchorMode::kOff);
    const auto n = static_cast<std::int32_t>(text.size());
    // The platform's input method tells no conversion state of its own:
    // every composed character is one being input.
    const std::int32_t shape =
        composing ? Ime_CompositionShape(s.imeCompShape,
                                         Ime_CompositionLook(kCompInput, Ime_KoreanComposition()))
                  : s.imeCompShape;
    if (n > 0 && Para_InsertUnits(para, start, text.data(), n))
        for (std::int32_t i = 0; i < n; ++i) Para_SetCharShapeAt(para, start + i, shape);
    // The next call removes this many units, so it has to be the count of converted units, not the
    // length of the UTF-16 text that came in.
    s.imeCompLength = n;
    para->checkBits &= ~3u;
    Edit_SetModified();
    // Reflow runs after the units and their shapes are in place, and begins at the line that holds
    // the first changed unit.
    LayoutText_ReflowPara(para, Line_OfIndex(para, start));
}

// Set on the window by its first paint.
constexpr const char* kPaintedProp = "EditPainted";

// Repaints the whole view whatever part the system asks for. BeginPaint and EndPaint also mark the
// window as valid; without them WM_PAINT would keep coming back.
void onPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    Caret_Hide();
    Caret_DoScrollIntoView();
    BeginPaint(hwnd, &ps);
    g_view->fastTyping = false;
    View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
    View_DoFlushRedraw(Interruptible::kNo);
    // The full redraw has just been flushed without interruption, so redraw work still noted here
    // is already covered.
    g_view->redraw = 0;
    EndPaint(hwnd, &ps);
    if (!Edit_HasPainted(hwnd)) {
        // The value 1 is just a non-null mark: Edit_HasPainted tests whether the property exists.
        SetProp(hwnd, kPaintedProp, reinterpret_cast<HANDLE>(1));
        // The idle timer may have gone to sleep with the background
        // spelling still to start.
        if (g_screen->inputFlag) g_editShell->setIdleTimer(hwnd, 1);
    }
}

void onSize(int widthPx, int heightPx) {
    // The surface takes its new size before the conversions below, because they go through the
    // same device context.
    if (auto* dc = static_cast<HDC>(g_screen->surface)) L20_DcSetSize(dc, widthPx, heightPx);
    Doc_OnResize(pixelsToUnitsW(widthPx), pixelsToUnitsH(heightPx));
    View_DoInvalidate(kRedrawFull, g_view->shownText, 0);
}

void onSetFocus(HWND hwnd) {
    g_editShell->setIdleTimer(hwnd, 1);
    Caret_Hide();
    // Opens the gate for the keyboard: withDocument drops key-downs while this flag is false.
    g_screen->inputFlag = true;
    // The window takes the system input method's compositions in its mode.
    L20_ImeSetModeForWnd(hwnd, L20_ImeGetMode(), 1);
    Ime_CancelComposition(1);
    View_MarkStatusDirty();
}

void onKillFocus(HWND hwnd) {
    // A drag that loses the focus ends as the user cancelled it.
    Mouse_EndMode();
    // Clicks made before the focus left are forgotten, so they don't count towards a double click
    // after it returns.
    Mouse_ForgetClicks();
    g_editShell->setIdleTimer(hwnd, 0);
    Caret_Hide();
    Ime_FlushComposition(1);
    // Falls last, once the mouse mode has ended and the composition is flushed. From here on
    // key-downs are ignored until onSetFocus runs again.
    g_screen->inputFlag = false;
}

// Tab and the plain arrows act on the objects selected in the body text
// (Shift with an arrow stays a key of the key table: the stacking order).
bool objectKey(WPARAM key) {
    // A false result sends the key on to ordinary typing in onKeyDown, so each condition that
    // fails here leaves the key its usual meaning.
    if (!g_curDoc || g_block->selectedCount <= 0 || g_edit->textKind != kTextBody) return false;
    // GetKeyState is negative while a key is held. Ctrl or Alt combinations are left to the key
    // table.
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    SelectionKey which = kSelectionTab;
    switch (key) {
        case VK_TAB:
            which = kSelectionTab;
            break;
        case VK_LEFT:
            which = kSelectionLeft;
            break;
        case VK_UP:
            which = kSelectionUp;
            break;
        case VK_RIGHT:
            which = kSelectionRight;
            break;
        case VK_DOWN:
            which = kSelectionDown;
            break;
        default:
            return false;
    }
    // Tab is the one key here that keeps its meaning with Shift; the flag is passed on to
    // selectionKey.
    if (shift && which != kSelectionTab) return false;
    return g_objectTracking->selectionKey(which, shift);
}

// The order of the tests decides who gets a key: a running auto-scroll, then an active mouse mode,
// then the selected objects, and last the key table behind Edit_TranslateKey.
LRESULT onKeyDown(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The key that stops an auto-scroll is used up by that and has no other effect.
    if ((g_screen->autoScrollMode & kAutoScrollActive) != 0) {
        Edit_CancelModes();
        return 0;
    }
    g_editCommands->setLastAction(-1);
    bool showCaret = false;
    switch (wParam) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
            // A drag sees the keys change (a move becomes a copy).
            if ((lParam & (1 << 30)) == 0) Mouse_OnModifierKey();
            // Set for repeated key-downs too, unlike the call above, which bit 30 of lParam (the
            // key was already down) limits to the first press.
            g_screen->mouseCursorDirty = true;
            break;
        case VK_ESCAPE:
            // Escape doesn't end here: once the modes are off it still passes the tests below and
            // can reach the key table. It leaves showCaret false, so this method doesn't bring the
            // caret back for it.
            Edit_CancelModes();
            break;
        case VK_BACK:
            // A shape clicked point by point takes its last point back.
            g_layoutObjects->removeLastCreatePoint();
            showCaret = true;
            break;
        default:
            showCaret = true;
            break;
    }
    // While a drag or another mouse mode is still active, the key goes to the default handling and
    // types nothing.
    if (Mouse_ModeActive()) return DefWindowProc(hwnd, message, wParam, lParam);
    if (objectKey(wParam)) return 0;
    g_editShell->noteInput(1);
    // Keys the table does not take go to the default procedure, which is what lets Alt
    // combinations work the menus.
    if (!Edit_TranslateKey(static_cast<std::uint32_t>(wParam), lParam))
        return DefWindowProc(hwnd, message, wParam, lParam);
    g_layoutObjects->flushTableLayout();
    // The document is tested again because the key's action has run by now. With a scroll request
    // waiting, the caret stays hidden.
    if (g_curDoc && g_view->scrollRequest == 0 && showCaret) Caret_Show();
    return 0;
}

// A scroll bar's request (or the wheel's, sent as one) goes to the shell's
// scroll bars as the bar's request code.
void onScroll(UINT message, WPARAM wParam) {
    // The request codes depend on whether the message carries a line count. A plain bar click
    // upwards has 0 in the high word and becomes request 2 with amount 0; a wheel notch of three
    // lines upwards, sent by onWheel, becomes request 9 with amount 3.
    if (!g_screen->scrollingActive) return;
    // Bar 0 is the vertical one and bar 1 the horizontal one, both in g_screen->bars and in the
    // requests below.
    const int bar = message == WM_VSCROLL ? 0 : 1;
    auto* window = static_cast<HWND>(g_screen->bars[bar].window);
    const auto lines = static_cast<std::int16_t>(HIWORD(wParam));
    int request = -1;
    std::int64_t amount = 0;
    switch (LOWORD(wParam)) {
        case SB_LINEUP:
            request = lines > 0 ? 9 : 2;
            amount = lines > 0 ? lines : 0;
            break;
        case SB_LINEDOWN:
            request = lines > 0 ? 8 : 1;
            amount = lines > 0 ? lines : 0;
            break;
        case SB_PAGEUP:
            request = 4;
            break;
        case SB_PAGEDOWN:
            request = 3;
            break;
        case SB_THUMBPOSITION:
            request = 0;
            // The position is read from the bar itself, since the high word of wParam holds just
            // 16 bits and would cut off large positions.
            amount = L20_GetScrollPos(window, kScrollCtl);
            break;
        case SB_THUMBTRACK:
            request = 7;
            amount = L20_GetScrollPos(window, kScrollCtl);
            break;
        case SB_TOP:
        case SB_BOTTOM:
            // The thumb put at an end: tracked there, then let go, so that
            // it moves whether or not the view follows the thumb.
            amount = LOWORD(wParam) == SB_TOP ? 0 : L20_GetScrollMax(window, kScrollCtl);
            g_editShell->noteInput(0);
            g_viewScrollBars->request(bar, 7, amount);
            request = 0;
            break;
        default:
            // Other codes, such as SB_ENDSCROLL, leave before noteInput and cause no request.
            return;
    }
    g_editShell->noteInput(0);
    g_viewScrollBars->request(bar, request, amount);
}

// A notch of the wheel scrolls the desktop's number of lines (or a page),
// through the vertical bar's requests; with Ctrl it zooms. A fine wheel's
// turns count once they make a notch.
void onWheel(HWND hwnd, WPARAM wParam) {
    // As with a key, the notch that stops an auto-scroll does nothing else.
    if ((g_screen->autoScrollMode & kAutoScrollActive) != 0) {
        Edit_CancelModes();
        return;
    }
    const auto keys = LOWORD(wParam);
    const auto delta = static_cast<std::int16_t>(HIWORD(wParam));
    // Zooming ignores the size of the turn: each message with a non-zero delta is one step. The
    // shell is asked first, and the zoom action runs if zoomStep returns false.
    if (keys & MK_CONTROL) {
        if (delta != 0 && !g_editShell->zoomStep(delta > 0))
            g_editCommands->runAction(delta > 0 ? kActViewZoomIn : kActViewZoomOut);
        return;
    }
    // With Shift or a mouse button held the turn is dropped, and the remainder from earlier turns
    // stays as it was.
    if (keys != 0) return;
    // A turn the other way discards the part of a notch collected so far: with a rest of 80 and a
    // delta of -40 the rest becomes -40, not 40. Otherwise the first turn back would seem to do
    // nothing.
    if ((g_screen->wheelRest > 0) != (delta > 0)) g_screen->wheelRest = 0;
    g_screen->wheelRest += delta;
    const int lines = Ui_WheelScrollLines();
    // One scroll message goes out per full notch of 120. A rest of 80 plus a delta of 200 makes
    // 280: two messages are sent and 40 stays for the next turn.
    while (g_screen->wheelRest >= WHEEL_DELTA || g_screen->wheelRest <= -WHEEL_DELTA) {
        const bool up = g_screen->wheelRest > 0;
        g_screen->wheelRest += up ? -WHEEL_DELTA : WHEEL_DELTA;
        // A negative line count stands for page-wise scrolling; the count sent along is then
        // raised to 0, and onScroll doesn't read it for page codes.
        const WORD code = lines < 0 ? (up ? SB_PAGEUP : SB_PAGEDOWN) : (up ? SB_LINEUP : SB_LINEDOWN);
        SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(std::max(lines, 0))), 0);
        // SendMessage returns after the scrolling is done, and that may have destroyed the window
        // or left no current document, so both are checked before the loop touches g_screen again.
        if (!IsWindow(hwnd) || !g_curDoc) return;
    }
}

// Sub-codes not listed here are answered with 0, the same value that reports a failed request.
LRESULT onImeLibMessage(WPARAM sub, LPARAM data) {
    switch (sub) {
        case kImeLibTakeFlag:
            return Ime_TakeFlag();
        case kImeLibCaretRect: {
            auto* q = reinterpret_cast<CaretRectQuery*>(data);
            // A result of 0 tells the sender that the structure was not filled; 1 below means that
            // it was.
            if (!q || !g_screen->surface) return 0;
            auto* dc = static_cast<HDC>(g_screen->surface);
            GetClientRect(static_cast<HWND>(g_screen->window), &q->window);
            q->caretX = L20_DcLogToPixX(dc, g_view->caretX);
            q->caretY = L20_DcLogToPixY(dc, g_view->caretY);
            q->lineHeight = L20_DcLogToPixH(dc, g_view->caretHeight);
            // A negative shape index means the caret's shape has no entry to look up, so the one
            // kept in the caret itself is used.
            const CharShape* shape = g_caret->charShape >= 0 ? CharShape_Get(g_caret->charShape)
                                                             : &g_caret->pendingShape;
            q->charSize = L20_DcLogToPixH(dc, shape->size);
            q->attrs = shape->attrs;
            // Copies as many entries as the shape's face array has, so that array must not outgrow
            // the seven slots of CaretRectQuery.
            std::copy(std::begin(shape->face), std::end(shape->face), q->faces);
            return 1;
        }
        case kImeLibInsertResult: {
            // Text chosen outside the keyboard (the character map, the
            // calendar), zero-ended, is typed as keys would type it; control
            // codes are no text here.
            const auto* text = reinterpret_cast<const HChar*>(data);
            if (!text) return 0;
            const HStringView units(text, L20_HStrLen(text));
            // One control code rejects the whole text, rather than being skipped while the rest
            // goes in.
            if (units.empty() || std::ranges::any_of(units, [](HChar c) { return c < 32; }))
                return 0;
            // An open composition is settled first; otherwise the new text could land inside the
            // range that g_idle still records as composed.
            Ime_FlushComposition(0);
            if (!Edit_PrepareTyping() || (g_edit->flags & kEditReadOnly)) {
                if (g_edit->flags & kEditReadOnly) Model_ErrReadOnly();
                return 0;
            }
            return Text_InsertString(units, 0);
        }
        case kImeLibCompCaret:
            // 1 moves the caret to the recorded start of the composition, if there is one. 2
            // records the start anew and leaves the caret where it is.
            if (data == 1 || data == 2) {
                Paragraph* para = nullptr;
                std::int32_t index = 0;
                if (data == 2) Ime_RecordCompStart();
                Ime_GetCompStart(&para, &index);
                if (data == 1 && para) Caret_DoSetPos(para, index);
            }
            return 0;
        default:
            return 0;
    }
}

// One message can carry both a finished text and the beginning of the next composition. The result
// goes first: it replaces the old composed units and ends that composition, so the new preedit
// opens its own one behind it.
void onComposition(WPARAM token) {
    ImeComposition comp;
    if (!Ui_ImeGetComposition(token, &comp)) return;
    if (!comp.result.empty()) Ime_InsertResult(comp.result);
    // An empty preedit matters while a composition is open, because it erases the composed units.
    // After a result has just ended the composition, it is skipped.
    if (!comp.preedit.empty() || g_idle->imeComposing)
        Ime_ShowComposition(comp.preedit, comp.cursor);
}

LRESULT withDocument(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Document* doc) {
    // The scope lasts until this function returns, so each case below can return directly and
    // still have the previous document restored.
    CurrentDocScope scope(doc);
    switch (message) {
        case WM_DESTROY:
            g_editShell->setIdleTimer(hwnd, -1);
            Caret_Hide();
            // Cleared before the document is destroyed: messages that arrive during or after
            // Doc_Destroy then find null in Edit_WndProc and never reach a dying document.
            SetWindowLongPtr(hwnd, kEditDocLong, 0);
            Doc_Destroy(doc);
            return 0;
        case WM_SIZE:
            onSize(LOWORD(static_cast<std::uint64_t>(lParam)),
                   HIWORD(static_cast<std::uint64_t>(lParam)));
            return 0;
        case WM_SETFOCUS:
            onSetFocus(hwnd);
            return 0;
        case WM_KILLFOCUS:
            onKillFocus(hwnd);
            return 0;
        case WM_PAINT:
            onPaint(hwnd);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (!g_screen->inputFlag) return 0;
            // Alt with Tab, Escape or F4 (VK_F1 + 3) belongs to the system: switching windows and
            // closing them would stop working if the editor took these keys.
            if (message == WM_SYSKEYDOWN &&
                (wParam == VK_TAB || wParam == VK_ESCAPE || wParam == VK_F1 + 3))
                return DefWindowProc(hwnd, message, wParam, lParam);
            return onKeyDown(hwnd, message, wParam, lParam);
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // Releases are reported as well as presses, so a drag also notices when the key is let
            // go.
            if (wParam == VK_SHIFT || wParam == VK_CONTROL || wParam == VK_MENU)
                Mouse_OnModifierKey();
            if (message == WM_SYSKEYUP) return DefWindowProc(hwnd, message, wParam, lParam);
            // A Shift pressed and released alone is a stroke of its own.
            if (wParam == VK_SHIFT && g_screen->inputFlag)
                Edit_TranslateKey(static_cast<std::uint32_t>(wParam), lParam);
            return 0;
        case WM_MOUSEWHEEL:
            onWheel(hwnd, wParam);
            return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
            onScroll(message, wParam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            // SetFocus delivers WM_SETFOCUS before it returns, so onSetFocus has finished and
            // inputFlag is set by the time the click is handled.
            if (GetFocus() != hwnd) SetFocus(hwnd);
            g_editShell->noteInput(0);
            Mouse_OnMessage(hwnd, message, wParam, lParam);
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            Mouse_OnMessage(hwnd, message, wParam, lParam);
            return 0;
        case WM_SETCURSOR:
            // Borders, scroll bars and child windows keep their default cursors. TRUE below stops
            // further processing, which could replace the cursor just chosen.
            if (LOWORD(lParam) != HTCLIENT || reinterpret_cast<HWND>(wParam) != hwnd)
                return DefWindowProc(hwnd, message, wParam, lParam);
            Mouse_UpdateCursor();
            return TRUE;
        // Composed text is shown within the document itself, so the start and end messages are
        // kept from the default handling, and WM_IME_COMPOSITION does the work.
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
            return 0;
        case WM_IME_COMPOSITION:
            onComposition(wParam);
            return 0;
        case WM_TIMER:
            if (wParam == kEditIdleTimer) g_editShell->runIdleStages();
            if (wParam == kMouseDragTimer) Mouse_OnDragTimer();
            return 0;
        case kMsgEditImeLib:
            return onImeLibMessage(wParam, lParam);
        case kMsgEditStatusDirty:
            View_MarkStatusDirty();
            return 0;
        case kMsgEditInsertText:
            // lParam points to zero-ended units in the sender's memory, so the text has to stay
            // alive until this message has been handled. Null is ignored.
            if (lParam) Text_InsertString(HStringView(reinterpret_cast<const HChar*>(lParam)), 0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT onCreate(HWND hwnd) {
    Document* doc = Doc_Create(hwnd, g_curDoc);
    // Returning -1 from WM_CREATE makes the window's creation fail, so no window stays behind
    // without a document.
    if (!doc) return -1;
    SetWindowLongPtr(hwnd, kEditDocLong, reinterpret_cast<LONG_PTR>(doc));
    // The new document stays current after this message, unlike in withDocument, where the
    // previous one comes back.
    Doc_SetCurrent(doc);
    g_viewScrollBars->attach(hwnd);
    g_editShell->noteInput(0);
    return 0;
}

}  // namespace

// Also null for a window whose WM_CREATE has not stored a document yet or whose WM_DESTROY has
// already cleared it.
Document* Edit_DocumentOf(HWND editWindow) {
    return editWindow ? reinterpret_cast<Document*>(GetWindowLongPtr(editWindow, kEditDocLong))
                      : nullptr;
}

void Edit_CancelModes() {
    g_layoutObjects->cancelTableDrawModes();
    Mouse_EndMode();
}

LRESULT Edit_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return onCreate(hwnd);
        // Claims the background as erased. onPaint redraws the full view anyway, and erasing
        // before that would flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_CHAR:
        case WM_SYSCHAR:
            // The key-down went through the input automaton already.
            return 0;
        case WM_COMMAND:
            // Posted, not sent, so the command runs in the frame after the current message has
            // been finished.
            if (HWND frame = GetAncestorTopLevel(hwnd)) PostMessage(frame, message, wParam, lParam);
            return 0;
        case kMsgEditIdleJob:
            // Runs outside withDocument: the document is handed over as an argument, may be null,
            // and is not made current here.
            g_editShell->runIdleJob(Edit_DocumentOf(hwnd));
            return 0;
        default:
            break;
    }
    Document* doc = Edit_DocumentOf(hwnd);
    // Covers the messages that arrive before WM_CREATE and after WM_DESTROY, when there is no
    // document to work on.
    if (!doc) return DefWindowProc(hwnd, message, wParam, lParam);
    return withDocument(hwnd, message, wParam, lParam, doc);
}

// The equation preview pane: while an equation is edited it shows the
// typeset script.
LRESULT View_ViewWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool editing = g_curDoc && g_edit->equation && g_screen->toolSurface;
    switch (message) {
        case WM_PAINT: {
            if (!editing) break;
            PAINTSTRUCT ps;
            // This pair draws nothing; it validates the window so that WM_PAINT is not repeated.
            // The picture comes from paintEquationPreview afterwards.
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            g_layoutObjects->paintEquationPreview();
            return 0;
        }
        case WM_SETFOCUS:
            if (editing) g_layoutObjects->paintEquationPreview();
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

bool Edit_HasPainted(HWND editWindow) {
    return GetProp(editWindow, kPaintedProp) != nullptr;
}

void Ime_ShowComposition(const std::u16string& preedit, int cursor) {
    if (!g_curDoc || !g_caret->para) return;
    IdleState& s = *g_idle;
    // Shape following is switched off while the caret is moved here. The old setting is kept in
    // follow and put back on each way out, early returns included.
    const int follow = Caret_SetShapeFollow(0);
    if (!s.imeComposing) {
        if (preedit.empty()) {
            Caret_SetShapeFollow(follow);
            return;
        }
        if (!Edit_PrepareTyping() || (g_edit->flags & kEditReadOnly)) {
            if (g_edit->flags & kEditReadOnly) Model_ErrReadOnly();
            Caret_SetShapeFollow(follow);
            return;
        }
        s.imeComposing = true;
        s.imeCompShape = Caret_CommitCharShape();
        // Taken after Edit_PrepareTyping, so it is the caret's place as that call leaves it. Later
        // preedits replace units from this fixed start, although the caret moves.
        s.imeCompStart = g_caret->index;
        // With a length of 0, the first replaceComposition removes nothing and simply inserts.
        s.imeCompLength = 0;
    }
    Caret_Hide();
    const HString text = toInternal(preedit);
    replaceComposition(text, true);
    // The cursor counts from the start of the preedit and is held within the converted text: with
    // two units, 5 puts the caret behind both and -1 before them.
    Caret_DoSetPos(g_caret->para,
                             s.imeCompStart + std::clamp(cursor, 0, static_cast<int>(text.size())));
    // An empty preedit has just removed the composed units, which ends the composition; the next
    // non-empty one records a new start.
    if (text.empty()) s.imeComposing = false;
    Caret_SetShapeFollow(follow);
    View_MarkStatusDirty();
}

void Ime_InsertResult(const std::u16string& result) {
    if (!g_curDoc || !g_caret->para || (g_edit->flags & kEditReadOnly)) return;
    IdleState& s = *g_idle;
    const int follow = Caret_SetShapeFollow(0);
    // A result can arrive with no composition open. It then sets up an empty one at the caret, so
    // the same replacement works as a plain insertion.
    if (!s.imeComposing) {
        if (!Edit_PrepareTyping()) {
            Caret_SetShapeFollow(follow);
            return;
        }
        s.imeCompShape = Caret_CommitCharShape();
        s.imeCompStart = g_caret->index;
        s.imeCompLength = 0;
    }
    Caret_Hide();
    const HString text = toInternal(result);
    // False gives the text the shape stored when the composition began, in place of the look for
    // characters still being input.
    replaceComposition(text, false);
    // The caret goes behind the result. With a start at 12, one composed unit and a result of two,
    // unit 12 is removed, two go in there and the caret lands at 14.
    Caret_DoSetPos(g_caret->para,
                             s.imeCompStart + static_cast<std::int32_t>(text.size()));
    s.imeComposing = false;
    // replaceComposition left the result's length here. Setting it to 0 stops the committed text
    // from counting as composed units.
    s.imeCompLength = 0;
    Caret_SetShapeFollow(follow);
    View_MarkStatusDirty();
}
