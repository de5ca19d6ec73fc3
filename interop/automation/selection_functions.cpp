// The automation functions that select, copy, cut, delete and paste, move
// the caret, find and replace, change the line spacing and put in a header
// or footer. They drive the program's numbered actions as the menus do;
// the find functions leave the user's find settings as they were.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "commands/control_dialogs_link.h"
#include "commands/dispatcher.h"
#include "commands/edit_actions.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/edit/block.h"
#include "layout/edit/mouse.h"
#include "layout/text/find.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/shape_format.h"
#include "platform/errors.h"

namespace {

constexpr int kActCopy = 96;
constexpr int kActCut = 97;
constexpr int kActPaste = 98;
constexpr int kActErase = 100;
constexpr int kActFindSettings = 101;
constexpr int kActFindNext = 104;
constexpr int kActReplaceAll = 106;
constexpr int kActGotoPos = 189;
constexpr int kActBlockBegin = 242;
constexpr int kActCancelBlock = 244;
constexpr int kActHeaderFooter = 301;
constexpr int kActLeaveCellBlock = 304;
constexpr int kActInsertTextRun = 525;
constexpr int kActMoveToPos = 589;
constexpr int kActPageNumber = 274;
constexpr int kActLeaveInnerText = 78;
constexpr int kActMoveDocBegin = 11;
constexpr std::int32_t kKeepBlockBit = 0x4000;
constexpr HChar kPageNumberCode = 18;
constexpr std::int32_t kPageNumberKind = 0;
// The header or footer text a client gives is cut to this many units.
constexpr std::size_t kHeaderTextUnits = 500;

// `doc` is the document the call selected (null when none is open).
bool cellBlockMarking(const Document* doc) {
    // Either sign is enough. With a null document only the block's own state counts.
    return Block_HasCellBlock() || (doc && doc->edit.mode == 2);
}
bool inCell(const Document* doc) {
    return doc && doc->edit.textKind == kTextCell;
}

// For actions that need no record from the caller. Where a client's choices must reach the action,
// the functions below fill a record and use kPhasePerform instead.
void run(int action) { Cmd_Execute(action, kRunWithDialog, nullptr, 0); }

void moveTo(int text, std::int32_t para, std::int32_t index) {
    MoveToPosParams to{text, para, index};
    Cmd_Execute(kActMoveToPos, kPhasePerform, &to, 0);
}

// A word of Api_MovePos and the action it runs. The table is searched from the top and the first
// match ends the search, so a word belongs in it once.
struct Target {
    std::string_view word;
    int action;
};

constexpr Target kTargets[] = {
    {"topoffile", 11},    {"bottomoffile", 12}, {"topoflist", 587}, {"bottomoflist", 588},
    {"startofpara", 19},  {"endofpara", 20},    {"startofword", 584}, {"endofword", 6},
    {"nextpara", 585},    {"prevpara", 586},    {"nextpos", 1},     {"prevpos", 0},
    {"nextline", 3},      {"prevline", 2},      {"startofline", 13}, {"endofline", 14},
    {"exitctrl", 78},
};

// One word, two actions: blockAction while a cell block is being marked, cellAction otherwise.
// "leftofcell" runs 306 in the first case and 80 in the second.
struct CellTarget {
    std::string_view word;
    int blockAction;
    int cellAction;
};

constexpr CellTarget kCellTargets[] = {
    {"leftofcell", 306, 80},   {"rightofcell", 307, 81}, {"upofcell", 308, 82},
    {"downofcell", 309, 83},   {"startofcell", 310, 597}, {"endofcell", 311, 598},
    {"topofcell", 312, 599},   {"bottomofcell", 313, 600},
};

// Cut and erase of whole table rows or columns ask whether to take the
// cells or their contents; a client says which.
int cutOrErase(ApiCall& call, int action) {
    // Declared before the document is selected, so that it is still in force on each return below,
    // the failing ones included.
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    const bool empty = Dde_IsWord(call.arg(1), "empty");
    const bool cut = Dde_IsWord(call.arg(1), "cut");
    // Without one of the two words, or with no cell block, the action runs as from the menu. The
    // word is independent of the action: "cut" and "empty" are accepted for both cutting and
    // erasing.
    if ((empty || cut) && cellBlockMarking(doc)) {
        // The word answers the question the menu command would ask.
        Cmd_Execute(action, kPhasePerform, nullptr, cut ? 1 : 0);
        return 0;
    }
    run(action);
    return 0;
}

// Words it does not know are ignored. "replace_han" counts only for findWith; Api_FindTextEx
// passes false, so there the word has no effect.
std::uint32_t findOptionBits(const OptionWords& words, bool withHanja) {
    std::uint32_t bits = 0;
    if (words.has("whole_word")) bits |= kFindWholeWord;
    if (words.has("case_sensitive")) bits |= kFindMatchCase;
    if (words.has("use_wild_card")) bits |= kFindWildcard;
    if (words.has("hidden_code")) bits |= kFindHeaders;
    if (withHanja && words.has("replace_han")) bits |= kFindFixParticle;
    return bits;
}

// Runs a search with the client's settings and puts the user's back byte
// for byte, also when nothing was found.
int findWith(HStringView pattern, HStringView replacement, const OptionWords& words, bool replaceAll) {
    // A full copy, taken before the settings action below can change g_find.
    const FindState kept = g_find;
    FindState state{};
    // The record is filled with the action's defaults first, and the client's settings are written
    // over them. In the other order the fill could undo what the client asked for.
    Cmd_Execute(kActFindSettings, kPhaseDefaults, &state, 0);
    state.kind = kFindText;
    Find_SetField(state.pattern, pattern);
    Find_SetField(state.replacement, replacement);
    // Both shapes are emptied so that a shape condition brought in by the defaults cannot narrow a
    // search for plain text.
    state.findShape = {};
    state.replaceShape = {};
    state.flags = findOptionBits(words, true);
    state.occurrence = 1;
    // Replacing goes over the whole text; finding goes on from the caret.
    state.direction = replaceAll ? kFindWholeText : kFindForward;
    state.extra = 0;
    Cmd_Execute(kActFindSettings, kPhasePerform, &state, 0);
    // Cleared before the search, so that a kErrNotFound seen afterwards comes from this search and
    // not from an earlier action.
    L20_SetError(0);
    Cmd_Execute(replaceAll ? kActReplaceAll : kActFindNext, kRunWithDialog, nullptr, 0);
    int answer = Cmd_GetLastResult();
    // Finding nothing is an ordinary answer of 0, so its error is taken away here. Other errors
    // are left waiting for the caller.
    if (L20_GetError() == kErrNotFound) {
        L20_SetError(0);
        answer = 0;
    }
    Find_Compile(kept);
    return answer;
}

}  // namespace

