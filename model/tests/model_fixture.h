// A document to work on: the pools, the scrap document and one current
// document, with helpers that write and read paragraph texts. Every test
// ends with no document, control block or error left behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/page_rec.h"
#include "model/paged_array.h"
#include "model/scrap.h"
#include "model/styles.h"
#include "model/tests/model_links.h"
#include "model/text_edit.h"
#include "platform/errors.h"

namespace test {

// Text notation of the tests: ASCII stands for itself, "{n}" for a control
// of code n (its units written as the model keeps them), "|" is never used.
inline HString units(std::string_view ascii) {
    HString out;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (ascii[i] == '{') {
            const std::size_t close = ascii.find('}', i);
            const int code = std::stoi(std::string(ascii.substr(i + 1, close - i - 1)));
            HString control(static_cast<std::size_t>(g_ctrlCodeLen[code + 1]), HChar{0});
            control.front() = control.back() = static_cast<HChar>(code);
            out += control;
            i = close;
        } else {
            out += static_cast<HChar>(ascii[i]);
        }
    }
    return out;
}

// The text of a paragraph without its end, controls as "{n}".
inline std::string textOf(const Paragraph* p) {
    std::string out;
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1;) {
        const HChar u = text[i];
        if (Ctrl_IsControl(u)) {
            out.append(1, '{').append(std::to_string(u)).append(1, '}');
            i += u == 0 ? 1 : Ctrl_UnitLength(u);
        } else {
            out += u < 0x80 ? static_cast<char>(u) : '?';
            ++i;
        }
    }
    return out;
}

inline std::vector<std::string> textsOf(const Paragraph* head) {
    std::vector<std::string> out;
    const Paragraph* p = head;
    do {
        out.push_back(textOf(p));
        p = p->next;
    } while (p != head);
    return out;
}

inline std::vector<std::string> drainErrorCodes() {
    std::vector<std::string> out;
    if (L20_GetError()) out.push_back(L20_GetErrorStr());
    std::uint32_t code;
    std::string detail;
    while (L20_ErrorNext(&code, &detail, true)) out.push_back(detail);
    L20_SetError(0);
    return out;
}

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        links_.install();
        Pool_Init();
        Scrap_Init("");
        doc_ = Doc_Create(nullptr, nullptr);
        ASSERT_NE(doc_, nullptr);
        Doc_SetCurrent(doc_);
    }

    void TearDown() override {
        while (Doc_TempDepth() > 0) Doc_PopTemp();
        for (Document* d : extraDocs_) Doc_Destroy(d);
        Doc_Destroy(doc_);
        Scrap_Shutdown();
        while (g_docWinList.count > 0) DocWin_Unregister(g_docWinList.recs[0].docWindow);
        EXPECT_EQ(Doc_LiveCount(), 0);
        EXPECT_EQ(CtrlData_LiveCount(), 0);
        EXPECT_EQ(g_curDoc, nullptr);
        resetModelWires();
        g_deleteToUndelete = 0;
        Pool_Shutdown();
        L20_SetError(0);
        L20_ErrorDiscard();
    }

    Paragraph* body() { return g_docInfo->body; }

    // Makes the body hold these paragraphs; the caret goes to its start.
    Paragraph* setBody(const std::vector<std::string>& paras) {
        Paragraph* head = body();
        // The first places to lay out and draw again may name paragraphs
        // freed here: they go with them.
        if (g_pageState) g_pageState->firstDirty = {};
        g_view->firstDirty = {};
        g_view->rangeStart = g_view->rangeEnd = {};
        Para_FreeListTail(head, 0);
        Para_FreeAndRemove(head, 0, head->length - 1, 0);
        // So may the pages laid out: their columns start at the head until
        // they are laid out again.
        if (g_pageState && g_pageState->pages)
            for (std::int32_t i = 0; i < PArr_Count(g_pageState->pages); ++i)
                for (PageColumn& c : PArr_At<PageRec>(g_pageState->pages, i)->columns) {
                    c = PageColumn{};
                    c.firstPara = c.lastPara = head;
                }
        fill(head, paras[0]);
        Paragraph* last = head;
        for (std::size_t i = 1; i < paras.size(); ++i) {
            last = Para_InsertNewAfter(last, 1, 1, WithShapes::kNo);
            fill(last, paras[i]);
        }
        Para_Renumber(head, head);
        g_modelEditing->setCaret(head, 0);
        return head;
    }

    static void fill(Paragraph* p, const std::string& ascii) {
        const HString u = units(ascii);
        ASSERT_EQ(Para_InsertUnits(p, 0, u.data(), static_cast<std::int32_t>(u.size())), 1);
    }

    // Inserts a control with its data at (para, index) through the caret.
    HChar* insertControl(Paragraph* para, std::int32_t index, int code) {
        g_modelEditing->setCaret(para, index);
        EXPECT_EQ(Ctrl_InsertAtCaret(code), 1);
        return Para_Text(para) + index;
    }

    std::vector<std::string> bodyTexts() { return textsOf(body()); }

    Paragraph* nth(std::int32_t n) { return Para_Nth(body(), n); }

    void selectBlock(Paragraph* a, std::int32_t ia, Paragraph* b, std::int32_t ib,
                     std::int32_t mode = kBlockLinear) {
        g_block->start = {a, ia};
        g_block->end = {b, ib};
        g_block->mode = mode;
    }

    Document* extraDoc() {
        Document* d = Doc_Create(nullptr, nullptr);
        extraDocs_.push_back(d);
        return d;
    }

    ModelLinks links_;
    Document* doc_ = nullptr;
    std::vector<Document*> extraDocs_;
};

}  // namespace test
