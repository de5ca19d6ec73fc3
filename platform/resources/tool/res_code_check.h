// The build-time check that every resource number the program's code uses
// (RES_TEXT, RES_MENU, RES_BITMAP, RES_DIALOG, see res_ids.h) exists in
// both languages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/tool/res_source.h"

struct ResUse {
    ResKind kind = ResKind::Text;
    int number = 0;
    SourcePlace place;
};

// Finds the uses in one file's contents: a macro name followed by an
// opening parenthesis. An argument that is not a decimal number is a
// fault: the check could not see what it names. Lines that define a macro
// are skipped, so the macros' own definitions are not uses.
void ResCheck_FindUses(std::string_view contents, const std::string& name,
                       std::vector<ResUse>& uses, Diagnostics& faults);

// The C++ files (.cpp, .h, .inc) under root/folder for each folder, in a
// stable order, leaving out every folder named "tests". A missing folder is
// skipped.
std::vector<std::string> ResCheck_ListSources(const std::string& root,
                                              const std::vector<std::string>& folders);

// Each use must name a resource of its kind in both languages; a fault
// names the use's file and line, the number and the language that lacks it.
bool ResCheck_CheckUses(const std::vector<ResUse>& uses, const SourceTable& korean,
                        const SourceTable& english, Diagnostics& faults);
