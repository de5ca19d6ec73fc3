// Window objects: classes, extra bytes, properties, the tree, destruction,
// focus and capture, mouse and input-method messages, dropped files, and
// painting into the retained image.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include "platform/errors.h"
#include "platform/tests/test_support.h"
#include "platform/ui/backing.h"
#include "platform/ui/host_widget.h"
#include "platform/ui/session.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/ui_internal.h"

namespace {

using namespace uitest;

// Exercises the window layer through its own calls and through Qt events, then judges it by the
// message log, the returned values and the pixels of window images. The tests make windows of the
// recording class, act on them and read the shared log with received(). Tests that count messages
// first drain the queue and clear the log, so that messages from creation are not counted. Events
// that enter through Qt are followed by drain() before the log is read, while calls such as
// MoveWindow and DestroyWindow are checked at once, so their messages must arrive during the call.
class WindowTest : public UiTest {};

// The system colours follow the desktop's palette, red in the low byte.
TEST_F(WindowTest, SystemColoursComeFromTheDesktopsPalette) {
    // The palette belongs to the whole application, so it is put back on the last line for the
    // tests that follow. The checks between are EXPECT, not ASSERT, because a failed ASSERT would
    // return before that line.
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Base, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::Text, QColor(0xA0, 0xB0, 0xC0));
    palette.setColor(QPalette::Dark, QColor(0x40, 0x50, 0x60));
    QApplication::setPalette(palette);
    // Every channel has a different value, so a swapped order would show: 0x10, 0x20, 0x30 becomes
    // 0x30 << 16 | 0x20 << 8 | 0x10, which is 0x302010.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0x302010u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0xC0B0A0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), 0x605040u);
    EXPECT_EQ(GetSysColor(3), 0u);
    QApplication::setPalette(saved);
}

TEST_F(WindowTest, ClassesAreFoundWithoutRegardToCase) {
    WNDCLASS wc;
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = "JwdMainEdit";
    ASSERT_NE(RegisterClass(&wc), 0);
    // Only the name changes in the structure, so the refusal below can come from nothing but the
    // name.
    wc.lpszClassName = "JWDMAINEDIT";
    EXPECT_EQ(RegisterClass(&wc), 0);  // taken
    HWND hwnd = CreateWindowEx(0, "jwdmainedit", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    char name[32];
    // The answer is the spelling the class was registered with, not the one passed to
    // CreateWindowEx, and the length of 11 leaves out the terminator.
    EXPECT_EQ(GetClassName(hwnd, name, sizeof name), 11);
    EXPECT_STREQ(name, "JwdMainEdit");
    EXPECT_FALSE(UnregisterClass("JwdMainEdit", nullptr));  // in use
    // The window has to go first, since a class with a living window refuses to be unregistered.
    // Removing the class also lets this test run again in the same process, where the first
    // RegisterClass would otherwise find the name taken.
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass("JwdMainEdit", nullptr));

    // Takes out errors reported earlier, so that the single one counted below belongs to the
    // failed creation.
    test::drainErrors();
    EXPECT_EQ(
        CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    EXPECT_EQ(test::drainErrors().size(), 1u);
}

TEST_F(WindowTest, ExtraBytesSlotsAndProperties) {
    HWND hwnd = makeTopLevel(50, 50, false);
    int object = 0;
    // The recording class reserves 16 extra bytes, so a pointer of 8 bytes at offset 8 fills bytes
    // 8 to 15 exactly. The returned 0 is the previous value: extra bytes start out zeroed.
    EXPECT_EQ(SetWindowLongPtr(hwnd, 8, reinterpret_cast<LONG_PTR>(&object)), 0);
    EXPECT_EQ(GetWindowLongPtr(hwnd, 8), reinterpret_cast<LONG_PTR>(&object));
    // This writes 4 bytes at offsets 0 to 3 and must leave the pointer at offset 8 alone.
    SetWindowLong(hwnd, 0, 0x12345678);
    EXPECT_EQ(GetWindowLong(hwnd, 0), 0x12345678);
    EXPECT_EQ(GetWindowLongPtr(hwnd, 8), reinterpret_cast<LONG_PTR>(&object));  // untouched

    test::drainErrors();
    EXPECT_EQ(GetWindowLongPtr(hwnd, 12), 0);  // would read past the 16 bytes
    EXPECT_EQ(test::drainErrors().size(), 1u);
    // One byte too far: 9 + 8 is 17, past the 16 reserved. A return of 0 could also be an earlier
    // value, so the error count is what shows the refusal, and the next check shows that no part
    // of the value was written.
    EXPECT_EQ(SetWindowLongPtr(hwnd, 9, 1), 0);
    EXPECT_EQ(test::drainErrors().size(), 1u);
    EXPECT_EQ(GetWindowLongPtr(hwnd, 8), reinterpret_cast<LONG_PTR>(&object));  // unchanged

    // GWLP_USERDATA is a negative index with storage of its own, so it takes nothing from the
    // extra bytes of the class.
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtr(hwnd, GWLP_USERDATA), 77);

    EXPECT_TRUE(SetProp(hwnd, "PropParaAttr", &object));
    EXPECT_EQ(GetProp(hwnd, "propparaattr"), &object);
    // RemoveProp hands back the stored pointer and leaves the object itself to the caller; here it
    // is a local variable.
    EXPECT_EQ(RemoveProp(hwnd, "PROPPARAATTR"), &object);
    EXPECT_EQ(GetProp(hwnd, "PropParaAttr"), nullptr);
}

