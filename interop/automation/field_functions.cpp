// The automation functions of forms: the named click-here fields and table
// cells of a document listed, read, filled and renamed by name, and the
// name at the caret read and set. Several names or texts travel in one
// string, separated by the character 2; a name may end in "{{n}}" to mean
// its n-th field.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/dialogs_link.h"
#include "commands/dispatcher.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/edit/block.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/marks/fields.h"
#include "model/marks/named_fields.h"
#include "model/text_edit.h"
#include "objects/tables/cell_clipboard.h"
#include "platform/charcode/convert.h"

namespace {

// Nothing escapes this character: a name or text that holds it is cut there.
constexpr HChar kSeparator = 2;
constexpr int kActInsertClickHere = 432;
// Counted in 16-bit units. Longer help and guide texts from a client are cut to this length, not
// refused.
constexpr std::size_t kFieldTextUnits = 255;

// Type bytes of a collection.
constexpr std::uint8_t kCellBit = 4;

// keepEmpty decides whether positions survive. "a", 2, 2, "b" gives three items with it, the
// middle one empty, and two without it; an empty string gives one empty item or none. Lists that
// are paired with names by index need it set.
std::vector<HString> splitUnits(HStringView text, bool keepEmpty) {
    std::vector<HString> items;
    HString item;
    for (const HChar u : text) {
        if (u == kSeparator) {
            if (keepEmpty || !item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += u;
        }
    }
    // The last item has no separator after it, so the loop never stores it.
    if (keepEmpty || !item.empty()) items.push_back(item);
    return items;
}

// A name's "{{n}}" suffix: cut off, with n answered; -1 when it has none.
std::int32_t cutOccurrence(HString& name) {
    // Five units is the shortest suffix, "{{n}}", and the test also keeps size() - 2 from wrapping
    // below zero. "Total{{2}}" has 10 units: the braces open at 5, the one digit is at 7, n is 2
    // and the name is cut to "Total".
    if (name.size() < 5 || name.compare(name.size() - 2, 2, u"}}") != 0) return -1;
    const std::size_t open = name.rfind(u"{{", name.size() - 2);
    // A suffix needs a name before it: "{{3}}" alone is taken whole, as a name.
    if (open == HString::npos || open < 1) return -1;
    const std::size_t digitsFrom = open + 2, digitsTo = name.size() - 2;
    // Nine digits reach 999999999 at most, which fits 32 bits. A longer or empty run leaves the
    // name uncut, braces included.
    if (digitsFrom >= digitsTo || digitsTo - digitsFrom > 9) return -1;
    std::int32_t n = 0;
    for (std::size_t i = digitsFrom; i < digitsTo; ++i) {
        if (name[i] < u'0' || name[i] > u'9') return -1;
        n = n * 10 + (name[i] - u'0');
    }
    // Cut only after every digit has passed, so a name answered with -1 is unchanged.
    name.resize(open);
    return n;
}

void replyList(ApiCall& call, const std::vector<HString>& items) {
    Reply reply{ReplyKind::StringList, ReplyLayout::Text, 0, {}, {}, call.command.mode == TextMode::Wide};
    for (const HString& item : items) reply.strings.push_back(Dde_ClientText(item, call.command.mode));
    Dde_SetReply(call, std::move(reply));
}

// Runs the operation over the body text of `doc` (the current document, or
// null for none); the caret and the text being edited are the walk's to
// keep.
int runOnBody(Document* doc, NamedCall& call) {
    // The call stays untouched here: no request is marked found and no name is collected, which
    // handlers that check for these report as kApiNoSuchField.
    if (!doc || !doc->info.body) return 0;
    const int done = Field_NamedOp(doc->info.body, call);
    // Layout is marked dirty from the body's start, even when no request matched. The redraw is
    // asked for the text being edited, not for the body.
    if (call.op == NamedOp::kWrite || call.op == NamedOp::kRename) {
        LayoutText_MarkDirty(doc->info.body, 0);
        View_DoInvalidate(kRedrawFull, doc->edit.textHead, 0);
    }
    return done;
}

// Whether a place of the body of `doc` (the current document) lies in the
// text block marked there.
bool inBodyBlock(const Document& doc, const TextPos& at) {
    // A block marked in another text is ignored, since its positions cannot be compared with
    // places in the body.
    if (!Block_HasTextBlock() || doc.block.textHead != doc.info.body || !at.para) return false;
    TextPos start = doc.block.start, end;
    Block_GetEnd(&end);
    // A block marked backwards has its end before its start. Without the swap no place could lie
    // inside it. The range is half open: a place at the start counts, one at the end does not.
    if (Text_ComparePosRec(end, start) < 0) std::swap(start, end);
    return Text_ComparePosRec(at, start) >= 0 && Text_ComparePosRec(at, end) < 0;
}

// Counts requests, not fields: one request for every field of a name counts once, however many
// fields it reached.
int matched(const NamedCall& call) {
    int n = 0;
    for (const NamedRequest& req : call.requests) n += req.found ? 1 : 0;
    return n;
}

int noSuchField(ApiCall& call) {
    call.error = kApiNoSuchField;
    return -1;
}

// Writes the form cutOccurrence reads, so "Total" with 2 becomes "Total{{2}}". The buffer holds
// any int: four braces, at most eleven characters and the terminator.
HString withSuffix(const HString& name, int n) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "{{%d}}", n);
    return name + Code_Utf8ToHStr(suffix);
}

}  // namespace

