// Each access key leads to one control, in both languages: a key two
// controls share reaches only the first of them (the find dialog's Alt+H
// never reached Help). The tests walk every dialog template and every menu
// of the bundle, so that a template added or reworded later is held to the
// same rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/res_module.h"
#include "platform/resources/res_records.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

constexpr ResLanguage kLanguages[] = {ResLanguage::Korean, ResLanguage::English};

const char* languageName(ResLanguage language) {
    return language == ResLanguage::Korean ? "ko" : "en";
}

char32_t upperKey(const std::string& text) {
    char32_t key = Res_AccessKey(text);
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    return key;
}

// The tabbed sheets: each page shows inside its sheet's dialog, beside the
// sheet's own buttons, so a page's keys must differ from the sheet's too.
const std::map<int, std::vector<int>> kSheetPages = {
    {555, {622, 631, 632, 649, 697, 624}},  // preferences
    {628, {629, 630}},                      // new from template
    {693, {694, 695}},                      // page border and background
    {700, {701, 702, 703, 704, 705, 706}},  // object properties
    {41500, {645, 640, 641, 647}},          // field information
    {541, {708, 709}},                      // mail merge field
};

struct PlacedControl {
    int dialog = 0;
    const DialogControl* control = nullptr;
};

// Two controls that share a key show together unless they stand at the same
// place in one template: such controls are shown in turn (check all and
// clear all, the colour labels of the fill page's kinds).
// With acrossOnly, only pairs from two templates count (a page's own pairs
// are the page's template's business).
std::vector<std::string> sharedKeys(const std::vector<PlacedControl>& controls,
                                    bool acrossOnly = false) {
    std::map<char32_t, std::vector<PlacedControl>> byKey;
    for (const PlacedControl& p : controls)
        if (const char32_t key = upperKey(p.control->text)) byKey[key].push_back(p);
    std::vector<std::string> faults;
    for (const auto& [key, list] : byKey) {
        const PlacedControl& first = list.front();
        for (std::size_t i = 1; i < list.size(); ++i) {
            const PlacedControl& other = list[i];
            const bool inTurn = other.dialog == first.dialog &&
                                other.control->x == first.control->x &&
                                other.control->y == first.control->y;
            if (!inTurn && (!acrossOnly || other.dialog != first.dialog))
                faults.push_back(std::to_string(first.dialog) + " \"" + first.control->text +
                                 "\" and " + std::to_string(other.dialog) + " \"" +
                                 other.control->text + "\"");
        }
    }
    return faults;
}

std::vector<PlacedControl> placed(int dialog, const DialogTemplate& t) {
    std::vector<PlacedControl> out;
    for (const DialogControl& c : t.controls) out.push_back({dialog, &c});
    return out;
}

class AccessKeysTest : public DialogTest {};

TEST_F(AccessKeysTest, EveryDialogGivesEachKeyToOneControl) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    for (const ResLanguage language : kLanguages) {
        const ResTable& table = module->bundle()[language];
        ASSERT_GT(table.dialogs.size(), 100u) << languageName(language);
        for (const auto& [id, t] : table.dialogs) {
            for (const std::string& fault : sharedKeys(placed(id, t)))
                ADD_FAILURE() << languageName(language) << " dialog " << fault;
        }
    }
}

// The faults of a sheet with each of its pages shown in it.
std::vector<std::string> sheetFaults(const ResTable& table, int sheet, const DialogTemplate& host) {
    std::vector<std::string> faults;
    for (const int page : kSheetPages.at(sheet)) {
        const auto body = table.dialogs.find(page);
        if (body == table.dialogs.end()) {
            faults.push_back("page " + std::to_string(page) + " is missing");
            continue;
        }
        std::vector<PlacedControl> together = placed(sheet, host);
        for (const PlacedControl& p : placed(page, body->second)) together.push_back(p);
        for (const std::string& fault : sharedKeys(together, true)) faults.push_back(fault);
    }
    return faults;
}

TEST_F(AccessKeysTest, EverySheetPageKeepsClearOfItsSheetsButtons) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    for (const ResLanguage language : kLanguages) {
        const ResTable& table = module->bundle()[language];
        for (const auto& [sheet, pages] : kSheetPages) {
            const auto host = table.dialogs.find(sheet);
            ASSERT_NE(host, table.dialogs.end()) << sheet;
            for (const std::string& fault : sheetFaults(table, sheet, host->second))
                ADD_FAILURE() << languageName(language) << " sheet " << fault;
        }
    }
}

