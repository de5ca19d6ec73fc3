/*
 * Runs the dialogs that pick style files, and shows what is inside them. The open and save
 * choosers share one routine that a flag switches; the style-file dialog calls the save chooser
 * from its browse button and, on OK, writes description and path back into the caller's
 * StyleSaveParams. The gallery lists the style files of a folder, loads the selected one into a
 * temporary document to copy its styles, and paints those in a child window. Its dialog and
 * preview procedures meet in g_gallery, which DlgStyleGallery_Run sets up before the modal run and
 * clears after it.
 */
#include "dialogs/style_file_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "dialogs/char_attr_dialog.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "files/native/native_state.h"
#include "files/open_dispatch.h"
#include "files/preview/file_summary.h"
#include "layout/text/line_paint.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

using namespace dlg;

constexpr int kFileTemplate = RES_DIALOG(710);
constexpr int kGalleryTemplate = RES_DIALOG(707);

constexpr int kDescriptionEdit = 101;
constexpr int kPathEdit = 102;
constexpr int kBrowseButton = 103;
constexpr int kGalleryList = 1002;
constexpr int kGalleryPreview = 1005;

constexpr int kBoxTitle = RES_TEXT(5740);
constexpr int kNoDescription = RES_TEXT(9791);
constexpr int kReplaceAsk = RES_TEXT(9790);
constexpr int kOkText = RES_TEXT(5943);
constexpr int kReplaceText = RES_TEXT(5955);
constexpr int kNoText = RES_TEXT(5946);
constexpr int kOpenTitle = RES_TEXT(5928);
constexpr int kSaveTitle = RES_TEXT(5709);
constexpr int kStyleKind = RES_TEXT(6540);
constexpr int kAllKind = RES_TEXT(6541);

// One unit less than the description array, which leaves room for the terminating zero.
constexpr int kDescriptionChars = kStyleDescriptionUnits - 1;
// With the terminator this makes the 260 bytes of a path buffer, hence the kPathChars + 1 sizes
// below.
constexpr std::size_t kPathChars = 259;
constexpr const char* kExtension = ".sty";
// The signatures of style files among the native file signatures.
constexpr int kFirstStyleSignature = 6;
constexpr int kLastStyleSignature = 8;
// The preview draws every style no larger than this.
constexpr std::int32_t kPreviewMaxSize = 350;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Changes ASCII letters only: ".STY" becomes ".sty", while the bytes of other characters stay as
// they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// ---- The choosers ---------------------------------------------------------------------------

struct Chooser {
    // Folder and pattern in one string; empty until the first use, which fills in the starting
    // folder.
    char dirPattern[1024] = {};
};
// Open and save each keep a pattern of their own, so the folder of one does not move the other.
Chooser g_openChooser;
Chooser g_saveChooser;

// path supplies the initial name and receives the result, so it must hold a terminated string in a
// buffer of 260 bytes.
int askStyleFile(HWND owner, char* path, bool save) {
    Chooser& chooser = save ? g_saveChooser : g_openChooser;
    // These strings must live until the dialog returns, because kinds holds bare pointers into
    // them.
    const std::string styles = resText(kStyleKind);
    const std::string all = resText(kAllKind);
    const FileTypeRow kinds[] = {{styles.c_str(), "*.sty"}, {all.c_str(), "*.*"}};
    // A later call starts where the last one ended.
    if (chooser.dirPattern[0] == 0)
        std::snprintf(
            chooser.dirPattern, sizeof chooser.dirPattern, "%s*.sty",
            Dlg20_StartFolder(save ? "StyleSave" : "StyleOpen", L20_GetDir(kDirProgram)).c_str());
    const std::string title = resText(save ? kSaveTitle : kOpenTitle);
    // The dialog edits this copy; path is overwritten only after a non-zero answer, so cancelling
    // keeps the caller's text.
    char file[kPathChars + 1] = {};
    std::snprintf(file, sizeof file, "%s", path);
    FileDialogRecord r;
    r.owner = owner;
    r.module = L20_CurrentResModule();
    r.kinds = kinds;
    r.kindCount = 2;
    r.dirPattern = chooser.dirPattern;
    r.dirPatternSize = sizeof chooser.dirPattern;
    r.fileBuffer = file;
    r.fileBufferSize = sizeof file;
    r.title = title.c_str();
    r.defaultExt = "sty";
    // Only opening demands an existing file, since saving may name a new one.
    r.options = save ? kFdHideReadOnly : kFdMustExist | kFdHideReadOnly;
    r.name = save ? "StyleSave" : "StyleOpen";
    const int ok = save ? Dlg20_GetSaveFileName(owner, &r) : Dlg20_GetOpenFileName(owner, &r);
    if (ok) std::snprintf(path, kPathChars + 1, "%s", file);
    return ok;
}

