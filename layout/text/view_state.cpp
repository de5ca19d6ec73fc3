/*
 * Keeps the document's saved flag and the deferred work bits, and finds the range an operation
 * works on: the block if one is wanted and on, else the whole text. The state lives in the shared
 * document, screen and edit records.
 */
#include "layout/text/view_state.h"

#include "layout/edit/click_here_link.h"
#include "model/document.h"
#include "model/text_edit.h"

void Edit_SetModifiedState(int state) {
    if (!g_curDoc) return;
    if (state == 0) g_clickHereFields->removeMarks();
    // Asked for even when the state stays the same; the status line is redrawn only when saved
    // really changes.
    g_screen->repaint = true;
    if (g_docInfo->saved == state) return;
    g_docInfo->saved = state;
    // The status line's modified mark follows.
    g_screen->statusDirty = true;
}

void Edit_SetModifiedPara(int state, Paragraph* para) {
    Edit_SetModifiedState(state);
    if (para) para->checkBits &= ~std::uint32_t{0x03};
}

void Edit_SetPendingWork(std::uint32_t bits) {
    if (g_edit) g_edit->pendingWork |= bits;
}

void Edit_ClearPendingWork(std::uint32_t bits) {
    if (g_edit) g_edit->pendingWork &= bits == 0 ? 0 : ~bits;
}

namespace {

bool blockRange(TextRange* range) {
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end)) return false;
    *range = {start.para, start.index, end.para, end.index, g_block->mode & 0x7F};
    return true;
}

}  // namespace

int Block_GetRange(TextRange* range, RangeKind kind) {
    if (!g_curDoc) return 0;
    if (kind != RangeKind::WholeText && blockRange(range)) return 1;
    Paragraph* head = g_view->shownText ? g_view->shownText : g_edit->textHead;
    // The paragraphs form a ring, so the head's prev is the last one.
    Paragraph* last = head->prev;
    *range = {head, 0, last, last->length - 1, 0};
    return 0;
}

int Block_GetRangeRec(TextRange* range, RangeKind which) {
    if (!g_curDoc) return 0;
    if (which != RangeKind::WholeText && blockRange(range)) return 1;
    Paragraph* body = g_docInfo->body;
    *range = {body, 0, body->prev, -1, 0};
    return 0;
}