int Api_SelectText(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const DdeArg& mode = call.arg(1);
    // The client wants the selection as it stands: success, and the block is not touched.
    if (mode.kind == ArgKind::Absent || Dde_IsWord(mode, "selection")) return 0;
    if (!Dde_IsWord(mode, "range")) return Dde_BadArgument(call);
    // All four numbers are checked before the first action runs, so a bad argument leaves the old
    // block and the caret alone.
    for (std::size_t i = 2; i <= 5; ++i)
        if (call.arg(i).kind != ArgKind::Number || call.arg(i).number < 0)
            return Dde_BadArgument(call);
    // The order matters: the old block goes, the caret moves to the start, the block begins there,
    // and the second move stretches it to the end. Begun before the first move, the block would
    // start at the old caret. With 2, 0, 2, 5 it runs from index 0 to index 5 of paragraph 2.
    run(kActCancelBlock);
    Dde_MoveInCurrentText(call.arg(2).number, call.arg(3).number);
    run(kActBlockBegin);
    Dde_MoveInCurrentText(call.arg(4).number, call.arg(5).number);
    return 0;
}

int Api_UnselectText(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    run(cellBlockMarking(doc) ? kActLeaveCellBlock : kActCancelBlock);
    return 0;
}

int Api_CopySelection(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    // "keepblock" needs a block of text or cells to keep; without one the plain copy below runs.
    if (Dde_IsWord(call.arg(1), "keepblock") && (Block_HasTextBlock() || cellBlockMarking(doc))) {
        CopyParams copy;
        Cmd_Execute(kActCopy, kPhaseDefaults, &copy, 0);
        // Added to the format the defaults phase chose, not put in its place, and only after that
        // phase, which fills the record.
        copy.format |= kKeepBlockBit;
        Cmd_Execute(kActCopy, kPhasePerform, &copy, 0);
        return 0;
    }
    run(kActCopy);
    return 0;
}

