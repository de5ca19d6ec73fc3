// The user's key maps: the user's own map ("USER.JKM" in the program's
// folder of the user) or a preset map ("*.JKM" in the key-map folder of the
// installed data) replaces the built-in shortcut table. The choice is kept
// in section "User Key Define" of "JWDW.INI".
//
// A key-map file, little-endian: the 19-byte signature "JWDW KEY MAP V1.00"
// and 0x1a, the map's name in 65 bytes (zero-ended), the name's length in
// one byte, the table's size in bytes (int32, rows x 12), then the rows
// ({first key, second key, action}, unsigned 32-bit each).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/shortcut_keys.h"

inline constexpr std::size_t kKeyMapHeaderBytes = 89;
inline constexpr std::size_t kKeyMapNameMax = 64;
// Fewer rows are not a map: the reader refuses them, so the writer does too.
inline constexpr std::size_t kKeyMapMinRows = 2;
inline constexpr const char* kUserKeyMapFile = "USER.JKM";

// What a key-map file holds: the rows when its header is sound, the name
// matches and the table holds at least two whole rows; `mapName` empty accepts any
// name. Nothing is allocated before the table's size is checked against the
// bytes the file has.
bool KeyMap_ParseFile(std::span<const std::uint8_t> bytes, std::string_view mapName,
                      std::vector<KeyBinding>* rows);
// The file of a map: header and rows.
std::vector<std::uint8_t> KeyMap_FileBytes(std::string_view mapName,
                                           std::span<const KeyBinding> rows);

// A file name the settings may name: a plain name, no folder in it, not
// "." or "..".
bool KeyMap_IsPlainFileName(std::string_view name);

// Reads a map into the user table: 1 read, 0 not readable or not matching,
// -1 when the file or the name is empty. From the user's folder or from the
// key-map folder; the user's own map needs no name, since it is stored in
// the language it was saved in.
int KeyMap_ReadFile(bool fromUserDir, const std::string& file, const std::string& mapName);
// Writes rows as the user's own map with its name; 1, or 0 when there are
// none or the file cannot be written (a partly written file is removed).
int KeyMap_WriteUserFile(const std::string& mapName, std::span<const KeyBinding> rows);

// One action's bindings as the key-definition dialog holds them.
struct KeyDefBindings {
    std::uint32_t action = 0;
    bool keptOut = false;  // never written into a user map
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
};
inline constexpr std::size_t kKeyDefMaxBindings = 8;
// The rows of a user map: in rounds, the first binding of every item, then
// every second one, and so on (at most 8); empty when no item has one.
std::vector<KeyBinding> KeyMap_BuildTable(std::span<const KeyDefBindings> items);

// The map name a sound key-map file holds; false for a file that is none.
bool KeyMap_PeekName(std::span<const std::uint8_t> bytes, std::string* name);

// The list of maps the key-definition dialog offers: entry 0 the built-in
// table, entry 1 the user's own map, then the valid "*.JKM" files of the
// key-map folder (file names upper-cased) in the order the folder lists
// them.
struct KeyMapEntry {
    bool loaded = false;  // the file was read and is valid
    std::string file;
    std::string name;
};
// Builds the list when it does not exist; the preset loaded at start-up
// gives its index as the map type (the built-in table when it is not in
// the list any more). 1 done.
int KeyMap_BuildFileList();
// The list (empty before it is built).
const std::vector<KeyMapEntry>& KeyMap_FileList();
// Makes the map of a type the active table: 0 the built-in table, 1 the
// user's own map, 2 or more the preset at that index of the list, read
// again. 1 done; 0 when its file cannot be read (the built-in table is
// then active and the type 0).
int KeyMap_SetType(int type);

// The rows of an entry of the list without making it active: the built-in
// table's, or its file's. False when the file cannot be read.
bool KeyMap_ReadEntryRows(std::size_t index, std::vector<KeyBinding>* rows);

// Start-up: reads the settings and loads the chosen map; 1 when a map other
// than the built-in table is active, else 0 (the settings are then written
// back as the built-in table's).
int KeyMap_Load();
// Exit: writes the map type and frees the table.
void KeyMap_Save();
void KeyMap_FreeTable();
void KeyMap_FreeFileList();
// 0 the built-in table, 1 the user's own map, 2 or more a preset.
int KeyMap_GetType();
