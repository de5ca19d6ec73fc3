// The writing tools as a person uses them, through the X server under
// openbox: Ctrl+F9 opens Hanja by radical, the radical 子 is found by its
// stroke count and clicked, its 13-stroke group chosen, and a double click
// on 學 types it into the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/edit/caret.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/charcode/internal_code.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/tests/desktop.h"
#include "shell/startup.h"
#include "shell/tests/frame_fixture.h"
#include "tools/hanja_radical.h"

namespace {

constexpr int kRadicalTemplate = 642;
constexpr int kStrokeList = 1005, kGroupList = 1006, kRadicalGrid = 2001, kCharGrid = 2002;
constexpr UINT kGridItemText = 3027;
constexpr UINT kGridCurrent = 3032;
constexpr int kColumns = 8;

class DesktopToolsTest : public FrameTest {
  protected:
    HWND openShown() {
        HWND window = open();
        return window && desktop::waitShown(window) ? window : nullptr;
    }

    static std::string bodyText() {
        Paragraph* head = g_docInfo->body;
        return Code_HStrToUtf8(HStringView(Para_Text(head), static_cast<std::size_t>(head->length - 1)));
    }
};

int gridCurrent(HWND grid) {
    return static_cast<int>(SendMessage(grid, kGridCurrent, 0, 0));
}

int gridIndexOf(HWND grid, HChar c) {
    for (int i = 0; i < 255; ++i)
        if (static_cast<HChar>(SendMessage(grid, kGridItemText, static_cast<WPARAM>(i), 0)) == c)
            return i;
    return -1;
}

// The screen point of a grid's cell `index`, the grid showing its first
// rows (the chosen item lies in them).
POINT cellCentre(HWND grid, int index, int rows) {
    RECT client{};
    GetClientRect(grid, &client);
    const int w = client.right / kColumns, h = client.bottom / rows;
    POINT at{(index % kColumns) * w + w / 2, (index / kColumns) * h + h / 2};
    ClientToScreen(grid, &at);
    return at;
}

TEST_F(DesktopToolsTest, HanjaByRadicalFindsAndTypesACharacter) {
    JW_REQUIRE_DESKTOP();
    App_InstallCommandHandlers();
    Tools_InstallHanjaRadical();
    HWND window = openShown();
    ASSERT_NE(window, nullptr);
    const HChar hak = Code_FromUnicode(U'學');
    HWND dialog = nullptr;
    auto item = [&dialog](int id) { return GetDlgItem(dialog, id); };
    int hakAt = -1;
    desktop::Script script({
        desktop::waitFor("the radical dialog active",
                         [&] {
                             HWND active = GetActiveWindow();
                             if (!active || Dlg_TemplateId(active) != kRadicalTemplate) return false;
                             dialog = active;
                             return desktop::activeWindow() == desktop::windowId(active);
                         }),
        // "3 strokes" in the list of radical strokes: a click on it.
        [&] {
            const RECT r = DialogDriver(dialog).itemRect(kGroupList);
            POINT at{r.left + 10, r.top + 4};
            ClientToScreen(dialog, &at);
            return desktop::click(at.x, at.y) && desktop::keys({"Down", "Down"});
        },
        desktop::waitFor("the three-stroke radicals",
                         [&] { return gridCurrent(item(kRadicalGrid)) == 29; }),
        // 子 is the tenth of them: a click on its cell.
        [&] {
            const POINT at = cellCentre(item(kRadicalGrid), 38, 5);
            return desktop::click(at.x, at.y);
        },
        desktop::waitFor("the radical 子 chosen",
                         [&] { return gridCurrent(item(kRadicalGrid)) == 38; }),
        // Its 13-stroke group, by the arrow keys in the stroke list.
        [&] {
            const RECT r = DialogDriver(dialog).itemRect(kStrokeList);
            POINT at{r.left + 10, r.top + 4};
            ClientToScreen(dialog, &at);
            return desktop::click(at.x, at.y);
        },
        desktop::waitFor("the stroke list chosen",
                         [&] { return DialogDriver(dialog).selection(kStrokeList) == 0; }),
        [&] {
            DialogDriver d(dialog);
            std::vector<std::string> downs;
            for (int i = 0; i < d.itemCount(kStrokeList) && d.itemText(kStrokeList, i) != "13"; ++i)
                downs.push_back("Down");
            return desktop::keys(downs);
        },
        desktop::waitFor("13 strokes chosen",
                         [&] {
                             DialogDriver d(dialog);
                             return d.itemText(kStrokeList, d.selection(kStrokeList)) == "13";
                         }),
        desktop::waitFor("學 among the characters",
                         [&] { return (hakAt = gridIndexOf(item(kCharGrid), hak)) >= 0; }),
        [&] {
            const POINT at = cellCentre(item(kCharGrid), hakAt, 4);
            return desktop::xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}) &&
                   desktop::xdotool({"click", "--repeat", "2", "1"});
        },
        desktop::waitFor("the dialog closed", [&] { return dialog && !IsWindow(dialog); }),
        [&] {
            if (dialog && IsWindow(dialog)) {
                ADD_FAILURE() << "the radical dialog was still waiting";
                L20_EndDialog(dialog, 0);
            }
            return true;
        },
    });
    ASSERT_TRUE(desktop::type({"ctrl+F9"}));
    EXPECT_TRUE(desktop::runUntil([&] { return script.finished(); }, 60000));
    EXPECT_TRUE(desktop::runUntil([&] { return bodyText() == "學"; }, 5000))
        << "typed: \"" << bodyText() << "\"";
}

}  // namespace
