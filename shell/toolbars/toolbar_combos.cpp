/*
 * Carries values both ways between the combos of the formatting bar and the current document. A
 * user's choice enters through Toolbar_OnCommand; its handler lets readCombo turn the selection or
 * the typed text into a value and bring the other copy of the bar into line, then applies a record
 * with the changed fields marked as given. In the other direction the Toolbar_Show functions write
 * document values into the combo records of both copies and post redraws. For character and
 * paragraph values they compare with what the window last showed, and that memory is replaced
 * after both copies are done, since both are compared with the same old values.
 */
#include "shell/toolbars/toolbar_combos.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/dispatcher.h"
#include "commands/page_dialogs_link.h"
#include "interop/automation.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/shape_format.h"
#include "model/styles.h"
#include "platform/font_table.h"
#include "platform/fonts/font_substitution.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/utf8_cut.h"
#include "shell/doc_window.h"
#include "shell/frame.h"
#include "shell/frame_settings.h"
#include "shell/menus.h"
#include "shell/toolbars.h"
#include "shell/pickers/pickers.h"
#include "shell/toolbars/toolbar_hosts.h"
#include "shell/toolbars/toolbar_states.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

constexpr int kMixedFacesText = RES_TEXT(5738);
constexpr int kNoFacesText = RES_TEXT(5739);
// A limit in bytes, not characters, so a name in multi-byte characters keeps fewer than 19 of
// them.
constexpr std::size_t kItemBytes = 19;
// Distinct from -1 and -2, which the word of the all-languages face uses for mixed faces and for a
// face without an entry.
constexpr std::int32_t kMixed = INT32_MIN;  // a value the block does not share
// Sizes are kept in these units: 10 points are 250.
constexpr int kUnitsPerPoint = 25;
constexpr int kZoomMin = 10;
constexpr int kZoomMax = 250;
constexpr int kZoomStepSize = 10;
constexpr int kCharDialog = 13010;
constexpr int kParaDialog = 13020;
constexpr int kZoomDialog = 17110;
constexpr int kGroups = 7;
// The words of the shown character values (BarShownAttrs::chars).
constexpr int kWordFaceAll = kCdFaceAll;
constexpr int kWordSize = kCdSize;
constexpr int kWordFace = kCdFace;
constexpr int kWordRatio = kCdRatio;
constexpr int kWordSpacing = kCdSpacing;


// Both copies, the floating bar first.
constexpr std::array<int, 2> kBothCopies = {2, 1};

// The floating bar exists from start-up on, before any document: its
// lists are filled then, and the docked copies take them over.
// The docked copy is the one in the current document's own window, where
// that window remembers what its bar shows (BarShownAttrs): a document at
// work in the background (its idle redraw, a recovery, an automation
// command) must not write its values on the bar of the window in sight.
HWND formatBar(int which) {
    HWND floating = Toolbar_GetControl(Toolbar_FloatingHost(Bar::Formatting));
    // 0 means the copy in use, which is the floating one unless the bar is docked. 1 goes on to
    // the docked lookup even while the bar floats.
    if (which == 2 || (which == 0 && !(Toolbar_State(Bar::Formatting).state & kBarDocked)))
        return floating;
    if (const DocWndRec* rec = DocWnd_Record(DocWnd_OfDocument(g_curDoc)))
        return Toolbar_GetControl(Toolbar_DockedCopy(*rec, Bar::Formatting));
    // Reached when the current document has no window record. The result can be null, as can the
    // other two, so callers test it before use.
    return Toolbar_GetBar(kKindFormatting, which);
}

// The message is posted, not sent, so the bar handles it from its message loop, and a caller may
// still change the record after asking for the redraw.
void redraw(int which, int command) {
    if (HWND bar = formatBar(which)) PostMessage(bar, kTbRedrawCombo, static_cast<WPARAM>(command), 0);
}

int count(const ComboRecord& c) {
    return static_cast<int>(c.items.size());
}

// Shows item i; an index outside the list (a damaged value, a face the
// list lacks) shows nothing rather than reading past it.
void selectItem(ComboRecord& c, int i) {
    if (i >= 0 && i < count(c)) {
        c.selected = i;
        c.text = c.items[static_cast<std::size_t>(i)];
    } else {
        c.selected = -1;
        c.text.clear();
    }
}

// List items pass through here, so a full name has to be cut the same way before it is compared
// with an item.
std::string cut(std::string text) {
    text.resize(Utf8_CutLength(text, kItemBytes));
    return text;
}

std::string percentText(int value) {
    return std::to_string(value) + "%";
}

std::string resText(int id) {
    return L20_LoadResString(L20_CurrentResModule(), id);
}

// Points into the window's own record: writing through it changes what that window remembers. Null
// when the current document has no window record.
BarShownAttrs* shownAttrs() {
    DocWndRec* rec = DocWnd_Record(DocWnd_OfDocument(g_curDoc));
    return rec ? &rec->barShown : nullptr;
}

// Whether the current document is the one of the window in sight (the
// first of the activation list).
bool activeDocument() {
    return g_docWinList.count > 0 && g_docWinList.recs[0].doc == g_curDoc;
}

bool readOnly() {
    return g_edit && (g_edit->flags & kEditReadOnly) != 0;
}

// The language the bar shows: 0 all languages, 1-7 one group.
int languageOf(int which) {
    const ComboRecord* lang = Toolbar_GetFormatCombo(kCmdLanguageCombo, which);
    // Without a language combo on the copy asked for, the floating copy's choice counts.
    if (!lang && which != 2) lang = Toolbar_GetFormatCombo(kCmdLanguageCombo, 2);
    // No selection, or an index past the seven groups, counts as all languages. Callers rely on
    // this range when they use language - 1 as a group index.
    if (!lang || lang->selected < 0 || lang->selected > kGroups) return 0;
    return lang->selected;
}

