// The paste-special dialog lists the clipboard's formats this program can
// paste, says what each does, offers the icon for the object alone and
// answers the format chosen.
#include "interop/ole/ole_paste_special.h"

#include "files/clipboard/clipboard.h"
#include "interop/ole/ole_clipboard.h"
#include "interop/ole_container.h"
#include "interop/tests/interop_fixture.h"
#include "platform/country.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialogs/dialog_driver.h"

namespace test {
namespace {

constexpr int kList = 1004;
constexpr int kIcon = 1005;
constexpr int kResult = 1006;

class PasteSpecialTest : public InteropTest {
  protected:
    void SetUp() override {
        InteropTest::SetUp();
        Clip_RegisterFormats();
        Ole_InstallContainer();
    }
    void TearDown() override {
        L20_SetDialogHook({});
        Clipboard_Empty();
        InteropTest::TearDown();
    }
    static std::string text(int id) { return L20_LoadResString(L20_CurrentResModule(), id); }
    // Entry i's name (result: + 10) in the set of the system's country.
    static std::string entryText(int i) { return text((L20_GetCountryCode() == 82 ? 6220 : 6240) + i); }
    // The clipboard holds these formats (their bytes do not matter here).
    static void offer(const std::vector<UINT>& formats) {
        ASSERT_TRUE(Clipboard_Offer(formats, [](UINT, bool) { return std::vector<std::uint8_t>{'x', 0}; }));
    }
};

TEST_F(PasteSpecialTest, EntriesFollowTheTableAndWhatTheClipboardHolds) {
    const auto all = Ole_PasteSpecialEntries([](UINT) { return true; });
    std::vector<int> indexes;
    for (const PasteSpecialEntry& e : all) {
        indexes.push_back(e.index);
        EXPECT_FALSE(e.name.empty());
        EXPECT_FALSE(e.result.empty());
    }
    // The metafile (1) cannot be pasted and is left out; the bitmap is
    // the clipboard's picture.
    EXPECT_EQ(indexes, (std::vector<int>{0, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(all[0].format, kClipOleObject);
    EXPECT_EQ(all[0].name, entryText(0));
    EXPECT_EQ(all[1].format, static_cast<int>(CF_BITMAP));
    EXPECT_EQ(all[6].format, static_cast<int>(g_clipFormats.rtf));
    const auto textOnly = Ole_PasteSpecialEntries([](UINT f) { return f == CF_TEXT; });
    ASSERT_EQ(textOnly.size(), 1u);
    EXPECT_EQ(textOnly[0].index, 5);
    EXPECT_EQ(textOnly[0].result, entryText(15));
    EXPECT_TRUE(Ole_PasteSpecialEntries([](UINT) { return false; }).empty());
}

TEST_F(PasteSpecialTest, TheObjectAsAnIconOrATextFormatOrNothing) {
    offer({Ole_EmbeddedObjectFormat(), CF_TEXT, g_clipFormats.rtf});
    struct Case {
        const char* what;
        int pick;      // list row, -1 cancel
        bool icon;
        int answer, format, asIcon;
    };
    const Case cases[] = {
        {"the object as an icon", 0, true, 1, kClipOleObject, 1},
        {"the object", 0, false, 1, kClipOleObject, 0},
        {"plain text: no icon", 1, true, 1, static_cast<int>(CF_TEXT), 0},
        {"cancelled", -1, false, 0, 99, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows;
        std::string result;
        bool iconEnabled = true;
        L20_SetDialogHook([&](DialogDriver& d) {
            for (int i = 0; i < d.itemCount(kList); ++i) rows.push_back(d.itemText(kList, i));
            if (c.pick < 0) {
                d.click(IDCANCEL);
                return;
            }
            d.select(kList, c.pick);
            result = d.text(kResult);
            iconEnabled = d.enabled(kIcon);
            if (c.icon) d.setCheck(kIcon, 1);
            d.click(IDOK);
        });
        int format = 99, link = 99, asIcon = 99;
        EXPECT_EQ(Ole_PasteSpecialDialog(&format, &link, &asIcon), c.answer);
        // The system text and the DOS text are one text on the desktop.
        EXPECT_EQ(rows, (std::vector<std::string>{entryText(0), entryText(5), entryText(6), entryText(7)}));
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(asIcon, c.asIcon);
        if (c.pick == 0) {
            EXPECT_EQ(result, entryText(10));
        }
        if (c.pick == 1) {
            EXPECT_EQ(result, entryText(15));
            EXPECT_FALSE(iconEnabled);
        }
        if (c.answer) {
            EXPECT_EQ(link, 0);
        }
    }
}

TEST_F(PasteSpecialTest, NothingToListShowsNoDialog) {
    offer({g_clipFormats.html});
    bool shown = false;
    L20_SetDialogHook([&](DialogDriver& d) {
        shown = true;
        d.click(IDCANCEL);
    });
    int format = 0, link = 0, asIcon = 0;
    EXPECT_EQ(Ole_PasteSpecialDialog(&format, &link, &asIcon), 0);
    EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace test
