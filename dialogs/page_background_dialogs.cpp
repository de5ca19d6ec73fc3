/*
 * Runs two modal dialogs that edit a page background record: a tabbed sheet for border and
 * background, and a smaller background picture dialog. Each Run function decodes the record into a
 * PageBackground held in a local state object and points a file-level pointer at it, because the
 * dialog procedures receive no state of their own. Init code fills the controls from that copy,
 * and applying reads them back and encodes the result with PageBg_Write. The border page is the
 * exception: it reads and writes the caller's record directly. Both dialogs load and save their
 * recent pictures under the same history section.
 */
#include "dialogs/page_background_dialogs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/colour_button.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/picture_look.h"
#include "dialogs/dialog_history.h"
#include "dialogs/line_type_list.h"
#include "dialogs/picture_file_dialog.h"
#include "objects/drawing/picture_temp.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/stream/byte_stream.h"
#include "platform/string_list.h"

namespace {

using dlg::addItem;
using dlg::check;
using dlg::checked;
using dlg::enable;
using dlg::enableRange;
using dlg::select;
using dlg::selection;
using dlg::setSpin;
using dlg::spinValue;

constexpr int kSheetTemplate = RES_DIALOG(693);
constexpr int kBorderPageTemplate = RES_DIALOG(694);
constexpr int kBackPageTemplate = RES_DIALOG(695);
constexpr int kPictureTemplate = RES_DIALOG(690);
constexpr int kBorderTitle = RES_TEXT(9696);
constexpr int kBackTitle = RES_TEXT(9697);
constexpr int kEmbeddedText = RES_TEXT(5974);
constexpr int kNoPictureText = RES_TEXT(9631);
constexpr const char* kHistorySection = "Background Picture History";
constexpr const char* kExtendKey = "BackGroundPicture";

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}
// The range travels as two 16-bit halves of one LPARAM, so the upper limit is clamped before it is
// packed: 40000 becomes 32767 and a negative margin becomes 0.
void lengthSpin(HWND d, int id, int high) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, kSpinModeLength);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(kUnitMm),
                       MAKELPARAM(0, static_cast<WORD>(std::clamp(high, 0, 32767))));
}
// A null list, an empty list and a null entry all give an empty string, which applyBackPage takes
// as no picture.
std::string firstOf(const StrList* list) {
    if (!list || L20_StrListCount(list) == 0) return {};
    const char* s = L20_StrListGet(list, 0);
    return s ? s : "";
}

// The look as both dialogs show it, from the record.
void showLook(HWND d, const dlg::PictureLook& c, const PageBackground& bg) {
    // Values from the record may lie outside what the controls offer, so they are clamped first; a
    // brightness of 150 is shown as 100.
    dlg::setUpLook(d, c, std::clamp(bg.effect, 0, 2), std::clamp(bg.brightness, -100, 100),
                   std::clamp(bg.contrast, -100, 100));
}
void readLook(HWND d, const dlg::PictureLook& c, PageBackground* bg) {
    // A negative answer, meaning no selection, is stored as effect 0.
    bg->effect = std::max(selection(d, c.list), 0);
    bg->brightness = spinValue(d, c.brightness);
    bg->contrast = spinValue(d, c.contrast);
}

// ---- The sheet --------------------------------------------------------------------------

struct Sheet {
    // The caller's record. The pages write to it only when they are told to apply.
    PageBorderBackRecord* rec = nullptr;
    PageBackground bg;
    StrListPtr history;
    // True while the picture in use is still the one the document keeps. History and browse stay
    // locked during that time, and applyBackPage leaves path and storage alone. Only a successful
    // saveKeptCopy clears it.
    bool embeddedAtOpening = false;
};
// Valid only while DlgPageBorderBack_Run is on the stack; the page procedures use it without a
// null check.
Sheet* g_sheet = nullptr;
// Outlives the dialog so that the next run opens on the same page. Only OK changes it.
int g_lastPage = 0;

