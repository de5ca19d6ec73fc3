// The automation functions a script needs to work on a document from start
// to end: the start-up handshake, opening, reading and putting text,
// saving, closing and quitting.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "files/actions/file_params.h"
#include "files/actions/shell_link.h"
#include "files/native/trailer.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/api_table.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "interop/automation/shell_link.h"
#include "interop/external_apps.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"

namespace {

constexpr int kActCancelBlock = 244;
constexpr int kActBlockBegin = 242;
constexpr int kActPasteFromScrap = 590;
constexpr int kActCopyToBuffer = 591;
constexpr std::uint32_t kEditProtectWords[] = {0x2, 0x4, 0x10, 0x100, 0x200};
constexpr const char* kPreventWords[] = {"preventcopy", "preventsave", "preventctxmenu", "preventopen",
                                         "preventprint"};
constexpr std::uint32_t kEditFormMode = 0x8;

bool startedByThisClient(const ClientRec& client) {
    return g_automation.startMode == 3 && g_automation.startingClient == &client;
}

// The client's slot of `doc`'s window, or null.
DocSlot* slotOf(ClientRec& client, const Document* doc) {
    const WindowHandle window = Dde_DocWindowOf(doc);
    if (!window) return nullptr;
    for (DocSlot& slot : client.slots)
        if (slot.window == window) return &slot;
    return nullptr;
}

int openError() { return Dde_ErrorOfOpen(L20_GetError()); }

constexpr int kJohabCode = 0;
constexpr int kUnitsCode = 2;

// The selected text in the client's encoding: the program's byte code for
// "CM", UTF-8 for "FX", 16-bit units for "2B".
std::string copySelection(TextMode mode) {
    std::string text;
    CopyToBufferParams copy{mode == TextMode::ProgramBytes ? kJohabCode : kUnitsCode, &text, 0};
    Cmd_Execute(kActCopyToBuffer, kPhasePerform, &copy, 0);
    if (mode != TextMode::System) return text;
    HString units(text.size() / 2, u'\0');
    std::memcpy(units.data(), text.data(), units.size() * 2);
    return Code_HStrToUtf8(units);
}

// The number of the caret's paragraph of `doc` (the current document) in
// the text it is in.
std::int32_t caretParagraphNumber(const Document& doc) {
    std::int32_t number = 0;
    const Paragraph* first = Edit_TextFirst();
    for (const Paragraph* p = first; p && p != doc.caret.para; p = p->next) {
        ++number;
        if (p->next == first) break;
    }
    return number;
}

void moveTo(std::int32_t para, std::int32_t index) {
    Dde_MoveInCurrentText(para, index);
}

// The end of the plain text after the caret in its paragraph: up to the
// next control or the paragraph's end.
std::int32_t caretRunEnd(const Document& doc) {
    const Paragraph* para = doc.caret.para;
    if (!para) return 0;
    const HChar* text = Para_Text(para);
    std::int32_t end = doc.caret.index;
    while (end < para->length - 1 && text[end] >= 32) ++end;
    return end;
}

// A document (the current one) is as the start made it: untitled,
// unchanged and empty. (A client's document never counts as empty for
// anyone else.)
bool isEmptyStart(const Document* doc) {
    if (!doc || doc == g_scrapDoc || doc->info.hasFile || doc->info.saved != 1) return false;
    const Paragraph* body = doc->info.body;
    return body && body->next == body && body->length <= 1;
}

struct OpenRequest {
    OptionWords words;
    bool readOnly = false;
    bool clientEdit = false;
    bool associate = false;
    bool replace = false;
    // The client that started the program opens into the empty document
    // it was given at the start, keeping its key.
    bool reuseStart = false;
};

int openFile(ApiCall& call, const OpenRequest& r) {
    const std::string path = Dde_ArgToSystem(call.arg(1));
    const std::int32_t windowBits = r.associate || r.replace || r.reuseStart ? kOpenCurrentWindow : 0;
    if (r.words.has("template")) {
        TemplatePick pick{};
        Cmd_Execute(kActNewFromGallery, kPhaseDefaults, &pick, 0);
        Params_SetText(pick.path, path);
        pick.windowBits = windowBits | (r.clientEdit ? 3 : 0);
        Cmd_Execute(kActNewFromGallery, kPhasePerform, &pick, 0);
        return Cmd_GetLastResult();
    }
    FileOpenParams open{};
    Cmd_Execute(kActFileOpen, kPhaseDefaults, &open, 0);
    Params_SetText(open.fileName, path);
    open.options = (open.options & ~kOpenWindowBits) | windowBits | (r.clientEdit ? 3 : 0);
    Params_SetText(
        open.formatTag,
        Dde_OpenFormatTag(call.arg(2).kind == ArgKind::String ? Dde_ArgToText(call.arg(2)) : "",
                          path));
    open.openWord = (r.readOnly ? kOpenReadOnly : 0) | kOpenInUseReadOnly |
                    (r.words.has("gototop") ? kOpenMoveToStart : 0);
    Cmd_Execute(kActFileOpen, kPhasePerform, &open, 0);
    return Cmd_GetLastResult();
}

// A file opened read-only takes the protections its "prevent..." words ask.
void protectReadOnly(Document& doc, const OpenRequest& r) {
    if (!r.readOnly || !(doc.edit.flags & kEditReadOnly)) return;
    for (std::size_t i = 0; i < std::size(kPreventWords); ++i)
        if (r.words.has(kPreventWords[i])) doc.edit.flags |= kEditProtectWords[i];
}

int openWithoutFile(const OpenRequest& r) {
    if (r.replace) return Doc_ReinitAndRetitle() ? 1 : 0;
    if (r.associate || r.reuseStart) return 1;
    if (g_docWinList.count > 0 && Doc_IsEmptyUntitled()) return 1;
    // The action needs its record: without one it does nothing.
    TemplatePick pick{};
    Cmd_Execute(kActNewFromGallery, kPhaseDefaults | kPhasePerform, &pick, 0);
    return Cmd_GetLastResult();
}

// Steps 13 and 16: what the client learns of the document the open made
// current (`doc`) and keeps of it.
int registerOpened(ApiCall& call, const OpenRequest& r, const Document* doc) {
    const bool leave = r.words.has("leave");
    const int lastWindowMode = Dde_IsWord(call.arg(6), "clear") ? 1 : Dde_IsWord(call.arg(6), "quit") ? 2 : 0;
    DocSlot* slot = slotOf(call.client, doc);
    int key = 0;
    if (r.replace || (startedByThisClient(call.client) && slot)) {
        key = r.replace ? call.arg(8).number : slot->key;
        if (!slot) slot = slotOf(call.client, doc);
    } else {
        key = Dde_AddClientDocSlot(call.client, doc, leave, lastWindowMode, -1);
        slot = slotOf(call.client, doc);
    }
    if (slot) {
        slot->leave = leave;
        slot->lastWindowMode = lastWindowMode;
        slot->command = -1;
        slot->readOnly = doc && (doc->edit.flags & kEditReadOnly) != 0;
        if (r.clientEdit) {
            slot->clientEditMode = r.words.has("askclose") ? 2 : 1;
            if (call.arg(4).kind == ArgKind::String)
                slot->closeItemText = Dde_FirstChars(Dde_ArgToSystem(call.arg(4)), kCloseItemTextChars);
        }
    }
    if (r.clientEdit) ExtApp_ClientDisableMenu(call.client.eventService, false);
    if (call.arg(0).kind == ArgKind::String) Doc_SetTitleText(Dde_ArgToSystem(call.arg(0)));
    const ClientRec& client = call.client;
    if (call.arg(7).kind == ArgKind::Number || client.toolbarSet != -1 || client.menuSet != -1)
        Api_ApplyClientSets(
            Dde_DocWindowOf(doc),
            call.arg(7).kind == ArgKind::Number ? call.arg(7).number : client.toolbarSet,
            client.menuSet);
    return key;
}

}  // namespace

