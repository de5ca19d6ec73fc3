// Removing units and deleting ranges with their controls.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/marks/field_pairs.h"
#include "model/marks/bookmarks.h"
#include "model/marks/text_marks.h"
#include "model/model_errors.h"
#include "model/model_texts.h"
#include "model/scrap.h"
#include "model/shell_link.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "model/tracked_positions.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

int g_deleteToUndelete = 0;

namespace {

constexpr HChar kBlank = 32;
constexpr std::int32_t kBlankWidth = 125;
constexpr int kConfirmText = RES_TEXT(5769);
constexpr int kConfirmTitle = RES_TEXT(5770);
constexpr int kConfirmFewMore = RES_TEXT(5772);
constexpr int kConfirmManyMore = RES_TEXT(5771);
constexpr int kConfirmParticle = RES_TEXT(9591);
constexpr HChar kNoFinalConsonant = 1;             // the final field of a syllable without one
constexpr HChar kParticleAfterVowel = 0x9F69;      // 를
constexpr HChar kParticleAfterConsonant = 0xB769;  // 을
constexpr int kFirstButton = 101;
constexpr int kYesButton = RES_TEXT(5945);

// Whether [index, index + n) lies inside the text before its end and cuts
// no control.
bool validRemoval(const Paragraph* para, std::int32_t index, std::int32_t n) {
    // The length counts the end unit, which may not be removed. With length 6, index 2 and n 3
    // reach just up to the end and pass; n 4 is refused.
    if (index < 0 || n < 0 || index + n > para->length - 1) {
        Model_ErrBadPosition();
        return false;
    }
    if (!Para_IsUnitStart(para, index) || !Para_IsUnitStart(para, index + n)) {
        Model_ErrSplitsControl();
        return false;
    }
    return true;
}

// Moves everything from `from` on, the end unit included. The tail is measured from para->length,
// so callers change the length afterwards, and they reserve room first if the text grows.
void moveTail(Paragraph* para, std::int32_t from, std::int32_t to) {
    const std::int32_t tail = para->length - from;
    HChar* text = Para_Text(para);
    std::memmove(text + to, text + from, static_cast<std::size_t>(tail) * sizeof(HChar));
    if (std::uint16_t* shapes = Para_Shapes(para))
        std::memmove(shapes + to, shapes + from,
                     static_cast<std::size_t>(tail) * sizeof(std::uint16_t));
}

// In anchor mode the removed run's width comes back as blanks before the
// anchor, so the anchor keeps its place on the line.
int removeKeepingAnchor(Paragraph* para, std::int32_t index, std::int32_t n, std::int32_t anchor) {
    std::int32_t width = 0;
    for (std::int32_t i = index; i < index + n; ++i) width += g_modelLayout->charWidth(para, i);
    // Rounds to the nearest number of blanks: a width of 300 gives 362 / 125 = 2, a width of 320
    // gives 382 / 125 = 3.
    const std::int32_t blanks = (width + kBlankWidth / 2) / kBlankWidth;
    // Room is needed only when the blanks outnumber the removed units. It is reserved before the
    // text and shape pointers are fetched, as growing may move them.
    if (blanks > n && !Para_Reserve(para, para->length + blanks - n, 0)) return 0;
    HChar* text = Para_Text(para);
    std::uint16_t* shapes = Para_Shapes(para);
    // Read before anything moves, since the moves below overwrite this slot.
    const std::uint16_t anchorShape = shapes ? shapes[anchor - 1] : 0;
    // [index + n, anchor) moves to index; the tail from the anchor moves to
    // leave room for the blanks.
    const std::int32_t between = anchor - (index + n);
    // With index 2, n 3, anchor 7 and 2 blanks, units 5 and 6 go to 2 and 3, the blanks to 4 and
    // 5, and the tail from 7 to 6. This move has to come first, or the tail would overwrite unit
    // 6.
    std::memmove(text + index, text + index + n, static_cast<std::size_t>(between) * sizeof(HChar));
    if (shapes)
        std::memmove(shapes + index, shapes + index + n,
                     static_cast<std::size_t>(between) * sizeof(std::uint16_t));
    const std::int32_t blanksAt = index + between;
    moveTail(para, anchor, blanksAt + blanks);
    std::fill_n(text + blanksAt, blanks, kBlank);
    if (shapes) std::fill_n(shapes + blanksAt, blanks, anchorShape);
    para->length += blanks - n;
    // The removal is reported before the insertion because blanksAt is a position in the text as
    // it stands once the run is gone.
    Track_Removed(para, index, n);
    Track_Inserted(para, blanksAt, blanks);
    return 1;
}

// The object particle after a name: in Korean the one its last syllable
// takes (을 after a final consonant, 를 after a vowel); otherwise, or after
// anything but a syllable, the language's own text.
std::string objectParticle(HStringView names) {
    const HChar last = names.empty() ? 0 : names.back();
    if (Res_GetLanguage() == ResLanguage::Korean && last >= 0x8000) {
        // The low five bits hold the final consonant: 0x8861 gives 1, a vowel ending, and takes 를;
        // 0x8865 gives 5 and takes 을.
        const bool endsInVowel = (last & 0x1F) == kNoFinalConsonant;
        return Model_FromH(endsInVowel ? HString(1, kParticleAfterVowel)
                                       : HString(1, kParticleAfterConsonant));
    }
    return Model_Text(kConfirmParticle, "");
}

// The question's text: the names (with what says more follow), then the
// particle, each put in for its own "%s".
std::string deleteQuestion(HString names, std::int32_t count) {
    // The count is the total: one name gets no addition, 2 or 3 the shorter phrase, 4 and up the
    // longer. The particle is chosen after this, so it agrees with the last syllable actually
    // shown.
    if (count >= 2)
        names += Model_HText(count < 4 ? kConfirmFewMore : kConfirmManyMore,
                             count < 4 ? " and more" : " and many more");
    std::string text = Model_Text(kConfirmText, "Delete %s%s?");
    std::size_t from = 0;
    for (const std::string& part : {Model_FromH(names), objectParticle(names)}) {
        const std::size_t at = text.find("%s", from);
        if (at == std::string::npos) break;
        text.replace(at, 2, part);
        // The search goes on behind the text just put in, so a name that itself contains "%s" is
        // not taken for the second placeholder.
        from = at + part.size();
    }
    return text;
}

// Removes the partners that a deletion left behind: the end after the
// range and the begin before it.
void deletePartners(Paragraph* para, std::int32_t index, std::uint32_t marks) {
    // Runs after the removal, so both searches start where the range was. The end goes first: it
    // lies behind `index`, so deleting it leaves `index` right for finding the begin.
    TextPos pos;
    if ((marks & kFieldBeginOutside) && Field_FindPairEnd(para, index, &pos, -1))
        Ctrl_DeleteAt(pos.para, pos.index, 0, AnchorMode::kOff);
    if ((marks & kFieldEndOutside) && Field_FindPairBegin(para, index, &pos, -1))
        Ctrl_DeleteAt(pos.para, pos.index, 0, AnchorMode::kOff);
    Ctrl_RescanAll();
}

bool isLoneFieldMark(Paragraph* para, std::int32_t index, std::int32_t n) {
    return n <= 4 && Para_Text(para)[index] == kCtrlField;
}

}  // namespace

