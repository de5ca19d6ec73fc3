// Each access key of these dialogs leads to one control, in both
// languages: a key two controls share reaches only the first of them (the
// find dialog's Alt+H never reached Help). Controls shown in turn at one
// place (check all and clear all) may share theirs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/res_module.h"
#include "platform/resources/res_records.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace {

using namespace dlgtest;

// The controls of a template by their access key (letters in upper case).
std::map<char32_t, std::vector<const DialogControl*>> byAccessKey(const DialogTemplate& t) {
    std::map<char32_t, std::vector<const DialogControl*>> keys;
    for (const DialogControl& c : t.controls) {
        char32_t key = Res_AccessKey(c.text);
        if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
        if (key != 0) keys[key].push_back(&c);
    }
    return keys;
}

class AccessKeysTest : public DialogTest {};

TEST_F(AccessKeysTest, EachKeyLeadsToOneControl) {
    // Contents and index, find, sort, replace, grid, page border.
    const int templates[] = {507, 548, 549, 586, 654, 694};
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English}) {
        Res_SetLanguage(language);
        const ResModule* module = L20_LoadResModule();
        ASSERT_NE(module, nullptr);
        for (const int id : templates) {
            const DialogTemplate* t = Res_FindDialog(module, id);
            ASSERT_NE(t, nullptr) << id;
            for (const auto& [key, controls] : byAccessKey(*t)) {
                for (const DialogControl* c : controls)
                    EXPECT_TRUE(c->x == controls.front()->x && c->y == controls.front()->y)
                        << "dialog " << id << ": \"" << controls.front()->text << "\" and \""
                        << c->text << "\" share a key";
            }
        }
    }
}

}  // namespace
