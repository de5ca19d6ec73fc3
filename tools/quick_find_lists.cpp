// The lists of documents saved since the last index refresh, kept from
// start-up (QuickFind_CheckLists) and added to after every native save.
#include "tools/quick_find_lists.h"

#include <fstream>

#include "files/native/tools_link.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tools/writing_tools.h"

namespace {

// The list files remembered at start-up; an empty path is not kept.
struct Lists {
    std::string other;
    std::string quickFind;
};
Lists g_lists;

class ListsForSaves final : public SavedDocuments {
  public:
    void saved(const std::string& path) override { QuickFind_AddToLists(path); }
};
ListsForSaves g_listsForSaves;

void appendLine(const std::string& listPath, const std::string& path) {
    std::ofstream out(listPath, std::ios::binary | std::ios::app);
    out << QuickFind_EscapeLine(path) << '\n';
}

}  // namespace

std::string QuickFind_ListPath(const char* name) {
    return L20_GetDir(kDirProgram) + name;
}

std::string QuickFind_EscapeLine(const std::string& path) {
    std::string out;
    for (const char c : path) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string QuickFind_UnescapeLine(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            out += line[i + 1] == 'n' ? '\n' : line[i + 1];
            ++i;
        } else if (line[i] != '\r') {
            out += line[i];
        }
    }
    return out;
}

std::vector<std::string> QuickFind_ReadList(const std::string& listPath) {
    std::vector<std::string> paths;
    std::ifstream in(listPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::string path = QuickFind_UnescapeLine(line);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

void QuickFind_CheckLists() {
    g_lists = {};
    if (L20_IsSharedInstall()) return;
    const std::string other = QuickFind_ListPath(kOtherListName);
    if (L20_IsRegularFile(other.c_str())) g_lists.other = other;
    const std::string quick = QuickFind_ListPath(kQuickFindListName);
    if (!L20_IsRegularFile(quick.c_str())) {
        const int handle = L20_FileCreate(quick.c_str());
        if (handle < 0) {
            // Without the list the index simply misses later saves until
            // the next build; nothing to tell the user at start-up.
            L20_SetError(0);
            return;
        }
        L20_FileClose(handle);
    }
    g_lists.quickFind = quick;
}

void QuickFind_ForgetLists() {
    g_lists = {};
}

void QuickFind_AddToLists(const std::string& path) {
    if (L20_IsSharedInstall()) return;
    for (const std::string* list : {&g_lists.other, &g_lists.quickFind})
        if (!list->empty()) appendLine(*list, path);
}

void Tools_InstallQuickFindLists() {
    g_savedDocuments.install(&g_listsForSaves);
}
