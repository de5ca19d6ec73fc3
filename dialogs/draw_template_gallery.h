// The drawing-template gallery (template 650, modeless): the categories in
// a drop-down list, the chosen category's templates with the picture of
// the one selected, Insert, and the category commands of its expandable
// part (add a file, new, rename, copy and edit templates, remove). Its
// dialogs: register or edit a template (651), a category's description
// (652), a new category (653), and copying, deleting and editing the
// templates of two categories side by side (659).
//
// Action 472 opens the register dialog when a drawing is selected (the
// drawing becomes a new template), else the gallery. Inserting a chosen
// template runs action 479 at the caret.
#pragma once

#include <functional>
#include <string>

#include "dialogs/file_dialog_library.h"
#include "platform/ui/window.h"

// Opens the gallery, or gives the open one the focus. Null when it cannot
// be made.
HWND DlgDrawTpl_OpenGallery();
// The open gallery, or null.
HWND DlgDrawTpl_Gallery();
void DlgDrawTpl_CloseGallery();
// The register dialog for the selected drawing; its end value.
int DlgDrawTpl_RunRegister();
// The copy dialog with a category on both sides. Answers bits: 1 the
// category list changed, 2 templates changed.
int DlgDrawTpl_RunCopy(int category);

// Asks for a template file (save: a new one); empty when cancelled. Tests
// answer it themselves; the program asks through the file dialog.
using DrawTplFileQuestion = std::function<std::string(HWND owner, bool save)>;
void DlgDrawTpl_SetFileQuestion(DrawTplFileQuestion question);

// The file chooser's question for a category file to add, a new category
// file or an icon for a preview, titled and named in the interface language.
enum class DrawTplFileKind { kCategory, kNewCategory, kIcon };
OneKindFileQuestion DlgDrawTpl_FileQuestion(DrawTplFileKind kind);

// Installs the handler of action 472.
void Dlg_InstallDrawTemplates();