// ---- Character values -----------------------------------------------------------------------

// The face of all languages: the entry of the face table that the Korean
// face names, -1 when the faces are mixed; `name` the face when no entry
// names it.
std::int32_t representativeFace(const CharShapeDlgData& rec, std::string* name) {
    // One mixed group is enough to make the combined face mixed, so this test comes before any
    // name is looked up.
    for (int g = 0; g < kGroups; ++g)
        if (rec.common[kCdFace + g] == kCommonMixed) return -1;
    // The index refers to the first group's own face list. It has to go through the name to become
    // an index of the combined table, which the all-languages list shows.
    const std::int32_t face = rec.fields[kCdFace];
    const auto& names = g_fontTables.groups[0].names;
    // Here the name stays as the caller passed it, so a caller starting with an empty string gets
    // -2 and no name to show.
    if (face < 0 || static_cast<std::size_t>(face) >= names.size()) return -2;
    *name = names[static_cast<std::size_t>(face)].data();
    const std::int32_t entry = Font_CombinedFind(*name);
    return entry >= 0 ? entry : -2;
}

// Turns a record into the words that BarShownAttrs remembers, so that old and new can be compared
// word by word. A value the block does not share becomes kMixed.
std::array<std::int32_t, kShownCharWords> wordsOf(const CharShapeDlgData& rec, std::string* faceName) {
    std::array<std::int32_t, kShownCharWords> w{};
    for (int i = kCdSize; i < kShownCharWords; ++i)
        w[static_cast<std::size_t>(i)] = rec.common[i] == kCommonMixed ? kMixed : rec.fields[i];
    // Worked out from the seven groups together instead of copied from the record, and written
    // after the loop so that nothing overwrites it.
    w[kWordFaceAll] = representativeFace(rec, faceName);
    return w;
}

void showFace(int which, int language, const std::array<std::int32_t, kShownCharWords>& now,
              const std::array<std::int32_t, kShownCharWords>& shown, const std::string& faceName) {
    ComboRecord* face = Toolbar_GetFormatCombo(kCmdFaceCombo, which);
    if (!face) return;
    if (language > 0) {
        const std::size_t word = static_cast<std::size_t>(kWordFace + language - 1);
        // A mixed face arrives as kMixed, which is negative, so selectItem clears the combo for
        // it.
        if (now[word] != shown[word]) selectItem(*face, now[word]);
    } else if (now[kWordFaceAll] == -1) {
        // This case and the next are written even when nothing changed. For -2 that is needed: two
        // different faces without an entry both give -2, and a comparison would keep the first
        // one's name.
        face->selected = -1;
        face->text = resText(kMixedFacesText);
    } else if (now[kWordFaceAll] == -2) {
        // A face the table has no entry for: its name, no item.
        face->selected = -1;
        face->text = cut(faceName);
    } else if (now[kWordFaceAll] != shown[kWordFaceAll]) {
        selectItem(*face, now[kWordFaceAll]);
    }
    redraw(which, kCmdFaceCombo);
}

void showSize(int which, std::int32_t size, std::int32_t shownSize) {
    ComboRecord* combo = Toolbar_GetFormatCombo(kCmdSizeCombo, which);
    if (!combo) return;
    if (size == kMixed) {
        combo->selected = -1;
        // The exact item is selected again even for an unchanged size, which also repairs a combo
        // whose text was altered in between. This and the lookup order matter: only a size without
        // an item goes on to the comparison below.
        combo->text.clear();
    } else if (const int exact = Toolbar_ItemOfValue(*combo, size); exact >= 0) {
        selectItem(*combo, exact);
    } else if (size != shownSize) {
        // For a size the list lacks, text and selection differ: 280 units show as "11.2" while the
        // selection rests on the first larger item, or on the last if none is larger.
        combo->text = Toolbar_SizeText(size);
        combo->selected = Toolbar_FirstNotBelow(*combo, size);
    }
    redraw(which, kCmdSizeCombo);
}

void showPercentCombo(int which, int command, std::int32_t value, std::int32_t shownValue) {
    ComboRecord* combo = Toolbar_GetFormatCombo(command, which);
    // An unchanged value leaves the combo alone, so code that changes the combo by other means has
    // to mark the remembered word (see forget) to have it written again.
    if (!combo || value == shownValue) return;
    if (value == kMixed) {
        combo->selected = -1;
        combo->text.clear();
    } else {
        combo->text = percentText(value);
        combo->selected = Toolbar_FirstNotBelow(*combo, value);
    }
    redraw(which, command);
}

// ---- Lists ------------------------------------------------------------------------------------

void loadFaceList(ComboRecord& combo, int language) {
    combo.items.clear();
    combo.values.clear();
    auto add = [&combo](const std::string& name) {
        std::string shown = name;
        // Conversion affects the shown name alone. The value stays the position in the table, so a
        // choice finds the same face in either user-interface language.
        if (g_uiLang != kUiLangKorean) {
            char converted[256] = {};
            L20_FontNameConvert(name, converted, sizeof converted);
            shown = converted;
        }
        // Taken before the item is added, while the size of the list is still the new item's own
        // index.
        combo.values.push_back(static_cast<int>(combo.items.size()));
        combo.items.push_back(cut(shown));
    };
    if (language > 0) {
        for (const auto& name : g_fontTables.groups[language - 1].names) add(name.data());
    } else {
        for (int i = 0; i < Font_CombinedCount(); ++i) add(Font_CombinedName(i));
    }
    if (combo.items.empty()) {
        // Index 0 of an empty list has no value behind it, so readCombo returns false and the
        // placeholder text is not applied as a face.
        combo.selected = 0;
        combo.text = resText(kNoFacesText);
        return;
    }
    selectItem(combo, 0);
}

