#include "interop/automation/handler_support.h"

#include <algorithm>
#include <cctype>

#include "model/doc_windows.h"
#include "model/scrap.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"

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
