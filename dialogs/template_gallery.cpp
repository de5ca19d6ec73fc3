/*
 * Runs the template gallery, a sheet of two tab pages where the user picks a recent template or
 * one found in a category's folder, and the two dialogs that edit those categories.
 * DlgTemplateGallery_Run copies the stored lists into a Gallery, points g_gallery at it and runs
 * the sheet; the sheet and its pages share that state. A selected row becomes a path, first for
 * the preview and, on OK, for the caller's pick. The sheet and the manager each work on a copy of
 * the categories from g_templateLists, so the sheet saves its copy before the manager opens and
 * reloads it after a change.
 */
#include "dialogs/template_gallery.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "dialogs/dialog_conventions.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/folder_dialog.h"
#include "files/open_dispatch.h"
#include "files/preview/file_summary.h"
#include "files/preview/preview_lookup.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/window.h"

// The lists behind the dialogs. The gallery and the manager take copies from it and hand changes
// back to it; a change made only in a copy is lost when that dialog ends.
Wire<TemplateLists> g_templateLists("TemplateLists");

namespace {

using namespace dlg;

constexpr int kSheetTemplate = RES_DIALOG(628);
constexpr int kCategoryPageTemplate = RES_DIALOG(629);
constexpr int kRecentPageTemplate = RES_DIALOG(630);
constexpr int kManagerTemplate = RES_DIALOG(636);
constexpr int kInfoTemplate = RES_DIALOG(637);

// The sheet.
constexpr int kPreviewPicture = 1001, kPreviewText = 1016, kPreviewAsText = 1017;
constexpr int kLanguageList = 1018, kLanguageLabel = 1019;
constexpr int kRemoveRecent = 10001, kManageCategories = 10002, kOtherFile = 10004;
constexpr int kSheetAskedForFile = 2;  // the sheet's own answer: another file
// Also the order of the rows array in sheetProc and of the two page titles, so a new page has to
// be added in all three places.
constexpr int kRecentPage = 0, kCategoryPage = 1;
constexpr std::int32_t kStartOnCategories = 0x10;
// The pages.
constexpr int kTemplateList = 1002, kCategoryList = 1003;
// The category manager.
constexpr int kManagerList = 1005, kManagerFolder = 1006;
// 10001 and 10002 are also button ids of the sheet, with other meanings there. That works because
// managerProc and sheetProc each see only the commands of their own window.
constexpr int kEditCategory = 10001, kNewCategory = 10002, kDeleteCategory = 10003;
constexpr int kMenuNew = 20001, kMenuEdit = 20002, kMenuDelete = 20003;
constexpr std::size_t kShownFolderChars = 35;
constexpr std::uint32_t kDuplicateCategory = 0x20000134;
// The information dialog.
constexpr int kInfoDescription = 1002, kInfoFolder = 1004, kInfoBrowse = 1005;

constexpr int kPageTitles = RES_TEXT(9380);  // 9380 recent, 9381 by category
constexpr int kLanguageNames = RES_TEXT(9600);  // 9600..9604
constexpr int kLanguages = 5;
constexpr int kNewCategoryText = RES_TEXT(6140);
constexpr int kUnreadableText = RES_TEXT(6141);
constexpr int kInfoCaptionEdit = RES_TEXT(6146), kInfoCaptionNew = RES_TEXT(6147);
constexpr int kChooserTitle = RES_TEXT(6148), kChooserKind = RES_TEXT(6149);

constexpr const char* kExtendKey = "DocPelmar";
constexpr const char* kNewDialogSection = "New Dialog";
constexpr const char* kPreviewTypeKey = "PreviewType";
constexpr const char* kDefaultPattern = "*.jwt";

constexpr DlgTooltip kSheetTooltips[] = {{kRemoveRecent, RES_TEXT(9689)},
                                         {kManageCategories, RES_TEXT(9690)},
                                         {kOtherFile, RES_TEXT(9692)}};
constexpr DlgTooltip kManagerTooltips[] = {{kNewCategory, RES_TEXT(9890)},
                                           {kEditCategory, RES_TEXT(9891)},
                                           {kDeleteCategory, RES_TEXT(9892)}};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

int rowCount(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessage(d, id, kListCount, 0, 0));
}

