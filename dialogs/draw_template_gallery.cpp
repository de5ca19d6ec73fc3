/*
 * Lets the user pick, register, copy and organise drawing templates kept in category files.
 * actGallery opens the register dialog when a drawing is selected and the modeless gallery
 * otherwise; the gallery runs the category, description and copy dialogs, and the copy dialog
 * reuses the register dialog to change a template. Rows in the combos and lists are used directly
 * as category and template indices, so they must be refilled when those change. State lives in
 * g_gallery, g_copy and g_reg, and change flags pass from the register dialog to the copy dialog
 * and on to the gallery.
 */
#include "dialogs/draw_template_gallery.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/action_ids.h"
#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "model/action_phase.h"
#include "model/controls.h"
#include "model/doc_windows.h"
#include "model/objects/float_obj.h"
#include "objects/drawing/box_insert.h"
#include "objects/drawing/draw_template_insert.h"
#include "objects/drawing/draw_templates.h"
#include "objects/drawing/drawing_model.h"
#include "objects/drawing/drawing_objects.h"
#include "objects/drawing/drawing_order.h"
#include "objects/drawing/drawing_tools.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/keys.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

using dlg::selection;

// Control ids are unique within one dialog only: 10002 is the new-category button of the gallery,
// the preview of the register dialog and the edit button of the copy dialog. A handler must
// therefore use the group that belongs to its own template.
constexpr int kGalleryTemplate = RES_DIALOG(650);
constexpr int kRegisterTemplate = RES_DIALOG(651);
constexpr int kDescriptionTemplate = RES_DIALOG(652);
constexpr int kCategoryTemplate = RES_DIALOG(653);
constexpr int kCopyTemplate = RES_DIALOG(659);

// Gallery controls.
constexpr int kCategoryCombo = 1000;
constexpr int kTemplateList = 1002;
constexpr int kPreview = 1004;
constexpr int kAddFile = 10001;
constexpr int kNewCategory = 10002;
constexpr int kRenameCategory = 10003;
constexpr int kCopyEdit = 10004;
constexpr int kRemoveCategory = 10005;
// Register dialog.
constexpr int kRegCategory = 1001;
constexpr int kRegName = 1003;
constexpr int kRegPreview = 10002;
constexpr int kRegIcon = 10003;
constexpr int kRegTakeLine = 10005;
constexpr int kRegTakeFill = 10006;
constexpr int kRegNewCategory = 10007;
// Description dialog.
constexpr int kDescPath = 1000;
constexpr int kDescEdit = 1001;
// New-category dialog.
constexpr int kCatCopyRadio = 1000;
constexpr int kCatEmptyRadio = 1001;
constexpr int kCatDescription = 1002;
// Copy dialog.
constexpr int kLeftCombo = 1001;
constexpr int kRightCombo = 1002;
constexpr int kLeftList = 1004;
constexpr int kRightList = 1005;
constexpr int kCopySelected = 1006;
constexpr int kCopyAll = 1007;
constexpr int kDeleteSelected = 10001;
constexpr int kEditSelected = 10002;

constexpr int kBoxTitle = RES_TEXT(6205);
constexpr int kPathListed = RES_TEXT(9340);
constexpr int kDescriptionUsed = RES_TEXT(9341);
constexpr int kDescriptionEmpty = RES_TEXT(6215);
constexpr int kIconKind = RES_TEXT(6208);
constexpr int kAddFileTitle = RES_TEXT(6210);
constexpr int kNewFileTitle = RES_TEXT(6211);
constexpr int kTemplateKind = RES_TEXT(6212);
constexpr int kRemoveQuestion = RES_TEXT(6216);
constexpr int kNoTemplateFile = RES_TEXT(6207);
constexpr int kNoIcon = RES_TEXT(6206);
constexpr int kOkRegister = RES_TEXT(6217);
constexpr int kOkChange = RES_TEXT(6218);
constexpr int kOkCopy = RES_TEXT(6219);
constexpr int kEditTitle = RES_TEXT(9342);
constexpr int kDeleteQuestion = RES_TEXT(6213);
constexpr int kCopyTitle = RES_TEXT(6214);
constexpr int kCopyAllQuestion = RES_TEXT(9408);
constexpr int kFileExists = RES_TEXT(5865);
constexpr int kOkButton = RES_TEXT(5943);
constexpr int kYes = RES_TEXT(5945);
constexpr int kNo = RES_TEXT(5946);
constexpr int kRemoveOnly = RES_TEXT(9345);
constexpr int kDeleteFileToo = RES_TEXT(9346);
constexpr int kReplace = RES_TEXT(5955);

// The section of kTplIniFile that holds LastCategory and LastItem, written by saveLast and read
// when the gallery or the register dialog opens.
constexpr const char* kDialogSection = "DrawTemplate Dialog 97";
// Limits the typing in the description edits and also in the template name edit of the register
// dialog.
constexpr std::size_t kDescriptionMax = 120;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// A text with "%s" (or "%d") put in.
std::string format(int id, const std::string& a, const std::string& b = {}) {
    // Each pass replaces the first '%' and the character after it, so "%s" and "%d" are treated
    // alike: "Copy %s to %s" with A and B becomes "Copy A to B". The loop stops early when no '%'
    // is left, which is how a text with one placeholder passes with b empty.
    std::string t = resText(id);
    for (const std::string* v : {&a, &b}) {
        const std::size_t at = t.find('%');
        if (at == std::string::npos || at + 1 >= t.size()) break;
        t.replace(at, 2, *v);
    }
    return t;
}

// Returns the position of the pressed button in `buttons`, counted from 0. With {kYes, kNo}, yes
// gives 0 and no gives 1, so callers test for 0 and a reordered list changes what their tests
// mean.
int ask(HWND owner, const std::string& text, int title, std::initializer_list<int> buttons) {
    const std::vector<int> ids(buttons);
    const MessageBoxRequest request = Dlg_BoxRequest(ids);
    return L20_MessageBox(owner, text.c_str(), resText(title).c_str(), MB_ICONQUESTION, &request) -
           kMessageBoxFirst;
}

void tell(HWND owner, const std::string& text) {
    ask(owner, text, kBoxTitle, {kOkButton});
}