TEST_F(WindowTest, TreeIdsAndZOrder) {
    HWND frame = makeTopLevel();
    HWND first = makeChild(frame, 101);
    HWND second = makeChild(frame, 102);
    EXPECT_EQ(GetParent(first), frame);
    EXPECT_EQ(GetDlgItem(frame, 101), first);
    EXPECT_EQ(GetDlgCtrlID(second), 102);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), second);  // the newest is on top
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    BringWindowToTop(first);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), first);
    EXPECT_TRUE(IsChild(frame, second));

    HWND popup = CreateWindowEx(0, kRecordingClass, "owned", WS_POPUP | WS_CAPTION, 0, 0, 40, 40,
                                first, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), frame);  // owners are top-level windows
    EXPECT_EQ(GetParent(popup), frame);
    EXPECT_FALSE(IsChild(frame, popup));
    // An owned box with a caption is of the dialog kind, so that the window
    // system keeps it above its owner; an unowned window is a plain one.
    EXPECT_EQ(Ui_Widget(popup)->windowType(), Qt::Dialog);
    EXPECT_EQ(Ui_Widget(popup)->windowHandle()->transientParent(),
              Ui_Widget(frame)->windowHandle());
    EXPECT_EQ(Ui_Widget(frame)->windowType(), Qt::Window);
    EXPECT_EQ(FindWindow(kRecordingClass, "owned"), popup);
    EXPECT_EQ(FindWindow("uitestrecorder", "nobody"), nullptr);
}