// ---- The style-file dialog (710) -------------------------------------------------------------

int say(HWND d, int text, UINT icon, std::initializer_list<int> buttons,
        const std::string& name = {}) {
    const std::vector<int> ids(buttons);
    const MessageBoxRequest request = Dlg_BoxRequest(ids);
    std::string message = resText(text);
    // Replaces just the first "%s", and shows a text without one unchanged. As this is no printf
    // format, a percent sign inside the file name stays literal.
    if (const std::size_t at = message.find("%s"); at != std::string::npos)
        message.replace(at, 2, name);
    return L20_MessageBox(d, message.c_str(), resText(kBoxTitle).c_str(), icon, &request);
}

// The StyleSaveParams pointer arrives with WM_INITDIALOG and is kept in the window's user data,
// where later messages find it. A command that comes before that sees null and is ignored.
LRESULT fileProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    auto* params = reinterpret_cast<StyleSaveParams*>(GetWindowLongPtr(d, GWLP_USERDATA));
    if (m == WM_INITDIALOG) {
        params = reinterpret_cast<StyleSaveParams*>(l);
        // Ending with 0 makes DlgStyleFile_Run report this as a cancel.
        if (!params) {
            L20_EndDialog(d, 0);
            return 0;
        }
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        ButtonImageRequest browse;
        browse.flags = kImageBrowse;
        SendDlgItemMessage(d, kBrowseButton, kBtnSetImage, 0, reinterpret_cast<LPARAM>(&browse));
        SendDlgItemMessage(d, kDescriptionEdit, kEditLimitText, kDescriptionChars, 0);
        // Description and path are cut at their last element before the controls read them as
        // strings, so arrays that arrive without a terminator cannot be read past their end.
        params->description[kStyleDescriptionUnits - 1] = 0;
        SendDlgItemMessage(d, kDescriptionEdit, kEditSetHText, 0,
                           reinterpret_cast<LPARAM>(params->description));
        params->path[kPathChars] = 0;
        SetDlgItemText(d, kPathEdit, params->path);
        SetFocus(GetDlgItem(d, kDescriptionEdit));
        return 0;
    }
    if (m != WM_COMMAND || !params) return 0;
    const int id = LOWORD(w);
    if (id == kBrowseButton) {
        char path[kPathChars + 1] = {};
        // The chooser starts from what is typed now. Its result goes into the field only; params
        // stays untouched until OK.
        std::snprintf(path, sizeof path, "%s", Dlg_ItemText(d, kPathEdit).c_str());
        if (DlgUtil_AskStyleFileSave(d, path)) SetDlgItemText(d, kPathEdit, path);
        return 1;
    }
    if (id == IDOK) {
        // An empty description keeps the dialog open and leaves params unchanged.
        const HString description = editHText(d, kDescriptionEdit, kDescriptionChars);
        if (description.empty()) {
            say(d, kNoDescription, MB_ICONINFORMATION, {kOkText});
            return 1;
        }
        // The final path is built before the question below, so the file asked about is the file
        // returned: typing "report" checks for report.sty in the program's folder.
        const std::string path = DlgStyleFile_PathOf(Dlg_ItemText(d, kPathEdit));
        std::error_code error;
        // With the error_code overload a failed check yields false instead of throwing. If the
        // file exists, any answer but the first button returns to the dialog.
        if (std::filesystem::exists(path, error) &&
            say(d, kReplaceAsk, MB_ICONQUESTION, {kReplaceText, kNoText}, path) != kMessageBoxFirst)
            return 1;
        // The array is zeroed in full first, so nothing of a longer old description remains behind
        // the new one and the text ends in a zero.
        std::fill(std::begin(params->description), std::end(params->description), HChar{0});
        std::copy(description.begin(), description.end(), params->description);
        std::memset(params->path, 0, sizeof params->path);
        // At most 259 bytes are copied into the zeroed array, so the last one stays as terminator.
        std::memcpy(params->path, path.data(), std::min(path.size(), kPathChars));
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "style_save_help", 0);
}

