/*
 * Runs the modal dialog that edits a character shape and draws a sample line that follows the
 * edits. DlgCharAttr_Run copies the caller's record into g_char.work, the controls show and change
 * that copy, and the record is written back only when the answer is 1 or 50. Values in the record
 * carry a given flag; one that is not given shows as a blank, unselected or third-state control.
 * Commands pass from charProc to onCommand, which stores the control's value, and a handled
 * command then repaints the sample. Faces, ratio and spacing exist per font group, and
 * g_char.group decides which set the controls address.
 */
#include "dialogs/char_attr_dialog.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "dialogs/dialog_conventions.h"
#include "layout/text/char_advance.h"
#include "layout/text/line_paint.h"
#include "layout/text/paint_colors.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "platform/charcode/convert.h"
#include "platform/draw/draw_context.h"
#include "platform/font_table.h"
#include "platform/fonts/font_substitution.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

using namespace dlg;

constexpr int kTemplate = RES_DIALOG(550);
constexpr const char* kExtendKey = "CharAttr";
constexpr const char* kHelpKey = "CHAR_STYLE_HELP";

constexpr int kFaceList = 1002;
constexpr int kSizeCombo = 1004;
constexpr int kFirstAttrBox = 1007;  // 1007..1011: attribute bits 0..4
constexpr int kAttrBoxes = 5;
constexpr int kLanguageList = 10005;
constexpr int kRatioSpin = 10006;
constexpr int kSpacingSpin = 10007;
constexpr int kNormalRadio = 10010;
constexpr int kSuperRadio = 10011;
constexpr int kSubRadio = 10012;
constexpr int kResetButton = 10013;
constexpr int kReverseButton = 10014;
constexpr int kReverseBox = 10015;  // attribute bit 7
constexpr int kMatchButton = 10016;
constexpr int kTextColourList = 1015;   // character shape word 23
constexpr int kShadeColourList = 1016;  // character shape word 22
constexpr int kShadeSpin = 1017;
constexpr int kSampleFrame = 1019;

constexpr int kSuperBit = 5;
constexpr int kSubBit = 6;
constexpr int kReverseBit = 7;
constexpr int kColours = 8;
// The list index just after the eight colours, so it must stay equal to kColours: takeColour reads
// indexes 0 to 7 as colour numbers and this one as "not given".
constexpr int kNoColourEntry = 8;

constexpr int kTitles[3] = {RES_TEXT(5749), RES_TEXT(5937), RES_TEXT(5750)};
// The group names must follow this id without a gap, since initDialog loads them as kAllGroupsText
// + 1 + g.
constexpr int kAllGroupsText = RES_TEXT(5280);
constexpr int kSizeListText = RES_TEXT(9925);
constexpr int kSampleText = RES_TEXT(9990);
constexpr int kUnchangedColourText = RES_TEXT(41000);
constexpr std::size_t kSizeListBytes = 399;
constexpr std::size_t kSizeLabelChars = 19;
constexpr std::size_t kSampleBytes = 260;

// At 25 units to the point the limits are 1 point (25) and 127 points (3175).
constexpr std::int32_t kMinSize = 25;
constexpr std::int32_t kMaxSize = 3175;
constexpr double kUnitsPerPoint = 25;

constexpr DlgTooltip kTooltips[] = {
    {kFirstAttrBox, RES_TEXT(9917)},     {kFirstAttrBox + 1, RES_TEXT(9916)},
    {kFirstAttrBox + 2, RES_TEXT(9918)}, {kFirstAttrBox + 3, RES_TEXT(9919)},
    {kFirstAttrBox + 4, RES_TEXT(9920)}, {kNormalRadio, RES_TEXT(9921)},
    {kSuperRadio, RES_TEXT(9922)},       {kSubRadio, RES_TEXT(9923)},
};