// Compares without regard to case, byte by byte. The sizes are compared first because std::equal
// reads as many characters from b as a has. The casts matter too: std::tolower is undefined for a
// negative char other than EOF.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The category whose description this is, other than `except`; -1 none.
int categoryOf(const std::string& description, int except = -1) {
    // `except` lets a category keep its own description while it is being renamed; with the
    // default -1 no index is skipped.
    const auto& list = DrawTpl_Categories();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != except && sameText(list[i].description, description))
            return static_cast<int>(i);
    return -1;
}

// Paths are compared exactly, unlike descriptions, which sameText compares without case.
bool pathListed(const std::string& path) {
    for (const DrawTplCategory& c : DrawTpl_Categories())
        if (c.path == path) return true;
    return false;
}

// Adds the descriptions in list order, so a combo row equals the category's index and selection()
// can be passed straight to categoryPath. A negative `select` sets no row.
void fillCategories(HWND d, int id, int select) {
    SendDlgItemMessage(d, id, kListReset, 0, 0);
    for (const DrawTplCategory& c : DrawTpl_Categories())
        SendDlgItemMessage(d, id, kListAddText, 0, reinterpret_cast<LPARAM>(c.description.c_str()));
    if (select >= 0) SendDlgItemMessage(d, id, kListSetSel, select, 0);
}

// Gives an empty path for an index outside the list, including the -1 of an empty selection;
// callers use the empty path as their sign to stop.
std::string categoryPath(int i) {
    const auto& list = DrawTpl_Categories();
    return i >= 0 && static_cast<std::size_t>(i) < list.size()
               ? list[static_cast<std::size_t>(i)].path
               : std::string();
}

// The names of a category's templates; empty when its file cannot be read.
std::vector<std::string> templateNames(int category) {
    // The names come in entry order, so their positions serve as entry indices. An unreadable file
    // and a file without templates both give an empty list here.
    std::vector<std::string> names;
    const std::string path = categoryPath(category);
    if (path.empty()) return names;
    ErrorScope quiet;
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    if (!store) return names;
    for (int i = 0; i < DrawTpl_Count(*store); ++i) names.push_back(DrawTpl_EntryName(*store, i));
    return names;
}

// The reset drops the old rows and their selection, so a caller that wants to keep the selected
// row has to read it first.
void fillTemplates(HWND d, int id, int category) {
    SendDlgItemMessage(d, id, kListReset, 0, 0);
    for (const std::string& n : templateNames(category))
        SendDlgItemMessage(d, id, kListAddText, 0, reinterpret_cast<LPARAM>(n.c_str()));
}

// A preview as the bytes of a BMP file, which the picture statics show.
std::vector<std::uint8_t> bmpFile(const std::vector<std::uint8_t>& dib) {
    int w = 0, h = 0;
    // A preview that yields no pixels returns empty here, before its header bytes are read.
    if (DrawTpl_PreviewPixels(dib, &w, &h).empty()) return {};
    const std::uint32_t infoSize = static_cast<std::uint32_t>(dib[0]) |
                                   static_cast<std::uint32_t>(dib[1]) << 8 |
                                   static_cast<std::uint32_t>(dib[2]) << 16 |
                                   static_cast<std::uint32_t>(dib[3]) << 24;
    // Bytes 32 and 33 are the low half of the colours-used field in a BITMAPINFOHEADER. Zero there
    // means the full palette, taken as 256 colours.
    std::uint32_t colours = static_cast<std::uint32_t>(dib[32]) |
                            static_cast<std::uint32_t>(dib[33]) << 8;
    if (colours == 0) colours = 256;
    const std::uint32_t size = 14 + static_cast<std::uint32_t>(dib.size());
    // The pixels follow the 14-byte file header, the info header and four bytes per palette
    // colour. With a 40-byte header and 256 colours that is 14 + 40 + 1024 = 1078.
    const std::uint32_t bits = 14 + infoSize + colours * 4;
    std::vector<std::uint8_t> out = {'B', 'M'};
    // Writes the three values low byte first, as the BMP format needs: the file size, the reserved
    // zero and the pixel offset. With "BM" in front they fill the 14 bytes of the file header.
    for (const std::uint32_t v : {size, 0u, bits})
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    out.resize(14);
    out[10] = static_cast<std::uint8_t>(bits);
    out[11] = static_cast<std::uint8_t>(bits >> 8);
    out[12] = static_cast<std::uint8_t>(bits >> 16);
    out[13] = static_cast<std::uint8_t>(bits >> 24);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

// The message carries the byte count in wParam and the address in lParam, not an image type and a
// handle. `file` is local, so the address is good only while the message is being sent. An empty
// preview sends zero for both.
void showPreview(HWND d, int id, const std::vector<std::uint8_t>& dib) {
    const std::vector<std::uint8_t> file = bmpFile(dib);
    SendDlgItemMessage(d, id, STM_SETIMAGE, file.size(),
                       file.empty() ? 0 : reinterpret_cast<LPARAM>(file.data()));
}

// Returns the preview by value, so it outlives the store opened here. A negative entry, a missing
// category and a failed load all give an empty vector, which showPreview accepts.
std::vector<std::uint8_t> entryPreview(int category, int entry) {
    const std::string path = categoryPath(category);
    if (path.empty() || entry < 0) return {};
    ErrorScope quiet;
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    const DrawTplEntry* e = store ? DrawTpl_LoadEntry(*store, entry, kTplPreview) : nullptr;
    return e ? e->preview : std::vector<std::uint8_t>();
}

// A question set here replaces the file dialogs in askFile and askIconFile. The local static is
// built on first use, so it does not depend on the order in which globals are initialised.
DrawTplFileQuestion& fileQuestion() {
    static DrawTplFileQuestion q;
    return q;
}

// Returns the chosen path, and callers treat an empty one as a cancelled question. `save` picks
// the kind of question for a new category file; otherwise an existing one is asked for.
std::string askFile(HWND owner, bool save) {
    if (fileQuestion()) return fileQuestion()(owner, save);
    char dir[1024] = {};
    std::snprintf(dir, sizeof dir, "%s",
                  (Dlg20_StartFolder("DTOpen", L20_GetDir(kDirDocuments)) + "*.dtm").c_str());
    OneKindFileQuestion q =
        DlgDrawTpl_FileQuestion(save ? DrawTplFileKind::kNewCategory : DrawTplFileKind::kCategory);
    q.owner = owner;
    q.dirPattern = dir;
    return Dlg20_AskOneKindFile(q);
}

// An icon file for a template's preview.
std::string askIconFile(HWND owner) {
    // A replaced question is asked with save false, since the icon is read and not written.
    if (fileQuestion()) return fileQuestion()(owner, false);
    char dir[1024] = {};
    std::snprintf(dir, sizeof dir, "%s",
                  (Dlg20_StartFolder("DTIconOpen", L20_GetDir(kDirDocuments)) + "*.ico").c_str());
    OneKindFileQuestion q = DlgDrawTpl_FileQuestion(DrawTplFileKind::kIcon);
    q.owner = owner;
    q.dirPattern = dir;
    return Dlg20_AskOneKindFile(q);
}

// ---- Description dialog (652) ---------------------------------------------------------

struct DescriptionRequest {
    std::string path;
    std::string description;
};

// `req` is set at WM_INITDIALOG and stays valid because the modal caller keeps the request alive.
// Its description changes only on IDOK with a non-empty text, so a cancelled dialog leaves it as
// it was.
LRESULT descriptionProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    static DescriptionRequest* req = nullptr;
    switch (message) {
        case WM_INITDIALOG:
            req = reinterpret_cast<DescriptionRequest*>(lParam);
            // Only the first 30 bytes of the path are shown; the request keeps the full path.
            SetDlgItemText(d, kDescPath, req->path.substr(0, 30).c_str());
            SendDlgItemMessage(d, kDescEdit, kEditLimitText, kDescriptionMax, 0);
            SetDlgItemText(d, kDescEdit, req->description.c_str());
            SendDlgItemMessage(d, kDescEdit, kEditSetSel, 0, -1);
            SetFocus(GetDlgItem(d, kDescEdit));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                const std::string text = Dlg_ItemText(d, kDescEdit);
                // An empty description is refused and the dialog stays open, because categories
                // are told apart by their descriptions.
                if (text.empty()) {
                    tell(d, resText(kDescriptionEmpty));
                    return 1;
                }
                req->description = text;
                L20_EndDialog(d, 1);
                return 1;
            }
            return Dlg_EndOrHelp(d, LOWORD(wParam), "draw_pelmar_modify", 0);
        default:
            return 0;
    }
}

