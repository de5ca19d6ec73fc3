#include "shell/file_types.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/folders.h"

namespace {

namespace fs = std::filesystem;

// A path as a desktop entry's Exec line takes it: as it is when it holds
// none of the characters the entry's rules reserve (simple openers such as
// xdg-open's own take the first word as it stands), else quoted, with
// the characters the quoting keeps special escaped. A percent sign is
// always doubled, so that it is never taken for a field code.
std::string execArgument(const std::string& path) {
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string doubled;
    for (char c : path) {
        doubled += c;
        if (c == '%') doubled += '%';
    }
    if (doubled.find_first_of(kReserved) == std::string::npos) return doubled;
    std::string out = "\"";
    for (char c : doubled) {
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

std::string App_MimePackage() {
    // Every kind the program registers; the native kinds also by their
    // signature, so that a document without its extension is known.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-jwd">
    <comment>JWD Document</comment>
    <comment xml:lang="ko">JWD 문서</comment>
    <icon name="application-x-jwd"/>
    <magic priority="60">
      <match type="string" offset="0" value="JWD Document File V"/>
    </magic>
    <glob pattern="*.jwd"/>
  </mime-type>
  <mime-type type="application/x-jwt">
    <comment>JWD Template File</comment>
    <comment xml:lang="ko">JWD 서식 파일</comment>
    <sub-class-of type="application/x-jwd"/>
    <icon name="application-x-jwd"/>
    <glob pattern="*.jwt"/>
  </mime-type>
  <mime-type type="application/x-jwd-form">
    <comment>JWD Form File</comment>
    <comment xml:lang="ko">JWD 양식 파일</comment>
    <sub-class-of type="application/x-jwd"/>
    <icon name="application-x-jwd"/>
    <glob pattern="*.frm"/>
  </mime-type>
  <mime-type type="application/x-jwd-autosave">
    <comment>JWD AutoSave File</comment>
    <comment xml:lang="ko">JWD 자동 저장 파일</comment>
    <sub-class-of type="application/x-jwd"/>
    <icon name="application-x-jwd"/>
    <glob pattern="*.asv"/>
  </mime-type>
  <mime-type type="application/x-jml">
    <comment>JWD Markup Language File</comment>
    <comment xml:lang="ko">JWD 마크업 파일</comment>
    <sub-class-of type="text/plain"/>
    <icon name="application-x-jwd"/>
    <magic priority="60">
      <match type="string" offset="0" value="&lt;!DOCTYPE DOVIZ"/>
    </magic>
    <glob pattern="*.jml"/>
  </mime-type>
</mime-info>
)";
}

std::string App_DesktopEntry(const std::string& programPath) {
    const std::string exec = execArgument(programPath);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=jwdw\n"
           "GenericName=Word Processor\n"
           "GenericName[ko]=문서 편집기\n"
           "Comment=Korean documents\n"
           "Comment[ko]=한글 문서 편집\n"
           "Icon=jwdw\n"
           "Exec=" +
           exec +
           " /n /o %F\n"
           "Terminal=false\n"
           "Categories=Office;WordProcessor;\n"
           "MimeType=application/x-jwd;application/x-jwd-form;"
           "application/x-jwd-autosave;application/x-jml;\n"
           "Actions=Open;Print;\n"
           "\n"
           "[Desktop Action Open]\n"
           "Name=Open\n"
           "Name[ko]=열기\n"
           "Exec=" +
           exec +
           " /n /o %F\n"
           "\n"
           "[Desktop Action Print]\n"
           "Name=Print\n"
           "Name[ko]=인쇄하기\n"
           "Exec=" +
           exec + " /b %f\n";
}

std::string App_TemplateEntry(const std::string& programPath) {
    // A template opened from the desktop starts a new document from it
    // (/t), as the template gallery does, rather than opening the template
    // itself for editing; it prints as any document. Hidden from the
    // desktop's menus: it is the program's own entry for one type, named
    // apart from the main entry, which "open with" offers for templates too.
    const std::string exec = execArgument(programPath);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=jwdw (new document)\n"
           "Name[ko]=jwdw (새 문서)\n"
           "GenericName=Word Processor\n"
           "GenericName[ko]=문서 편집기\n"
           "Comment=A new document from the template\n"
           "Comment[ko]=서식 파일로 새 문서 만들기\n"
           "Icon=jwdw\n"
           "NoDisplay=true\n"
           "Exec=" +
           exec +
           " /n /o /t %F\n"
           "Terminal=false\n"
           "MimeType=application/x-jwt;\n"
           "Actions=Print;\n"
           "\n"
           "[Desktop Action Print]\n"
           "Name=Print\n"
           "Name[ko]=인쇄하기\n"
           "Exec=" +
           exec + " /b %f\n";
}

namespace {

// Written aside and moved into place: a reader never sees half of it.
bool writeWhole(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path temp = path.string() + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) return false;
    }
    fs::rename(temp, path, ec);
    return !ec;
}

// The desktop's caches, refreshed by their own tools when they are there.
void refresh(const char* tool, const fs::path& folder) {
    const std::string f = folder.string();
    if (f.find('\'') != std::string::npos) return;
    const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1 && " + tool +
                                " '" + f + "' >/dev/null 2>&1";
    static_cast<void>(std::system(command.c_str()));
}

}  // namespace

bool App_WriteDesktopFiles(const std::string& programPath, const std::string& shareDir) {
    const fs::path share = shareDir;
    if (!writeWhole(share / "applications/jwdw.desktop", App_DesktopEntry(programPath))) return false;
    if (!writeWhole(share / "applications/jwdw-template.desktop", App_TemplateEntry(programPath)))
        return false;
    if (!writeWhole(share / "mime/packages/jwdw.xml", App_MimePackage())) return false;
    // The icons from the installed data files.
    std::error_code ec;
    const fs::path data = fs::path(L20_GetDir(kDirData)) / "desktop";
    const fs::path icons = share / "icons/hicolor";
    for (const auto& [from, to] :
         {std::pair{"jwdw-64.png", "64x64/apps/jwdw.png"}, {"jwdw-48.png", "48x48/apps/jwdw.png"},
          {"jwdw-doc-64.png", "64x64/mimetypes/application-x-jwd.png"}}) {
        fs::create_directories((icons / to).parent_path(), ec);
        fs::copy_file(data / from, icons / to, fs::copy_options::overwrite_existing, ec);
    }
    return true;
}

void App_RegisterFileTypes(const std::string& programPath) {
    if (programPath.empty() || L20_IsSharedInstall()) return;
    std::error_code ec;
    const fs::path program = fs::weakly_canonical(fs::absolute(programPath, ec), ec);
    if (ec || !fs::exists(program, ec)) return;
    const std::string entry = App_DesktopEntryPath();
    if (entry.empty()) return;
    const fs::path share = fs::path(entry).parent_path().parent_path();
    if (!App_WriteDesktopFiles(program.string(), share.string())) return;
    refresh("update-mime-database", share / "mime");
    refresh("update-desktop-database", share / "applications");
}