void loadStyleList(ComboRecord& combo) {
    combo.items.clear();
    combo.values.clear();
    const std::int32_t n = g_curDoc ? Style_Count() : 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const char* name = Style_Name(i);
        // A style without a name still gets an item, an empty one, so that positions in the list
        // stay equal to style numbers.
        combo.items.push_back(cut(name ? name : ""));
        combo.values.push_back(i);
    }
    if (combo.items.empty()) {
        // As with an empty face list, index 0 has no value here and readCombo refuses it.
        combo.selected = 0;
        combo.text = "No Style...";
        return;
    }
    selectItem(combo, 0);
}

// The face shown again after a language switch or a new face list.
void showFaceOfLanguage(int which, int language) {
    ComboRecord* face = Toolbar_GetFormatCombo(kCmdFaceCombo, which);
    BarShownAttrs* shown = shownAttrs();
    if (!face) return;
    // The list is loaded before the remembered values are looked at, because the remembered face
    // is an index into the new language's list. Without a window record the first face stays
    // selected.
    loadFaceList(*face, language);
    if (!shown) return;
    const auto& r = shown->chars;
    if (language > 0) {
        selectItem(*face, r[static_cast<std::size_t>(kWordFace + language - 1)]);
    } else if (face->items.empty()) {
        face->selected = 0;
        face->text.clear();
    } else if (r[kWordFaceAll] < 0) {
        // Both negative cases, -1 and -2, come here; the remembered words hold no face name.
        face->selected = -1;
        face->text = resText(kMixedFacesText);
    } else {
        selectItem(*face, r[kWordFaceAll]);
    }
    // All languages (0) show the first group's ratio and spacing, as Toolbar_ShowCharAttr does;
    // language 3 reads the word at offset 2.
    const std::size_t g = static_cast<std::size_t>(std::max(language - 1, 0));
    for (auto [command, word] : {std::pair{kCmdRatioCombo, kWordRatio}, std::pair{kCmdSpacingCombo, kWordSpacing}}) {
        ComboRecord* combo = Toolbar_GetFormatCombo(command, which);
        const std::int32_t value = r[static_cast<std::size_t>(word) + g];
        if (!combo || value == kMixed || value == -1) continue;
        combo->text = percentText(value);
        combo->selected = Toolbar_FirstNotBelow(*combo, value);
    }
}

// ---- Commands ---------------------------------------------------------------------------------