int runDescription(HWND owner, DescriptionRequest* req) {
    return Dlg_RunModal(kDescriptionTemplate, owner, &descriptionProc, req) == 1 ? 1 : 0;
}

// ---- New-category dialog (653) --------------------------------------------------------

struct CategoryRequest {
    int current = -1;
};

// Returns true once the new category is in the list; on false categoryProc keeps the dialog open
// with the user's entries. The description is checked before the file is asked for, so a refused
// text costs no file question.
bool makeCategory(HWND d, const CategoryRequest& req) {
    const std::string description = Dlg_ItemText(d, kCatDescription);
    if (description.empty()) {
        tell(d, resText(kDescriptionEmpty));
        return false;
    }
    if (categoryOf(description) >= 0) {
        tell(d, format(kDescriptionUsed, description));
        return false;
    }
    std::string path;
    // Repeats the question until the path is neither in the list nor an existing file the user
    // wants to keep. An empty path leaves the loop and the dialog stays open.
    for (;;) {
        path = askFile(d, true);
        if (path.empty()) return false;
        if (pathListed(path)) {
            tell(d, format(kPathListed, path));
            continue;
        }
        if (L20_FileExists(path.c_str()) &&
            ask(d, path + resText(kFileExists), kBoxTitle, {kReplace, kNo}) != 0)
            continue;
        break;
    }
    // Copying needs a current category as its source, so without one an empty file is made
    // whatever the radio button says.
    const bool copy = IsDlgButtonChecked(d, kCatCopyRadio) == 1 && req.current >= 0;
    const int ok = copy ? DrawTpl_CopyFile(categoryPath(req.current), path, description)
                        : DrawTpl_CreateEmpty(path, description);
    if (!ok) {
        // Falls back to the path when no error text is set, so the message is not blank. The error
        // is cleared once it has been shown.
        tell(d, L20_GetErrorStr().empty() ? path : L20_GetErrorStr());
        L20_SetError(0);
        return false;
    }
    // The new category goes to the end of the list, so callers find it at size() - 1: with three
    // categories it is added at index 3, and the size is then 4.
    return DrawTpl_AddCategory(static_cast<int>(DrawTpl_Categories().size()), path, description) !=
           0;
}

LRESULT categoryProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    static CategoryRequest* req = nullptr;
    switch (message) {
        case WM_INITDIALOG: {
            req = reinterpret_cast<CategoryRequest*>(lParam);
            SendDlgItemMessage(d, kCatDescription, kEditLimitText, kDescriptionMax, 0);
            const auto& list = DrawTpl_Categories();
            // With a current category the dialog offers to copy it and starts from its
            // description. makeCategory refuses that text as already used, so the user has to
            // change it before OK succeeds.
            if (req->current >= 0 && static_cast<std::size_t>(req->current) < list.size()) {
                CheckDlgButton(d, kCatCopyRadio, 1);
                SetDlgItemText(d, kCatDescription,
                               list[static_cast<std::size_t>(req->current)].description.c_str());
            } else {
                // An index outside the list becomes -1, which makeCategory reads as having nothing
                // to copy.
                req->current = -1;
                EnableWindow(GetDlgItem(d, kCatCopyRadio), FALSE);
                CheckDlgButton(d, kCatEmptyRadio, 1);
            }
            SendDlgItemMessage(d, kCatDescription, kEditSetSel, 0, -1);
            SetFocus(GetDlgItem(d, kCatDescription));
            return 0;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                if (makeCategory(d, *req)) L20_EndDialog(d, 1);
                return 1;
            }
            return Dlg_EndOrHelp(d, LOWORD(wParam), "gen_draw_pelmar_help", 0);
        default:
            return 0;
    }
}

// `req` lives on this stack frame, which lasts as long as the modal dialog that points to it.
int runCategory(HWND owner, int current) {
    CategoryRequest req{current};
    return Dlg_RunModal(kCategoryTemplate, owner, &categoryProc, &req) == 1 ? 1 : 0;
}

// ---- Register dialog (651) ------------------------------------------------------------

// What the copy dialog asks of the register dialog: a template to change.
struct EditRequest {
    // `category` and `entry` say which template to change. On success registerOk sets `receiver`
    // to the category that was written, which differs from `category` when the template was copied
    // elsewhere.
    int category = -1;
    int entry = -1;
    std::string name;
    int flags = 0;  // 1 the category list changed, 2 templates changed
    int receiver = -1;
};

