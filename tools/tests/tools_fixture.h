// The fixture of the writing tools' tests: a document with a window, as
// the actions need, its body set and read as one paragraph of UTF-8 text,
// and the dialog and box hooks cleared after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "commands/dispatcher.h"
#include "layout/edit/caret.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/tests/model_fixture.h"
#include "platform/charcode/convert.h"
#include "platform/ui/dialogs/dialog_driver.h"
#include "platform/ui/message_box.h"

namespace toolstest {

class ToolsTest : public test::ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        DocWinRec rec;
        rec.docWindow = &docWindow_;
        rec.editWindow = &editWindow_;
        rec.doc = doc_;
        ASSERT_EQ(DocWin_Register(rec), 1);
    }
    void TearDown() override {
        L20_SetDialogHook({});
        L20_SetMessageBoxHook({});
        ModelTest::TearDown();
    }

    // The body as one paragraph of UTF-8 text (the caret at its start).
    Paragraph* setText(const std::string& utf8) {
        Paragraph* p = setBody({""});
        const HString u = Code_Utf8ToHStr(utf8);
        EXPECT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
        return p;
    }
    std::string text() const {
        const Paragraph* p = g_docInfo->body;
        return Code_HStrToUtf8(HString(Para_Text(p), static_cast<std::size_t>(p->length - 1)));
    }
    void caretAt(std::int32_t index) { Caret_DoSetPos(g_docInfo->body, index); }
    // Runs an action; its own result once it ran, -1 when it was refused.
    static int run(int action, int flags) {
        return Cmd_Execute(action, flags, nullptr, 0) == 1 ? Cmd_GetLastResult() : -1;
    }

    int docWindow_ = 0;
    int editWindow_ = 0;
};

}  // namespace toolstest