// The dialog's statics: one character dialog runs at a time.
struct CharDialogState {
    // The edited copy. The caller's record stays untouched until the dialog ends with an accepting
    // answer.
    CharShapeDlgData work;
    int mode = 0;
    int group = 0;  // 0 all groups, else group + 1
    // Runs parallel to the size combo: entry i here is item i there, which showSize and
    // takeChosenSize rely on.
    std::vector<CharSizeEntry> sizes;
    // Null until initDialog has made the sample window, so repaintSample tests it first.
    HWND sample = nullptr;
};
CharDialogState g_char;

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Maps a check box to its attribute bit, for example 1009 to bit 2 and 10015 to bit 7. Any other
// id gives -1, which onCommand takes as "not an attribute box".
int attrBoxBit(int id) {
    if (id == kReverseBox) return kReverseBit;
    return id >= kFirstAttrBox && id < kFirstAttrBox + kAttrBoxes ? id - kFirstAttrBox : -1;
}

// The index of the bit's given flag. The flags for attribute bits follow those of the plain
// fields, while the bit values themselves sit in attrValue.
int attrField(int bit) {
    return kCdFields + bit;
}

// ---- Faces -------------------------------------------------------------------------------

// A face name as this edition shows it.
std::string shownFaceName(const std::string& name) {
    if (Res_GetLanguage() == ResLanguage::Korean) return name;
    char converted[66] = {};
    L20_FontNameConvert(name, converted, sizeof converted);
    return converted;
}

// The items are added in table order because showFace and takeFace use the list index directly as
// the face index. Group 0 lists the combined names; group n lists font table n - 1.
void fillFaces(HWND d) {
    SendDlgItemMessage(d, kFaceList, kListReset, 0, 0);
    if (g_char.group == 0) {
        const int count = Font_CombinedCount();
        for (int i = 0; i < count; ++i) addItem(d, kFaceList, shownFaceName(Font_CombinedName(i)));
    } else {
        for (const std::string& name : L20_FontTable(g_char.group - 1))
            addItem(d, kFaceList, shownFaceName(name));
    }
}

int faceCount() {
    return g_char.group == 0 ? Font_CombinedCount()
                             : static_cast<int>(L20_FontTable(g_char.group - 1).size());
}

// The face the list shows: the given one when it lies within the table;
// for all groups with none given, the entry of the Korean face.
void showFace(HWND d) {
    const CharShapeDlgData& w = g_char.work;
    int shown = -1;
    if (g_char.group == 0) {
        if (w.given[kCdFaceAll])
            shown = w.fields[kCdFaceAll];
        else if (w.given[kCdFace + int{kGroupKor}]) {
            const auto& korean = L20_FontTable(kGroupKor);
            const std::int32_t face = w.fields[kCdFace + int{kGroupKor}];
            // The stored index may lie outside the Korean table, so it is checked before it is
            // used to look up the name.
            if (face >= 0 && static_cast<std::size_t>(face) < korean.size())
                shown = Font_CombinedFind(korean[static_cast<std::size_t>(face)]);
        }
    } else if (w.given[kCdFace + g_char.group - 1]) {
        shown = w.fields[kCdFace + g_char.group - 1];
    }
    // An index the current list does not hold clears the selection instead of reaching the
    // control.
    select(d, kFaceList, shown >= 0 && shown < faceCount() ? shown : -1);
}

// Stores the selected face for the chosen group, or for all seven groups when the combined list is
// shown. With nothing selected the record keeps its values.
void takeFace(HWND d) {
    const int chosen = selection(d, kFaceList);
    if (chosen < 0 || chosen >= faceCount()) return;
    CharShapeDlgData& w = g_char.work;
    if (g_char.group > 0) {
        w.fields[kCdFace + g_char.group - 1] = chosen;
        w.given[kCdFace + g_char.group - 1] = 1;
        return;
    }
    // The seven group faces are the entry's; they, not the entry, are given.
    std::int32_t faces[kFontGroups];
    // The faces are fetched before anything is written, so a failed lookup leaves the record as it
    // was.
    if (!Font_RecordFaces(chosen, faces)) return;
    // With entry 5 chosen the field holds 5 but is not marked given, so a later showFace finds the
    // entry again through the Korean face.
    w.fields[kCdFaceAll] = chosen;
    w.given[kCdFaceAll] = 0;
    for (int g = 0; g < kFontGroups; ++g) {
        w.fields[kCdFace + g] = faces[g];
        w.given[kCdFace + g] = 1;
    }
}

// ---- Ratio and spacing --------------------------------------------------------------------

