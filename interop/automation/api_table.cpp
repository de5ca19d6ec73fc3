/*
 * Maps the function names clients send to their handlers and gives those handlers shared help with
 * arguments, documents and replies. Api_Find searches a constant table sorted by name and returns
 * the row with the handler and its flags. A handler then reads its arguments through ApiCall::arg,
 * can resolve a leading document number with Dde_SelectDocArg, which may change the current
 * document, and leaves its answer with Dde_SetReply.
 */
#include "interop/automation/api_table.h"

#include <algorithm>

#include "files/actions/shell_link.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "model/doc_windows.h"

namespace {

// Sorted by name without regard to case: looked up by binary search.
constexpr ApiEntry kApiTable[] = {
    {"ActivateDocument", &Api_ActivateDocument, 0x200},
    {"CheckCBlockRect", &Api_CheckCBlockRect, 0x001},
    {"CheckCurFieldState", &Api_CheckCurFieldState, 0x001},
    {"CheckModified", &Api_CheckModified, 0x001},
    {"CloseDocument", &Api_CloseDocument, 0x201},
    {"CopySelection", &Api_CopySelection, 0x000},
    {"CreateField", &Api_CreateField, 0x001},
    {"CreatePageImage", &Api_CreatePageImage, 0x001},
    {"CutSelection", &Api_CutSelection, 0x100},
    {"DeleteSelection", &Api_DeleteSelection, 0x100},
    {"EnableMenu", &Api_EnableMenu, 0x001},
    {"EnableSession", &Api_EnableSession, 0x000},
    {"EnableToolbar", &Api_EnableToolbar, 0x001},
    {"EnterUserPointingMode", &Api_EnterUserPointingMode, 0x000},
    {"FindReplaceText", &Api_FindReplaceText, 0x101},
    {"FindText", &Api_FindText, 0x001},
    {"FindTextEx", &Api_FindTextEx, 0x001},
    {"FreeLibrary", &Api_FreeLibrary, 0x000},
    {"GetCaption", &Api_GetCaption, 0x004},
    {"GetCurFieldName", &Api_GetCurFieldName, 0x002},
    {"GetDocumentInfo", &Api_GetDocumentInfo, 0x002},
    {"GetDocumentViewRatio", &Api_GetDocumentViewRatio, 0x001},
    {"GetDocumentWindowInfo", &Api_GetDocumentWindowInfo, 0x002},
    {"GetEnvironment", &Api_GetEnvironment, 0x001},
    {"GetFieldList", &Api_GetFieldList, 0x004},
    {"GetFieldText", &Api_GetFieldText, 0x004},
    {"GetFilename", &Api_GetFilename, 0x003},
    {"GetMenuState", &Api_GetMenuState, 0x001},
    {"GetTablePos", &Api_GetTablePos, 0x002},
    {"GetText", &Api_GetText, 0x003},
    {"GetVersion", &Api_GetVersion, 0x001},
    {"InitDocument", &Api_InitDocument, 0x001},
    {"InitMenu", &Api_InitMenu, 0x001},
    {"InitToolbar", &Api_InitToolbar, 0x001},
    {"InsertDocument", &Api_InsertDocument, 0x101},
    {"InsertHeaderFooter", &Api_InsertHeaderFooter, 0x101},
    {"InsertPicture", &Api_InsertPicture, 0x100},
    {"InvokeFunction", &Api_InvokeFunction, 0x001},
    {"IsDocumentWindowShown", &Api_IsDocumentWindowShown, 0x001},
    {"IsJwdCommandLocked", &Api_IsJwdCommandLocked, 0x001},
    {"IsToolbarEnabled", &Api_IsToolbarEnabled, 0x001},
    {"IsToolbarShown", &Api_IsToolbarShown, 0x001},
    {"LoadLibrary", &Api_LoadLibrary, 0x001},
    {"LockJwdCommand", &Api_LockJwdCommand, 0x000},
    {"ModifyMenu", &Api_ModifyMenu, 0x200},
    {"ModifyToolbar", &Api_ModifyToolbar, 0x200},
    {"MoveDocumentWindow", &Api_MoveDocumentWindow, 0x200},
    {"MovePos", &Api_MovePos, 0x000},
    {"MoveToField", &Api_MoveToField, 0x001},
    {"MoveToGetNext", &Api_MoveToGetNext, 0x001},
    {"OpenBrowserUrl", &Api_OpenBrowserUrl, 0x200},
    {"OpenDocument", &Api_OpenDocument, 0x201},
    {"Paste", &Api_Paste, 0x100},
    {"PrintDocument", &Api_PrintDocument, 0x000},
    {"PutFieldText", &Api_PutFieldText, 0x101},
    {"PutText", &Api_PutText, 0x100},
    {"Quit", &Api_Quit, 0x001},
    {"RenameField", &Api_RenameField, 0x001},
    {"RunJWDCommand", &Api_RunJWDCommand, 0x201},
    {"SaveDocument", &Api_SaveDocument, 0x101},
    {"SelectTable", &Api_SelectTable, 0x000},
    {"SelectText", &Api_SelectText, 0x000},
    {"SetBackgroundPic", &Api_SetBackgroundPic, 0x101},
    {"SetCaption", &Api_SetCaption, 0x001},
    {"SetCellFieldName", &Api_SetCellFieldName, 0x000},
    {"SetCurFieldName", &Api_SetCurFieldName, 0x000},
    {"SetDocumentViewRatio", &Api_SetDocumentViewRatio, 0x001},
    {"SetDocumentWindowPos", &Api_SetDocumentWindowPos, 0x200},
    {"SetEnvironment", &Api_SetEnvironment, 0x000},
    {"SetFocusingMode", &Api_SetFocusingMode, 0x000},
    {"SetModified", &Api_SetModified, 0x000},
    {"SetParaAttribute", &Api_SetParaAttribute, 0x000},
    {"SetServiceName", &Api_SetServiceName, 0x000},
    {"SetStayMode", &Api_SetStayMode, 0x001},
    {"SetTablePos", &Api_SetTablePos, 0x000},
    {"SetTableSpace", &Api_SetTableSpace, 0x000},
    {"ShowDocumentWindow", &Api_ShowDocumentWindow, 0x000},
    {"ShowToolbar", &Api_ShowToolbar, 0x201},
    {"SplitTableRow", &Api_SplitTableRow, 0x001},
    {"UnselectText", &Api_UnselectText, 0x000},
    {"UpdateDocumentWindow", &Api_UpdateDocumentWindow, 0x000},
};
// Catches a row lost or added by accident, but not one out of order: a misplaced row still
// compiles, and the binary search may then miss it or its neighbours.
static_assert(std::size(kApiTable) == 81);

// One object stands in for every argument past the end, so references to two absent arguments are
// the same object.
DdeArg g_absent{};

}  // namespace

