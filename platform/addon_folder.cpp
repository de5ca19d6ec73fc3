/*
 * Joins a plain file name to the add-on folder's path and opens that library.
 */
#include "platform/addon_folder.h"

#include "platform/shared_library.h"

#ifndef JWDW_ADDON_DIR
// A build may set another folder, with or without the ending slash.
#define JWDW_ADDON_DIR "/usr/lib/jwdw/addons/"
#endif

std::string L20_AddOnDir() {
    std::string dir = JWDW_ADDON_DIR;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

void* L20_LoadAddOn(std::string_view fileName) {
    if (fileName.empty() || fileName.find('/') != std::string_view::npos || fileName == "." ||
        fileName == "..")
        return nullptr;
    return Lib_Open(L20_AddOnDir() + std::string(fileName), nullptr);
}
