// What the add-on tests share: the current document registered in a
// document window (the actions run only with one), and a body made of
// UTF-8 texts with the caret at its start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/edit/caret.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"

namespace test {

template <class Base>
class AddOnTest : public Base {
  protected:
    void registerDocWindow() {
        DocWinRec rec;
        rec.docWindow = &docWindow_;
        rec.editWindow = &editWindow_;
        rec.doc = this->doc_;
        ASSERT_EQ(DocWin_Register(rec), 1);
    }

    Paragraph* setTexts(const std::vector<std::string>& texts) {
        Paragraph* head = this->setBody(std::vector<std::string>(texts.size(), ""));
        Paragraph* p = head;
        for (const std::string& t : texts) {
            const HString u = Code_Utf8ToHStr(t);
            EXPECT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
            p = p->next;
        }
        Caret_DoSetPos(head, 0);
        return head;
    }

  private:
    int docWindow_ = 0;
    int editWindow_ = 0;
};

}  // namespace test