// What a ratio or spacing spin shows for the chosen group: the group's
// value, or for all groups the common one; also the common value of seven
// given groups that agree.
std::optional<std::int32_t> groupValue(int commonField, int firstField) {
    const CharShapeDlgData& w = g_char.work;
    if (g_char.group > 0) {
        // Group numbers start at 1 here while the fields start at 0: group 3 reads firstField + 2.
        const int f = firstField + g_char.group - 1;
        return w.given[f] ? std::optional<std::int32_t>(w.fields[f]) : std::nullopt;
    }
    // The common value wins when given. Otherwise seven values of 90 give 90, while one differing
    // or missing group gives no value and the spin goes blank.
    if (w.given[commonField]) return w.fields[commonField];
    for (int g = 0; g < kFontGroups; ++g)
        if (!w.given[firstField + g] || w.fields[firstField + g] != w.fields[firstField])
            return std::nullopt;
    return w.fields[firstField];
}

// Without a value the spin is first set to blankValue and then blanked. The number goes in first,
// so the blank is what stays on show.
void showSpin(HWND d, int id, std::optional<std::int32_t> value, int blankValue) {
    setSpin(d, id, value.value_or(blankValue));
    if (!value) SendDlgItemMessage(d, id, kSpinSetBlank, 0, 0);
}

void showGroupSpins(HWND d) {
    showSpin(d, kRatioSpin, groupValue(kCdRatioAll, kCdRatio), 100);
    showSpin(d, kSpacingSpin, groupValue(kCdSpacingAll, kCdSpacing), 0);
}

// Keeps the common value and the group values from being given side by side. A value for all
// groups clears the seven group flags; a value for one group clears the common flag and leaves the
// other groups' flags alone.
void takeGroupValue(int commonField, int firstField, int value) {
    CharShapeDlgData& w = g_char.work;
    if (g_char.group == 0) {
        w.fields[commonField] = value;
        w.given[commonField] = 1;
        for (int g = 0; g < kFontGroups; ++g) w.given[firstField + g] = 0;
    } else {
        w.fields[firstField + g_char.group - 1] = value;
        w.given[firstField + g_char.group - 1] = 1;
        w.given[commonField] = 0;
    }
}

// ---- Size ------------------------------------------------------------------------------------

void fillSizes(HWND d) {
    std::string list = resText(kSizeListText);
    if (list.size() > kSizeListBytes) list.resize(kSizeListBytes);
    g_char.sizes = DlgCharAttr_ParseSizes(list);
    // A text resource that yields no entries would leave the combo empty, so the built-in sizes
    // step in.
    if (g_char.sizes.empty()) g_char.sizes = DlgCharAttr_DefaultSizes();
    for (const CharSizeEntry& e : g_char.sizes) addItem(d, kSizeCombo, e.label);
}

void showSize(HWND d) {
    const CharShapeDlgData& w = g_char.work;
    // A size that is not given selects nothing and leaves the edit field as it is.
    if (!w.given[kCdSize]) return;
    const std::int32_t size = w.fields[kCdSize];
    // The product is cut to a whole number just as DlgCharAttr_SizeOfPoints does, so an entry of
    // 10.5 points (262.5) is found for a stored size of 262.
    for (std::size_t i = 0; i < g_char.sizes.size(); ++i)
        if (static_cast<std::int32_t>(g_char.sizes[i].points * kUnitsPerPoint) == size) {
            select(d, kSizeCombo, static_cast<int>(i));
            return;
        }
    // A size with no entry of its own appears as typed text, for example 260 as "10.4".
    SetDlgItemText(d, kSizeCombo, DlgCharAttr_SizeText(size).c_str());
}

void takeSize(std::int32_t size) {
    g_char.work.fields[kCdSize] = size;
    g_char.work.given[kCdSize] = 1;
}

// A typed size: a number, or the label of an entry.
void takeTypedSize(HWND d) {
    // Runs on each edit of the field, so the text may be half typed. Text that is neither a number
    // nor a label leaves the last size in force; of several entries with the same label the last
    // one counts.
    const std::string typed = Dlg_ItemText(d, kSizeCombo);
    double points = 0;
    if (DlgCharAttr_ReadPoints(typed, &points)) {
        takeSize(DlgCharAttr_SizeOfPoints(points));
        return;
    }
    for (const CharSizeEntry& e : g_char.sizes)
        if (e.label == typed) takeSize(DlgCharAttr_SizeOfPoints(e.points));
}

