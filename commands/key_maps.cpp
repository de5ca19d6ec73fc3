// The user's key maps: reading and writing key-map files, and the map
// chosen in the settings made the active shortcut table at start-up.
#include "commands/key_maps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// Chooses which key map supplies the active shortcuts and keeps that choice in the settings. The
// map type doubles as an index into the file list: 0 is the built-in table, 1 the user's own file,
// 2 and up the presets found in the folder. KeyMap_Load restores the choice before any list
// exists, and KeyMap_BuildFileList later matches a preset to its position. Rows are read into a
// local table first and replace the shared one only when the whole file is valid.
constexpr std::size_t kRowBytes = 12;
// A file larger than this is no key map: every action bound eight times
// with room to spare.
constexpr std::uintmax_t kMaxFileBytes = kKeyMapHeaderBytes + kRowBytes * 606 * 8 * 2;

constexpr const char* kIni = "JWDW.INI";
constexpr const char* kSection = "User Key Define";
constexpr int kBuiltInNameText = RES_TEXT(7061);
constexpr int kUserMapNameText = RES_TEXT(7062);

std::vector<KeyBinding> g_userTable;
int g_mapType = 0;
std::vector<KeyMapEntry> g_fileList;
// The preset the settings named at start-up, until the list finds it.
std::string g_startFile;
std::string g_startName;

std::string keyMapFolder() {
    return L20_GetDir(kDirData) + "jwdw/";
}

bool readWhole(const std::string& path, std::vector<std::uint8_t>* bytes) {
    return File_ReadBytes(path, kMaxFileBytes, *bytes) == 0;
}

std::string userMapName() {
    return L20_LoadResString(L20_CurrentResModule(), kUserMapNameText);
}

// The valid key-map files of the key-map folder, in the folder's order.
std::vector<KeyMapEntry> presets() {
    // A folder that cannot be opened sets ec and gives an empty range, so the result is then
    // simply an empty list.
    std::vector<KeyMapEntry> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(keyMapFolder(), ec)) {
        std::string file = e.path().filename().string();
        std::string upper = file;
        std::ranges::transform(upper, upper.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The shortest name accepted has one character before the extension, such as "A.JKM".
        if (upper.size() < 5 || !upper.ends_with(".JKM") || !e.is_regular_file(ec)) continue;
        std::vector<std::uint8_t> bytes;
        std::string name;
        // A preset without a stored name is left out because KeyMap_ReadFile could not load it: it
        // answers -1 for an empty map name.
        if (!readWhole(e.path().string(), &bytes) || !KeyMap_PeekName(bytes, &name) ||
            name.empty())
            continue;
        // Upper-cased as listed; the file is opened by the name it has.
        found.push_back({true, upper == file ? upper : file, name});
    }
    return found;
}

void writeBuiltInSettings() {
    L20_WriteIniString(kSection, "KeyMapType", "0", kIni);
    L20_WriteIniString(kSection, "KeyMapFileName", "", kIni);
    L20_WriteIniString(kSection, "KeyMapName", "", kIni);
}

}  // namespace

// Answers 1 when the rows are loaded, 0 when the file is refused or unreadable and -1 when a
// needed name is missing; on 0 and -1 the rows in use stay. It does not select the table or set
// g_mapType, which is left to the caller.
int KeyMap_ReadFile(bool fromUserDir, const std::string& file, const std::string& mapName) {
    // The user's own map is known by its file: its stored name is in the
    // language it was saved in.
    const bool ownMap = fromUserDir && file == kUserKeyMapFile;
    if (file.empty() || (mapName.empty() && !ownMap)) return -1;
    if (!KeyMap_IsPlainFileName(file)) return 0;
    const std::string path = (fromUserDir ? L20_GetDir(kDirProgram) : keyMapFolder()) + file;
    std::vector<std::uint8_t> bytes;
    std::vector<KeyBinding> rows;
    if (!readWhole(path, &bytes) || !KeyMap_ParseFile(bytes, ownMap ? "" : mapName, &rows))
        return 0;
    g_userTable = std::move(rows);
    Key_SetUserTable(g_userTable);
    return 1;
}

// Only writes the file; the new rows take effect when the map is loaded again, as by
// KeyMap_SetType(1).
int KeyMap_WriteUserFile(const std::string& mapName, std::span<const KeyBinding> rows) {
    // A map of one row would be written and then never read.
    if (rows.size() < kKeyMapMinRows || L20_IsSharedInstall()) return 0;
    const std::string path = L20_GetDir(kDirProgram) + kUserKeyMapFile;
    const std::vector<std::uint8_t> bytes = KeyMap_FileBytes(mapName, rows);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after the close, since buffered bytes may fail to reach the disk only then. A map
    // that failed part-way is removed rather than left incomplete.
    if (out) return 1;
    std::remove(path.c_str());
    return 0;
}

// Goes round by round, so every item's first binding precedes any second one: A with a1 and a2 and
// B with b1 give a1, b1, a2. Bindings past kKeyDefMaxBindings are dropped.
std::vector<KeyBinding> KeyMap_BuildTable(std::span<const KeyDefBindings> items) {
    std::vector<KeyBinding> rows;
    for (std::size_t round = 0; round < kKeyDefMaxBindings; ++round)
        for (const KeyDefBindings& item : items)
            if (!item.keptOut && item.keys.size() > round)
                rows.push_back({item.keys[round].first, item.keys[round].second, item.action});
    return rows;
}