// Empty names are dropped before requests are made, so callers must pair texts with the requests,
// not with the pieces of the client's string.
std::vector<NamedRequest> Dde_FieldRequests(DdeArg& names, std::int32_t defaultOccurrence) {
    std::vector<NamedRequest> requests;
    for (HString& name : splitUnits(Dde_ArgToWide(names), false)) {
        NamedRequest req;
        const std::int32_t n = cutOccurrence(name);
        // "{{0}}" is a given occurrence, the first field, and overrides the default; only -1 means
        // that no suffix was read.
        req.occurrence = n >= 0 ? n : defaultOccurrence;
        req.name = std::move(name);
        requests.push_back(std::move(req));
    }
    return requests;
}

// Works on a copy of the collected names. Unwanted entries are cleared, not erased, so that index
// i still fits collect.types and collect.places; the empty ones go only at the end.
int Api_GetFieldList(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    const DdeArg& modeArg = call.arg(1);
    if (modeArg.kind == ArgKind::Number || modeArg.kind == ArgKind::String) return Dde_BadArgument(call);
    const int mode = Dde_IsWord(modeArg, "number") ? 1 : Dde_IsWord(modeArg, "count") ? 2 : 0;
    const OptionWords filter = Dde_OptionWords(call.arg(2));
    // has() searches for parts of words, and "exceptcell" contains "cell". Without the first test
    // that option would ask for cells only and for no cells at once, and clear the whole list.
    const bool cellsOnly = !filter.has("exceptcell") && filter.has("cell");
    const bool fieldsOnly = filter.has("exceptcell");
    const bool blockOnly = filter.has("block");

    NamedCall collect;
    collect.op = NamedOp::kCollect;
    collect.options = kNamedWithTypes;
    runOnBody(doc, collect);
    std::vector<HString> names = collect.names;
    const auto applyFilter = [&] {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool cell = (collect.types[i] & kCellBit) != 0;
            if ((cellsOnly && !cell) || (fieldsOnly && cell)) names[i].clear();
            if (blockOnly && (!doc || !inBodyBlock(*doc, collect.places[i]))) names[i].clear();
        }
    };
    if (mode == 2) {
        // Filtered before counting, so that a count covers only the fields the client asked for.
        applyFilter();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty()) continue;
            int count = 1;
            for (std::size_t j = i + 1; j < names.size(); ++j)
                if (Field_SameName(names[i], names[j])) {
                    // Clearing a counted duplicate keeps it from starting a group of its own.
                    // Fields A, B, A give "A{{2}}" and "B{{1}}"; here the number is a count, not
                    // an occurrence.
                    names[j].clear();
                    ++count;
                }
            names[i] = withSuffix(names[i], count);
        }
    } else if (mode == 1) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            int before = 0;
            // Compares the collected names, because the earlier entries of the working copy
            // already carry suffixes. Fields A, B, A give "A{{0}}", "B{{0}}" and "A{{1}}".
            for (std::size_t j = 0; j < i; ++j) before += Field_SameName(collect.names[i], collect.names[j]) ? 1 : 0;
            names[i] = withSuffix(names[i], before);
        }
        // Filtered after numbering: each number stays the field's occurrence in the whole body, so
        // the client can hand the name back to reach that same field.
        applyFilter();
    } else {
        applyFilter();
    }
    std::erase_if(names, [](const HString& n) { return n.empty(); });
    if (names.empty()) return noSuchField(call);
    replyList(call, names);
    return 0;
}

