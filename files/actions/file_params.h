// The parameter records of the file actions, as the dispatcher hands them
// over (zeroed memory of the stored size): plain fixed-size records.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/hstring.h"

// Actions.
inline constexpr int kActMoveDocBegin = 11;
inline constexpr int kActFileNew = 84;
inline constexpr int kActFileOpen = 85;
inline constexpr int kActFileClose = 86;
inline constexpr int kActFileSave = 87;
inline constexpr int kActFileSaveAs = 88;
inline constexpr int kActDocSummary = 89;
inline constexpr int kActChangePassword = 91;
inline constexpr int kActQuit = 94;
inline constexpr int kActStyleLoad = 138;
inline constexpr int kActStyleSave = 139;
inline constexpr int kActFileBlockRead = 192;
inline constexpr int kActFilePickList = 193;
inline constexpr int kActFindDocuments = 247;
inline constexpr int kActMultiDocPrint = 277;
inline constexpr int kActNewWindow = 437;
inline constexpr int kActNewReplace = 438;
inline constexpr int kActNewFromGallery = 559;
inline constexpr int kActAutoSaveRecover = 580;

inline constexpr std::size_t kOpenNameBytes = 2048;
inline constexpr std::size_t kPathBytes = 260;
inline constexpr std::size_t kTagBytes = 20;

// Option bits of FileOpenParams.
enum OpenOption : std::int32_t {
    kOpenUnbound = 0x1,        // no lock, an untitled window, no recent-list entry
    kOpenNewWindow = 0x4,      // window bits 2-3: 1 a new window
    kOpenCurrentWindow = 0x8,  // 2 the current window, re-initialised
    kOpenWindowBits = 0xC,
    kOpenFromDialog = 0x20,  // the name came from the dialog and is complete
};
// Bits of the open word.
enum OpenWord : std::int32_t {
    kOpenReadOnly = 0x1,
    kOpenMoveToStart = 0x4,
    kOpenInUseReadOnly = 0x200,  // held by someone else: read-only without a question
    kOpenPresetPassword = 0x2000,
    // The user named the file outside the dialog (the command line, a
    // second start): the dialog's questions are asked all the same, so that
    // a file in use is offered read-only instead of refused.
    kOpenAskQuestions = 0x4000,
};

// Actions 85, 192 and 193 (2084 bytes).
struct FileOpenParams {
    char
        fileName[kOpenNameBytes];  // one path, or a folder then names, each zero-ended, then a zero
    std::int32_t options;
    char formatTag[kTagBytes];
    std::int32_t directOpen;
    std::int32_t openWord;
    std::int32_t recentTab;
};
static_assert(sizeof(FileOpenParams) == 2084);

// Actions 87 and 88 (288 bytes).
struct FileSaveParams {
    char fileName[kPathBytes];
    std::int32_t optionWord;
    char formatTag[kTagBytes];
    std::int32_t overwriteMode;
};
static_assert(sizeof(FileSaveParams) == 288);

// Action 559 (264 bytes).
struct TemplatePick {
    char path[kPathBytes];
    std::int32_t windowBits;
};
static_assert(sizeof(TemplatePick) == 264);

// Action 138 (260 bytes) and 139 (372 bytes).
struct StyleLoadParams {
    char path[kPathBytes];
};
inline constexpr int kStyleDescriptionUnits = 56;
struct StyleSaveParams {
    char path[kPathBytes];
    HChar description[kStyleDescriptionUnits];
};
static_assert(sizeof(StyleSaveParams) == 372);

// Action 91 (88 bytes): the new password, a zero-ended 16-bit text. The
// action wipes it once it is done with it.
struct PasswordParams {
    HChar text[44];
};
static_assert(sizeof(PasswordParams) == 88);

// Action 86 (8 bytes) and 94 (4 bytes).
struct CloseParams {
    std::int32_t saveRequested;
    std::int32_t quit;
};
struct QuitParams {
    std::int32_t saveMode;  // 0 save nothing, 1 save each, 2 ask for each; -1 stop
};

// Copies text into a fixed field, cut at a character boundary, zero-ended.
template <std::size_t N>
void Params_SetText(char (&field)[N], std::string_view text) {
    std::size_t n = std::min(text.size(), N - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}
template <std::size_t N>
std::string Params_Text(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}
