// The desktop registration: the entry passes desktop-file-validate with the
// program's path quoted, and the desktop names our type for a document
// that has lost its extension (the rule on the signature).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/file_types.h"

namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[1024];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        if (pclose(p) != 0) out = "FAILED: " + out;
    }
    return out;
}

TEST(FileTypesTest, TheEntryIsValidAndTheTypeIsFoundByItsSignature) {
    const fs::path share = fs::temp_directory_path() / ("jwdw-share-" + std::to_string(::getpid()));
    fs::remove_all(share);
    const std::string program = "/opt/my \"word\" $processor/jwdw";
    ASSERT_TRUE(App_WriteDesktopFiles(program, share.string()));
    const std::string entry = (share / "applications/jwdw.desktop").string();
    EXPECT_EQ(run("desktop-file-validate '" + entry + "' 2>&1"), "");
    std::ifstream in(entry);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("Exec=\"/opt/my \\\"word\\\" \\$processor/jwdw\" /n /o %F\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("/b %f"), std::string::npos);
    // A plain path stands as it is, for openers that take the first word
    // as the program; a percent sign is never a field code.
    for (const auto& [path, exec] : {std::pair<std::string, std::string>{"/opt/jwdw/bin/jwdw",
                                                                         "Exec=/opt/jwdw/bin/jwdw /n /o %F\n"},
                                     {"/opt/100%/jwdw", "Exec=/opt/100%%/jwdw /n /o %F\n"}}) {
        const std::string plain = App_DesktopEntry(path);
        EXPECT_NE(plain.find(exec), std::string::npos) << plain;
    }

    ASSERT_EQ(run("update-mime-database '" + (share / "mime").string() + "' 2>/dev/null"), "");
    const fs::path doc = share / "document-without-extension";
    std::ofstream(doc, std::ios::binary) << "JWD Document File V3.00 \x1A\x01\x02\x03\x04\x05" << std::string(200, '\0');
    std::ofstream(share / "page.jml", std::ios::binary) << "<!DOCTYPE DOVIZ SYSTEM []>\n<DOVIZ>";
    const std::string env = "XDG_DATA_HOME='" + share.string() + "' XDG_DATA_DIRS='" + share.string() +
                            ":/usr/share' ";
    EXPECT_EQ(run(env + "xdg-mime query filetype '" + doc.string() + "'"), "application/x-jwd\n");
    EXPECT_EQ(run(env + "xdg-mime query filetype '" + (share / "page.jml").string() + "'"),
              "application/x-jml\n");
    fs::remove_all(share);
}

// A template opened from the desktop starts a new document from it (/t),
// as the template gallery does; every other kind opens itself. The
// desktop takes the entry that names a type over one that handles only
// its parent, so a template goes to the templates' entry, and a template
// that also bears the native signature is still a template.
TEST(FileTypesTest, ATemplateOpenedFromTheDesktopStartsANewDocument) {
    const fs::path share =
        fs::temp_directory_path() / ("jwdw-share-t-" + std::to_string(::getpid()));
    fs::remove_all(share);
    ASSERT_TRUE(App_WriteDesktopFiles("/opt/jwdw/bin/jwdw", share.string()));
    const fs::path apps = share / "applications";
    const std::string entry = (apps / "jwdw-template.desktop").string();
    EXPECT_EQ(run("desktop-file-validate '" + entry + "' 2>&1"), "");
    std::ifstream in(entry);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("\nExec=/opt/jwdw/bin/jwdw /n /o /t %F\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=/opt/jwdw/bin/jwdw /b %f\n"), std::string::npos) << text;

    ASSERT_EQ(run("update-mime-database '" + (share / "mime").string() + "' 2>/dev/null"), "");
    ASSERT_EQ(run("update-desktop-database '" + apps.string() + "' 2>/dev/null"), "");
    const std::string env =
        "XDG_DATA_HOME='" + share.string() + "' XDG_DATA_DIRS='" + share.string() + ":/usr/share' ";
    std::ofstream(share / "letter.jwt", std::ios::binary)
        << "JWD Document File V3.00 \x1A\x01\x02\x03\x04\x05" << std::string(200, '\0');
    EXPECT_EQ(run(env + "xdg-mime query filetype '" + (share / "letter.jwt").string() + "'"),
              "application/x-jwt\n");
    struct Row {
        const char* type;
        const char* entry;
    };
    for (const Row& row : {Row{"application/x-jwt", "jwdw-template.desktop\n"},
                           Row{"application/x-jwd", "jwdw.desktop\n"},
                           Row{"application/x-jwd-form", "jwdw.desktop\n"},
                           Row{"application/x-jwd-autosave", "jwdw.desktop\n"},
                           Row{"application/x-jml", "jwdw.desktop\n"}})
        EXPECT_EQ(run(env + "xdg-mime query default " + row.type), row.entry) << row.type;
    fs::remove_all(share);
}

}  // namespace
