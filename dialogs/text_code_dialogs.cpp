/*
 * Runs the modal dialogs that ask for the code and layout of a text file, the code of an HTML
 * file, and the code or type of pasted text. Each run keeps its working choice in a file-scope
 * state: WM_INITDIALOG fills it, clicks change it, and only OK copies it to the caller's record.
 * The file dialogs trade in tags such as "TYP/UCS", a three-letter kind, a slash and a code name,
 * and OK also saves the tag for the next dialog whose record has none. The run helpers put the
 * former state back afterwards, so a nested run leaves the outer one intact.
 */
#include "dialogs/text_code_dialogs.h"

#include <algorithm>
#include <array>

#include "dialogs/dialog_conventions.h"
#include "platform/country.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/ui/dialogs/dialog.h"

namespace {

constexpr const char* kSection = "OpenSaveAs";
constexpr const char* kKey = "CodeType";
constexpr const char* kLoadHelp = "ASC_LOAD_HELP";
constexpr const char* kHtmlHelp = "HTML_LOAD_HELP";
constexpr const char* kPasteTypeHelp = "PASTE_TYPE_HELP";
// Counted in bytes: 27 letters, or nine syllables of three bytes.
constexpr std::size_t kShownNameChars = 27;

// The code radios (the text dialogs' and the paste dialog's).
constexpr int kKssmRadio = kTcFirstCode, kKsRadio = 111, kTwoByteRadio = 112;
// The ids from kTcFirstCode to kTcLastCode are handled as one range: checkOnly walks it and
// codeProc takes every id inside it for a code.
constexpr int kEnglishRadio = kTcCodeEnglish, kShiftJisRadio = 114, kGbRadio = 115;
constexpr int kBig5Radio = 116, kJisRadio = 117, kUcsRadio = 118, kEucJpRadio = kTcLastCode;

// Read both ways: from the name after a tag's slash to the radio, and from the radio back to the
// name.
struct CodeRadio {
    int id;
    const char* name;
};
// In the order names are recognised.
constexpr std::array<CodeRadio, 10> kCodeRadios = {{{kKssmRadio, "KSSM"},
                                                    {kKsRadio, "KS"},
                                                    {kTwoByteRadio, "2B"},
                                                    {kJisRadio, "JIS"},
                                                    {kShiftJisRadio, "SJIS"},
                                                    {kGbRadio, "GB"},
                                                    {kBig5Radio, "BF"},
                                                    {kEnglishRadio, "ENG"},
                                                    {kUcsRadio, "UCS"},
                                                    {kEucJpRadio, "EUCJP"}}};

// The paste codes: radio and text-code number.
struct PasteRadio {
    int id;
    std::int32_t code;
};
// A code radio not listed here, such as 110, is no choice for pasteCodeProc.
constexpr std::array<PasteRadio, 5> kPasteRadios = {
    {{kKsRadio, 1}, {kShiftJisRadio, 6}, {kGbRadio, 8}, {kBig5Radio, 9}, {kUcsRadio, 4}}};

// The text dialog makes ASC, TYP or ENG tags, both HTML ones make HTM tags; those two differ in
// their template and help topic.
enum class CodeDialog { kTextOpen, kHtmlOpen, kHtmlSave };

// One run of a code dialog.
struct CodeState {
    CodeDialog which = CodeDialog::kTextOpen;
    FileOpenParams* record = nullptr;
    int code = kKsRadio;
    int kind = kTcKindText;
    std::string note;  // another code the file may be in
};
// Only WM_INITDIALOG brings codeProc a pointer, so later messages find their run here.
CodeState g_code;

bool exists(HWND d, int id) {
    return GetDlgItem(d, id) != nullptr;
}

// Leaves g_code.kind as it is, so leaving English brings the earlier layout back.
void enableKinds(HWND d, bool on) {
    for (int id : {kTcKindText, kTcKindRejoin})
        if (HWND w = GetDlgItem(d, id)) EnableWindow(w, on ? TRUE : FALSE);
}

// Skips ids the template lacks, since the dialogs do not all have the same radios.
void checkOnly(HWND d, int first, int last, int id) {
    for (int k = first; k <= last; ++k)
        if (exists(d, k)) CheckDlgButton(d, k, k == id ? 1 : 0);
}

// Opening (steps 1-4): the file's name, the tag's code and kind.
void initCodeDialog(HWND d) {
    // The start of a whole path names only folders: the file's own name
    // tells the user which file is asked about.
    std::string name = Params_Text(g_code.record->fileName);
    if (const std::size_t slash = name.rfind('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    std::string shown = name.substr(0, kShownNameChars);
    // If the first byte left out is a UTF-8 continuation byte, the cut lies inside a character, so
    // bytes are dropped until it does not. A letter and nine syllables make 28 bytes: the cut
    // moves from 27 to 25, where the ninth syllable starts.
    while (!shown.empty() && shown.size() < name.size() &&
           (static_cast<unsigned char>(name[shown.size()]) & 0xC0) == 0x80)
        shown.pop_back();  // never half a character
    SetDlgItemText(d, kTcFileName, shown.c_str());
    if (exists(d, kTcNote)) SetDlgItemText(d, kTcNote, g_code.note.c_str());
    std::string tag = Params_Text(g_code.record->formatTag);
    if (tag.empty()) tag = DlgTextCode_SavedTag();
    // The length check keeps substr from throwing on a tag shorter than four bytes. "ENG/" yields
    // an empty name and so the first code, not English.
    g_code.code = DlgTextCode_IdFromName(tag.size() > 4 ? tag.substr(4) : std::string());
    const std::string kind = tag.substr(0, 3);
    g_code.kind = kind == "TYP" ? kTcKindRejoin : kTcKindText;
    // An HTML tag in the text dialog stands for no code of a text file;
    // the HTML dialogs show the HTML code it names.
    if (kind == "HTM" && g_code.which == CodeDialog::kTextOpen) {
        g_code.code = kTcCodeEnglish;
        enableKinds(d, false);
    }
    // Must come before the check below, which replaces the code of a disabled radio with KS.
    for (int id : {kShiftJisRadio, kGbRadio, kBig5Radio, kJisRadio})
        if (HWND w = GetDlgItem(d, id)) EnableWindow(w, TRUE);
    HWND chosen = GetDlgItem(d, g_code.code);
    // The fallback goes into the state, so OK without a click commits KS and not the code the tag
    // named.
    if (!chosen || !IsWindowEnabled(chosen)) g_code.code = kKsRadio;
    checkOnly(d, kTcFirstCode, kTcLastCode, g_code.code);
    checkOnly(d, kTcKindText, kTcKindRejoin, g_code.kind);
    if (HWND w = GetDlgItem(d, g_code.code)) SetFocus(w);
}

// English has a single tag whatever kind is set, and the HTML dialogs ignore the kind.
std::string chosenTag() {
    if (g_code.which != CodeDialog::kTextOpen)
        return DlgTextCode_AppendCodeName("HTM/", g_code.code);
    if (g_code.code == kTcCodeEnglish) return "ENG/";
    return DlgTextCode_AppendCodeName(g_code.kind == kTcKindRejoin ? "TYP/" : "ASC/", g_code.code);
}

// All three file dialogs save under the same key, so a tag saved by an HTML dialog can be what the
// text dialog next starts from.
void commit(HWND d) {
    const std::string tag = chosenTag();
    L20_WriteIniString(kSection, kKey, tag.c_str(), kDlgConfigFile);
    Params_SetText(g_code.record->formatTag, tag);
    L20_EndDialog(d, 1);
}

LRESULT codeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        // Stored first because initCodeDialog reads the name and tag through it.
        g_code.record = reinterpret_cast<FileOpenParams*>(l);
        initCodeDialog(d);
        // Zero tells the dialog manager to leave the focus where initCodeDialog set it.
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id >= kTcFirstCode && id <= kTcLastCode) {
        g_code.code = id;
        // The system's code has no layout to choose in the text dialog.
        enableKinds(d, g_code.which != CodeDialog::kTextOpen || id != kTcCodeEnglish);
        return 1;
    }
    if (id == kTcKindText || id == kTcKindRejoin) {
        g_code.kind = id;
        return 1;
    }
    switch (id) {
        case IDOK:
            commit(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, LOWORD(w),
                                 g_code.which == CodeDialog::kHtmlOpen ? kHtmlHelp : kLoadHelp, 0);
    }
}

int runCodeDialog(CodeDialog which, int templateId, HWND owner, FileOpenParams* record,
                  const std::string& note = {}) {
    const CodeState kept = g_code;
    // Starts from defaults so that nothing of an outer or earlier run shows in this one.
    g_code = CodeState{};
    g_code.which = which;
    g_code.note = note;
    const int answer = Dlg_RunModal(templateId, owner, codeProc, record);
    g_code = kept;
    // Any result other than 1 counts as not accepted.
    return answer == 1 ? 1 : 0;
}

// ---- Clipboard dialogs ------------------------------------------------------------------

struct PasteState {
    std::int32_t* record = nullptr;
    std::int32_t value = 0;
};
PasteState g_paste;

LRESULT pasteCodeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_paste.record = reinterpret_cast<std::int32_t*>(l);
        // The code asked for is a foreign one: in Korea, whose own text is
        // KS, Shift-JIS comes first; elsewhere KS.
        const bool korea = L20_GetCountryCode() == 82;
        // Has to match the radio checked below, because OK without a click writes this number. The
        // caller's own number is not consulted.
        g_paste.value = korea ? 6 : 1;
        const int radio = korea ? kShiftJisRadio : kKsRadio;
        CheckDlgButton(d, radio, 1);
        SetFocus(GetDlgItem(d, radio));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    for (const PasteRadio& r : kPasteRadios)
        if (id == r.id) {
            g_paste.value = r.code;
            return 1;
        }
    switch (id) {
        case IDOK:
            *g_paste.record = g_paste.value;
            L20_EndDialog(d, 1);
            return 1;
        default:
            return Dlg_EndOrHelp(d, LOWORD(w), kLoadHelp, 0);
    }
}