TEST_F(WindowTest, CreateAndDestroyMessagesInOrder) {
    HWND frame = makeTopLevel(100, 60, false);
    HWND child = makeChild(frame, 1);
    HWND grandchild = makeChild(child, 2);
    HWND owned = CreateWindowEx(0, kRecordingClass, "", WS_POPUP, 0, 0, 10, 10, frame, nullptr,
                                nullptr, nullptr);
    auto created = received(frame, WM_CREATE);
    ASSERT_EQ(created.size(), 1u);
    // The size is packed with the width in the low word and the height in the high word: 100 by 60
    // is 0x003C0064.
    EXPECT_EQ(received(frame, WM_SIZE).back().lParam, MAKELPARAM(100, 60));
    log().clear();

    EXPECT_TRUE(DestroyWindow(frame));
    std::vector<std::pair<HWND, UINT>> order;
    // The log is in order of arrival, so filtering it gives the sequence across all four windows.
    for (const auto& r : log())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.emplace_back(r.hwnd, r.message);
    // The owned window is finished completely before its owner starts. Within the tree WM_DESTROY
    // goes from parent to child and WM_NCDESTROY from child to parent, so a window handling
    // WM_DESTROY still has its children, and by its WM_NCDESTROY they are gone.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},   {owned, WM_NCDESTROY},    {frame, WM_DESTROY},
        {child, WM_DESTROY},   {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
        {child, WM_NCDESTROY}, {frame, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(grandchild));
    // A handle whose window is gone is refused with FALSE.
    EXPECT_FALSE(DestroyWindow(frame));
}

// The end of the desktop session asks the top-level windows in the order
// they were made; the first that answers 0 keeps the session and the rest
// are not asked. A window that an earlier answer destroyed is passed over.
TEST_F(WindowTest, TheEndOfTheSessionAsksEachTopLevelWindowUntilOneKeepsIt) {
    HWND a = makeTopLevel();
    HWND b = makeTopLevel();
    HWND c = makeTopLevel(200, 100, false);  // hidden windows are asked too
    HWND child = makeChild(a, 1);
    ASSERT_TRUE(a && b && c && child);
    // Counts from the last log().clear(), so each round below has to clear the log before it asks
    // again.
    const auto asked = [](HWND h) { return received(h, WM_QUERYENDSESSION).size(); };

    EXPECT_TRUE(Ui_QueryEndSession());  // the default answer lets the session end
    EXPECT_EQ(asked(a), 1u);
    EXPECT_EQ(asked(b), 1u);
    EXPECT_EQ(asked(c), 1u);
    EXPECT_EQ(asked(child), 0u);

    log().clear();
    // The handler stays in place for the last round too, where b would again keep the session if
    // it were asked.
    handlers()[b] = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_QUERYENDSESSION) return false;
        *r = 0;
        return true;
    };
    EXPECT_FALSE(Ui_QueryEndSession());
    EXPECT_EQ(asked(a), 1u);
    EXPECT_EQ(asked(b), 1u);
    EXPECT_EQ(asked(c), 0u);

    // a closes b as it answers (a program quitting closes its windows).
    log().clear();
    handlers()[a] = [b](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m != WM_QUERYENDSESSION) return false;
        // Destroying b sends it WM_NCDESTROY, on which recordingProc erases b's entry from the
        // handler map. The entry of a, whose function is running at this moment, stays valid
        // because erasing from a std::map touches only the erased element. A handler that
        // destroyed its own window would erase the function being run.
        DestroyWindow(b);
        *r = TRUE;
        return true;
    };
    // TRUE is possible only because b was passed over: its handler from the round before would
    // have answered 0.
    EXPECT_TRUE(Ui_QueryEndSession());
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(asked(b), 0u);
    EXPECT_EQ(asked(c), 1u);
}

