// Dialog tests on a document of their own: the model started, one
// document current and registered with stand-ins for its windows (the
// dialogs and their actions find their document through the window list).
#pragma once

#include <gtest/gtest.h>

#include "model/attr_pool.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/scrap.h"
#include "model/tests/model_links.h"
#include "platform/ui/dialogs/tests/dialog_test_support.h"

namespace dlgtest {

class DocumentDialogTest : public DialogTest {
  protected:
    // The model's links, pools and scrap; before anything of the model.
    void startModel() {
        links_.install();
        Pool_Init();
        Scrap_Init("");
    }
    // A new document, current and registered.
    void openDocument() {
        doc_ = Doc_Create(nullptr, nullptr);
        ASSERT_NE(doc_, nullptr);
        Doc_SetCurrent(doc_);
        DocWinRec rec;
        rec.docWindow = &docWindow_;
        rec.editWindow = &editWindow_;
        rec.doc = doc_;
        ASSERT_EQ(DocWin_Register(rec), 1);
    }
    // The document and the model started for it, gone.
    void closeDocumentAndModel() {
        while (g_docWinList.count > 0) DocWin_Unregister(g_docWinList.recs[0].docWindow);
        Doc_Destroy(doc_);
        doc_ = nullptr;
        Scrap_Shutdown();
        test::resetModelWires();
        Pool_Shutdown();
    }

    test::ModelLinks links_;
    Document* doc_ = nullptr;
    int docWindow_ = 0;
    int editWindow_ = 0;
};

}  // namespace dlgtest
