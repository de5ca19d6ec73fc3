// The layers above the model as the tests of the model (and of the layers
// that build on its fixture) need them: each does the least of what the
// real layer does that the model's own work relies on (a paragraph is one
// line, the caret goes where it is put, a question gets an answer) and
// keeps what tests look at.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/attr_pool.h"
#include "model/bars_link.h"
#include "model/command_link.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/file_link.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/object_link.h"
#include "model/print_link.h"
#include "model/shell_link.h"
#include "model/surface_link.h"
#include "model/tools_link.h"
#include "model/view_link.h"

namespace test {

// Widths of the tests: characters below 0x80 half their size, others
// their size, a tab twice its size, other controls nothing.
inline std::int32_t testWidth(Paragraph* para, std::int32_t index) {
    const HChar ch = Para_Text(para)[index];
    const std::int32_t size = Para_GetCharShape(para, index)->size;
    if (ch == 9) return size * 2;
    if (Ctrl_IsControl(ch)) return 0;
    return ch < 0x80 ? size / 2 : size;
}

// Every paragraph is one line; the dirty position and the columns are kept
// in the page state and geometry as pagination would keep them.
class OneLineLayout : public ModelLayout {
  public:
    void reflowPara(Paragraph* para, std::int32_t) override {
        oneLine(para);
        Edit_SetModified();
    }
    std::int32_t reflowParaList(Paragraph* head, std::int32_t, NoWrap) override {
        if (!head) return 0;
        Paragraph* p = head;
        do {
            oneLine(p);
            p = p->next;
        } while (p != head);
        return 0;
    }
    void markDirty(Paragraph* para, std::int32_t line) override {
        if (!g_pageState) return;
        PagePos& dirty = g_pageState->firstDirty;
        if (!dirty.para || (para && para->number < dirty.para->number)) dirty = {para, line, 0, 0};
        g_pageState->repaginate = 1;
    }
    void reset() override {
        if (!g_pageState) return;
        g_pageState->pagesLaidOut = 0;
        g_pageState->lastPage = 0;
        g_pageState->repaginate = 1;
        g_pageState->firstDirty = {};
    }
    void setSingleColumn(std::int32_t width) override { computeColumns(width); }
    void computeColumns(std::int32_t width) override {
        if (!g_pageGeom) return;
        g_pageGeom->columnCount = 1;
        g_pageGeom->columnWidth = width;
        g_pageGeom->columnPitch = width;
        g_pageGeom->columnGap = 0;
    }
    // Page 0 is the whole current text in one column.
    int pageColumn(std::int32_t page, std::int32_t column, ColumnSpan* span) override {
        if (page != 0 || column != 0 || !g_edit || !g_edit->textHead) return 0;
        Paragraph* last = g_edit->textHead->prev;
        *span = {g_edit->textHead, 0, last, std::max(last->lineCount - 1, 0)};
        return 1;
    }
    std::int32_t indexAtX(Paragraph* para, std::int32_t line, std::int32_t x,
                          std::int32_t* lineEndX) override {
        const HChar* text = Para_Text(para);
        std::int32_t at = Para_GetLine(para, line)->textLeft;
        std::int32_t i = Para_GetLine(para, line)->start;
        for (; i < para->length - 1; i += Ctrl_UnitLength(text[i])) {
            const std::int32_t w = testWidth(para, i);
            if (at + w / 2 > x) break;
            at += w;
        }
        if (lineEndX) {
            std::int32_t end = at;
            for (std::int32_t j = i; j < para->length - 1; j += Ctrl_UnitLength(text[j]))
                end += testWidth(para, j);
            *lineEndX = end;
        }
        return i;
    }
    std::int32_t xAtIndex(Paragraph* para, std::int32_t index) override {
        const HChar* text = Para_Text(para);
        std::int32_t x = Para_GetLine(para, 0)->textLeft;
        for (std::int32_t i = 0; i < index && i < para->length - 1; i += Ctrl_UnitLength(text[i]))
            x += testWidth(para, i);
        return x;
    }
    // The line-drawing and box-drawing code ranges.
    bool isAnchorChar(HChar ch) override {
        return (ch >= 0x3013 && ch <= 0x305F) || (ch >= 0x35E1 && ch <= 0x3614) ||
               (ch >= 0x37D5 && ch <= 0x37F8);
    }
    std::int32_t charWidth(Paragraph* para, std::int32_t index) override {
        return testWidth(para, index);
    }

