// The object property sheet and its pages: position, spacing, picture,
// line, fill and hypertext. Every page edits the same record; each writes
// its controls back when the sheet is confirmed.
#include "dialogs/object_sheet.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/colour_button.h"
#include "dialogs/dialog_conventions.h"
#include "dialogs/dialog_history.h"
#include "dialogs/file_dialog_library.h"
#include "dialogs/hypertext_dialog.h"
#include "dialogs/picture_file_dialog.h"
#include "dialogs/picture_look.h"
#include "objects/drawing/picture_clipboard.h"
#include "objects/drawing/picture_temp.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/stream/byte_stream.h"
#include "platform/ui/dialogs/dialog.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace {

using dlg::spinValue;
using dlg::selection;
using dlg::select;
using dlg::addItem;
using dlg::check;
using dlg::checked;
using dlg::enable;
using dlg::enableRange;
using dlg::setSpin;

constexpr int kSheetTemplate = RES_DIALOG(700);
// These ids are bases: a page's title and template lie at the base plus its page number, and the
// sheet's caption at kFirstCaption plus the kind. Renumbering the pages or the kinds means moving
// these resources and the rows of kKindPages and kPageHelp with them.
constexpr int kFirstPageTemplate = RES_DIALOG(701);
constexpr int kFirstPageTitle = RES_TEXT(9730);
constexpr int kFirstCaption = RES_TEXT(9930);
constexpr int kGoInButton = 100;

// The pages of each kind, in tab order; kPropPages ends a row.
constexpr int kKindPages[kPropKinds][kPropPages] = {
    {kPagePosition, kPageSpacing, 6, 6, 6, 6},
    {kPagePosition, kPageSpacing, 6, 6, 6, 6},
    {kPagePosition, kPageSpacing, kPageHyperText, 6, 6, 6},
    {kPagePosition, kPageSpacing, 6, 6, 6, 6},
    {kPagePosition, kPageSpacing, kPagePicture, kPageHyperText, 6, 6},
    {kPagePosition, kPageSpacing, kPageLine, kPageFill, kPageHyperText, 6},
    {kPagePosition, kPageSpacing, kPagePicture, kPageHyperText, 6, 6},
    {kPageLine, kPageFill, 6, 6, 6, 6},
    {kPageFill, 6, 6, 6, 6, 6},
};

constexpr const char* kPageHelp[kPropPages] = {
    "POSIT_MODIFY_HELP", "SPACE_MODIFY_HELP", "DRAW_MODIFY_HELP",
    "LINE_MODIFY_HELP",  "FILL_MODIFY_HELP",  "HIPER_MODIFY_HELP",
};

// Lengths are clamped to this before they reach a spin. Both it and -27000, the low limit of a
// picture's inner spacing, fit the 16 bits into which setupSpin packs a limit.
constexpr std::int32_t kMaxLength = 27000;
constexpr std::int32_t kLeastSize = 71;
constexpr std::int32_t kMaxThickness = 1420;
constexpr std::int32_t kMaxTextMargin = 7100;
constexpr int kSpinModeUserLength = 71;
// A colour button showing "?": the shapes disagree.
constexpr std::int32_t kColourMixed = static_cast<std::int32_t>(kColourButtonUnknown);

// What the sheet and its pages share while it runs.
struct Sheet {
    // The caller's record itself, not a copy: the pages write straight into it, some of them
    // before the sheet is confirmed.
    ObjPropRecord* rec = nullptr;
    const ObjPropContext* ctx = nullptr;
    // The size that counts as 100 percent on the picture page. It starts from the context and is
    // replaced by measure() when another picture file is chosen.
    std::int32_t naturalW = 0, naturalH = 0;
    // Page numbers by tab index, filled when the sheet starts. The tab control speaks in indexes
    // and the rest of the code in page numbers; pageIndexOf goes the other way.
    int pages[kPropPages] = {};
    int pageCount = 0;
    // A page loads its history when it starts and saves it on kTabPageClosing, so these stay null
    // until that page has been set up. The top entry stands for the file now chosen, which is why
    // choosing a file goes through Util_FileListPromote.
    StrListPtr pictureHistory, fillHistory, fileHistory, urlHistory;
    // Set while the record's picture is a copy held in the document. The combo's first row is then
    // a fixed text and not a file name, so its rows do not match the history.
    bool pictureEmbedded = false, fillEmbedded = false;
};
// The sheet now running. It points into the stack frame of DlgObjProp_Run and is null when no
// sheet is up, which is why the preview's paint code tests it before use.
Sheet* g_sheet = nullptr;
// The tab last confirmed with OK, by kind. This is a tab index and not a page number: index 2 is
// the picture page for a picture but the line page for a drawing.
int g_lastPage[kPropKinds] = {};

ObjPropRecord& rec() {
    return *g_sheet->rec;
}
int kind() {
    return g_sheet->rec->kind;
}
bool mixed() {
    return g_sheet->ctx && g_sheet->ctx->mixed;
}
// Returned by reference because the pages both read and mark it. Once a control's notification
// stores kAttrShared here, unknown() turns false for the field and the apply functions take the
// control's value.
std::uint8_t& flag(int field) {
    return rec().draw.state[static_cast<std::size_t>(field)];
}
// A control starts blank when the shapes disagree on its field.
bool unknown(int field) {
    // Without a mixed selection the state is ignored, so a single object's controls start with its
    // values whatever the state array holds.
    return mixed() && flag(field) == kAttrMixed;
}