LRESULT borderPageProc(HWND d, UINT m, WPARAM, LPARAM);
LRESULT backPageProc(HWND d, UINT m, WPARAM w, LPARAM);

LRESULT sheetProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        // The rows hold bare pointers into these strings. Being static, the strings stay valid
        // after this message returns, while the rows array itself does not.
        static std::string titles[2];
        titles[0] = text(kBorderTitle);
        titles[1] = text(kBackTitle);
        const TabPageRow rows[2] = {
            {titles[0].c_str(), &borderPageProc, 0, kBorderPageTemplate, -1, 1},
            {titles[1].c_str(), &backPageProc, 0, kBackPageTemplate, -1, 1},
        };
        // Tall enough for the pages' 176 units below the row of tabs.
        if (!L20_TabDlgCreate(d, L20_CurrentResModule(), 0, std::clamp(g_lastPage, 0, 1), 2, 2, 206,
                              195, rows, 2))
            L20_EndDialog(d, 0);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    if (id == IDOK) {
        // The pages have written the record back (2376) by now.
        g_lastPage = std::max(L20_TabDlgGetPage(d), 0);
        L20_EndDialog(d, 1);
        return 1;
    }
    return Dlg_EndOrHelp(d, id, L20_TabDlgGetPage(d) == 1 ? "BACK_IMG_HELP" : "BORDER_PG_HELP", 0);
}

// Border page: the line kind and the four gaps, each at most its side's margin.
constexpr int kLineList = 1001;
// First of four consecutive ids, 1015 to 1018. The offset from it is also the index into the
// record's gaps and margins, so the three must keep the same order.
constexpr int kFirstGap = 1015;

LRESULT borderPageProc(HWND d, UINT m, WPARAM, LPARAM) {
    PageBorderBackRecord& r = *g_sheet->rec;
    switch (m) {
        case WM_INITDIALOG:
            DlgUtil_FillLineTypeList(d, kLineList, std::clamp(r.lineType, 0, kDlgLineKinds - 1));
            for (int i = 0; i < 4; ++i) {
                lengthSpin(d, kFirstGap + i, r.margins[i]);
                // std::clamp needs a low bound no greater than the high one, so a negative margin
                // counts as 0 first. A gap of 900 beside a margin of 700 is shown as 700.
                setSpin(d, kFirstGap + i, std::clamp(r.gaps[i], 0, std::max(r.margins[i], 0)));
            }
            return 0;
        case kTabPageApply:
            // The limits are applied again on the way out, so the stored gaps keep within the
            // margins whatever the spins answer.
            r.lineType = std::max(selection(d, kLineList), 0);
            for (int i = 0; i < 4; ++i)
                r.gaps[i] = std::clamp(spinValue(d, kFirstGap + i), 0, std::max(r.margins[i], 0));
            return 1;
        default:
            return 0;
    }
}

// Background page.
constexpr int kColour = 2002, kUsePicture = 2003;
constexpr int kPictureGroup = 2010, kHistory = 2011, kBrowse = 2012, kKeep = 2013;
constexpr int kLookGroup = 2020;
// The placement radios in the order of their values 0..3.
constexpr int kPlacementRadios[4] = {2015, 2014, 2016, 2017};
// The page radios and their values.
constexpr int kPagesRadios[4] = {2031, 2032, 2044, 2033};
// Runs parallel to kPagesRadios: radio 2044 at index 2 stands for kBgEvenPages at index 2. Reorder
// both arrays together.
constexpr std::int32_t kPagesValues[4] = {kBgAllPages, kBgFirstPageOnly, kBgEvenPages, kBgOddPages};
constexpr dlg::PictureLook kSheetLook{2022, 2023, 2026, 2027};