TEST_F(WindowTest, CreateAnsweringMinusOneMakesNoWindow) {
    // Static, because the window procedure is a plain function pointer: the lambda that becomes
    // one may capture nothing, yet has to hand the handle out.
    static HWND refused = nullptr;
    WNDCLASS wc;
    wc.lpszClassName = "UiTestRefuses";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CREATE) {
            refused = h;
            return -1;
        }
        return DefWindowProc(h, m, w, l);
    };
    RegisterClass(&wc);
    EXPECT_EQ(
        CreateWindowEx(0, "UiTestRefuses", "", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // The handle was given to the procedure during WM_CREATE, so it existed for a moment; after
    // the refusal it must no longer name a window.
    EXPECT_FALSE(IsWindow(refused));
}

TEST_F(WindowTest, TextIsCutAtACharacterBoundary) {
    HWND hwnd = makeTopLevel(50, 50, false);
    const char* text = "\xEB\xAC\xB8\xEC\x84\x9C 1";  // 문서 1
    SetWindowText(hwnd, text);
    // Lengths are in bytes of UTF-8: two syllables of three bytes each, a space and a digit make
    // 8.
    EXPECT_EQ(GetWindowTextLength(hwnd), 8);
    char buffer[5];
    // Five bytes leave four for text beside the terminator. The fourth would be the first byte of
    // the second syllable, so the copy stops after 3.
    EXPECT_EQ(GetWindowText(hwnd, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "\xEB\xAC\xB8");
    EXPECT_EQ(Ui_WindowText(hwnd), text);
}

TEST_F(WindowTest, EnableShowAndState) {
    HWND hwnd = makeTopLevel(50, 50, false);
    HWND child = makeChild(hwnd, 1);
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is hidden
    ShowWindow(hwnd, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
    // EnableWindow answers whether the window was disabled before the call: FALSE here, TRUE when
    // it is enabled again below.
    EXPECT_FALSE(EnableWindow(hwnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    // Unlike visibility, which depends on the parent as checked above, the enabled state is each
    // window's own.
    EXPECT_TRUE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(hwnd, TRUE));
    auto enables = received(hwnd, WM_ENABLE);
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables[0].wParam, 0u);
    EXPECT_EQ(enables[1].wParam, 1u);
}

TEST_F(WindowTest, FocusMovesWithMessages) {
    HWND frame = makeTopLevel();
    HWND a = makeChild(frame, 1);
    HWND b = makeChild(frame, 2);
    drain();
    log().clear();
    HWND before = GetFocus();  // the frame, when activating it gave it the focus
    EXPECT_EQ(SetFocus(a), before);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(SetFocus(b), a);
    // Each message names the other window: WM_KILLFOCUS carries the one that gains the focus,
    // WM_SETFOCUS the one that lost it.
    auto kill = received(a, WM_KILLFOCUS);
    ASSERT_EQ(kill.size(), 1u);
    EXPECT_EQ(kill[0].wParam, reinterpret_cast<WPARAM>(b));
    auto set = received(b, WM_SETFOCUS);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].wParam, reinterpret_cast<WPARAM>(a));

    // Keys go to the focus window.
    QTest::keyClick(Ui_Widget(frame), Qt::Key_Q);
    drain();
    EXPECT_EQ(received(b, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(received(b, WM_CHAR).size(), 1u);

    // Destroying the focus window leaves nobody with the focus; it does not fall back to the
    // frame.
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowTest, CaptureTakesTheMouseInItsCoordinates) {
    HWND frame = makeTopLevel(200, 100);
    HWND left = makeChild(frame, 1, 0, 0, 50, 50);
    HWND right = makeChild(frame, 2, 100, 0, 50, 50);
    drain();
    log().clear();

    QTest::mousePress(Ui_Widget(left), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
    drain();
    auto downs = received(left, WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 6);
    EXPECT_EQ(downs[0].wParam, MK_LBUTTON | MK_SHIFT);

    // The null answer shows that the button press above took no capture by itself. Each SetCapture
    // returns the previous holder.
    EXPECT_EQ(SetCapture(right), nullptr);
    EXPECT_EQ(SetCapture(left), right);
    auto changed = received(right, WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].lParam, reinterpret_cast<LPARAM>(left));
    SetCapture(right);
    // A release over the left window goes to the capture, in its coordinates.
    QTest::mouseRelease(Ui_Widget(left), Qt::LeftButton, {}, QPoint(5, 6));
    drain();
    auto ups = received(right, WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    // The left window starts at x 0 and the right one at 100 in the same frame, so 5 becomes 5 -
    // 100 = -95. GET_X_LPARAM keeps the sign; read as an unsigned word it would be 65441.
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), -95);
    EXPECT_EQ(GET_Y_LPARAM(ups[0].lParam), 6);
    EXPECT_TRUE(received(left, WM_LBUTTONUP).empty());
    // Letting go of the button does not end the capture; only the ReleaseCapture below does.
    EXPECT_EQ(GetCapture(), right);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, DoubleClicksNeedTheClassStyle) {
    HWND hwnd = makeTopLevel();
    drain();
    log().clear();
    // Without CS_DBLCLKS on the class, Win32 delivers the second press as another WM_LBUTTONDOWN.
    QTest::mouseDClick(Ui_Widget(hwnd), Qt::LeftButton, {}, QPoint(3, 3));
    drain();
    EXPECT_EQ(received(hwnd, WM_LBUTTONDBLCLK).size(), 1u);  // the test class has CS_DBLCLKS
}

TEST_F(WindowTest, SystemInputMethodCompositionArrivesAsMessages) {
    HWND hwnd = makeTopLevel();
    drain();
    Ui_ImeSetInput(hwnd, ImeInput::System);
    log().clear();
    // Static so that the handler can reach it without a capture, and cleared because it outlives a
    // single run of the test.
    static std::vector<ImeComposition> seen;
    seen.clear();
    handlers()[hwnd] = [](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
        if (m == WM_IME_COMPOSITION) {
            ImeComposition c;
            // The composition has to be fetched while its message is being handled, since the
            // handle in wParam stops working after dispatch, as checked further down. The copy in
            // `seen` outlives it.
            EXPECT_TRUE(Ui_ImeGetComposition(w, &c));
            seen.push_back(c);
        }
        // Answering false passes the message on to DefWindowProc, so the default handling of the
        // composition still runs.
        return false;
    };
    QWidget* widget = Ui_Widget(hwnd);
    QInputMethodEvent preedit(QString::fromUtf16(u"\u3131"), {});  // ㄱ
    QCoreApplication::sendEvent(widget, &preedit);
    QInputMethodEvent more(QString::fromUtf16(u"\uAC00"), {});  // 가
    QCoreApplication::sendEvent(widget, &more);
    // This event has a commit string and no preedit, so it ends the composition: it accounts for
    // the third WM_IME_COMPOSITION, the two character messages and WM_IME_ENDCOMPOSITION.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"\uAC01"));  // 각
    QCoreApplication::sendEvent(widget, &commit);
    drain();

    std::vector<UINT> ime;
    for (const auto& r : log())
        if (r.message == WM_IME_STARTCOMPOSITION || r.message == WM_IME_COMPOSITION ||
            r.message == WM_IME_ENDCOMPOSITION || r.message == WM_IME_CHAR || r.message == WM_CHAR)
            ime.push_back(r.message);
    const std::vector<UINT> expected = {
        WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
        WM_IME_COMPOSITION,      WM_IME_CHAR,        WM_CHAR,
        WM_IME_ENDCOMPOSITION};
    EXPECT_EQ(ime, expected);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].preedit, u"\u3131");
    EXPECT_EQ(seen[1].preedit, u"\uAC00");
    EXPECT_EQ(seen[2].result, u"\uAC01");
    EXPECT_TRUE(seen[2].preedit.empty());
    // The character arrives whole in one WM_CHAR, as its UTF-16 value and not as UTF-8 bytes.
    EXPECT_EQ(received(hwnd, WM_CHAR)[0].wParam, 0xAC01u);
    // Dispatched compositions are gone.
    auto comps = received(hwnd, WM_IME_COMPOSITION);
    EXPECT_FALSE(Ui_ImeGetComposition(comps[0].wParam, nullptr));

    // Without the system input method the window takes no compositions.
    Ui_ImeSetInput(hwnd, ImeInput::KeysOnly);
    log().clear();
    QInputMethodEvent ignored(QString::fromUtf16(u"\u3131"), {});
    QCoreApplication::sendEvent(widget, &ignored);
    drain();
    EXPECT_TRUE(received(hwnd, WM_IME_STARTCOMPOSITION).empty());
}

