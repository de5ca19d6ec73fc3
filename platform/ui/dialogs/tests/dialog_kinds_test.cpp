// Expandable dialogs, tabbed sheets, modeless dialogs and their routing,
// and a dialog drawn into a picture.
#include <QImage>

#include <filesystem>
#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Opens dialogs from the tests' resource module, drives them as a user would and checks what they
// did. The dialog and page procedures append each message they receive to one shared log, which
// the tests read back by window and message. For a modal dialog the clicks and most checks sit in
// a hook that must be set before the call; the call's return value and any stored results are
// checked once it returns. The sheet tests also hand state to their procedures through two
// globals, so those must be set before the sheet opens.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
};

// One log serves the whole test run, so entries outlive the dialog that caused them and remain
// until a test clears them.
std::vector<Seen>& seen() {
    static std::vector<Seen> entries;
    return entries;
}

// Returns copies, so a result is a snapshot: messages logged later do not appear in it, and growth
// of the log cannot invalidate it. It may be empty, so check that before calling front() or
// back().
std::vector<Seen> seenOf(HWND window, UINT message) {
    std::vector<Seen> out;
    for (const Seen& s : seen())
        if (s.window == window && s.message == message) out.push_back(s);
    return out;
}

// The messages of the library's protocol, in order, for one window.
std::vector<UINT> protocol(HWND window) {
    std::vector<UINT> out;
    // WM_INITDIALOG is 272 in Win32, below the 2000 limit, so it has to be named separately.
    // WM_COMMAND is 273 and is therefore left out; tests that want commands use seenOf().
    for (const Seen& s : seen())
        if (s.window == window && (s.message == WM_INITDIALOG || s.message >= 2000))
            out.push_back(s.message);
    return out;
}

// The value given to L20_EndDialog, 1 for OK and 0 for Cancel, is what the modal call hands back
// to the test. Other commands are logged and otherwise ignored.
LRESULT endingProc(HWND d, UINT m, WPARAM w, LPARAM) {
    // Logged before acting, so the command that ends the dialog is in the log too.
    seen().push_back({d, m, w});
    if (m == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
        L20_EndDialog(d, LOWORD(w) == IDOK ? 1 : 0);
        return 1;
    }
    return m == WM_INITDIALOG ? 1 : 0;
}

class DialogKindsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        seen().clear();
    }
};

// ---- Expandable dialogs ------------------------------------------------------------------

TEST_F(DialogKindsTest, ExpandableDialogsOpenInTheirStateAndReportChanges) {
    // Declared outside the hooks because the second opening depends on the values the first one
    // leaves: state must be 1 by then, and collapsedHeight is the height to compare against.
    int state = 0;
    int collapsedHeight = 0;
    L20_SetDialogHook([&](DialogDriver& driver) {
        HWND d = driver.dialog();
        RECT client;
        GetClientRect(d, &client);
        // A client rectangle starts at 0, 0, so bottom is the height.
        collapsedHeight = client.bottom;
        // The check box below the expand button lies outside: no one can
        // reach it.
        EXPECT_GE(driver.itemRect(10001).top, client.bottom);
        EXPECT_FALSE(driver.click(10001));
        EXPECT_EQ(SendMessage(driver.item(10000), kBtnGetExpanded, 0, 0), 0);
        // Opening announces the starting state but no change: kDlgExtendChanged must not appear
        // yet.
        EXPECT_EQ(protocol(d), (std::vector<UINT>{WM_INITDIALOG, kDlgExtendState}));

        // A failed ASSERT inside the hook returns from the lambda only, not from the test body.
        ASSERT_TRUE(driver.click(10000));
        EXPECT_EQ(state, 1);  // the caller's state follows at once
        GetClientRect(d, &client);
        EXPECT_GT(client.bottom, collapsedHeight);
        EXPECT_TRUE(driver.click(10001));
        EXPECT_EQ(SendMessage(driver.item(10000), kBtnGetExpanded, 0, 0), 1);
        EXPECT_NE(driver.text(10000).find("<<"), std::string::npos);
        // 2098 and 2099 with the new state, before the button's command.
        const std::vector<UINT> order = protocol(d);
        // Entries 0 and 1 are the two messages from opening, so the click's messages sit at 2 and
        // 3. The size check guards that indexing.
        ASSERT_GE(order.size(), 4u);
        EXPECT_EQ(order[2], kDlgExtendState);
        EXPECT_EQ(order[3], kDlgExtendChanged);
        EXPECT_EQ(seenOf(d, kDlgExtendChanged).back().wParam, 1u);
        const std::vector<Seen> commands = seenOf(d, WM_COMMAND);
        ASSERT_FALSE(commands.empty());
        // This is the first command the dialog ever logged, which also shows that the refused
        // click on 10001 above sent none.
        EXPECT_EQ(LOWORD(commands.front().wParam), 10000);

        ASSERT_TRUE(driver.click(10000));
        EXPECT_EQ(state, 0);
        EXPECT_EQ(seenOf(d, kDlgExtendChanged).back().wParam, 0u);
        EXPECT_NE(driver.text(10000).find(">>"), std::string::npos);
        // Expands once more, so that state is 1 when the dialog closes and the next opening starts
        // expanded.
        ASSERT_TRUE(driver.click(10000));
        driver.click(IDOK);
    });
    // The dialog reads state for its starting form and writes each change back, so the variable
    // must outlive the call.
    EXPECT_EQ(L20_DialogBoxExt(testModule(), 587, nullptr, endingProc, 0, &state), 1);
    EXPECT_EQ(state, 1);

    // Opened expanded, the whole template shows.
    L20_SetDialogHook([&](DialogDriver& driver) {
        RECT client;
        GetClientRect(driver.dialog(), &client);
        EXPECT_GT(client.bottom, collapsedHeight);
        EXPECT_TRUE(driver.click(10001));
        // The log still holds the first dialog's messages, so the lookup goes by this window. Its
        // first state message must already carry 1.
        EXPECT_EQ(seenOf(driver.dialog(), kDlgExtendState).front().wParam, 1u);
        driver.click(IDCANCEL);
    });
    EXPECT_EQ(L20_DialogBoxExt(testModule(), 587, nullptr, endingProc, 0, &state), 0);
}