// Texts a dialog gives a control while it runs, in place of the template's.
struct ShownText {
    int dialog;
    int control;
    std::vector<int> texts;
};
const ShownText kShownTexts[] = {
    {509, 1, {5968, 5969, 5840}},  // bookmarks: Insert, Rename, Go To
    {651, 1, {6217, 6218, 6219}},  // drawing template: Register, Change, Copy
    {594, 1, {9699}},              // summary shown read-only: Close
    {639, 1011, {5081}},           // field: the text and source labels
    {639, 1012, {5082}},           //
    {658, 10204, {7060}},          // key maps: Choose
    {41500, 1, {41490}},           // field information of a field: Change
};

TEST_F(AccessKeysTest, TextsShownWhileADialogRunsKeepTheirKeysToo) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    for (const ResLanguage language : kLanguages) {
        const ResTable& table = module->bundle()[language];
        for (const ShownText& row : kShownTexts) {
            const auto found = table.dialogs.find(row.dialog);
            ASSERT_NE(found, table.dialogs.end()) << row.dialog;
            for (const int textId : row.texts) {
                const auto text = table.texts.find(textId);
                ASSERT_NE(text, table.texts.end()) << textId;
                DialogTemplate shown = found->second;
                auto control =
                    std::find_if(shown.controls.begin(), shown.controls.end(),
                                 [&](const DialogControl& c) { return c.id == row.control; });
                ASSERT_NE(control, shown.controls.end()) << row.dialog << " " << row.control;
                control->text = text->second;
                std::vector<std::string> faults = sharedKeys(placed(row.dialog, shown));
                if (kSheetPages.count(row.dialog)) {
                    const auto inSheet = sheetFaults(table, row.dialog, shown);
                    faults.insert(faults.end(), inSheet.begin(), inSheet.end());
                }
                for (const std::string& fault : faults)
                    ADD_FAILURE() << languageName(language) << " text " << textId << ": " << fault;
            }
        }
    }
}

// Texts the program shows together without a template: the buttons of its
// own message boxes and the items of menus it builds.
const std::vector<int> kTextsShownTogether[] = {
    {5958, 5957, 5959, 5942},                    // quitting with changed documents
    {5956, 5957, 5942},                          // closing a changed document
    {5963, 5962, 5942},                          // a document changed on disk
    {5960, 5946},                                // quitting
    {7003, 7004, 5942},                          // a copy left by a crash
    {7021, 7022, 5942},                          // saving over a file
    {6070, 6071},                                // a document's own macro
    {7138, 7139},                                // resetting a key map
    {9345, 9346, 5946},                          // removing a drawing template
    {6453, 6454, 6457},                          // where labels go
    {6480, 6481, 6482, 6483, 6484, 6485, 6486},  // a label's menu
};

TEST_F(AccessKeysTest, BoxesAndBuiltMenusGiveEachKeyToOneChoice) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    for (const ResLanguage language : kLanguages) {
        const ResTable& table = module->bundle()[language];
        for (const std::vector<int>& together : kTextsShownTogether) {
            std::map<char32_t, int> taken;
            for (const int id : together) {
                const auto text = table.texts.find(id);
                ASSERT_NE(text, table.texts.end()) << id;
                const char32_t key = upperKey(text->second);
                if (key == 0) continue;
                const auto [at, fresh] = taken.emplace(key, id);
                EXPECT_TRUE(fresh) << languageName(language) << " texts " << at->second << " and "
                                   << id << " share a key";
            }
        }
    }
}

// The menu bars' titles take the letters whose Alt+letter the default key
// table leaves free (E, F, H, J, K, Q, U); nine menus have seven, so View
// shares Edit's E and Format File's F, and the letter opens them in turn.
bool sharedOnPurpose(int menu, int depth, char32_t key) {
    return (menu == 415 || menu == 442) && depth == 0 && (key == 'E' || key == 'F');
}

