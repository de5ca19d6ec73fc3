/*
 * Carries steps the automation handlers share: keeping the current document, encoding replies,
 * sorting the errors of an open, choosing a format tag and placing the caret. RestoreCurrent must
 * be built before a handler selects a document, since its constructor notes the one current at
 * that moment; its destructor puts that one back only if it is still open. Text replies pass
 * through Dde_ClientText, which follows the command's mode, and Dde_ReplyText adds the terminator
 * before storing them.
 */
#include "interop/automation/handler_support.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "files/open_dispatch.h"
#include "files/text/text_file.h"
#include "interop/automation/command_text.h"
#include "layout/edit/caret.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/scrap.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"

namespace {
constexpr int kActMoveToPosition = 589;
}  // namespace

// Only compares the pointer and never reads through it, so it can be asked about a document that
// has since been closed.
bool Dde_IsOpenDocument(const Document* doc) {
    if (!doc) return false;
    if (doc == g_scrapDoc) return true;
    for (int i = 0; i < g_docWinList.count; ++i)
        if (g_docWinList.recs[i].doc == doc) return true;
    return false;
}

RestoreCurrent::RestoreCurrent() : previous_(g_curDoc) {}

RestoreCurrent::~RestoreCurrent() {
    if (Dde_IsOpenDocument(previous_)) Doc_SetCurrent(previous_);
}

std::string Dde_FirstChars(const std::string& text, std::size_t chars) {
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size() && n < chars; ++n) {
        // Steps over a lead byte, then over its continuation bytes (10xxxxxx), so no character is
        // split: one character of "é1" is two bytes.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

int Dde_ErrorOfOpen(std::uint32_t pending) {
    // The UI library's own "file not found", and the system's.
    constexpr std::uint32_t kErrLibraryFileNotFound = 0x20000041;
    if (pending == kErrTooManyWindows) return kApiNoWindow;
    if (pending == kErrLibraryFileNotFound || pending == kErrFileNotFound) return kApiNotFound;
    return kApiFailed;
}

std::string Dde_ClientText(HStringView text, TextMode mode) {
    switch (mode) {
        case TextMode::ProgramBytes:
            return Code_HStrToBytes(TextCode::Johab, text);
        case TextMode::System:
            return Code_HStrToUtf8(text);
        case TextMode::Wide:
            break;
    }
    std::string out;
    for (const HChar u : text) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return out;
}

void Dde_ReplyText(ApiCall& call, HStringView text) {
    std::string bytes = Dde_ClientText(text, call.command.mode);
    bytes.push_back('\0');
    // A 16-bit terminator needs a second zero byte. A size of 1 is the terminator alone, so an
    // empty text gets two zero bytes in every mode.
    if (call.command.mode == TextMode::Wide || bytes.size() == 1) bytes.push_back('\0');
    Dde_SetReply(call, Reply{ReplyKind::Handed, ReplyLayout::Text, 0, {bytes.begin(), bytes.end()}, {}, false});
}

OptionWords Dde_OptionWords(DdeArg& arg) {
    OptionWords words;
    if (arg.kind != ArgKind::String) return words;
    words.text = Dde_ArgToText(arg);
    std::ranges::transform(words.text, words.text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return words;
}

std::string Dde_OpenFormatTag(const std::string& given, const std::string& path) {
    if (!given.empty() && Dde_CompareNoCase(given, "ASC") != 0) return given;
    // A file of a kind the opening recognises (a document, RTF...) needs
    // no text code: guessing one reads the whole file.
    DetectResult found;
    if (given.empty() && DocFile_DetectType(path, "", &found) && !found.tag.empty())
        return found.tag;
    return TextFile_OpenTagWithoutAsking(path);
}

void Dde_MoveInCurrentText(std::int32_t para, std::int32_t index) {
    const Paragraph* first = Edit_TextFirst();
    std::int32_t last = 0;
    // The paragraphs form a ring, so the walk stops before returning to the first. Three
    // paragraphs give last = 2, and a request for paragraph 9 becomes the end of paragraph 2.
    for (const Paragraph* p = first; p && p->next != first; p = p->next) ++last;
    if (para > last) {
        para = last;
        index =
            std::numeric_limits<std::int32_t>::max();  // the action keeps it within the paragraph
    }
    MoveToPosParams to{1, para, index};
    Cmd_Execute(kActMoveToPosition, kPhasePerform, &to, 0);
}