constexpr std::size_t kPathChars = 259;

std::string comboText(HWND d, int id) {
    return Dlg_ItemText(d, id);
}

// A category's path splits at its last slash into the folder (with the
// slash) and the pattern.
struct CategoryPath {
    std::string folder;
    std::string pattern;
};
std::optional<CategoryPath> splitCategory(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::nullopt;
    return CategoryPath{path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Brings a folder to the form splitCategory gives, so that a pattern or file name can be appended
// directly and two folders can be compared as text. An empty folder becomes "/".
std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string leafOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// ---- The gallery's state ------------------------------------------------------------------

struct Gallery {
    // The caller's record. While the sheet runs, its path is written only by setPickPath, when a
    // page handles kTabPageApply.
    TemplatePick* pick = nullptr;
    // Row n of the recent list box is entry n here, and likewise for the categories and the files.
    // Lists and boxes have to change together, and a box must not sort its rows by itself, or a
    // selection would lead to another template.
    TemplateList recent;
    TemplateList categories;
    std::vector<TemplateFile> files;  // of the category shown
    HWND sheet = nullptr;
    HWND recentPage = nullptr;
    // Null until the page has handled its WM_INITDIALOG. saveState tests it so that a page never
    // built does not overwrite the last category.
    HWND categoryPage = nullptr;
    int previewMode = 0;  // 0 the first page's picture, 1 the text
    bool categoriesChanged = false;  // refill when the category page is shown next
};
// Points into the stack frame of DlgTemplateGallery_Run and is set only while the sheet runs. The
// window procedures and helpers use it without a null test, so they must not be called outside
// that time.
Gallery* g_gallery = nullptr;

// ---- The preview --------------------------------------------------------------------------

void clearPreview() {
    HWND d = g_gallery->sheet;
    SendDlgItemMessage(d, kPreviewPicture, STM_SETIMAGE, 0, 0);
    SetDlgItemText(d, kPreviewText, "");
}

// The picture or the text of the document at path; the text says why when
// there is no preview.
void showPreview(const std::string& path) {
    HWND d = g_gallery->sheet;
    const bool asText = g_gallery->previewMode == 1;
    ShowWindow(GetDlgItem(d, kPreviewPicture), asText ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(d, kPreviewText), asText ? SW_SHOW : SW_HIDE);
    // The failed fetch is expected here and must not surface as an error of the dialog, hence the
    // push and pop around it. In text mode the message is read before the pop, while the failure
    // is still the current error.
    L20_ErrorPush();
    if (asText) {
        std::string text;
        if (!DocFile_FetchPreviewText(path, &text)) text = L20_GetErrorStr();
        SetDlgItemText(d, kPreviewText, text.c_str());
    } else {
        std::vector<std::uint8_t> picture;
        if (!DocFile_FetchPreviewPicture(path, &picture)) picture.clear();
        // The size goes in the first parameter and the bytes in the second. After a failed fetch
        // the size is 0, which empties the control just as clearPreview does.
        SendDlgItemMessage(d, kPreviewPicture, STM_SETIMAGE, picture.size(),
                           reinterpret_cast<LPARAM>(picture.data()));
    }
    L20_ErrorPop();
}

// ---- The recent page ----------------------------------------------------------------------

// One row a template: its file name, a tab, its description.
int fillRecentList(HWND page, const TemplateList& list) {
    SendDlgItemMessage(page, kTemplateList, kListReset, 0, 0);
    for (const TemplateListEntry& e : list) addItem(page, kTemplateList, leafOf(e.path) + "\t" + e.description);
    return static_cast<int>(list.size());
}

// The row is checked against the list as well as against -1, so an empty list or no selection
// clears the preview instead of reading past the end.
void previewRecentSelection() {
    const int row = selection(g_gallery->recentPage, kTemplateList);
    if (row >= 0 && row < static_cast<int>(g_gallery->recent.size()))
        showPreview(g_gallery->recent[static_cast<std::size_t>(row)].path);
    else
        clearPreview();
}

void showLanguageChoice(bool on) {
    ShowWindow(GetDlgItem(g_gallery->sheet, kLanguageList), on ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(g_gallery->sheet, kLanguageLabel), on ? SW_SHOW : SW_HIDE);
}

// Cuts a path that is longer than the field and always ends it with a zero.
void setPickPath(const std::string& path) {
    std::snprintf(g_gallery->pick->path, sizeof g_gallery->pick->path, "%s", path.c_str());
}

LRESULT recentPage(HWND p, UINT m, WPARAM w, LPARAM) {
    Gallery& g = *g_gallery;
    switch (m) {
        case WM_INITDIALOG: {
            g.recentPage = p;
            // One tab stop, at 80, lines up the descriptions that follow the tab in each row.
            const int tabs[] = {80};
            SendDlgItemMessage(p, kTemplateList, kListSetTabStops, 1, reinterpret_cast<LPARAM>(tabs));
            if (fillRecentList(p, g.recent) == 0) enable(g.sheet, kRemoveRecent, false);
            return 0;
        }
        // The buttons belong to the sheet but make sense on one page only, so each page sets all
        // three when it comes to the front. The category page sets them the other way round.
        case kTabPageShown:
            enable(g.sheet, kRemoveRecent, !g.recent.empty());
            enable(g.sheet, kOtherFile, false);
            enable(g.sheet, kManageCategories, false);
            showLanguageChoice(false);
            previewRecentSelection();
            return 0;
        // A page that is not in front answers 1 and leaves the pick alone, so the path comes from
        // the page the user sees. The page in front answers 0 when no row is selected, as it then
        // has nothing to write.
        case kTabPageApply: {
            if (L20_TabDlgGetPage(g.sheet) != kRecentPage) return 1;
            const int row = selection(p, kTemplateList);
            if (row < 0 || row >= static_cast<int>(g.recent.size())) return 0;
            setPickPath(g.recent[static_cast<std::size_t>(row)].path);
            return 1;
        }
        case WM_COMMAND:
            if (LOWORD(w) != kTemplateList) return 0;
            if (HIWORD(w) == LBN_SELCHANGE) previewRecentSelection();
            // A double click counts as OK. The command is posted, not sent, so the list box
            // finishes with the click before the sheet starts to close.
            if (HIWORD(w) == LBN_DBLCLK && selection(p, kTemplateList) >= 0)
                PostMessage(g.sheet, WM_COMMAND, IDOK, 0);
            return 1;
        default:
            return 0;
    }
}

// ---- The category page --------------------------------------------------------------------

const TemplateListEntry* currentCategory() {
    const int row = selection(g_gallery->categoryPage, kCategoryList);
    if (row < 0 || row >= static_cast<int>(g_gallery->categories.size())) return nullptr;
    return &g_gallery->categories[static_cast<std::size_t>(row)];
}

// The chosen template's path: the category's folder and the file name.
std::optional<std::string> chosenTemplatePath() {
    const TemplateListEntry* category = currentCategory();
    if (!category) return std::nullopt;
    const auto split = splitCategory(category->path);
    if (!split) return std::nullopt;
    const int row = selection(g_gallery->categoryPage, kTemplateList);
    if (row < 0 || row >= static_cast<int>(g_gallery->files.size())) return std::nullopt;
    return split->folder + g_gallery->files[static_cast<std::size_t>(row)].name;
}

void previewCategorySelection() {
    if (const auto path = chosenTemplatePath())
        showPreview(*path);
    else
        clearPreview();
}

// The templates of the category chosen, the first selected and shown.
void listCategoryTemplates() {
    Gallery& g = *g_gallery;
    HWND p = g.categoryPage;
    SendDlgItemMessage(p, kTemplateList, kListReset, 0, 0);
    // Cleared before the category is looked up, so that without a usable category the page shows
    // an empty list and not the files of the one before.
    g.files.clear();
    if (const TemplateListEntry* category = currentCategory())
        if (const auto split = splitCategory(category->path))
            g.files = DlgTemplateGallery_ListFolder(split->folder, split->pattern);
    const std::string unreadable = resText(kUnreadableText);
    for (const TemplateFile& f : g.files)
        addItem(p, kTemplateList, f.name + "\t" + (f.readable ? f.description : unreadable));
    // The preview is refreshed by a direct call below; the code does not count on select to bring
    // a selection notice.
    if (!g.files.empty()) select(p, kTemplateList, 0);
    previewCategorySelection();
}

// The category list from the copy, the last one shown selected.
void fillCategories() {
    Gallery& g = *g_gallery;
    HWND p = g.categoryPage;
    SendDlgItemMessage(p, kCategoryList, kListReset, 0, 0);
    for (const TemplateListEntry& e : g.categories) addItem(p, kCategoryList, e.description);
    // With no categories there is nothing to select, but the template list and the preview still
    // have to be emptied.
    if (g.categories.empty()) {
        listCategoryTemplates();
        return;
    }
    // The last category is remembered by its description, not by its row, so it is found again
    // after the list was edited. The first match wins, and when none matches row 0 is chosen.
    const std::string last = g_templateLists->lastCategory();
    int chosen = 0;
    for (std::size_t i = 0; i < g.categories.size(); ++i)
        if (g.categories[i].description == last) {
            chosen = static_cast<int>(i);
            break;
        }
    select(p, kCategoryList, chosen);
    listCategoryTemplates();
}

LRESULT categoryPage(HWND p, UINT m, WPARAM w, LPARAM) {
    Gallery& g = *g_gallery;
    switch (m) {
        case WM_INITDIALOG: {
            g.categoryPage = p;
            const int tabs[] = {80};
            SendDlgItemMessage(p, kTemplateList, kListSetTabStops, 1, reinterpret_cast<LPARAM>(tabs));
            fillCategories();
            return 0;
        }
        case kTabPageShown:
            // The manager changed the categories while this page was not in front. The refill
            // comes before previewCategorySelection, which would otherwise read old rows against
            // the new list.
            if (g.categoriesChanged) {
                g.categoriesChanged = false;
                fillCategories();
            }
            enable(g.sheet, kRemoveRecent, false);
            enable(g.sheet, kOtherFile, true);
            enable(g.sheet, kManageCategories, true);
            previewCategorySelection();
            showLanguageChoice(true);
            return 0;
        case kTabPageApply: {
            if (L20_TabDlgGetPage(g.sheet) != kCategoryPage) return 1;
            const auto path = chosenTemplatePath();
            if (!path) return 0;
            setPickPath(*path);
            return 1;
        }
        case WM_COMMAND: {
            const int id = LOWORD(w);
            if (id == kCategoryList && HIWORD(w) == CBN_SELCHANGE) {
                listCategoryTemplates();
                return 1;
            }
            if (id != kTemplateList) return 0;
            if (HIWORD(w) == LBN_SELCHANGE) previewCategorySelection();
            if (HIWORD(w) == LBN_DBLCLK && selection(p, kTemplateList) >= 0)
                PostMessage(g.sheet, WM_COMMAND, IDOK, 0);
            return 1;
        }
        default:
            return 0;
    }
}

// ---- The sheet ----------------------------------------------------------------------------

// What OK and Cancel keep: the preview mode and the category shown.
void saveState() {
    Gallery& g = *g_gallery;
    L20_WriteIniInt(kNewDialogSection, kPreviewTypeKey, g.previewMode, kDlgConfigFile);
    if (g.categoryPage) g_templateLists->setLastCategory(comboText(g.categoryPage, kCategoryList));
}

// The row in the language list serves as the language number. The categories and the last one
// shown are stored before setLanguage, while the old language is still set; afterwards the copy is
// replaced by what categories() gives for the new one. Choosing the current language again does
// nothing.
void switchLanguage(HWND d) {
    Gallery& g = *g_gallery;
    const int chosen = selection(d, kLanguageList);
    if (chosen < 0 || chosen == g_templateLists->language()) return;
    g_templateLists->saveCategories(g.categories);
    if (g.categoryPage) g_templateLists->setLastCategory(comboText(g.categoryPage, kCategoryList));
    if (!g_templateLists->setLanguage(chosen)) return;
    g.categories = g_templateLists->categories();
    fillCategories();
}

// Takes the entry out of the store, the copy and the list box, by the same row number, so the
// three stay in step. The store is changed at once, and Cancel does not bring the entry back.
void removeRecent() {
    Gallery& g = *g_gallery;
    const int row = selection(g.recentPage, kTemplateList);
    if (row < 0 || row >= static_cast<int>(g.recent.size())) return;
    g_templateLists->removeRecent(row);
    g.recent.erase(g.recent.begin() + row);
    SendDlgItemMessage(g.recentPage, kTemplateList, kListDelete, static_cast<WPARAM>(row), 0);
    if (g.recent.empty()) enable(g.sheet, kRemoveRecent, false);
    // The row that moved up is selected, or the last one if the end was removed: of three rows,
    // removing row 2 leaves two, and min(2, 1) selects row 1.
    if (!g.recent.empty()) select(g.recentPage, kTemplateList, std::min(row, rowCount(g.recentPage, kTemplateList) - 1));
    previewRecentSelection();
}

// The manager loads its own copy from g_templateLists, so this one is saved first. An answer other
// than 1 means the manager saved nothing new and the page can stay as it is. If the category page
// is not in front, the refill waits for its next kTabPageShown.
void manageCategories() {
    Gallery& g = *g_gallery;
    g_templateLists->saveCategories(g.categories);
    if (DlgCategoryMan_Run() != 1) return;
    g.categories = g_templateLists->categories();
    if (L20_TabDlgGetPage(g.sheet) == kCategoryPage)
        fillCategories();
    else
        g.categoriesChanged = true;
}

// The buttons take the focus when pressed; this gives it back to the list the user was working in.
void focusCurrentList() {
    Gallery& g = *g_gallery;
    HWND page = L20_TabDlgGetPage(g.sheet) == kCategoryPage ? g.categoryPage : g.recentPage;
    if (page) SetFocus(GetDlgItem(page, kTemplateList));
}

LRESULT sheetProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kSheetTooltips})) return *answer;
    Gallery& g = *g_gallery;
    switch (m) {
        case WM_INITDIALOG: {
            // Has to be set before L20_TabDlgCreate, because the pages reach the sheet's buttons
            // and preview through it.
            g.sheet = d;
            for (int i = 0; i < kLanguages; ++i) {
                const std::string name = resText(kLanguageNames + i);
                if (!name.empty()) addItem(d, kLanguageList, name);
            }
            select(d, kLanguageList, g_templateLists->language());
            check(d, kPreviewAsText, g.previewMode == 1);
            showLanguageChoice(false);
            // Static, so that the pointers placed in rows stay good after this handler has
            // returned.
            static std::string titles[2];
            titles[0] = resText(kPageTitles);
            titles[1] = resText(kPageTitles + 1);
            const TabPageRow rows[2] = {
                {titles[0].c_str(), &recentPage, 0, kRecentPageTemplate, -1, 1},
                {titles[1].c_str(), &categoryPage, 0, kCategoryPageTemplate, -1, 1}};
            const int start = (g.pick->windowBits & kStartOnCategories) ? kCategoryPage : kRecentPage;
            // Without its pages the sheet is of no use, so a failure ends it with 0, the same
            // answer as Cancel.
            if (!L20_TabDlgCreate(d, L20_CurrentResModule(), 0, start, 4, 4, 232, 160, rows, 2))
                L20_EndDialog(d, 0);
            return 0;
        }
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    switch (id) {
        case IDOK:
            // The current page has written the pick (2376) by now.
            saveState();
            L20_EndDialog(d, 1);
            return 1;
        case IDCANCEL:
            saveState();
            L20_EndDialog(d, 0);
            return 1;
        case IDHELP:
            Dlg_ShowHelp(d, L20_TabDlgGetPage(d) == kCategoryPage ? "munsupm_open_help"
                                                                  : "pick_munsupm_help");
            return 1;
        case kLanguageList:
            if (HIWORD(w) == CBN_SELCHANGE) switchLanguage(d);
            return 1;
        case kPreviewAsText:
            // The mode is stored first, since the preview functions read it to decide which
            // control to show and what to fetch.
            g.previewMode = checked(d, kPreviewAsText) ? 1 : 0;
            if (L20_TabDlgGetPage(d) == kCategoryPage)
                previewCategorySelection();
            else
                previewRecentSelection();
            return 1;
        case kRemoveRecent:
            removeRecent();
            focusCurrentList();
            return 1;
        case kManageCategories:
            manageCategories();
            focusCurrentList();
            return 1;
        case kOtherFile:
            // The sheet only reports the wish for another file. DlgTemplateGallery_Run opens the
            // chooser once the sheet has closed.
            saveState();
            L20_EndDialog(d, kSheetAskedForFile);
            return 1;
        default:
            return 0;
    }
}

