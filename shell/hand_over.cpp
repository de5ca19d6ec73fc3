/*
 * Passes the command line of a second start to the copy already running, and carries it out there.
 * The starting side tries to claim the instance, joins its arguments into lines and hands them
 * over in order. On the running side the receiver stores each line in a global atom and posts it
 * to the frame window, whose handler splits it again and opens, prints or plays through the
 * command actions. A posted atom belongs to its message, so the handler has to delete it.
 */
#include "shell/hand_over.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "commands/macros.h"
#include "files/actions/file_params.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/view_link.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/instance/atom_table.h"
#include "platform/instance/instance_link.h"
#include "print/print_jobs.h"
#include "shell/command_line.h"
#include "shell/display_calls.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/shell_basics.h"
#include "shell/startup.h"

namespace {

constexpr const char* kProgramName = "jwdw";

// The running copy may have another current directory, so a relative name would mean a different
// file there. Normalizing is purely textual: "/a/b/../c" becomes "/a/c" without looking at the
// disk. On an error the path comes back as given.
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

void complain(const char* what) {
    std::fprintf(stderr, "jwdw: %s\n", what);
}

HandOverOutcome handOver(const std::string& line) {
    switch (Instance_HandOver(line)) {
        case HandOverResult::TakenOver:
            return HandOverOutcome::TakenOver;
        case HandOverResult::NoFirstInstance:
            // The running copy ended meanwhile: this one takes its place.
            if (Instance_Claim() != InstanceRole::Second) return HandOverOutcome::RunHere;
            // Another start claimed the place in between; the line is not sent again, and this
            // counts as a failure.
            break;
        case HandOverResult::OtherUser:
            complain("the running word processor belongs to another user; nothing was handed over");
            return HandOverOutcome::Failed;
        case HandOverResult::Failed:
            break;
    }
    complain("the running word processor did not take the command line");
    return HandOverOutcome::Failed;
}

// The forwarded document as a file to open, or nothing with the pending
// error naming it.
std::optional<std::string> forwardedDocument(const std::string& argument) {
    const std::string path = Cmd_ResolveDocumentName(argument);
    if (L20_FileExists(path.c_str())) return path;
    L20_SetErrorStr(kErrNoSuchFile, path);
    return std::nullopt;
}

// Each action runs twice on one parameter block: the defaults phase fills it, then the path is put
// in and the perform phase acts on it. Setting the path first would let the defaults overwrite it.
void openForwarded(const std::string& path, const ForwardedSwitches& s) {
    if (s.templateStart) {
        TemplatePick pick;
        Cmd_Run(kActNewDocument, kPhaseDefaults, &pick);
        Params_SetText(pick.path, path);
        Cmd_Run(kActNewDocument, kPhasePerform, &pick);
        return;
    }
    FileOpenParams params;
    Cmd_Run(kActFileOpen, kPhaseDefaults, &params);
    Params_SetText(params.fileName, absolutePath(path));
    params.openWord |= kOpenAskQuestions;
    if (s.printMode != 0) Cmd_Run(kActNewDocument, kRunWithoutDialog);
    Cmd_Run(kActFileOpen, kPhasePerform, &params);
}

void printForwarded(const ForwardedSwitches& s, const std::vector<std::string>& argv,
                    bool closeAfter) {
    Shell_FlushRedraw(Interruptible::kNo);
    if (s.printMode == 1) {
        Cmd_Run(kActPrint, kRunWithoutDialog);
    } else {
        // Reads past the end give an empty string, so with five elements arg(5) is empty rather
        // than out of bounds.
        const auto arg = [&](std::size_t i) { return i < argv.size() ? argv[i] : std::string(); };
        App_PrintTo(arg(3), arg(4), arg(5));
    }
    if (closeAfter) Cmd_Run(kActFileClose, kRunWithDialog);
}

}  // namespace