int KeyMap_Load() {
    g_mapType = 0;
    // The built-in table is selected first, so a map that cannot be read below leaves working
    // shortcuts.
    Key_SelectTable(0, 0);
    const int type = L20_GetIniInt(kSection, "KeyMapType", 0, kIni);
    std::string file = L20_GetIniString(kSection, "KeyMapFileName", "", kIni);
    std::string name = L20_GetIniString(kSection, "KeyMapName", "", kIni);
    // KeyMap_ParseFile refuses a longer name outright, so an overlong setting is cut before the
    // comparison.
    if (name.size() > kKeyMapNameMax) name.resize(kKeyMapNameMax);
    if (type == 1 && KeyMap_ReadFile(true, kUserKeyMapFile, userMapName()) == 1) {
        g_mapType = 1;
        Key_SelectTable(1, 1);
        return 1;
    }
    if (type >= 2 && KeyMap_ReadFile(false, file, name) == 1) {
        g_mapType = type;
        g_startFile = file;
        g_startName = name;
        Key_SelectTable(type, 0);
        return 1;
    }
    // Reached for type 0 and for a map that failed to load; the settings are reset so that the
    // next start does not try that map again.
    writeBuiltInSettings();
    return 0;
}

// Also frees the rows and the list, so it belongs after the last use of either. When the list was
// never built, only the type is written, and the file and map names in the settings stay as they
// were.
void KeyMap_Save() {
    L20_WriteIniInt(kSection, "KeyMapType", g_mapType, kIni);
    if (!g_fileList.empty() && g_mapType >= 0 &&
        static_cast<std::size_t>(g_mapType) < g_fileList.size()) {
        const KeyMapEntry& entry = g_fileList[static_cast<std::size_t>(g_mapType)];
        L20_WriteIniString(kSection, "KeyMapFileName", entry.file.c_str(), kIni);
        L20_WriteIniString(kSection, "KeyMapName", entry.name.c_str(), kIni);
    }
    KeyMap_FreeTable();
    KeyMap_FreeFileList();
}

void KeyMap_FreeTable() {
    // The shortcut code is given an empty table before the rows go, so that it is not left
    // referring to freed memory.
    Key_SetUserTable({});
    g_userTable.clear();
    g_userTable.shrink_to_fit();
}

void KeyMap_FreeFileList() {
    g_fileList.clear();
}

// Does nothing while a list exists; KeyMap_FreeFileList must come first for the folder to be read
// again.
int KeyMap_BuildFileList() {
    if (!g_fileList.empty()) return 1;
    g_fileList.push_back({true, "", L20_LoadResString(L20_CurrentResModule(), kBuiltInNameText)});
    g_fileList.push_back({false, kUserKeyMapFile, userMapName()});
    for (KeyMapEntry& preset : presets()) g_fileList.push_back(std::move(preset));
    // The folder may have changed since the type was saved. If one more preset is now listed
    // ahead, a stored 2 becomes 3; the loaded rows stay, as only the number moved. Without a match
    // the built-in table takes over.
    if (g_mapType >= 2) {
        int found = 0;
        for (std::size_t i = 2; i < g_fileList.size(); ++i)
            if (g_fileList[i].file == g_startFile && g_fileList[i].name == g_startName)
                found = static_cast<int>(i);
        if (found == 0) KeyMap_SetType(0);
        g_mapType = found;
    }
    return 1;
}

const std::vector<KeyMapEntry>& KeyMap_FileList() {
    return g_fileList;
}

// Reads an entry's rows without changing the active table. Index 0 works at once, while the others
// need KeyMap_BuildFileList first; on failure rows is empty.
bool KeyMap_ReadEntryRows(std::size_t index, std::vector<KeyBinding>* rows) {
    rows->clear();
    if (index == 0) {
        rows->assign(std::begin(g_defaultKeyTable), std::end(g_defaultKeyTable));
        return true;
    }
    if (index >= g_fileList.size()) return false;
    const KeyMapEntry& entry = g_fileList[index];
    const bool own = index == 1;
    if (!KeyMap_IsPlainFileName(entry.file)) return false;
    const std::string path = (own ? L20_GetDir(kDirProgram) : keyMapFolder()) + entry.file;
    std::vector<std::uint8_t> bytes;
    return readWhole(path, &bytes) && KeyMap_ParseFile(bytes, own ? "" : entry.name, rows);
}

// Types of 2 and up need the file list: with four entries, type 4 is out of range and counts as a
// failed read.
int KeyMap_SetType(int type) {
    int read = 0;
    if (type == 1) {
        read = KeyMap_ReadFile(true, kUserKeyMapFile, userMapName());
    } else if (type >= 2 && static_cast<std::size_t>(type) < g_fileList.size()) {
        const KeyMapEntry& entry = g_fileList[static_cast<std::size_t>(type)];
        read = KeyMap_ReadFile(false, entry.file, entry.name);
    }
    // A failed read does not keep the previous map but falls back to the built-in table and
    // answers 0. Type 0 reads nothing and so cannot fail here.
    if (type != 0 && read != 1) {
        KeyMap_FreeTable();
        g_mapType = 0;
        Key_SelectTable(0, 0);
        return 0;
    }
    g_mapType = type;
    Key_SelectTable(type, 1);
    return 1;
}

// For a preset restored at start-up this is the number from the settings until
// KeyMap_BuildFileList has matched it to the list.
int KeyMap_GetType() {
    return g_mapType;
}
