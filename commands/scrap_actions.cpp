// Copy, cut and paste through the scrap document and the clipboard, and
// taking deleted text back (actions 73-75, 95-100, 355, 356, 590, 591,
// 601, 602).
#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dialogs_link.h"
#include "commands/edit_action_support.h"
#include "commands/edit_actions.h"
#include "commands/objects_link.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/edit/status_line.h"
#include "layout/edit/typing.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/interop_link.h"
#include "model/model_errors.h"
#include "model/object_selection.h"
#include "model/scrap.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"

namespace {

constexpr std::uint32_t kErrTableRestricted = 0x20000044;

// The character code 601 and 602 last asked for; -1 before the first.
std::int32_t g_pasteCode = -1;
// The last cell-paste values, the next defaults.
std::int32_t g_lastCellPaste[2] = {};

// The undelete candidate being shown: which slot, and the document's
// modified state before it was shown.
struct UndeleteShow {
    std::int32_t slot = 0;
    // Put back when the candidate is dropped with nothing in its place, so that merely looking at
    // deleted text does not count as a change.
    std::int32_t saved = 1;
};
UndeleteShow g_undelete;

// Marked text or selected objects. A cell block is not counted here, so copy and cut ask
// cellBlockOn first.
bool hasSelection() {
    return Block_HasTextBlock() || g_block->selectedCount > 0;
}

bool cellBlockOn() {
    return Block_HasCellBlock() || g_edit->mode == 2;
}

void actScrapClear() {
    if (!Cmd_Performs() || !g_scrapDoc) return;
    Para_FreeListTail(g_scrapDoc->info.body, 1);
    Para_FreeAndRemove(g_scrapDoc->info.body, 0, g_scrapDoc->info.body->length - 1, 1);
    Cmd_SetResult(1);
}

void actScrapUnit() {
    if (!Cmd_Performs()) return;
    // With nothing marked, the line at the caret becomes the block. kScrapEmptyFirst is left out
    // below, unlike in actCopy and actCut, so the scrap is not asked to drop what it already
    // holds; actScrapClear does that as an action of its own.
    if (!hasSelection()) Block_SelectUnit(SelectUnit::kLine, kBlockKeepCaret);
    const int op = Cmd_GetId() == 74 ? kScrapCut : kScrapCopy;
    Cmd_SetResult(Scrap_CutCopyBlock(op, 1));
}

// Floating objects stand in the body text, not in a shape's text: text
// that brings some back (a paste, an undelete) leaves the shape's text
// first, and the objects come in at the shape's own anchor.
bool holdsFloatingObjects(const Paragraph* ring) {
    // The paragraphs form a ring, so the walk tests one before comparing with the start; a ring of
    // a single paragraph is tested once and then ends the loop.
    if (!ring) return false;
    const Paragraph* p = ring;
    do {
        if (p->ctrlBits & (Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) | Ctrl_Bit(kCtrlLine)))
            return true;
        p = p->next;
    } while (p != ring);
    return false;
}

void leaveShapeTextFor(const Paragraph* ring) {
    if (g_edit->textKind == kTextDrawing && holdsFloatingObjects(ring)) Doc_LeaveCellOrShapeText();
}

// ---- Copy and cut ---------------------------------------------------------------------

void actCopy() {
    // One handler for the plain copy and for 601, which also asks for a character code. The code
    // is not handed to the scrap call: it is kept in g_pasteCode, where Cmd_PasteCode and the next
    // defaults find it. Cancelling the question returns before the perform phase, with nothing
    // copied and the old code kept.
    auto* rec = static_cast<CopyParams*>(Cmd_GetParam());
    const int flags = Cmd_GetFlags();
    const bool withCode = Cmd_GetId() == 601;
    if ((flags & kPhaseDefaults) && rec) *rec = CopyParams{0, g_pasteCode};
    if ((flags & kPhaseDialog) && withCode) {
        std::int32_t code = rec ? rec->code : g_pasteCode;
        if (!g_scrapDialogs->askCopyCode(&code)) return;
        g_pasteCode = code;
        if (rec) rec->code = code;
    }
    if (!(flags & kPhasePerform)) return;
    if (cellBlockOn()) {
        Cmd_SetResult(g_commandObjects->cellBlockOperation(kScrapEmptyFirst | kScrapCopy));
        return;
    }
    // A block still being marked with the caret, with no objects selected, is copied without
    // kScrapKeepBlock; other selections pass the flag so that they outlast the copy.
    const bool marking = (g_block->mode & kBlockCaretVisible) && g_block->selectedCount == 0;
    const int scrapFlags = kScrapEmptyFirst | kScrapCopy | (marking ? 0 : kScrapKeepBlock);
    Cmd_SetResult(hasSelection() ? Scrap_CutCopyBlock(scrapFlags, 1) : 0);
}