LRESULT pasteTypeProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        g_paste.record = reinterpret_cast<std::int32_t*>(l);
        // Any nonzero value opens as column, and OK then writes it back as 1: a 5 becomes 1.
        g_paste.value = *g_paste.record == 0 ? 0 : 1;
        const int radio = g_paste.value == 0 ? kPtLinear : kPtColumn;
        CheckDlgButton(d, radio, 1);
        SetFocus(GetDlgItem(d, radio));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    switch (LOWORD(w)) {
        case kPtLinear:
            g_paste.value = 0;
            return 1;
        case kPtColumn:
            g_paste.value = 1;
            return 1;
        case IDOK:
            *g_paste.record = g_paste.value;
            L20_EndDialog(d, 1);
            return 1;
        default:
            return Dlg_EndOrHelp(d, LOWORD(w), kPasteTypeHelp, 0);
    }
}

// Needs no reset, since both procedures set both fields in WM_INITDIALOG.
int runPasteDialog(int templateId, DLGPROC proc, HWND owner, std::int32_t* record) {
    const PasteState kept = g_paste;
    const int answer = Dlg_RunModal(templateId, owner, proc, record);
    g_paste = kept;
    return answer == 1 ? 1 : 0;
}

}  // namespace

// Compares whole names, so "SJIS" is not taken for "JIS". An empty or unknown name gives the first
// radio, which initCodeDialog still checks against the template.
int DlgTextCode_IdFromName(const std::string& name) {
    for (const CodeRadio& r : kCodeRadios)
        if (name == r.name) return r.id;
    return kKssmRadio;
}

