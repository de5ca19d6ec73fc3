// Parts of the platform layer that stand on large libraries only features
// reached later use (the network, the print server, the secret store,
// compound files) are modules of their own, loaded on first use: the
// program's start then maps and relocates none of those libraries.
//
// A module is looked for beside the running program, then in the build's
// module folder (for the tests, which run from other folders). Each
// exports one entry point, `jw_module_table`, that answers its table of
// functions for the table version the caller was built with, or null.
#pragma once

#include <string>
#include <string_view>

// The table of the module `name` (the file lib<name>.so) for `version`;
// null with the reason in *why when the module is missing, refused or of
// another version. A module is loaded once and stays loaded.
const void* L20_ModuleTable(std::string_view name, unsigned version, std::string* why);

// The same, typed: the table type names its module and version.
template <class Table>
const Table* L20_Module(std::string* why) {
    return static_cast<const Table*>(L20_ModuleTable(Table::kModule, Table::kVersion, why));
}

// The folders a module is looked for in, in order, each ending in '/'.
std::string L20_ProgramDir();
std::string L20_BuildModuleDir();
