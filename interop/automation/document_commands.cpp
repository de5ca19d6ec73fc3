// The automation functions that ask about a document or start one of the
// program's commands on it: its title, file name and modified state,
// bringing it to the front, inserting a file, a background picture, page
// images, printing and running an action by its number.
#include <cstdint>
#include <string>

#include "commands/dispatcher.h"
#include "commands/page_background_link.h"
#include "files/actions/file_params.h"
#include "files/actions/shell_link.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/text/view_state.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/page_background.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/ui/window.h"
#include "print/page_images.h"
#include "print/print_commands.h"
#include "print/print_settings.h"

namespace {

constexpr int kVersion = 0x03650202;
constexpr int kLastAction = 605;
constexpr int kActMoveDocEnd = 12;
constexpr int kActOpenOfferedAddress = 416;
constexpr int kActBackgroundPicture = 523;
// A client's print, preview or printer set-up is posted with this extra
// value, so that the client hears when it has run.
constexpr int kAutomationExtra = 1;
// The defaults phase is left out because the handlers that post with this value have already run
// it into the record; the posted run only shows the dialog and performs.
constexpr int kPostDialogAndPerform = kPhaseDialog | kPhasePerform;

// The records of posted print actions: they must outlive the call that
// posted them.
PrintSettingsRec g_postedPrint{};

}  // namespace

int Api_GetVersion(ApiCall&) { return kVersion; }

// A successful selection can still leave doc null; the client then gets an empty text and the
// answer 0, not an error.
int Api_GetCaption(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    Dde_ReplyText(call, Code_Utf8ToHStr(doc ? doc->info.title : std::string()));
    return 0;
}

// The title setter takes no document and works on the current one, so the selection must come
// first. A bad document argument is therefore reported before a title of the wrong kind.
int Api_SetCaption(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    Doc_SetTitleText(Dde_ArgToSystem(call.arg(1)));
    return 0;
}

int Api_GetFilename(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    Dde_ReplyText(call, Code_Utf8ToHStr(doc ? doc->info.path : std::string()));
    return 0;
}

int Api_CheckModified(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (!doc) return 0;
    const std::int32_t saved = doc->info.saved;
    // The stored field counts the other way round from the answer: saved 0 answers 1 (modified),
    // saved 1 answers 0, and a third state such as 5 answers 2.
    return saved == 0 ? 1 : saved == 1 ? 0 : 2;
}

// Takes its value in the sense Api_CheckModified answers, so 0 and 1 are swapped on the way to
// Edit_SetModifiedState. An absent value counts as 1. A number such as 7 goes into the field
// unchanged, and Api_CheckModified then reports it as 2.
int Api_SetModified(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    const DdeArg& value = call.arg(1);
    if (value.kind != ArgKind::Number && value.kind != ArgKind::Absent) return Dde_BadArgument(call);
    if (!doc) return 0;
    const std::int32_t number = value.kind == ArgKind::Number ? value.number : 1;
    if (number == 0) Edit_SetModifiedState(1);
    else if (number == 1) Edit_SetModifiedState(0);
    else doc->info.saved = number;  // a third state, kept as given
    return 0;
}

// Selecting the document is the whole work. Unlike the query functions it declares no
// RestoreCurrent, since the selected document is meant to stay current.
int Api_ActivateDocument(ApiCall& call) {
    // The client asked for it: it hears no activation event.
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    Dde_SelectDocArg(call, true, nullptr);
    return 0;
}

// The number is checked before the document is selected, so a refused call leaves the current
// document alone. There is no RestoreCurrent: the command runs after the return and has to find
// the chosen document still current.
int Api_RunJWDCommand(ApiCall& call) {
    const DdeArg& action = call.arg(1);
    if (action.kind != ArgKind::Number) {
        call.error = kApiMalformed;
        return -1;
    }
    // Both ends are allowed: 0 and 605 pass, -1 and 606 are refused.
    if (action.number < 0 || action.number > kLastAction) return Dde_BadArgument(call);
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    // Posted: it runs after this call has answered.
    Cmd_Post(action.number, kRunWithDialog, nullptr, 0);
    return 0;
}

int Api_OpenBrowserUrl(ApiCall&) {
    // With a modal window open and no busy count, the call does nothing yet answers 0, so 0 does
    // not tell the client that the action ran.
    if (Ui_ModalDepth() > 0 && g_automation.busyCount == 0) return 0;
    Cmd_Execute(kActOpenOfferedAddress, kRunWithDialog, nullptr, 0);
    return 0;
}

int Api_InsertDocument(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    DdeArg& file = call.arg(1);
    DdeArg& format = call.arg(2);
    const auto stringOrAbsent = [](const DdeArg& a) { return a.kind == ArgKind::String || a.kind == ArgKind::Absent; };
    if (!stringOrAbsent(file) || !stringOrAbsent(format)) return Dde_BadArgument(call);
    FileOpenParams insert{};
    // The defaults phase fills the record first and the client's arguments are laid over it; an
    // absent file name keeps what this phase put there.
    Cmd_Execute(kActFileBlockRead, kPhaseDefaults, &insert, 0);
    if (file.kind == ArgKind::String) Params_SetText(insert.fileName, Dde_ArgToSystem(file));
    const std::string tag = format.kind == ArgKind::String ? Dde_ArgToText(format) : "JWD";
    // The name must already be in the record, because the format is worked out from the tag and
    // the name together.
    Params_SetText(insert.formatTag, Dde_OpenFormatTag(tag, Params_Text(insert.fileName)));
    const OptionWords words = Dde_OptionWords(call.arg(3));
    // The caret moves before the insertion, which takes place there. "top" wins if both words are
    // given; with neither, the caret stays where it is.
    if (words.has("top")) Cmd_Execute(kActMoveDocBegin, kRunWithDialog, nullptr, 0);
    else if (words.has("bottom")) Cmd_Execute(kActMoveDocEnd, kRunWithDialog, nullptr, 0);
    // Cleared after the defaults phase and the caret moves, so that an error found below comes
    // from the insertion itself.
    L20_SetError(0);
    Cmd_Execute(kActFileBlockRead, kPhasePerform, &insert, 0);
    if (const std::uint32_t pending = L20_GetError(); pending != 0) {
        call.error = Dde_ErrorOfOpen(pending) == kApiNotFound ? kApiNotFound : kApiFailed;
        return -1;
    }
    return 0;
}

