#include "shell/file_types.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

// A path as a desktop entry's Exec line takes it: quoted, with the
// characters the quoting keeps special escaped.
std::string execArgument(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string App_DesktopEntryPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local/share";
    } else {
        return {};
    }
    return (base / "applications" / "jwdw.desktop").string();
}

void App_RegisterFileTypes(const std::string& programPath) {
    if (programPath.empty() || L20_IsSharedInstall()) return;
    std::error_code ec;
    const fs::path program = fs::weakly_canonical(fs::absolute(programPath, ec), ec);
    if (ec || !fs::exists(program, ec)) return;
    const std::string entry = App_DesktopEntryPath();
    if (entry.empty()) return;
    fs::create_directories(fs::path(entry).parent_path(), ec);
    const std::string exec = execArgument(program.string());
    const std::string text =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=jwdw\n"
        "GenericName=Word Processor\n"
        "GenericName[ko]=문서 편집기\n"
        "Comment=Korean documents\n"
        "Exec=" +
        exec +
        " %F\n"
        "Terminal=false\n"
        "Categories=Office;WordProcessor;\n"
        "MimeType=application/x-jwd;\n"
        "Actions=Print;\n"
        "\n"
        "[Desktop Action Print]\n"
        "Name=Print\n"
        "Name[ko]=인쇄하기\n"
        "Exec=" +
        exec + " /b %f\n";
    // Written aside and moved into place: a reader never sees half of it.
    const std::string temp = entry + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return;
    }
    fs::rename(temp, entry, ec);
}