struct RegisterState {
    EditRequest* edit = nullptr;
    int mode = 0;  // 0 register the selection, 1 change in place, 2 copy to another category
    std::vector<std::uint8_t> preview;
    bool previewChanged = false;  // taken from an icon file
    DrawTree* tree = nullptr;  // mode 0: the selected drawing (not owned)
};
// Shared by the register dialog's handlers. runRegister resets it before and after the dialog, so
// previews and borrowed pointers do not carry over to the next run.
RegisterState g_reg;

// Returns the tree of the first selected object that is a drawing and has one, or null. actGallery
// uses the same test to choose between registering and opening the gallery.
DrawTree* selectedDrawing() {
    for (FloatObj* obj : DrawObj_Selected())
        if (obj->code == kCtrlImage && obj->pic.source == kPicDrawing && DrawObj_TreeOf(obj))
            return DrawObj_TreeOf(obj);
    return nullptr;
}

std::string lastCategory() {
    return L20_GetIniString(kDialogSection, "LastCategory", "", kTplIniFile);
}

void saveLast(int category, int item) {
    const auto& list = DrawTpl_Categories();
    // An index outside the list saves nothing, so the earlier choice stays in the ini file.
    if (category < 0 || static_cast<std::size_t>(category) >= list.size()) return;
    const std::string d = list[static_cast<std::size_t>(category)].description.substr(0, 120);
    L20_WriteIniString(kDialogSection, "LastCategory", d.c_str(), kTplIniFile);
    // A negative item leaves LastItem as it was; the register dialog passes -1 because it chooses
    // a category and no template.
    if (item >= 0) L20_WriteIniInt(kDialogSection, "LastItem", item, kTplIniFile);
}

// Sets the mode and the text of the OK button together, so the button names what registerOk will
// do: register for 0, change for 1, copy for 2.
void setRegisterMode(HWND d, int mode) {
    g_reg.mode = mode;
    SetDlgItemText(d, IDOK, resText(mode == 0 ? kOkRegister : mode == 1 ? kOkChange : kOkCopy).c_str());
}

// Carries out the current mode and returns true when the dialog may close. After a failure the
// user sees the error and the dialog stays open for another try.
bool registerOk(HWND d) {
    const int category = selection(d, kRegCategory);
    const std::string path = categoryPath(category);
    if (path.empty()) return false;
    const std::string name = Dlg_ItemText(d, kRegName);
    // Combines the two check boxes into the option bits that are stored with the template, the
    // same bits WM_INITDIALOG reads back for an edit.
    const std::uint32_t options = (IsDlgButtonChecked(d, kRegTakeLine) == 1 ? std::uint32_t{kTplTakeLine} : 0u) |
                                  (IsDlgButtonChecked(d, kRegTakeFill) == 1 ? std::uint32_t{kTplTakeFill} : 0u);
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
    if (!store) {
        tell(d, L20_GetErrorStr());
        L20_SetError(0);
        return false;
    }
    bool ok = false;
    // The preview is written only where an icon gave a new one.
    const auto newPreview = [&](int at) {
        // Succeeds without writing when the preview did not change, so it can stand in the &&
        // chains below.
        return !g_reg.previewChanged || DrawTpl_SetPreview(*store, at, g_reg.preview);
    };
    if (g_reg.mode == 0) {
        DrawTplEntry e;
        ok = g_reg.tree && DrawTpl_EntryFromTree(*g_reg.tree, name, options, &e);
        // An icon taken by the user replaces the preview that came with the entry made from the
        // drawing.
        if (ok && g_reg.previewChanged) e.preview = g_reg.preview;
        ok = ok && DrawTpl_InsertEntry(*store, DrawTpl_Count(*store), e);
    } else if (g_reg.mode == 1) {
        const int i = g_reg.edit->entry;
        // An empty name keeps the template's present one. The chain stops at the first step that
        // fails.
        ok = newPreview(i) && (name.empty() || DrawTpl_SetName(*store, i, name)) &&
             DrawTpl_SetOptions(*store, i, options);
    } else {
        std::unique_ptr<DrawTplFile> from = DrawTpl_OpenFile(categoryPath(g_reg.edit->category));
        // Read before the move: the count is the index the appended template will get. In a
        // category of five it becomes entry 5, and the preview, name and options are then written
        // there.
        const int at = DrawTpl_Count(*store);
        ok = from && DrawTpl_MoveEntry(*from, g_reg.edit->entry, *store, at, false) &&
             newPreview(at) && (name.empty() || DrawTpl_SetName(*store, at, name)) &&
             DrawTpl_SetOptions(*store, at, options);
    }
    // The close stands first so that it runs even when an earlier step failed, and its own failure
    // counts as well.
    ok = DrawTpl_Close(std::move(store)) && ok;
    if (!ok) {
        tell(d, L20_GetErrorStr());
        L20_SetError(0);
        return false;
    }
    if (g_reg.edit) {
        // Set after the file is closed successfully, so editTemplate learns of a change only when
        // one was written.
        g_reg.edit->flags |= 2;
        g_reg.edit->receiver = category;
    }
    saveLast(category, -1);
    return true;
}

