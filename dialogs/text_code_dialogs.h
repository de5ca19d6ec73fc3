// The dialogs that ask in which character code a file is read or written
// when the program cannot tell by itself (text files being opened, HTML
// files being opened or saved), and the two clipboard dialogs: the code of
// copied or pasted text, and how to paste.
#pragma once

#include <cstdint>
#include <string>

#include "files/actions/file_params.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/window.h"

// Templates.
inline constexpr int kDlgTextCodeOpen = RES_DIALOG(537);
inline constexpr int kDlgPasteType = RES_DIALOG(572);
inline constexpr int kDlgHtmlCode = RES_DIALOG(663);
inline constexpr int kDlgTextCodeSave = RES_DIALOG(664);
inline constexpr int kDlgPasteCode = RES_DIALOG(666);

// Controls of the code dialogs.
inline constexpr int kTcKindText = 100;     // "ASC": a paragraph per line
inline constexpr int kTcKindRejoin = 101;   // "TYP": wrapped lines rejoined
inline constexpr int kTcFirstCode = 110;    // 110..118, see DlgTextCode_IdFromName
inline constexpr int kTcCodeEnglish = 113;  // the system's code: tag "ENG/"
inline constexpr int kTcLastCode = 119;
inline constexpr int kTcFileName = 122;
inline constexpr int kTcNote = 123;  // another code the file may be in
// Controls of the paste-type dialog.
inline constexpr int kPtLinear = 1001;
inline constexpr int kPtColumn = 1002;

// The code dialogs read the format tag of the record (or the last tag
// chosen in any of them, "OpenSaveAs"/"CodeType" of "JWDW.INI") and, on
// OK, write the chosen one back there and into the record. 1 on OK, 0 on
// Cancel.
// The text dialog shows `note` below its choices (empty: nothing).
int DlgTextCodeOpen_Run(HWND owner, FileOpenParams* record, const std::string& note = {});
int DlgHtmlCode_Run(HWND owner, FileOpenParams* record);
int DlgTextCodeSave_Run(HWND owner, FileOpenParams* record);
// The code of copied or pasted text (a text-code number). 1 on OK.
int DlgPasteCode_Run(HWND owner, std::int32_t* code);
// 0 paste as a linear block, 1 as a column block. 1 on OK.
int DlgPasteType_Run(HWND owner, std::int32_t* value);

// The code radio of a code name (anything unknown is radio 110), and the
// name of a code radio.
int DlgTextCode_IdFromName(const std::string& name);
std::string DlgTextCode_AppendCodeName(const std::string& prefix, int radio);
// The tag a code dialog starts on when the record has none.
std::string DlgTextCode_SavedTag();