int Para_RemoveUnits(Paragraph* para, std::int32_t index, std::int32_t n, AnchorMode anchor) {
    if (n == 0) return 1;
    if (!validRemoval(para, index, n)) return 0;
    // Stays -1 when anchor mode is off or the run has 401 units or more; the run is then simply
    // closed up.
    const std::int32_t anchorAt =
        anchor == AnchorMode::kOn && n < kAnchorRangeLimit ? Text_AnchorAfter(para, index + n) : -1;
    if (anchorAt >= 0) {
        if (!removeKeepingAnchor(para, index, n, anchorAt)) return 0;
    } else {
        // The tail is measured with the old length, so it must move before the length is reduced.
        moveTail(para, index + n, index);
        para->length -= n;
        Track_Removed(para, index, n);
        Text_ShiftLineStarts(para, -1, index, -n);
    }
    // The bits are worked out again from what is left, since another control of the removed kind
    // may remain.
    if (para->ctrlBits != 0) Para_UpdateCtrlBits(para);
    Text_ClearCheckBits(para);
    Edit_SetModified();
    return 1;
}

int Para_FreeAndRemove(Paragraph* para, std::int32_t from, std::int32_t to, int freeMode) {
    // Checked before any control is freed; a range refused only by Para_RemoveUnits would by then
    // have lost what its controls own.
    if (!validRemoval(para, from, to - from)) return 0;
    if (!Para_FreeControls(para, from, to, freeMode)) return 0;
    return Para_RemoveUnits(para, from, to - from, AnchorMode::kOff);
}

int Ctrl_ConfirmDeleteNamed(const HString& names, std::int32_t count) {
    if (count <= 0) return 1;
    return g_modelShell->askQuestion(deleteQuestion(names, count),
                                     Model_Text(kConfirmTitle, "Delete"), 2,
                                     kYesButton) == kFirstButton;
}

int Ctrl_ConfirmDelete(const HChar* unit) {
    return Ctrl_ConfirmDeleteNamed(Ctrl_DisplayName(unit, 0), 1);
}