LRESULT registerProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            g_reg.edit = reinterpret_cast<EditRequest*>(lParam);
            // A drawing is needed only for a new registration; an edit works from the template
            // that is already stored.
            g_reg.tree = g_reg.edit ? nullptr : selectedDrawing();
            const int category = g_reg.edit ? g_reg.edit->category : categoryOf(lastCategory());
            // A remembered category that is gone gives -1, which becomes the first row.
            fillCategories(d, kRegCategory, std::max(category, 0));
            SendDlgItemMessage(d, kRegName, kEditLimitText, kDescriptionMax, 0);
            if (g_reg.edit) {
                SetWindowText(d, resText(kEditTitle).c_str());
                SetDlgItemText(d, kRegName, g_reg.edit->name.c_str());
                // Loads the stored preview for display. previewChanged stays false, so OK does not
                // write it back unless an icon is taken.
                g_reg.preview = entryPreview(g_reg.edit->category, g_reg.edit->entry);
                ErrorScope quiet;
                std::unique_ptr<DrawTplFile> s = DrawTpl_OpenFile(categoryPath(category));
                const DrawTplEntry* e = s ? DrawTpl_LoadEntry(*s, g_reg.edit->entry, kTplOptions)
                                          : nullptr;
                const std::uint32_t options = e ? e->options : 0;
                CheckDlgButton(d, kRegTakeLine, (options & kTplTakeLine) ? 1 : 0);
                CheckDlgButton(d, kRegTakeFill, (options & kTplTakeFill) ? 1 : 0);
                setRegisterMode(d, 1);
            } else {
                g_reg.preview = g_reg.tree ? DrawTpl_MakePreview(*g_reg.tree)
                                           : std::vector<std::uint8_t>();
                setRegisterMode(d, 0);
            }
            showPreview(d, kRegPreview, g_reg.preview);
            SendDlgItemMessage(d, kRegName, kEditSetSel, 0, -1);
            SetFocus(GetDlgItem(d, kRegName));
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kRegCategory:
                    // Choosing the template's own category changes it in place, and another one
                    // makes a copy there. A new registration has no edit request and keeps mode 0.
                    if (HIWORD(wParam) == CBN_SELCHANGE && g_reg.edit)
                        setRegisterMode(d, selection(d, kRegCategory) == g_reg.edit->category ? 1 : 2);
                    return 1;
                case kRegIcon: {
                    const std::string path = askIconFile(d);
                    if (path.empty()) return 1;
                    std::vector<std::uint8_t> preview = DrawTpl_IconPreview(path);
                    if (preview.empty()) {
                        tell(d, format(kNoIcon, path));
                        return 1;
                    }
                    // The old preview is replaced only after the icon gave a usable one, so a
                    // failed choice keeps what is shown.
                    g_reg.preview = std::move(preview);
                    g_reg.previewChanged = true;
                    showPreview(d, kRegPreview, g_reg.preview);
                    return 1;
                }
                case kRegNewCategory:
                    if (runCategory(d, selection(d, kRegCategory))) {
                        // Refills the combo and selects the last row, where makeCategory put the
                        // new category.
                        fillCategories(d, kRegCategory,
                                       static_cast<int>(DrawTpl_Categories().size()) - 1);
                        if (g_reg.edit) {
                            // Tells the copy dialog to refill its category combos, even if this
                            // dialog is cancelled afterwards.
                            g_reg.edit->flags |= 1;
                            // A category made just now cannot be the template's own, so OK has to
                            // copy.
                            setRegisterMode(d, 2);
                        }
                    }
                    return 1;
                case IDOK:
                    if (registerOk(d)) L20_EndDialog(d, 1);
                    return 1;
                case IDCANCEL:
                    // The chosen category is remembered on cancel too, so the next registration
                    // starts from it.
                    saveLast(selection(d, kRegCategory), -1);
                    L20_EndDialog(d, 0);
                    return 1;
                default:
                    return Dlg_EndOrHelp(d, LOWORD(wParam), "draw_edit_help", 0);
            }
        default:
            return 0;
    }
}

// `edit` is null to register the selected drawing, or names the template to change. It has to
// outlive the dialog, because g_reg keeps the pointer while the dialog runs.
int runRegister(HWND owner, EditRequest* edit) {
    g_reg = RegisterState{};
    const int r = Dlg_RunExpandable(kRegisterTemplate, "DtmReg", 0, owner, &registerProc, edit);
    g_reg = RegisterState{};
    return r;
}

// ---- Copy dialog (659) ----------------------------------------------------------------

struct CopyState {
    // The gallery's category when the dialog opened. noteChanged compares against it to decide
    // whether the gallery has to reload its templates.
    int category = -1;
    int flags = 0;
    int focused = kLeftList;  // the list the delete and edit buttons act on
};
CopyState g_copy;

// Returns the selected rows in ascending order. deleteTemplates needs that order and editTemplate
// takes the first. The buffer holds 256 rows, and a negative answer from the list gives an empty
// result.
std::vector<int> chosen(HWND d, int list) {
    std::vector<int> out(256);
    const auto n = SendDlgItemMessage(d, list, kListGetSelItems, out.size(),
                                      reinterpret_cast<LPARAM>(out.data()));
    out.resize(static_cast<std::size_t>(std::max<LRESULT>(n, 0)));
    std::sort(out.begin(), out.end());
    return out;
}

int comboOf(int list) {
    return list == kLeftList ? kLeftCombo : kRightCombo;
}

void updateCopyButtons(HWND d) {
    const int left = selection(d, kLeftCombo), right = selection(d, kRightCombo);
    // Copying runs from left to right, so it needs two different categories and at least one
    // template on the left.
    const bool canCopy = left != right && SendDlgItemMessage(d, kLeftList, kListCount, 0, 0) > 0;
    EnableWindow(GetDlgItem(d, kCopySelected), canCopy && !chosen(d, kLeftList).empty());
    EnableWindow(GetDlgItem(d, kCopyAll), canCopy);
    // Deleting and editing follow the list whose selection changed last, and stay disabled while
    // nothing is selected there.
    const bool some = !chosen(d, g_copy.focused).empty();
    EnableWindow(GetDlgItem(d, kDeleteSelected), some);
    EnableWindow(GetDlgItem(d, kEditSelected), some);
}

// Refilling clears both selections, so the buttons are updated last, from the new state of the
// lists.
void reloadSides(HWND d) {
    fillTemplates(d, kLeftList, selection(d, kLeftCombo));
    fillTemplates(d, kRightList, selection(d, kRightCombo));
    updateCopyButtons(d);
}

void noteChanged(int category) {
    if (category == g_copy.category) g_copy.flags |= 2;
}

// Appends templates of the left category to the right one.
void copyTemplates(HWND d, const std::vector<int>& which) {
    const int left = selection(d, kLeftCombo), right = selection(d, kRightCombo);
    std::unique_ptr<DrawTplFile> from = DrawTpl_OpenFile(categoryPath(left));
    std::unique_ptr<DrawTplFile> to = DrawTpl_OpenFile(categoryPath(right));
    bool ok = from && to;
    for (const int i : which) {
        if (!ok) break;
        // The count is taken anew for each template, so they line up at the end in the order
        // given. Copying entries 0 and 2 into a category of four places them at 4 and 5.
        ok = DrawTpl_MoveEntry(*from, i, *to, DrawTpl_Count(*to), false) != 0;
    }
    ok = DrawTpl_Close(std::move(to)) && ok;
    DrawTpl_Close(std::move(from));
    if (!ok) {
        tell(d, L20_GetErrorStr());
        L20_SetError(0);
    }
    // Noted even after a failure, since some templates may have been appended before it.
    noteChanged(right);
    reloadSides(d);
}

