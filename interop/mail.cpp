#include "interop/mail.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "dialogs/text_code_dialogs.h"
#include "files/actions/file_params.h"
#include "interop/save_copy.h"
#include "files/clipboard/clipboard.h"
#include "model/action_phase.h"
#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "model/control_codes.h"
#include "model/document.h"
#include "model/paragraph.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/program_start.h"
#include "platform/trace.h"

namespace {

constexpr int kSubjectUnits = 79;
constexpr int kActEditCopyCode = 601;
constexpr int kActSelectAll = 276;
constexpr int kActCancelBlock = 244;

// The document's file for attaching: saved first when it has changes or no
// file; an untitled document goes to a temporary file and stays marked
// modified. Empty when the save failed. `doc` is the current document,
// which the save action saves.
std::string fileToAttach(Document& doc) {
    if (doc.info.hasFile && doc.info.saved != 0) return doc.info.path;
    if (!doc.info.hasFile) {
        // A copy in the temporary folder; the document stays untitled and
        // modified.
        const std::string temp = L20_GetDir(kDirTemp);
        if (temp.empty()) return {};
        const std::string copy = temp + "VMailTmp.jwd";
        const bool saved = Interop_SaveCopy(doc, copy, "JWD");
        Edit_SetModified();
        return saved ? copy : std::string();
    }
    FileSaveParams save{};
    Cmd_Execute(kActFileSaveAs, kPhaseDefaults, &save, 0);
    Cmd_Execute(kActFileSaveAs, kPhasePerform, &save, 0);
    return Cmd_GetLastResult() == 1 ? doc.info.path : std::string();
}

bool startMailProgram(const std::string& subject, const std::string& attachment) {
    const int err = L20_StartProgram(kMailProgram, Mail_Arguments(subject, attachment));
    // The mail program's own failures are its to show; a missing program
    // is ours to say.
    if (err) {
        L20_DebugTrace(std::string(kMailProgram) + " did not start: " + std::strerror(err) + "\n");
        L20_SetError(Err_FromErrno(err));
    }
    return err == 0;
}

// Copies the block, or the whole text when there is none, to the clipboard
// in the code the action chooses; false when the copy failed or was
// cancelled. `doc` is the current document, whose block the actions copy.
bool copyText(const Document& doc, bool chooseCode) {
    // Without a block the whole text is selected first, so that the copy
    // action (which needs a block) accepts the call, and unselected after.
    const bool hadBlock = Block_HasTextBlock() != 0;
    Paragraph* caretPara = doc.caret.para;
    const std::int32_t caretIndex = doc.caret.index;
    if (!hadBlock) Cmd_Execute(kActSelectAll, kRunWithDialog, nullptr, 0);
    CopyParams copy;
    Cmd_Execute(kActEditCopyCode, kPhaseDefaults, &copy, 0);
    bool copied = false;
    std::int32_t code = copy.code;
    // The user chooses the code; Cancel sends nothing.
    if (!chooseCode || DlgPasteCode_Run(nullptr, &code)) {
        if (chooseCode) {
            Clip_SetCopyCode(code);
            copy.code = code;
        }
        Cmd_Execute(kActEditCopyCode, kPhasePerform, &copy, 0);
        copied = Cmd_GetLastResult() != 0;
    }
    if (!hadBlock) {
        Cmd_Execute(kActCancelBlock, kRunWithDialog, nullptr, 0);
        if (caretPara) Caret_DoSetPos(caretPara, caretIndex);
    }
    return copied;
}

// The copy Simple MAPI mails of a changed or untitled document: in a
// folder of its own in the temporary folder, so the attachment keeps the
// document's name. Empty when it could not be written.
std::string mapiCopy(Document& doc) {
    const std::string temp = L20_GetDir(kDirTemp);
    if (temp.empty()) return {};
    const std::filesystem::path folder = std::filesystem::path(temp) / "MAPIMail";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    FileSaveParams save{};
    Cmd_Execute(kActFileSaveAs, kPhaseDefaults, &save, 0);
    std::string tag = Params_Text(save.formatTag);
    if (tag.empty()) tag = "JWD";
    const std::string name = doc.info.hasFile ? std::filesystem::path(doc.info.path).filename().string()
                                                : std::string("MAPIMail.jwd");
    const std::string copy = (folder / name).string();
    return Interop_SaveCopy(doc, copy, tag) ? copy : std::string();
}

}  // namespace

