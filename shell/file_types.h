// The desktop's file associations of the program's document kinds. Not
// built yet: file_types_stubs.cpp.
#pragma once

#include <string>

void App_RegisterFileTypes(const std::string& programPath);