void deleteTemplates(HWND d) {
    const std::vector<int> which = chosen(d, g_copy.focused);
    if (which.empty()) return;
    // The count goes into the question as text. An answer other than the first button deletes
    // nothing.
    if (ask(d, format(kDeleteQuestion, std::to_string(which.size())), kCopyTitle, {kYes, kNo}) != 0)
        return;
    const int category = selection(d, comboOf(g_copy.focused));
    std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(categoryPath(category));
    bool ok = store != nullptr;
    // Lowest first; each deletion moves the later ones down by one.
    int removed = 0;
    for (const int i : which) {
        if (!ok) break;
        // With entries 1, 3 and 4 chosen, the calls delete 1, then 2, then 2.
        ok = DrawTpl_DeleteEntry(*store, i - removed) != 0;
        ++removed;
    }
    ok = DrawTpl_Close(std::move(store)) && ok;
    if (!ok) {
        tell(d, L20_GetErrorStr());
        L20_SetError(0);
    }
    noteChanged(category);
    reloadSides(d);
}

void editTemplate(HWND d) {
    const std::vector<int> which = chosen(d, g_copy.focused);
    if (which.empty()) return;
    EditRequest req;
    req.category = selection(d, comboOf(g_copy.focused));
    // With several templates selected, the lowest one is edited.
    req.entry = which.front();
    const std::vector<std::string> names = templateNames(req.category);
    if (static_cast<std::size_t>(req.entry) < names.size())
        req.name = names[static_cast<std::size_t>(req.entry)];
    const CopyState saved = g_copy;
    // runRegister leaves g_reg empty, so both dialog states are saved here and put back after the
    // nested dialog.
    const RegisterState savedReg = g_reg;
    runRegister(d, &req);
    g_reg = savedReg;
    g_copy = saved;
    if (req.flags & 1) {
        g_copy.flags |= 1;
        // The selected rows are read before the refill clears them. They still fit, because a new
        // category is added at the end and does not move the earlier ones.
        const int l = selection(d, kLeftCombo), r = selection(d, kRightCombo);
        fillCategories(d, kLeftCombo, l);
        fillCategories(d, kRightCombo, r);
    }
    if (req.flags & 2) {
        // A change in place has the same category twice, while a copy touches the receiver;
        // checking both covers either case.
        noteChanged(req.category);
        noteChanged(req.receiver);
    }
    reloadSides(d);
}

LRESULT copyProc(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            g_copy.category = static_cast<int>(lParam);
            // Both sides start on the gallery's category, so the copy buttons stay disabled until
            // one side is changed.
            fillCategories(d, kLeftCombo, g_copy.category);
            fillCategories(d, kRightCombo, g_copy.category);
            SendDlgItemMessage(d, kLeftList, kListSetMultiple, 1, 0);
            SendDlgItemMessage(d, kRightList, kListSetMultiple, 1, 0);
            reloadSides(d);
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case kLeftCombo:
                case kRightCombo:
                    if (code == CBN_SELCHANGE) reloadSides(d);
                    return 1;
                case kLeftList:
                case kRightList:
                    if (code == LBN_SELCHANGE) {
                        g_copy.focused = id;
                        updateCopyButtons(d);
                    }
                    return 1;
                case kCopySelected:
                    copyTemplates(d, chosen(d, kLeftList));
                    return 1;
                case kCopyAll: {
                    const auto& list = DrawTpl_Categories();
                    const int l = selection(d, kLeftCombo), r = selection(d, kRightCombo);
                    // Testing the larger index checks both against the list's size; negative ones
                    // are ruled out first.
                    if (l < 0 || r < 0 || static_cast<std::size_t>(std::max(l, r)) >= list.size())
                        return 1;
                    if (ask(d,
                            format(kCopyAllQuestion, list[static_cast<std::size_t>(l)].description,
                                   list[static_cast<std::size_t>(r)].description),
                            kCopyTitle, {kYes, kNo}) != 0)
                        return 1;
                    // Builds the rows 0 to count - 1, so three templates give 0, 1 and 2, and the
                    // same routine serves both copy buttons.
                    std::vector<int> all(
                        static_cast<std::size_t>(SendDlgItemMessage(d, kLeftList, kListCount, 0, 0)));
                    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
                    copyTemplates(d, all);
                    return 1;
                }
                case kDeleteSelected:
                    deleteTemplates(d);
                    return 1;
                case kEditSelected:
                    editTemplate(d);
                    return 1;
                case IDCANCEL:
                    L20_EndDialog(d, 0);
                    return 1;
                default:
                    return Dlg_EndOrHelp(d, id, "drawob_edit_help", 0);
            }
        }
        // The list passes its keys here first. The answer -2 says the key has been dealt with, and
        // -1 leaves it to the list's own handling.
        case WM_VKEYTOITEM:
            if (LOWORD(wParam) == VK_DELETE) {
                deleteTemplates(d);
                return -2;
            }
            return -1;
        default:
            return 0;
    }
}

// ---- Gallery (650) --------------------------------------------------------------------

struct GalleryState {
    // Null while the gallery is closed, so it also tells whether one is open and keeps it to a
    // single window.
    HWND window = nullptr;
    int category = -1;
    int expand = 0;
};
GalleryState g_gallery;

// Fills the list for g_gallery.category, which must be set beforehand. OK is enabled only when
// there is a template to insert, and the old preview is cleared because no row is selected yet.
void loadTemplates(HWND d) {
    fillTemplates(d, kTemplateList, g_gallery.category);
    const auto count = SendDlgItemMessage(d, kTemplateList, kListCount, 0, 0);
    EnableWindow(GetDlgItem(d, IDOK), count > 0);
    showPreview(d, kPreview, {});
}

// Sets the row and shows its preview in one step, so the two stay in agreement. The item must be a
// row of the current category's list.
void chooseTemplate(HWND d, int item) {
    SendDlgItemMessage(d, kTemplateList, kListSetSel, item, 0);
    showPreview(d, kPreview, entryPreview(g_gallery.category, item));
}

