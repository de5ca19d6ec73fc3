// Sub-text editing contexts. Besides the body a document has inner texts:
// table cells, drawing texts, headers and footers, notes, captions, hidden
// comments and equations. One text is current at a time; entering an inner
// text saves the state of the text being left by value and switches the
// caret, pagination, geometry and view parts to the inner text; leaving
// restores them. The body's state is kept in the sub-document part, deeper
// levels in a chain of EditContext records.
#pragma once

#include <cstdint>

#include "model/document.h"

// Sub-edit types: the kind of inner text being edited.
enum SubEditType : std::int32_t {
    kSubHeader = 0,
    kSubFooter = 1,
    kSubFootnote = 2,
    kSubEndnote = 3,
    kSubFigureCaption = 4,
    kSubTableCaption = 5,
    kSubEquationCaption = 6,
    kSubComment = 7,
    kSubCell = 8,
    kSubEquation = 9,
    kSubDrawingText = 10,
};

extern const char* const g_subEditHelpKeys[11];

void Doc_SetTextKind(std::int32_t kind);
int Doc_InBodyText();
int Doc_InInnerText();
int Doc_TextKindNonZero();

// The help-key stack of entered types (at most nine; a push beyond that is
// ignored and a pop of an empty stack leaves it empty).
const char* Doc_EditStackTop();
void Doc_EditStackPush(const char* key);
const char* Doc_EditStackPop();

void Doc_SaveContext(TextContext* ctx, std::int32_t type);
void Doc_LoadContext(const TextContext& ctx);
void Doc_SaveBodyContext(std::int32_t type);
void Doc_LoadBodyContext();

// 0 when a nested context cannot be made; nothing is saved then.
int Doc_SubEditPush(std::int32_t type);
// Enters the inner text of the control `obj` (a drawing's shape for type
// 10). 0 when it cannot: nothing is entered then.
int Doc_SubEditSwitch(std::int32_t type, CtrlHandle obj, void* shape, int noLocate);
void Doc_SubEditLeave(std::uint32_t flags);
void Doc_SubEditLeaveSelect(std::uint32_t flags);
int Doc_LeaveInnerText();
// Leaves every inner text until the body is current.
void Doc_EnsureBodyText();
int Doc_LeaveCellOrShapeText();
// Steps out of a cell's or a drawing's text (Doc_PopCaptionContext: out
// of a caption) into the enclosing text for a while, without leaving it:
// 0 when another text is current. Doc_ResumeInnerContext steps back in.
int Doc_PopCellContext();
int Doc_PopCaptionContext();
void Doc_ResumeInnerContext();
void Doc_SetTextHead(Paragraph* para);
void Doc_HideEditToolWindow();

PagedArray* Doc_CurPageArray();
PagedArray* Doc_OuterPageArray();
// The pagination state of the text whose pages the view shows: while a
// cell or a drawing's text is edited, the enclosing text's; else the
// current one.
const PageState* Doc_OuterPageState();
// Frees the nested contexts of a document.
void Doc_FreeContextChain(Document* doc);
// The nesting depth of inner texts (0 in the body).
int Doc_SubEditDepth();