// Takes the size by index, which stays exact even when two labels are alike. Without a valid
// selection the edit text decides.
void takeChosenSize(HWND d) {
    const int chosen = selection(d, kSizeCombo);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < g_char.sizes.size())
        takeSize(DlgCharAttr_SizeOfPoints(g_char.sizes[static_cast<std::size_t>(chosen)].points));
    else
        takeTypedSize(d);
}

// ---- Colours, attributes and the sample ----------------------------------------------------

void fillColours(HWND d, int id, int field) {
    // Emptied first because reverse() fills the same list again while the dialog is open.
    SendDlgItemMessage(d, id, kListReset, 0, 0);
    for (int n = 0; n < kColours; ++n) {
        // The item carries only a pointer to the text, so the string has to live until the message
        // has been sent.
        const std::string name = Paint_ColorName(n);
        ListItemRecord item;
        item.kind = ListItemRecord::Color;
        item.color = Paint_ColorToRGB(n);
        item.text = name.c_str();
        SendDlgItemMessage(d, id, kListSetItem, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(&item));
    }
    // When the dialog is not for the caret the text may hold several colours, so one more entry
    // stands for leaving them unchanged. It must come after the colours to land on index
    // kNoColourEntry.
    if (g_char.mode != kCharAttrForCaret) {
        const std::string name = resText(kUnchangedColourText);
        ListItemRecord item;
        item.kind = ListItemRecord::Text;
        item.text = name.c_str();
        SendDlgItemMessage(d, id, kListSetItem, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(&item));
    }
    const CharShapeDlgData& w = g_char.work;
    const bool shown = w.given[field] && w.fields[field] >= 0 && w.fields[field] < kColours;
    // A given colour 3 selects item 3. A missing or out-of-range colour selects the "unchanged"
    // entry, or nothing in caret mode, where that entry does not exist.
    select(d, id, shown ? w.fields[field] : (g_char.mode != kCharAttrForCaret ? kNoColourEntry : -1));
}

// Indexes 0 to 7 set the colour and entry 8 withdraws it by clearing the flag alone. An index of
// -1 changes nothing.
void takeColour(HWND d, int id, int field) {
    const int chosen = selection(d, id);
    if (chosen >= 0 && chosen < kColours) {
        g_char.work.fields[field] = chosen;
        g_char.work.given[field] = 1;
    } else if (chosen == kNoColourEntry) {
        g_char.work.given[field] = 0;
    }
}

void showAttrBox(HWND d, int id) {
    const int bit = attrBoxBit(id);
    const CharShapeDlgData& w = g_char.work;
    if (w.given[attrField(bit)]) {
        CheckDlgButton(d, id, w.attrValue[bit] ? 1 : 0);
        return;
    }
    // Mixed: a box of three states showing the third until clicked.
    SendDlgItemMessage(d, id, kBtnSetStyle, BS_AUTO3STATE, 0);
    // State 2 is the indeterminate check, which a button can show only in a three-state style, so
    // the style is changed before this call.
    CheckDlgButton(d, id, 2);
}

void showPosition(HWND d) {
    const CharShapeDlgData& w = g_char.work;
    const bool superGiven = w.given[attrField(kSuperBit)];
    const bool subGiven = w.given[attrField(kSubBit)];
    // "Normal" needs both bits known and off. When the text is mixed, for instance with
    // superscript unknown and subscript off, none of the three buttons is checked.
    check(d, kNormalRadio, superGiven && subGiven && !w.attrValue[kSuperBit] && !w.attrValue[kSubBit]);
    check(d, kSuperRadio, superGiven && w.attrValue[kSuperBit]);
    check(d, kSubRadio, subGiven && w.attrValue[kSubBit]);
}

// Writes both bits together so that superscript and subscript exclude each other: choosing
// superscript also turns subscript off and marks both as given.
void setPosition(bool super, bool sub) {
    CharShapeDlgData& w = g_char.work;
    w.attrValue[kSuperBit] = super ? 1 : 0;
    w.attrValue[kSubBit] = sub ? 1 : 0;
    w.given[attrField(kSuperBit)] = w.given[attrField(kSubBit)] = 1;
}