// ---- Tabbed sheets -----------------------------------------------------------------------

struct SheetRecord {
    int spin = 5;  // page two refuses the OK while its spin is below 10
    std::string name;
};

// One procedure serves all three pages and tells them apart by their controls: edit 200 is on the
// first, spin 300 on the second, neither on the third. For kTabPageApply it returns 1 to accept
// and 0 to refuse.
LRESULT pageProc(HWND page, UINT m, WPARAM w, LPARAM l) {
    // Shared by all pages, which works because each one is given the same record; with different
    // records the page initialised last would win.
    static SheetRecord* record = nullptr;
    seen().push_back({page, m, w});
    switch (m) {
        case WM_INITDIALOG:
            record = reinterpret_cast<SheetRecord*>(l);
            if (GetDlgItem(page, 300)) {
                // The range goes in before the value. The starting 5 fits 0 to 50 but is below the
                // 10 that applying demands.
                SendDlgItemMessage(page, 300, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit),
                                   MAKELPARAM(0, 50));
                SendDlgItemMessage(page, 300, kSpinSetValue, static_cast<WPARAM>(record->spin), 0);
            }
            return 0;
        case kTabPageApply:
            // Stored as soon as this page is asked, so the name stays in the record even when a
            // later page refuses.
            if (GetDlgItem(page, 200)) record->name = Dlg_ItemText(page, 200);
            if (GetDlgItem(page, 300)) {
                const int v = LOWORD(
                    static_cast<std::uint64_t>(SendDlgItemMessage(page, 300, kSpinGetValue, 0, 0)));
                // Refusing leaves the record's spin as it was: 5 returns here, while 20 goes on to
                // be stored.
                if (v < 10) return 0;
                record->spin = v;
            }
            return 1;
        default:
            return 0;
    }
}

// Its address goes to every page as the init parameter, so it has to outlive the sheet. Tests
// reset it first, since an earlier one may have changed it.
SheetRecord g_sheetRecord;
int g_startPage = 0;

LRESULT sheetProc(HWND host, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        // Logged by hand because this branch never reaches endingProc, and before the sheet is
        // created so that the host's entry precedes those of its first page.
        seen().push_back({host, m, w});
        const LPARAM param = reinterpret_cast<LPARAM>(&g_sheetRecord);
        // The last field is 0 for the third page, the one the test finds it cannot select.
        const TabPageRow rows[] = {
            {"일반", pageProc, param, kFirstPage, -1, 1},
            {"간격", pageProc, param, kSecondPage, -1, 1},
            {"Off", pageProc, param, kThirdPage, -1, 0},
        };
        EXPECT_TRUE(L20_TabDlgCreate(host, testModule(), 0, g_startPage, 4, 4, 222, 140, rows, 3));
        return 1;
    }
    return endingProc(host, m, w, l);
}

