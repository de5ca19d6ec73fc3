/*
 * Fills one record for the file dialog library and runs it to open or to save a picture. The hook
 * procedure shows the embed box in open mode only and keeps its state in g_hook, which is read
 * once the dialog has closed. Start path, file type and the document last served stay in globals,
 * so each run begins where the one before it ended. Screen capture reaches the save mode through
 * the small class at the end.
 */
#include "dialogs/picture_file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "model/document.h"
#include "objects/drawing/capture_link.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/picture/picture.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kTitleOpen = RES_TEXT(5752);
constexpr int kTitleSave = RES_TEXT(5753);
constexpr int kAllPictures = RES_TEXT(6544);
constexpr int kAllFiles = RES_TEXT(6537);
constexpr const char* kStateKey = "PicOpen";
constexpr std::uint32_t kPictureOptions = 0x400074;
constexpr std::uint32_t kLinkedIds[] = {11001, 11002, 11003, 11005, 11006, 11007, 11008};
// Every path buffer here has this size, the caller's included: copyOut writes up to this many
// bytes without being told the real size.
constexpr std::size_t kPathBytes = 260;
constexpr int kEmbeddedKind = 2;

// Row i becomes entry i + 1 of the type list, since the row for all pictures goes before it. A
// format added here needs its pattern in kAllPicturePatterns too.
constexpr FileTypeRow kPictureTypes[] = {
    {"AI", "*.ai"},   {"BMP", "*.bmp"},  {"CDR", "*.cdr"}, {"CGM", "*.cgm"}, {"DRW", "*.drw"},
    {"DXF", "*.dxf"}, {"EPS", "*.eps"},  {"GIF", "*.gif"}, {"HDR", "*.hdr"}, {"HPGL", "*.hgl"},
    {"JPG", "*.jpg"}, {"PICT", "*.pct"}, {"PCX", "*.pcx"}, {"PIC", "*.pic"}, {"PLT", "*.plt"},
    {"PNG", "*.png"}, {"PP3", "*.ppt"}, {"TIFF", "*.tif"}, {"WMF", "*.wmf"}, {"WPG", "*.wpg"},
};
// PNG is what pictures mostly come as today, and the picture layer draws it.
constexpr const char* kAllPicturePatterns =
    "*.ai;*.bmp;*.cdr;*.cgm;*.drw;*.dxf;*.eps;*.gif;*.hdr;*.hgl;*.jpg;*.pct;*.pcx;*.pic;*.plt;"
    "*.png;*.ppt;*.tif;*.wmf;*.wpg";

// The dialog's start folder and pattern survive between runs.
char g_startPath[kPathBytes] = {};
// Index into the list of the open mode: 0 all pictures, 1 to 20 the rows of kPictureTypes, 21 all
// files.
std::uint32_t g_lastType = 0;

struct HookState {
    bool open = true;
    bool embed = false;
};
HookState g_hook;

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

void hideLibraryControls(HWND dialog) {
    for (const std::uint32_t id : kLinkedIds)
        ShowWindow(GetDlgItem(dialog, static_cast<int>(id)), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, kPicEmbedBox), g_hook.open ? SW_SHOW : SW_HIDE);
}

LRESULT pictureHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            hideLibraryControls(dialog);
            CheckDlgButton(dialog, kPicEmbedBox, g_hook.embed ? 1 : 0);
            return 1;
        // A notice with a non-zero wParam hides the listed controls again and sets the embed box
        // by the mode once more.
        case kDlgExtendChanged:
            if (wParam) hideLibraryControls(dialog);
            return 0;
        case WM_COMMAND:
            if (LOWORD(static_cast<std::uint64_t>(wParam)) == kPicEmbedBox) {
                g_hook.embed = IsDlgButtonChecked(dialog, kPicEmbedBox) != 0;
                return 1;
            }
            return 0;
        // The box is read a last time while its control still exists; afterwards only g_hook.embed
        // can tell its state.
        case kWmNotify: {
            const auto* n = reinterpret_cast<const FileDialogNotify*>(lParam);
            if (n && n->code == kFdnClosing)
                g_hook.embed = IsDlgButtonChecked(dialog, kPicEmbedBox) != 0;
            return 0;
        }
        default:
            return 0;
    }
}

std::string upper(std::string s) {
    // The parameter is unsigned char because toupper is undefined for negative values, which bytes
    // above 127 can be in a plain char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A dot counts only after the last slash: "dir/a.png" gives "png", "dir.old/a" gives nothing.
std::string extensionOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return name.substr(dot + 1);
}

// The document the last picture was chosen for.
std::string g_chosenFor;

// Without document information the path is empty, which fillStartPath treats as a document not yet
// saved.
std::string documentPath() {
    return g_docInfo ? g_docInfo->path : std::string{};
}

void fillStartPath(bool shared) {
    // A saved document's pictures are looked for beside it, until one is
    // chosen for it: then where that one came from.
    const std::string doc = documentPath();
    if (doc.find('/') != std::string::npos && doc != g_chosenFor) {
        const std::string folder = std::filesystem::path(doc).parent_path().string();
        std::snprintf(g_startPath, sizeof g_startPath, "%s/%s", folder.c_str(), "*.*");
        return;
    }
    if (g_startPath[0]) return;
    // Reached only while no start path is kept. Unlike above, no slash is put between folder and
    // pattern, so the folder must end in one.
    const std::string folder = shared ? L20_GetDir(kDirData) + "CLIPART/"
                                      : Dlg20_StartFolder(kStateKey, L20_GetDir(kDirDocuments));
    std::snprintf(g_startPath, sizeof g_startPath, "%s%s", folder.c_str(), "*.*");
}

