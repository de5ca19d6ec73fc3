// The table commands as a user runs them: through the action dispatcher on
// a laid-out document with the table code installed and a 9,000-unit
// column.
#pragma once

#include <string>

#include "commands/tests/editing_fixture.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "objects/tables/table_install.h"

namespace tbltest {

class TableCommandTest : public cmdtest::EditingTest {
  protected:
    void SetUp() override {
        cmdtest::EditingTest::SetUp();
        Tbl_Install();
        g_pageGeom->columnWidth = g_pageGeom->columnPitch = 9000;
    }
    void TearDown() override {
        Doc_EnsureBodyText();
        Tbl_Uninstall();
        cmdtest::EditingTest::TearDown();
    }

    // The handler's result; 0 also when the action was refused.
    static int run(int action, int flags = kRunWithoutDialog, void* record = nullptr) {
        if (!Cmd_Execute(action, flags, record, 0)) return 0;
        return Cmd_GetLastResult();
    }

    static void type(const std::string& ascii) {
        if (ascii.empty()) return;
        const HString u = test::units(ascii);
        ASSERT_EQ(Text_InsertString(HStringView(u.data(), u.size()), 0), 1);
    }
};

}  // namespace tbltest