void enablePicture(HWND d, bool on) {
    // The picture's group down to its last placement, its look down to the
    // contrast.
    enableRange(d, kPictureGroup, kPlacementRadios[3], on);
    enableRange(d, kLookGroup, kSheetLook.contrast, on);
    // Must follow the ranges, because 2010 to 2017 includes the history and the browse button and
    // would switch them on again. The keep box stays enabled, since unchecking it is how the user
    // releases the embedded picture.
    if (on && g_sheet->embeddedAtOpening) {
        enable(d, kHistory, false);
        enable(d, kBrowse, false);
    }
}

// While the keep box is checked the combo shows a line of its own above
// the history: the combo's lines then run one ahead of the history's.
int keptLines(HWND d) {
    // The difference in line counts tells whether the extra line is there: six combo lines against
    // five history paths give 1. This holds only while the combo otherwise lists the history line
    // for line.
    const int lines = static_cast<int>(SendDlgItemMessage(d, kHistory, kListCount, 0, 0));
    return std::max(lines - L20_StrListCount(g_sheet->history.get()), 0);
}
void hideEmbedded(HWND d) {
    while (keptLines(d) > 0) SendDlgItemMessage(d, kHistory, kListDelete, 0, 0);
}
void showEmbedded(HWND d) {
    // Removing an earlier line first means that repeated calls still leave just one.
    hideEmbedded(d);
    // The temporary string lives until the end of the full expression, so the pointer is good for
    // the whole of the send.
    SendDlgItemMessage(d, kHistory, kHistoryPutText, 0,
                       reinterpret_cast<LPARAM>(text(kEmbeddedText).c_str()));
    select(d, kHistory, 0);
}
void promoteInSheet(HWND d, const std::string& path) {
    // The extra line goes first, so that the combo and the history match line for line when both
    // are handed to the promotion.
    hideEmbedded(d);
    Util_FileListPromote(GetDlgItem(d, kHistory), g_sheet->history.get(), path);
}

// The picture file dialog: the chosen file goes to the top of the history
// and the keep box follows the dialog's answer. False when cancelled.
bool askPicture(HWND d) {
    char path[kPageBgPathBytes] = {};
    std::int32_t kind = 0;
    if (!DlgUtil_AskPictureFile(d, path, nullptr, &kind, 1)) return false;
    promoteInSheet(d, path);
    check(d, kKeep, kind == kBgStorageKept);
    // Has to come after promoteInSheet, which removes this line. The chosen path stays first in
    // the history below it, and applyBackPage takes it from there.
    if (kind == kBgStorageKept) showEmbedded(d);
    return true;
}

// The document's copy saved as a file of the user's choice, which then
// becomes a linked picture. False when cancelled or the copy failed.
bool saveKeptCopy(HWND d) {
    const std::string copy = PageBg_PictureFile(g_sheet->bg);
    char path[kPageBgPathBytes] = {};
    // The record's name comes from the document: only its last part is
    // proposed, inside the temporary folder.
    const std::string proposed =
        L20_GetDir(kDirTemp) + std::filesystem::path(g_sheet->bg.path).filename().string();
    // The buffer starts zeroed and at most its size less one is copied, so a long name is cut but
    // still terminated.
    std::memcpy(path, proposed.data(), std::min(proposed.size(), sizeof path - 1));
    std::int32_t kind = 0;
    // The missing copy is tested before the question, so no file dialog opens when there is
    // nothing to save.
    if (copy.empty() || !DlgUtil_AskPictureFile(d, path, nullptr, &kind, 0)) return false;
    if (!L20_StreamCopy(path, copy.c_str(), -1, -1)) return false;
    // The state changes only after the copy has succeeded. Until then each early return leaves the
    // embedded picture in force, and the caller checks the keep box again.
    g_sheet->embeddedAtOpening = false;
    enable(d, kHistory, true);
    enable(d, kBrowse, true);
    promoteInSheet(d, path);
    return true;
}