// Clears bits 0 to 4 and the position bits 5 and 6, and marks them given so that a mixed state is
// overwritten too. The reverse bit 7 is left alone.
void resetAttributes(HWND d) {
    CharShapeDlgData& w = g_char.work;
    for (int bit = 0; bit < kAttrBoxes; ++bit) {
        w.attrValue[bit] = 0;
        w.given[attrField(bit)] = 1;
        CheckDlgButton(d, kFirstAttrBox + bit, 0);
    }
    setPosition(false, false);
    showPosition(d);
}

// Reverse: a shaded run loses its shade and takes its shade colour as its
// text colour; any other run is shaded fully in its text colour and
// written in white.
void reverse(HWND d) {
    CharShapeDlgData& w = g_char.work;
    // From shade 0, text colour 2 and shade colour 5 the result is shade 100, text colour 7 and
    // shade colour 2. A second press gives shade 0, text colour 2 and shade colour 0, so the first
    // shade colour does not come back.
    if (w.fields[kCdShade] != 0) {
        w.fields[kCdShade] = 0;
        w.fields[kCdColour] = w.fields[kCdShadeColour];
        w.fields[kCdShadeColour] = 0;
    } else {
        w.fields[kCdShade] = 100;
        w.fields[kCdShadeColour] = w.fields[kCdColour];
        w.fields[kCdColour] = 7;
    }
    // All three values were changed together, so all three become given even if the text was mixed
    // before.
    w.given[kCdShade] = w.given[kCdColour] = w.given[kCdShadeColour] = 1;
    setSpin(d, kShadeSpin, w.fields[kCdShade]);
    fillColours(d, kTextColourList, kCdColour);
    fillColours(d, kShadeColourList, kCdShadeColour);
}

// The shape the sample starts from: the default without a document or caret, the pooled shape at
// the caret when its index is not negative, otherwise the caret's pending shape.
CharShape baseShape() {
    if (!g_curDoc || !g_caret) return g_defCharShape;
    return g_caret->charShape >= 0 ? *CharShape_Get(g_caret->charShape) : g_caret->pendingShape;
}

LRESULT sampleProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        DlgCharAttr_DrawSample(hwnd, g_char.work);
        return 0;
    }
    return DefWindowProc(hwnd, m, w, l);
}

void repaintSample() {
    // No background erase is asked for, because drawSample fills the whole window itself.
    if (g_char.sample) InvalidateRect(g_char.sample, nullptr, FALSE);
}

// ---- The procedure ---------------------------------------------------------------------------

void showMatchButton(HWND d) {
    ShowWindow(GetDlgItem(d, kMatchButton), g_char.mode == kCharAttrForReplace ? SW_SHOW : SW_HIDE);
}

void initDialog(HWND d) {
    // DlgCharAttr_Run lets modes up to 15 through, and the clamp keeps the title index within the
    // three entries.
    SetWindowText(d, resText(kTitles[std::clamp(g_char.mode, 0, 2)]).c_str());
    showMatchButton(d);
    for (int id = kFirstAttrBox; id < kFirstAttrBox + kAttrBoxes; ++id) showAttrBox(d, id);
    showAttrBox(d, kReverseBox);

    addItem(d, kLanguageList, resText(kAllGroupsText));
    for (int g = 0; g < kFontGroups; ++g) addItem(d, kLanguageList, resText(kAllGroupsText + 1 + g));
    // The selected item and g_char.group have to agree before the faces are filled, as both the
    // list contents and the fields read depend on the group.
    select(d, kLanguageList, 0);
    g_char.group = 0;
    fillFaces(d);
    showFace(d);
    showPosition(d);
    fillSizes(d);
    showSize(d);

    // The ranges are set before the values, so that the spins receive their numbers with the
    // limits already in place.
    SendDlgItemMessage(d, kRatioSpin, kSpinSetRange, kUnitPercent, MAKELPARAM(50, 200));
    // The lower limit is packed into a 16-bit half: -50 travels as 0xFFCE.
    SendDlgItemMessage(d, kSpacingSpin, kSpinSetRange, kUnitPercent,
                       MAKELPARAM(static_cast<WORD>(-50), 50));
    SendDlgItemMessage(d, kShadeSpin, kSpinSetRange, kUnitPercent, MAKELPARAM(0, 100));
    showGroupSpins(d);
    const CharShapeDlgData& w = g_char.work;
    showSpin(d, kShadeSpin, w.given[kCdShade] ? std::optional<std::int32_t>(w.fields[kCdShade])
                                             : std::nullopt,
             0);
    fillColours(d, kTextColourList, kCdColour);
    fillColours(d, kShadeColourList, kCdShadeColour);

    WNDCLASS wc;
    wc.lpfnWndProc = sampleProc;
    wc.lpszClassName = "CharAttrSample";
    RegisterClass(&wc);
    g_char.sample = windowOverFrame(d, kSampleFrame, "CharAttrSample");
    L20_DialogInitDone(d);
    // Opened from a bar's "other" item: the field of that combo.
    const int invoke = Toolbar_GetInvokeMode();
    const int focus = invoke == 1 ? kSizeCombo : invoke == 2 ? kRatioSpin : invoke == 3 ? kSpacingSpin : kFaceList;
    SetFocus(GetDlgItem(d, focus));
}