void actCut() {
    if (!Cmd_Performs()) return;
    // Action 100 erases through the deletion that typing uses and makes no scrap copy; the other
    // action cuts into the scrap. The interop side hears 1 after an erase, 2 after a cut and 0
    // after a paste that succeeded.
    const bool erase = Cmd_GetId() == 100;
    if (cellBlockOn()) {
        Cmd_SetResult(g_commandObjects->cellBlockOperation(erase ? kScrapDelete : kScrapCut));
        return;
    }
    if (!hasSelection()) return;
    if (erase) {
        Cmd_SetResult(Block_DeleteForTyping());
        g_modelInterop->notifyBlockEvent(1);
        return;
    }
    Cmd_SetResult(Scrap_CutCopyBlock(kScrapEmptyFirst | kScrapCut, 1));
    g_modelInterop->notifyBlockEvent(2);
}

// ---- Paste ----------------------------------------------------------------------------

// Where a paste takes its text from.
enum class PasteWay { kClipboardCommand, kCells, kText, kNone };

// The order of the tests decides. The clipboard's own command needs a paste that asks, may use the
// clipboard and runs in mode 0. Cells come next and do not look at the mode, so they can be pasted
// over a cell block. What is left is text in mode 0 and nothing elsewhere: with mode 2 and a
// clipboard that can paste, both first tests fail and the answer is kNone.
PasteWay pasteWay(const PasteParams& rec) {
    const bool normal = g_edit->mode == 0;
    if (rec.ask && !rec.scrapOnly && g_modelInterop->clipboardCanPaste() && normal)
        return PasteWay::kClipboardCommand;
    if (rec.source == 0 && !g_modelInterop->clipboardCanPaste() && g_edit->textKind == kTextCell &&
        g_commandObjects->cellClipboardHasCells())
        return PasteWay::kCells;
    return normal ? PasteWay::kText : PasteWay::kNone;
}

PasteParams pasteDefaults() {
    PasteParams rec;
    rec.cellPaste[0] = g_lastCellPaste[0];
    rec.cellPaste[1] = g_lastCellPaste[1];
    // Whatever kind the scrap reports, the record holds either column or linear, so an untouched
    // default is never 0 and pasteText sets the kind again.
    rec.blockKind = Scrap_GetKind() == kBlockColumn ? kBlockColumn : kBlockLinear;
    rec.code = g_pasteCode;
    return rec;
}

// Phase 2 of a paste: the question its way asks. 0 when cancelled.
int askPaste(PasteWay way, PasteParams& rec, bool withCode) {
    // Cell values are remembered only after the dialog is confirmed, so a cancelled question
    // leaves the next defaults alone.
    if (way == PasteWay::kCells) {
        if (!g_scrapDialogs->askCellPaste(&rec)) return 0;
        g_lastCellPaste[0] = rec.cellPaste[0];
        g_lastCellPaste[1] = rec.cellPaste[1];
        return 1;
    }
    if (way != PasteWay::kText) return 1;
    if (rec.ask) {
        // The dialog speaks in 0 for linear and 1 for column, so the kind is translated before the
        // question and back after it. A paste that asks for the kind does not ask for the code as
        // well, even for 602.
        std::int32_t column = rec.blockKind == kBlockColumn ? 1 : 0;
        if (!g_scrapDialogs->askBlockKind(&column)) return 0;
        rec.blockKind = column ? kBlockColumn : kBlockLinear;
    } else if (withCode) {
        if (!g_scrapDialogs->askPasteCode(&rec.code)) return 0;
        g_pasteCode = rec.code;
    }
    return 1;
}