std::string text(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

int count(HWND d, int id) {
    return static_cast<int>(SendDlgItemMessage(d, id, kListCount, 0, 0));
}

// Both limits travel in one LPARAM as 16-bit halves, so they must lie within -32768..32767. A
// negative low limit is sent as its two's complement word.
void setupSpin(HWND d, int id, int mode, int unit, int low, int high) {
    SendDlgItemMessage(d, id, kSpinSetDisplayMode, 0, mode);
    SendDlgItemMessage(d, id, kSpinSetRange, static_cast<WPARAM>(unit),
                       MAKELPARAM(static_cast<WORD>(low), static_cast<WORD>(high)));
}
// Lengths show in millimetres; the user may choose another unit.
void lengthSpin(HWND d, int id, int low, int high) {
    setupSpin(d, id, kSpinModeUserLength, kUnitMm, low, high);
}
void plainSpin(HWND d, int id, int low, int high) {
    setupSpin(d, id, kSpinModePlain, kUnitNone, low, high);
}
void percentSpin(HWND d, int id, int low, int high) {
    setupSpin(d, id, kSpinModePercent, kUnitPercent, low, high);
}
void blankSpin(HWND d, int id) {
    SendDlgItemMessage(d, id, kSpinSetBlank, 0, 0);
}
void show(HWND d, int id, bool on) {
    ShowWindow(GetDlgItem(d, id), on ? SW_SHOW : SW_HIDE);
}
// The checked one of a run of radio buttons; -1 for none.
int checkedOf(HWND d, int first, int last) {
    // The result is an offset from the first id and not an id: with 1041..1049 and button 1046
    // checked it is 5. Callers that need a valid choice turn -1 into 0 themselves.
    for (int id = first; id <= last; ++id)
        if (checked(d, id)) return id - first;
    return -1;
}
// Unchecks the others explicitly, so the run ends with one button checked whatever was set before.
// An id outside the run clears it.
void checkOnly(HWND d, int first, int last, int id) {
    for (int i = first; i <= last; ++i) check(d, i, i == id);
}

std::string pathOf(const char* bytes, std::size_t size) {
    // The bound lets a field that is filled to its last byte, without a terminator, be read
    // without running past it.
    return std::string(bytes, strnlen(bytes, size));
}
template <std::size_t N>
void copyPath(char (&out)[N], const std::string& path) {
    // Clearing the whole field first leaves zeros after the path, and copying at most N - 1 bytes
    // keeps the last one as terminator. A longer path is cut: with N = 8, nine characters keep
    // their first seven.
    std::memset(out, 0, N);
    std::memcpy(out, path.data(), std::min(path.size(), N - 1));
}
std::string firstOf(const StrListPtr& list) {
    // The top entry is the chosen file because each choice is promoted there. A missing or empty
    // history gives an empty string, which the apply functions store as no file name.
    if (!list || L20_StrListCount(list.get()) == 0) return {};
    const char* s = L20_StrListGet(list.get(), 0);
    return s ? s : "";
}

// ---- Colour buttons -------------------------------------------------------------------

// A colour button over the placeholder, showing the value ("?" for
// kColourMixed: the shapes disagree).
void setupColour(HWND d, int id, std::int32_t value) {
    HWND button = Picker_CreateColorButton(d, id, static_cast<COLORREF>(value));
    // The mixed value is no real colour, so the button is told separately to show the "?". If the
    // button could not be made there is nothing to send to.
    if (button && value == kColourMixed) SendMessage(button, kColourButtonSetUnknown, 0, 0);
}

// The button's colour; kColourMixed while the user left a "?" alone.
std::int32_t colourOf(HWND d, int id) {
    HWND button = GetDlgItem(d, id);
    // A missing button also answers kColourMixed, so callers treat it like a "?" left alone and
    // keep the record's colour.
    return button ? static_cast<std::int32_t>(SendMessage(button, kColourButtonGet, 0, 0)) : kColourMixed;
}

// ---- The sheet ------------------------------------------------------------------------

int pageIndexOf(int page) {
    for (int i = 0; i < g_sheet->pageCount; ++i)
        if (g_sheet->pages[i] == page) return i;
    return -1;
}

// Declared ahead because the sheet hands out the page procedures, while these are defined further
// down.
DLGPROC pageProc(int page);

LRESULT sheetProc(HWND d, UINT m, WPARAM w, LPARAM) {
    if (m == WM_INITDIALOG) {
        // Static because the rows carry bare pointers into these strings, which must outlast this
        // message.
        static std::string titles[kPropPages];
        TabPageRow rows[kPropPages];
        const int k = kind();
        int n = 0;
        // Stops at the kPropPages marker or at the end of a full row. Each row of kKindPages
        // starts with a real page, so n is at least 1 and the clamp to n - 1 below has a valid
        // range.
        for (; n < kPropPages && kKindPages[k][n] != kPropPages; ++n) {
            const int page = kKindPages[k][n];
            titles[n] = text(kFirstPageTitle + page);
            rows[n] = {titles[n].c_str(), pageProc(page),
                       reinterpret_cast<LPARAM>(g_sheet->rec), kFirstPageTemplate + page, -1, 1};
            g_sheet->pages[n] = page;
        }
        g_sheet->pageCount = n;
        // The remembered index is limited to this kind's tabs: with two tabs a stored 4 would open
        // tab 1.
        const int start = std::clamp(g_lastPage[k], 0, n - 1);
        // Without its pages the sheet has nothing to edit, so it closes at once with the same
        // answer as a cancel.
        if (!L20_TabDlgCreate(d, L20_CurrentResModule(), 0, start, 2, 2, 206, 189, rows, n)) {
            L20_EndDialog(d, 0);
            return 0;
        }
        show(d, kGoInButton, k <= kPropEquation);
        SetWindowText(d, text(kFirstCaption + k).c_str());
        if (k == kPropEquation) SetFocus(GetDlgItem(d, kGoInButton));
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int current = L20_TabDlgGetPage(d);
    switch (LOWORD(w)) {
        case IDOK: {
            // A negative index, meaning no current page, is remembered as the first tab. Cancel
            // and the go-in button leave the remembered tab as it was.
            g_lastPage[kind()] = std::max(current, 0);
            const bool picture = kind() == kPropPicture || kind() == kPropOle;
            // The position page's apply writes the size from its own spins, which may be older
            // than a scale entered on the picture page. With the picture page in front the size is
            // therefore worked out from the scales: natural width 2000 at 150 percent gives 3000.
            if (picture && current >= 0 && current == pageIndexOf(kPagePicture)) {
                ObjPropRecord& r = rec();
                r.box.width = L20_MulDiv(g_sheet->naturalW, r.picture.hScale, 100);
                r.box.height = L20_MulDiv(g_sheet->naturalH, r.picture.vScale, 100);
            }
            L20_EndDialog(d, 1);
            return 1;
        }
        case IDCANCEL:
            L20_EndDialog(d, 0);
            return 1;
        case kGoInButton:
            // A result of its own lets the caller tell going on into the object from a plain OK.
            L20_EndDialog(d, kSheetConfirmedGoIn);
            return 1;
        case IDHELP: {
            // The index is checked before it is used, as it can be negative; the position page's
            // help then stands in. The background kind has a help topic of its own instead of the
            // fill page's.
            const int page = current >= 0 && current < g_sheet->pageCount ? g_sheet->pages[current]
                                                                         : kPagePosition;
            Dlg_ShowHelp(d, kind() == kPropBackground ? "PRSNT_PICTURE_HELP" : kPageHelp[page]);
            return 1;
        }
        default:
            return 0;
    }
}

// ---- Position page ------------------------------------------------------------------

constexpr int kSizeGroup = 1000, kWidthLabel = 1001, kWidthSpin = 1003, kHeightSpin = 1004;
constexpr int kFixedBox = 1005, kNaturalButton = 1006;
// The scale buttons: half, two thirds, one and a half, double.
constexpr int kHalfButton = 1007, kTwoThirdsButton = 1008, kOneAndAHalfButton = 1009;
constexpr int kDoubleButton = 1010;
constexpr int kEqnLikeText = 1011, kEqnDisplayed = 1012, kAsCharBox = 1013;
// The three flow buttons follow the order of the record's flow value, so the value is simply the
// offset from kBlockFlow: 2 is kBesideFlow. Groups of controls are shown and enabled by id range,
// so a new id must not fall inside a range it does not belong to.
constexpr int kFlowGroup = 1020, kBlockFlow = 1022, kOverFlow = 1023, kBesideFlow = 1024;
constexpr int kFirstFlow = kBlockFlow, kLastFlow = kBesideFlow;
constexpr int kAnchorLabel = 1030, kAnchorList = 1031;
// Nine buttons, row by row: the offset from kFirstGrid is row * 3 + column, with the vertical
// alignment as row and the horizontal one as column.
constexpr int kAlignGroup = 1040, kFirstGrid = 1041, kLastGrid = 1049;
constexpr int kXLabel = 1050, kYLabel = 1051, kXSpin = 1052, kYSpin = 1053;

constexpr DlgTooltip kPositionTips[] = {
    {kHalfButton, 9970},   {kTwoThirdsButton, 9971}, {kOneAndAHalfButton, 9972},
    {kDoubleButton, 9973}, {kBlockFlow, 5170},       {kOverFlow, 5171},
    {kBesideFlow, 5172},
};

int gridIndex(std::int32_t align) {
    // Alignment 2 is the middle column and 3 the last; 0 and 1 both land in the first, and larger
    // values stop at the last. The same mapping serves the rows.
    return align >= 2 ? std::min(align - 1, 2) : 0;
}
std::int32_t alignOf(int column) {
    // The reverse of gridIndex: columns 0, 1, 2 give the alignments 0, 2, 3. For vertical 2 and
    // horizontal 3 the grid offset is 1 * 3 + 2 = 5, and 5 / 3 and 5 % 3 lead back to 2 and 3.
    return column == 0 ? 0 : column + 1;
}

// Which offsets a grid button leaves to the user: the left column moves
// across, the top row down.
void enableOffsets(HWND d, int grid) {
    enable(d, kXSpin, grid == 0 || grid == 3 || grid == 6);
    enable(d, kYSpin, grid == 0 || grid == 1 || grid == 2);
    enable(d, kXLabel, grid == 0 || grid == 3 || grid == 6);
    enable(d, kYLabel, grid == 0 || grid == 1 || grid == 2);
}

void enablePlacement(HWND d) {
    // An object treated as a character has no flow, anchor or alignment of its own, so those
    // controls go grey. The range up to kYSpin includes both offsets, so enableOffsets must come
    // after it to switch off again those the grid button rules out.
    const bool free = !checked(d, kAsCharBox);
    enableRange(d, kFlowGroup, kLastFlow, free);
    enableRange(d, kAnchorLabel, kAnchorList, free);
    enableRange(d, kAlignGroup, kYSpin, free);
    if (free) enableOffsets(d, std::max(checkedOf(d, kFirstGrid, kLastGrid), 0));
}

void enableSize(HWND d) {
    // A table's size cannot be edited here, whatever the box says; for the other kinds the box
    // that fixes the size locks the spins.
    const bool on = kind() != kPropTable && !checked(d, kFixedBox);
    enableRange(d, kWidthLabel, kHeightSpin, on);
}

void initPosition(HWND d) {
    const ObjPropBox& b = rec().box;
    const int k = kind();
    // The record's values are clamped before they pick a button or a row, so one out of range
    // still leaves a choice to show.
    checkOnly(d, kFirstFlow, kLastFlow, kFirstFlow + std::clamp(b.flow, 0, 2));
    for (int t = 5141; t <= 5143; ++t) addItem(d, kAnchorList, text(t));
    // A character anchor shows the paragraph, which unchecking the box gives.
    select(d, kAnchorList, std::clamp(b.anchor - 1, 0, 2));
    lengthSpin(d, kWidthSpin, kLeastSize, kMaxLength);
    lengthSpin(d, kHeightSpin, 0, kMaxLength);
    lengthSpin(d, kXSpin, 0, kMaxLength);
    lengthSpin(d, kYSpin, 0, kMaxLength);
    if (k == kPropEquation) {
        check(d, rec().equationOption ? kEqnDisplayed : kEqnLikeText, true);
        SetDlgItemText(d, kSizeGroup, text(9980).c_str());
    }
    check(d, kFixedBox, b.sizeFixed != 0);
    enableSize(d);
    // Has to follow enableSize, which knows nothing of equations and would enable the spins again
    // while the box is unchecked. An equation's box is hidden below, so it cannot bring them back
    // later.
    if (k == kPropEquation) enableRange(d, kWidthLabel, kHeightSpin, false);
    for (int id = kWidthLabel; id <= kHeightSpin; ++id) show(d, id, k != kPropEquation);
    show(d, kFixedBox, k != kPropEquation && k != kPropPicture);
    // The range runs from the natural size button through the four scale buttons, which appear for
    // pictures but not for OLE objects.
    for (int id = kNaturalButton; id <= kDoubleButton; ++id) show(d, id, k == kPropPicture);
    show(d, kEqnLikeText, k == kPropEquation);
    show(d, kEqnDisplayed, k == kPropEquation);
    setSpin(d, kXSpin, std::clamp(b.xOffset, 0, kMaxLength));
    setSpin(d, kYSpin, std::clamp(b.yOffset, 0, kMaxLength));
    const int grid = gridIndex(b.vAlign) * 3 + gridIndex(b.hAlign);
    checkOnly(d, kFirstGrid, kLastGrid, kFirstGrid + grid);
    check(d, kAsCharBox, b.anchor == 0);
    // Comes last because it reads the box and the grid button checked just above.
    enablePlacement(d);
}

void loadSize(HWND d) {
    // Called whenever the page is shown and not just once at the start, since the picture page can
    // have changed the size meanwhile. A width of 50 shows as 71, and 71 is what storeSize then
    // writes back.
    setSpin(d, kWidthSpin, std::clamp(rec().box.width, kLeastSize, kMaxLength));
    setSpin(d, kHeightSpin, std::clamp(rec().box.height, 0, kMaxLength));
}

void storeSize(HWND d) {
    // An equation's size spins are hidden and disabled, so the size in the record is left alone.
    if (kind() == kPropEquation) return;
    rec().box.width = spinValue(d, kWidthSpin);
    rec().box.height = spinValue(d, kHeightSpin);
}

// Both sizes scaled by num/den, or nothing when either leaves the range.
void scaleSize(HWND d, int num, int den) {
    // Fractions are dropped: 1000 by two thirds is 666. Testing both results before setting either
    // keeps the proportions. Halving 300 by 100 would give 150 by 50, and as 50 is below 71
    // nothing changes. The height is held to kLeastSize here although its spin accepts 0.
    const std::int64_t w = static_cast<std::int64_t>(spinValue(d, kWidthSpin)) * num / den;
    const std::int64_t h = static_cast<std::int64_t>(spinValue(d, kHeightSpin)) * num / den;
    if (w < kLeastSize || w > kMaxLength || h < kLeastSize || h > kMaxLength) return;
    setSpin(d, kWidthSpin, static_cast<int>(w));
    setSpin(d, kHeightSpin, static_cast<int>(h));
}

// A new anchor keeps the object where it stands: the offsets are measured
// again from the new reference.
void anchorChanged(HWND d) {
    const ObjPropContext* c = g_sheet->ctx;
    // Without a context the object's place is unknown, so the offsets stay as they are.
    if (!c) return;
    // List row 0 is anchor 1, the paragraph. No selection gives 0 and ends in the default case
    // without touching the offsets.
    const int anchor = selection(d, kAnchorList) + 1;
    std::int32_t x = 0, y = 0;
    switch (anchor) {
        case 1:
            // With the object at x 5000 and its paragraph at 1200 the offset is 3800. For the
            // paper and a left margin of 3000 it is 8000.
            x = c->x - c->paraX;
            y = c->y - c->paraY;
            break;
        case 2:
            x = c->x;
            y = c->y + 1;
            break;
        case 3:
            x = c->x + c->paperLeft;
            y = c->y + 1 + c->paperTop;
            break;
        default:
            return;
    }
    // A disabled spin belongs to a direction that the alignment settles, so its value is not
    // replaced. Results below zero become 0.
    if (IsWindowEnabled(GetDlgItem(d, kXSpin))) setSpin(d, kXSpin, std::clamp(x, 0, kMaxLength));
    if (IsWindowEnabled(GetDlgItem(d, kYSpin))) setSpin(d, kYSpin, std::clamp(y, 0, kMaxLength));
}

void applyPosition(HWND d) {
    ObjPropBox& b = rec().box;
    storeSize(d);
    // The two equation buttons map to 0 for kEqnLikeText and 1 otherwise, the reverse of the test
    // in initPosition.
    if (kind() == kPropEquation) rec().equationOption = checked(d, kEqnLikeText) ? 0 : 1;
    b.sizeFixed = checked(d, kFixedBox) ? 1 : 0;
    // The box outranks the list: checked, it stores 0 whatever row is selected. Otherwise the row
    // is stored plus one, and no selection counts as the first row.
    b.anchor = checked(d, kAsCharBox) ? 0 : std::max(selection(d, kAnchorList), 0) + 1;
    b.flow = std::max(checkedOf(d, kFirstFlow, kLastFlow), 0);
    const int grid = std::max(checkedOf(d, kFirstGrid, kLastGrid), 0);
    b.hAlign = alignOf(grid % 3);
    b.vAlign = alignOf(grid / 3);
    b.xOffset = spinValue(d, kXSpin);
    b.yOffset = spinValue(d, kYSpin);
}

LRESULT positionProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // The shared handling, which also serves the button tips, gets each message first; what it
    // answers does not reach the code below.
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kPositionTips})) return *answer;
    switch (m) {
        case WM_INITDIALOG:
            initPosition(d);
            return 0;
        case kTabPageShown:
            // Position and picture page edit the same size in two forms. Loading on show and
            // storing on leave carries it between them through the record, so both halves of the
            // pair are needed.
            loadSize(d);
            L20_DialogInitDone(d);
            return 1;
        case kTabPageLeft:
            storeSize(d);
            return 1;
        case kTabPageApply:
            applyPosition(d);
            return 1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    switch (id) {
        case kFixedBox:
            enableSize(d);
            return 1;
        case kNaturalButton:
            setSpin(d, kWidthSpin, std::clamp(g_sheet->naturalW, kLeastSize, kMaxLength));
            setSpin(d, kHeightSpin, std::clamp(g_sheet->naturalH, 0, kMaxLength));
            return 1;
        case kHalfButton:
            scaleSize(d, 1, 2);
            return 1;
        case kTwoThirdsButton:
            scaleSize(d, 2, 3);
            return 1;
        case kOneAndAHalfButton:
            scaleSize(d, 3, 2);
            return 1;
        case kDoubleButton:
            scaleSize(d, 2, 1);
            return 1;
        case kAsCharBox:
            enablePlacement(d);
            return 1;
        case kAnchorList:
            if (HIWORD(w) == CBN_SELCHANGE) anchorChanged(d);
            return 1;
        default:
            if (id >= kFirstGrid && id <= kLastGrid) {
                // Another cell changes what the offsets are measured from, so both start again at
                // 0 and just those the new cell allows can be edited.
                enableOffsets(d, id - kFirstGrid);
                setSpin(d, kXSpin, 0);
                setSpin(d, kYSpin, 0);
                return 1;
            }
            return 0;
    }
}

