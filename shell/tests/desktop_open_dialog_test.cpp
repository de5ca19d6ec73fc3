// The open dialog under a real window manager, used with the mouse and the
// keys: its page of recent files, and the folder it starts in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commands/dispatcher.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/file_dialogs.h"
#include "files/native/writer.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "shell/recent_lists.h"
#include "shell/tests/frame_fixture.h"

namespace {

// The desktop environment is registered once for this program, in
// desktop_test.cpp.

class DesktopOpenDialogTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        Dlg_InstallFileDialogs();
    }

    // A native document of one line in a folder of the test's home.
    std::string document(const std::string& folder, const std::string& name) {
        std::filesystem::create_directories(home_.home(folder));
        const std::string path = home_.home(folder + "/" + name);
        Document* d = Doc_Create(nullptr, nullptr);
        {
            CurrentDocScope scope(d);
            const HString text = Code_Utf8ToHStr(name);
            EXPECT_EQ(Para_InsertUnits(g_docInfo->body, 0, text.data(),
                                       static_cast<std::int32_t>(text.size())),
                      1);
            EXPECT_EQ(DocFile_SaveByTag(path, "JWD", Overwrite::kNoQuestion, 0), 1);
        }
        Doc_Destroy(d);
        return path;
    }

    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }

    // A step that waits until the open dialog has the keyboard.
    desktop::Script::Step openDialogActive(HWND* dialog) {
        return desktop::waitFor("the open dialog active", [dialog] {
            HWND active = GetActiveWindow();
            if (!active || Dlg_TemplateId(active) != kFdTemplate) return false;
            *dialog = active;
            return desktop::activeWindow() == desktop::windowId(active);
        });
    }

    // The screen point of the recent list's row `n` (rows of one line).
    static POINT recentRow(HWND dialog, int n) {
        const RECT r = DialogDriver(dialog).itemRect(kFdRecentList);
        const int rowHeight = (r.bottom - r.top) / 8;
        POINT at{r.left + 20, r.top + 4 + n * rowHeight};
        ClientToScreen(dialog, &at);
        return at;
    }
};

// A double click on a recent file opens it; the next opening shows that
// file's folder. Enter with nothing chosen and nothing typed leaves the
// dialog open with the keys in the name field, and a name typed on the
// recent page opens that file.
TEST_F(DesktopOpenDialogTest, ARecentFileOpensByADoubleClickAndItsFolderComesNext) {
    JW_REQUIRE_DESKTOP();
    const std::string first = document("letters", "first.jwd");
    const std::string second = document("reports", "second.jwd");
    Mru_AddFile(first, nullptr);  // the second row
    Mru_AddFile(second, nullptr);  // the first row, chosen as the dialog opens
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    shelltest::MessageBoxRecorder boxes;

    // The second click waits until the first is taken; on a loaded machine
    // that can take longer than a person's double click, so the test allows
    // a slow one (the times are the X server's, not the program's).
    const UINT doubleClickTime = GetDoubleClickTime();
    SetDoubleClickTime(5000);
    HWND dialog = nullptr;
    desktop::Script picked({
        openDialogActive(&dialog),
        // A double click as the program sees it: the first click is taken
        // (the entry chosen, its name shown) before the second comes.
        [&] {
            const POINT at = recentRow(dialog, 1);
            return desktop::xdotool(
                {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
        },
        desktop::waitFor("the entry chosen",
                         [&] { return Dlg_ItemText(dialog, kFdFileName) == first; }),
        [&] {
            return desktop::xdotool({"click", "1"});
        },
        // Whatever the double click did not do, Escape ends.
        desktop::waitFor(
            "the dialog closed by the double click", [&] { return !IsWindow(dialog); }, 8000),
        [&] { return !IsWindow(dialog) || desktop::keys({"Escape"}); },
    });
    Cmd_Execute(kActFilePickList, kRunWithDialog, nullptr, 0);
    EXPECT_TRUE(desktop::runUntil([&] { return picked.finished(); }, 20000));
    SetDoubleClickTime(doubleClickTime);
    EXPECT_EQ(g_docInfo->path, first);

    // The next opening starts in that folder. On its page of recent files,
    // shown with nothing chosen, Enter gives the keys to the name field,
    // and the name typed there opens.
    std::string folder;
    bool stayed = false;
    desktop::Script typed({
        openDialogActive(&dialog),
        [&] {
            folder = Dlg_ItemText(dialog, kFdFolder);
            const RECT r = DialogDriver(dialog).itemRect(kFdProgramTab);
            POINT at{r.left + 6, (r.top + r.bottom) / 2};
            ClientToScreen(dialog, &at);
            return desktop::click(at.x, at.y);
        },
        desktop::waitFor("the recent page",
                         [&] { return IsWindowVisible(GetDlgItem(dialog, kFdRecentList)) != 0; }),
        [&] { return desktop::keys({"Return"}); },
        desktop::waitFor("the name field with the keys",
                         [&] { return GetFocus() == GetDlgItem(dialog, kFdFileName); }),
        [&] {
            stayed = IsWindow(dialog) != 0;
            return desktop::xdotool({"type", second}) && desktop::keys({"Return"});
        },
        desktop::waitFor("the dialog closed", [&] { return !IsWindow(dialog); }),
        [&] { return !IsWindow(dialog) || desktop::keys({"Escape"}); },
    });
    Cmd_Execute(kActFileOpen, kRunWithDialog, nullptr, 0);
    EXPECT_TRUE(desktop::runUntil([&] { return typed.finished(); }, 20000));
    EXPECT_EQ(folder, home_.home("letters/"));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(g_docInfo->path, second);
}

}  // namespace
