#include "model/objects/number_controls.h"

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_handle.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/objects/inner_texts.h"
#include "model/page_setup.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/text_edit.h"

int Ctrl_InsertNumber(std::int32_t kind) {
    if (kind < kNumberPage || kind > kNumberEquation || !Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(kCtrlAutoNum)) return 0;
    HChar* unit = Para_Text(para) + at;
    if (unit[0] != kCtrlAutoNum) return 0;
    unit[1] = static_cast<HChar>(kind);
    // The rescan numbers every kind but the page's, which each page drawn
    // gives its own.
    Ctrl_RescanAll();
    g_modelLayout->reflowPara(para, 0);
    g_modelEditing->setCaret(para, at + Ctrl_UnitLength(kCtrlAutoNum));
    Edit_SetModified();
    return 1;
}

int Ctrl_InsertNote(std::int32_t kind) {
    if ((kind != kNoteFootnote && kind != kNoteEndnote) || !Doc_RequireCurrent()) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    // A note after an earlier one takes that one's shapes, which the user
    // may have changed: the built-in style is not forced on it then.
    TextPos earlier;
    const bool hasEarlier = Ctrl_FindPrevOfCode(kCtrlFootnote, &earlier) != 0;
    if (!Ctrl_InsertAtCaret(kCtrlFootnote)) return 0;
    HChar* unit = Para_Text(para) + at;
    NoteBlock* note = unit[0] == kCtrlFootnote ? Ctrl_DataAs<NoteBlock>(unit) : nullptr;
    if (!note) return 0;
    note->kind = kind;
    note->width = g_pageGeom ? g_pageGeom->columnWidth : 0;
    const CtrlHandle handle = Ctrl_HandleAt(unit);
    Ctrl_RescanAll();
    g_modelLayout->reflowPara(para, 0);
    // Back from the note's text the caret is behind the note, to type on.
    g_modelEditing->setCaret(para, at + Ctrl_UnitLength(kCtrlFootnote));
    Edit_SetModified();

    const std::int32_t type = kind == kNoteEndnote ? kSubEndnote : kSubFootnote;
    return Doc_SubEditEnter(handle, nullptr, type, kEnterNew | (hasEarlier ? kEnterKeepStyle : 0),
                            0);
}