void loadCategories(HWND d, int select) {
    const auto& list = DrawTpl_Categories();
    // An index outside the list falls back to the first category, or to -1 when there are none:
    // with three categories, 3 becomes 0.
    if (select < 0 || static_cast<std::size_t>(select) >= list.size()) select = list.empty() ? -1 : 0;
    g_gallery.category = select;
    fillCategories(d, kCategoryCombo, select);
    // These three buttons act on the current category, so they are disabled when there is none.
    for (const int id : {kRenameCategory, kCopyEdit, kRemoveCategory})
        EnableWindow(GetDlgItem(d, id), select >= 0);
    loadTemplates(d);
    if (SendDlgItemMessage(d, kTemplateList, kListCount, 0, 0) > 0) chooseTemplate(d, 0);
}

// The expand state and the choice are saved first, because resetting g_gallery loses the category
// and destroying the window loses the list. `keepChoice` is false when the caller has already
// saved.
void closeGallery(HWND d, bool keepChoice) {
    Dlg_SetExtendState("DrawTemplate", g_gallery.expand);
    if (keepChoice) saveLast(g_gallery.category, selection(d, kTemplateList));
    L20_ModelessRemove(d);
    g_gallery = GalleryState{};
    DestroyWindow(d);
}

void insertChosen(HWND d) {
    const int item = selection(d, kTemplateList);
    const std::string path = categoryPath(g_gallery.category);
    if (item < 0 || path.empty()) return;
    saveLast(g_gallery.category, item);
    // The path and the item are handed over before the gallery closes, since the drawing tool
    // selected below works after the window is gone.
    DrawTpl_SetPendingInsert(path, item);
    closeGallery(d, false);
    // The template goes where the user then draws its frame.
    DrawObj_SelectTool(kToolOnce, kFrameToolTemplate, nullptr, 0);
}

void addFile(HWND d) {
    const std::string path = askFile(d, false);
    if (path.empty()) return;
    if (pathListed(path)) {
        tell(d, format(kPathListed, path));
        return;
    }
    // The description stored in the file is offered as the starting text. The inner block ends
    // before the description dialog opens, which also releases the file.
    DescriptionRequest req{path, {}};
    {
        ErrorScope quiet;
        std::unique_ptr<DrawTplFile> store = DrawTpl_OpenFile(path);
        if (!store) {
            tell(d, format(kNoTemplateFile, path));
            return;
        }
        req.description = store->description;
    }
    if (!runDescription(d, &req)) return;
    // A description already in use ends the command, whereas renameCategory asks again.
    if (categoryOf(req.description) >= 0) {
        tell(d, format(kDescriptionUsed, req.description));
        return;
    }
    // The size before the addition is the new category's index, so the same number selects it
    // afterwards.
    const int at = static_cast<int>(DrawTpl_Categories().size());
    if (DrawTpl_AddCategory(at, path, req.description)) loadCategories(d, at);
}

void renameCategory(HWND d) {
    const auto& list = DrawTpl_Categories();
    const int i = g_gallery.category;
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return;
    const std::string old = list[static_cast<std::size_t>(i)].description;
    DescriptionRequest req{list[static_cast<std::size_t>(i)].path, old};
    for (;;) {
        if (!runDescription(d, &req)) return;
        // The category itself is left out of the search, so its present description is accepted. A
        // refused text stays in `req`, and the dialog reopens with it for correction.
        if (categoryOf(req.description, i) < 0) break;
        tell(d, format(kDescriptionUsed, req.description));
    }
    // A description that differs only in case counts as unchanged, and nothing is written.
    if (sameText(req.description, old)) return;
    if (!DrawTpl_SetCategory(i, "", req.description)) {
        tell(d, L20_GetErrorStr());
        L20_SetError(0);
        return;
    }
    // Replaces the one row in place, so the template list and its preview need no reload; the row
    // is then selected again.
    SendDlgItemMessage(d, kCategoryCombo, kListReplaceText, i,
                       reinterpret_cast<LPARAM>(req.description.c_str()));
    SendDlgItemMessage(d, kCategoryCombo, kListSetSel, i, 0);
}

void removeCategory(HWND d) {
    const auto& list = DrawTpl_Categories();
    const int i = g_gallery.category;
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return;
    const int answer = ask(d, format(kRemoveQuestion, list[static_cast<std::size_t>(i)].description),
                           kBoxTitle, {kRemoveOnly, kDeleteFileToo, kNo});
    // Button 0 takes the category off the list, button 1 deletes its file as well, and another
    // answer leaves everything as it is.
    if (answer != 0 && answer != 1) return;
    DrawTpl_RemoveCategory(i, answer == 1);
    // The later categories have moved down by one, so the combo is filled again from the first
    // row.
    loadCategories(d, 0);
}