int pasteText(const PasteParams& rec) {
    // The kind has to be set before the paste, which takes no kind of its own. A record with 0
    // leaves the scrap's kind as it stands.
    if (rec.blockKind != 0) Scrap_SetKind(rec.blockKind);
    TextPos start, end;
    if (!Scrap_PasteCmd(0, &start, &end, rec.scrapOnly ? 0 : 1)) return 0;
    // After the paste the text is either marked from start to end, in the scrap's kind, or the
    // caret goes to one of its ends. If the start was wanted but has no paragraph, the end is
    // used; with neither, the caret is left where the paste put it.
    if (rec.select) {
        Block_Begin(Scrap_GetKind(), start.para, start.index, kBlockKeepCaret);
        Block_Extend(end.para, end.index, kBlockKeepCaret);
    } else if (rec.caretAtStart && start.para) {
        Caret_DoSetPos(start.para, start.index);
    } else if (end.para) {
        Caret_DoSetPos(end.para, end.index);
    }
    return 1;
}

int pasteCells(const PasteParams& rec) {
    // The restriction is tested before anything is pasted, so a refused paste leaves the table
    // unchanged and an error pending.
    if (g_commandObjects->tableRestriction(1)) {
        L20_SetError(kErrTableRestricted);
        return 0;
    }
    return g_commandObjects->pasteCells(rec);
}

void actPaste() {
    auto* given = static_cast<PasteParams*>(Cmd_GetParam());
    const int flags = Cmd_GetFlags();
    PasteParams local = pasteDefaults();
    // The steps below work on the caller's record when there is one, so the answers given in the
    // dialogs are visible to the caller afterwards. Without a record, the local defaults serve.
    PasteParams& rec = given ? *given : local;
    if ((flags & kPhaseDefaults) && given) rec = pasteDefaults();
    // Chosen after the defaults are filled in, because the record's ask, source and scrapOnly
    // decide it, and before the dialog phase, because each way has its own question.
    const PasteWay way = pasteWay(rec);
    if ((flags & kPhaseDialog) && !askPaste(way, rec, Cmd_GetId() == 602)) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    int ok = 0;
    switch (way) {
        case PasteWay::kClipboardCommand:
            // The clipboard's own formats to choose from (paste special).
            ok = Scrap_PasteCmd(1, nullptr, nullptr, 1);
            break;
        case PasteWay::kCells:
            Block_ObjDeselectAll();
            ok = pasteCells(rec);
            break;
        case PasteWay::kText:
            Block_ObjDeselectAll();
            // Must come before the paste, which goes in at the caret: leaving the shape's text
            // afterwards would be too late for the objects.
            leaveShapeTextFor(g_scrapDoc ? g_scrapDoc->info.body : nullptr);
            ok = pasteText(rec);
            break;
        case PasteWay::kNone:
            return;
    }
    if (ok) g_modelInterop->notifyBlockEvent(0);
    Cmd_SetResult(ok);
}

// Paste special: the paste's defaults, then asked how to paste.
void actPasteSpecial() {
    if (!Cmd_Performs()) return;
    PasteParams rec;
    // The first call only fills the record. The second leaves out kPhaseDefaults, which would
    // overwrite the two values set in between, and its result is passed on as this action's own.
    Cmd_Execute(98, kPhaseDefaults, &rec, 0);
    rec.cellPaste[0] = 1;
    rec.ask = 1;
    Cmd_Execute(98, kPhaseDialog | kPhasePerform, &rec, 0);
    Cmd_SetResult(Cmd_GetLastResult());
}

// Text handed in by another program or an add-on, pasted at the caret.
void actPasteFromScrap() {
    auto* rec = static_cast<PasteFromScrapParams*>(Cmd_GetParam());
    if (!Cmd_Performs() || !rec || !rec->data) return;
    HString text;
    // The text is converted before the document is touched, so a bad length or a missing pointer
    // ends the action with no result and no change.
    if (!Cmd_TextOfRecord(rec->data, rec->encoding, rec->length, &text)) return;
    TextPos start, end;
    if (!Scrap_PasteExternal(text, &start, &end)) return;
    if (rec->select) {
        Block_Begin(kBlockLinear, start.para, start.index, kBlockKeepCaret);
        Block_Extend(end.para, end.index, kBlockKeepCaret);
    } else if (end.para) {
        Caret_DoSetPos(end.para, end.index);
    }
    Cmd_SetResult(1);
}

