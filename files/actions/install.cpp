/*
 * Connects the file commands to the rest of the program. FileCmd_InstallHandlers walks a fixed
 * table of action, handler and record size, adds the document info handlers, then gives the model
 * an object through which a closing document reaches the file code. Save with Save As, and new
 * window with replace, share a handler that tells the two apart by Cmd_GetId.
 */
#include "commands/action_table.h"
#include "files/actions/document_dialogs_link.h"
#include "files/actions/file_actions.h"
#include "files/open_dispatch.h"

namespace {

class FileActionsForModel final : public FilesForModel {
  public:
    int closeCleanup() override { return FileCmd_CloseCleanup(); }
};

}  // namespace

void FileCmd_InstallHandlers() {
    struct Row {
        int action;
        ActionHandler handler;
        // Size of the record type the handler reads, 0 for one that takes none; change both
        // together.
        std::uint32_t bytes;
    };
    static constexpr Row kRows[] = {
        {kActFileNew, &FileCmd_New, 0},
        {kActFileOpen, &FileCmd_Open, sizeof(FileOpenParams)},
        {kActFileClose, &FileCmd_Close, sizeof(CloseParams)},
        {kActFileSave, &FileCmd_Save, sizeof(FileSaveParams)},
        {kActFileSaveAs, &FileCmd_Save, sizeof(FileSaveParams)},
        {kActQuit, &FileCmd_Quit, sizeof(QuitParams)},
        {kActStyleLoad, &FileCmd_LoadStyleFile, sizeof(StyleLoadParams)},
        {kActStyleSave, &FileCmd_SaveStyleFile, sizeof(StyleSaveParams)},
        {kActFileBlockRead, &FileCmd_InsertFile, sizeof(FileOpenParams)},
        {kActFilePickList, &FileCmd_PickList, sizeof(FileOpenParams)},
        {kActNewWindow, &FileCmd_NewDocument, 0},
        {kActNewReplace, &FileCmd_NewDocument, 0},
        {kActNewFromGallery, &FileCmd_NewFromGallery, sizeof(TemplatePick)},
        {kActAutoSaveRecover, &FileCmd_RecoverAutosaved, 0},
        {kActChangePassword, &FileCmd_ChangePassword, sizeof(PasswordParams)},
    };
    for (const Row& row : kRows) Cmd_InstallHandler(row.action, row.handler, row.bytes);
    FileCmd_InstallDocumentInfoHandlers();
    // Closing or re-initialising a document releases its lock as well.
    static FileActionsForModel files;
    // The object is static, so the address handed over stays valid after this function returns.
    g_modelFiles.install(&files);
}
