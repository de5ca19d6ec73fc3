// The undelete ring: three slots of deleted text per document, newest
// first, from which deleted text is shown and inserted again.
#include <algorithm>

#include "model/command_link.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/marks/field_pairs.h"
#include "model/marks/text_marks.h"
#include "model/scrap.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "platform/errors.h"

namespace {

constexpr std::int32_t kLoneBookmarkUnits = 4;

// Drops the field marks of a saved piece whose partner is not in it.
void dropUnpairedMarks(Paragraph* piece) {
    HChar* text = Para_Text(piece);
    for (std::int32_t i = 0; i < piece->length - 1;) {
        int kind = 0, begin = 0;
        if (Field_IsPaired(text + i, &kind, &begin)) {
            const std::int32_t len = Ctrl_UnitLength(text[i]);
            bool paired = false;
            int depth = 0;
            if (begin) {
                for (std::int32_t j = i + len; j < piece->length - 1 && !paired;
                     j += text[j] == 0 ? 1 : Ctrl_UnitLength(text[j])) {
                    int k2 = 0, b2 = 0;
                    if (!Field_IsPaired(text + j, &k2, &b2)) continue;
                    depth += b2 ? 1 : -1;
                    paired = depth < 0;
                }
            } else {
                for (std::int32_t j = 0; j < i; j += text[j] == 0 ? 1 : Ctrl_UnitLength(text[j])) {
                    int k2 = 0, b2 = 0;
                    if (Field_IsPaired(text + j, &k2, &b2)) depth += b2 ? 1 : -1;
                }
                paired = depth > 0;
            }
            if (!paired) {
                Para_FreeAndRemove(piece, i, i + len, 1);
                continue;
            }
        }
        i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]);
    }
}

}  // namespace

void Doc_UndeleteRotate() {
    if (!g_curDoc) return;
    UndeleteSlot* slots = g_docExtra->undelete;
    UndeleteSlot oldest = slots[kUndeleteSlots - 1];
    for (int i = kUndeleteSlots - 1; i > 0; --i) slots[i] = slots[i - 1];
    if (oldest.ring) Para_FreeListTail(oldest.ring, 1);
    slots[0] = {oldest.ring, 0};
    g_docExtra->undeleteCount = std::min(g_docExtra->undeleteCount + 1, kUndeleteSlots);
    g_caret->undeleteNew = false;
}

int Doc_UndeleteSave(Paragraph* para, std::int32_t index, std::int32_t n,
                     std::uint32_t fieldMarks) {
    if (!g_curDoc || n <= 0) return 0;
    const HChar* text = Para_Text(para);
    if (n <= kLoneBookmarkUnits && text[index] == kCtrlBookmark &&
        Mark_DeleteLone(para, index, n))
        return 1;
    if (g_caret->undeleteNew || g_docExtra->undeleteCount == 0) Doc_UndeleteRotate();
    UndeleteSlot& slot = g_docExtra->undelete[0];
    if (!slot.ring) return 0;
    Paragraph* ring = slot.ring;
    const bool backward = g_caret->undeleteBackward;
    Paragraph* after = backward ? ring : ring->prev;
    const bool paragraphEnd = text[index] == kCtrlParaEnd;
    Paragraph* piece = paragraphEnd ? Para_NewAfter(after, 1, 1, WithShapes::kNo)
                                    : Para_CopyRangeAfter(para, after, index, index + n, 1);
    if (!piece) return 0;
    if (paragraphEnd) {
        // A saved paragraph break keeps the shapes of its paragraph.
        Para_CopyShapes(para, piece);
        Style_CopyBetweenDocs(para, piece, StyleCarry::kIntoScrap);
    }
    if (fieldMarks) dropUnpairedMarks(piece);
    slot.kind = std::max(slot.kind, 1);
    // A run of deletions accumulates in one piece while both hold text.
    Paragraph* neighbour = backward ? piece->next : piece->prev;
    if (piece->length > 1 && neighbour != ring && neighbour->length > 1) {
        Paragraph* first = backward ? piece : neighbour;
        // Two pieces that cannot be one stay two: restored, they give the
        // same text, so the refusal is no failure of the deletion.
        ErrorScope refusal;
        static_cast<void>(Para_MergeWithNext(ring, first, 1));
    }
    Para_Renumber(ring, ring);
    return 1;
}

int Doc_UndeleteRestore(std::int32_t i) {
    if (!g_curDoc || i < 0 || i >= g_docExtra->undeleteCount) return 0;
    return Scrap_InsertList(g_docExtra->undelete[i].ring, g_edit->textHead, g_caret->para,
                            g_caret->index, 1);
}

void Doc_UndeleteShow(std::int32_t i) {
    if (!g_curDoc || i < 0 || i >= g_docExtra->undeleteCount) return;
    ScrapSave save;
    Scrap_SwapList(g_docExtra->undelete[i].ring, &save);
    g_modelCommands->showUndelete(g_docExtra->undelete[i].kind | 0x100);
    Scrap_SwapList(nullptr, &save);
}