  private:
    static void oneLine(Paragraph* p) {
        p->lineCount = 1;
        Para_GetLine(p, 0)->start = 0;
    }
};

// Redraw requests and the scroll origin are kept in the view part; a
// flush clears the request. Modifications are counted.
class KeptView : public ModelView {
  public:
    void invalidate(std::uint32_t bits, Paragraph* para, std::int32_t line) override {
        if (!g_view) return;
        g_view->redraw |= bits;
        if (!g_view->firstDirty.para) g_view->firstDirty = {para, line, 0, 0};
    }
    void scrollTo(std::int32_t x, std::int32_t y, int) override {
        if (!g_view) return;
        g_view->scrollX = x;
        g_view->scrollY = y;
    }
    void flushRedraw(Interruptible) override {
        if (!g_view) return;
        g_view->redraw = 0;
        g_view->firstDirty = {};
    }
    void documentModified() override { ++modified; }

    long modified = 0;
};

// The caret goes where it is put (its index clamped into the paragraph),
// on the line holding it.
class PlainEditing : public ModelEditing {
  public:
    void setCaret(Paragraph* para, std::int32_t index) override {
        if (!g_caret || !para) return;
        index = std::clamp(index, 0, para->length - 1);
        g_caret->para = para;
        g_caret->index = index;
        std::int32_t line = 0;
        for (std::int32_t n = 1; n < para->lineCount; ++n)
            if (Para_GetLine(para, n)->start <= index) line = n;
        g_caret->line = line;
        g_caret->lineStart = Para_GetLine(para, line)->start;
        g_caret->pos.para = para;
        g_caret->pos.line = line;
    }
    void endBlock() override {
        if (g_block) g_block->mode = kBlockNone;
    }
};

// Questions are answered with `answer` (the first button unless a test
// says otherwise) and kept.
class AnsweringShell : public ModelShell {
  public:
    int askQuestion(const std::string& text, const std::string&, int, int firstButton) override {
        questions.push_back(text);
        firstButtons.push_back(firstButton);
        return answer;
    }
    int isInputPending() override { return inputPending; }

    int answer = 101;
    int inputPending = 0;
    std::vector<std::string> questions;
    std::vector<int> firstButtons;
};

// New documents are named "noname" and a number.
class NamingFiles : public ModelFiles {
  public:
    std::string untitledName() override { return "noname" + std::to_string(++named_); }

  private:
    int named_ = 0;
};

// The stand-ins the model's fixture installs.
struct ModelLinks {
    OneLineLayout layout;
    KeptView view;
    PlainEditing editing;
    AnsweringShell shell;
    NamingFiles files;

    void install() {
        g_modelLayout.install(&layout);
        g_modelView.install(&view);
        g_modelEditing.install(&editing);
        g_modelShell.install(&shell);
        g_modelFiles.install(&files);
    }
};

// Every wire of the model back at its default.
inline void resetModelWires() {
    g_modelLayout.install(nullptr);
    g_modelView.install(nullptr);
    g_modelEditing.install(nullptr);
    g_modelSurfaces.install(nullptr);
    g_modelShell.install(nullptr);
    g_modelBars.install(nullptr);
    g_modelFiles.install(nullptr);
    g_modelObjects.install(nullptr);
    g_modelInterop.install(nullptr);
    g_modelPrint.install(nullptr);
    g_modelTools.install(nullptr);
    g_modelCommands.install(nullptr);
}

// An object of a test's own in a wire for a scope; what was there before
// is put back.
template <class Interface>
class Installed {
  public:
    Installed(Wire<Interface>& wire, Interface* impl) : wire_(wire), previous_(wire.object()) {
        wire.install(impl);
    }
    ~Installed() { wire_.install(previous_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

  private:
    Wire<Interface>& wire_;
    Interface* previous_;
};

}  // namespace test
