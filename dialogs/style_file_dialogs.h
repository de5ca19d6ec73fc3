// Style files: the choosers of a file to load styles from or to save them
// to, the dialog that names the file and the description of a saved style
// set, and the gallery of the style files in the program's style folder.
#pragma once

#include <string>
#include <vector>

#include "files/actions/file_params.h"
#include "platform/ui/window.h"

// The common-dialog library's open dialog for style files ("*.sty", the
// program's folder first); path: 260 bytes in and out. Non-zero when a
// file was chosen.
int DlgUtil_AskStyleFileOpen(HWND owner, char* path);
// Its save dialog; path: 260 bytes in and out. Non-zero on OK.
int DlgUtil_AskStyleFileSave(HWND owner, char* path);

// The style-file dialog (710): the description and the file of a saved
// style set. The file always ends in ".sty" and, without a folder, lies in
// the program's folder; an existing file is replaced only when the user
// says so. 1 OK, 0 Cancel.
int DlgStyleFile_Run(HWND owner, StyleSaveParams* params);
// The path a typed name gives: ".sty" in place of any other extension,
// the program's folder for a bare name.
std::string DlgStyleFile_PathOf(const std::string& typed);

// The style gallery (707): the style files of the program's style folder
// by their descriptions, with a preview of the chosen one's styles; path
// (260 bytes) receives the chosen file (empty when none). 1 OK, 0 Cancel.
int DlgStyleGallery_Run(char* path);

// One file of the gallery: its path and description.
struct StyleGalleryEntry {
    std::string path;
    std::string description;
};
// The style files of a folder that can be read, in name order: a file that
// cannot be opened or is no style file is left out.
std::vector<StyleGalleryEntry> DlgStyleGallery_List(const std::string& folder);
// The style folder: the program's data folder and "jwdw/".
std::string DlgStyleGallery_Folder();
