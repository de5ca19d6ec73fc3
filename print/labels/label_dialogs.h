// The dialogs that choose and define label papers, the label forms offered
// when a label document is made, and the label actions.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/types.h"
#include "print/labels/label_paper.h"

// The make-label dialog (687): a recent paper, or one of the catalogue.
// 0 chosen (the record filled), 1 cancelled.
int Label_MakeDialog(LabelPaper* paper);
// The select-paper dialog (683) over the whole catalogue. 0 chosen.
int Label_SelectPaper(LabelPaper* paper);
// The edit-paper dialog (686); an empty name means a new paper. 0
// confirmed (the record written back), 1 cancelled.
int Label_EditPaper(LabelPaper* paper);

// A form of a company's papers: its shown name and file.
struct LabelForm {
    std::string name;
    std::string path;
};
// The forms "formlist.ini" of the company's form folder lists for the
// paper (none without a folder, list or section).
std::vector<LabelForm> Label_ReadForms(const LabelPaper& paper);
// Asks where the label document goes: 1 the current document, else the
// new-document action's result; 0 cancelled.
int Label_OfferForms(Document& doc, const LabelPaper& paper);

// A preview window over a dialog's frame that paints a paper (mode 1) or,
// for the easy labels, what its painter draws.
HWND Label_CreatePreview(HWND dialog, int frameId, const char* className, WNDPROC proc);

// Actions 518 (nothing), 519 (make a label document) and 520 (easy labels).
void Label_InstallActions();