// The open changes the current document: the function reads it where the
// call starts, after it selected the one to replace, and after the open.
int Api_OpenDocument(ApiCall& call) {
    if (g_docWinList.count == 0 && !g_curDoc) Doc_SetCurrent(g_scrapDoc);
    OpenRequest r;
    r.words = Dde_OptionWords(call.arg(3));
    r.readOnly = r.words.has("readonly");
    r.clientEdit = r.words.has("clientedit");
    r.replace = r.words.has("replace");
    L20_SetError(0);
    if (r.replace) {
        if (call.arg(8).kind != ArgKind::Number) {
            call.error = kApiBadArgument;
            return -1;
        }
        // The document to replace, as a document argument.
        std::swap(call.command.args[0], call.command.args[8]);
        const bool selected = Dde_SelectDocArg(call, true, nullptr);
        std::swap(call.command.args[0], call.command.args[8]);
        if (!selected) return -1;
    }
    AutomationState& s = g_automation;
    if (r.words.has("preventautorun")) call.client.noActivationEvents = true;
    const bool keepStartMode = !r.words.has("preventautorun") || startedByThisClient(call.client);
    ForTheCall<int> startMode(s.startMode, keepStartMode ? s.startMode : 0);
    ForTheCall<bool> noEvents(s.noEvents, s.noEvents || startedByThisClient(call.client));
    ForTheCall<int> toolbar(s.pendingToolbarSet,
                            call.arg(7).kind == ArgKind::Number ? call.arg(7).number : s.pendingToolbarSet);
    Document* const before = g_curDoc;
    r.associate = r.words.has("associate") && !r.replace && g_docWinList.count > 0 && !Dde_IsClientDocument();
    r.reuseStart = !r.replace && !r.associate && startedByThisClient(call.client) &&
                   slotOf(call.client, before) && isEmptyStart(before);
    ForTheCall<bool> replacing(s.replacing, r.replace || r.reuseStart);
    const ClientPlacement& placement = call.client.placement;
    ForTheCall<ClientPlacement> pending(s.pendingPlacement, placement.set ? placement : ClientPlacement{});
    const WindowHandle windowBefore = Dde_DocWindowOf(before);

    const bool byFile = call.arg(1).kind == ArgKind::String;
    const int opened = byFile ? openFile(call, r) : openWithoutFile(r);
    if (!opened || L20_GetError() != 0) {
        call.error = openError();
        return -1;
    }
    Document* const doc = g_curDoc;  // the document the open made current
    if (doc && byFile && !r.words.has("template")) protectReadOnly(*doc, r);
    // A window the open made took the placement as it was created; one it
    // reused takes it now.
    const WindowHandle window = Dde_DocWindowOf(doc);
    if (window && window == windowBefore && placement.set && !r.replace) Dde_PlaceDocWindow(window, placement);
    else if (window && window != windowBefore && placement.set) Dde_NoteWindowPlacement(window, placement);
    if (r.words.has("useform") && doc) doc->edit.flags |= kEditFormMode;
    if (r.words.has("preventexit") && doc) doc->edit.flags |= kEditNoExit;
    return registerOpened(call, r, doc);
}