// Applies one control's notification to g_char.work. True means it was handled, and charProc then
// repaints the sample; a notification code that changes nothing returns false.
bool onCommand(HWND d, int id, WORD code) {
    CharShapeDlgData& w = g_char.work;
    switch (id) {
        case kFaceList:
            if (code != CBN_SELCHANGE && code != CBN_DBLCLK) return false;
            takeFace(d);
            // The double click has already stored its face. OK is posted rather than sent, so this
            // command finishes before the dialog closes.
            if (code == CBN_DBLCLK) PostMessage(d, WM_COMMAND, IDOK, 0);
            return true;
        case kLanguageList:
            if (code != CBN_SELCHANGE) return false;
            // An empty selection (-1) counts as all groups, which keeps the index g_char.group - 1
            // from going below zero elsewhere.
            g_char.group = std::max(0, selection(d, kLanguageList));
            // The group decides which table and which fields are on show, so the list, its
            // selection and both spins are all refreshed. The record itself does not change.
            fillFaces(d);
            showFace(d);
            showGroupSpins(d);
            return true;
        case kSizeCombo:
            if (code == CBN_SELCHANGE || code == CBN_DBLCLK)
                takeChosenSize(d);
            else if (code == CBN_EDITCHANGE)
                takeTypedSize(d);
            else
                return false;
            if (code == CBN_DBLCLK) PostMessage(d, WM_COMMAND, IDOK, 0);
            return true;
        case kRatioSpin:
            if (code != kSpinValueChanged) return false;
            takeGroupValue(kCdRatioAll, kCdRatio, spinValue(d, kRatioSpin));
            return true;
        case kSpacingSpin:
            if (code != kSpinValueChanged) return false;
            takeGroupValue(kCdSpacingAll, kCdSpacing, spinValue(d, kSpacingSpin));
            return true;
        case kShadeSpin:
            if (code != kSpinValueChanged) return false;
            w.fields[kCdShade] = spinValue(d, kShadeSpin);
            w.given[kCdShade] = 1;
            return true;
        case kTextColourList:
        case kShadeColourList:
            if (code != CBN_SELCHANGE && code != CBN_DBLCLK) return false;
            takeColour(d, id, id == kTextColourList ? kCdColour : kCdShadeColour);
            if (code == CBN_DBLCLK) PostMessage(d, WM_COMMAND, IDOK, 0);
            return true;
        case kNormalRadio:
            setPosition(false, false);
            return true;
        case kSuperRadio:
            setPosition(true, false);
            return true;
        case kSubRadio:
            setPosition(false, true);
            return true;
        case kResetButton:
            resetAttributes(d);
            return true;
        case kReverseButton:
            reverse(d);
            return true;
        default:
            break;
    }
    if (const int bit = attrBoxBit(id); bit >= 0) {
        // The box has already switched when its command arrives, so its state is read back. State
        // 2 stores a 2 in attrValue but clears the given flag, and showAttrBox reads the value
        // only while the flag is set.
        const int state = static_cast<int>(SendDlgItemMessage(d, id, kBtnGetCheck, 0, 0));
        w.attrValue[bit] = static_cast<std::uint8_t>(state);
        w.given[attrField(bit)] = state != 2 ? 1 : 0;
        return true;
    }
    return false;
}