// The plain file chooser for a template anywhere.
int askTemplateFile(TemplatePick* pick) {
    // Kept between calls and filled on the first one only, so the start folder is looked up once
    // in a run of the program. It holds the folder directly followed by the pattern.
    static char dirPattern[kPathChars + 1] = {};
    if (dirPattern[0] == 0)
        std::snprintf(dirPattern, sizeof dirPattern, "%s%s",
                      Dlg20_StartFolder("TemplateOpen", L20_GetDir(kDirDocuments)).c_str(),
                      kDefaultPattern);
    OneKindFileQuestion q;
    q.owner = GetActiveWindow();
    q.kind = resText(kChooserKind);
    q.pattern = kDefaultPattern;
    q.dirPattern = dirPattern;
    q.title = resText(kChooserTitle);
    q.defaultExt = "jwt";
    q.options = kFdMustExist | kFdHideReadOnly;
    q.name = "TemplateOpen";
    const std::string path = Dlg20_AskOneKindFile(q);
    if (path.empty()) return 0;
    std::snprintf(pick->path, sizeof pick->path, "%s", path.c_str());
    return 1;
}

// ---- The category manager ------------------------------------------------------------------

struct Manager {
    TemplateList categories;
    int changed = 0;
};
Manager* g_manager = nullptr;

