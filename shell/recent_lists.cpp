/*
 * Holds the recent files, recent templates and template folders in memory and moves them to and
 * from the INI file. A LazyList is filled when a function first needs it; later calls work on that
 * same list until Mru_SaveAll writes what was loaded and drops it. The folder list also depends on
 * g_langType, which picks its INI section and so has to be settled before folders are read or
 * written. Two adapter objects near the end give the file actions and the template gallery access
 * to these same lists, so a change made through one route shows in the other.
 */
#include "shell/recent_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "dialogs/template_gallery.h"
#include "files/actions/shell_link.h"
#include "files/preview/file_summary.h"
#include "platform/ini_access.h"
#include "platform/resources/res_module.h"
#include "platform/utf8_cut.h"
#include "shell/config.h"
#include "shell/menus.h"

// Paths are UTF-8 in memory and in the INI file alike, so the code-page
// conversions of the lists' original form have nothing to do here.

namespace {

constexpr const char* kRecentFilesSection = "Recently Used Files 97";
constexpr const char* kRecentTemplatesSection = "Recently Used Templates 97";
constexpr const char* kGenericDirSection = "Template Directories";
// The index is the template language type, so the order must stay in step with the numbers 0 to 4
// that g_langType takes.
constexpr const char* kLangDirSections[] = {
    "Template Directories 97 KOR", "Template Directories 97 ENG", "Template Directories 97 JPN",
    "Template Directories 97 CHN", "Template Directories 97 TWN"};
constexpr const char* kTemplateSection = "Template";
constexpr const char* kLangTypeKey = "CurrentTemplateLangType";
constexpr const char* kLastCategoryKey = "LastCategory";
constexpr std::size_t kLastCategoryBytes = 120;
// The category of the templates the program ships, per template language
// that has any: its folder under the shipped templates and its text.
struct ShippedCategory {
    const char* folder;
    const char* description;
};
// Indexed by language type as well: 0 finds "ko" and 1 finds "en". loadDirs compares the type with
// the array's size, so types 2 to 4 get no shipped category, and a new entry has to stand at the
// place of its type.
constexpr ShippedCategory kShippedCategories[] = {{"ko", "기본 서식"}, {"en", "Basic templates"}};
constexpr std::size_t kSummaryDescriptionChars = 24;

// A list read on first use; `tried` keeps a list that could not be made
// from being read again.
struct LazyList {
    StrListPtr list;
    bool tried = false;
};

LazyList g_files;
LazyList g_templates;
LazyList g_dirs;
// Stays -1 until Config_TemplateLangInit asks the INI file or Config_TemplateLangSet chooses a
// type; the folder section follows from it.
int g_langType = -1;

std::string cutBytes(std::string text, std::size_t maxBytes) {
    text.resize(Utf8_CutLength(text, maxBytes));
    return text;
}

// The first n characters of a UTF-8 text.
std::string cutChars(const std::string& text, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size() && chars < n; ++chars) {
        // One round passes a lead byte and then its continuation bytes, those of the form
        // 10xxxxxx. For "한글" and n = 1, `at` goes to 1 and on to 3, which leaves "한".
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
}

std::string iniText(const char* section, const std::string& key, std::size_t bytes) {
    std::string value = L20_GetIniString(section, key, "", std::string(kConfigFile));
    // The byte limits count an ending zero, so a limit of 260 keeps at most 259 bytes of text.
    return cutBytes(std::move(value), bytes - 1);
}

std::string entryText(std::string_view path, std::string_view description) {
    std::string text(path);
    if (!description.empty()) text += "\t" + std::string(description);
    // The limit covers path, tab and description together. As the path stands first, a text that
    // is too long loses the end of its description before anything of the path.
    return cutBytes(std::move(text), kRecentEntryBytes - 1);
}

void loadRecent(LazyList& lazy, const char* section) {
    if (lazy.tried) return;
    // Set before the reading, so a failure below is remembered too. The list then stays null, and
    // saveRecent leaves the stored entries as they are instead of replacing them with a half-read
    // list.
    lazy.tried = true;
    StrListPtr list = L20_StrListNew();
    if (!list) return;
    for (int i = 0; i < kRecentCapacity; ++i) {
        const std::string path = iniText(section, "File" + std::to_string(i), kRecentPathBytes);
        // The first empty path ends the list; entries after a gap are not seen.
        if (path.empty()) break;
        const std::string description =
            iniText(section, "Description" + std::to_string(i), kRecentEntryBytes - path.size());
        if (L20_StrListAdd(list.get(), entryText(path, description)) < 0) return;
    }
    lazy.list = std::move(list);
}

void saveRecent(LazyList& lazy, const char* section) {
    if (!lazy.list) return;
    const StrList* list = lazy.list.get();
    // All sixteen slots are written, the ones past the end as empty texts. Otherwise a list that
    // shrank from 5 entries to 3 would find its old File3 and File4 again at the next reading.
    for (int i = 0; i < kRecentCapacity; ++i) {
        const bool exists = i < L20_StrListCount(list);
        const std::string path(exists ? L20_StrListGetColumn(list, i, 0) : "");
        const std::string description(exists ? L20_StrListGetColumn(list, i, 1) : "");
        L20_WriteIniString(section, ("File" + std::to_string(i)).c_str(), path.c_str(),
                           kConfigFile);
        L20_WriteIniString(section, ("Description" + std::to_string(i)).c_str(),
                           description.c_str(), kConfigFile);
    }
    L20_StrListFree(lazy.list);
    // Lets the next use read the list from the INI file again.
    lazy.tried = false;
}

void addRecent(LazyList& lazy, const char* section, const std::string& path,
               const char* description) {
    loadRecent(lazy, section);
    StrList* list = lazy.list.get();
    if (!list) return;
    // Only a null description asks the file for its title, and only that title is cut to 24
    // characters. An empty description is a given one and stays empty.
    std::string text = description ? description : DocFile_SummaryTitleText(path);
    if (!description) text = cutChars(text, kSummaryDescriptionChars);
    // File names differ by case here: only the very same name is the same
    // file.
    for (int i = 0; i < L20_StrListCount(list); ++i)
        if (L20_StrListGetColumn(list, i, 0) == std::string_view(path)) {
            // The removal shifts the later entries, so the loop must not go on with the old index.
            L20_StrListRemove(list, i);
            break;
        }
    // When the insertion fails, the old entry may already be gone. The list is dropped while
    // `tried` stays set, so this incomplete state is not written over the stored one.
    if (L20_StrListInsert(list, 0, entryText(path, text)) < 0) {
        L20_StrListFree(lazy.list);
        return;
    }
    // Trimming comes after the insertion: a new path in a full list makes 17 entries and the
    // oldest goes, while a path that only moved up makes 16 again and nothing is lost.
    while (L20_StrListCount(list) > kRecentCapacity)
        L20_StrListRemove(list, L20_StrListCount(list) - 1);
}

// The output is set in both cases, so a caller never keeps an older path after a 0.
int getPath(LazyList& lazy, const char* section, int n, std::string* path) {
    loadRecent(lazy, section);
    const StrList* list = lazy.list.get();
    const bool exists = list && n >= 0 && n < L20_StrListCount(list);
    *path = exists ? std::string(L20_StrListGetColumn(list, n, 0)) : std::string();
    return exists ? 1 : 0;
}

// ---- Template folders ------------------------------------------------------------------

int languageEditionCountry() {
    // Of the two results, 1 makes Config_TemplateLangInit fall back to type 1, and 82 takes its
    // default branch to type 0.
    return Res_GetLanguage() == ResLanguage::English ? 1 : 82;
}

const char* dirSection(int type) {
    // A type outside 0 to 4, be it 5 or an odd number from the INI file, lands in the generic
    // section instead of past the array.
    return type >= 0 && type < 5 ? kLangDirSections[type] : kGenericDirSection;
}

// 1 when the section held any entry; the entries go into list.
int readDirs(const char* section, StrList* list) {
    int read = 0;
    for (int i = 0;; ++i) {
        const std::string path = iniText(section, "Path" + std::to_string(i), kRecentPathBytes);
        // There is no fixed number of folders; the first empty path is the end mark that
        // Config_TemplateDirSave writes.
        if (path.empty()) break;
        const std::string description =
            iniText(section, "Description" + std::to_string(i), kRecentPathBytes);
        // -1 is kept apart from 0, since 0 sends loadDirs on to the next source while a failure
        // must end the loading.
        if (L20_StrListAdd(list, path + "\t" + description) < 0) return -1;
        read = 1;
    }
    return read;
}

// The folder of the templates the program ships: JWDW_TEMPLATE_DIR, else
// the one the build made.
std::string shippedTemplateFolder() {
    const char* value = std::getenv("JWDW_TEMPLATE_DIR");
    // A variable that is set but empty counts as not set.
    std::string folder = value && *value ? value : JWDW_DEFAULT_TEMPLATE_DIR;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void loadDirs() {
    if (g_dirs.tried) return;
    g_dirs.tried = true;
    // Must come before dirSection below, which would take the generic section for a type of -1.
    Config_TemplateLangInit();
    StrListPtr list = L20_StrListNew();
    if (!list) return;
    int read = readDirs(dirSection(g_langType), list.get());
    // An empty language section shows the generic entries; they are
    // written back under the language's own section.
    if (read == 0) read = readDirs(kGenericDirSection, list.get());
    // The half-filled list goes with its local pointer, and g_dirs.list stays null.
    if (read < 0) return;
    // With no category at all, the language's shipped templates are one.
    if (read == 0 && g_langType >= 0 &&
        g_langType < static_cast<int>(std::size(kShippedCategories))) {
        const ShippedCategory& c = kShippedCategories[g_langType];
        const std::string path = shippedTemplateFolder() + c.folder + "/*.jwt";
        if (L20_StrListAdd(list.get(), path + "\t" + c.description) < 0) return;
    }
    g_dirs.list = std::move(list);
}

std::string folderOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    std::string folder(slash == std::string_view::npos ? "" : path.substr(0, slash + 1));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// ---- Recent files and templates ------------------------------------------------------------

void Mru_AddFile(const std::string& path, const char* description) {
    addRecent(g_files, kRecentFilesSection, path, description);
}

void Mru_AddTemplate(const std::string& path, const char* description) {
    addRecent(g_templates, kRecentTemplatesSection, path, description);
}

void Mru_RemoveFile(int n) {
    loadRecent(g_files, kRecentFilesSection);
    L20_StrListRemove(g_files.list.get(), n);
}

void Mru_RemoveTemplate(int n) {
    loadRecent(g_templates, kRecentTemplatesSection);
    L20_StrListRemove(g_templates.list.get(), n);
}

StrListPtr Mru_CopyFileList() {
    return L20_StrListDup(Mru_GetFileList());
}

StrListPtr Mru_CopyTemplateList() {
    return L20_StrListDup(Mru_GetTemplateList());
}

// The list still belongs to this code. Mru_SaveAll frees it, so a caller that needs the entries
// for longer takes Mru_CopyFileList.
const StrList* Mru_GetFileList() {
    loadRecent(g_files, kRecentFilesSection);
    return g_files.list.get();
}

const StrList* Mru_GetTemplateList() {
    loadRecent(g_templates, kRecentTemplatesSection);
    return g_templates.list.get();
}

int Mru_GetFile(int n, std::string* path) {
    return getPath(g_files, kRecentFilesSection, n, path);
}

int Mru_GetTemplate(int n, std::string* path) {
    return getPath(g_templates, kRecentTemplatesSection, n, path);
}

void Mru_SaveAll() {
    saveRecent(g_files, kRecentFilesSection);
    saveRecent(g_templates, kRecentTemplatesSection);
    // A folder list that was never loaded is not written, and its section stays untouched. The
    // saving must precede the free below.
    if (g_dirs.list) Config_TemplateDirSave(g_dirs.list.get());
    L20_StrListFree(g_dirs.list);
    g_dirs.tried = false;
}

// ---- Template folders ------------------------------------------------------------------

void Config_TemplateLangInit() {
    if (g_langType != -1) return;
    int fallback = 0;
    switch (languageEditionCountry()) {
        case 1:
            fallback = 1;
            break;
        case 81:
            fallback = 2;
            break;
        case 86:
            fallback = 3;
            break;
        case 886:
            fallback = 4;
            break;
        default:
            break;
    }
    // The stored number is taken without a range check; dirSection and loadDirs cope with numbers
    // outside their arrays.
    g_langType = L20_GetIniInt(kTemplateSection, kLangTypeKey, fallback, kConfigFile);
}

int Config_TemplateLangType() {
    return g_langType;
}

int Config_TemplateLangSet(int type) {
    // Folder changes not yet saved go with the old list, so they have to be saved before the
    // language is switched.
    L20_StrListFree(g_dirs.list);
    g_dirs.tried = false;
    // Type 5 is not accepted here: it becomes 0, like other numbers out of range. The choice
    // reaches the INI file only through Config_TemplateDirSave.
    g_langType = type >= 0 && type <= 4 ? type : 0;
    loadDirs();
    return g_dirs.list ? 1 : 0;
}

std::string Config_TemplateDirSection() {
    Config_TemplateLangInit();
    return dirSection(g_langType);
}

StrListPtr Config_TemplateDirCopyList() {
    return L20_StrListDup(Config_TemplateDirList());
}

const StrList* Config_TemplateDirList() {
    loadDirs();
    return g_dirs.list.get();
}

int Config_TemplateDirDisplayList(StrList* list) {
    const StrList* dirs = Config_TemplateDirList();
    if (!dirs || !list) return 0;
    for (int i = 0; i < L20_StrListCount(dirs); ++i) {
        const std::string text = folderOf(L20_StrListGetColumn(dirs, i, 0)) + "\t" +
                                 std::string(L20_StrListGetColumn(dirs, i, 1));
        // On a failure, the entries added so far remain in the caller's list.
        if (L20_StrListAdd(list, text) < 0) return 0;
    }
    return 1;
}

int Config_TemplateDirInsert(int n, const std::string& path, const std::string& description) {
    loadDirs();
    StrList* list = g_dirs.list.get();
    // n may equal the count, which appends; Config_TemplateDirReplace has to refuse that same n.
    if (!list || n < 0 || n > L20_StrListCount(list)) return 0;
    return L20_StrListInsert(list, n, path + "\t" + description) >= 0 ? 1 : 0;
}

int Config_TemplateDirReplace(int n, const std::string& path, const std::string& description) {
    loadDirs();
    StrList* list = g_dirs.list.get();
    if (!list || n < 0 || n >= L20_StrListCount(list)) return 0;
    return L20_StrListSet(list, n, path + "\t" + description);
}

int Config_TemplateDirRemove(int n) {
    loadDirs();
    return L20_StrListRemove(g_dirs.list.get(), n);
}

void Config_TemplateDirSave(const StrList* list) {
    Config_TemplateLangInit();
    const char* section = dirSection(g_langType);
    const int count = L20_StrListCount(list);
    // Runs one step past the last entry to write an empty pair as the end mark. Two folders write
    // Path0, Path1 and an empty Path2; an older Path3 may remain, but readDirs stops before it.
    // When the list grows to three, Path3 is the one emptied.
    for (int i = 0; i <= count; ++i) {
        const std::string path(i < count ? L20_StrListGetColumn(list, i, 0) : "");
        const std::string description(i < count ? L20_StrListGetColumn(list, i, 1) : "");
        L20_WriteIniString(section, ("Path" + std::to_string(i)).c_str(), path.c_str(),
                           kConfigFile);
        L20_WriteIniString(section, ("Description" + std::to_string(i)).c_str(),
                           description.c_str(), kConfigFile);
    }
    // Stored with the folders so that the next start opens the same language.
    L20_WriteIniInt(kTemplateSection, kLangTypeKey, g_langType, kConfigFile);
}

namespace {

// The file actions' recent lists. A file opened, saved or removed shows in
// the File menu at once, not only at the next start.
class ShellRecentFiles final : public RecentFiles {
  public:
    void addFile(const std::string& path, const char* description) override {
        Mru_AddFile(path, description);
        Menu_FillRecentFiles();
    }
    void addTemplate(const std::string& path, const char* description) override {
        Mru_AddTemplate(path, description);
    }
    std::vector<std::pair<std::string, std::string>> files() override {
        // Copies the texts, so the result stays valid when the list is changed or freed later.
        std::vector<std::pair<std::string, std::string>> out;
        const StrList* list = Mru_GetFileList();
        for (int i = 0; i < L20_StrListCount(list); ++i)
            out.emplace_back(L20_StrListGetColumn(list, i, 0), L20_StrListGetColumn(list, i, 1));
        return out;
    }
    void removeFile(int n) override {
        Mru_RemoveFile(n);
        Menu_FillRecentFiles();
    }
};
ShellRecentFiles g_shellRecentFiles;

TemplateList listOf(const StrList* list) {
    TemplateList out;
    for (int i = 0; i < L20_StrListCount(list); ++i)
        out.push_back({std::string(L20_StrListGetColumn(list, i, 0)),
                       std::string(L20_StrListGetColumn(list, i, 1))});
    return out;
}

// The gallery's lists: the recent templates and the categories of the
// current template language, kept in "JWDW.INI".
class ShellTemplateLists final : public TemplateLists {
  public:
    TemplateList recent() override { return listOf(Mru_GetTemplateList()); }
    void removeRecent(int n) override { Mru_RemoveTemplate(n); }
    int language() override {
        Config_TemplateLangInit();
        return Config_TemplateLangType();
    }
    bool setLanguage(int language) override { return Config_TemplateLangSet(language) != 0; }
    TemplateList categories() override { return listOf(Config_TemplateDirList()); }
    void saveCategories(const TemplateList& list) override {
        // The new list is built completely first; if that fails, the current categories are still
        // untouched.
        StrListPtr kept = L20_StrListNew();
        if (!kept) return;
        for (const TemplateListEntry& e : list)
            if (L20_StrListAdd(kept.get(), e.path + "\t" + e.description) < 0) return;
        // The next reading takes the saved list, shorter ones included.
        for (int i = L20_StrListCount(Config_TemplateDirList()) - 1; i >= 0; --i)
            Config_TemplateDirRemove(i);
        // Refills the list in memory as well, so that later readings and Mru_SaveAll agree with
        // what is written below.
        for (int i = 0; i < L20_StrListCount(kept.get()); ++i)
            Config_TemplateDirInsert(i, std::string(L20_StrListGetColumn(kept.get(), i, 0)),
                                     std::string(L20_StrListGetColumn(kept.get(), i, 1)));
        Config_TemplateDirSave(kept.get());
    }
    std::string lastCategory() override {
        // Kept in the section of the current language, so each language section has its own last
        // category.
        return iniText(Config_TemplateDirSection().c_str(), kLastCategoryKey, kLastCategoryBytes);
    }
    void setLastCategory(const std::string& description) override {
        L20_WriteIniString(Config_TemplateDirSection().c_str(), kLastCategoryKey,
                           cutBytes(description, kLastCategoryBytes).c_str(), kConfigFile);
    }
};
ShellTemplateLists g_shellTemplateLists;

}  // namespace

void Mru_InstallRecentFiles() {
    // Both objects are globals of this file, so the installed pointers stay valid while the
    // program runs.
    g_recentFiles.install(&g_shellRecentFiles);
    g_templateLists.install(&g_shellTemplateLists);
}

TemplateLists& Mru_TemplateLists() {
    return g_shellTemplateLists;
}