LRESULT charProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    // The shared dialog handling goes first, and a message it answers does not reach the switch
    // below.
    if (const auto answer = Dlg_AnswerStandard(d, m, w, l, {kTooltips, kHelpKey, true}))
        return *answer;
    switch (m) {
        case WM_INITDIALOG:
            initDialog(d);
            return 0;
        case kDlgExtendChanged:
            // Expanding shows every control of the lower part; the second
            // pass stays offered on a block alone.
            showMatchButton(d);
            return 0;
        case WM_COMMAND:
            break;
        default:
            return 0;
    }
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    if (id == IDOK || id == kMatchButton) {
        // The two accepting answers: 1 for OK and 50 for the match button. DlgCharAttr_Run writes
        // the record back for both and hands the number to its caller, which can tell them apart.
        L20_EndDialog(d, id == IDOK ? 1 : 50);
        return 1;
    }
    if (Dlg_EndOrHelp(d, id, kHelpKey, 2)) return 1;
    // A command that was not handled has not changed the working copy, so the sample is not
    // repainted.
    if (!onCommand(d, id, code)) return 0;
    repaintSample();
    return 1;
}

}  // namespace

// Reads one entry per line, as a label, optionally followed by a comma and a number of points.
// "Small,9" gives the label "Small" at 9 points. Empty lines are skipped, and a line without a
// comma is all label and keeps the entry's default points.
std::vector<CharSizeEntry> DlgCharAttr_ParseSizes(const std::string& text) {
    std::vector<CharSizeEntry> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // After a last line without a line break this lands beyond the end of the text, which ends
        // the loop.
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        CharSizeEntry entry;
        const std::size_t comma = line.find(',');
        std::string label = comma == std::string::npos ? line : line.substr(0, comma);
        // The label is measured and cut in HString units, not bytes, so the cut cannot fall inside
        // a UTF-8 sequence.
        const HString units = Code_Utf8ToHStr(label);
        if (units.size() > kSizeLabelChars)
            label = Code_HStrToUtf8(HStringView(units).substr(0, kSizeLabelChars));
        entry.label = label;
        // Text that is not a number leaves the default points in place, since
        // DlgCharAttr_ReadPoints writes only on success.
        if (comma != std::string::npos) DlgCharAttr_ReadPoints(line.substr(comma + 1), &entry.points);
        out.push_back(entry);
    }
    return out;
}

// Forty-two sizes: each whole point from 1 to 30, then twelve wider steps up to 127. The first and
// last match kMinSize and kMaxSize.
std::vector<CharSizeEntry> DlgCharAttr_DefaultSizes() {
    std::vector<int> points;
    for (int p = 1; p <= 30; ++p) points.push_back(p);
    for (int p : {32, 36, 40, 44, 48, 52, 60, 72, 84, 96, 112, 127}) points.push_back(p);
    std::vector<CharSizeEntry> out;
    for (int p : points) out.push_back({std::to_string(p), static_cast<double>(p)});
    return out;
}

// Accepts a text only if all of it, apart from spaces and tabs around it, is one finite decimal
// number. "10.5" is read; "10pt", "1e1" and an empty text return false and leave *points
// untouched.
bool DlgCharAttr_ReadPoints(const std::string& text, double* points) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty()) return false;
    double value = 0;
    // from_chars reads '.' as the point whatever the locale says.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value,
                                              std::chars_format::fixed);
    // The end test rejects trailing characters, and the finite test is needed because from_chars
    // also accepts "inf" and "nan".
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    *points = value;
    return true;
}

std::int32_t DlgCharAttr_SizeOfPoints(double points) {
    // Clamped while still a double, because converting a value too large for the integer type is
    // undefined. The fraction is then dropped: 10.5 points give 262, 0.5 points rise to 25 and 200
    // points fall to 3175.
    const double units = std::clamp(points * kUnitsPerPoint, 0.0, 1e6);
    return std::clamp(static_cast<std::int32_t>(units), kMinSize, kMaxSize);
}