int Api_GetFieldText(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    NamedCall read;
    read.op = NamedOp::kRead;
    // A name without a suffix reads the first field of that name, whereas writing and renaming
    // take every one.
    read.requests = Dde_FieldRequests(call.arg(1), 0);
    runOnBody(doc, read);
    if (matched(read) == 0) return noSuchField(call);
    std::vector<HString> texts;
    // A name not found answers an empty text in its place, so the reply lines up with the
    // requests. It is an error only when none was found.
    for (const NamedRequest& req : read.requests) texts.push_back(req.found ? req.text : HString());
    replyList(call, texts);
    return 0;
}

int Api_PutFieldText(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String || call.arg(2).kind != ArgKind::String) return Dde_BadArgument(call);
    NamedCall write;
    write.op = NamedOp::kWrite;
    write.requests = Dde_FieldRequests(call.arg(1), -1);
    const std::vector<HString> texts = splitUnits(Dde_ArgToWide(call.arg(2)), true);
    // Texts that run out count as empty and surplus ones are ignored: three names with two texts
    // write an empty text to the third.
    for (std::size_t i = 0; i < write.requests.size(); ++i)
        write.requests[i].text = i < texts.size() ? texts[i] : HString();
    runOnBody(doc, write);
    return matched(write) == 0 ? noSuchField(call) : 0;
}

int Api_RenameField(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String || call.arg(2).kind != ArgKind::String) return Dde_BadArgument(call);
    for (std::size_t i : {std::size_t{3}, std::size_t{4}})
        if (call.arg(i).kind != ArgKind::String && call.arg(i).kind != ArgKind::Absent) return Dde_BadArgument(call);
    NamedCall rename;
    rename.op = NamedOp::kRename;
    rename.requests = Dde_FieldRequests(call.arg(1), -1);
    const std::vector<HString> newNames = splitUnits(Dde_ArgToWide(call.arg(2)), true);
    const auto mismatch = [&call] {
        call.error = kApiNameMismatch;
        return -1;
    };
    // Unlike the texts of Api_PutFieldText, new names must match the requests in number. This is
    // checked before the walk, so a mismatch changes nothing.
    if (newNames.size() != rename.requests.size()) return mismatch();
    std::vector<HString> helps, guides;
    // An absent argument leaves the list empty and the help alone. An empty string gives one empty
    // item, which for a single name asks for an empty help.
    if (call.arg(3).kind == ArgKind::String) helps = splitUnits(Dde_ArgToWide(call.arg(3)), true);
    if (call.arg(4).kind == ArgKind::String) guides = splitUnits(Dde_ArgToWide(call.arg(4)), true);
    if ((!helps.empty() && helps.size() != newNames.size()) || (!guides.empty() && guides.size() != newNames.size()))
        return mismatch();
    for (std::size_t i = 0; i < rename.requests.size(); ++i) {
        NamedRequest& req = rename.requests[i];
        req.newName = newNames[i];
        req.withHelp = !helps.empty();
        req.withGuide = !guides.empty();
        if (req.withHelp) req.help = helps[i].substr(0, kFieldTextUnits);
        if (req.withGuide) req.guide = guides[i].substr(0, kFieldTextUnits);
    }
    // Set only for the walk and put back on return, after all refusals for bad arguments are past.
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    runOnBody(doc, rename);
    return matched(rename) == 0 ? noSuchField(call) : 0;
}

int Api_CheckCurFieldState(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    HString name;
    // The answer is 1 for a cell or 2 for a field, plus 16 when it has a name: 17 is a named cell,
    // 18 a named field. Anywhere else is 0.
    switch (Field_NamePlaceHere(&name)) {
        case NamePlace::kField:
            return name.empty() ? 2 : 18;
        case NamePlace::kCell:
            return name.empty() ? 1 : 17;
        case NamePlace::kNone:
            break;
    }
    return 0;
}

namespace {

// Names at the caret are read and set only where a field could be edited:
// never in a read-only document, and in a form only inside a click-here
// field. `doc` is the current document, or null for none.
bool fieldNamesUsableHere(const Document* doc) {
    return doc && !(doc->edit.flags & kEditReadOnly) &&
           (!(doc->edit.flags & kEditFieldProtect) || Field_ClickHereAtCaret(nullptr));
}

}  // namespace

int Api_GetCurFieldName(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (!fieldNamesUsableHere(doc)) {
        call.error = kApiFieldNames;
        return -1;
    }
    const OptionWords filter = Dde_OptionWords(call.arg(1));
    HString name;
    const NamePlace place = Field_NamePlaceHere(&name);
    // "cell" alone hides a field's name and "exceptcell" hides a cell's. A hidden name, or no
    // place at all, replies an empty text and still succeeds.
    const bool wanted = (place == NamePlace::kField && !(filter.has("cell") && !filter.has("exceptcell"))) ||
                        (place == NamePlace::kCell && !filter.has("exceptcell"));
    Dde_ReplyText(call, wanted ? name : HString());
    return 0;
}