int Api_CutSelection(ApiCall& call) { return cutOrErase(call, kActCut); }
int Api_DeleteSelection(ApiCall& call) { return cutOrErase(call, kActErase); }

int Api_Paste(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    PasteParams paste;
    // Refused (nothing to paste) is a failure like an error of the fill.
    if (!Cmd_Execute(kActPaste, kPhaseDefaults, &paste, 0)) {
        call.error = kApiFailed;
        return -1;
    }
    const DdeArg& place = call.arg(1);
    // The side of the cell to paste at, 0 to 3. Another word, or none, leaves the side that the
    // defaults phase filled in.
    if (Dde_IsWord(place, "left")) paste.cellPaste[1] = 0;
    else if (Dde_IsWord(place, "right")) paste.cellPaste[1] = 1;
    else if (Dde_IsWord(place, "top")) paste.cellPaste[1] = 2;
    else if (Dde_IsWord(place, "bottom")) paste.cellPaste[1] = 3;
    // An absent argument keeps the default, but a present one always sets the field: "overwrite"
    // gives 1 and anything else 0.
    if (call.arg(2).kind != ArgKind::Absent) paste.cellPaste[0] = Dde_IsWord(call.arg(2), "overwrite") ? 1 : 0;
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    Cmd_Execute(kActPaste, kPhasePerform, &paste, 0);
    return 0;
}

// Tries the target in turn as a plain move, a cell move and a point of the view. A word that
// matches none of these is not refused: it ends in the move to a paragraph and index at the
// bottom.
int Api_MovePos(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    const DdeArg& target = call.arg(1);
    for (const Target& t : kTargets)
        if (Dde_IsWord(target, t.word)) {
            run(t.action);
            return 0;
        }
    for (const CellTarget& t : kCellTargets)
        if (Dde_IsWord(target, t.word)) {
            // Outside a table cell a cell word does nothing and the call still succeeds.
            if (inCell(doc)) run(cellBlockMarking(doc) ? t.blockAction : t.cellAction);
            return 0;
        }
    if (Dde_IsWord(target, "scrpos")) {
        // A point of the view in pixels: x in the high, y in the low 16
        // bits, each signed.
        const DdeArg& point = call.arg(2);
        if (point.kind != ArgKind::Number) return Dde_BadArgument(call);
        // Unsigned for the shift, then each half is narrowed to 16 bits to get its sign back:
        // 0x000AFFFB gives x 10 and y -5.
        const auto packed = static_cast<std::uint32_t>(point.number);
        Mouse_ClickTextAtPixel(static_cast<std::int16_t>(packed >> 16),
                               static_cast<std::int16_t>(packed & 0xFFFF));
        return 0;
    }
    const DdeArg& a = call.arg(2);
    const DdeArg& b = call.arg(3);
    // An absent argument counts as 0. The flag is only ever cleared, so one flag can serve both
    // calls and a good second argument does not hide a bad first one.
    const auto numberOrZero = [](const DdeArg& arg, bool* ok) {
        if (arg.kind == ArgKind::Absent) return 0;
        if (arg.kind != ArgKind::Number) *ok = false;
        return arg.number;
    };
    bool ok = true;
    const std::int32_t para = numberOrZero(a, &ok), index = numberOrZero(b, &ok);
    if (!ok) return Dde_BadArgument(call);
    // Only "main" gives text 0; another word, even an unknown one, gives 1.
    moveTo(Dde_IsWord(target, "main") ? 0 : 1, para, index);
    return 0;
}