// ---- The style gallery (707) ------------------------------------------------------------------

struct PreviewStyle {
    // Name and shape are held by value, because the document they come from is destroyed before
    // the preview is painted.
    std::string name;
    CharShape shape;
};

// Row i of the list box stands for files[i]. path is the caller's buffer, borrowed for the length
// of the modal run.
struct GalleryState {
    std::vector<StyleGalleryEntry> files;
    std::vector<PreviewStyle> shown;
    HWND preview = nullptr;
    char* path = nullptr;
};
GalleryState g_gallery;

// The styles of a style file, read into a document of its own so that the
// open one stays as it is.
std::vector<PreviewStyle> stylesOf(const std::string& path) {
    // Stays empty when no document can be created or the file does not open, which gives a blank
    // preview.
    std::vector<PreviewStyle> out;
    Document* previous = g_curDoc;
    Document* temp = Doc_Create(nullptr, nullptr);
    if (!temp) return out;
    // The temporary document must be current before the load, since the styles are then read
    // through the global g_styles.
    Doc_SetCurrent(temp);
    {
        ErrorScope quiet;
        if (DocFile_Open(path, "STY", nullptr, kLoadStyles))
            for (int i = 0; i < g_styles->count; ++i)
                out.push_back({g_styles->entries[i].name, *CharShape_Get(g_styles->entries[i].charShape)});
    }
    // The old document becomes current again before the temporary one is destroyed, so g_curDoc is
    // not left on a dead document.
    Doc_SetCurrent(previous);
    Doc_Destroy(temp);
    return out;
}

void paintPreview(HDC dc, HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    // The size of one pixel in logical units, kept at 1 or more so that the area and margins
    // cannot shrink to nothing.
    const int px = std::max(1, L20_DcPixToLogW(dc, 1));
    const DcRect area{0, 0, client.right * px, client.bottom * px};
    L20_DcFillRect(dc, area, 0xFFFFFF);
    L20_DcClipPush(dc, area);
    std::int32_t y = 4 * px;
    for (const PreviewStyle& style : g_gallery.shown) {
        CharShape shape = style.shape;
        shape.size = std::min(shape.size, kPreviewMaxSize);
        // Moves down by 1.2 times the size before drawing: a style capped at 350 advances y by 350
        // * 6 / 5 = 420.
        y += shape.size * 6 / 5;
        const HString name = Code_Utf8ToHStr(style.name);
        Paint_TextRun(dc, name.c_str(), static_cast<std::int32_t>(name.size()), shape, 4 * px,
                      area.w, y, 0, 0, 0);
        // The line that crosses the lower edge is still drawn, cut by the clip; the styles after
        // it are skipped.
        if (y > area.h) break;
    }
    L20_DcClipPop(dc);
}

LRESULT previewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(hwnd, &ps)) paintPreview(dc, hwnd);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

// Clears the old styles first, so that no selection gives an empty preview. The repaint needs no
// erasing because paintPreview fills the whole area.
void showChosen(HWND d) {
    const int chosen = selection(d, kGalleryList);
    g_gallery.shown.clear();
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < g_gallery.files.size())
        g_gallery.shown = stylesOf(g_gallery.files[static_cast<std::size_t>(chosen)].path);
    if (g_gallery.preview) InvalidateRect(g_gallery.preview, nullptr, FALSE);
}

// Without a selection the dialog still ends with 1 and an empty path, so callers must test the
// path as well as the answer.
void choose(HWND d) {
    const int chosen = selection(d, kGalleryList);
    std::string path;
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < g_gallery.files.size())
        path = g_gallery.files[static_cast<std::size_t>(chosen)].path;
    std::memset(g_gallery.path, 0, kPathChars + 1);
    std::memcpy(g_gallery.path, path.data(), std::min(path.size(), kPathChars));
    L20_EndDialog(d, 1);
}