int Api_SetCurFieldName(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    for (std::size_t i : {std::size_t{2}, std::size_t{3}})
        if (call.arg(i).kind != ArgKind::String && call.arg(i).kind != ArgKind::Absent) return Dde_BadArgument(call);
    const NamePlace place = Field_NamePlaceHere(nullptr);
    // The rename stands last in the chain, so it runs only once the document and the place have
    // passed.
    if (!fieldNamesUsableHere(doc) || place == NamePlace::kNone ||
        !Field_RenameHere(Dde_ArgToWide(call.arg(1)))) {
        call.error = kApiFieldNames;
        return -1;
    }
    if (place == NamePlace::kField && (call.arg(2).kind == ArgKind::String || call.arg(3).kind == ArgKind::String)) {
        FieldProps props;
        // The present properties are read first, so that an argument not given keeps its old
        // value. For a cell both arguments are ignored.
        if (Field_GetProps(&props)) {
            if (call.arg(2).kind == ArgKind::String) props.subText = Dde_ArgToWide(call.arg(2)).substr(0, kFieldTextUnits);
            if (call.arg(3).kind == ArgKind::String) props.text = Dde_ArgToWide(call.arg(3)).substr(0, kFieldTextUnits);
            Field_SetProps(props, 1);
        }
    }
    return 0;
}

int Api_SetCellFieldName(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    constexpr std::uint32_t kFormMode = 0x8;
    if (Field_NamePlaceHere(nullptr) != NamePlace::kCell || !doc || (doc->edit.flags & kFormMode)) {
        call.error = kApiFieldNames;
        return -1;
    }
    NamedCall name;
    name.op = NamedOp::kNameCell;
    name.requests.push_back({});
    // The name is taken whole, not through Dde_FieldRequests: a "{{2}}" at its end becomes part of
    // the cell's name.
    name.requests[0].name = Dde_ArgToWide(call.arg(1));
    runOnBody(doc, name);
    Edit_SetModified();
    return 0;
}

int Api_CreateField(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    if (call.arg(1).kind != ArgKind::String) return Dde_BadArgument(call);
    for (std::size_t i : {std::size_t{2}, std::size_t{3}})
        if (call.arg(i).kind != ArgKind::String && call.arg(i).kind != ArgKind::Absent) return Dde_BadArgument(call);
    ForTheCall<bool> noEvents(g_automation.noEvents, true);
    HString name;
    // A named field at the caret is only renamed, and arguments 2 and 3 go unused. An unnamed
    // field or any other place gets a new field first.
    if (Field_NamePlaceHere(&name) != NamePlace::kField || name.empty()) {
        FieldRecord field;
        // Fills the record with defaults, so it must come before the kind and the texts are set.
        Cmd_Execute(kActInsertClickHere, kPhaseDefaults, &field, 0);
        field.kind = kFieldClickHere;
        const auto copy = [](HChar* to, const HString& from) {
            // Leaves one unit of the record's array for the terminator.
            const std::size_t n = std::min(from.size(), kFieldRecordUnits - 1);
            std::copy_n(from.begin(), n, to);
            to[n] = 0;
        };
        if (call.arg(2).kind == ArgKind::String) copy(field.subText, Dde_ArgToWide(call.arg(2)).substr(0, kFieldTextUnits));
        if (call.arg(3).kind == ArgKind::String) copy(field.text, Dde_ArgToWide(call.arg(3)).substr(0, kFieldTextUnits));
        // A field the document refuses (open read-only, say) is no field
        // made: the client must not go on to fill it.
        if (!Cmd_Execute(kActInsertClickHere, kPhasePerform, &field, 0) ||
            Cmd_GetLastResult() != 1) {
            call.error = kApiFailed;
            return -1;
        }
    }
    // Works at the caret, so it names either the field just inserted or the one already there.
    if (!Field_RenameHere(Dde_ArgToWide(call.arg(1)))) {
        call.error = kApiFailed;
        return -1;
    }
    return 0;
}

int Api_CheckCBlockRect(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    // A cell block alone is not enough: it must take up whole rows or columns. No document or no
    // cell block answers 0, not an error.
    return doc && Block_HasCellBlock() && Tbl_SelectionIsWholeRowOrColumn() ? 1 : 0;
}