void showFolder(HWND d) {
    const int row = selection(d, kManagerList);
    std::string folder;
    if (row >= 0 && row < static_cast<int>(g_manager->categories.size()))
        if (const auto split = splitCategory(g_manager->categories[static_cast<std::size_t>(row)].path))
            folder = split->folder;
    // At most 35 characters, whole ones.
    std::size_t at = 0;
    // Each round takes one lead byte and then its UTF-8 continuation bytes, those of the form
    // 10xxxxxx, so the cut never falls inside a character. Thirty-five Hangul syllables of three
    // bytes each are kept whole, as 105 bytes.
    for (std::size_t chars = 0; at < folder.size() && chars < kShownFolderChars; ++chars) {
        ++at;
        while (at < folder.size() && (static_cast<unsigned char>(folder[at]) & 0xC0) == 0x80) ++at;
    }
    SetDlgItemText(d, kManagerFolder, folder.substr(0, at).c_str());
}

void fillManager(HWND d, int chosen) {
    SendDlgItemMessage(d, kManagerList, kListReset, 0, 0);
    for (const TemplateListEntry& e : g_manager->categories) addItem(d, kManagerList, e.description);
    const int count = static_cast<int>(g_manager->categories.size());
    // The count is tested first because std::clamp needs a low bound no higher than the high one,
    // and an empty list would give 0 and -1. After the last of three rows is deleted, chosen 2 is
    // clamped to row 1.
    if (count > 0) select(d, kManagerList, std::clamp(chosen, 0, count - 1));
    enable(d, kEditCategory, count > 0);
    enable(d, kDeleteCategory, count > 0);
    showFolder(d);
}