// ---- Spacing page -------------------------------------------------------------------

constexpr int kInnerGroup = 2000;
// The spins are listed in the order of the record's inner and outer arrays; the loops below pair
// them by index.
constexpr int kInnerSpins[4] = {2005, 2006, 2007, 2008};
constexpr int kOuterSpins[4] = {2015, 2016, 2017, 2018};
constexpr int kCaptionGroup = 2020, kCaptionList = 2022, kCaptionGap = 2024;
// The frame the caption's place is shown in, last of the caption's controls.
constexpr int kCaptionPreviewFrame = 2030;
constexpr int kTextMarginGroup = 2040, kHMarginSpin = 2043, kVMarginSpin = 2044;

bool insidePictures() {
    return kind() == kPropPicture || kind() == kPropOle;
}

void initSpacing(HWND d) {
    const ObjPropBox& b = rec().box;
    const bool drawing = kind() == kPropDrawing;
    // A drawing has text margins where the other kinds have inner spacing. Both groups exist in
    // the template, and one of them is hidden.
    for (int id = kInnerGroup; id <= kInnerSpins[3]; ++id) show(d, id, !drawing);
    for (int id = kTextMarginGroup; id <= kVMarginSpin; ++id) show(d, id, drawing);
    if (drawing) {
        lengthSpin(d, kHMarginSpin, 0, kMaxTextMargin);
        lengthSpin(d, kVMarginSpin, 0, kMaxTextMargin);
        setSpin(d, kHMarginSpin, std::clamp(rec().draw.attrs.hMargin, 0, kMaxTextMargin));
        setSpin(d, kVMarginSpin, std::clamp(rec().draw.attrs.vMargin, 0, kMaxTextMargin));
        // Without a context a drawing's margins stay disabled, and applySpacing then leaves them
        // out. The line page does the opposite and treats a missing context as allowing
        // everything.
        enableRange(d, kTextMarginGroup, kVMarginSpin,
                    g_sheet->ctx && (g_sheet->ctx->caps & 0x100));
    } else {
        enableRange(d, kTextMarginGroup, kVMarginSpin, false);
        // Inner spacing may be negative for pictures and OLE objects; the others start at 0.
        const int low = insidePictures() ? -kMaxLength : 0;
        for (int i = 0; i < 4; ++i) {
            lengthSpin(d, kInnerSpins[i], low, kMaxLength);
            setSpin(d, kInnerSpins[i], std::clamp(b.inner[i], low, kMaxLength));
        }
    }
    for (int i = 0; i < 4; ++i) {
        lengthSpin(d, kOuterSpins[i], 0, kMaxLength);
        setSpin(d, kOuterSpins[i], std::clamp(b.outer[i], 0, kMaxLength));
    }
    // Places inside the picture belong to pictures only.
    for (int p = 0; p < 8; ++p)
        if (insidePictures() || (p != 2 && p != 3)) addItem(d, kCaptionList, text(5180 + p));
    // Other kinds lack the rows 2 and 3, so their six rows stand for positions 0, 1, 4, 5, 6 and
    // 7. Position 5 becomes row 3, and applySpacing turns row 3 back into 5.
    int row = std::clamp(b.captionPos, 0, 7);
    if (!insidePictures() && row > 3) row -= 2;
    // Catches a record that holds position 2 or 3 for a kind without them, and falls back to the
    // first row. The test on captionPos spares positions 4 and 5, which have just become rows 2
    // and 3 and are valid.
    if (!insidePictures() && (row == 2 || row == 3) && b.captionPos < 4) row = 0;
    select(d, kCaptionList, row);
    lengthSpin(d, kCaptionGap, 0, kMaxLength);
    setSpin(d, kCaptionGap, std::clamp(b.captionGap, 0, kMaxLength));
    if (kind() == kPropEquation) enableRange(d, kCaptionGroup, kCaptionPreviewFrame, false);
}

