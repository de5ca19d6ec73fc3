// The text sources of the resource bundle: one folder per language under
// data/resources/ (ko/, en/), each with texts.txt, menus.txt, dialogs.txt
// and bitmaps.txt (all optional), in the formats data/resources/README.md
// describes. Used by the bundle compiler and its tests only.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/res_bundle.h"

struct SourcePlace {
    std::string file;
    int line = 0;
};

// One language as read from its sources, with the place each resource was
// given, for the messages of the checks.
struct SourceTable {
    ResTable table;
    std::array<std::map<int, SourcePlace>, kResKindCount> places;

    const std::map<int, SourcePlace>& placesOf(ResKind kind) const {
        return places[static_cast<std::size_t>(kind)];
    }
};

// Faults found, each "file:line: what is wrong".
using Diagnostics = std::vector<std::string>;

// The parsers of the four source files. `name` is the file's name in the
// messages. Each stops at the first fault of its file, records it and
// answers false.
bool ResSource_ParseTexts(std::string_view contents, const std::string& name, SourceTable& out,
                          Diagnostics& faults);
bool ResSource_ParseMenus(std::string_view contents, const std::string& name, SourceTable& out,
                          Diagnostics& faults);
bool ResSource_ParseDialogs(std::string_view contents, const std::string& name, SourceTable& out,
                            Diagnostics& faults);
// Bitmap paths are relative to `root`, the folder holding the languages.
bool ResSource_ParseBitmaps(std::string_view contents, const std::string& name,
                            const std::string& root, SourceTable& out, Diagnostics& faults);

// Reads every source file of one language folder (root + "/" + folder).
bool ResSource_ReadLanguage(const std::string& root, std::string_view folder, SourceTable& out,
                            Diagnostics& faults);

// The folder of each language under the root.
std::string_view ResSource_LanguageFolder(ResLanguage language);
std::string_view ResSource_LanguageName(ResLanguage language);
std::string_view ResSource_KindName(ResKind kind);

// Both languages must give the same numbers of every kind, menus of the
// same shape (the same items, ids and states; the texts differ) and
// dialogs with the same controls (class and id, in order).
bool ResSource_CheckLanguagesAgree(const SourceTable& korean, const SourceTable& english,
                                   Diagnostics& faults);

// Reads both languages and checks that they agree.
bool ResSource_ReadAll(const std::string& root, std::array<SourceTable, kResLanguageCount>& out,
                       Diagnostics& faults);