// Every edit is saved as soon as it is made, as the whole list. Closing the manager with Cancel
// therefore undoes nothing.
void commitManager() {
    g_templateLists->saveCategories(g_manager->categories);
    g_manager->changed = 1;
}

void editCategory(HWND d) {
    const int row = selection(d, kManagerList);
    if (row < 0 || row >= static_cast<int>(g_manager->categories.size())) return;
    // A reference into the vector, used again after the modal dialog; nothing may add or remove
    // categories while that is open.
    TemplateListEntry& e = g_manager->categories[static_cast<std::size_t>(row)];
    const auto split = splitCategory(e.path);
    TemplateInfoRecord rec;
    rec.folder = split ? split->folder : std::string();
    // The dialog does not show or change the pattern, so a category keeps its own through an edit.
    // A path without a slash gets the default pattern.
    rec.pattern = split ? split->pattern : std::string(kDefaultPattern);
    rec.description = e.description;
    rec.mode = 1;
    if (DlgTemplateInfo_Run(&rec) != 1) return;
    e.path = withSlash(rec.folder) + rec.pattern;
    e.description = rec.description;
    commitManager();
    fillManager(d, row);
}

void newCategory(HWND d) {
    TemplateInfoRecord rec;
    rec.description = resText(kNewCategoryText);
    rec.pattern = kDefaultPattern;
    rec.mode = 2;
    if (DlgTemplateInfo_Run(&rec) != 1) return;
    const std::string folder = withSlash(rec.folder);
    for (const TemplateListEntry& e : g_manager->categories) {
        const auto split = splitCategory(e.path);
        // Only the same description together with the same folder is a duplicate; the same
        // description for another folder is accepted. The split folder ends in a slash, which is
        // why the new one went through withSlash before this test. On a duplicate nothing is added
        // or saved.
        if (e.description == rec.description && split && split->folder == folder) {
            L20_SetError(kDuplicateCategory);
            return;
        }
    }
    g_manager->categories.push_back({folder + kDefaultPattern, rec.description});
    commitManager();
    fillManager(d, static_cast<int>(g_manager->categories.size()) - 1);
}