DdeArg& ApiCall::arg(std::size_t i) {
    if (i >= command.count) {
        g_absent = DdeArg{};
        return g_absent;
    }
    return command.args[i];
}

std::span<const ApiEntry> Api_Table() { return kApiTable; }

// Null when the name is unknown. The row lives in a constant table, so the pointer stays valid for
// the whole run.
const ApiEntry* Api_Find(std::string_view name) {
    // The comparison must follow the order the table is sorted in, which is why it ignores case
    // too.
    const auto it = std::ranges::lower_bound(kApiTable, name, [](std::string_view a, std::string_view b) {
        return Dde_CompareNoCase(a, b) < 0;
    }, &ApiEntry::name);
    // lower_bound gives the first row not below the name, which need not be equal: "FindTex" lands
    // on FindText and is refused here, while "findtext" matches. The end test comes first because
    // a name after the last row has no row to compare.
    if (it == std::end(kApiTable) || Dde_CompareNoCase(it->name, name) != 0) return nullptr;
    return it;
}

// Makes the document named by the first argument current, and brings its window forward if asked.
// previous is filled before anything can fail, so a caller can go back to it; on failure selected
// is null and the current document is unchanged.
bool Dde_SelectDocArg(ApiCall& call, bool activate, Document** previous, Document** selected) {
    if (previous) *previous = g_curDoc;
    if (selected) *selected = nullptr;
    const DdeArg& first = call.arg(0);
    // No argument means the current document. If there is none either, the result is still true
    // with selected null, so callers have to check the pointer.
    if (first.kind == ArgKind::Absent) {
        if (activate && g_curDoc) g_documentWindows->activate(g_curDoc);
        if (selected) *selected = g_curDoc;
        return true;
    }
    if (first.kind != ArgKind::Number) {
        call.error = kApiBadArgument;
        return false;
    }
    // The number is looked up among the calling client's own slots, not taken as a window handle.
    // An unknown number and a window without a document give the same error.
    const WindowHandle window = Dde_FindSlotByKey(call.client, first.number);
    Document* doc = window ? Doc_OfWindow(window) : nullptr;
    if (!doc) {
        call.error = kApiNoSuchDocument;
        return false;
    }
    if (activate) g_documentWindows->activate(doc);
    // Activation may already have made the document current, so it is set only if needed. Without
    // activation this step alone switches documents and the window is not asked to come forward.
    if (doc != g_curDoc) Doc_SetCurrent(doc);
    if (selected) *selected = doc;
    return true;
}

// The client holds one reply, so a second call replaces the first.
void Dde_SetReply(ApiCall& call, Reply reply) { call.client.reply.reply = std::move(reply); }