// Whole points are written without a decimal, 250 as "10". Others are rounded to one place: 262 is
// 10.48 points and shows as "10.5", which reads back as 262.
std::string DlgCharAttr_SizeText(std::int32_t size) {
    if (size % 25 == 0) return std::to_string(size / 25);
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, size * 0.04, std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(size / 25);
}

namespace {

void drawSample(HDC dc, HWND window, const CharShapeDlgData& record) {
    RECT client{};
    GetClientRect(window, &client);
    // Logical units per device pixel. At least 1, since the layout below multiplies by it and a
    // zero would collapse the rectangles.
    const int px = std::max(1, L20_DcPixToLogW(dc, 1));
    const DcRect whole{0, 0, client.right * px, client.bottom * px};
    // Leaves four pixels free on each side: a client width of 100 pixels gives a text area of 92.
    const DcRect area{4 * px, 4 * px, (client.right - 8) * px, (client.bottom - 8) * px};
    L20_DcFillRect(dc, whole, 0xFFFFFF);
    L20_DcClipPush(dc, area);
    CharShape shape;
    // The record may lack values, so the shape at the caret goes along as the base.
    CharShape_FromDialog(record, &shape, baseShape());
    std::string text = resText(kSampleText);
    if (text.size() >= kSampleBytes) text.resize(kSampleBytes - 1);
    const HString units = Code_Utf8ToHStr(text);
    std::int32_t width = 0;
    for (const HChar& c : units) width += Layout_CharAdvance(&c, shape);
    // Text that fits is centred: an area of 920 units and a width of 500 leave 210 on the left.
    // Wider text starts at the left edge, and the clip cuts off its right end.
    const std::int32_t x = width < area.w ? area.x + (area.w - width) / 2 : area.x;
    const std::int32_t baseline = client.bottom * px * 4 / 5;
    // Places the shade box around the baseline: a size of 250 puts 212 units above it and 38
    // below.
    const std::int32_t ascent = shape.size * 85 / 100;
    // Drawn before the text, which would otherwise be covered by the shade.
    if (shape.shade > 0)
        L20_DcShadeRect(dc, {x, baseline - ascent, width, shape.size}, std::min(shape.shade, 100),
                        Paint_ColorToRGB(shape.shadeColor));
    Paint_TextRun(dc, units.c_str(), static_cast<std::int32_t>(units.size()), shape, x,
                  area.x + area.w, baseline, 0, 0, 0);
    // The underline is drawn here as a separate line, two pixels below the baseline and as wide as
    // the measured text.
    if (shape.attrs & kAttrUnderline) {
        L20_DcSetPen(dc, DcPenStyle::Solid, 0, Paint_ColorToRGB(shape.color));
        L20_DcLine(dc, x, baseline + px * 2, x + width, baseline + px * 2);
    }
    L20_DcClipPop(dc);
}

}  // namespace

void DlgCharAttr_DrawSample(HWND window, const CharShapeDlgData& record) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc) drawSample(dc, window, record);
    // Called even when no device context was obtained, so that each BeginPaint has its EndPaint.
    EndPaint(window, &ps);
}

// Edits *record and returns 1 for OK, 50 for the match button, 2 for the other ending passed on as
// it is, and 0 for a null record or any other result. The record changes only with 1 and 50.
int DlgCharAttr_Run(CharShapeDlgData* record, int mode) {
    if (!record) return 0;
    // The previous state is kept and put back at the end, so each run starts from a fresh state
    // and leaves g_char as it found it.
    const CharDialogState kept = g_char;
    g_char = CharDialogState{};
    g_char.work = *record;
    // Only the low four bits choose the mode: 0x12 runs as mode 2.
    g_char.mode = mode & 0x0F;
    // The ratio and spacing fields live in the expanded part.
    const int invoke = Toolbar_GetInvokeMode();
    if (invoke == 2 || invoke == 3) Dlg_SetExtendState(kExtendKey, 1);
    const int answer =
        Dlg_RunExpandable(kTemplate, kExtendKey, 0, nullptr, charProc, &g_char.work);
    if (answer == 1 || answer == 50) *record = g_char.work;
    g_char = kept;
    if (answer == 1 || answer == 2 || answer == 50) return answer;
    return 0;
}