void deleteCategory(HWND d) {
    const int row = selection(d, kManagerList);
    if (row < 0 || row >= static_cast<int>(g_manager->categories.size())) return;
    g_manager->categories.erase(g_manager->categories.begin() + row);
    commitManager();
    fillManager(d, row);
}

// Pairs each menu id with the button for the same action; managerProc answers both ids with the
// same function.
constexpr DlgListMenuItem kManagerMenu[] = {{kMenuNew, kNewCategory, false},
                                            {kMenuEdit, kEditCategory, true},
                                            {kMenuDelete, kDeleteCategory, true}};

LRESULT managerProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kManagerTooltips})) return *answer;
    switch (m) {
        case WM_INITDIALOG:
            fillManager(d, 0);
            return 0;
        case WM_CONTEXTMENU:
            Dlg_ListContextMenu(d, kManagerList, w, l, kManagerMenu);
            return 1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    switch (id) {
        case IDOK:
        case IDCANCEL:
            // Both ways out answer the same: 1 if something was saved, otherwise 0. The answer
            // tells the caller whether to reload, not which button was pressed.
            L20_EndDialog(d, g_manager->changed);
            return 1;
        case IDHELP:
            Dlg_ShowHelp(d, "template_ins_help");
            return 1;
        case kManagerList:
            if (HIWORD(w) == LBN_SELCHANGE) showFolder(d);
            if (HIWORD(w) == LBN_DBLCLK) editCategory(d);
            return 1;
        case kEditCategory:
        case kMenuEdit:
            editCategory(d);
            return 1;
        case kNewCategory:
        case kMenuNew:
            newCategory(d);
            return 1;
        case kDeleteCategory:
        case kMenuDelete:
            deleteCategory(d);
            return 1;
        default:
            return 0;
    }
}