void initBackPage(HWND d) {
    const PageBackground& bg = g_sheet->bg;
    // Loaded before anything else, because showEmbedded and promoteInSheet both count or change
    // this list.
    g_sheet->history = Util_FileListLoad(GetDlgItem(d, kHistory), kHistorySection, true);
    Picker_CreateColorButton(d, kColour, static_cast<COLORREF>(bg.colour));
    SendDlgItemMessage(d, kBrowse, kBtnSetImage, 0, 0);
    if (bg.hasPicture()) {
        if (bg.storage == kBgStorageKept) {
            showEmbedded(d);
            check(d, kKeep, true);
            g_sheet->embeddedAtOpening = true;
        } else {
            // Puts the linked file at the top of the history, where applyBackPage looks for the
            // path.
            promoteInSheet(d, bg.path);
        }
        check(d, kUsePicture, true);
    }
    enablePicture(d, bg.hasPicture());
    showLook(d, kSheetLook, bg);
    // A value that matches no radio leaves its group unchecked, and applyBackPage then keeps that
    // value as it was.
    for (int i = 0; i < 4; ++i) {
        check(d, kPagesRadios[i], bg.pages == kPagesValues[i]);
        check(d, kPlacementRadios[i], bg.placement == i);
    }
}

// Settles the picture in one of three ways: the use box off clears it, a picture still embedded
// keeps its path and storage, and otherwise the first history path is taken, linked or kept as the
// keep box says.
void applyBackPage(HWND d) {
    PageBackground& bg = g_sheet->bg;
    if (!checked(d, kUsePicture)) {
        bg.path.clear();
        bg.storage = 0;
    } else if (!g_sheet->embeddedAtOpening) {
        bg.storage = checked(d, kKeep) ? kBgStorageKept : 0;
        bg.path = firstOf(g_sheet->history.get());
        // With an empty history there is no picture, so the kept mark must not stay behind without
        // a path.
        if (bg.path.empty()) bg.storage = 0;
    }
    for (int i = 0; i < 4; ++i) {
        if (checked(d, kPagesRadios[i])) {
            bg.pages = kPagesValues[i];
            break;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (checked(d, kPlacementRadios[i])) {
            bg.placement = i;
            break;
        }
    }
    readLook(d, kSheetLook, &bg);
    bg.colour = static_cast<std::int32_t>(SendDlgItemMessage(d, kColour, kColourButtonGet, 0, 0));
    PageBg_Write(bg, g_sheet->rec->background);
}

LRESULT backPageProc(HWND d, UINT m, WPARAM w, LPARAM) {
    switch (m) {
        case WM_INITDIALOG:
            initBackPage(d);
            return 0;
        case kTabPageApply:
            applyBackPage(d);
            return 1;
        case kTabPageClosing:
            // Saving belongs to the closing message and not to the apply, so the history and the
            // record are written independently.
            Util_FileListSave(g_sheet->history, kHistorySection);
            return 1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    if (dlg::lookCommand(d, kSheetLook, id, code)) return 1;
    switch (id) {
        case kUsePicture:
            if (!checked(d, kUsePicture)) {
                enablePicture(d, false);
                return 1;
            }
            // Turning the picture on with no history and no embedded picture leaves nothing to
            // use, so a file is asked for at once. Cancelling that question unchecks the box
            // again.
            if (L20_StrListCount(g_sheet->history.get()) == 0 && !g_sheet->embeddedAtOpening &&
                !askPicture(d)) {
                check(d, kUsePicture, false);
                return 1;
            }
            enablePicture(d, true);
            return 1;
        case kHistory:
            if (code == CBN_SELCHANGE && !g_sheet->embeddedAtOpening) {
                const int sel = selection(d, kHistory) - keptLines(d);
                const char* path = sel >= 0 ? L20_StrListGet(g_sheet->history.get(), sel) : nullptr;
                if (!path) return 1;  // the kept picture's own line
                // The call copies the characters into a std::string, so the path does not depend
                // on the list entry while the list is reordered.
                promoteInSheet(d, path);
                select(d, kHistory, 0);
                // A file picked from the history starts out as a linked picture.
                check(d, kKeep, false);
            }
            return 1;
        case kBrowse:
            if (askPicture(d)) SetFocus(GetDlgItem(d, kHistory));
            return 1;
        case kKeep:
            if (checked(d, kKeep)) {
                if (!g_sheet->embeddedAtOpening) showEmbedded(d);
                return 1;
            }
            // An embedded picture has no outside file to link to, so unchecking the box first
            // requires saving one. If that is cancelled or fails, the box goes back to checked and
            // the page stays as it was.
            if (g_sheet->embeddedAtOpening && !saveKeptCopy(d)) {
                check(d, kKeep, true);
                return 1;
            }
            hideEmbedded(d);
            select(d, kHistory, 0);
            return 1;
        default:
            return 0;
    }
}

// ---- The background picture dialog --------------------------------------------------------

constexpr int kPicCombo = 1000, kPicBrowse = 1001, kStretch = 1002, kPicColour = 10002;
constexpr dlg::PictureLook kPicLook{10005, 10006, 10007, 10009};
// The look's group and, last of its controls, the contrast's label.
constexpr int kPicLookGroup = 10003, kPicContrastLabel = 10010;
constexpr int kMostRecent = 5;
// Counted in characters by firstChars, not in bytes.
constexpr int kShownChars = 50;

struct PictureDialog {
    // The caller's bytes, written only by applyPicture.
    std::byte* rec = nullptr;
    PageBackground bg;
    std::int32_t storageAtOpening = 0;
    StrListPtr history;
    HWND colour = nullptr;  // the colour picker inside the dialog
    std::string tempCopy;  // a kept copy the browse made
    bool keptShown = false;
};
PictureDialog* g_pic = nullptr;

// Relies on fillPictureCombo adding this entry last. A kept line, three paths and this entry make
// five lines, so the index is 4.
int noPictureEntry(HWND d) {
    return static_cast<int>(SendDlgItemMessage(d, kPicCombo, kListCount, 0, 0)) - 1;
}

// The first characters of a path (not bytes: a Korean name is not cut
// inside a character).
std::string firstChars(const std::string& s, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < s.size() && count < n; ++count) {
        // Steps over a lead byte and then over its UTF-8 continuation bytes, whose top two bits
        // are 10. Two Korean syllables of three bytes each therefore end at offset 6, and a string
        // shorter than the limit is returned whole.
        ++at;
        while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    }
    return s.substr(0, at);
}

// A kept picture shows as a line of its own above the recent pictures;
// the last line is no picture.
void fillPictureCombo(HWND d) {
    SendDlgItemMessage(d, kPicCombo, kListReset, 0, 0);
    if (g_pic->keptShown) addItem(d, kPicCombo, text(kEmbeddedText));
    for (int i = 0; i < L20_StrListCount(g_pic->history.get()); ++i) {
        const char* path = L20_StrListGet(g_pic->history.get(), i);
        // Only the shown text is shortened. The full path stays in the history and is looked up by
        // line number.
        addItem(d, kPicCombo, firstChars(path ? path : "", kShownChars));
    }
    addItem(d, kPicCombo, text(kNoPictureText));
}

void promote(const std::string& path) {
    StrList* list = g_pic->history.get();
    // Walks backwards so that a removal does not shift entries still to be visited. The comparison
    // is exact, so paths differing only in letter case both stay.
    for (int i = L20_StrListCount(list) - 1; i >= 0; --i)
        if (L20_StrListGet(list, i) == path) L20_StrListRemove(list, i);
    L20_StrListInsert(list, 0, path);
    while (L20_StrListCount(list) > kMostRecent)
        L20_StrListRemove(list, L20_StrListCount(list) - 1);
}

// The picker's colour; without a picker the record's colour stays.
void setPickerColour(std::int32_t colour) {
    g_pic->bg.colour = colour;
    if (g_pic->colour) SendMessage(g_pic->colour, kColourButtonSet, 0, static_cast<LPARAM>(colour));
}
std::int32_t pickerColour() {
    return g_pic->colour ? static_cast<std::int32_t>(SendMessage(g_pic->colour, kColourButtonGet, 0, 0))
                         : g_pic->bg.colour;
}

void enablePictureControls(HWND d, bool on) {
    enable(d, kStretch, on);
    enableRange(d, kPicLookGroup, kPicContrastLabel, on);
    // Id 10002 lies just outside the range above, which starts at 10003, so it is handled
    // separately.
    enable(d, kPicColour, true);  // the colour stays choosable
    // A picture and a plain colour exclude each other here: switching the picture's controls on
    // resets the colour to none.
    if (on) setPickerColour(kBgNoColour);
}

bool pictureChosen(HWND d) {
    return selection(d, kPicCombo) != noPictureEntry(d);
}

void initPicture(HWND d) {
    PictureDialog& p = *g_pic;
    p.storageAtOpening = p.bg.storage;
    // No combo is passed, because fillPictureCombo builds the lines itself, with shortened paths
    // and the two special entries.
    p.history = Util_FileListLoad(nullptr, kHistorySection, true);
    while (L20_StrListCount(p.history.get()) > kMostRecent)
        L20_StrListRemove(p.history.get(), L20_StrListCount(p.history.get()) - 1);
    if (p.bg.hasPicture() && p.bg.storage != kBgStorageKept) promote(p.bg.path);
    p.keptShown = p.bg.hasPicture() && p.bg.storage == kBgStorageKept;
    fillPictureCombo(d);
    select(d, kPicCombo, p.bg.hasPicture() ? 0 : noPictureEntry(d));
    check(d, kStretch, p.bg.placement == kBgOverText);
    // The picker must exist before the next call, which otherwise changes only the working copy.
    p.colour = Picker_CreateInDialog(d, kPicColour, kColourPickerClass);
    setPickerColour(p.bg.colour);
    showLook(d, kPicLook, p.bg);
    enablePictureControls(d, pictureChosen(d));
}

void browse(HWND d) {
    PictureDialog& p = *g_pic;
    char path[kPageBgPathBytes] = {};
    std::memcpy(path, p.bg.path.data(), std::min(p.bg.path.size(), sizeof path - 1));
    std::int32_t storage = 0;
    const int chosen = DlgUtil_AskPictureFile(d, path, nullptr, &storage, 1);
    enablePictureControls(d, chosen != 0);
    if (!chosen) return;
    p.bg.storage = storage == kBgStorageKept ? kBgStorageKept : 0;
    // An earlier browse may have left a copy. It is deleted before its name is replaced, so at
    // most one is tracked at a time.
    if (!p.tempCopy.empty()) Pic_DeleteTempFile(p.tempCopy);
    p.tempCopy.clear();
    if (p.bg.storage == kBgStorageKept) {
        std::string shortName;
        if (!Pic_CopyToTempFile(&shortName, TempExt::kFromSource, path, path)) return;
        // The path names the temporary copy and tempCopy remembers it, which lets dropUnusedCopy
        // tell later whether the record still uses that file.
        p.tempCopy = shortName;
        p.bg.path = shortName;
    } else {
        p.bg.path = path;
        promote(path);
    }
    p.keptShown = p.bg.storage == kBgStorageKept;
    fillPictureCombo(d);
    select(d, kPicCombo, 0);
    setPickerColour(kBgNoColour);
}

// A copy the browse made that the record does not end up naming goes.
void dropUnusedCopy() {
    PictureDialog& p = *g_pic;
    if (!p.tempCopy.empty() && p.bg.path != p.tempCopy) Pic_DeleteTempFile(p.tempCopy);
    // Forgetting the name makes a second call do nothing.
    p.tempCopy.clear();
}

void applyPicture(HWND d) {
    PictureDialog& p = *g_pic;
    const int sel = selection(d, kPicCombo);
    // The kept picture's own line keeps the path as it is.
    if (sel >= 0 && !(p.keptShown && sel == 0)) {
        if (sel == noPictureEntry(d)) {
            p.bg.path.clear();
            p.bg.storage = 0;
        } else {
            const char* path = L20_StrListGet(p.history.get(), sel - (p.keptShown ? 1 : 0));
            p.bg.path = path ? path : "";
            p.bg.storage = 0;
            promote(p.bg.path);
            Util_FileListSave(p.history, kHistorySection);
        }
    }
    // The dialog offers two placements only, so OK turns any other value from the record into one
    // of these.
    p.bg.placement = checked(d, kStretch) ? kBgOverText : kBgTiled;
    readLook(d, kPicLook, &p.bg);
    p.bg.colour = pickerColour();
    // Runs once the path is final, since it compares that path with the copy's name. Choosing
    // another picture or none makes the copy unused.
    dropUnusedCopy();
    PageBg_Write(p.bg, p.rec);
}

LRESULT pictureProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        initPicture(d);
        return 1;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    if (dlg::lookCommand(d, kPicLook, id, code)) return 1;
    switch (id) {
        case kPicCombo:
            if (code == CBN_SELCHANGE) enablePictureControls(d, pictureChosen(d));
            return 1;
        case kPicBrowse:
            browse(d);
            return 1;
        case kPicColour:
            // A colour picked: no picture.
            if (code == kPickerInDialogColour) {
                select(d, kPicCombo, noPictureEntry(d));
                // Passing false leaves the colour alone; true would reset the one just picked to
                // none.
                enablePictureControls(d, false);
            }
            return 1;
        case IDOK:
            applyPicture(d);
            L20_EndDialog(d, 1);
            return 1;
        case IDCANCEL:
            // Cancel keeps the record as it was, and no copy on disk.
            g_pic->bg.path.clear();
            // The emptied path cannot equal the copy's name, so any copy is deleted.
            dropUnusedCopy();
            L20_EndDialog(d, 0);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "BACK_PICTURE_HELP", 0);
    }
}