// The block as text in the caller's code, for another program.
void actCopyToBuffer() {
    auto* rec = static_cast<CopyToBufferParams*>(Cmd_GetParam());
    if ((Cmd_GetFlags() & kPhaseDefaults) && rec) *rec = CopyToBufferParams{};
    // Selected objects alone are not enough here: without a text block there is nothing to write,
    // and a cell block is refused.
    if (!Cmd_Performs() || !rec || !rec->buffer || cellBlockOn() || !Block_HasTextBlock()) return;
    const bool marking = (g_block->mode & kBlockCaretVisible) != 0;
    const int flags = kScrapEmptyFirst | kScrapCopy | (marking ? 0 : kScrapKeepBlock);
    rec->length = Scrap_CopyCmd(flags, rec->buffer, rec->format);
    Cmd_SetResult(rec->length > 0 ? 1 : 0);
}

// ---- Undelete -------------------------------------------------------------------------

// Shows the slot as the undelete candidate: a block over its text.
bool showSlot(std::int32_t slot) {
    // A slot a deletion left empty has nothing to show: no candidate, so
    // that no later key takes the caret's place for one.
    const Paragraph* ring = g_docExtra->undelete[slot].ring;
    // A ring of one paragraph counts as empty.
    if (!ring || ring->next == ring) return false;
    leaveShapeTextFor(ring);
    if (!Doc_UndeleteRestore(slot)) return false;
    // The block over the restored text carries the undelete mark. candidateShown and dropCandidate
    // go by that mark, so losing it turns the candidate into ordinary text.
    g_block->mode |= kBlockUndelete | kBlockCaretVisible;
    g_block->anchor = g_block->start;
    g_block->extend = g_block->end;
    View_ShowUndeleteHint();
    g_caret->undeleteShown = true;
    return true;
}

// Whether the candidate still stands as its block: a click, Esc or any
// other end of the block ends the showing, and what was marked since is
// the user's own.
bool candidateShown() {
    // This test also tidies up: when the block has lost its mark, the flag is cleared and the hint
    // taken off the status line before the answer is given.
    if (g_caret->undeleteShown && !(g_block->mode & kBlockUndelete)) {
        g_caret->undeleteShown = false;
        View_SetStatusMessage(nullptr, 0);
    }
    return g_caret->undeleteShown;
}

void dropCandidate() {
    // Without the mark, or with objects selected, the block may be the user's own, so nothing is
    // deleted. The mark goes first, and then the block's text.
    if (!(g_block->mode & kBlockUndelete) || g_block->selectedCount > 0) return;
    g_block->mode &= ~kBlockUndelete;
    Scrap_CutCopyBlock(kScrapDelete, 0);
}

void actUndo() {
    if (!Cmd_Performs()) return;
    const std::int32_t count = g_docExtra->undeleteCount;
    // Right after a quick correction, undo takes the correction back.
    if (!candidateShown() && !(g_edit->flags & kEditReadOnly) && Text_RevertAutoText()) {
        Cmd_SetResult(1);
        return;
    }
    if (!candidateShown()) {
        Block_ClearAll(0);
        if (count == 0) return;
        // The modified state is noted before the slot is shown, since showing it puts text into
        // the document.
        g_undelete = {0, g_docInfo->saved};
        Cmd_SetResult(showSlot(0) ? 1 : 0);
        return;
    }
    dropCandidate();
    // Steps through the slots and then one position with nothing shown. With two slots, repeated
    // undo shows 0, then 1, then reaches 2, which equals the count: the candidate is gone and the
    // modified state is back. The next undo starts again at 0.
    g_undelete.slot = (g_undelete.slot + 1) % (count + 1);
    if (g_undelete.slot == count) {
        g_caret->undeleteShown = false;
        g_docInfo->saved = g_undelete.saved;
        View_SetStatusMessage(nullptr, 0);
        Cmd_SetResult(1);
        return;
    }
    Cmd_SetResult(showSlot(g_undelete.slot) ? 1 : 0);
}