namespace {

// The answer of an InitDocument that has no document for its client: no
// key is 0, and a script must not take 0 for one and go on.
int noStartDocument(ApiCall& call, int error) {
    call.error = error;
    return -1;
}

}  // namespace

int Api_InitDocument(ApiCall& call) {
    ClientRec& client = call.client;
    AutomationState& s = g_automation;
    if (Dde_IsWord(call.arg(0), "clear")) {
        client.toolbarSet = client.menuSet = -1;
    } else {
        if (call.arg(1).kind == ArgKind::Number) client.toolbarSet = call.arg(1).number;
        if (call.arg(2).kind == ArgKind::Number) client.menuSet = call.arg(2).number;
    }
    // The program was not started for this client: it ran already (or is
    // ending), or another client started it.
    if (s.startMode != 1) return noStartDocument(call, kApiNoSuchDocument);
    s.startMode = 2;
    s.startingClient = &client;
    if (s.heldOpen) {
        // The OpenDocument held until now runs for this client.
        const std::string held = s.heldText;
        s.heldOpen = false;
        ParsedCommand command;
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(held.data()), held.size());
        if (Dde_ParseCommand(bytes, command) != 0) {
            s.startMode = 3;
            call.error = kApiMalformed;
            return -1;
        }
        ApiCall open{client, command};
        const int answer = Api_OpenDocument(open);
        call.error = open.error;
        s.startMode = 3;
        return answer;
    }
    L20_SetError(0);
    const bool failed = g_automationShell->openHeldCommandLine(s.heldText);
    s.startMode = 3;
    const Document* doc = g_curDoc;  // the document the command line opened
    if (failed || !doc || Dde_DocWindowOf(doc) == nullptr) return noStartDocument(call, kApiFailed);
    Dde_ApplyClientUi();
    if (DocSlot* slot = slotOf(client, doc)) return slot->key;
    return Dde_AddClientDocSlot(client, doc, false, 0, -1);
}

