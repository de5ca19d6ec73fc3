// Combo and file histories kept in "JWDW.INI".
#include <filesystem>
#include <fstream>

#include "dialogs/dialog_conventions.h"
#include "dialogs/dialog_history.h"
#include "platform/ini_access.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// Saves histories to the settings file and loads them back through a combo in a modeless dialog,
// comparing the file's keys, the string list and the combo's items. The fixture creates the dialog
// with a procedure that does no work of its own and takes control 109 as the combo. Loading adds
// to the combo, so the tests reset it before they load again.
LRESULT quietProc(HWND, UINT m, WPARAM, LPARAM) {
    return m == WM_INITDIALOG ? 1 : 0;
}

class HistoryTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog_ = L20_CreateDialogParam(testModule(), kControlsDialog, nullptr, quietProc, 0);
        ASSERT_NE(dialog_, nullptr);
        combo_ = GetDlgItem(dialog_, 109);
    }
    // Reads the combo's items from top to bottom, so a test can compare order as well as content.
    std::vector<std::string> items() {
        std::vector<std::string> out;
        DialogDriver driver(dialog_);
        for (int i = 0; i < driver.itemCount(109); ++i) out.push_back(driver.itemText(109, i));
        return out;
    }

    HWND dialog_ = nullptr;
    HWND combo_ = nullptr;
};

TEST_F(HistoryTest, ComboHistoriesRoundTripAnyText) {
    for (const char* t : {"찾을 말", "two\tcolumns", "back\\slash", "line\nbreak"})
        SendMessage(combo_, kListAddText, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(Util_ComboSaveHistory(combo_, "JWDW.INI", "FindString", "Find", 8), 1);
    // Keys count from 0, so Find1 is the second item. Its tab is written as a backslash and a t,
    // which keeps the entry on one line.
    EXPECT_EQ(L20_GetIniString("FindString", "Find1", "", "JWDW.INI"), "two\\tcolumns");
    // The key after the last item exists but is empty, since a missing one would give "?"; loading
    // stops there.
    EXPECT_EQ(L20_GetIniString("FindString", "Find4", "?", "JWDW.INI"), "");

    SendMessage(combo_, kListReset, 0, 0);
    EXPECT_EQ(Util_ComboLoadHistory(combo_, "JWDW.INI", "FindString", "Find", 8), 4);
    EXPECT_EQ(items(),
              (std::vector<std::string>{"찾을 말", "two\tcolumns", "back\\slash", "line\nbreak"}));
    // Loading stops at the first empty key and respects the count.
    SendMessage(combo_, kListReset, 0, 0);
    EXPECT_EQ(Util_ComboLoadHistory(combo_, "JWDW.INI", "FindString", "Find", 2), 2);
}

TEST_F(HistoryTest, FileHistoriesPromoteKeepTenAndForgetDroppedEntries) {
    StrListPtr list = Util_FileListLoad(combo_, "Background Picture History", false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(L20_StrListCount(list.get()), 0);
    // Each promotion goes to the front, so after twelve the list runs from 11 down to 2, and 0 and
    // 1 have dropped off the end.
    for (int i = 0; i < 12; ++i)
        Util_FileListPromote(combo_, list.get(), "/pictures/" + std::to_string(i) + ".png");
    EXPECT_EQ(L20_StrListCount(list.get()), kFileHistoryMax);
    EXPECT_STREQ(L20_StrListGet(list.get(), 0), "/pictures/11.png");
    Util_FileListPromote(combo_, list.get(), "/pictures/5.png");  // moves, no duplicate
    EXPECT_STREQ(L20_StrListGet(list.get(), 0), "/pictures/5.png");
    EXPECT_EQ(L20_StrListCount(list.get()), kFileHistoryMax);
    EXPECT_EQ(items().front(), "/pictures/5.png");
    EXPECT_EQ(static_cast<int>(items().size()), kFileHistoryMax);
    // Saving takes the list over and leaves the caller's pointer null, so it cannot be used
    // afterwards.
    Util_FileListSave(list, "Background Picture History");
    EXPECT_EQ(list, nullptr);
    // With 5 moved to the front the order is 5, 11, 10, 9, 8, 7, 6, 4, 3, 2, so the last key holds
    // 2.
    EXPECT_EQ(L20_GetIniString("Background Picture History", "FileList9", "", "JWDW.INI"),
              "/pictures/2.png");

    // A shorter list saved later leaves no older entries behind.
    StrListPtr shorter = L20_StrListNew();
    L20_StrListAdd(shorter.get(), "/only.png");
    Util_FileListSave(shorter, "Background Picture History");
    // Getting the default back means that the key is gone, not merely empty.
    EXPECT_EQ(L20_GetIniString("Background Picture History", "FileList1", "gone", "JWDW.INI"),
              "gone");

    // Only files that exist, when asked; the combo shows 80 characters.
    const std::string real = home_.path(std::string(90, 'p') + ".png");
    std::ofstream(real).put('x');
    StrListPtr mixed = L20_StrListNew();
    L20_StrListAdd(mixed.get(), real);
    L20_StrListAdd(mixed.get(), "/no/such/file.png");
    Util_FileListSave(mixed, "Pictures");
    SendMessage(combo_, kListReset, 0, 0);
    // With true the missing file is left out, so one of the two saved entries comes back, and the
    // combo selects it.
    StrListPtr loaded = Util_FileListLoad(combo_, "Pictures", true);
    ASSERT_EQ(L20_StrListCount(loaded.get()), 1);
    EXPECT_EQ(L20_StrListGet(loaded.get(), 0), real);
    EXPECT_EQ(items().front(), real.substr(0, 80));
    EXPECT_EQ(SendMessage(combo_, kListGetSel, 0, 0), 0);
}

}  // namespace