LRESULT galleryProc(HWND d, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            g_gallery.window = d;
            const std::string last = lastCategory();
            const int category = last.empty() ? 0 : std::max(categoryOf(last), 0);
            // This already selects the first template; the remembered one replaces it below when
            // it still applies.
            loadCategories(d, category);
            const int count = static_cast<int>(SendDlgItemMessage(d, kTemplateList, kListCount, 0, 0));
            if (count > 0) {
                int item = L20_GetIniInt(kDialogSection, "LastItem", 0, kTplIniFile);
                // LastItem belongs to the remembered category, so it is used only when that
                // category is the one shown. It may also be too large now: item 7 in a list of
                // five falls back to 0.
                if (item < 0 || item >= count || categoryOf(last) != g_gallery.category) item = 0;
                chooseTemplate(d, item);
            }
            SetFocus(GetDlgItem(d, kTemplateList));
            return 0;
        }
        case 2098:  // the expand state
            g_gallery.expand = static_cast<int>(wParam);
            return 1;
        case WM_COMMAND: {
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            switch (id) {
                case kCategoryCombo:
                    if (code == CBN_SELCHANGE) {
                        g_gallery.category = selection(d, kCategoryCombo);
                        loadTemplates(d);
                        if (SendDlgItemMessage(d, kTemplateList, kListCount, 0, 0) > 0)
                            chooseTemplate(d, 0);
                    }
                    return 1;
                case kTemplateList:
                    if (code == LBN_SELCHANGE) {
                        const int item = selection(d, kTemplateList);
                        EnableWindow(GetDlgItem(d, IDOK), item >= 0);
                        if (item >= 0) {
                            showPreview(d, kPreview, entryPreview(g_gallery.category, item));
                            saveLast(g_gallery.category, item);
                            // A single click already makes the template the pending one and
                            // remembers it, without closing the gallery.
                            DrawTpl_SetPendingInsert(categoryPath(g_gallery.category), item);
                        }
                    } else if (code == LBN_DBLCLK && selection(d, kTemplateList) >= 0) {
                        insertChosen(d);
                    }
                    return 1;
                case IDOK:
                    insertChosen(d);
                    return 1;
                case IDCANCEL:
                    // Puts the drawing tool back to 0 before the gallery closes, so no template
                    // frame is left waiting to be drawn.
                    DrawObj_SelectTool(0, 0, nullptr, 0);
                    closeGallery(d, true);
                    return 1;
                case IDHELP:
                    Dlg_ShowHelp(d, "draw_pelmar_help");
                    return 1;
                case kAddFile:
                    addFile(d);
                    break;
                case kNewCategory:
                    // The new category is last in the list, and it becomes the current one.
                    if (runCategory(d, g_gallery.category))
                        loadCategories(d, static_cast<int>(DrawTpl_Categories().size()) - 1);
                    break;
                case kRenameCategory:
                    renameCategory(d);
                    break;
                case kCopyEdit: {
                    const int flags = DlgDrawTpl_RunCopy(g_gallery.category);
                    // Read before the reloads below, which clear the selection.
                    const int item = selection(d, kTemplateList);
                    // Flag 1 refills the categories and with them the templates, so flag 2 matters
                    // only without it.
                    if (flags & 1) loadCategories(d, g_gallery.category);
                    else if (flags & 2) loadTemplates(d);
                    const auto count = SendDlgItemMessage(d, kTemplateList, kListCount, 0, 0);
                    // Keeps the selected row where possible and limits it to the new list: row 4
                    // becomes row 2 when three templates remain, and -1 becomes 0.
                    if (count > 0) chooseTemplate(d, std::clamp<int>(item, 0, static_cast<int>(count) - 1));
                    break;
                }
                case kRemoveCategory:
                    removeCategory(d);
                    break;
                default:
                    return 0;
            }
            // Commands that leave the switch by break return the focus to the template list,
            // unless closeGallery has cleared the window meanwhile.
            if (g_gallery.window) SetFocus(GetDlgItem(d, kTemplateList));
            return 1;
        }
        default:
            return 0;
    }
}

void actGallery() {
    // Outside the perform phase the action just answers 1 and opens no dialog.
    if (!(Cmd_GetFlags() & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    if (selectedDrawing()) {
        Cmd_SetResult(DlgDrawTpl_RunRegister() == 1 ? 1 : 0);
        return;
    }
    Cmd_SetResult(DlgDrawTpl_OpenGallery() ? 1 : 0);
}

}  // namespace

// Returns the open gallery if there is one, giving its list the focus, and otherwise creates it.
// The result is null when the window cannot be created.
HWND DlgDrawTpl_OpenGallery() {
    if (g_gallery.window) {
        SetFocus(GetDlgItem(g_gallery.window, kTemplateList));
        return g_gallery.window;
    }
    // Read before the window is created, because closeGallery writes this value back when the
    // gallery closes.
    g_gallery.expand = Dlg_ExtendState("DrawTemplate", 0);
    HWND d = L20_CreateDialogParam(L20_CurrentResModule(), kGalleryTemplate, GetActiveWindow(),
                                   &galleryProc, 0);
    if (!d) {
        // WM_INITDIALOG may already have stored a window, so the state is cleared to let a later
        // call try again.
        g_gallery = GalleryState{};
        return nullptr;
    }
    g_gallery.window = d;
    // Pairs with L20_ModelessRemove in closeGallery, which has to run before the window is
    // destroyed.
    L20_ModelessAdd(1, d);
    return d;
}

HWND DlgDrawTpl_Gallery() {
    return g_gallery.window;
}

void DlgDrawTpl_CloseGallery() {
    if (g_gallery.window) closeGallery(g_gallery.window, true);
}

int DlgDrawTpl_RunRegister() {
    return runRegister(GetActiveWindow(), nullptr);
}

// Returns the changes as bits: 1 for the category list and 2 for the templates of `category`. The
// caller does its own refilling.
int DlgDrawTpl_RunCopy(int category) {
    // The outer state is put back afterwards, so the flags are read in between.
    const CopyState saved = g_copy;
    g_copy = CopyState{};
    // The category travels as an integer inside the pointer argument, and copyProc casts it back,
    // so -1 arrives unchanged.
    Dlg_RunExpandable(kCopyTemplate, "DtmCopy", 0, GetActiveWindow(), &copyProc,
                      reinterpret_cast<void*>(static_cast<std::intptr_t>(category)));
    const int flags = g_copy.flags;
    g_copy = saved;
    return flags;
}

// Replaces both the category-file and the icon-file dialogs. While no question is set, the
// ordinary dialogs are used.
void DlgDrawTpl_SetFileQuestion(DrawTplFileQuestion question) {
    fileQuestion() = std::move(question);
}

void Dlg_InstallDrawTemplates() {
    Cmd_InstallHandler(act::DrawTemplate, &actGallery);
}

// Describes the question without an owner or a start folder, which askFile and askIconFile add.
// The names match those passed to Dlg20_StartFolder, so icons and category files use separate
// names.
OneKindFileQuestion DlgDrawTpl_FileQuestion(DrawTplFileKind kind) {
    OneKindFileQuestion q;
    if (kind == DrawTplFileKind::kIcon) {
        q.kind = resText(kIconKind) + " (*.ico)";
        q.pattern = "*.ico";
        q.defaultExt = "ico";
        q.options = kFdMustExist | kFdHideReadOnly;
        q.name = "DTIconOpen";
        return q;
    }
    const bool save = kind == DrawTplFileKind::kNewCategory;
    q.kind = resText(kTemplateKind) + " (*.dtm)";
    q.title = resText(save ? kNewFileTitle : kAddFileTitle);
    q.pattern = "*.dtm";
    q.defaultExt = "dtm";
    // A new category file need not exist yet, so the must-exist option is left out when saving.
    q.options = save ? kFdHideReadOnly : kFdMustExist | kFdHideReadOnly;
    q.save = save;
    q.name = "DTOpen";
    return q;
}