TEST_F(DialogKindsTest, SheetsMakePagesWhenShownAndAskThemBeforeOk) {
    g_sheetRecord = SheetRecord{};
    g_startPage = 0;
    L20_SetDialogHook([](DialogDriver& driver) {
        HWND host = driver.dialog();
        EXPECT_EQ(L20_TabDlgGetPage(host), 0);
        HWND first = L20_TabDlgPageWindow(host, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(L20_TabDlgPageWindow(host, 1), nullptr);  // not shown yet
        EXPECT_EQ(L20_TabDlgFromPage(first), host);
        EXPECT_EQ(protocol(first), (std::vector<UINT>{WM_INITDIALOG, kTabPageShown}));
        // The host's own WM_INITDIALOG made the sheet, so it came first.
        EXPECT_EQ(seen().front().window, host);

        DialogDriver one = driver.page(0);
        EXPECT_TRUE(one.type(200, "이름"));
        EXPECT_FALSE(driver.selectPage(2));  // a disabled page
        ASSERT_TRUE(driver.selectPage(1));
        HWND second = L20_TabDlgPageWindow(host, 1);
        ASSERT_NE(second, nullptr);
        // Leaving a page only hides it. Its window and the typed name survive, which is why the
        // page can still be asked at OK.
        EXPECT_EQ(protocol(first).back(), kTabPageLeft);
        EXPECT_EQ(protocol(second), (std::vector<UINT>{WM_INITDIALOG, kTabPageShown}));
        EXPECT_FALSE(IsWindowVisible(first));
        EXPECT_TRUE(IsWindowVisible(second));

        // Page two refuses: the sheet stays open on it and the host never
        // heard of the OK.
        ASSERT_TRUE(driver.selectPage(0));
        // Starting from page one makes the jump visible: page one accepts, page two refuses with
        // 5, and the sheet moves to page two. The click itself still counts as delivered.
        ASSERT_TRUE(driver.click(IDOK));
        EXPECT_TRUE(driver.isOpen());
        EXPECT_EQ(L20_TabDlgGetPage(host), 1);
        EXPECT_TRUE(seenOf(host, WM_COMMAND).empty());
        EXPECT_EQ(seenOf(first, kTabPageApply).size(), 1u);

        // 20 lies within the spin's range and meets the minimum of 10, so the next OK passes both
        // pages and reaches the host.
        ASSERT_TRUE(driver.page(1).setSpin(300, 20));
        ASSERT_TRUE(driver.click(IDOK));
        EXPECT_FALSE(driver.isOpen());
        // The dialog has ended by now, so host serves only as a key into the log.
        EXPECT_EQ(seenOf(host, WM_COMMAND).size(), 1u);
    });
    EXPECT_EQ(L20_DialogBoxParam(testModule(), kSheetDialog, nullptr, sheetProc, 0), 1);
    EXPECT_EQ(g_sheetRecord.name, "이름");
    EXPECT_EQ(g_sheetRecord.spin, 20);
    // Every page made heard that the sheet closes, the third was never made.
    std::vector<HWND> closing;
    for (const Seen& s : seen())
        if (s.message == kTabPageClosing) closing.push_back(s.window);
    EXPECT_EQ(closing.size(), 2u);
}

TEST_F(DialogKindsTest, SheetsStartOnTheGivenPageAndTabIntoPages) {
    g_sheetRecord = SheetRecord{};
    g_startPage = 1;
    L20_SetDialogHook([](DialogDriver& driver) {
        HWND host = driver.dialog();
        EXPECT_EQ(L20_TabDlgGetPage(host), 1);
        EXPECT_EQ(L20_TabDlgPageWindow(host, 0), nullptr);
        // Tab goes from the host's buttons into the page's controls.
        HWND spin = driver.page(1).item(300);
        // Control 3 is the last button in the host's template, and the spin is the page's only tab
        // stop, so one Tab must land there.
        SetFocus(driver.item(3));
        EXPECT_TRUE(driver.pressKey(3, VK_TAB));
        EXPECT_EQ(GetFocus(), spin);
        driver.click(IDCANCEL);
    });
    EXPECT_EQ(L20_DialogBoxParam(testModule(), kSheetDialog, nullptr, sheetProc, 0), 0);
    // Cancel asks no page.
    for (const Seen& s : seen()) EXPECT_NE(s.message, kTabPageApply);
}

// ---- Modeless dialogs --------------------------------------------------------------------

TEST_F(DialogKindsTest, ModelessDialogsTakeTheirKeysThroughTheMainLoop) {
    HWND dialog = L20_CreateDialogParam(testModule(), kModelessDialog, nullptr, endingProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));  // the template says WS_VISIBLE
    L20_ModelessAdd(1, dialog);
    // A bystander window: its Return key must reach it although a modeless dialog is registered.
    HWND other = uitest::makeTopLevel();

    // One turn of the program's main loop.
    const auto turn = [] {
        MSG msg;
        // PeekMessage returns at once when the queue is empty, so a turn ends instead of waiting
        // for input.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A claimed message has already been handled; dispatching it as well would deliver the
            // key twice.
            if (L20_ModelessClaimsMessage(&msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    };
    DialogDriver driver(dialog);
    ASSERT_TRUE(driver.type(100, "찾을 말"));
    SetFocus(driver.item(100));
    PostMessage(driver.item(100), WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(other, WM_KEYDOWN, VK_RETURN, 0);
    turn();
    const std::vector<Seen> commands = seenOf(dialog, WM_COMMAND);
    ASSERT_FALSE(commands.empty());
    // Looks at the last command, because typing into the edit may have logged commands of its own.
    EXPECT_EQ(LOWORD(commands.back().wParam), IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog));                      // ending a modeless dialog hides it
    EXPECT_EQ(uitest::received(other, WM_KEYDOWN).size(), 1u);  // not taken by the dialog

    // Taken out of the list, its keys go to it as to any window.
    L20_ModelessRemove(dialog);
    // Drops the first turn's messages, so the check below sees only what Escape causes.
    seen().clear();
    // Possible because ending the dialog hid the window without destroying it, which is also why
    // the test destroys it at the end.
    ShowWindow(dialog, SW_SHOW);
    PostMessage(driver.item(100), WM_KEYDOWN, VK_ESCAPE, 0);
    turn();
    for (const Seen& s : seenOf(dialog, WM_COMMAND)) EXPECT_NE(LOWORD(s.wParam), IDCANCEL);
    DestroyWindow(dialog);
}

// ---- A picture of a dialog ---------------------------------------------------------------

// Dark pixels inside a rectangle: text or lines drawn there.
int darkPixels(const QImage& image, const RECT& r) {
    // The loops clip the rectangle to the image, so one reaching past an edge is harmless and an
    // empty one counts 0. Right and bottom are excluded: left 0 and right 3 cover columns 0, 1 and
    // 2.
    int count = 0;
    for (int y = std::max(0, static_cast<int>(r.top));
         y < std::min(image.height(), static_cast<int>(r.bottom)); ++y)
        for (int x = std::max(0, static_cast<int>(r.left));
             x < std::min(image.width(), static_cast<int>(r.right)); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++count;
    return count;
}

TEST_F(DialogKindsTest, TheZoomDialogDrawsItsControlsInBothLanguages) {
    for (ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        // Set before the dialog opens, so that its template is taken in this language. The loop
        // ends on English; the fixture's TearDown puts Korean back.
        Res_SetLanguage(language);
        const std::string name = language == ResLanguage::Korean ? "zoom-ko.png" : "zoom-en.png";
        const std::string path = home_.path(name);
        L20_SetDialogHook([&](DialogDriver& driver) {
            CheckDlgButton(driver.dialog(), 1005, 1);
            SendDlgItemMessage(driver.dialog(), 1012, kSpinSetRange, kUnitPercent,
                               MAKELPARAM(10, 250));
            SendDlgItemMessage(driver.dialog(), 1012, kSpinSetValue, 100, 0);
            ASSERT_TRUE(driver.savePicture(path));
            QImage image(QString::fromStdString(path));
            ASSERT_FALSE(image.isNull());
            RECT client;
            GetClientRect(driver.dialog(), &client);
            // With the picture exactly as large as the client area, the item rectangles can be
            // used directly as pixel positions.
            EXPECT_EQ(image.width(), client.right);
            EXPECT_EQ(image.height(), client.bottom);
            // Each button's label and each radio's text are drawn where the
            // template puts them; the empty margin stays empty.
            for (int id : {IDOK, IDCANCEL, IDHELP, 1000, 1001, 1005, 1009, 1012})
                EXPECT_GT(darkPixels(image, driver.itemRect(id)), 10) << name << " control " << id;
            EXPECT_EQ(darkPixels(image, RECT{0, 0, 3, client.bottom}), 0) << name;
            // Optional: when the variable names a folder, the pictures are kept there and replace
            // older ones. The folder must exist, since this form of copy_file throws on failure.
            if (const char* keep = std::getenv("JWDW_KEEP_PICTURES"))
                std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                           std::filesystem::copy_options::overwrite_existing);
            driver.click(IDCANCEL);
        });
        EXPECT_EQ(L20_DialogBoxParam(testModule(), 544, nullptr, endingProc, 0), 0);
    }
}

}  // namespace