TEST_F(WindowTest, DroppedFilesArriveAsWM_DROPFILES) {
    HWND hwnd = CreateWindowEx(WS_EX_ACCEPTFILES, kRecordingClass, "", WS_OVERLAPPED | WS_VISIBLE,
                               0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    drain();
    log().clear();
    QMimeData mime;
    // The web address in the middle is left out, which makes the third entry number 1 in the drop.
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.jwd"), QUrl("https://example.invalid/x"),
                  QUrl::fromLocalFile("/tmp/\xEB\xAC\xB8.txt")});
    // Qt delivers drops only inside a real drag; the widget's handler hands
    // what it got to these two.
    Ui_QueueDroppedFiles(hwnd, Ui_LocalFilesOf(&mime), POINT{12, 34});
    drain();
    auto drops = received(hwnd, WM_DROPFILES);
    ASSERT_EQ(drops.size(), 1u);
    HDROP handle = reinterpret_cast<HDROP>(drops[0].wParam);
    EXPECT_EQ(DragQueryFile(handle, 0xFFFFFFFF, nullptr, 0), 2u);  // local files only
    char path[64];
    // Without a buffer the call answers the length in bytes, terminator not counted: 5 for
    // "/tmp/", 3 for the syllable and 4 for ".txt" make 12.
    EXPECT_EQ(DragQueryFile(handle, 1, nullptr, 0), 12u);
    EXPECT_EQ(DragQueryFile(handle, 1, path, sizeof path), 12u);
    EXPECT_STREQ(path, "/tmp/\xEB\xAC\xB8.txt");
    // Seven bytes leave six for text; after "/tmp/" only one is free, too few for the syllable of
    // three bytes, so 5 are copied.
    EXPECT_EQ(DragQueryFile(handle, 1, path, 7), 5u);  // never half a character
    POINT pt;
    EXPECT_TRUE(DragQueryPoint(handle, &pt));
    EXPECT_EQ(pt.x, 12);
    EXPECT_EQ(pt.y, 34);
    DragFinish(handle);
    // DragFinish ends the life of the handle, so the path and point must be read before it.
    EXPECT_EQ(DragQueryFile(handle, 0xFFFFFFFF, nullptr, 0), 0u);
}