// ---- The template information ----------------------------------------------------------

LRESULT infoProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        // The record comes only with WM_INITDIALOG, so its address is kept in the window for the
        // later commands. It is the working copy of DlgTemplateInfo_Run, not the caller's record.
        SetWindowLongPtr(d, GWLP_USERDATA, l);
        auto* rec = reinterpret_cast<TemplateInfoRecord*>(l);
        SetWindowText(d, resText(rec->mode == 1 ? kInfoCaptionEdit : kInfoCaptionNew).c_str());
        SetDlgItemText(d, kInfoDescription, rec->description.c_str());
        std::string folder = rec->folder;
        std::error_code ec;
        // A new category has no folder yet and starts in the documents folder. If the folder,
        // given or default, does not exist, the current directory is offered instead.
        if (folder.empty()) folder = L20_GetDir(kDirDocuments);
        if (!std::filesystem::is_directory(folder, ec)) folder = std::filesystem::current_path(ec).string();
        SetDlgItemText(d, kInfoFolder, withSlash(folder).c_str());
        // The description is offered all selected, to be typed over.
        SetFocus(GetDlgItem(d, kInfoDescription));
        SendDlgItemMessage(d, kInfoDescription, kEditSetSel, 0, -1);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    auto* rec = reinterpret_cast<TemplateInfoRecord*>(GetWindowLongPtr(d, GWLP_USERDATA));
    const int id = LOWORD(w);
    if (id == kInfoBrowse) {
        std::string folder = comboText(d, kInfoFolder);
        // The chosen folder goes into the field only; the record is filled on OK, after the folder
        // has been checked.
        if (Dlg20_BrowseDir(resText(kInfoCaptionNew), "", &folder, "munsupm_info_edit", nullptr) == 1)
            SetDlgItemText(d, kInfoFolder, withSlash(folder).c_str());
        return 1;
    }
    if (id == IDOK) {
        const std::string folder = comboText(d, kInfoFolder);
        std::error_code ec;
        // Without a folder that exists nothing happens.
        if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
            SetFocus(GetDlgItem(d, kInfoFolder));
            return 1;
        }
        rec->folder = withSlash(folder);
        rec->description = comboText(d, kInfoDescription);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, "munsupm_info_edit", 0);
}

}  // namespace