int Api_SetBackgroundPic(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    DdeArg& file = call.arg(1);
    const DdeArg& embed = call.arg(2);
    // Only an absent argument is refused. One of another kind that is not a string, such as a
    // number, passes and keeps the path the defaults phase read.
    if (file.kind == ArgKind::Absent) return Dde_BadArgument(call);
    if (embed.kind != ArgKind::Absent && embed.kind != ArgKind::String) return Dde_BadArgument(call);
    std::byte record[kPageBgBytes] = {};
    Cmd_Execute(kActBackgroundPicture, kPhaseDefaults, record, 0);
    PageBackground bg = PageBg_Read(record);
    if (file.kind == ArgKind::String) bg.path = Dde_ArgToSystem(file);
    // An absent argument keeps the present storage, while a string without the word "embed" sets
    // it to 0.
    if (embed.kind == ArgKind::String) {
        const bool kept = Dde_OptionWords(call.arg(2)).has("embed");
        bg.storage = kept ? kBgStorageKept : 0;
    }
    const OptionWords options = Dde_OptionWords(call.arg(3));
    // The first match wins in the order pattern, paper, page; with none of them the placement from
    // the defaults phase stays.
    if (options.has("pattern")) bg.placement = kBgTiled;
    else if (options.has("paper")) bg.placement = kBgOverPaper;
    else if (options.has("page")) bg.placement = kBgOverText;
    if (options.has("watermark")) {
        bg.effect = 0;
        bg.brightness = 70;
        bg.contrast = -50;
    } else if (options.has("grayscale")) {
        bg.effect = 1;
    } else if (options.has("blackwhite")) {
        bg.effect = 2;
    }
    // Explicit numbers come after the option words so that they override the watermark's values:
    // "watermark" with 40 as argument 4 gives brightness 40 and contrast -50.
    if (call.arg(4).kind == ArgKind::Number) bg.brightness = call.arg(4).number;
    if (call.arg(5).kind == ArgKind::Number) bg.contrast = call.arg(5).number;
    PageBg_Write(bg, record);
    // A picture to keep that cannot be read fails the action: the script
    // must hear so rather than find the page without its background.
    L20_SetError(0);
    // Success needs both a true return and a last result of exactly 1. A picture that is not found
    // is answered as a bad argument, unlike in Api_InsertDocument, which answers kApiNotFound.
    if (!Cmd_Execute(kActBackgroundPicture, kPhasePerform, record, 0) || Cmd_GetLastResult() != 1) {
        const std::uint32_t pending = L20_GetError();
        call.error = Dde_ErrorOfOpen(pending) == kApiNotFound ? kApiBadArgument : kApiFailed;
        return -1;
    }
    return 0;
}

int Api_CreatePageImage(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    const DdeArg& file = call.arg(1);
    if (file.kind != ArgKind::String) return Dde_BadArgument(call);
    const std::string path = Dde_ArgToSystem(file);
    if (path.empty()) return Dde_BadArgument(call);
    // An argument that is not a number is not refused but replaced by its default: 0, 16 and 200
    // for arguments 2, 3 and 4.
    const auto numberOr = [](const DdeArg& a, int otherwise) { return a.kind == ArgKind::Number ? a.number : otherwise; };
    if (!doc || !Preview_RenderToFile(*doc, numberOr(call.arg(2), 0),
                                           numberOr(call.arg(3), 16), numberOr(call.arg(4), 200),
                                           path, 1)) {
        call.error = kApiFailed;
        return -1;
    }
    return 0;
}

// Everything is posted, so an answer of 0 means the action is queued, not that it has run or
// succeeded. The document stays selected for the posted action, hence no RestoreCurrent.
int Api_PrintDocument(ApiCall& call) {
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    const DdeArg& word = call.arg(1);
    if (Dde_IsWord(word, "dlg_print")) {
        // The defaults phase runs now, while the record can be filled for the document just
        // selected. The dialog, set-up and plain print branches share g_postedPrint, so each fills
        // it anew before posting.
        Cmd_Execute(kActPrint, kPhaseDefaults, &g_postedPrint, 0);
        Print_SetAutomationFlag();
        Cmd_Post(kActPrint, kPostDialogAndPerform, &g_postedPrint, kAutomationExtra);
    } else if (Dde_IsWord(word, "dlg_setup")) {
        Cmd_Execute(kActPrinterSetup, kPhaseDefaults, &g_postedPrint, 0);
        Cmd_Post(kActPrinterSetup, kPostDialogAndPerform, &g_postedPrint, kAutomationExtra);
    } else if (Dde_IsWord(word, "preview")) {
        // The preview takes no record and so needs no defaults phase.
        Cmd_Post(kActPrintPreview, kPhasePerform, nullptr, kAutomationExtra);
    } else {
        // An absent or unknown word ends here too: it prints without a dialog instead of being
        // refused.
        Cmd_Execute(kActPrint, kPhaseDefaults, &g_postedPrint, 0);
        Cmd_Post(kActPrint, kPhasePerform, &g_postedPrint, kAutomationExtra);
    }
    return 0;
}