// Holds no state and only forwards, so one shared instance can serve every command.
class PageBackgroundDialogsForCommands final : public PageBackgroundDialogs {
  public:
    int askBorderBackground(PageBorderBackRecord* record) override {
        return DlgPageBorderBack_Run(record);
    }
    int askBackgroundPicture(std::byte* record) override { return DlgBackPicture_Run(record); }
};
PageBackgroundDialogsForCommands g_dialogsForCommands;

}  // namespace

int DlgPageBorderBack_Run(PageBorderBackRecord* record) {
    if (!record) return 0;
    Sheet sheet;
    sheet.rec = record;
    sheet.bg = PageBg_Read(record->background);
    // The former pointer is put back after the modal loop, so a run started inside another leaves
    // the outer one's state intact.
    Sheet* outer = std::exchange(g_sheet, &sheet);
    const int result = Dlg_RunModal(kSheetTemplate, nullptr, &sheetProc, record);
    g_sheet = outer;
    // Any result other than 1 is reported as cancelled.
    return result == 1 ? 1 : 0;
}

int DlgBackPicture_Run(std::byte* record) {
    if (!record) return 0;
    PictureDialog dialog;
    dialog.rec = record;
    dialog.bg = PageBg_Read(record);
    // Set before the dialog starts, because pictureProc reads it as early as WM_INITDIALOG.
    PictureDialog* outer = std::exchange(g_pic, &dialog);
    const int result =
        Dlg_RunExpandable(kPictureTemplate, kExtendKey, 0, nullptr, &pictureProc, record);
    g_pic = outer;
    return result == 1 ? 1 : 0;
}

int DlgPageBorderBack_LastPage() {
    return g_lastPage;
}

void Dlg_InstallPageBackgroundDialogs() {
    g_pageBackgroundDialogs.install(&g_dialogsForCommands);
}