// Looks at the regular files directly in the folder, not in its subfolders. A folder that cannot
// be opened gives an empty list, the same as one without matches.
std::vector<TemplateFile> DlgTemplateGallery_ListFolder(const std::string& folder,
                                                        const std::string& pattern) {
    std::vector<TemplateFile> out;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return out;
    const std::string patterns = pattern.empty() ? std::string(kDefaultPattern) : pattern;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (!Dlg20_MatchesPattern(name, patterns)) continue;
        TemplateFile f;
        f.name = name;
        // A file that is no document of ours, or one cut short, is listed
        // as unreadable rather than left out.
        L20_ErrorPush();
        DetectResult kind;
        // DocFile_DetectType has to succeed before kind is looked at. The file must then be a
        // document or template, have its signature whole and be at least as long as the header;
        // only then is its description fetched.
        f.readable = DocFile_DetectType(entry.path().string(), "", &kind) == 1 &&
                     (kind.kind == FileKind::kDocument || kind.kind == FileKind::kTemplate) &&
                     !kind.cutSignature && entry.file_size(ec) >= kHeaderBytes;
        if (f.readable) DocFile_Describe(entry.path().string(), &f.description);
        L20_ErrorPop();
        out.push_back(std::move(f));
    }
    // A directory is read in no promised order, so the names are sorted to give a stable list. The
    // comparison is by bytes, which puts "Z.jwt" before "a.jwt".
    std::sort(out.begin(), out.end(),
              [](const TemplateFile& a, const TemplateFile& b) { return a.name < b.name; });
    return out;
}

int DlgTemplateGallery_Run(TemplatePick* pick) {
    if (!pick) return 0;
    Gallery gallery;
    gallery.pick = pick;
    gallery.recent = g_templateLists->recent();
    gallery.categories = g_templateLists->categories();
    const int mode = L20_GetIniInt(kNewDialogSection, kPreviewTypeKey, -1, kDlgConfigFile);
    // Any value but 1, including the -1 given when nothing is stored, means the picture.
    gallery.previewMode = mode == 1 ? 1 : 0;
    g_gallery = &gallery;
    const int answer =
        Dlg_RunExpandable(kSheetTemplate, kExtendKey, 0, nullptr, &sheetProc, nullptr);
    // Reset before the file chooser runs, since gallery is about to go out of scope and the sheet
    // has closed by then.
    g_gallery = nullptr;
    if (answer == kSheetAskedForFile) return askTemplateFile(pick);
    return answer == 1 ? 1 : 0;
}

int DlgCategoryMan_Run() {
    Manager manager;
    manager.categories = g_templateLists->categories();
    // The earlier pointer is kept and put back, so a manager started while another one runs does
    // not leave the first without its state.
    Manager* outer = g_manager;
    g_manager = &manager;
    const int answer = Dlg_RunModal(kManagerTemplate, nullptr, &managerProc, nullptr);
    g_manager = outer;
    return answer == 1 ? 1 : 0;
}

int DlgTemplateInfo_Run(TemplateInfoRecord* record) {
    if (!record) return 0;
    // The dialog edits a copy, so Cancel leaves the caller's record as it was. On OK the whole
    // copy is written back, with the pattern and mode unchanged.
    TemplateInfoRecord work = *record;
    const int answer = Dlg_RunModal(kInfoTemplate, nullptr, &infoProc, &work);
    if (answer != 1) return 0;
    *record = work;
    return 1;
}
