// Calls the native format makes into parts of the program that are not
// built yet, or that stand above files/ (dialogs, pictures, drawings, OLE,
// page views, the writing tools). Each has the least stand-in that keeps
// the format's own behaviour right, described beside it; the subsystem that
// builds one installs its hook with Native_InstallHooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/hstring.h"

// Fonts (the UI library).
//   Font_StandIn         the face to use for a face name the program does
//                        not have. Stand-in: none (face 0, and the name is
//                        reported missing). The program installs the font
//                        service's substitution (DocFile_InstallModelHooks).
struct FaceStandIn {
    std::int32_t face = -1;  // -1: none, face 0 is used
    // The name is another name of that face, or a well-known name of a face
    // of its kind ("명조", "굴림체"): nothing is missing, so nothing is
    // reported.
    bool sameKind = false;
};
FaceStandIn Font_StandIn(int group, const std::string& name);

// Pictures and drawings.
//   Pic_IsMonochromePcx  Stand-in: 0 (no picture reader yet).
int Pic_IsMonochromePcx(const char* path);
//   DocFile_GetPictureSize  a linked picture's size in length units.
//                        Stand-in: 0 (size unknown, the stored size stays).
int DocFile_GetPictureSize(const char* name, std::int32_t* width, std::int32_t* height);
//   Pic_WriteEmbeddedFiles / Pic_ReadEmbeddedFile  trailing block 1.
//                        Stand-in: nothing written; a block read is kept
//                        in the stash so that it survives the next save.
//   Ole_SaveAll / Ole_LoadAll  block 2. Stand-in: as block 1.
//   Slide_WriteSettings / Slide_ReadSettings  block 4. Stand-in: as block 1.
//   Link_WriteBlock / Link_ReadBlock  block 3 (the document's hyperlinks).
//                        Stand-in: as block 1.
//   Ext_WriteBlocks / Ext_ReadBlock  blocks 0x100 (extension objects).
//                        Stand-in: nothing written; skipped on reading.
//   Field_WriteNameBlock / Field_ReadNameBlock  block 0x101. Stand-in: as
//                        0x100.
// These owners are not built; their blocks are handled by the trailer.
//   Pic_ReadEmbeddedFile's pictures still waiting for data at the end of a
//                        load (warning 0x200000E2). Stand-in: no warning;
//                        pictures keep their source kind.

// Bookmarks, cross references and fields of the document model.
//   Mark_BlockSize / Mark_WriteBlock, Mark_XrefBlockSize / Mark_XrefWriteBlock
//                        records 1 and 2 of the extra block. Stand-in: not
//                        written (the document keeps no lists yet); on
//                        reading they are skipped, as the lists are rebuilt
//                        from the controls in the text.
//   Mark_AddToList / Mark_XrefAddTarget  a bookmark or target read with
//                        the text joins the document's list. Stand-in:
//                        nothing (the controls keep their data).
//   Field_Serialize      a field's file form. Stand-in: our own record
//                        (control_records.cpp): a 46-byte head with the
//                        lengths of its three texts and data, then them.

// Drawing templates.
//   DocFile_WriteControlToStream / DocFile_ReadControlFromStream  one
//                        picture control on a memory stream. Not built:
//                        their only caller, the drawing templates, is not.

// File locks and the other file actions.
//   FChk_Refresh / FChk_Relock around a save by tag. Stand-in: no lock is
//                        kept (the lock library is not built).

// Hyperlink targets: relative to the document's folder in the file.
//   Link_PathRelative / Link_PathAbsolute  Stand-ins: the path unchanged.
void Link_PathRelative(char* path, std::size_t size);
void Link_PathAbsolute(char* path, std::size_t size);

// Page views.
//   Preview_RenderFirstPage  the first page as a small device-independent
//                        bitmap file's bytes; empty when none. Stand-in:
//                        empty (the tail then holds only the preview text).
std::vector<std::uint8_t> Preview_RenderFirstPage();

// Dialogs and questions.
//   Dlg_AskPassword      asks for a document's password; false when the
//                        user cancels. Stand-in: cancelled.
bool Dlg_AskPassword(const std::string& path, HString* password);
//   Dlg_AskOverwrite     may an existing file be replaced? Stand-in: no.
bool Dlg_AskOverwrite(const std::string& path);

// The writing tools and the file locks.
//   QuickFind_AddToLists  Stand-in: nothing.
void QuickFind_AddToLists(const std::string& path);

// Readers of other formats (the open dispatcher's next tests).
//   Merge_DataFileIsSupported, Wks_IsWorksheet, Conv_Detect  Stand-ins: 0.
//   TextFile_InsertByTag  Stand-in: 0 with error 0x20000041 (no reader).
int Merge_DataFileIsSupported(const std::string& path);
int Wks_IsWorksheet(const std::string& path);
int Conv_Detect(const std::string& path, std::string* description, int* kind);
int TextFile_InsertByTag(const std::string& path, const std::string& tag, int kind);

struct NativeHooks {
    std::function<FaceStandIn(int, const std::string&)> fontStandIn;
    std::function<int(const char*, std::int32_t*, std::int32_t*)> pictureSize;
    std::function<std::vector<std::uint8_t>()> renderPreview;
    std::function<bool(const std::string&, HString*)> askPassword;
    std::function<bool(const std::string&)> askOverwrite;
    std::function<void(const std::string&)> quickFindAdd;
    std::function<int(const std::string&, const std::string&, int)> textInsert;
};
void Native_InstallHooks(NativeHooks hooks);
NativeHooks& Native_Hooks();