// A number typed into a combo ("12", "10.5", "120%", "12 pt"); false for
// anything else.
bool typedNumber(std::string text, double* out) {
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
    // At most one unit is removed, and it must leave something in front of it. "12 pt" becomes "12
    // ", whose blank is skipped after the number; a lone "%" stays and fails as a number.
    for (const char* unit : {"%", "pt", "PT", "Pt"})
        if (text.size() > std::strlen(unit) && text.ends_with(unit)) {
            text.resize(text.size() - std::strlen(unit));
            break;
        }
    std::size_t start = 0;
    while (start < text.size() && blank(static_cast<unsigned char>(text[start]))) ++start;
    // Needed because strtod reports no error for an empty string: it returns 0 with the end
    // pointer on the terminator, which would pass the test below as a typed 0.
    if (start == text.size()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + start, &end);
    while (end && *end && blank(static_cast<unsigned char>(*end))) ++end;
    // Text left after the number, as in "12abc", is refused. strtod also accepts "inf" and "nan"
    // and overflows to infinity, hence the test for a finite value.
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts keep bytes above 127 from reaching tolower as negative numbers, for
               // which its behaviour is undefined.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Writes *value only when it returns true; a refused text leaves it as it was.
bool Toolbar_TypedValue(int command, const ComboRecord& combo, const std::string& text, int* value) {
    // Names: the item of that name, whatever its case.
    if (command == kCmdFaceCombo || command == kCmdStyleCombo) {
        // Items and values are parallel, so the loop stops at the shorter one. Of two items with
        // the same text the first wins.
        for (std::size_t i = 0; i < combo.items.size() && i < combo.values.size(); ++i)
            if (sameText(combo.items[i], text)) {
                *value = combo.values[i];
                return true;
            }
        return false;
    }
    double number = 0;
    if (!typedNumber(text, &number)) return false;
    // Limits are in the unit the user types and are tested before scaling. A size of 127 passes
    // and becomes 3175 units; 128 is refused.
    struct Range {
        int command;
        double least, most, scale;
    };
    // Sizes in points (kept in length units), the rest in percent.
    constexpr Range kRanges[] = {
        {kCmdSizeCombo, 1, 127, 25},      {kCmdZoomCombo, 10, 250, 1},   {kCmdRatioCombo, 50, 200, 1},
        {kCmdSpacingCombo, -50, 50, 1},  {kCmdLineSpacingCombo, 1, 500, 1}, {kCmdColumnsCombo, 1, 255, 1},
    };
    for (const Range& r : kRanges)
        if (r.command == command) {
            if (number < r.least || number > r.most) return false;
            // Cut, not rounded: 10.5 points are the list's 262 units.
            *value = static_cast<int>(std::trunc(number * r.scale));
            return true;
        }
    // A command without a range, such as the language combo, takes no typed number.
    return false;
}

namespace {

// The combo of the bar in use, its selection copied to the other copy so
// that both show the same; false without a document or combo. A value
// typed into it is taken as it says (or refused, the combo showing its
// value again).
bool readCombo(int command, int* index, int* value) {
    // With a typed text or without one, *index and *value are meant for use only after a true
    // result; the early return here leaves both unset.
    ComboRecord* used = Toolbar_GetFormatCombo(command, 0);
    if (!used || !g_curDoc) return false;
    if (used->typed) {
        // Cleared before the text is examined, so a refused entry is not read again by the next
        // command of this combo.
        used->typed = false;
        const bool ok = Toolbar_TypedValue(command, *used, used->typedText, value);
        if (ok) {
            // A typed value that the list holds is treated as a choice from it: "10" in the size
            // combo becomes 250 and selects that item if there is one.
            const auto at = std::find(used->values.begin(), used->values.end(), *value);
            // A number shows as the list writes it; a name as the list has it.
            if (at != used->values.end() && static_cast<std::size_t>(at - used->values.begin()) < used->items.size()) {
                used->selected = static_cast<int>(at - used->values.begin());
                used->text = used->items[static_cast<std::size_t>(used->selected)];
            } else {
                // -1 tells the caller that the value came from typing and has no item; onZoom
                // depends on this to tell a free ratio from a list entry.
                used->selected = -1;
                used->text = command == kCmdSizeCombo ? Toolbar_SizeText(*value)
                             : command == kCmdColumnsCombo ? std::to_string(*value)
                                                           : percentText(*value);
            }
            const bool docked = (Toolbar_State(Bar::Formatting).state & kBarDocked) != 0;
            // The other copy is the floating one while the bar is docked, and the docked one
            // otherwise. Both lookups can give the same record, which needs no copying.
            if (ComboRecord* other = Toolbar_GetFormatCombo(command, docked ? 2 : 1); other && other != used) {
                other->selected = used->selected;
                other->text = used->text;
                redraw(docked ? 2 : 1, command);
            }
        }
        *index = used->selected;
        redraw(0, command);
        return ok;
    }
    const bool docked = (Toolbar_State(Bar::Formatting).state & kBarDocked) != 0;
    if (ComboRecord* other = Toolbar_GetFormatCombo(command, docked ? 2 : 1); other && other != used) {
        other->selected = used->selected;
        // The text comes from the other copy's own list. If that list is shorter than the index,
        // its old text stays.
        if (used->selected >= 0 && used->selected < count(*other))
            other->text = other->items[static_cast<std::size_t>(used->selected)];
        redraw(docked ? 2 : 1, command);
    }
    *index = used->selected;
    // Covers no selection, the placeholder of an empty list, and the index one past the end that
    // Toolbar_ShowParaAttr sets for a spacing without an item.
    if (used->selected < 0 || used->selected >= static_cast<int>(used->values.size())) return false;
    *value = used->values[static_cast<std::size_t>(used->selected)];
    return true;
}

// Opens the dialog of an "other" item; `mode` is what the dialog learns of
// where it was opened from.
void openDialog(int command, int mode, std::uint32_t caretBits) {
    if (Dde_CloseClientDocByCommand(command)) return;
    const int action = Menu_MapCommand(command);
    // Returns before the caret flags and the invoke mode are touched, so a command without an
    // action leaves no trace.
    if (action < 0) return;
    Doc_AddCaretFlags(caretBits);
    Toolbar_SetInvokeMode(mode);
    Cmd_Execute(action, kRunWithDialog, nullptr, 0);
    // The mode holds just for this one run. Left set, it would be seen by a dialog opened later in
    // another way.
    Toolbar_SetInvokeMode(0);
}

void applyChar(const CharShapeDlgData& rec) {
    // The read-only test for face, size, ratio and spacing sits here. Their handlers still read
    // the combo first, so both copies agree even when nothing is applied.
    if (readOnly()) return;
    CharShape_ApplyCmd(rec);
}

// Marks a shown word so that the next show writes its combo whatever the
// dialog does.
void forget(int word, std::int32_t value) {
    if (BarShownAttrs* s = shownAttrs()) s->chars[static_cast<std::size_t>(word)] = value;
}

void onFace() {
    int index = 0, value = 0;
    if (!readCombo(kCmdFaceCombo, &index, &value)) return;
    const int language = languageOf(0);
    CharShapeDlgData rec;
    if (language == 0) {
        // Which table the value indexes depends on the language: the combined table for all
        // languages, the group's own list otherwise. The combo may have been filled earlier, so
        // the index is tested against the table as it is now.
        if (value < 0 || value >= Font_CombinedCount()) return;
        rec.fields[kCdFaceAll] = value;
        rec.given[kCdFaceAll] = 1;
    } else {
        const auto& names = g_fontTables.groups[language - 1].names;
        if (value < 0 || static_cast<std::size_t>(value) >= names.size()) return;
        rec.fields[kCdFace + language - 1] = value;
        rec.given[kCdFace + language - 1] = 1;
        // Stores the chosen face itself, not a marker. When the document next reports the same
        // face, showFace sees no change and leaves the combo alone.
        forget(kWordFace + language - 1, value);
    }
    applyChar(rec);
}

void onSize() {
    int index = 0, value = 0;
    if (!readCombo(kCmdSizeCombo, &index, &value)) return;
    // Tested before the check for positive sizes, so that the item opens the dialog whatever its
    // number is.
    if (value == kOtherSizeItem) {
        forget(kWordSize, kOtherSizeItem);
        openDialog(kCharDialog, 1, kUpdCharShape);
        return;
    }
    if (value <= 0) return;
    CharShapeDlgData rec;
    rec.fields[kCdSize] = value;
    rec.given[kCdSize] = 1;
    applyChar(rec);
}

// Width ratio and letter spacing: one group's, or all seven.
void onGroupValue(int command, int firstField, int mode) {
    int index = 0, value = 0;
    if (!readCombo(command, &index, &value)) return;
    const int language = languageOf(0);
    if (value == kOtherItem) {
        // Marks the same groups that a number would be written to, so each ratio or spacing that
        // the dialog may leave unchanged is still shown again in place of the item's text.
        for (int g = 0; g < kGroups; ++g)
            if (language == 0 || g == language - 1) forget(firstField + g, kOtherItem);
        openDialog(kCharDialog, mode, kUpdCharShape);
        return;
    }
    CharShapeDlgData rec;
    for (int g = 0; g < kGroups; ++g) {
        // With all languages chosen the seven fields are filled; with language 3 just the one at
        // firstField + 2 is.
        if (language != 0 && g != language - 1) continue;
        rec.fields[firstField + g] = value;
        rec.given[firstField + g] = 1;
    }
    applyChar(rec);
}

void onLineSpacing() {
    int index = 0, value = 0;
    if (!readCombo(kCmdLineSpacingCombo, &index, &value)) return;
    if (value == kOtherItem) {
        if (BarShownAttrs* s = shownAttrs()) s->lineSpacing = kOtherItem;
        openDialog(kParaDialog, 1, kUpdParaShape);
        return;
    }
    // The test for read-only comes after the dialog's item, so a read-only document does not stop
    // the dialog from being opened here.
    if (value <= 0 || readOnly()) return;
    ParaShapeDlgData rec;
    // Slot 3 is the line spacing, the one Toolbar_ShowParaAttr reads back. The fixed-height flag
    // is cleared with it, because that flag decides whether the bar shows the number as a
    // percentage.
    rec.values[3] = value;
    rec.fixedLineHeight = 0;
    rec.given[kPgValue + 3] = 1;
    ParaShape_ApplyToBlock(rec);
}

void onColumns() {
    int index = 0, value = 0;
    // readCombo stands before the read-only test, so the two copies are brought into line even if
    // the document cannot be changed.
    if (!readCombo(kCmdColumnsCombo, &index, &value) || value < 1 || readOnly()) return;
    ColumnsRec rec;
    rec.count = value;
    rec.given[0] = 1;
    ParaShape_SetColumns(rec);
}

void onStyle() {
    ComboRecord* used = Toolbar_GetFormatCombo(kCmdStyleCombo, 0);
    int index = 0, value = 0;
    // The record is fetched beforehand because its text and items are needed after readCombo,
    // which may rewrite the text for a typed name.
    if (!used || !readCombo(kCmdStyleCombo, &index, &value) || readOnly()) return;
    // The list cuts names to fit the box, so a chosen item names its style
    // by its whole name; the shown text would miss a long one.
    std::string name = used->text;
    const char* whole = value >= 0 && value < Style_Count() ? Style_Name(value) : nullptr;
    // The list can be older than the style table, so the whole name is taken only if its cut form
    // still equals the chosen item. Otherwise the position may belong to another style, and the
    // shown text is used.
    if (whole && index >= 0 && static_cast<std::size_t>(index) < used->items.size() &&
        cut(whole) == used->items[static_cast<std::size_t>(index)])
        name = whole;
    Style_ApplyByName(name.c_str(), AskUser::kYes);
}

void onZoom() {
    int index = 0, value = 0;
    if (!readCombo(kCmdZoomCombo, &index, &value) || !g_view) return;
    if (value == kOtherItem) {
        openDialog(kZoomDialog, 1, 0);
        return;
    }
    int mode = 0, percent = 0;
    // A typed 120 without an item arrives as index -1 and is set as a free ratio. A typed 100 that
    // the list holds arrives with its index and becomes a preset.
    if (index < 0) {
        // A ratio typed into the box.
        mode = kZoomRatio;
        percent = value;
    } else if (!Toolbar_ZoomOfValue(value, &mode, &percent)) {
        return;
    }
    ZoomRec zoom = g_view->zoom;
    zoom.mode = mode;
    // The fit modes leave the stored percentage alone, so Toolbar_ZoomStep has a number to start
    // from afterwards.
    if (mode == kZoomPreset || mode == kZoomRatio) zoom.percent = percent;
    g_view->zoom = zoom;
    Doc_AddCaretFlags(kUpdZoom);
}

void onLanguage() {
    const bool docked = (Toolbar_State(Bar::Formatting).state & kBarDocked) != 0;
    ComboRecord* used = Toolbar_GetFormatCombo(kCmdLanguageCombo, 0);
    ComboRecord* other = Toolbar_GetFormatCombo(kCmdLanguageCombo, docked ? 2 : 1);
    if (!used) return;
    if (other && other != used) {
        other->selected = used->selected;
        other->text = used->text;
        redraw(docked ? 2 : 1, kCmdLanguageCombo);
    }
    const int language = languageOf(0);
    // Both copies follow the language of the bar in use. This must come after the copying above,
    // and it replaces the face list before selecting a face in it.
    for (int which : kBothCopies) showFaceOfLanguage(which, language);
    for (int command : {kCmdFaceCombo, kCmdRatioCombo, kCmdSpacingCombo}) redraw(0, command);
}

void onAlign(int id) {
    // Button ids run on from kCmdFirstAlign in the order of the alignment values: the third button
    // has position 2 and takes values[2].
    const int position = id - kCmdFirstAlign;
    const std::vector<int>& values = Toolbar_AlignValues();
    if (position < 0 || static_cast<std::size_t>(position) >= values.size() || !g_curDoc) return;
    if (values[static_cast<std::size_t>(position)] == kOtherItem) {
        // The paragraph dialog, through the frame as its menu item.
        if (HWND frame = MainWnd_Frame()) PostMessage(frame, WM_COMMAND, kParaDialog, 0);
        return;
    }
    if (readOnly()) return;
    ParaShapeDlgData rec;
    // Slot 7 is the alignment, the same slot Toolbar_ShowParaAttr reads.
    rec.values[7] = values[static_cast<std::size_t>(position)];
    rec.given[kPgValue + 7] = 1;
    ParaShape_ApplyToBlock(rec);
}

void onColour(int id, const PickerNotify& note) {
    // Tested here because colours go straight to CharShape_ApplyToBlock and do not pass through
    // applyChar.
    if (!g_curDoc || readOnly()) return;
    const int colour = Toolbar_PickedColour(note);
    if (colour < 0) return;
    CharShapeDlgData common;
    // Read for the shade's sake: whether the block already has one decides if the new shade colour
    // brings a shade of 100 along.
    CharShape_GetCommon(&common, 0);
    CharShapeDlgData rec;
    if (id == kCmdTextColour) {
        rec.fields[kCdColour] = colour;
        rec.given[kCdColour] = 1;
    } else {
        rec.fields[kCdShadeColour] = colour;
        rec.given[kCdShadeColour] = 1;
        // A shade colour shows only with a shade.
        if (common.fields[kCdShade] == 0) {
            rec.fields[kCdShade] = 100;
            rec.given[kCdShade] = 1;
        }
    }
    CharShape_ApplyToBlock(nullptr, rec);
}

}  // namespace

// ---- The arithmetic -----------------------------------------------------------------------------

std::string Toolbar_SizeText(std::int32_t units) {
    // Whole points are written without a decimal: 250 gives "10". 262 units are 10.48 points and
    // print as "10.5", so a typed 10.5, cut to 262, still reads as typed.
    if (units % kUnitsPerPoint == 0) return std::to_string(units / kUnitsPerPoint);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", units * 0.04);
    return text;
}

// Expects values in rising order. With 10, 20, 30 a value of 15 gives index 1, and 99 gives 2, the
// last item although it is smaller; a caller that cares must test the value again. An empty list
// gives -1.
int Toolbar_FirstNotBelow(const ComboRecord& combo, int value) {
    const int n = std::min(count(combo), static_cast<int>(combo.values.size()));
    if (n == 0) return -1;
    for (int i = 0; i < n; ++i)
        if (combo.values[static_cast<std::size_t>(i)] >= value) return i;
    return n - 1;
}

// Unlike Toolbar_FirstNotBelow this needs no order and finds exact matches only; -1 means the
// value has no item.
int Toolbar_ItemOfValue(const ComboRecord& combo, int value) {
    const int n = std::min(count(combo), static_cast<int>(combo.values.size()));
    for (int i = 0; i < n; ++i)
        if (combo.values[static_cast<std::size_t>(i)] == value) return i;
    return -1;
}

int Toolbar_ZoomStepPercent(int percent, bool in) {
    // 245 steps in to 250 and not 255. At a limit the result equals the input, which
    // Toolbar_ZoomStep takes as nothing to do.
    return std::clamp(percent + (in ? kZoomStepSize : -kZoomStepSize), kZoomMin, kZoomMax);
}

// Translates a list value into a mode and a percentage. The negative values stand for the two fit
// modes, with no percentage of their own; on false neither output is written.
bool Toolbar_ZoomOfValue(int value, int* mode, int* percent) {
    switch (value) {
        case -2:
            *mode = kZoomFitPage;
            *percent = 0;
            return true;
        case -1:
            *mode = kZoomFitWidth;
            *percent = 0;
            return true;
        case 70:
        case 80:
        case 90:
        case 100:
        case 150:
        case 200:
        case 250:
            *mode = kZoomPreset;
            *percent = value;
            return true;
        default:
            // The dialog's item, and values the list never holds.
            return false;
    }
}

int Toolbar_PickedColour(const PickerNotify& note) {
    // Both pickers carry a colour index 0-7 of the eight text colours.
    if (note.index < 0 || note.index > 7) return -1;
    return note.index;
}

// ---- Combos -----------------------------------------------------------------------------------

ComboRecord* Toolbar_GetFormatCombo(int command, int which) {
    // Returns the record that the bar draws from, so changes to it need a redraw to be seen. Null
    // when the bar does not exist.
    HWND bar = formatBar(which);
    return bar ? Ui_ToolbarCombo(bar, command) : nullptr;
}

void Toolbar_ShowCharAttr(const CharShapeDlgData& rec) {
    BarShownAttrs* shown = shownAttrs();
    if (!shown) return;
    std::string faceName;
    const auto now = wordsOf(rec, &faceName);
    // A reference, not a copy: the remembered words must stay untouched until both copies have
    // been compared with them.
    const auto& r = shown->chars;
    bool updated = false;
    for (int which : kBothCopies) {
        const ComboRecord* lang = Toolbar_GetFormatCombo(kCmdLanguageCombo, which);
        // A copy whose language list is still empty has not been filled yet and is passed over.
        if (!lang || lang->items.empty()) continue;
        updated = true;
        const int language = languageOf(which);
        showFace(which, language, now, r, faceName);
        showSize(which, now[kWordSize], r[kWordSize]);
        const std::size_t g = static_cast<std::size_t>(std::max(language - 1, 0));
        showPercentCombo(which, kCmdRatioCombo, now[kWordRatio + g], r[kWordRatio + g]);
        showPercentCombo(which, kCmdSpacingCombo, now[kWordSpacing + g], r[kWordSpacing + g]);
        redraw(which, kCmdRatioCombo);
        redraw(which, kCmdSpacingCombo);
    }
    // If neither copy could be written, the old words stay, and the next call still sees the
    // change and shows it.
    if (updated) shown->chars = now;
}

namespace {

void showAlignment(HWND bar, std::int32_t align) {
    const std::vector<int>& values = Toolbar_AlignValues();
    const auto at = std::find(values.begin(), values.end(), align);
    // A mixed or unlisted alignment gives -1, which matches no button, so the loop leaves every
    // button unchecked.
    const int j = at == values.end() ? -1 : static_cast<int>(at - values.begin());
    for (int k = 0; k <= kCmdLastAlign - kCmdFirstAlign; ++k) {
        const WPARAM id = static_cast<WPARAM>(kCmdFirstAlign + k);
        const bool on = k == j;
        // The buttons are asked for their present state, because another window may have set them
        // since; a message goes only to those that differ.
        if ((SendMessage(bar, kTbIsChecked, id, 0) != 0) != on)
            SendMessage(bar, kTbCheckButton, id, on ? 1 : 0);
    }
}

}  // namespace

void Toolbar_ShowParaAttr(const ParaShapeDlgData& rec) {
    BarShownAttrs* shown = shownAttrs();
    if (!shown) return;
    // A value not marked as given is one the block does not share.
    const std::int32_t align = rec.given[kPgValue + 7] ? rec.values[7] : kMixed;
    const std::int32_t spacing = rec.given[kPgValue + 3] ? rec.values[3] : kMixed;
    const std::int32_t kind = rec.fixedLineHeight ? 1 : 0;
    for (int which : kBothCopies) {
        HWND bar = formatBar(which);
        if (!bar) continue;
        // The copies of a bar share their buttons, while each window
        // remembers its own alignment: only the window in sight sets them,
        // comparing them as they stand (a switch shows its own again).
        if (activeDocument()) showAlignment(bar, align);
        ComboRecord* combo = Toolbar_GetFormatCombo(kCmdLineSpacingCombo, which);
        if (combo && (spacing != shown->lineSpacing || kind != shown->lineSpacingKind)) {
            if (spacing == kMixed) {
                combo->text.clear();
                // One past the last item: no item is marked, and readCombo finds no value for it.
                combo->selected = count(*combo);
            } else if (kind == 1) {
                combo->text = "? %";
                combo->selected = count(*combo);
            } else {
                combo->text = percentText(spacing);
                const int i = Toolbar_FirstNotBelow(*combo, spacing);
                // Toolbar_FirstNotBelow falls back to the last item when all are smaller. With a
                // list ending at 300, a spacing of 350 would mark 300; this test turns that into
                // no item.
                const bool above = i >= 0 && combo->values[static_cast<std::size_t>(i)] >= spacing;
                combo->selected = above ? i : count(*combo);
            }
            redraw(which, kCmdLineSpacingCombo);
        }
    }
    // Stored after the loop, so that the second copy is compared with the old values and not with
    // those just written for the first.
    shown->alignment = align;
    shown->lineSpacing = spacing;
    shown->lineSpacingKind = kind;
}

void Toolbar_ShowCharFlags(std::uint32_t bits) {
    // Shared buttons: a document behind another window leaves them alone.
    if (!activeDocument()) return;
    constexpr std::array<int, 5> kIds = {13032, 13031, 13033, 13034, 13035};
    for (int which : {1, 2}) {
        HWND bar = formatBar(which);
        if (!bar) continue;
        // Bit b belongs to kIds[b], so the order of the ids matters: bits of 5 check 13032 and
        // 13033 and clear the other three.
        for (std::size_t b = 0; b < kIds.size(); ++b)
            SendMessage(bar, kTbCheckButton, static_cast<WPARAM>(kIds[b]), (bits >> b) & 1);
    }
}

void Toolbar_RefreshStyleList() {
    for (int which : kBothCopies) {
        ComboRecord* combo = Toolbar_GetFormatCombo(kCmdStyleCombo, which);
        if (!combo) continue;
        // Leaves the first style selected; Toolbar_ShowStyle has to follow for the bar to name the
        // style in use.
        loadStyleList(*combo);
        redraw(which, kCmdStyleCombo);
    }
}

void Toolbar_ShowStyle(const char* name) {
    if (!name) return;
    for (int which : kBothCopies) {
        ComboRecord* combo = Toolbar_GetFormatCombo(kCmdStyleCombo, which);
        if (!combo) continue;
        // The items are cut to 19 bytes, so the name is cut too; a longer one would never match
        // its own item.
        const auto at = std::find(combo->items.begin(), combo->items.end(), cut(name));
        if (at != combo->items.end()) combo->selected = static_cast<int>(at - combo->items.begin());
        combo->text = cut(name);
        redraw(which, kCmdStyleCombo);
    }
}

void Toolbar_ShowColumnCount(int columns) {
    for (int which : kBothCopies) {
        ComboRecord* combo = Toolbar_GetFormatCombo(kCmdColumnsCombo, which);
        if (!combo) continue;
        // Item 0 is one column, so three columns select item 2, and 0 or 1 both select item 0. A
        // count beyond the list clears the combo.
        selectItem(*combo, columns < 2 ? 0 : columns - 1);
        redraw(which, kCmdColumnsCombo);
    }
}

void Toolbar_ShowZoom(int mode, int percent) {
    for (int which : kBothCopies) {
        ComboRecord* combo = Toolbar_GetFormatCombo(kCmdZoomCombo, which);
        if (!combo) continue;
        if (mode == kZoomFitPage) {
            // The fit modes go by position: fit page must be the first item and fit width the
            // second.
            selectItem(*combo, 0);
        } else if (mode == kZoomFitWidth) {
            selectItem(*combo, 1);
        } else if (mode == kZoomPreset || mode == kZoomRatio) {
            const int exact = Toolbar_ItemOfValue(*combo, percent);
            // A ratio without an item, such as 120, rests on the last item while the text shows
            // the real percentage. On an empty list this gives -1.
            combo->selected = exact >= 0 ? exact : count(*combo) - 1;
            combo->text = percentText(percent);
        } else {
            combo->text.clear();
        }
        redraw(which, kCmdZoomCombo);
    }
}

void Toolbar_SetFontTable() {
    for (int which : kBothCopies) {
        ComboRecord* face = Toolbar_GetFormatCombo(kCmdFaceCombo, which);
        if (!face) continue;
        // The old indices mean nothing in a new table, so the list is rebuilt for the language
        // that each copy shows.
        loadFaceList(*face, languageOf(which));
        redraw(which, kCmdFaceCombo);
    }
    // The next show writes the face again whatever it was.
    if (BarShownAttrs* s = shownAttrs())
        for (int w = kWordFaceAll; w < kWordFace + kGroups; ++w) s->chars[static_cast<std::size_t>(w)] = -1;
}

void Toolbar_GetFontSelection(int* language, int* face, int* faces) {
    *language = languageOf(1);
    // Reads the docked copy, even while the bar floats. Without a face combo the face is -1 and
    // the count 0.
    const ComboRecord* combo = Toolbar_GetFormatCombo(kCmdFaceCombo, 1);
    *face = combo ? combo->selected : -1;
    *faces = combo ? count(*combo) : 0;
}

void Toolbar_SetFontSelection(int language, int face) {
    ComboRecord* lang = Toolbar_GetFormatCombo(kCmdLanguageCombo, 1);
    ComboRecord* combo = Toolbar_GetFormatCombo(kCmdFaceCombo, 1);
    // Everything is checked before the first change, so a bad language leaves the combos and the
    // document as they were.
    if (!lang || !combo || language < 0 || language > kGroups) return;
    selectItem(*lang, language);
    if (language > 0) forget(kWordFace + language - 1, face);
    selectItem(*combo, face);
    // selectItem has set -1 for a face outside the list, so this is also the range check that
    // keeps such a face out of the document.
    if (combo->selected >= 0) {
        CharShapeDlgData rec;
        if (language == 0) {
            rec.fields[kCdFaceAll] = face;
            rec.given[kCdFaceAll] = 1;
        } else {
            rec.fields[kCdFace + language - 1] = face;
            rec.given[kCdFace + language - 1] = 1;
        }
        applyChar(rec);
    }
    for (int command : {kCmdFaceCombo, kCmdRatioCombo, kCmdSpacingCombo}) redraw(0, command);
}

int Toolbar_ZoomStep(bool in) {
    if (!g_curDoc || !g_view) return 0;
    ZoomRec zoom = g_view->zoom;
    // A step turns a fit mode or a preset into a free ratio, starting from the percentage stored
    // in the view.
    zoom.mode = kZoomRatio;
    const int before = zoom.percent;
    zoom.percent = Toolbar_ZoomStepPercent(zoom.percent, in);
    // At a limit the view is left whole, its mode included: stepping in at 250 returns 0 and
    // changes nothing.
    if (zoom.percent == before) return 0;
    g_view->zoom = zoom;
    Doc_AddCaretFlags(kUpdZoom);
    return 1;
}

// Returns 1 when the id belongs to the bar, even if its handler found nothing to do, and 0 for an
// id that is not handled here.
int Toolbar_OnCommand(int id, LPARAM lParam) {
    switch (id) {
        case kCmdStyleCombo:
            onStyle();
            return 1;
        case kCmdLanguageCombo:
            onLanguage();
            return 1;
        case kCmdFaceCombo:
            onFace();
            return 1;
        case kCmdSizeCombo:
            onSize();
            return 1;
        case kCmdLineSpacingCombo:
            onLineSpacing();
            return 1;
        case kCmdColumnsCombo:
            onColumns();
            return 1;
        case kCmdZoomCombo:
            onZoom();
            return 1;
        case kCmdRatioCombo:
            onGroupValue(kCmdRatioCombo, kCdRatio, 2);
            return 1;
        case kCmdSpacingCombo:
            onGroupValue(kCmdSpacingCombo, kCdSpacing, 3);
            return 1;
        case kCmdTextColour:
        case kCmdShadeColour:
            // For the two colour ids lParam leads to the picker's notice; without one the command
            // ends here but still counts as handled.
            if (const PickerNotify* note = Picker_NotifyOf(lParam)) onColour(id, *note);
            return 1;
        default:
            break;
    }
    if (id >= kCmdFirstAlign && id <= kCmdLastAlign) {
        onAlign(id);
        return 1;
    }
    return 0;
}

void Toolbar_SyncCombo(int id) {
    ComboRecord* floating = Toolbar_GetFormatCombo(id, 2);
    ComboRecord* docked = Toolbar_GetFormatCombo(id, 1);
    if (!floating || !docked || floating == docked) return;
    // The copies load their style lists at different times. Reloading resets the selection, so it
    // has to come before the selections are compared and copied.
    if (id == kCmdStyleCombo && floating->items.size() != docked->items.size())
        loadStyleList(*floating);
    if (docked->selected == floating->selected) return;
    floating->selected = docked->selected;
    floating->text = docked->text;
    redraw(0, id);
    // The floating face list must match its new language. languageOf(2) reads the selection copied
    // just above, so this step comes last.
    if (id == kCmdLanguageCombo)
        if (ComboRecord* face = Toolbar_GetFormatCombo(kCmdFaceCombo, 2)) loadFaceList(*face, languageOf(2));
}