// ---- The caption's place, shown small: the object as a black frame
// of 60 % of the sample, the sample word where the caption would stand.

constexpr int kCaptionWordText = RES_TEXT(5934);
constexpr int kCaptionWordPixels = 11;

// The caption position the list shows: places inside the picture are
// offered to pictures only.
int listedCaptionPosition(HWND page) {
    const int row = std::max(selection(page, kCaptionList), 0);
    // The same mapping as in applySpacing; the two must change together or the preview would show
    // another place than the one stored.
    return !insidePictures() && row > 1 ? row + 2 : row;
}

void paintCaptionPreview(HWND hwnd) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when there is nothing to draw, because without them the
    // window would stay invalid and keep receiving WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc && g_sheet) {
        // The layout is worked out in pixels and multiplied by the logical width of one pixel as
        // it is drawn.
        const int px = L20_DcPixToLogW(dc, 1);
        RECT client{};
        GetClientRect(hwnd, &client);
        L20_DcFillRect(dc, {0, 0, client.right * px, client.bottom * px}, 0xFFFFFF);
        // In a client area of 200 by 100 the frame is 120 by 60 and starts at 40, 20, which
        // centres it.
        const int w = client.right * 6 / 10, h = client.bottom * 6 / 10;
        const int x0 = (client.right - w) / 2, y0 = (client.bottom - h) / 2;
        L20_DcSetPen(dc, DcPenStyle::Solid, px, 0x000000);
        L20_DcSetBrush(dc, kColorNone);
        L20_DcRectangle(dc, {x0 * px, y0 * px, w * px, h * px});
        const SamplePoint at =
            DlgObjProp_CaptionSamplePoint(listedCaptionPosition(GetParent(hwnd)), x0, y0, w, h);
        const HString word = Code_Utf8ToHStr(text(kCaptionWordText));
        DcFontSet fonts;
        fonts.size = kCaptionWordPixels * px;
        L20_DcSetFonts(dc, fonts);
        L20_DcSetTextColor(dc, 0x000000);
        // The text call takes a position for each character. ASCII characters advance by half the
        // font size and the others by the full size.
        std::vector<std::int32_t> xs;
        std::int32_t x = at.x * px;
        for (const HChar c : word) {
            xs.push_back(x);
            x += c < 0x80 ? fonts.size / 2 : fonts.size;
        }
        L20_DcTextOut(dc, at.y * px + fonts.size, word, xs);
    }
    EndPaint(hwnd, &ps);
}