TEST_F(WindowTest, PaintedWindowIsSavedAsAPicture) {
    HWND hwnd = makeTopLevel(40, 30);
    handlers()[hwnd] = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT* result) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        QPainter painter(Ui_BackingImage(h));
        painter.fillRect(QRect(10, 5, 10, 10), QColor(255, 0, 0));
        // The painter is ended by hand because its destructor would run only at the end of the
        // handler, after EndPaint, with the image still being painted on.
        painter.end();
        EndPaint(h, &ps);
        *result = 0;
        return true;
    };
    InvalidateRect(hwnd, nullptr, TRUE);
    // The log gets its entry before the handler paints, but runUntil looks again only after
    // DispatchMessage has returned, so the painting is finished by then.
    ASSERT_TRUE(runUntil([&] { return !received(hwnd, WM_PAINT).empty(); }));
    RECT update;
    // The paint cycle has used up the update region; otherwise WM_PAINT would keep coming.
    EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));

    // The directory is deleted when `dir` goes out of scope, so the picture is loaded while it
    // still exists.
    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("window.png").toStdString();
    ASSERT_TRUE(Ui_SaveWindowImage(hwnd, path));
    QImage picture(QString::fromStdString(path));
    ASSERT_EQ(picture.size(), QSize(40, 30));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The rectangle is half open: 10 wide from x 10 covers 10 to 19, and 10 high from y 5
            // covers 5 to 14.
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
            const QRgb expected = inside ? qRgb(255, 0, 0) : qRgb(0, 0, 255);  // class background
            // Only the colour bits are compared, since the alpha byte may differ. ASSERT stops at
            // the first wrong pixel instead of reporting up to 1200.
            ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
    }
}

TEST_F(WindowTest, ResizeKeepsTheImageAndReportsTheSize) {
    HWND hwnd = makeTopLevel(40, 30);
    drain();
    QImage* image = Ui_BackingImage(hwnd);
    image->setPixel(1, 1, qRgb(1, 2, 3));
    log().clear();
    MoveWindow(hwnd, 10, 10, 60, 50, FALSE);
    auto sizes = received(hwnd, WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(60, 50));
    // The image is fetched again after the resize; a pointer taken before it may no longer be the
    // window's image.
    image = Ui_BackingImage(hwnd);
    EXPECT_EQ(image->size(), QSize(60, 50));
    EXPECT_EQ(image->pixel(1, 1) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 60);
    EXPECT_EQ(client.bottom, 50);
    drain();
    EXPECT_EQ(received(hwnd, WM_SIZE).size(), 1u);  // Qt's own resize event adds nothing
}