// Cuts a longer text to 259 bytes and always ends it with a zero.
void copyOut(char* path, const std::string& s) {
    std::snprintf(path, kPathBytes, "%s", s.c_str());
}

}  // namespace

// The start name is copied before the dialog runs, because path is both input and output. Opening
// gives the library path itself as its buffer; saving works on a separate one.
int DlgUtil_AskPictureFile(HWND owner, char* path, const char* initial, std::int32_t* kind,
                           int open) {
    const std::string name = initial ? initial : path;
    // Saving takes the picture's format from the name, so it cannot go on without one.
    if (!open && name.empty()) return 0;
    FileDialogRecord r;
    r.owner = owner;
    r.module = L20_CurrentResModule();
    r.fileBuffer = path;
    r.fileBufferSize = kPathBytes;
    r.options = kPictureOptions;
    r.hook = &pictureHook;
    r.templateId = kFdTemplate;
    r.helpFile = kDlgHelpFile;
    r.helpKey = "PIC_MENU_HELP";
    r.name = kStateKey;
    r.dirPattern = g_startPath;
    r.dirPatternSize = sizeof g_startPath;
    // The record points at this local, and its value after the run is stored below, whether or not
    // a file was chosen.
    int expand = Dlg_ExtendState(kStateKey, 0);
    r.expandState = &expand;
    // A new picture is embedded unless the user unticks the box: a document
    // should carry its pictures to other machines.
    g_hook = HookState{open != 0, open != 0};
    // The type rows hold only pointers to these texts, so both strings must outlive the dialog
    // call.
    const std::string allPictures = text(kAllPictures), allFiles = text(kAllFiles);
    if (name.empty()) {
        fillStartPath(false);
    } else {
        // A given name replaces the kept start path, and when opening its extension picks the
        // type: "a.png" matches row 15 and sets g_lastType to 16.
        const std::string ext = upper(extensionOf(name));
        copyOut(g_startPath, name);
        if (open)
            for (std::uint32_t i = 0; i < std::size(kPictureTypes); ++i)
                if (ext == kPictureTypes[i].name) g_lastType = i + 1;
    }
    int result = 0;
    if (open) {
        std::vector<FileTypeRow> types;
        types.push_back({allPictures.c_str(), kAllPicturePatterns});
        types.insert(types.end(), std::begin(kPictureTypes), std::end(kPictureTypes));
        types.push_back({allFiles.c_str(), "*.*"});
        const std::string title = text(kTitleOpen);
        r.title = title.c_str();
        r.options |= kFdMustExist;
        r.kinds = types.data();
        r.kindCount = static_cast<std::uint32_t>(types.size());
        r.kindIndex = std::min<std::uint32_t>(g_lastType, r.kindCount - 1);
        result = Dlg20_GetOpenFileName(owner, &r);
        // Taken back before the result is looked at, so a type picked in a cancelled dialog is
        // remembered too.
        g_lastType = r.kindIndex;
        if (result) {
            // The next picture is looked for where this one came from, even
            // when its name was typed with another folder's path.
            g_chosenFor = documentPath();
            const std::string folder = std::filesystem::path(path).parent_path().string();
            const std::string pattern = std::filesystem::path(g_startPath).filename().string();
            if (!folder.empty())
                std::snprintf(g_startPath, sizeof g_startPath, "%s/%s", folder.c_str(),
                              pattern.empty() ? "*.*" : pattern.c_str());
        }
    } else {
        std::string format;
        // When the picture layer gives no format name, the upper-case extension stands in for it.
        if (!L20_PicFormatName(name, &format)) format = upper(extensionOf(name));
        const std::string label = format.substr(0, 3), pattern = "*." + format.substr(0, 3);
        const FileTypeRow only[] = {{label.c_str(), pattern.c_str()}};
        std::string proposal = "noname01." + format;
        // The dialog edits this copy, so a cancelled save leaves the caller's path untouched.
        char chosen[kPathBytes] = {};
        copyOut(chosen, proposal);
        r.fileBuffer = chosen;
        const std::string title = text(kTitleSave);
        r.title = title.c_str();
        r.options |= kFdConfirmOverwrite;
        r.kinds = only;
        r.kindCount = 1;
        r.kindIndex = 0;
        result = Dlg20_GetSaveFileName(owner, &r);
        if (result) copyOut(path, chosen);
    }
    Dlg_SetExtendState(kStateKey, expand);
    // Otherwise kind keeps the caller's value. Saving starts with the box hidden and unticked, so
    // it does not ask for embedding.
    if (result && g_hook.embed && kind) *kind = kEmbeddedKind;
    return result;
}

namespace {

// Screen capture saves its bitmap where this dialog says.
class CaptureDialogForDrawing final : public CaptureDialog {
  public:
    // The path comes in as the name that gives the format, so an empty one answers 0 without a
    // dialog. It is replaced only when a file was chosen.
    int askBitmapFile(std::string* path) override {
        char buffer[kPathBytes] = {};
        copyOut(buffer, *path);
        std::int32_t kind = 0;
        if (!DlgUtil_AskPictureFile(nullptr, buffer, nullptr, &kind, 0)) return 0;
        *path = buffer;
        return 1;
    }
};
// Has static lifetime, because its address is handed out at installation and used by later
// captures.
CaptureDialogForDrawing g_captureDialogForDrawing;

}  // namespace

void Dlg_InstallCaptureDialog() {
    g_captureDialog.install(&g_captureDialogForDrawing);
}
