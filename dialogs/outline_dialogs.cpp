/*
 * Edits an outline numbering record in two dialogs, one for the format and first number and one,
 * opened from it, for the marks and number style of each level. The style dialog works on a copy
 * of the caller's record and passes that copy to the level dialog, which keeps its edits in a
 * table of its own until OK. So a change passes from table to copy to caller, and a Cancel at
 * either step drops what that step had collected. Both dialogs keep their state in file-wide
 * variables, which the run functions save and restore. A sample window redraws the numbering from
 * the working copy as choices change, and the installed OutlineQuestions object opens the style
 * dialog for other code.
 */
#include "dialogs/outline_dialogs.h"

#include <algorithm>
#include <array>
#include <string>

#include "commands/dialogs_link.h"
#include "dialogs/dialog_conventions.h"
#include "model/marks/config_texts.h"
#include "platform/charcode/convert.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/dialogs/dialog_messages.h"
#include "platform/ui/window.h"

namespace {

using dlg::selection;

constexpr int kStyleTemplate = RES_DIALOG(599);
constexpr int kLevelTemplate = RES_DIALOG(601);

// Style dialog controls.
constexpr int kFormatList = 1001;
constexpr int kFirstSpin = 1002;
constexpr int kSampleFrame = 5002;
constexpr int kLevelButton = 10001;
// Level dialog controls.
constexpr int kLevelList = 1001;
constexpr int kStyleList = 1002;
constexpr int kPrefixEdit = 1003;
constexpr int kSuffixEdit = 1004;

constexpr int kUserItemText = RES_TEXT(5905);
constexpr int kNoneItemText = RES_TEXT(5906);
constexpr int kLevelRowText = RES_TEXT(5984);
constexpr int kCharItemText = RES_TEXT(6169);

constexpr const char* kUserStyleSection = "User Outline Style";
constexpr int kFirstNumberMax = 10000;
constexpr int kLastBuiltinStyle = 12;  // 12: every level up to this one, "1.1.1"
constexpr int kSampleMargin = 5;
constexpr int kSampleTop = 3;

// In the order of the list's rows: row 0 is format 1 and row 5 is format 129. The entry for the
// user's own format must stay last, because the level button selects row kOutlineFormatItems - 1
// for it.
constexpr std::array<int, kOutlineFormatItems> kFormats = {1, 2, 3, 4, 5, 129, 130, 131, 132, 0};

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// The upper bound is excluded. These formats show bullets and not numbers, so the first number's
// spin is disabled for them.
bool isBulletSet(int format) {
    return format >= kOutlineFormatBulletFirst && format < kOutlineFormatUserBullets;
}

// Only the low 16 bits of the answer are the value, read as signed: 0xFFFF gives -1. The range of
// 1..10000 fits.
int spinValue(HWND d) {
    return static_cast<std::int16_t>(
        LOWORD(static_cast<std::uint64_t>(SendDlgItemMessage(d, kFirstSpin, kSpinGetValue, 0, 0))));
}

void addHText(HWND d, int id, const HString& text) {
    SendDlgItemMessage(d, id, kListAddHText, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// ---- The sample ------------------------------------------------------------------------

constexpr const char* kSampleClass = "OutlineSample";

// The working record is what the list and the level dialog change and the sample draws;
// commitStyle alone writes to the caller's. The first number is not in the working record before
// OK but only in the spin. The sample handle may be null.
struct StyleState {
    OutlineRecord* caller = nullptr;
    OutlineRecord working{};
    HWND sample = nullptr;
};
StyleState g_style;

// An estimate of a text's width in the interface font: Latin letters and
// digits take half a line's height, other characters a whole one.
int textWidth(const HString& text) {
    // At a height of 16, two digits and a Hangul syllable come to 8 + 8 + 16 = 32.
    const int h = Ui_FontHeight();
    int w = 0;
    for (const HChar c : text) w += c < 0x80 ? h / 2 : h;
    return w;
}

void paintSample(HWND hwnd) {
    PAINTSTRUCT ps;
    // Beginning and ending the paint at once marks the window as painted, without which WM_PAINT
    // would keep coming. The drawing itself goes through Ui_DrawTextBoxes, by window handle.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The first box covers the whole client area with empty text, so there is a box to draw even
    // for a format without sample lines.
    std::vector<UiTextBox> boxes{{client, "", false, false}};
    // The first number is held by the spin in the parent dialog until OK, so it is asked for at
    // each paint.
    const HWND dialog = GetParent(hwnd);
    const std::vector<HString> lines =
        DlgOutline_SampleLines(g_style.working, dialog ? spinValue(dialog) : 1);
    if (!lines.empty()) {
        const int dy = (client.bottom - client.top) / kOutlineLevels;
        // Each level is indented by dx more than the one above. The width left beside the last
        // line and the margin is shared among the levels, so the last line, the most indented,
        // should still fit by the estimate. If it is wider than the frame, dx is 0 and all lines
        // start at the margin.
        const int dx =
            std::max(0, (client.right - client.left - textWidth(lines.back()) - kSampleMargin) /
                            kOutlineLevels);
        for (int i = 0; i < kOutlineLevels; ++i) {
            const RECT box{kSampleMargin + i * dx, kSampleTop + i * dy, client.right,
                           kSampleTop + (i + 1) * dy};
            boxes.push_back(
                {box, Code_HStrToUtf8(lines[static_cast<std::size_t>(i)]), false, false});
        }
    }
    Ui_DrawTextBoxes(hwnd, boxes);
}

LRESULT sampleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        paintSample(hwnd);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The sample is a window of its own laid over the template's frame.
HWND makeSample(HWND d) {
    // The class is registered once, on the first call, and the outcome is kept: after a failure
    // the dialog runs without a sample.
    static const bool registered = [] {
        WNDCLASS wc;
        wc.lpfnWndProc = sampleProc;
        wc.lpszClassName = kSampleClass;
        return RegisterClass(&wc) != 0;
    }();
    return registered ? dlg::windowOverFrame(d, kSampleFrame, kSampleClass) : nullptr;
}

void repaintSample() {
    if (g_style.sample) InvalidateRect(g_style.sample, nullptr, FALSE);
}

// ---- The outline style dialog ----------------------------------------------------------

int itemOfFormat(int format) {
    // A format not in the table falls on the last row, the user's own.
    const auto* it = std::find(kFormats.begin(), kFormats.end(), format);
    return it == kFormats.end() ? kOutlineFormatItems - 1 : static_cast<int>(it - kFormats.begin());
}

// A format chosen: stored, the first number offered only where numbers
// count, the sample redrawn when it changed.
void chooseFormat(HWND d, int format) {
    // The old format has to be read before the next line overwrites it.
    const bool changed = Num_Format(g_style.working.data()) != format;
    Num_SetFormat(g_style.working.data(), format);
    EnableWindow(GetDlgItem(d, kFirstSpin), !isBulletSet(format));
    if (changed) repaintSample();
}

// Fills the dialog from a fresh copy of the caller's record, which stays untouched until
// commitStyle.
void initStyle(HWND d) {
    g_style.working = *g_style.caller;
    for (int i = 0; i < kOutlineFormatItems; ++i) {
        const int format = kFormats[static_cast<std::size_t>(i)];
        if (format == kOutlineFormatUser) {
            SendDlgItemMessage(d, kFormatList, kListAddText, 0,
                               reinterpret_cast<LPARAM>(resText(kUserItemText).c_str()));
            continue;
        }
        addHText(d, kFormatList, HString(Num_BulletSet(format)));
    }
    const int format = Num_Format(g_style.working.data());
    SendDlgItemMessage(d, kFormatList, kListSetSel, static_cast<WPARAM>(itemOfFormat(format)), 0);
    SendDlgItemMessage(d, kFirstSpin, kSpinSetDisplayMode, 0, kSpinModePlain);
    SendDlgItemMessage(d, kFirstSpin, kSpinSetRange, static_cast<WPARAM>(kSpinKeepUnit),
                       MAKELPARAM(1, kFirstNumberMax));
    // The first number opens at 1, whatever the record's counters hold.
    SendDlgItemMessage(d, kFirstSpin, kSpinSetValue, 1, 0);
    EnableWindow(GetDlgItem(d, kFirstSpin), !isBulletSet(format));
    // Made after the working record and the spin are set, as painting reads both.
    g_style.sample = makeSample(d);
    SetFocus(GetDlgItem(d, kFormatList));
}

// Turns the working record into a finished style record, gives it to the caller, saves the level
// definitions to the configuration file and closes with 1. OK and a double click in the list both
// end here.
void commitStyle(HWND d) {
    HChar* w = g_style.working.data();
    w[kOutlineRole] = kOutlineRoleStyle;
    Num_SetLevel(w, 0);
    // The first counter is stored as one less than the first number: 5 is kept as 4, and 1 as 0. A
    // spin value below 1 counts as 1, so the result cannot go below 0.
    w[kOutlineCounters] = static_cast<HChar>(std::max(spinValue(d), 1) - 1);
    std::fill_n(w + kOutlineCounters + 1, kOutlineLevels - 1, HChar{0});
    // A character for a number below the first level needs the format
    // that says so.
    if (Num_Format(w) == kOutlineFormatUser) {
        for (int level = 1; level < kOutlineLevels; ++level) {
            const HChar style = w[kOutlineStyles + level];
            // A stored style above 12 is a character code, unless it is the mark for no number;
            // DlgOutline_EntryOf reads it the same way.
            if (style > kLastBuiltinStyle && style != kOutlineStyleNone) {
                Num_SetFormat(w, kOutlineFormatUser2);
                break;
            }
        }
    }
    *g_style.caller = g_style.working;
    // Written at every OK, whatever the format. Each level has one style unit but two mark units,
    // prefix and suffix, hence the doubled count below.
    Util_IniWriteHStrN(kUserStyleSection, "Char", w + kOutlineStyles, kOutlineLevels,
                       kDlgConfigFile);
    Util_IniWriteHStrN(kUserStyleSection, "Deco", w + kOutlineDecos, 2 * kOutlineLevels,
                       kDlgConfigFile);
    L20_EndDialog(d, 1);
}

LRESULT styleProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    (void)l;
    if (m == WM_INITDIALOG) {
        initStyle(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kFormatList: {
            if (code == LBN_DBLCLK) {
                commitStyle(d);
                return 1;
            }
            if (code != LBN_SELCHANGE) return 1;
            const int item = selection(d, kFormatList);
            if (item >= 0 && item < kOutlineFormatItems)
                chooseFormat(d, kFormats[static_cast<std::size_t>(item)]);
            return 1;
        }
        case kFirstSpin:
            if (code == kSpinValueChanged) repaintSample();
            return 1;
        case kLevelButton:
            // Set before the level dialog opens, because its rows are built from copies of this
            // record and should follow the user's format. The dialog's answer is not looked at, so
            // this format stays chosen even after Cancel.
            Num_SetFormat(g_style.working.data(), kOutlineFormatUser);
            DlgOutlineLevel_Run(d, &g_style.working);
            SendDlgItemMessage(d, kFormatList, kListSetSel, kOutlineFormatItems - 1, 0);
            chooseFormat(d, kOutlineFormatUser);
            // Needed on its own: the format was already set above, so chooseFormat sees no change
            // and does not redraw, though the levels may differ.
            repaintSample();
            return 1;
        case IDOK:
            commitStyle(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "OUTLINE_STYLE_HELP", 0);
    }
}

// ---- The level definition dialog -------------------------------------------------------

struct LevelState {
    // The style dialog's own working record when opened from there. It is only read until
    // commitLevel writes the table into it.
    OutlineRecord* working = nullptr;
    std::array<OutlineLevelEntry, kOutlineLevels> table{};
};
LevelState g_level;

// An empty field gives 0, as the buffer starts zeroed.
HChar firstUnit(HWND d, int id) {
    HChar buf[8] = {};
    SendDlgItemMessage(d, id, kEditGetHText, std::size(buf), reinterpret_cast<LPARAM>(buf));
    return buf[0];
}

// A zero unit makes an empty string and so clears the field.
void setUnit(HWND d, int id, HChar c) {
    const HChar text[2] = {c, 0};
    SendDlgItemMessage(d, id, kEditSetHText, 0, reinterpret_cast<LPARAM>(text));
}

HString styleItemText(int item) {
    // This style joins the numbers of several levels, which the single-level loop below cannot
    // show, so its text is fixed.
    if (item == kLastBuiltinStyle) return Code_Utf8ToHStr("1 1.1 1.1.1");
    if (item == kOutlineItemChar) return Code_Utf8ToHStr(resText(kCharItemText));
    if (item == kOutlineItemNone) return Code_Utf8ToHStr(resText(kNoneItemText));
    // Four numbers in the style.
    OutlineRecord r{};
    // A scratch record with the style on its first level is enough to format the numbers 1 to 4; a
    // style of plain digits would give "1 2 3 4".
    Num_SetFormat(r.data(), kOutlineFormatUser);
    r[kOutlineStyles] = static_cast<HChar>(item);
    HString out;
    for (int n = 1; n <= 4; ++n) {
        if (n > 1) out.push_back(' ');
        out += Num_FormatLevel(r.data(), 0, n);
    }
    return out;
}

void showLevel(HWND d, int level) {
    const OutlineLevelEntry& e = g_level.table[static_cast<std::size_t>(level)];
    setUnit(d, kPrefixEdit, e.prefix);
    setUnit(d, kSuffixEdit, e.suffix);
    // The entry's style is itself the row number in this list, since initLevel adds the items in
    // order from 0.
    SendDlgItemMessage(d, kStyleList, kListSetSel, static_cast<WPARAM>(e.style), 0);
}

void insertRow(HWND d, int level) {
    const HString row = DlgOutline_MakeLevelSample(
        *g_level.working, g_level.table[static_cast<std::size_t>(level)], level);
    const std::string text = Code_HStrToUtf8(row);
    // A changed row is replaced where it stands.
    const int count = static_cast<int>(SendDlgItemMessage(d, kLevelList, kListCount, 0, 0));
    // Serves both filling and updating. While initLevel adds the rows in order, the level equals
    // the row count and the text is appended; later the level is below the count and its row is
    // replaced.
    if (level >= count) {
        SendDlgItemMessage(d, kLevelList, kListAddText, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return;
    }
    SendDlgItemMessage(d, kLevelList, kListReplaceText, static_cast<WPARAM>(level),
                       reinterpret_cast<LPARAM>(text.c_str()));
}

// The selected level read again from the controls, its row rebuilt.
void rebuildLevel(HWND d, bool styleChanged) {
    const int level = selection(d, kLevelList);
    if (level < 0 || level >= kOutlineLevels) return;
    OutlineLevelEntry& e = g_level.table[static_cast<std::size_t>(level)];
    const int item = selection(d, kStyleList);
    // A character is asked for only when the style itself was changed, so typing a prefix or
    // suffix for such a level does not open the pad again.
    if (styleChanged && item == kOutlineItemChar) {
        HString picked;
        if (L20_ImeKeyboardPad(d, &picked) != 1 || picked.empty() || picked[0] == 0) {
            // Nothing has been stored in the entry yet, so showing it again puts the former style
            // back in the list.
            showLevel(d, level);
            return;
        }
        e.character = picked[0];
    }
    e.prefix = firstUnit(d, kPrefixEdit);
    e.suffix = firstUnit(d, kSuffixEdit);
    if (item >= 0 && item < kOutlineStyleItems) e.style = item;
    insertRow(d, level);
    // Later edits find their level by this selection, so it is set again after the row was
    // replaced.
    SendDlgItemMessage(d, kLevelList, kListSetSel, static_cast<WPARAM>(level), 0);
}

void initLevel(HWND d) {
    for (int id : {kPrefixEdit, kSuffixEdit}) SendDlgItemMessage(d, id, kEditLimitText, 1, 0);
    for (int i = 0; i < kOutlineStyleItems; ++i) addHText(d, kStyleList, styleItemText(i));
    // The whole table must be read before the rows are inserted, as insertRow takes its entries
    // from it.
    for (int level = 0; level < kOutlineLevels; ++level)
        g_level.table[static_cast<std::size_t>(level)] =
            DlgOutline_EntryOf(*g_level.working, level);
    const int stops[] = {50};
    SendDlgItemMessage(d, kLevelList, kListSetTabStops, 1, reinterpret_cast<LPARAM>(stops));
    for (int level = 0; level < kOutlineLevels; ++level) insertRow(d, level);
    SendDlgItemMessage(d, kLevelList, kListSetSel, 0, 0);
    showLevel(d, 0);
    SetFocus(GetDlgItem(d, kLevelList));
}

void commitLevel(HWND d) {
    HChar* w = g_level.working->data();
    for (int level = 0; level < kOutlineLevels; ++level) {
        const OutlineLevelEntry& e = g_level.table[static_cast<std::size_t>(level)];
        // Marks lie in pairs, prefix then suffix: those of level 2 are at offsets 4 and 5.
        w[kOutlineDecos + 2 * level] = e.prefix;
        w[kOutlineDecos + 2 * level + 1] = e.suffix;
        w[kOutlineStyles + level] = DlgOutline_StoredStyle(e);
    }
    L20_EndDialog(d, 1);
}

LRESULT levelProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    (void)l;
    if (m == WM_INITDIALOG) {
        initLevel(d);
        return 0;
    }
    if (m != WM_COMMAND) return 0;
    const int id = LOWORD(w);
    const WORD code = HIWORD(w);
    switch (id) {
        case kLevelList:
            if (code == LBN_SELCHANGE) {
                const int level = selection(d, kLevelList);
                if (level >= 0 && level < kOutlineLevels) showLevel(d, level);
            }
            return 1;
        case kStyleList:
            if (code == CBN_SELCHANGE) rebuildLevel(d, true);
            return 1;
        case kPrefixEdit:
        case kSuffixEdit:
            if (code == EN_CHANGE) rebuildLevel(d, false);
            return 1;
        case IDOK:
            commitLevel(d);
            return 1;
        default:
            return Dlg_EndOrHelp(d, id, "OUTLDEF_LEVEL_HELP", 0);
    }
}

}  // namespace

int DlgOutline_FormatOfItem(int item) {
    // The answer for a row outside the list is -1 and not 0, because 0 is one of the formats.
    if (item < 0 || item >= kOutlineFormatItems) return -1;
    return kFormats[static_cast<std::size_t>(item)];
}

OutlineLevelEntry DlgOutline_EntryOf(const OutlineRecord& record, int level) {
    level = std::clamp(level, 0, kOutlineLevels - 1);
    OutlineLevelEntry e;
    e.prefix = record[static_cast<std::size_t>(kOutlineDecos + 2 * level)];
    e.suffix = record[static_cast<std::size_t>(kOutlineDecos + 2 * level + 1)];
    // One stored unit covers three cases: the mark for no number, a built-in style 0..12, or the
    // code of a character. A stored 3 gives style 3, while 0x2605 gives kOutlineItemChar with that
    // character. The mark is tested first so that it is not taken for either of the others.
    const HChar stored = record[static_cast<std::size_t>(kOutlineStyles + level)];
    if (stored == kOutlineStyleNone) {
        e.style = kOutlineItemNone;
    } else if (stored <= kLastBuiltinStyle) {
        e.style = stored;
    } else {
        e.style = kOutlineItemChar;
        e.character = stored;
    }
    return e;
}

// The reverse of DlgOutline_EntryOf. A character item without a character is stored as no number,
// and other items are clamped to the built-in range.
HChar DlgOutline_StoredStyle(const OutlineLevelEntry& e) {
    if (e.style == kOutlineItemNone) return kOutlineStyleNone;
    if (e.style == kOutlineItemChar) return e.character ? e.character : kOutlineStyleNone;
    return static_cast<HChar>(std::clamp(e.style, 0, kLastBuiltinStyle));
}

HString DlgOutline_MakeLevelSample(const OutlineRecord& working, const OutlineLevelEntry& entry,
                                   int level) {
    level = std::clamp(level, 0, kOutlineLevels - 1);
    // The entry is tried out on a copy, so a row can show edits that the working record does not
    // hold yet.
    OutlineRecord r = working;
    HChar* u = r.data();
    Num_SetLevel(u, level);
    u[kOutlineRole] = kOutlineRoleNumber;
    u[kOutlineCounters + level] = 1;
    u[kOutlineDecos + 2 * level] = entry.prefix;
    u[kOutlineDecos + 2 * level + 1] = entry.suffix;
    u[kOutlineStyles + level] = DlgOutline_StoredStyle(entry);
    std::string head = resText(kLevelRowText);
    const std::string n = std::to_string(level + 1);
    // With a text of "Level %d", level 2 gives "Level 3"; a text without the placeholder gets a
    // space and the number at its end.
    if (const auto at = head.find("%d"); at != std::string::npos)
        head.replace(at, 2, n);
    else
        head += " " + n;
    HString row = Code_Utf8ToHStr(head);
    row.push_back('\t');
    // Three spaces for each level after the tab: level 2 is set in by six.
    row.append(static_cast<std::size_t>(3 * level), ' ');
    row += Num_OutlineText(u);
    return row;
}

std::vector<HString> DlgOutline_SampleLines(const OutlineRecord& working, int firstNumber) {
    if (Num_Format(working.data()) > kOutlineFormatUserBullets) return {};
    // The first level shows the number the first paragraph will get, so
    // that the sample and the text agree whatever the format.
    OutlineRecord r = working;
    // The same copy serves all levels, so the counters build up: with first number 5 they are 5,
    // then 5 and 1, then 5, 1 and 1.
    HChar* u = r.data();
    u[kOutlineRole] = kOutlineRoleNumber;
    std::vector<HString> lines;
    for (int level = 0; level < kOutlineLevels; ++level) {
        Num_SetLevel(u, level);
        u[kOutlineCounters + level] = 1;
        // Must follow the line above, which at level 0 sets this same counter to 1. Here the
        // counter holds the number itself, while commitStyle stores one less.
        u[kOutlineCounters] = static_cast<HChar>(std::clamp(firstNumber, 1, kFirstNumberMax));
        lines.push_back(Num_OutlineText(u));
    }
    return lines;
}

int DlgOutline_Run(OutlineRecord* record) {
    if (!record) return 0;
    // An outer run's state is kept and put back, so that a nested run doesn't disturb it.
    const StyleState kept = g_style;
    g_style = StyleState{record, *record, nullptr};
    const int answer = Dlg_RunExpandable(kStyleTemplate, "Outline", 0, nullptr, styleProc, record);
    g_style = kept;
    return answer == 1 ? 1 : 0;
}

int DlgOutlineLevel_Run(HWND owner, OutlineRecord* working) {
    if (!working) return 0;
    const LevelState kept = g_level;
    // The table starts empty and is filled by initLevel. Only OK writes to the working record, so
    // on Cancel it comes back as it was passed.
    g_level = LevelState{working, {}};
    const int answer = Dlg_RunModal(kLevelTemplate, owner, levelProc, working);
    g_level = kept;
    return answer == 1 ? 1 : 0;
}

namespace {

class OutlineQuestions final : public OutlineDialogs {
  public:
    int askOutlineStyle(HChar* record) override {
        // The caller hands over bare units, so the dialog runs on a full record made from them. On
        // OK the whole record is copied back, for which the caller's buffer must have room.
        OutlineRecord r = Num_Record(record);
        if (DlgOutline_Run(&r) != 1) return 0;
        std::copy(r.begin(), r.end(), record);
        return 1;
    }
};

}  // namespace

void Dlg_InstallOutlineDialogs() {
    // Static, because install is given only the object's address and the object must outlive this
    // call.
    static OutlineQuestions questions;
    g_outlineDialogs.install(&questions);
}