void Mail_SendBySimpleMapi() {
    if (!(Cmd_GetFlags() & kPhasePerform) || !g_curDoc) return;
    Document& doc = *g_curDoc;
    const bool current = doc.info.hasFile && doc.info.saved != 0;
    const std::string path = current ? doc.info.path : mapiCopy(doc);
    // A copy that could not be written mails nothing; the save says why.
    if (path.empty()) return;
    const int err = L20_StartProgram(kMailProgram, Mail_Arguments({}, path));
    // The mail program shows its own failures; ours end silently.
    if (err) L20_DebugTrace(std::string(kMailProgram) + " did not start: " + std::strerror(err) + "\n");
    Cmd_SetResult(err == 0 ? 1 : 0);
}

bool Mail_ProgramExists() {
    return !L20_FindProgram(kMailProgram).empty();
}

HString Mail_Subject(const Document& doc) {
    HString subject;
    for (const HChar unit : std::u16string_view(doc.info.summary[kSumTitle], kSummaryUnits)) {
        if (unit == 0) break;
        subject += unit;
    }
    if (!subject.empty()) return subject.substr(0, kSubjectUnits);
    const Paragraph* head = doc.info.body;
    const Paragraph* p = head;
    do {
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length && static_cast<int>(subject.size()) < kSubjectUnits;) {
            const HChar unit = text[i];
            if (Ctrl_IsControl(unit)) {
                i += std::max<std::int32_t>(1, Ctrl_UnitLength(unit));
                continue;
            }
            if (unit > 32 || (unit == 32 && !subject.empty())) subject += unit;
            ++i;
        }
        if (!subject.empty()) break;
        p = p->next;
    } while (p && p != head);
    return subject;
}

std::string Mail_CleanSubject(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        out += c;
    }
    const std::size_t end = out.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

std::vector<std::string> Mail_Arguments(const std::string& subject, const std::string& attachment) {
    std::vector<std::string> args{"--utf8"};
    if (!subject.empty()) {
        args.push_back("--subject");
        args.push_back(subject);
    }
    if (!attachment.empty()) {
        args.push_back("--attach");
        args.push_back(attachment);
    }
    return args;
}

void Mail_SendByMailProgram() {
    if (!(Cmd_GetFlags() & kPhasePerform) || !g_curDoc) return;
    Document& doc = *g_curDoc;
    const int action = Cmd_GetId();
    if (action == kActSendMail) {
        const std::string path = fileToAttach(doc);
        // A failed save must not mail a stale or missing file.
        if (path.empty()) return;
        const std::string subject = Mail_CleanSubject(Code_HStrToUtf8(Mail_Subject(doc)));
        Cmd_SetResult(startMailProgram(subject, path) ? 1 : 0);
        return;
    }
    if (!copyText(doc, action == kActSendMail3)) return;
    const std::string subject = Mail_CleanSubject(Code_HStrToUtf8(Mail_Subject(doc)));
    Cmd_SetResult(startMailProgram(subject, {}) ? 1 : 0);
}

void Mail_InstallActions() {
    for (const int action : {kActSendMail, kActSendMail2, kActSendMail3})
        Cmd_InstallHandler(action, &Mail_SendByMailProgram);
    Cmd_InstallHandler(kActSendMailMapi, &Mail_SendBySimpleMapi);
}

const char* Api_SummaryItemKey(int index) {
    static constexpr const char* kKeys[] = {"", "title", "subject", "author", "keywords", "createtime", "comment"};
    if (index < 0 || index >= static_cast<int>(std::size(kKeys))) return nullptr;
    return kKeys[index];
}
