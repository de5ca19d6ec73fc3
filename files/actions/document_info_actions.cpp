// The document's summary (action 89) and the document that continues it
// (action 560).
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "commands/action_table.h"
#include "commands/handler_steps.h"
#include "files/actions/action_record.h"
#include "files/actions/document_dialogs_link.h"
#include "files/native/native_state.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/model_errors.h"
#include "model/model_texts.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"

Wire<DocumentDialogs> g_documentDialogs("DocumentDialogs");

namespace {

constexpr int kActSummary = 89;
constexpr int kActDocLink = 560;
constexpr std::uint32_t kRescanSummary = 1025;
constexpr int kNameTooLongText = RES_TEXT(9698);

void copyName(const std::string& from, char* to, std::size_t size) {
    std::memset(to, 0, size);
    std::memcpy(to, from.data(), std::min(from.size(), size - 1));
}

void actSummary() {
    auto* rec = FileAction_Record<SummaryRecord>(NeedsDocument::kYes);
    if (!rec) return;
    if (Cmd_GetFlags() & kPhaseDefaults) {
        *rec = SummaryRecord{};
        std::memcpy(rec->texts, g_docInfo->summary, sizeof rec->texts);
        rec->readOnly = (g_edit->flags & kEditReadOnly) ? 1 : 0;
        // An untitled document's path is its untitled name, which the
        // dialog's title shows as it shows a file's.
        copyName(std::filesystem::path(g_docInfo->path).filename().string(), rec->fileName,
                 sizeof rec->fileName);
    }
    if (!Cmd_AskThenPerform([&] { return g_documentDialogs->askSummary(rec); })) return;
    // The dialog only shows a read-only document's summary; a record from
    // a script or a macro leaves it as it is too.
    if (g_edit->flags & kEditReadOnly) {
        Model_ErrReadOnly();
        Cmd_SetResult(0);
        return;
    }
    // Every text ends inside its field, whatever the record's writer put there.
    for (auto& text : rec->texts) text[kSummaryChars] = 0;
    std::memcpy(g_docInfo->summary, rec->texts, sizeof g_docInfo->summary);
    // The title's first characters also go to the page set-up, where the
    // open dialog finds them.
    const HChar* title = rec->texts[0];
    const std::size_t length = std::find(title, title + kSummaryChars, HChar{0}) - title;
    Info_SetCommentFromTitle(g_docInfo->pageSetup, HStringView(title, length));
    Doc_SetTitle(g_docInfo->path, g_docInfo->hasFile ? 1 : 0);
    Edit_SetModified();
    Ctrl_RescanFrom(g_edit->textHead, kRescanSummary, kRescanKindReflow, 0);
    Cmd_SetResult(1);
}

void actDocLink() {
    auto* rec = FileAction_Record<DocLinkRecord>(NeedsDocument::kYes);
    if (!rec) return;
    PageSetup& ps = g_docInfo->pageSetup;
    if (Cmd_GetFlags() & kPhaseDefaults) {
        copyName(Info_ContinuationName(ps), rec->name, sizeof rec->name);
        rec->continuePages = Info_ContinuesPageNumbers(ps) ? 1 : 0;
        rec->continueNotes = Info_ContinuesFootnoteNumbers(ps) ? 1 : 0;
    }
    if (!Cmd_AskThenPerform([&] { return g_documentDialogs->askDocLink(rec); })) return;
    const std::string name(rec->name, strnlen(rec->name, sizeof rec->name));
    const std::string kept = DocLink_KeptName(name);
    if (!name.empty() && kept.empty()) {
        // A cut name would link to another file, or to none.
        L20_SetErrorText(Model_Text(kNameTooLongText,
                                    "The name of the linked document is too long to keep:") +
                         " " + name);
        Cmd_SetResult(0);
        return;
    }
    Info_SetContinuationName(ps, kept);
    Info_SetContinues(ps, rec->continuePages != 0, rec->continueNotes != 0);
    Edit_SetModified();
    Cmd_SetResult(1);
}

}  // namespace

std::string DocLink_KeptName(const std::string& name) {
    if (name.size() <= kLinkNameMax) return name;
    const std::string file = std::filesystem::path(name).filename().string();
    return file.size() <= kLinkNameMax ? file : std::string();
}

void FileCmd_InstallDocumentInfoHandlers() {
    Cmd_InstallHandler(kActSummary, &actSummary, sizeof(SummaryRecord));
    Cmd_InstallHandler(kActDocLink, &actDocLink, sizeof(DocLinkRecord));
}