int Api_FindText(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const ArgKind options = call.arg(2).kind;
    if (call.arg(1).kind != ArgKind::String || (options != ArgKind::String && options != ArgKind::Absent))
        return Dde_BadArgument(call);
    // The action's result is cut down to found or not found, 1 or 0. The empty replacement only
    // fills the field, as no replacing is run.
    return findWith(Dde_ArgToWide(call.arg(1)), {}, Dde_OptionWords(call.arg(2)), false) ? 1 : 0;
}

int Api_FindReplaceText(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const ArgKind options = call.arg(3).kind;
    if (call.arg(1).kind != ArgKind::String || call.arg(2).kind != ArgKind::String ||
        (options != ArgKind::String && options != ArgKind::Absent))
        return Dde_BadArgument(call);
    // Here the action's own result goes back to the client unchanged, or 0 when nothing matched.
    return findWith(Dde_ArgToWide(call.arg(1)), Dde_ArgToWide(call.arg(2)), Dde_OptionWords(call.arg(3)), true);
}

namespace {

constexpr int kActFindAndMark = 596;
constexpr std::uint32_t kMarkOptionBase = 0x100;

// The colours a client names for marking, as the program numbers them.
std::int32_t colourNamed(DdeArg& arg, std::int32_t otherwise) {
    // The place in the list is the number returned, so the order must stay: "red" gives 4 and
    // "white" 7.
    constexpr std::string_view kNames[] = {"black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (Dde_IsWord(arg, kNames[i])) return static_cast<std::int32_t>(i);
    // A name sent as a string instead of a bare word is accepted too. A name not in the list falls
    // back to the caller's default.
    if (arg.kind == ArgKind::String) {
        const OptionWords word = Dde_OptionWords(arg);
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (word.text == kNames[i]) return static_cast<std::int32_t>(i);
    }
    return otherwise;
}

}  // namespace

int Api_FindTextEx(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    const ArgKind options = call.arg(2).kind;
    if (call.arg(1).kind != ArgKind::String || (options != ArgKind::String && options != ArgKind::Absent))
        return Dde_BadArgument(call);
    std::vector<HString> texts;
    HString text;
    // One argument can carry several texts, parted by the code 2. Two codes in a row, or one at
    // either end, give an empty text.
    for (const HChar u : Dde_ArgToWide(call.arg(1))) {
        if (u == 2) {
            texts.push_back(text);
            text.clear();
        } else {
            text += u;
        }
    }
    // The last text has no code after it and is added here. The list therefore holds at least one
    // text, even for an empty argument.
    texts.push_back(text);
    HighlightRecord mark;
    Cmd_Execute(kActFindAndMark, kPhaseDefaults, &mark, 0);
    mark.flags = kMarkOptionBase | findOptionBits(Dde_OptionWords(call.arg(2)), false);
    const bool colours = call.arg(4).kind != ArgKind::Absent || call.arg(5).kind != ArgKind::Absent;
    // A present fourth argument wins over colours given after it. Otherwise one colour is enough
    // and the other takes its default: with only the shade given as "yellow", the text is 7 and
    // the shade 6.
    if (call.arg(3).kind != ArgKind::Absent || !colours) {
        // The program's own marking: white on black.
        mark.defaultHighlight = 1;
    } else {
        mark.defaultHighlight = 0;
        mark.color = colourNamed(call.arg(4), 7);
        mark.shadeColor = colourNamed(call.arg(5), 0);
    }
    int answer = 1;
    for (const HString& one : texts) {
        // Cut to one unit less than kFindTextUnits; a longer text is searched by its beginning.
        Find_SetField(mark.text, HStringView(one).substr(0, kFindTextUnits - 1));
        L20_SetError(0);
        Cmd_Execute(kActFindAndMark, kPhasePerform, &mark, 0);
        answer = mark.count > 0 ? 1 : 0;
        // A text that is not found does not stop the loop, and its error must not stay behind as
        // an error of the call.
        if (L20_GetError() == kErrNotFound) L20_SetError(0);
    }
    return answer;
}

int Api_SetParaAttribute(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    if (call.arg(1).kind != ArgKind::String || call.arg(2).kind != ArgKind::Number) return Dde_BadArgument(call);
    // Line spacing is the one attribute handled. Other names are accepted and change nothing, but
    // only after both argument kinds have passed the check.
    if (Dde_OptionWords(call.arg(1)).text != "pspace") return 0;
    ParaShapeDlgData change;
    constexpr int kLineSpacing = 3;
    change.values[kLineSpacing] = call.arg(2).number;
    // Flags the one value that was given, so the spacing is marked as set and the record's other
    // values are not.
    change.given[kPgValue + kLineSpacing] = 1;
    ParaShape_ApplyToBlock(change);
    return 0;
}

int Api_InsertHeaderFooter(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    // The cut comes before the page number marks are taken out, so the marks count towards the
    // limit.
    HString text = Dde_ArgToWide(call.arg(1)).substr(0, kHeaderTextUnits);
    // Anything but "footer" makes a header. In the same way, a pages word other than "even" or
    // "odd" gives 0.
    const std::int32_t kind = Dde_IsWord(call.arg(2), "footer") ? 1 : 0;
    const DdeArg& pagesWord = call.arg(3);
    const std::int32_t pages = Dde_IsWord(pagesWord, "even") ? 1 : Dde_IsWord(pagesWord, "odd") ? 2 : 0;
    // Where the page number goes: a "##" pair or the control code 18; the
    // last mark counts.
    std::int32_t mark = -1;
    // After an erase the next unit slides into place i, so i steps back to look there again; at 0
    // it wraps round and the loop's ++i brings it back to 0. Marks before the last one are already
    // gone when it is found, so its index fits the finished text: "a##b##c" becomes "abc" with
    // mark 2.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kPageNumberCode) {
            text.erase(i, 1);
            mark = static_cast<std::int32_t>(i);
            --i;
        } else if (text[i] == u'#' && i + 1 < text.size() && text[i + 1] == u'#') {
            text.erase(i, 2);
            mark = static_cast<std::int32_t>(i);
            --i;
        }
    }
    // The caret goes to the start of the document first, because the action that puts in the
    // header or footer is run from there.
    run(kActMoveDocBegin);
    HeadFootRecord headerFooter;
    Cmd_Execute(kActHeaderFooter, kPhaseDefaults, &headerFooter, 0);
    headerFooter.kind = kind;
    headerFooter.pages = pages;
    Cmd_Execute(kActHeaderFooter, kPhasePerform, &headerFooter, 0);
    InsertTextRunParams insert;
    // Points into the local string, which must stay unchanged until the action below has run.
    insert.text = text.c_str();
    insert.length = -1;
    Cmd_Execute(kActInsertTextRun, kPhasePerform, &insert, 0);
    // 0 is a real place, at the very start of the text, so only -1 means no mark. The number goes
    // in after the text because the mark is an index into that text.
    if (mark >= 0) {
        GotoPosParams to;
        to.kind = 0;
        to.para = -1;
        to.index = mark;
        Cmd_Execute(kActGotoPos, kPhasePerform, &to, 0);
        std::int32_t numberKind = kPageNumberKind;
        Cmd_Execute(kActPageNumber, kPhasePerform, &numberKind, 0);
    }
    // Comes last: the text and the page number both have to go in before the caret leaves the
    // header or footer. It is the action that "exitctrl" runs in Api_MovePos.
    run(kActLeaveInnerText);
    return 0;
}