LRESULT galleryProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        g_gallery.files = DlgStyleGallery_List(DlgStyleGallery_Folder());
        // Rows go in following the order of files, as the row number later serves as the index
        // into it.
        for (const StyleGalleryEntry& e : g_gallery.files) addItem(d, kGalleryList, e.description);
        // The class has to be registered before windowOverFrame creates a window of it.
        WNDCLASS wc;
        wc.lpfnWndProc = previewProc;
        wc.lpszClassName = "StylePreview";
        RegisterClass(&wc);
        g_gallery.preview = windowOverFrame(d, kGalleryPreview, "StylePreview");
        if (!g_gallery.files.empty()) select(d, kGalleryList, 0);
        // Called directly for the first row instead of waiting for an LBN_SELCHANGE; with an empty
        // list it leaves the preview blank.
        showChosen(d);
        SetFocus(GetDlgItem(d, kGalleryList));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    if (id == kGalleryList) {
        if (code == LBN_DBLCLK) choose(d);
        if (code == LBN_SELCHANGE) showChosen(d);
        return 1;
    }
    if (id == IDOK) {
        choose(d);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "STYLE_PELMAR_HELP", 0);
}

}  // namespace

int DlgUtil_AskStyleFileOpen(HWND owner, char* path) {
    return path ? askStyleFile(owner, path, false) : 0;
}

int DlgUtil_AskStyleFileSave(HWND owner, char* path) {
    return path ? askStyleFile(owner, path, true) : 0;
}

// Examples: "report" becomes report.sty in the program's folder, "sub/a.txt" becomes "sub/a.sty",
// and "v1.2" becomes v1.sty because ".2" counts as its extension. An existing ".STY" keeps its
// capitals.
std::string DlgStyleFile_PathOf(const std::string& typed) {
    std::filesystem::path path(typed);
    if (lower(path.extension().string()) != kExtension) path.replace_extension(kExtension);
    if (!path.has_parent_path()) path = std::filesystem::path(L20_GetDir(kDirProgram)) / path;
    return path.string();
}

int DlgStyleFile_Run(HWND owner, StyleSaveParams* params) {
    if (!params) return 0;
    const int answer = Dlg_RunModal(kFileTemplate, owner, fileProc, params);
    return answer == 1 ? 1 : 0;
}

std::string DlgStyleGallery_Folder() {
    return L20_GetDir(kDirLibrary) + "jwdw/";
}

std::vector<StyleGalleryEntry> DlgStyleGallery_List(const std::string& folder) {
    std::vector<StyleGalleryEntry> out;
    ErrorScope quiet;
    std::error_code error;
    std::vector<std::string> paths;
    // The error_code forms do not throw: a missing folder gives an empty list, and an error on the
    // way ends the walk with the paths found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (lower(it->path().extension().string()) == kExtension) paths.push_back(it->path().string());
    }
    // Directory order is unspecified, so the paths are sorted. The comparison is by bytes, which
    // puts "B.sty" before "a.sty".
    std::sort(paths.begin(), paths.end());
    // A file that cannot be read is passed over; the others are listed.
    for (const std::string& path : paths) {
        FileSummary summary;
        if (!DocFile_ReadSummary(path, &summary)) continue;
        // The extension alone does not admit a file; its signature must also lie in the style
        // range, 6 to 8.
        if (summary.signature < kFirstStyleSignature || summary.signature > kLastStyleSignature)
            continue;
        const HChar* title = summary.texts[kSumTitle];
        std::string description = Code_HStrToUtf8(HStringView(title, L20_HStrLen(title)));
        // A file without a title is listed by its bare name, "plain" for plain.sty.
        if (description.empty()) description = std::filesystem::path(path).stem().string();
        out.push_back({path, description});
    }
    return out;
}

int DlgStyleGallery_Run(char* path) {
    if (!path) return 0;
    g_gallery = GalleryState{};
    g_gallery.path = path;
    const int answer = Dlg_RunModal(kGalleryTemplate, nullptr, galleryProc, path);
    // Frees the copied styles and drops the preview handle and the caller's buffer, none of which
    // may be used after the run.
    g_gallery = GalleryState{};
    return answer == 1 ? 1 : 0;
}