void actUndeleteKeep() {
    if (!Cmd_Performs() || !candidateShown()) return;
    // The text stays and only the showing ends. The noted modified state is not put back, because
    // the document now really holds the text.
    g_caret->undeleteShown = false;
    Block_End(0);
    Cmd_SetResult(1);
}

void actUndeleteCancel() {
    if (!Cmd_Performs() || !candidateShown()) return;
    // Clearing this flag first does no harm to the deletion, as dropCandidate looks at the block's
    // mark and not at the flag.
    g_caret->undeleteShown = false;
    dropCandidate();
    View_SetStatusMessage(nullptr, 0);
    g_docInfo->saved = g_undelete.saved;
    Cmd_SetResult(1);
}

}  // namespace

std::int32_t Cmd_PasteCode() {
    return g_pasteCode;
}

// Turns a caller's text into an HString. The length counts 16-bit units for encoding 2 and bytes
// otherwise; -1 means up to the closing 0, and 0 gives an empty text. On failure an error is
// pending and the output is untouched.
int Cmd_TextOfRecord(const void* data, std::int32_t encoding, std::int32_t length, HString* out) {
    // Outside text is read up to its length, or up to a 0 within the
    // largest paragraph's size.
    constexpr std::int32_t kMaxUnits = 30720 * 64;
    if (!data || length < -1 || length > kMaxUnits) {
        Model_ErrInternal("a text length outside 0 to 1966080");
        return 0;
    }
    if (encoding == 2) {
        const auto* units = static_cast<const HChar*>(data);
        std::int32_t n = length;
        if (n < 0)
            for (n = 0; n < kMaxUnits && units[n] != 0; ++n) {
            }
        out->assign(units, static_cast<std::size_t>(n));
        return 1;
    }
    // Encoding 3 keeps its number; other values here, 0 included, are read as code 1.
    const auto code = TextCode_FromNumber(encoding == 3 ? 3 : 1);
    const auto* bytes = static_cast<const char*>(data);
    std::int32_t n = length;
    if (n < 0)
        for (n = 0; n < kMaxUnits && bytes[n] != 0; ++n) {
        }
    *out = Code_BytesToHStr(*code, std::string_view(bytes, static_cast<std::size_t>(n)));
    return 1;
}

void Cmd_InstallScrapHandlers() {
    // Actions that share a handler are told apart inside it by Cmd_GetId, so a new number on one
    // of these handlers takes the branch its id tests leave. Handlers that read a record are
    // installed with its size.
    Cmd_InstallHandler(act::ScrapClear, &actScrapClear);
    Cmd_InstallHandler(act::ScrapCutUnit, &actScrapUnit);
    Cmd_InstallHandler(act::ScrapCopyUnit, &actScrapUnit);
    Cmd_InstallHandler(act::EditUndo, &actUndo);
    Cmd_InstallHandler(act::EditCopy, &actCopy, sizeof(CopyParams));
    Cmd_InstallHandler(act::EditCopyCode, &actCopy, sizeof(CopyParams));
    Cmd_InstallHandler(act::EditCut, &actCut);
    Cmd_InstallHandler(act::EditErase, &actCut);
    Cmd_InstallHandler(act::EditPaste, &actPaste, sizeof(PasteParams));
    Cmd_InstallHandler(act::EditPasteCode, &actPaste, sizeof(PasteParams));
    Cmd_InstallHandler(act::EditPasteSpecial, &actPasteSpecial);
    Cmd_InstallHandler(act::UndeleteRestore, &actUndeleteKeep);
    Cmd_InstallHandler(act::UndeleteCancel, &actUndeleteCancel);
    Cmd_InstallHandler(act::PasteFromScrap, &actPasteFromScrap, sizeof(PasteFromScrapParams));
    Cmd_InstallHandler(act::CopyToBuffer, &actCopyToBuffer, sizeof(CopyToBufferParams));
}