int Api_CloseDocument(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, true, nullptr)) return -1;
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    CloseParams close{};
    Cmd_Execute(kActFileClose, kPhaseDefaults, &close, 0);
    close.saveRequested = 0;
    close.quit = Dde_IsWord(call.arg(1), "clear") ? 0 : 1;
    Cmd_Execute(kActFileClose, kPhasePerform, &close, 0);
    return 0;
}

namespace {

// The writer's options and the document's password as they were before a
// client's save changed them for that save alone.
class SaveSettingsForTheCall {
  public:
    explicit SaveSettingsForTheCall(DocInfo* info) : options_(DocFile_SaveOptions()), info_(info) {
        if (info_) password_ = info_->password;
    }
    ~SaveSettingsForTheCall() {
        DocFile_SaveOptions() = options_;
        if (info_) info_->password = password_;
    }
    SaveSettingsForTheCall(const SaveSettingsForTheCall&) = delete;
    SaveSettingsForTheCall& operator=(const SaveSettingsForTheCall&) = delete;

  private:
    SaveOptions options_;
    DocInfo* info_;
    PasswordText password_;
};

// "compon"/"compoff" and the like: the first word of a pair wins.
void applySwitch(const OptionWords& words, std::string_view on, std::string_view off, bool& value) {
    if (words.has(on)) value = true;
    else if (words.has(off)) value = false;
}

}  // namespace

int Api_SaveDocument(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    DdeArg& format = call.arg(1);
    DdeArg& file = call.arg(2);
    const ArgKind options = call.arg(3).kind;
    const auto badKind = [](ArgKind k) { return k != ArgKind::String && k != ArgKind::Absent; };
    if (badKind(format.kind) || badKind(file.kind) || badKind(options)) {
        call.error = kApiBadArgument;
        return -1;
    }
    FileSaveParams save{};
    Cmd_Execute(kActFileSaveAs, kPhaseDefaults, &save, 0);
    save.optionWord |= 3;
    Params_SetText(save.formatTag, format.kind == ArgKind::String ? Dde_ArgToText(format) : "JWD");
    if (file.kind == ArgKind::String) Params_SetText(save.fileName, Dde_ArgToSystem(file));
    SaveSettingsForTheCall kept(doc ? &doc->info : nullptr);
    const OptionWords words = Dde_OptionWords(call.arg(3));
    SaveOptions& writer = DocFile_SaveOptions();
    applySwitch(words, "compon", "compoff", writer.compress);
    applySwitch(words, "prevon", "prevoff", writer.previews);
    applySwitch(words, "backupon", "backupoff", writer.backups);
    if (call.arg(4).kind == ArgKind::String && doc) {
        // The password is never traced; its copies are wiped.
        HString units = Dde_ArgToWide(call.arg(4));
        doc->info.password.assign(units);
        L20_WipeSecret(units.data(), units.size() * sizeof(HChar));
        L20_WipeSecret(call.arg(4).bytes.data(), call.arg(4).bytes.size());
    }
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    // A marked block would make the save write the block alone (PutText
    // leaves its text marked): the function saves the document.
    Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
    Cmd_Execute(kActFileSaveAs, kPhasePerform, &save, 0);
    // A save that failed says so.
    if (!Cmd_GetLastResult()) {
        call.error = kApiFailed;
        return -1;
    }
    return 0;
}

