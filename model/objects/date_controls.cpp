/*
 * Builds date records and writes them into the text at the caret, either as controls or as typed
 * characters. A record starts with the current time and borrows its form from the nearest earlier
 * date-format control. The inserting functions note the paragraph and index first, fill the
 * control's units there, and then renumber, lay out and place the caret.
 */
#include "model/objects/date_controls.h"

#include <algorithm>

#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/marks/date_texts.h"
#include "model/text_edit.h"
#include "model/view_link.h"

namespace {

// The longest date typed as text.
constexpr std::size_t kDateTextUnits = 260;

// Frames a control by putting its code in the first and last of its units; the units between are
// left alone.
void sealed(HChar* unit, HChar code, int length) {
    unit[0] = code;
    unit[length - 1] = code;
}

// After a control was put at (para, at): renumber, lay the paragraph out
// and step the caret over it.
void afterInsert(Paragraph* para, std::int32_t at, int length) {
    Ctrl_RescanAll();
    g_modelLayout->reflowPara(para, 0);
    g_modelEditing->setCaret(para, at + length);
    Edit_SetModified();
}

}  // namespace

int Ctrl_PrevDateFormat(DateCodeRecord& record) {
    record.fill(0);
    sealed(record.data(), kCtrlDateCode, kDateCodeUnits);
    Num_StoreDate(record.data(), Num_LocalTime());
    TextPos at;
    if (!Ctrl_FindPrevOfCode(kCtrlDateForm, &at)) return 0;
    // Only the form: the date-format control's closing code would land on
    // the year.
    const HChar* form = Para_Text(at.para) + at.index + kDateFormat;
    // One unit less than the form's room is copied, so the zero from the fill above still ends the
    // form.
    std::copy_n(form, kDateFormatUnits - 1, record.begin() + kDateFormat);
    return 1;
}

int Ctrl_InsertDateText() {
    if (!Doc_RequireCurrent()) return 0;
    DateCodeRecord record;
    // The answer can be ignored: without an earlier format control the record still holds the
    // date, with an empty form.
    Ctrl_PrevDateFormat(record);
    HString text = Num_FormatDateCode(record.data());
    if (text.size() > kDateTextUnits) text.resize(kDateTextUnits);
    if (text.empty()) return 0;
    return Text_InsertString(text, 0);
}

int Ctrl_SetDateCode(int insert, const DateCodeRecord& record) {
    if (!Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (insert && !Ctrl_InsertAtCaret(kCtrlDateCode)) return 0;
    HChar* unit = Para_Text(para) + at;
    if (unit[0] != kCtrlDateCode) return 0;
    // Unit 0 and the closing code stay as they are; only the units from 1 through the minute are
    // replaced.
    std::copy(record.begin() + 1, record.begin() + kDateMinute + 1, unit + 1);
    unit[kDateFormat + kDateFormatUnits - 1] = 0;
    // Rewriting an existing code passes length 0, which leaves the caret in front of it.
    afterInsert(para, at, insert ? kDateCodeUnits : 0);
    return 1;
}

int Ctrl_InsertDateFormat(const DateCodeRecord& record) {
    if (!Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(kCtrlDateForm)) return 0;
    HChar* unit = Para_Text(para) + at;
    std::copy_n(record.begin() + kDateFormat, kDateFormatUnits - 1, unit + kDateFormat);
    unit[kDateFormat + kDateFormatUnits - 1] = 0;
    sealed(unit, kCtrlDateForm, kDateFormUnits);
    afterInsert(para, at, kDateFormUnits);
    return 1;
}

void Ctrl_UpdateDateCodes() {
    if (!g_curDoc) return;
    Ctrl_Rescan(g_edit->textHead, kRescanDeep | kRescanDates, kRescanKindReflow, 0, nullptr);
    g_modelLayout->markDirty(g_edit->textHead, 0);
    g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    // Setting the caret to its own position again makes it follow the new layout.
    if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
}