// The items of one list (a bar or a popup), then each popup's own list.
void menuFaults(int menu, const std::vector<MenuItem>& items, int depth, const std::string& where,
                std::vector<std::string>& faults) {
    std::map<char32_t, std::vector<const MenuItem*>> byKey;
    for (const MenuItem& item : items) {
        if (item.kind == MenuItem::Kind::Separator) continue;
        if (const char32_t key = upperKey(item.text)) byKey[key].push_back(&item);
        if (item.kind == MenuItem::Kind::Popup)
            menuFaults(menu, item.children, depth + 1, where + " > " + item.text, faults);
    }
    for (const auto& [key, list] : byKey) {
        if (list.size() < 2) continue;
        if (sharedOnPurpose(menu, depth, key) && list.size() == 2) continue;
        std::string names;
        for (const MenuItem* item : list) names += " \"" + item->text + "\"";
        faults.push_back(where + ":" + names);
    }
}

// Texts the program adds to a menu of the bundle while it runs: the way
// back from a header's or a box's text to each context menu, the object's
// verbs to the Edit menu, the add-on programs to the Tools menu.
struct AddedItem {
    int text;
    int menu;
    int popup;  // the position on the bar, or 0 for a context menu
};
const AddedItem kAddedItems[] = {
    {5940, 460, 0}, {5940, 461, 0}, {5940, 462, 0}, {5940, 463, 0}, {5940, 464, 0}, {5940, 465, 0},
    {5940, 466, 0}, {5940, 467, 0}, {5940, 468, 0}, {5940, 469, 0}, {5940, 470, 0}, {5940, 471, 0},
    {5940, 472, 0}, {5940, 473, 0}, {5923, 415, 1}, {5923, 442, 1}, {5936, 415, 6},
};

TEST_F(AccessKeysTest, ItemsAddedWhileTheProgramRunsKeepClearOfTheMenusKeys) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    for (const ResLanguage language : kLanguages) {
        const ResTable& table = module->bundle()[language];
        for (const AddedItem& row : kAddedItems) {
            const auto menu = table.menus.find(row.menu);
            const auto text = table.texts.find(row.text);
            ASSERT_NE(menu, table.menus.end()) << row.menu;
            ASSERT_NE(text, table.texts.end()) << row.text;
            ASSERT_LT(static_cast<std::size_t>(row.popup), menu->second.items.size());
            const char32_t key = upperKey(text->second);
            for (const MenuItem& item :
                 menu->second.items[static_cast<std::size_t>(row.popup)].children)
                EXPECT_NE(upperKey(item.text), key)
                    << languageName(language) << " menu " << row.menu << ": \"" << item.text
                    << "\" and \"" << text->second << "\"";
        }
    }
}

TEST_F(AccessKeysTest, EveryMenuGivesEachKeyToOneItem) {
    const ResModule* module = L20_LoadResModule();
    ASSERT_NE(module, nullptr);
    for (const ResLanguage language : kLanguages) {
        const ResTable& table = module->bundle()[language];
        ASSERT_GT(table.menus.size(), 10u) << languageName(language);
        std::vector<std::string> faults;
        for (const auto& [id, menu] : table.menus)
            menuFaults(id, menu.items, 0,
                       std::string(languageName(language)) + " menu " + std::to_string(id), faults);
        EXPECT_EQ(faults, std::vector<std::string>());
    }
}

// The rule itself: a key shared at two places is reported, one shown in turn
// at the same place is not, and a sheet's button counts against its pages.
TEST_F(AccessKeysTest, SharedKeysAreFoundWhereTheyShowTogether) {
    DialogControl help{"button", 3, "&Help", 100, 40, 50, 14};
    DialogControl header{"static", -1, "&Header:", 8, 94, 40, 10};
    DialogControl checkAll{"button", 10003, "Check A&ll", 220, 79, 50, 14};
    DialogControl clearAll{"button", 10004, "Clear A&ll", 220, 79, 50, 14};
    EXPECT_EQ(sharedKeys({{1, &help}, {1, &header}}).size(), 1u);
    EXPECT_TRUE(sharedKeys({{1, &checkAll}, {1, &clearAll}}).empty());
    // The same place in two templates (a sheet and its page) is no turn.
    EXPECT_EQ(sharedKeys({{1, &checkAll}, {2, &clearAll}}).size(), 1u);
    // "&&" is a plain ampersand, not a key.
    DialogControl plain{"static", -1, "A && B", 8, 8, 40, 10};
    DialogControl alpha{"static", -1, "&A:", 8, 20, 40, 10};
    EXPECT_TRUE(sharedKeys({{1, &plain}, {1, &alpha}}).empty());
}

}  // namespace