int Api_Quit(ApiCall& call) {
    const DdeArg& word = call.arg(0);
    int mode = 0;
    if (Dde_IsWord(word, "save")) mode = 1;
    else if (Dde_IsWord(word, "query")) mode = 2;
    else if (!Dde_IsWord(word, "discard") && word.kind != ArgKind::Absent) {
        call.error = kApiBadArgument;
        return -1;
    }
    Dde_PostQuit(mode);
    return 0;
}

int Api_GetText(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    const DdeArg& mode = call.arg(1);
    const bool selection = Dde_IsWord(mode, "selection");
    // The word and the run after the caret need a caret.
    if (!doc && !selection && !Dde_IsWord(mode, "range")) return -1;
    if (Dde_IsWord(mode, "word")) {
        // The word at the caret; none there leaves nothing selected.
        Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
        TextPos from, to;
        Block_UnitAround(SelectUnit::kWord, {doc->caret.para, doc->caret.index}, &from, &to);
        Block_SelectUnit(SelectUnit::kWord, 1);
        if (from.para == to.para && from.index == to.index)
            Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
    } else if (Dde_IsWord(mode, "range")) {
        for (std::size_t i = 2; i <= 5; ++i)
            if (call.arg(i).kind != ArgKind::Number || call.arg(i).number < 0) {
                call.error = kApiBadArgument;
                return -1;
            }
        Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
        moveTo(call.arg(2).number, call.arg(3).number);
        Cmd_Execute(kActBlockBegin, kRunWithDialog, nullptr, 0);
        moveTo(call.arg(4).number, call.arg(5).number);
    } else if (!selection) {
        const std::int32_t end = caretRunEnd(*doc);
        if (doc->caret.para && end != doc->caret.index) {
            Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
            Cmd_Execute(kActBlockBegin, kRunWithDialog, nullptr, 0);
            moveTo(caretParagraphNumber(*doc), end);
        }
    }
    std::string text = copySelection(call.command.mode);
    if (!selection) Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
    // A text ends with its terminator, a zero 16-bit unit in "2B"; no text
    // at all is one zero 16-bit unit.
    text.push_back('\0');
    if (call.command.mode == TextMode::Wide || text.size() == 1) text.push_back('\0');
    Reply reply{ReplyKind::Handed, ReplyLayout::Text, 0, {text.begin(), text.end()}, {}, false};
    Dde_SetReply(call, std::move(reply));
    return 0;
}

int Api_PutText(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const bool insert = Dde_IsWord(call.arg(1), "insert");
    const DdeArg& textArg = call.arg(2);
    if (textArg.kind != ArgKind::String) {
        call.error = kApiBadArgument;
        return -1;
    }
    if (insert) Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
    const HString units = Dde_ArgToWide(textArg);
    PasteFromScrapParams paste;
    paste.data = units.data();
    paste.encoding = kRecordUnits;
    paste.length = static_cast<std::int32_t>(units.size());
    paste.select = 1;
    Cmd_Execute(kActPasteFromScrap, kPhasePerform, &paste, 0);
    // The text stays marked with the caret after it, so that texts put one
    // after another stand in their order.
    if (Cmd_GetLastResult() && Block_HasTextBlock()) {
        TextPos end;
        Block_GetEnd(&end);
        if (end.para) Caret_DoSetPos(end.para, end.index);
    }
    return 0;
}