// The reverse of DlgTextCode_IdFromName, with the same KSSM fallback: "HTM/" and 115 give
// "HTM/GB".
std::string DlgTextCode_AppendCodeName(const std::string& prefix, int radio) {
    for (const CodeRadio& r : kCodeRadios)
        if (r.id == radio) return prefix + r.name;
    return prefix + "KSSM";
}

// The country's tag counts only while no tag is saved. Countries without a case, Korea (82) among
// them, get "ASC/KSSM".
std::string DlgTextCode_SavedTag() {
    std::string fallback = "ASC/KSSM";
    switch (L20_GetCountryCode()) {
        case 81:
            fallback = "ASC/SJIS";
            break;
        case 86:
            fallback = "ASC/GB";
            break;
        case 886:
            fallback = "ASC/BF";
            break;
        default:
            break;
    }
    return L20_GetIniString(kSection, kKey, fallback, kDlgConfigFile);
}

int DlgTextCodeOpen_Run(HWND owner, FileOpenParams* record, const std::string& note) {
    return runCodeDialog(CodeDialog::kTextOpen, kDlgTextCodeOpen, owner, record, note);
}

int DlgHtmlCode_Run(HWND owner, FileOpenParams* record) {
    return runCodeDialog(CodeDialog::kHtmlOpen, kDlgHtmlCode, owner, record);
}

// Gives back an HTM tag, as DlgHtmlCode_Run does, from a template with its own set of radios.
int DlgTextCodeSave_Run(HWND owner, FileOpenParams* record) {
    return runCodeDialog(CodeDialog::kHtmlSave, kDlgTextCodeSave, owner, record);
}

// The number is only written, and only on OK, so its value beforehand does not affect the start.
int DlgPasteCode_Run(HWND owner, std::int32_t* code) {
    return runPasteDialog(kDlgPasteCode, pasteCodeProc, owner, code);
}

// Here the number is read first to choose the starting radio, so the caller must set it.
int DlgPasteType_Run(HWND owner, std::int32_t* value) {
    return runPasteDialog(kDlgPasteType, pasteTypeProc, owner, value);
}