// The image of a window is made when something draws into it, at the
// size the window has then; until then the window shows its background.
// What was drawn survives resizes as far as every size in between held it.
TEST_F(WindowTest, TheImageIsMadeWhenDrawnAndKeepsWhatEverySizeHeld) {
    HWND parent = makeTopLevel(400, 300);
    HWND hwnd = makeChild(parent, 1, 0, 0, 40, 30);
    drain();
    // The record belongs to the layer and is read here to see whether an image exists, since
    // asking Ui_BackingImage would make one. It must not be used after the window is destroyed.
    const UiWindow* w = Ui_Find(hwnd);
    ASSERT_NE(w, nullptr);
    MoveWindow(hwnd, 10, 10, 300, 200, FALSE);
    MoveWindow(hwnd, 10, 10, 50, 40, FALSE);
    EXPECT_TRUE(w->image.isNull()) << "no image for sizes nothing was drawn at";
    // grab() has Qt render the widget, so this is what the window shows and not a look into its
    // image.
    const QImage shown = w->widget->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(50, 40));
    EXPECT_EQ(shown.pixel(25, 20) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF) << "class background";
    EXPECT_TRUE(w->image.isNull()) << "showing the background needs no image";

    QImage* image = Ui_BackingImage(hwnd);
    ASSERT_EQ(image->size(), QSize(50, 40));
    // Three probes: the first lies inside every size that follows, the second beyond a width of
    // 30, the third below a height of 20.
    image->setPixel(2, 2, qRgb(1, 2, 3));
    image->setPixel(45, 5, qRgb(4, 5, 6));
    image->setPixel(5, 35, qRgb(7, 8, 9));
    // Narrower, then lower, then larger again: the corner every size held
    // keeps its pixels, the rest is background as if the image had
    // followed each size.
    MoveWindow(hwnd, 10, 10, 30, 40, FALSE);
    MoveWindow(hwnd, 10, 10, 60, 20, FALSE);
    MoveWindow(hwnd, 10, 10, 70, 60, FALSE);
    image = Ui_BackingImage(hwnd);
    ASSERT_EQ(image->size(), QSize(70, 60));
    EXPECT_EQ(image->pixel(2, 2) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_EQ(image->pixel(45, 5) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF) << "cut off at 30 wide";
    EXPECT_EQ(image->pixel(5, 35) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF) << "cut off at 20 high";
    // This point lies outside the 50 by 40 image that was drawn on, so it checks the newly gained
    // area.
    EXPECT_EQ(image->pixel(65, 55) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    const QImage drawn = w->widget->grab().toImage();
    EXPECT_EQ(drawn.pixel(2, 2) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF) << "the image is what shows";
    DestroyWindow(parent);
}

// A window image of megabytes (a document's edit window) is held in
// memory of its own; it draws, resizes and outlives its window in a copy
// like any other.
TEST_F(WindowTest, ALargeWindowImageDrawsResizesAndOutlivesItsWindowInACopy) {
    HWND parent = makeTopLevel(1300, 1000);
    HWND hwnd = makeChild(parent, 1, 0, 0, 1200, 900);
    drain();
    // At four bytes a pixel, 1200 by 900 takes 4,320,000 bytes.
    QImage* image = Ui_BackingImage(hwnd);
    ASSERT_EQ(image->size(), QSize(1200, 900));
    EXPECT_EQ(image->pixel(1100, 800) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    image->setPixel(1100, 800, qRgb(1, 2, 3));
    MoveWindow(hwnd, 0, 0, 1250, 950, FALSE);
    image = Ui_BackingImage(hwnd);
    ASSERT_EQ(image->size(), QSize(1250, 950));
    EXPECT_EQ(image->pixel(1100, 800) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    // Outside the old 1200 by 900, so the strip gained by growing must be filled with the
    // background.
    EXPECT_EQ(image->pixel(1240, 940) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    // Copying a QImage shares its pixels instead of duplicating them, so `kept` refers to the
    // window's own memory. That memory has to last until the last QImage using it is gone, not
    // just as long as the window.
    const QImage kept = *image;
    DestroyWindow(parent);
    EXPECT_EQ(kept.pixel(1100, 800) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
}

}  // namespace
