#include "interop/automation/handler_support.h"

#include <algorithm>
#include <cctype>

#include "model/doc_windows.h"
#include "model/scrap.h"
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

OptionWords Dde_OptionWords(DdeArg& arg) {
    OptionWords words;
    if (arg.kind != ArgKind::String) return words;
    words.text = Dde_ArgToText(arg);
    std::ranges::transform(words.text, words.text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return words;
}