LRESULT captionPreviewProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        paintCaptionPreview(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

HWND captionPreview(HWND d) {
    WNDCLASS wc;
    wc.lpfnWndProc = captionPreviewProc;
    wc.lpszClassName = "CaptionPlacePreview";
    RegisterClass(&wc);
    return dlg::windowOverFrame(d, kCaptionPreviewFrame, wc.lpszClassName);
}

void applySpacing(HWND d) {
    ObjPropBox& b = rec().box;
    if (kind() == kPropDrawing) {
        // Reads the margins only when initSpacing enabled them, so a shape that cannot have any
        // keeps the values in its record.
        if (IsWindowEnabled(GetDlgItem(d, kHMarginSpin))) {
            rec().draw.attrs.hMargin = spinValue(d, kHMarginSpin);
            rec().draw.attrs.vMargin = spinValue(d, kVMarginSpin);
        }
    } else {
        for (int i = 0; i < 4; ++i) b.inner[i] = spinValue(d, kInnerSpins[i]);
    }
    for (int i = 0; i < 4; ++i) b.outer[i] = spinValue(d, kOuterSpins[i]);
    const int row = std::max(selection(d, kCaptionList), 0);
    b.captionPos = !insidePictures() && row > 1 ? row + 2 : row;
    b.captionGap = spinValue(d, kCaptionGap);
}

LRESULT spacingProc(HWND d, UINT m, WPARAM w, LPARAM) {
    static HWND preview = nullptr;
    switch (m) {
        case WM_INITDIALOG:
            initSpacing(d);
            preview = captionPreview(d);
            if (preview && kind() == kPropEquation) EnableWindow(preview, FALSE);
            return 0;
        case kTabPageShown:
            L20_DialogInitDone(d);
            return 1;
        case kTabPageApply:
            applySpacing(d);
            return 1;
        case WM_COMMAND:
            // The preview reads the list's row while painting, so marking it for repaint is
            // enough. No erase is asked for because the painting fills the whole client area with
            // white first.
            if (LOWORD(w) == kCaptionList && HIWORD(w) == CBN_SELCHANGE && preview)
                InvalidateRect(preview, nullptr, FALSE);
            return 0;
        default:
            return 0;
    }
}

// ---- Picture page -------------------------------------------------------------------

constexpr int kPicFile = 3001, kPicBrowse = 3002, kPicEmbed = 3003;
constexpr int kHScaleSpin = 3013, kVScaleSpin = 3014, kLength1 = 3023, kLength2 = 3024;
constexpr int kPicOption1 = 3041, kPicOption2 = 3042;
constexpr int kPicEffectGroup = 3030, kPicEffect = 3032, kPicWatermark = 3033;
constexpr int kPicBright = 3036, kPicContrast = 3037;
constexpr dlg::PictureLook kPicLook{kPicEffect, kPicWatermark, kPicBright, kPicContrast};
constexpr int kEmbeddedText = RES_TEXT(5974);
constexpr const char* kPictureHistory = "Insert Picture File History";
constexpr const char* kFillHistory = "Fill Picture File History";

// A picture's own size, from its file.
void measure(const std::string& path) {
    std::int32_t w = 0, h = 0;
    // The push and the pop must stay paired around the load, so do not return between them. When
    // the file cannot be loaded the previous natural size remains.
    L20_ErrorPush();
    if (!path.empty() && Pic_LoadForView(path, &w, &h)) {
        g_sheet->naturalW = w;
        g_sheet->naturalH = h;
    }
    L20_ErrorPop();
}

// A combo of file names shows an embedded copy by a text of its own.
void showEmbedded(HWND d, int id) {
    // This row exists in the combo alone and has no entry in the history. Looking up a row in the
    // history would give the wrong file while it is there, hence the embedded tests before
    // promoteChosen.
    SendDlgItemMessage(d, id, kHistoryPutText, 0,
                       reinterpret_cast<LPARAM>(text(kEmbeddedText).c_str()));
    select(d, id, 0);
}

// The file chosen in a combo of file names, moved to the top of its
// history; none when the choice names no file of the history.
std::optional<std::string> promoteChosen(HWND d, int combo, StrList* history) {
    const int sel = selection(d, combo);
    // A combo can have rows beyond the history, such as a fixed text; they come back as null and
    // give no file.
    const char* path = sel >= 0 ? L20_StrListGet(history, sel) : nullptr;
    if (!path) return std::nullopt;
    // The copy is needed because the pointer leads into the very list that the promotion is about
    // to reorder.
    std::string chosen = path;
    Util_FileListPromote(GetDlgItem(d, combo), history, chosen);
    return chosen;
}

// Unchecking the embed box of an embedded picture saves its copy as a file
// of the user's choice; false when the user cancels (the box is checked
// again) or the copy fails.
bool saveEmbedded(HWND d, const std::string& shortName, StrList* history, int combo, int box) {
    char path[kPropPathBytes] = {};
    copyPath(path, shortName);  // the save dialog wants a name to start from
    std::int32_t kindOut = 0;
    // The copy in the temporary folder is written to the chosen path. Either failure checks the
    // box again, so it still agrees with the embedded flag, which the callers clear on success
    // alone.
    if (!DlgUtil_AskPictureFile(d, path, nullptr, &kindOut, 0) ||
        !L20_StreamCopy(path, Pic_TempPath(shortName).c_str(), -1, -1)) {
        check(d, box, true);
        return false;
    }
    // Removes the row that showEmbedded put in. Only then do combo and history match row for row,
    // and the saved file can be promoted to the top of both.
    SendDlgItemMessage(d, combo, kListDelete, 0, 0);
    Util_FileListPromote(GetDlgItem(d, combo), history, path);
    return true;
}

void initPicture(HWND d) {
    ObjPropPicture& p = rec().picture;
    SendDlgItemMessage(d, kPicBrowse, kBtnSetImage, 0, 0);
    // The scales get their values on kTabPageShown, since they depend on the size the position
    // page may have changed.
    percentSpin(d, kHScaleSpin, 0, 32767);
    percentSpin(d, kVScaleSpin, 0, 32767);
    lengthSpin(d, kLength1, 0, kMaxLength);
    lengthSpin(d, kLength2, 0, kMaxLength);
    setSpin(d, kLength1, std::clamp(p.lengths[0], 0, kMaxLength));
    setSpin(d, kLength2, std::clamp(p.lengths[1], 0, kMaxLength));
    check(d, kPicOption1, p.options[0] != 0);
    check(d, kPicOption2, p.options[1] != 0);
    g_sheet->pictureHistory = Util_FileListLoad(GetDlgItem(d, kPicFile), kPictureHistory, true);
    // An OLE object has no picture file and no effects, so those controls are locked and the setup
    // ends here, before the source is looked at.
    if (kind() == kPropOle) {
        SendDlgItemMessage(d, kPicFile, kHistoryPutText, 0,
                           reinterpret_cast<LPARAM>(text(5973).c_str()));
        select(d, kPicFile, 0);
        enable(d, kPicFile, false);
        enable(d, kPicBrowse, false);
        show(d, kPicEmbed, false);
        enableRange(d, kPicEffectGroup, kPicContrast, false);
        return;
    }
    // Source 2 is an embedded copy. Its file controls stay locked until the embed box is unchecked
    // and the copy has been saved as a file.
    if (p.source == 2) {
        showEmbedded(d, kPicFile);
        check(d, kPicEmbed, true);
        g_sheet->pictureEmbedded = true;
        enable(d, kPicFile, false);
        enable(d, kPicBrowse, false);
    } else if (p.fileName[0]) {
        // Promoting the linked file puts it on top of the history, where applyPicture looks for
        // the name. Without this, OK would store whichever file was used last.
        Util_FileListPromote(GetDlgItem(d, kPicFile), g_sheet->pictureHistory.get(),
                             pathOf(p.fileName, sizeof p.fileName));
    }
    dlg::setUpLook(d, kPicLook, std::clamp(p.effect, 0, 2), std::clamp(p.brightness, -100, 100),
                   std::clamp(p.contrast, -100, 100));
}

int scaleOf(std::int32_t size, std::int32_t natural) {
    // Whole percents, with the fraction dropped: 1500 of 2000 is 75, and 1999 of 3000 is 66. A
    // natural size of zero or less gives 0 instead of a division by zero, and the 64-bit product
    // cannot overflow.
    return natural > 0 ? static_cast<int>(static_cast<std::int64_t>(size) * 100 / natural) : 0;
}

void applyPicture(HWND d) {
    ObjPropPicture& p = rec().picture;
    p.hScale = spinValue(d, kHScaleSpin);
    p.vScale = spinValue(d, kVScaleSpin);
    p.lengths[0] = spinValue(d, kLength1);
    p.lengths[1] = spinValue(d, kLength2);
    p.options[0] = checked(d, kPicOption1);
    p.options[1] = checked(d, kPicOption2);
    p.applied = 1;
    // An OLE object's file and effect controls were never set up, so what follows must not be read
    // from them.
    if (kind() == kPropOle) return;
    // A picture that is still embedded keeps its source and name, because the top of the history
    // is then some other file.
    if (!g_sheet->pictureEmbedded) {
        p.source = checked(d, kPicEmbed) ? 2 : 0;
        copyPath(p.fileName, firstOf(g_sheet->pictureHistory));
    }
    p.effect = std::max(selection(d, kPicEffect), 0);
    p.brightness = spinValue(d, kPicBright);
    p.contrast = spinValue(d, kPicContrast);
}

LRESULT pictureProc(HWND d, UINT m, WPARAM w, LPARAM) {
    ObjPropRecord& r = rec();
    switch (m) {
        case WM_INITDIALOG:
            initPicture(d);
            return 0;
        case kTabPageShown:
            // The size in the record is the master while the page is hidden, the scales while it
            // is shown: they are derived from the size here and turned back into it on leaving.
            setSpin(d, kHScaleSpin, scaleOf(r.box.width, g_sheet->naturalW));
            setSpin(d, kVScaleSpin, scaleOf(r.box.height, g_sheet->naturalH));
            L20_DialogInitDone(d);
            return 1;
        case kTabPageLeft:
            r.picture.hScale = spinValue(d, kHScaleSpin);
            r.picture.vScale = spinValue(d, kVScaleSpin);
            r.box.width = L20_MulDiv(g_sheet->naturalW, r.picture.hScale, 100);
            r.box.height = L20_MulDiv(g_sheet->naturalH, r.picture.vScale, 100);
            return 1;
        case kTabPageApply:
            applyPicture(d);
            return 1;
        case kTabPageClosing:
            Util_FileListSave(g_sheet->pictureHistory, kPictureHistory);
            return 1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kPicFile:
            // While the picture is embedded the rows do not match the history, so a selection is
            // not taken as a file.
            if (code == CBN_SELCHANGE && !g_sheet->pictureEmbedded) {
                const std::optional<std::string> chosen =
                    promoteChosen(d, kPicFile, g_sheet->pictureHistory.get());
                if (chosen) {
                    // A file picked from the history starts out linked, even if the one before it
                    // was to be embedded.
                    check(d, kPicEmbed, false);
                    r.picture.source = 0;
                    measure(*chosen);
                }
            }
            return 1;
        case kPicBrowse: {
            char path[kPropPathBytes] = {};
            std::int32_t kindOut = 0;
            if (!DlgUtil_AskPictureFile(d, path, nullptr, &kindOut, 1)) return 1;
            Util_FileListPromote(GetDlgItem(d, kPicFile), g_sheet->pictureHistory.get(), path);
            // The dialog's answer 2 asks for embedding. The box must follow it, since applyPicture
            // decides the source from the box.
            check(d, kPicEmbed, kindOut == 2);
            copyPath(r.picture.fileName, path);
            r.picture.source = kindOut == 2 ? 2 : 0;
            measure(path);
            return 1;
        }
        case kPicEmbed:
            // Unchecking calls for saving the copy only when the picture came embedded. For a file
            // chosen in this sheet the box is just a wish, read when the page is applied.
            if (!checked(d, kPicEmbed) && g_sheet->pictureEmbedded) {
                if (saveEmbedded(d, pathOf(r.picture.fileName, sizeof r.picture.fileName),
                                 g_sheet->pictureHistory.get(), kPicFile, kPicEmbed)) {
                    g_sheet->pictureEmbedded = false;
                    enable(d, kPicFile, true);
                    enable(d, kPicBrowse, true);
                }
            }
            return 1;
        default:
            return dlg::lookCommand(d, kPicLook, id, code) ? 1 : 0;
    }
}

// ---- Line page ----------------------------------------------------------------------

constexpr int kLineColour = 4002, kDashList = 4007, kThickSpin = 4008;
constexpr int kStartArrow = 4009, kEndArrow = 4010;
constexpr int kCornersGroup = 4020, kSquare = 4021, kRounded = 4022, kHalfCircles = 4023;
constexpr int kArcGroup = 4030, kArc = 4031, kPie = 4032;
constexpr int kTextGroup = 4040, kCentreBox = 4041;
constexpr int kDashes = 5, kArrowKinds = 4;

void fillList(HWND d, int id, int firstText, int n, std::int32_t value, int field) {
    for (int i = 0; i < n; ++i) addItem(d, id, text(firstText + i));
    // No row is selected when the shapes disagree or the value lies outside the list, and
    // applyLine leaves the record alone for -1. With five dash kinds, 0..4 are rows and 5 is not.
    select(d, id, unknown(field) || value < 0 || value >= n ? -1 : value);
}

void initLine(HWND d) {
    const DrawAttrs& a = rec().draw.attrs;
    fillList(d, kDashList, 9740, kDashes, a.lineStyle, kFieldLineStyle);
    fillList(d, kStartArrow, 9745, kArrowKinds, a.startKind, kFieldStartKind);
    fillList(d, kEndArrow, 9745, kArrowKinds, a.endKind, kFieldEndKind);
    lengthSpin(d, kThickSpin, 0, kMaxThickness);
    if (unknown(kFieldLineThick))
        blankSpin(d, kThickSpin);
    else
        setSpin(d, kThickSpin, std::clamp(a.lineThick, 0, kMaxThickness));
    // One group of buttons shows two fields, so both must be known before a button is checked.
    // When both bits are set the rounded edge wins.
    if (flag(kFieldCorner) && flag(kFieldHalfCircle))
        check(d, a.etc & kEtcRoundEdge    ? kRounded
                 : a.etc & kEtcHalfCircle ? kHalfCircles
                                          : kSquare,
              true);
    if (flag(kFieldArcForm)) check(d, a.etc & kEtcPie ? kPie : kArc, true);
    if (unknown(kFieldTextCentred)) {
        // The box must become a three-state one first, as a plain check box has no indeterminate
        // state to show. The 2 is that state, and applyLine looks for it again.
        SendDlgItemMessage(d, kCentreBox, kBtnSetStyle, BS_AUTO3STATE, 0);
        CheckDlgButton(d, kCentreBox, 2);
    } else {
        check(d, kCentreBox, a.etc & kEtcVertAlign);
    }
    setupColour(d, kLineColour, unknown(kFieldLineColor) ? kColourMixed : a.lineColor);
    // Without a context every capability bit counts as set, so the three groups below are enabled.
    const std::uint32_t caps = g_sheet->ctx ? g_sheet->ctx->caps : 0xFFFFFFFFu;
    enableRange(d, kCornersGroup, kHalfCircles, caps & 0x400);
    enableRange(d, kArcGroup, kPie, caps & 0x800);
    enableRange(d, kTextGroup, kCentreBox, caps & 0x800000);
}

void setEtcBit(std::uint32_t* etc, std::uint32_t bit, bool on) {
    *etc = on ? (*etc | bit) : (*etc & ~bit);
}

void applyLine(HWND d) {
    DrawAttrs& a = rec().draw.attrs;
    // A list still at -1 was never decided for shapes that disagree, so the record's value is
    // kept.
    if (selection(d, kDashList) >= 0) a.lineStyle = selection(d, kDashList);
    if (selection(d, kStartArrow) >= 0) a.startKind = selection(d, kStartArrow);
    if (selection(d, kEndArrow) >= 0) a.endKind = selection(d, kEndArrow);
    // A blank spin has no value to take. Its field stops being unknown once lineProc has seen a
    // notification from it.
    if (!unknown(kFieldLineThick)) a.lineThick = spinValue(d, kThickSpin);
    setEtcBit(&a.etc, kEtcRoundEdge, checked(d, kRounded));
    setEtcBit(&a.etc, kEtcHalfCircle, checked(d, kHalfCircles));
    setEtcBit(&a.etc, kEtcPie, checked(d, kPie));
    const int centred = IsDlgButtonChecked(d, kCentreBox);
    // Leaving the third state is itself the decision: the field becomes shared as soon as the box
    // is plainly on or off. Left at 2 it stays mixed, although the bit in the record is then set.
    if (unknown(kFieldTextCentred) && centred != 2) flag(kFieldTextCentred) = kAttrShared;
    setEtcBit(&a.etc, kEtcVertAlign, centred != 0);
    const std::int32_t colour = colourOf(d, kLineColour);
    // The colour button marks nothing in lineProc, so its field becomes shared here, when it
    // returns a real colour.
    if (colour != kColourMixed) {
        a.lineColor = colour;
        flag(kFieldLineColor) = kAttrShared;
    }
}

LRESULT lineProc(HWND d, UINT m, WPARAM w, LPARAM) {
    switch (m) {
        case WM_INITDIALOG:
            initLine(d);
            return 0;
        case kTabPageShown:
            L20_DialogInitDone(d);
            return 1;
        case kTabPageApply:
            applyLine(d);
            return 1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    switch (LOWORD(w)) {
        case kDashList:
            flag(kFieldLineStyle) = kAttrShared;
            return 1;
        case kStartArrow:
            flag(kFieldStartKind) = kAttrShared;
            return 1;
        case kEndArrow:
            flag(kFieldEndKind) = kAttrShared;
            return 1;
        case kThickSpin:
            flag(kFieldLineThick) = kAttrShared;
            return 1;
        case kSquare:
        case kRounded:
        case kHalfCircles:
            // The one choice settles both bits, so both fields are marked; marking one alone would
            // leave the other undecided.
            flag(kFieldCorner) = flag(kFieldHalfCircle) = kAttrShared;
            return 1;
        case kArc:
        case kPie:
            flag(kFieldArcForm) = kAttrShared;
            return 1;
        default:
            return 0;
    }
}

// ---- Fill page ----------------------------------------------------------------------

// Beside each colour its label: the fill and pattern colours' for a plain
// or patterned fill, the start and end colours' for a gradient.
constexpr int kFillColourLabel = 5001, kStartLabel = 5002, kPatternLabel = 5004, kEndLabel = 5005;
constexpr int kFillColour = 5003, kPatternColour = 5006, kGradFrom = 5008, kGradTo = 5009;
// Six patterns and four gradients. A pattern's offset, 0..5, is stored in the low part of
// tileKind; a gradient's offset is stored plus one, because style 0 means no gradient. fillProc
// treats the span from kPlain to kLastGradient as one group.
constexpr int kPlain = 5010, kFirstPattern = 5011, kLastPattern = 5016;
constexpr int kFirstGradient = 5020, kLastGradient = 5023;
constexpr int kGradientGroup = 5030, kCentreX = 5034, kCentreY = 5035, kAngle = 5036;
constexpr int kSteps = 5037, kStepsLabel = 5038;
constexpr int kPictureFill = 5040, kFillFileLabel = 5050, kFillFile = 5051, kFillBrowse = 5052;
constexpr int kFillEmbed = 5053;
constexpr int kPlacementGroup = 5060, kFitShape = 5062, kOwnSize = 5063;
constexpr int kFillEffectLabel = 5071, kFillEffect = 5072, kFillWatermark = 5073,
              kFillBright = 5076, kFillContrast = 5077;
constexpr dlg::PictureLook kFillLook{kFillEffect, kFillWatermark, kFillBright, kFillContrast};

// The pair of colours the fill kind uses: a gradient's two ends, or the
// fill and the pattern colour.
void showPair(HWND d, bool gradient) {
    // The two pairs take turns, so what is hidden here keeps its value and is still read when the
    // page is applied.
    for (int id : {kStartLabel, kEndLabel, kGradFrom, kGradTo}) show(d, id, gradient);
    for (int id : {kFillColourLabel, kPatternLabel, kFillColour, kPatternColour})
        show(d, id, !gradient);
}

void enablePictureControls(HWND d, bool on) {
    enableRange(d, kFillFileLabel, kFillEmbed, on);
    enableRange(d, kPlacementGroup, kOwnSize, on);
    enableRange(d, kFillEffectLabel, kFillContrast, on && kind() != kPropBackground);
    // Must follow the range calls, which have just enabled the file controls: an embedded
    // picture's file cannot be changed before its copy has been saved.
    if (on && g_sheet->fillEmbedded) {
        enable(d, kFillFile, false);
        enable(d, kFillBrowse, false);
    }
}

void gradientSpin(HWND d, int id, bool percent, int high, int value, int field) {
    if (percent)
        percentSpin(d, id, 0, high);
    else
        plainSpin(d, id, 0, high);
    // A blank spin tells the user that the shapes disagree; applyFill skips such a field until its
    // first notification.
    if (unknown(field))
        blankSpin(d, id);
    else
        setSpin(d, id, std::clamp(value, 0, high));
}

void initFill(HWND d) {
    const DrawAttrs& a = rec().draw.attrs;
    const auto colour = [&](int field, std::int32_t v) { return unknown(field) ? kColourMixed : v; };
    setupColour(d, kFillColour, colour(kFieldFaceColor, a.faceColor));
    setupColour(d, kGradFrom, colour(kFieldGradFrom, a.gradient.fromColor));
    setupColour(d, kPatternColour, colour(kFieldTileColor, a.tileColor));
    setupColour(d, kGradTo, colour(kFieldGradTo, a.gradient.toColor));
    SendDlgItemMessage(d, kFillBrowse, kBtnSetImage, 0, 0);
    // An unknown effect is passed as -1. The spins are blanked after this call because it fills
    // them with the record's values.
    dlg::setUpLook(d, kFillLook, unknown(kFieldEffect) ? -1 : std::min<int>(a.fill.effect, 2),
                   a.fill.brightness, a.fill.contrast);
    if (unknown(kFieldBrightness)) blankSpin(d, kFillBright);
    if (unknown(kFieldContrast)) blankSpin(d, kFillContrast);
    gradientSpin(d, kCentreX, true, 100, a.gradient.centreX, kFieldGradCentreX);
    gradientSpin(d, kCentreY, true, 100, a.gradient.centreY, kFieldGradCentreY);
    gradientSpin(d, kAngle, false, 360, a.gradient.angle, kFieldGradAngle);
    gradientSpin(d, kSteps, false, 100, a.gradient.steps, kFieldGradSteps);

    g_sheet->fillHistory = Util_FileListLoad(GetDlgItem(d, kFillFile), kFillHistory, true);
    // Needs both the bit and a name; the bit with an empty name counts as no picture.
    const bool picture = (a.tileKind & kTilePicture) && a.fill.name[0];
    if (picture) {
        if (a.fill.type == kFillEmbedded) {
            showEmbedded(d, kFillFile);
            check(d, kFillEmbed, true);
            g_sheet->fillEmbedded = true;
        } else {
            Util_FileListPromote(GetDlgItem(d, kFillFile), g_sheet->fillHistory.get(),
                                 pathOf(a.fill.name.data(), a.fill.name.size()));
        }
        // The picture is a check box beside the fill kind, not one of its buttons: a pattern or a
        // gradient can be chosen along with it.
        check(d, kPictureFill, true);
    }
    enablePictureControls(d, picture);
    check(d, (a.etc & kEtcAutoSizeBitmap) ? kOwnSize : kFitShape, true);

    // A gradient outranks a pattern, and plain is what remains. Style 3 gives 5020 + 3 - 1 = 5022.
    // Pattern 2 gives 5013, and pattern numbers above 5 show the last one.
    int radio = kPlain;
    if (a.gradient.style >= 1 && a.gradient.style <= 4)
        radio = kFirstGradient + a.gradient.style - 1;
    else if (a.tileKind & kTileHatch)
        radio = kFirstPattern + std::min<int>(static_cast<int>(a.tileKind & 0xFFFF), 5);
    const bool gradient = radio >= kFirstGradient;
    showPair(d, gradient);
    enableRange(d, kGradientGroup, kStepsLabel, gradient);
    // When the shapes disagree on the kind no button is checked, and the picture field is marked
    // mixed along with it. The first click in the group marks these fields shared.
    if (!mixed() || (flag(kFieldFillKind) && flag(kFieldGradStyle)))
        check(d, radio, true);
    else
        flag(kFieldPictureFill) = kAttrMixed;
}

void pickFillPicture(HWND d) {
    char path[kPropPathBytes] = {};
    std::int32_t kindOut = 0;
    if (!DlgUtil_AskPictureFile(d, path, nullptr, &kindOut, 1)) return;
    Util_FileListPromote(GetDlgItem(d, kFillFile), g_sheet->fillHistory.get(), path);
    // The file's name is not stored in the record here; applyFill takes it from the top of the
    // history. A cancelled dialog leaves history, box and state untouched.
    check(d, kFillEmbed, kindOut == 2);
    flag(kFieldPictureFill) = kAttrShared;
}

void applyFill(HWND d) {
    DrawAttrs& a = rec().draw.attrs;
    // Built up afresh from the controls: pattern and picture share this one value, so a part that
    // is no longer chosen must not linger.
    a.tileKind = 0;
    const int pattern = checkedOf(d, kFirstPattern, kLastPattern);
    const int gradient = checkedOf(d, kFirstGradient, kLastGradient);
    // With no button checked, as for shapes that disagree, none of the branches runs and the
    // gradient style stays as it was.
    if (checked(d, kPlain)) {
        a.gradient.style = 0;
    } else if (pattern >= 0) {
        a.gradient.style = 0;
        a.tileKind = kTileHatch | static_cast<std::uint32_t>(pattern);
    } else if (gradient >= 0) {
        a.gradient.style = gradient + 1;
    }
    if (a.gradient.style != 0) {
        // A gradient's settings are taken over only while there is a gradient. Under a plain or
        // patterned fill the earlier ones stay in the record.
        if (!unknown(kFieldGradCentreX)) a.gradient.centreX = spinValue(d, kCentreX);
        if (!unknown(kFieldGradCentreY)) a.gradient.centreY = spinValue(d, kCentreY);
        if (!unknown(kFieldGradAngle)) a.gradient.angle = spinValue(d, kAngle);
        if (!unknown(kFieldGradSteps)) a.gradient.steps = spinValue(d, kSteps);
    }
    // Stays empty when no picture is wanted, which clears the record's name below and leaves the
    // picture bit out.
    std::string name;
    if (checked(d, kPictureFill)) {
        if (g_sheet->fillEmbedded) {
            // Copied out before the record's name is cleared further down, then written back.
            name = pathOf(a.fill.name.data(), a.fill.name.size());
            a.fill.type = kFillEmbedded;
        } else {
            a.fill.type = checked(d, kFillEmbed) ? kFillEmbedded : kFillLinked;
            name = firstOf(g_sheet->fillHistory);
        }
        setEtcBit(&a.etc, kEtcAutoSizeBitmap, checked(d, kOwnSize));
        if (flag(kFieldPictureFill)) flag(kFieldAutoSize) = kAttrShared;
    }
    a.fill.name.fill(0);
    // One byte is left out of the copy so that the cleared field keeps a terminating zero.
    std::copy_n(name.begin(), std::min(name.size(), a.fill.name.size() - 1), a.fill.name.begin());
    if (!name.empty()) a.tileKind |= kTilePicture;
    if (selection(d, kFillEffect) >= 0) a.fill.effect = static_cast<std::uint8_t>(selection(d, kFillEffect));
    if (!unknown(kFieldBrightness))
        a.fill.brightness = static_cast<std::int8_t>(spinValue(d, kFillBright));
    if (!unknown(kFieldContrast))
        a.fill.contrast = static_cast<std::int8_t>(spinValue(d, kFillContrast));
    const struct {
        int id;
        std::int32_t* value;
        int field;
    } colours[] = {{kFillColour, &a.faceColor, kFieldFaceColor},
                   {kPatternColour, &a.tileColor, kFieldTileColor},
                   {kGradFrom, &a.gradient.fromColor, kFieldGradFrom},
                   {kGradTo, &a.gradient.toColor, kFieldGradTo}};
    for (const auto& c : colours) {
        const std::int32_t v = colourOf(d, c.id);
        // A "?" left alone keeps the record's colour and its mixed state. A real colour is stored
        // and its field marked shared, whichever pair is showing.
        if (v == kColourMixed) continue;
        *c.value = v;
        flag(c.field) = kAttrShared;
    }
}

LRESULT fillProc(HWND d, UINT m, WPARAM w, LPARAM) {
    switch (m) {
        case WM_INITDIALOG:
            initFill(d);
            return 0;
        case kTabPageShown:
            L20_DialogInitDone(d);
            return 1;
        case kTabPageApply:
            applyFill(d);
            return 1;
        case kTabPageClosing:
            Util_FileListSave(g_sheet->fillHistory, kFillHistory);
            return 1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    if (id >= kPlain && id <= kLastGradient) {
        const bool gradient = id >= kFirstGradient;
        // Applying rewrites tileKind as a whole, pattern and picture together, so a click on a
        // kind settles the picture field as well.
        flag(kFieldFillKind) = flag(kFieldGradStyle) = flag(kFieldPictureFill) = kAttrShared;
        enableRange(d, kGradientGroup, kStepsLabel, gradient);
        showPair(d, gradient);
        return 1;
    }
    switch (id) {
        case kCentreX:
            flag(kFieldGradCentreX) = kAttrShared;
            return 1;
        case kCentreY:
            flag(kFieldGradCentreY) = kAttrShared;
            return 1;
        case kAngle:
            flag(kFieldGradAngle) = kAttrShared;
            return 1;
        case kSteps:
            flag(kFieldGradSteps) = kAttrShared;
            return 1;
        case kPictureFill:
            if (checked(d, kPictureFill)) {
                // With no file to fall back on, checking the box goes straight to the file dialog.
                // If the history is still empty afterwards the user has cancelled, so the box is
                // unchecked and the state is not marked.
                if (L20_StrListCount(g_sheet->fillHistory.get()) == 0 && !g_sheet->fillEmbedded) {
                    pickFillPicture(d);
                    if (L20_StrListCount(g_sheet->fillHistory.get()) == 0) {
                        check(d, kPictureFill, false);
                        return 1;
                    }
                }
                enablePictureControls(d, true);
            } else {
                enablePictureControls(d, false);
            }
            // Taking the picture away applies too, or a selection that
            // disagreed would keep its pictures.
            flag(kFieldPictureFill) = kAttrShared;
            return 1;
        case kFillFile:
            if (code == CBN_SELCHANGE && !g_sheet->fillEmbedded) {
                promoteChosen(d, kFillFile, g_sheet->fillHistory.get());
                check(d, kFillEmbed, false);
                flag(kFieldPictureFill) = kAttrShared;
            }
            return 1;
        case kFillBrowse:
            pickFillPicture(d);
            return 1;
        case kFillEmbed:
            // The embedded copy must reach a file before the box may stay unchecked. On a cancel
            // saveEmbedded has restored the box, so the record's state must not be marked.
            if (!checked(d, kFillEmbed) && g_sheet->fillEmbedded) {
                const DrawAttrs& a = rec().draw.attrs;
                if (!saveEmbedded(d, pathOf(a.fill.name.data(), a.fill.name.size()),
                                  g_sheet->fillHistory.get(), kFillFile, kFillEmbed))
                    return 1;
                g_sheet->fillEmbedded = false;
                enable(d, kFillFile, true);
                enable(d, kFillBrowse, true);
                flag(kFieldPictureFill) = kAttrShared;
            } else if (checked(d, kFillEmbed)) {
                flag(kFieldPictureFill) = kAttrShared;
            }
            return 1;
        case kFillEffect:
            if (code != CBN_SELCHANGE) return 1;
            flag(kFieldEffect) = kAttrShared;
            // The first effect resets brightness and contrast through clearLook, so both fields
            // are settled with it. Otherwise shapes that disagreed on them would keep their own
            // values.
            if (selection(d, kFillEffect) == 0) {
                dlg::clearLook(d, kFillLook);
                flag(kFieldBrightness) = flag(kFieldContrast) = kAttrShared;
            }
            return 1;
        case kFillWatermark:
            dlg::followWatermark(d, kFillLook);
            flag(kFieldBrightness) = flag(kFieldContrast) = kAttrShared;
            return 1;
        case kFillBright:
        case kFillContrast:
            // The spin sends other notifications too; a changed value alone counts. Values set by
            // hand are no longer the watermark's, so its box is unchecked.
            if (code == kSpinValueChanged) {
                flag(id == kFillBright ? kFieldBrightness : kFieldContrast) = kAttrShared;
                check(d, kFillWatermark, false);
            }
            return 1;
        default:
            return 0;
    }
}

// ---- Hypertext page -----------------------------------------------------------------

constexpr int kLinkDoc = 6000, kLinkUrl = 6001, kLinkNone = 6002;
constexpr int kDocGroup = 6010, kDocFile = 6012, kDocBrowse = 6013, kBookmarks = 6015;
constexpr int kUrlGroup = 6020, kUrl = 6022, kUrlBrowse = 6023;
constexpr const char* kFileHistory = "HyperText File History";
constexpr const char* kUrlHistory = "HyperText URL History";

void enableLinkGroups(HWND d, bool doc, bool url) {
    enableRange(d, kDocGroup, kBookmarks, doc);
    enableRange(d, kUrlGroup, kUrlBrowse, url);
    // Comes after the range call, which covers this button too: it stays off when there is no URL
    // chooser.
    enable(d, kUrlBrowse, url && DlgHyperText_HasUrlChooser());
}

void listBookmarks(HWND d, const char* file) {
    const BookmarkEnum e = rec().link.enumerate;
    // The callback is asked twice over: request 0 gives the number of bookmarks, request 1 the
    // name at an index. A null file means the current document. A negative count leaves the list
    // as it was, while a missing callback counts as none and empties it.
    const int n = e ? e(0, file, 0, nullptr, nullptr) : 0;
    if (n < 0) return;
    SendDlgItemMessage(d, kBookmarks, kListReset, 0, 0);
    for (int i = 0; i < n; ++i) {
        HChar name[kLinkBookmarkUnits + 1] = {};
        if (!e(1, file, i, name, nullptr)) break;
        const HString h(name, std::find(name, name + kLinkBookmarkUnits, HChar{0}));
        const std::string shown = h.empty() ? text(6040) : Code_HStrToUtf8(h);
        addItem(d, kBookmarks, shown);
    }
    select(d, kBookmarks, count(d, kBookmarks) > 0 ? 0 : -1);
}

bool currentDocChosen(HWND d) {
    // The current document is the last row, added after the history was loaded. Nothing may be
    // added behind it, or this test would name the wrong row.
    return selection(d, kDocFile) == count(d, kDocFile) - 1;
}

void initHyperText(HWND d) {
    const ObjPropLink& l = rec().link;
    g_sheet->fileHistory = Util_FileListLoad(GetDlgItem(d, kDocFile), kFileHistory, true);
    g_sheet->urlHistory = Util_FileListLoad(GetDlgItem(d, kUrl), kUrlHistory, false);
    addItem(d, kDocFile, text(5721));
    select(d, kDocFile, count(d, kDocFile) - 1);
    listBookmarks(d, nullptr);
    const std::string target = pathOf(l.target, sizeof l.target);
    if (l.kind < 0) {
        enableLinkGroups(d, false, false);
        return;
    }
    if (l.kind == 0 || l.kind == 1) {
        check(d, kLinkDoc, true);
        enableLinkGroups(d, true, false);
        if (!target.empty()) {
            // Brings the target to the top of the history, where applyHyperText looks for it. The
            // bookmarks are then listed again, since the first listing was for the current
            // document.
            Util_FileListPromote(GetDlgItem(d, kDocFile), g_sheet->fileHistory.get(), target);
            listBookmarks(d, target.c_str());
        }
        const HString mark(l.bookmark, std::find(l.bookmark, l.bookmark + kLinkBookmarkUnits, HChar{0}));
        if (mark.empty()) {
            check(d, kLinkNone, true);
            enableLinkGroups(d, false, false);
            return;
        }
        const std::string name = Code_HStrToUtf8(mark);
        const int at = static_cast<int>(
            SendDlgItemMessage(d, kBookmarks, kListFindExact, 0, reinterpret_cast<LPARAM>(name.c_str())));
        // The bookmark may have gone from its document. The user is told, and the -1 leaves the
        // list without a selection.
        if (at < 0) {
            std::string message = text(5900);
            const std::size_t s = message.find("%s");
            if (s != std::string::npos) message.replace(s, 2, name);
            MessageBox(d, message.c_str(), text(5901).c_str(), MB_OK | MB_ICONINFORMATION);
        }
        select(d, kBookmarks, at);
        return;
    }
    if (l.kind == 2 && !target.empty()) {
        check(d, kLinkUrl, true);
        Util_FileListPromote(GetDlgItem(d, kUrl), g_sheet->urlHistory.get(), target);
        enableLinkGroups(d, false, true);
        return;
    }
    check(d, kLinkNone, true);
    enableLinkGroups(d, false, false);
}

LRESULT applyHyperText(HWND d) {
    ObjPropLink& l = rec().link;
    if (checked(d, kLinkDoc)) {
        l.kind = 0;
        // An empty target stands for the current document, just as initHyperText reads it.
        copyPath(l.target, currentDocChosen(d) ? std::string() : firstOf(g_sheet->fileHistory));
        std::memset(l.bookmark, 0, sizeof l.bookmark);
        const int sel = selection(d, kBookmarks);
        if (sel >= 0) {
            char name[128] = {};
            CtlTextOut out{name, sizeof name};
            SendDlgItemMessage(d, kBookmarks, kListGetText, static_cast<WPARAM>(sel),
                               reinterpret_cast<LPARAM>(&out));
            if (text(6040) != name) {
                const HString h = Code_Utf8ToHStr(name);
                std::copy_n(h.begin(), std::min<std::size_t>(h.size(), kLinkBookmarkUnits - 1),
                            l.bookmark);
            }
        }
        return 1;
    }
    if (checked(d, kLinkUrl)) {
        // Read from the control and not from the history, as the address may have been typed in.
        // An empty one is refused with the answer 0 before the record's link is touched.
        const std::string url = Dlg_ItemText(d, kUrl);
        if (url.empty()) {
            MessageBox(d, text(5903).c_str(), text(5901).c_str(), MB_OK | MB_ICONINFORMATION);
            SetFocus(GetDlgItem(d, kUrl));
            return 0;
        }
        l.kind = 2;
        copyPath(l.target, url);
        Util_FileListPromote(GetDlgItem(d, kUrl), g_sheet->urlHistory.get(), url);
        return 1;
    }
    std::memset(l.bookmark, 0, sizeof l.bookmark);
    std::memset(l.target, 0, sizeof l.target);
    // Choosing no link clears target and bookmark as well, so nothing of an earlier link remains
    // in the record.
    l.kind = -1;
    return 1;
}

LRESULT hyperTextProc(HWND d, UINT m, WPARAM w, LPARAM) {
    switch (m) {
        case WM_INITDIALOG:
            initHyperText(d);
            return 0;
        case kTabPageShown:
            L20_DialogInitDone(d);
            return 1;
        case kTabPageApply:
            return applyHyperText(d);
        case kTabPageClosing:
            Util_FileListSave(g_sheet->fileHistory, kFileHistory);
            Util_FileListSave(g_sheet->urlHistory, kUrlHistory);
            return 1;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    switch (LOWORD(w)) {
        case kLinkDoc:
            enableLinkGroups(d, true, false);
            return 1;
        case kLinkUrl:
            enableLinkGroups(d, false, true);
            return 1;
        case kLinkNone:
            enableLinkGroups(d, false, false);
            return 1;
        case kUrlBrowse:
            DlgHyperText_ChooseUrl(d, kUrl);
            return 1;
        case kDocBrowse: {
            // A document chosen with the open dialog, as if from the list.
            std::string path;
            if (!Dlg_AskDocumentFile(d, kPageHelp[kPageHyperText], &path)) return 1;
            // Does by hand what a choice in the list does: promote the file, select its row and
            // list its bookmarks.
            Util_FileListPromote(GetDlgItem(d, kDocFile), g_sheet->fileHistory.get(), path);
            select(d, kDocFile, 0);
            listBookmarks(d, path.c_str());
            return 1;
        }
        case kDocFile: {
            if (HIWORD(w) != CBN_SELCHANGE) return 1;
            // Has to come before the history lookup, because the current document's row has no
            // entry there.
            if (currentDocChosen(d)) {
                listBookmarks(d, nullptr);
                return 1;
            }
            const int sel = selection(d, kDocFile);
            const char* path = sel >= 0 ? L20_StrListGet(g_sheet->fileHistory.get(), sel) : nullptr;
            if (!path) return 1;
            // Copied before the promotion reorders the list that the pointer leads into.
            const std::string chosen = path;
            Util_FileListPromote(GetDlgItem(d, kDocFile), g_sheet->fileHistory.get(), chosen);
            listBookmarks(d, chosen.c_str());
            return 1;
        }
        default:
            return 0;
    }
}

DLGPROC pageProc(int page) {
    switch (page) {
        case kPagePosition:
            return positionProc;
        case kPageSpacing:
            return spacingProc;
        case kPagePicture:
            return pictureProc;
        case kPageLine:
            return lineProc;
        case kPageFill:
            return fillProc;
        default:
            return hyperTextProc;
    }
}

}  // namespace

int DlgObjProp_Run(ObjPropRecord* record, const ObjPropContext* context) {
    // The kind indexes kKindPages and g_lastPage, so one out of range is answered like a cancel
    // before anything is set up.
    if (!record || record->kind < 0 || record->kind >= kPropKinds) return 0;
    Sheet sheet;
    sheet.rec = record;
    sheet.ctx = context;
    if (context) {
        sheet.naturalW = context->naturalWidth;
        sheet.naturalH = context->naturalHeight;
    }
    // The outer sheet is put back afterwards, so a sheet opened while another runs leaves that
    // one's state in place. The new one must be set before the dialog starts, as sheetProc uses it
    // from WM_INITDIALOG on.
    Sheet* outer = g_sheet;
    g_sheet = &sheet;
    const int result = Dlg_RunModal(kSheetTemplate, nullptr, &sheetProc, record);
    g_sheet = outer;
    // Gives 0 for a cancel or a dialog that failed, 1 for OK and kSheetConfirmedGoIn for going on
    // into the object. A 0 does not mean an untouched record: changing tabs and browsing for a
    // picture write to it at once.
    return result < 0 ? 0 : result;
}

SamplePoint DlgObjProp_CaptionSamplePoint(int position, int x0, int y0, int w, int h) {
    // Positions 0 and 1 lie below and above the frame, 2 and 3 inside it, 4 and 5 to its left, 6
    // and 7 to its right. For a frame of 120 by 60 at 40, 20, position 0 is 40, 80, position 4 is
    // 18, 64 and position 7 is 160, 20. Unknown positions count as 0.
    switch (position) {
        case 1:
            return {x0, y0 - 16};
        case 2:
            return {x0, y0 + h - 16};
        case 3:
            return {x0, y0};
        case 4:
            return {x0 - 22, y0 + h - 16};
        case 5:
            return {x0 - 22, y0};
        case 6:
            return {x0 + w, y0 + h - 16};
        case 7:
            return {x0 + w, y0};
        default:
            return {x0, y0 + h};
    }
}

int DlgObjProp_LastPage(int kind) {
    // A kind out of range answers the first tab instead of reading beyond the array.
    return kind >= 0 && kind < kPropKinds ? g_lastPage[kind] : 0;
}

void DlgObjProp_ForgetPages() {
    std::fill(std::begin(g_lastPage), std::end(g_lastPage), 0);
}