int Text_Delete(Paragraph* para, std::int32_t index, std::int32_t n, AnchorMode anchor,
                Confirm confirm, int freeMode) {
    if (index < 0 || index >= para->length) {
        Model_ErrBadPosition();
        return 0;
    }
    // Stops the range before the end unit: with length 6 and index 4, n 10 becomes 1. At the end
    // itself nothing is left, and the answer is 0 without an error.
    n = std::min(n, para->length - index - 1);
    if (n <= 0) return 0;
    if (!Para_IsUnitStart(para, index) || !Para_IsUnitStart(para, index + n)) {
        Model_ErrSplitsControl();
        return 0;
    }
    // Halves of block bookmarks whose other halves stay are kept out of the
    // deletion and come back at its place; a single control deleted alone
    // takes its other half with it instead.
    const HChar* units = Para_Text(para);
    if (freeMode == 0 && (para->ctrlBits & Ctrl_Bit(kCtrlBookmark)) &&
        !(units[index] == kCtrlBookmark && n == Ctrl_UnitLength(kCtrlBookmark))) {
        // Taking the halves out shortens the range by their units. If it held nothing else, they
        // go straight back and the deletion counts as done.
        n -= Mark_ExtractHalves({para, index}, {para, index + n});
        if (n <= 0) {
            Mark_RestoreHalves(para, index);
            return 1;
        }
    }
    const CtrlScan scan = Ctrl_ScanRange(para, index, n);
    if (confirm == Confirm::kYes && scan.named > 0 &&
        !Ctrl_ConfirmDeleteNamed(scan.names, scan.named))
        return 0;
    // Gathered while the field marks are still in the text; deletePartners needs the answer after
    // they are gone.
    const std::uint32_t marks =
        (para->ctrlBits & Ctrl_Bit(kCtrlField)) ? Field_RangeMarks(para, index, n) : 0;
    // The save comes before the controls are deleted, while their contents can still be copied. A
    // lone field mark is not saved.
    if (g_deleteToUndelete && !(marks && isLoneFieldMark(para, index, n)))
        Doc_UndeleteSave(para, index, n, marks);
    // The controls are deleted while their units are still in place, because the range names them
    // by position.
    if (scan.controls > 0) {
        CtrlRange range{para, index, n, freeMode, scan.bits};
        if (!Ctrl_DeleteRange(range)) return 0;
        if (confirm == Confirm::kYes && scan.named == 1) g_modelInterop->notifyFieldEvent(kFieldEventDeleted);
    }
    if (!Para_RemoveUnits(para, index, n, anchor)) return 0;
    Mark_RestoreHalves(para, index);
    if (marks) deletePartners(para, index, marks);
    return 1;
}

namespace {

int deleteAtCaret(std::int32_t n, int saveUndelete, Reflow reflow, AnchorMode anchor,
                  Confirm confirm) {
    if (!Doc_RequireCurrent()) return 0;
    if (g_edit->flags & kEditReadOnly) {
        Model_ErrReadOnly();
        return 0;
    }
    Paragraph* para = g_caret->para;
    const int saved = g_deleteToUndelete;
    // Text_Delete reads this global instead of taking a parameter, so it is set for the one call
    // and put back even when the deletion fails.
    g_deleteToUndelete = saveUndelete;
    const int ok = Text_Delete(para, g_caret->index, n, anchor, confirm, 0);
    g_deleteToUndelete = saved;
    if (!ok) return 0;
    if (reflow == Reflow::kYes) {
        if (Para_GetLine(para, 0)->flags & kLineStartsColumn) g_modelLayout->markDirty(para, 0);
        g_modelLayout->reflowPara(para, g_caret->line);
    }
    // The index is read again here, because deleting a field partner in front of the caret moves
    // it.
    g_modelEditing->setCaret(para, g_caret->index);
    return 1;
}

}  // namespace

int Text_DeleteAtCaret(std::int32_t n, int saveUndelete, Reflow reflow, AnchorMode anchor) {
    return deleteAtCaret(n, saveUndelete, reflow, anchor, Confirm::kYes);
}

int Text_DeleteAtCaretQuiet(std::int32_t n, int saveUndelete, Reflow reflow, AnchorMode anchor) {
    return deleteAtCaret(n, saveUndelete, reflow, anchor, Confirm::kNo);
}

int Ctrl_DeleteAt(Paragraph* para, std::int32_t index, int freeMode, AnchorMode anchor) {
    // The end unit sits at length - 1 and is refused too, so a paragraph can't lose its end here.
    if (!Para_IsUnitStart(para, index) || index >= para->length - 1) {
        Model_ErrBadPosition();
        return 0;
    }
    const HChar unit = Para_Text(para)[index];
    const std::int32_t n = unit == 0 ? 1 : Ctrl_UnitLength(unit);
    if (Ctrl_IsControl(unit)) {
        CtrlRange range{para, index, n, freeMode, 0};
        if (!Ctrl_DeleteRange(range)) return 0;
    }
    if (!Para_RemoveUnits(para, index, n, anchor)) return 0;
    // A caret behind the control moves back by its length but never before `index`: with index 3
    // and n 8, a caret at 12 goes to 4 and one at 5 goes to 3.
    if (g_caret && g_caret->para == para && g_caret->index > index)
        g_caret->index = std::max(index, g_caret->index - n);
    return 1;
}
