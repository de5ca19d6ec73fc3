// The summary dialog shows a summary read-only by its record, not by the
// current document: the open dialog shows other files' summaries in it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/document_dialogs.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_driver.h"

namespace {

class SummaryDialogTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        ASSERT_NE(L20_LoadResModule(), nullptr);
        Res_SetLanguage(ResLanguage::English);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        ModelTest::TearDown();
    }
};

TEST_F(SummaryDialogTest, AnotherFilesSummaryIsEditedWhileTheCurrentDocumentIsReadOnly) {
    g_edit->flags |= kEditReadOnly;
    SummaryRecord rec;
    std::strcpy(rec.fileName, "other.jwd");
    L20_SetDialogHook([](DialogDriver& d) {
        EXPECT_TRUE(d.visible(IDCANCEL));
        EXPECT_TRUE(d.type(101, "their title"));
        EXPECT_TRUE(d.click(IDOK));
    });
    EXPECT_EQ(DlgSummary_Run(&rec), 1);
    EXPECT_EQ(HString(rec.texts[0]), HString(u"their title"));
    g_edit->flags &= ~kEditReadOnly;
}

}  // namespace