HandOverOutcome App_HandOverToFirstInstance(std::span<const std::string> argv) {
    if (Instance_Claim() != InstanceRole::Second) return HandOverOutcome::RunHere;
    // One line for each document named, so that every one opens there.
    const std::vector<JoinedLine> lines = Cmd_HandOverLines(argv, [](const std::string& document) {
        return absolutePath(Cmd_ResolveDocumentName(document));
    });
    // Every line is checked before the first is sent, so one that cannot travel stops the whole
    // hand-over instead of leaving some documents opened there.
    for (const JoinedLine& line : lines) {
        if (line.failure == JoinFailure::TooLong) {
            complain("the command line is too long to hand to the running word processor");
            return HandOverOutcome::Failed;
        }
        if (line.failure == JoinFailure::Unrepresentable) {
            complain(
                "an argument holds a double quote or a control character; it cannot be handed "
                "to the running word processor");
            return HandOverOutcome::Failed;
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const HandOverOutcome outcome = handOver(lines[i].text);
        if (outcome == HandOverOutcome::TakenOver) continue;
        // The running copy ended before it took anything: this one opens it all.
        if (outcome == HandOverOutcome::RunHere && i == 0) return outcome;
        // Running here now would open the documents already taken a second time. For the Failed
        // outcome handOver has already printed its message.
        if (outcome == HandOverOutcome::RunHere)
            complain("the running word processor ended before it took every document");
        return HandOverOutcome::Failed;
    }
    return HandOverOutcome::TakenOver;
}

void App_AcceptHandOvers() {
    Instance_SetReceiver([](std::string line) { App_PostHandOver(line); });
}

void App_RefuseHandOvers() {
    // The receiver goes before the place is given up, so a line arriving in between is not posted
    // to the frame.
    Instance_SetReceiver({});
    Instance_Release();
}

void App_PostHandOver(const std::string& line) {
    HWND frame = MainWnd_Frame();
    if (!frame) return;
    if (line.empty()) {
        PostMessage(frame, kMsgSecondInstance, 0, 0);
        return;
    }
    const Atom atom = L20_GlobalAddAtom(line);
    if (atom == 0) return;
    // The message can carry only numbers, so the atom keeps the text until the frame handles it.
    // If posting fails no handler will run, and the atom is deleted here.
    if (!PostMessage(frame, kMsgSecondInstance, 1, atom)) L20_GlobalDeleteAtom(atom);
}

void MainWnd_HandleSecondInstance(WPARAM wParam, LPARAM lParam) {
    const Atom atom = static_cast<Atom>(lParam & 0xFFFF);
    HWND frame = MainWnd_Frame();
    // A modal dialog runs: the line is dropped, and so is its atom.
    if (frame && !IsWindowEnabled(frame)) {
        L20_GlobalDeleteAtom(atom);
        return;
    }
    MainWnd_ShowApplication();
    if (g_docWinList.count > 0)
        DocWnd_ActivateCurrent();
    else if (!g_curDoc)
        Doc_SetCurrent(App_ScrapDocument());

    const std::optional<std::string> text =
        wParam == 0 || atom == 0 ? std::nullopt : L20_GlobalGetAtomName(atom);
    if (!text) {
        Cmd_Run(kActNewDocument, kRunWithoutDialog);
        return;
    }
    // The text and its arguments are copies, so the atom can be deleted before printing and the
    // macro, which still use them.
    const std::vector<std::string> argv = Cmd_SplitLine(*text, kProgramName);
    // Zero means that no document is named.
    const int doc = Cmd_FindDocumentArgument(argv);
    const ForwardedSwitches s = MainWnd_ParseForwardedSwitches(argv);
    bool opened = false;  // a named document that is missing is neither printed nor closed
    if (doc) {
        if (const auto path = forwardedDocument(argv[doc])) {
            openForwarded(*path, s);
            opened = true;
        }
    } else if (s.templateStart) {
        Cmd_Run(kActNewDocument, kRunWithDialog);
    } else if (s.pickList) {
        Cmd_Run(kActFilePickList, kRunWithDialog);
    }
    L20_GlobalDeleteAtom(atom);
    // With a print switch but no document named, the current document is printed and stays open;
    // one opened for this line is closed afterwards.
    if (s.printMode != 0 && (doc == 0 || opened)) printForwarded(s, argv, opened);
    if (s.playMacro && g_docWinList.count > 0) Macro_PlayFile(nullptr, s.macroPath);
}
