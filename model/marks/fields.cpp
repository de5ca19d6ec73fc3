/*
 * Computes what fields show and keeps the document's text in step with it. Field_Evaluate checks a
 * kind's event mask and stores a new value in the field object; for paired kinds
 * Field_ReplaceDisplay then writes that value between the begin and end units. Field_WriteShown
 * puts other text there without touching the stored value, which is how typed text is told from a
 * computed one. Both go through replaceShown, which also carries the caret and the tracked
 * positions along. A replacement can move the text, so field pointers have to be fetched again
 * after it.
 */
#include "model/marks/fields.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/marks/click_here.h"
#include "model/marks/date_texts.h"
#include "model/marks/field_names.h"
#include "model/marks/field_pairs.h"
#include "model/marks/text_marks.h"
#include "model/model_texts.h"
#include "model/objects/float_obj.h"
#include "model/styles.h"
#include "model/text_edit.h"
#include "model/tracked_positions.h"
#include "platform/charcode/convert.h"
#include "platform/ini_access.h"
#include "platform/resources/res_ids.h"

namespace {

// The row's index is the kind: its flags, then the events that evaluate it. Row 1 has no events,
// so Field_Evaluate turns that kind away at once.
constexpr std::array<FieldKindInfo, kFieldKinds> kKinds = {{
    {0, kFieldEventDocValues | kFieldEventRecalc},
    {kFieldKindRuby | 0x02, 0},
    {kFieldKindNotSearched | kFieldKindPaired, kFieldEventFormulas},
    {kFieldKindNotSearched | kFieldKindPaired,
     kFieldEventDocValues | kFieldEventRecalc | kFieldEventShowSource | kFieldEventOverwrite},
    {kFieldKindNotSearched | kFieldKindPaired, kFieldEventRecalc},
    {kFieldKindNotSearched | kFieldKindPaired, kFieldEventRecalc},
}};

// Events of a refresh the user asks for, without and with source names.
constexpr std::uint32_t kRefreshEvents = 0xBC00;
constexpr std::uint32_t kRefreshSourceEvents = 0xF400;
// The view option that shows value fields' source names.
constexpr std::uint32_t kViewShowSources = 0x40;

constexpr std::size_t kFieldTextMax = 256;
// A field takes this many units in the text, so index + kUnitLen is the first unit a paired field
// shows.
constexpr std::int32_t kUnitLen = Ctrl_UnitLength(kCtrlField);

FieldFormula g_formula;

// --- Texts -----------------------------------------------------------------------------

std::string narrow(HStringView s) {
    return Code_HStrToUtf8(s);
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && startsWithNoCase(a, b);
}

HString trimmed(HString s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t lead = 0;
    while (lead < s.size() && (s[lead] == ' ' || s[lead] == '\t')) ++lead;
    return s.substr(lead);
}

void cut(HString* s, std::size_t max) {
    if (s->size() > max) s->resize(max);
}

// --- Summary items -------------------------------------------------------------------------

struct SummaryItem {
    const char* name;
    int first;  // the first 56-unit slot of the summary
    int slots;
};
constexpr std::array<SummaryItem, 6> kSummaryItems = {{
    {"title", 0, 1},
    {"subject", 1, 1},
    {"author", 2, 1},
    {"createtime", 3, 1},
    {"keywords", 4, 2},
    {"comment", 6, 3},
}};

HString summaryText(int first, int slots) {
    HString out;
    if (!g_docInfo) return out;
    const HChar* from = g_docInfo->summary[first];
    // Neighbouring slots are read as one text up to the first zero. The keywords, 2 slots of 56
    // units, give at most 112 units.
    const std::size_t units = static_cast<std::size_t>(slots) * kSummaryUnits;
    for (std::size_t i = 0; i < units && from[i] != 0; ++i) out += from[i];
    return out;
}

// "$name" in the keywords and comment: the value after it, a quoted text
// without its quotes or the text up to a blank, quote or "$".
HString dollarValue(HStringView name) {
    const HString area = summaryText(4, 5);
    const HString key = HString(u"$") + HString(name);
    for (std::size_t at = area.find(key); at != HString::npos; at = area.find(key, at + 1)) {
        std::size_t i = at + key.size();
        while (i < area.size() && area[i] == ' ') ++i;
        if (i < area.size() && area[i] == '"') {
            // For the name dept, `$dept "Sales East"` gives Sales East, while without the quotes
            // it gives Sales. When the closing quote is missing, the rest of the area is taken.
            const std::size_t close = area.find(u'"', i + 1);
            return area.substr(i + 1, close == HString::npos ? HString::npos : close - i - 1);
        }
        std::size_t j = i;
        while (j < area.size() && area[j] != ' ' && area[j] != '"' && area[j] != '$') ++j;
        return area.substr(i, j - i);
    }
    return {};
}

// Only the leading letters count, in any case: "Title,x" finds the title. A reference that starts
// with another character, such as "$", leaves the word empty and gives -1.
int summaryItem(HStringView reference) {
    std::string word;
    for (const HChar u : reference) {
        if (u >= 0x80 || !std::isalpha(static_cast<unsigned char>(u))) break;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(u)));
    }
    for (std::size_t i = 0; i < kSummaryItems.size(); ++i)
        if (word == kSummaryItems[i].name) return static_cast<int>(i);
    return -1;
}

// The names of the items, and of a "$" keyword, in their order.
std::string summaryLabel(int item) {
    static constexpr int kLabels[] = {RES_TEXT(6099), RES_TEXT(6100), RES_TEXT(6101),
                                      RES_TEXT(6102), RES_TEXT(6103), RES_TEXT(6104),
                                      RES_TEXT(6105)};
    // Items below 0 share the seventh label. That covers "$" references, for which summaryItem
    // answers -1.
    const auto i = static_cast<std::size_t>(item < 0 ? 6 : item);
    return Model_Text(kLabels[i], item < 0 ? "$" : kSummaryItems[i].name);
}

HString summaryValue(HStringView reference) {
    if (!reference.empty() && reference[0] == '$') return dollarValue(reference.substr(1));
    const int item = summaryItem(reference);
    if (item < 0) return {};
    const SummaryItem& s = kSummaryItems[static_cast<std::size_t>(item)];
    return summaryText(s.first, s.slots);
}

// --- User information and configuration ------------------------------------------------------

constexpr std::string_view kUserFile = "JWDW.INI";
constexpr std::string_view kUserSection = "User Information 97";
constexpr std::string_view kUserLabelSection = "User Information String 97";

// The configuration files a value field may read: the program's own.
// A document names its source, so nothing it names reaches any other file.
constexpr std::array<std::string_view, 4> kOwnConfigFiles = {"JWDW.INI", "ZAM.INI", "JWDWAPP.INI",
                                                             "label.ini"};

// The whole name has to match, apart from case, so a file name with a folder before it is refused.
bool ownConfigFile(std::string_view file) {
    return std::any_of(kOwnConfigFiles.begin(), kOwnConfigFiles.end(),
                       [&](std::string_view own) { return equalNoCase(file, own); });
}

// These defaults stay for whatever a reference leaves out.
struct ConfigReference {
    std::string file{kUserFile};
    std::string section{kUserSection};
    std::string key;
};

// file[section]key, the key ending at "," or ";".
ConfigReference parseReference(HStringView reference) {
    ConfigReference r;
    const std::string text = narrow(reference);
    std::size_t keyFrom = 0;
    const std::size_t open = text.find('[');
    const std::size_t close = open == std::string::npos ? open : text.find(']', open);
    // "[Office]UserKey1,x" keeps the default file and gives section Office and key UserKey1.
    // Without a closed pair of brackets, the text up to the first "," or ";" is the key.
    if (open != std::string::npos && close != std::string::npos) {
        if (open > 0) r.file = text.substr(0, open);
        if (close > open + 1) r.section = text.substr(open + 1, close - open - 1);
        keyFrom = close + 1;
    }
    const std::size_t end = text.find_first_of(",;", keyFrom);
    r.key = text.substr(keyFrom, end == std::string::npos ? end : end - keyFrom);
    return r;
}

// The standard items of the user information, kept in the configuration
// under their own names.
HString userInfoItem(std::string_view name) {
    return Code_Utf8ToHStr(L20_GetIniString(kUserSection, name, "", kUserFile));
}

HString userValue(HStringView reference) {
    const ConfigReference r = parseReference(reference);
    if (r.key.empty()) return {};
    // Any other key is read from the standard section of the user file, whatever file and section
    // the reference gives. Keys starting with UserKey use both, provided the file is one of the
    // program's own.
    if (!startsWithNoCase(r.key, "UserKey")) return userInfoItem(r.key);
    if (!ownConfigFile(r.file)) return {};
    return Code_Utf8ToHStr(L20_GetIniString(r.section, r.key, "", r.file));
}

HString dateValue(HStringView format) {
    return Num_FormatDate(format, Num_LocalTime());
}

// --- Shapes of the shown text ----------------------------------------------------------------

// The shape at the begin with a text colour of its own and italic: what
// a click-here guide (colour 4) and a shown source name (colour 1) look like.
std::int32_t markedShape(std::int32_t beginShape, std::int32_t colour) {
    const CharShape* base = CharShape_Get(beginShape);
    if (!base) return beginShape;
    CharShape s = *base;
    // Text in the same colour as a shade above 50 would be lost in it, so it takes colour 14
    // there.
    s.color = s.shadeColor == colour && s.shade > 50 ? 14 : colour;
    s.attrs |= kAttrItalic;
    const std::int32_t index = Pool_Intern(s);
    // When the pool cannot take the new shape, the text keeps the look of the begin unit.
    return index >= 0 ? index : beginShape;
}

// Guides are marked whatever the events are, but a paired value is marked only while its source
// name is shown. Other text looks like its begin unit.
std::int32_t shownShape(const FieldObj& f, std::uint32_t events, std::int32_t beginShape) {
    if (f.kind == kFieldClickHere || f.kind == kFieldManuscript) return markedShape(beginShape, 4);
    if (f.kind == kFieldPairedValue && (events & kFieldEventShowSource))
        return markedShape(beginShape, 1);
    return beginShape;
}

// --- Positions ---------------------------------------------------------------------------

// The paragraphs from `from` to `to` (the text's order).
bool within(Paragraph* p, Paragraph* from, Paragraph* to) {
    for (Paragraph* q = from;; q = q->next) {
        if (q == p) return true;
        if (q == to) return false;
        // A full round without meeting `to` ends the search, so it stops even when the two
        // paragraphs are not in one ring.
        if (q->next == from) return false;
    }
}

enum class Place { kOutside, kFirst, kLater, kAfter };
struct Moved {
    Place place = Place::kOutside;
    std::int32_t offset = 0;
};

// Says where a position lies against the inside, which runs from start to the end unit. With start
// 8 and end 12 in one paragraph, 10 is kFirst with offset 2, 12 is kFirst with offset 4, 15 is
// kAfter with offset 3 and 5 is outside. The test for kAfter comes first, because 15 would also
// pass the one for kFirst.
Moved classify(Paragraph* p, std::int32_t i, const TextPos& start, const TextPos& end) {
    if (p == end.para && i > end.index) return {Place::kAfter, i - end.index};
    if (p == start.para && i >= start.index) return {Place::kFirst, i - start.index};
    if (p != start.para && within(p, start.para, end.para)) return {Place::kLater, 0};
    return {};
}

HString shownText(const TextPos& start, const TextPos& end) {
    HString out;
    Text_RangeToUnits(start.para, start.index, end.para, end.index, &out);
    return out;
}

// Deletes what lies between the begin's end and the end unit and puts
// `text` there. The end unit's new position in *end.
bool replaceBetween(const TextPos& start, TextPos* end, HStringView text) {
    const bool oneLine =
        text.find(u'\r') == HStringView::npos && text.find(u'\n') == HStringView::npos;
    // Within one paragraph the end unit's new place follows from the length of the text, with no
    // need to search for it.
    if (start.para == end->para && oneLine) {
        if (!Para_FreeAndRemove(start.para, start.index, end->index, 0)) return false;
        const auto n = static_cast<std::int32_t>(text.size());
        if (n > 0 && !Para_InsertUnits(start.para, start.index, text.data(), n)) return false;
        *end = {start.para, start.index + n};
        return true;
    }
    Paragraph* head = Text_HeadOf(start.para);
    const int joined = Text_ReplaceRangeByLines(head, start.para, start.index, end->para,
                                                end->index, Reflow::kNo, text);
    if (!joined) return false;
    // Replacing by lines may put the end unit into another paragraph, so it is looked up again
    // from the start of the inside.
    if (!Field_FindPairEnd(start.para, start.index, end, -1)) return false;
    // The paragraphs a text of several lines brings are laid out once they
    // are numbered, so that the pages count their lines from the right place.
    if (g_edit && head == g_edit->textHead) {
        for (Paragraph* p = start.para->next; p != end->para->next && p != head; p = p->next)
            g_modelLayout->reflowPara(p, 0);
        g_modelLayout->markDirty(start.para, 0);
    }
    return true;
}

void shapeRange(const TextPos& start, const TextPos& end, std::int32_t shape) {
    for (Paragraph* p = start.para;; p = p->next) {
        const std::int32_t from = p == start.para ? start.index : 0;
        // The last unit of each paragraph before the end's, its paragraph end, keeps its shape,
        // and so does the field's end unit.
        const std::int32_t to = p == end.para ? end.index : p->length - 1;
        for (std::int32_t i = from; i < to; ++i) Para_SetCharShapeAt(p, i, shape);
        if (p == end.para || p->next == start.para) break;
    }
}

}  // namespace

const FieldKindInfo* Field_KindInfo(int kind) {
    if (kind < 0 || kind >= kFieldKinds) return nullptr;
    return &kKinds[static_cast<std::size_t>(kind)];
}

FieldObj* Field_Object(const HChar* unit) {
    if (!unit || unit[0] != kCtrlField) return nullptr;
    return Ctrl_DataAs<FieldObj>(unit);
}

// No field also answers 0, which is a kind of its own; Field_Object tells the two apart.
int Field_Kind(const HChar* unit, int* subKind) {
    const FieldObj* f = Field_Object(unit);
    if (subKind) *subKind = f ? f->subKind : 0;
    return f ? f->kind : 0;
}

// Paired kinds answer null through their flag: what they show stands in the paragraph as ordinary
// text. The pointer leads into the field object and lasts no longer than that.
const HString* Field_SearchText(const HChar* unit) {
    const FieldObj* f = Field_Object(unit);
    if (!f) return nullptr;
    const FieldKindInfo* info = Field_KindInfo(f->kind);
    if (!info || (info->flags & kFieldKindNotSearched)) return nullptr;
    return &f->text;
}

int Field_IsBegin(const HChar* unit) {
    int begin = 0;
    return Field_IsPaired(unit, nullptr, &begin) && begin ? 1 : 0;
}

// Unpaired kinds are neither begin nor end, so a 0 here does not make the unit a begin.
int Field_IsEnd(const HChar* unit) {
    int begin = 0;
    return Field_IsPaired(unit, nullptr, &begin) && !begin ? 1 : 0;
}

// Position, state and style keep the defaults of FieldObj; callers such as Field_InsertPair and
// Field_RubyNew set what they need.
FieldObj Field_Make(int kind, int subKind, HStringView name, HStringView text, HStringView subText,
                    const std::vector<std::byte>& data, std::uint16_t flags) {
    FieldObj f;
    f.kind = static_cast<std::uint8_t>(kind);
    f.subKind = static_cast<std::uint8_t>(subKind);
    f.flags = flags;
    f.name = HString(name);
    f.text = HString(text);
    f.subText = HString(subText);
    f.data = data;
    return f;
}

// --- Evaluating --------------------------------------------------------------------------

void Field_SetFormulaCallback(FieldFormula formula) {
    g_formula = std::move(formula);
}

// Stores a new value in the field object and answers 1 when the display should follow; the
// paragraph's text is left as it is. index must be the place of the field's unit.
int Field_Evaluate(Paragraph* para, std::int32_t index, std::uint32_t events) {
    HChar* unit = Para_Text(para) + index;
    FieldObj* f = Field_Object(unit);
    if (!f) return 0;
    const FieldKindInfo* info = Field_KindInfo(f->kind);
    if (!info || !(info->events & events)) return 0;
    const bool paired = (info->flags & kFieldKindPaired) != 0;
    // A pair's value is kept in its begin unit, so the end unit is not evaluated.
    if (paired && f->position != 1) return 0;
    switch (f->kind) {
        case kFieldValue:
        case kFieldPairedValue: {
            if (f->subText.empty() || (events & kFieldEventNoCompute)) return 0;
            // Summary items follow every event the kind listens to, whereas user information and
            // dates wait for a recalculation or a switch to source names.
            if (f->subKind != kSourceSummary &&
                !(events & (kFieldEventRecalc | kFieldEventShowSource)))
                return 0;
            HString value;
            const int ok = (events & kFieldEventShowSource)
                               ? Field_SourceLabel(f->subKind, f->subText, &value, kFieldTextMax)
                               : Field_SourceValue(f->subKind, f->subText, &value, kFieldTextMax);
            if (!ok) return 0;
            if (paired && !(events & kFieldEventOverwrite)) {
                // Text the user typed over the value stays.
                TextPos end;
                if (!Field_FindPairEnd(para, index + kUnitLen, &end, -1)) return 0;
                // f->text still holds the value written last, so this test must come before it is
                // replaced. If "A1" was stored and the text now reads "A1b", somebody edited it,
                // and it stays unless the overwrite event is set.
                if (shownText({para, index + kUnitLen}, end) != f->text) return 0;
            }
            f->text = std::move(value);
            return 1;
        }
        case kFieldFormula: {
            if (f->subText.empty() || !g_formula) return 0;
            HString value;
            if (!g_formula(f->subText, &value)) return 0;
            cut(&value, kFieldTextMax);
            // An unchanged result answers 0, which saves the caller from rewriting the same text.
            // The report-same event asks for the answer 1 all the same.
            if (value == f->text) return (events & kFieldEventReportSame) ? 1 : 0;
            f->text = std::move(value);
            return 1;
        }
        case kFieldClickHere:
        case kFieldManuscript:
            // Guides have nothing to compute: the stored text is shown again as long as the field
            // shows its guide.
            return ClickHere_ShowsGuide(*f) ? 1 : 0;
        default:
            return 0;
    }
}

namespace {

// Puts `text` in the place of what the paired field beginning at (para,
// index) shows, in the shape `shapeOf` gives for the begin's shape; the
// caret and every tracked position keep their places by the field's rules.
template <typename ShapeOf>
bool replaceShown(Paragraph* para, std::int32_t index, HStringView text, ShapeOf shapeOf) {
    if (!Field_IsBegin(Para_Text(para) + index)) return false;
    const TextPos start{para, index + kUnitLen};
    TextPos end;
    if (!Field_FindPairEnd(para, start.index, &end, -1)) return 0;

    // Where the caret and every tracked position lie against the inside.
    std::vector<TrackedRef> tracked = Track_All();
    // The caret goes in last, and the test below relies on finding it at the back.
    if (g_caret && g_caret->para) tracked.push_back({&g_caret->para, &g_caret->index});
    std::vector<Moved> moved(tracked.size());
    // Places are noted before anything is removed, since the paragraphs they point to may be gone
    // afterwards. Entries without a paragraph stay kOutside and are not touched.
    for (std::size_t s = 0; s < tracked.size(); ++s)
        if (*tracked[s].para) moved[s] = classify(*tracked[s].para, *tracked[s].index, start, end);

    // Both shapes are settled while the field is still unchanged; shapeOf may read the field
    // object, which the replacement can move.
    const std::int32_t beginShape = Para_CharShapeAt(para, index);
    const std::int32_t textShape = shapeOf(beginShape);
    // The caret is no tracked position: out of the paragraphs that go.
    if (g_caret && !moved.empty() && moved.back().place != Place::kOutside &&
        tracked.back().para == &g_caret->para) {
        g_caret->para = start.para;
        g_caret->index = start.index;
    }
    TextPos newEnd = end;
    if (!replaceBetween(start, &newEnd, text)) return false;
    shapeRange(start, newEnd, textShape);
    // Both marks get the begin's shape back, so the next refresh derives its colours from the
    // surrounding text and not from a guide's look.
    Para_SetCharShapeAt(para, index, beginShape);
    Para_SetCharShapeAt(newEnd.para, newEnd.index, beginShape);

    for (std::size_t s = 0; s < tracked.size(); ++s) {
        const TrackedRef& t = tracked[s];
        switch (moved[s].place) {
            case Place::kFirst:
                *t.para = para;
                *t.index = newEnd.para == para
                               ? start.index + std::min(moved[s].offset, newEnd.index - start.index)
                               : std::min(start.index + moved[s].offset, para->length - 1);
                break;
            // The old paragraph may no longer exist, so the position moves to the end unit.
            case Place::kLater:
                *t.para = newEnd.para;
                *t.index = newEnd.index;
                break;
            case Place::kAfter:
                *t.para = newEnd.para;
                *t.index = newEnd.index + moved[s].offset;
                break;
            case Place::kOutside:
                break;
        }
    }
    return true;
}

}  // namespace

// Shows the field's stored text, or nothing when empty is set. Unlike Field_WriteShown it leaves
// the layout of the paragraph to the caller.
int Field_ReplaceDisplay(std::uint32_t events, Paragraph* para, std::int32_t index, int empty) {
    FieldObj* f = Field_Object(Para_Text(para) + index);
    if (!f) return 0;
    // A copy is needed, because the field object may move while its text is being put in.
    const HString text = empty ? HString{} : f->text;
    if (!replaceShown(para, index, text,
                      [&](std::int32_t beginShape) { return shownShape(*f, events, beginShape); }))
        return 0;
    // The replacement may have moved the block; the field stays the begin's.
    f = Field_Object(Para_Text(para) + index);
    // Guide kinds are now marked as showing their guide; Field_WriteShown takes the mark off a
    // click-here field again.
    if (f && (f->kind == kFieldClickHere || f->kind == kFieldManuscript))
        ClickHere_SetGuideBit(*f, true);
    return 1;
}

// The stored f->text is not changed, so for a paired value Field_Evaluate later sees the
// difference and leaves this text alone, unless it is told to overwrite.
int Field_WriteShown(Paragraph* para, std::int32_t index, HStringView text) {
    FieldObj* f = Field_Object(Para_Text(para) + index);
    if (!f) return 0;
    // What a user or a program writes takes the shape of the text around it.
    if (!replaceShown(para, index, text, [](std::int32_t beginShape) { return beginShape; }))
        return 0;
    if ((f = Field_Object(Para_Text(para) + index)) && f->kind == kFieldClickHere)
        ClickHere_SetGuideBit(*f, false);
    g_modelLayout->reflowPara(para, 0);
    Edit_SetModified();
    return 1;
}

// An empty answer can mean an empty field, but also that index is no begin or that its end is
// missing.
HString Field_ShownText(Paragraph* para, std::int32_t index) {
    if (!Field_IsBegin(Para_Text(para) + index)) return {};
    const TextPos start{para, index + kUnitLen};
    TextPos end;
    if (!Field_FindPairEnd(para, start.index, &end, -1)) return {};
    return shownText(start, end);
}

// In nested fields the innermost one around the caret is answered. The pointer leads into the
// paragraph's text, so use it before the next edit.
HChar* Field_AtCaret(TextPos* begin) {
    if (!g_caret || !g_caret->para) return nullptr;
    TextPos b{g_caret->para, g_caret->index};
    const HChar* here = Para_Text(b.para) + b.index;
    // A caret right before a begin counts as being at that field. The unit-start test comes first,
    // since a unit within another control could look like a field code.
    if (Para_IsUnitStart(b.para, b.index) && Field_IsPaired(here, nullptr, nullptr) &&
        Field_IsBegin(here)) {
        if (begin) *begin = b;
        return Para_Text(b.para) + b.index;
    }
    // Near fields first, then as far as the text goes.
    if (!Field_FindPairBegin(g_caret->para, g_caret->index, &b, 1) &&
        !Field_FindPairBegin(g_caret->para, g_caret->index, &b, -1))
        return nullptr;
    if (begin) *begin = b;
    return Para_Text(b.para) + b.index;
}

int Field_RefreshCallback(std::uint32_t events, Paragraph* para, std::int32_t index) {
    const HChar* unit = Para_Text(para) + index;
    FieldObj* f = Field_Object(unit);
    if (!f) return 0;
    const int result = Field_Evaluate(para, index, events);
    if (!result) return 0;
    const FieldKindInfo* info = Field_KindInfo(f->kind);
    // An unpaired field shows the text kept in its object, so the evaluation was enough; a pair
    // also needs its units in the paragraph replaced.
    if (info && (info->flags & kFieldKindPaired))
        Field_ReplaceDisplay(events, para, index, result == 2);
    return 1;
}

int Field_RefreshAt(Paragraph* para, std::int32_t index) {
    if (!Field_IsBegin(Para_Text(para) + index)) return 0;
    const bool sources = g_view && (g_view->options & kViewShowSources);
    const std::uint32_t events = sources ? kRefreshSourceEvents : kRefreshEvents;
    g_modelLayout->markDirty(para, 0);
    const int result = Field_Evaluate(para, index, events);
    // The display is rewritten even when the evaluation gave nothing new, so the shown text
    // returns to the stored one in the current look.
    const int replaced = Field_ReplaceDisplay(events, para, index, result == 2);
    g_modelLayout->reflowPara(para, 0);
    // Setting the caret to its own place comes last, once the paragraph under it has been laid out
    // again.
    if (g_caret && g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
    return replaced;
}

// Visits the begins of paired fields, of all kinds when kind is negative. The visitor answers 0 to
// leave the field alone, 2 to empty it, or another value to show the text it has put into the
// field.
int Field_ForEach(Paragraph* head, int kind, const FieldVisitor& answer) {
    if (!head) return 0;
    int changed = 0;
    Paragraph* p = head;
    do {
        if (p->ctrlBits & Ctrl_Bit(kCtrlField)) {
            bool paraChanged = false;
            // The length and the text pointer are read again on every turn, because a replacement
            // changes both.
            for (std::int32_t i = 0; i < p->length - 1;) {
                const HChar* text = Para_Text(p);
                FieldObj* f = Field_IsBegin(text + i) ? Field_Object(text + i) : nullptr;
                if (f && (kind < 0 || f->kind == kind)) {
                    const int r = answer(p, i, *f);
                    if (r && Field_ReplaceDisplay(kRefreshEvents, p, i, r == 2)) {
                        ++changed;
                        paraChanged = true;
                    }
                }
                // Only the begin unit is stepped over, so fields nested in the shown text, even in
                // text just written, are visited too.
                i += Ctrl_UnitLength(Para_Text(p)[i]);
            }
            if (paraChanged) g_modelLayout->reflowPara(p, 0);
        }
        p = p->next;
    } while (p != head);
    return changed;
}

// --- Value sources ------------------------------------------------------------------------

int Field_SourceValue(int type, HStringView reference, HString* out, std::size_t max) {
    if (!out) return 0;
    switch (type) {
        case kSourceSummary:
            *out = summaryValue(reference);
            // Cutting comes before trimming, so that a blank left at the cut goes as well. The
            // other sources keep their blanks.
            cut(out, max);
            *out = trimmed(*out);
            return 1;
        case kSourceUserInfo:
            *out = userValue(reference);
            break;
        case kSourceDate:
            *out = dateValue(reference);
            break;
        default:
            return 0;
    }
    cut(out, max);
    return 1;
}

int Field_SourceLabel(int type, HStringView reference, HString* out, std::size_t max) {
    if (!out) return 0;
    switch (type) {
        case kSourceSummary: {
            const int item = summaryItem(reference);
            *out = Code_Utf8ToHStr(summaryLabel(item));
            break;
        }
        case kSourceUserInfo: {
            const ConfigReference r = parseReference(reference);
            *out =
                Code_Utf8ToHStr(L20_GetIniString(kUserLabelSection, r.key, "UserInfo", kUserFile));
            break;
        }
        case kSourceDate:
            *out = Code_Utf8ToHStr(Model_Text(RES_TEXT(9358), "Date"));
            break;
        default:
            return 0;
    }
    cut(out, max);
    return 1;
}

// Tries the fullest line first, then drops the position, then the division. With lengths 20, 20,
// 10 and 10 and a max of 55, the full line needs 63 with its blanks, so the one of 52 without the
// position is taken.
HString Field_UserInfoLine(std::size_t max) {
    const HString company = userInfoItem("Company");
    const HString division = userInfoItem("Division");
    const HString position = userInfoItem("Position");
    const HString user = userInfoItem("User");
    auto join = [](std::initializer_list<const HString*> parts) {
        HString out;
        for (const HString* p : parts) {
            // Empty items are passed over before the blank is added, so no double or leading blank
            // appears.
            if (p->empty()) continue;
            if (!out.empty()) out += u' ';
            out += *p;
        }
        return out;
    };
    for (const HString& line : {join({&company, &division, &position, &user}),
                                join({&company, &division, &user}), join({&company, &user})})
        if (line.size() <= max) return line;
    // Even company and user together are too long here, so one of them stands alone, cut to fit.
    HString alone = user.empty() ? company : user;
    cut(&alone, max);
    return alone;
}

// Must be given the copy, not the original: the name identifier it carries is exchanged for one in
// the target's dictionary. Left as it was, it could point to a different name there.
void Field_Copied(FieldObj& f, int toScrap) {
    f.state = 0;
    if (f.kind != kFieldClickHere) return;
    std::uint16_t id = ClickHere_NameId(f);
    if (id == 0) return;
    Field_NameCopied(&id, toScrap);
    ClickHere_SetNameId(f, id);
}

// --- Inserting ----------------------------------------------------------------------------

namespace {

// Puts a field unit holding `obj` at the caret and steps over it.
bool insertUnit(const FieldObj& obj) {
    // The place is noted before inserting, as the insertion may move the caret.
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!Ctrl_InsertAtCaret(kCtrlField)) return false;
    FieldObj* f = Field_Object(Para_Text(para) + at);
    if (!f) return false;
    *f = obj;
    g_modelEditing->setCaret(para, at + kUnitLen);
    return true;
}

}  // namespace

int Field_InsertPair(const FieldObj& begin, HStringView initialText, int flags) {
    if (!Doc_RequireCurrent()) return 0;
    const FieldKindInfo* info = Field_KindInfo(begin.kind);
    if (!info || !(info->flags & kFieldKindPaired)) return 0;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    FieldObj head = begin;
    head.position = 1;
    FieldObj tail;
    // The end unit carries just the kinds; name, text and data stay with the begin.
    tail.kind = begin.kind;
    tail.subKind = begin.subKind;
    tail.position = 0;
    if (!insertUnit(head)) return 0;
    if (!insertUnit(tail)) {
        // Without its end the begin would upset the matching of other pairs, so it is taken out
        // again.
        Para_FreeAndRemove(para, at, at + kUnitLen, 0);
        g_modelEditing->setCaret(para, at);
        return 0;
    }
    // For now this is the place of the end unit; text inserted here pushes the end along and so
    // lies inside the pair.
    const TextPos inside{para, at + kUnitLen};
    // An initial text takes precedence, and kPairRefresh is then ignored.
    if (!initialText.empty()) {
        g_modelEditing->setCaret(inside.para, inside.index);
        Text_InsertString(initialText, 0);
        if (flags & kPairCaretInside) g_modelEditing->setCaret(inside.para, inside.index);
    } else if (flags & kPairRefresh) {
        Field_RefreshAt(para, at);
        if (!(flags & kPairCaretInside)) {
            TextPos end;
            // The refresh may have moved the end unit, even into another paragraph, so it is
            // searched for before the caret goes behind it.
            if (Field_FindPairEnd(inside.para, inside.index, &end, -1))
                g_modelEditing->setCaret(end.para, end.index + kUnitLen);
        } else {
            g_modelEditing->setCaret(inside.para, inside.index);
        }
    } else if (flags & kPairCaretInside) {
        g_modelEditing->setCaret(inside.para, inside.index);
    }
    g_modelLayout->reflowPara(para, 0);
    Edit_SetModified();
    return 1;
}

// --- Ruby text ------------------------------------------------------------------------------

namespace {

constexpr std::uint16_t kRubyStyled = 0x04;

bool styleInRange(int style) {
    return style >= 0 && style < Style_Count();
}

}  // namespace

FieldObj Field_RubyNew(HStringView main, HStringView annotation, int position, int style) {
    FieldObj f = Field_Make(kFieldRuby, 0, {}, main, annotation, {}, kRubyStyled);
    // The position is stored unsigned, so a negative one becomes 0 instead of a huge number.
    f.position = static_cast<std::uint16_t>(std::max(position, 0));
    // With 12 styles the valid numbers are 0 to 11; 12 or -1 asks the configuration. If that has
    // no valid number either, the field keeps -1 and loses the styled flag.
    if (!styleInRange(style)) style = L20_GetIniInt("Dutmal", "StyleNo", -1, kUserFile);
    if (styleInRange(style)) {
        f.style = static_cast<std::int16_t>(style);
    } else {
        f.style = -1;
        f.flags &= static_cast<std::uint16_t>(~kRubyStyled);
    }
    return f;
}

// Ruby is a single unit with both texts in its object, so there is no end unit to add.
int Field_RubyInsert(const FieldObj& ruby) {
    if (!Doc_RequireCurrent() || ruby.kind != kFieldRuby) return 0;
    Paragraph* para = g_caret->para;
    if (!insertUnit(ruby)) return 0;
    g_modelLayout->reflowPara(para, 0);
    Edit_SetModified();
    return 1;
}

FieldObj* Field_RubyAtCaret() {
    if (!Doc_RequireCurrent()) return nullptr;
    Paragraph* para = g_caret->para;
    const HChar* text = Para_Text(para);
    // The unit at the caret is preferred, then the one that ends right before it.
    for (const std::int32_t at : {g_caret->index, g_caret->index - kUnitLen}) {
        if (at < 0 || at >= para->length - 1 || text[at] != kCtrlField) continue;
        // A matching value in the middle of another control is no field, so only a true unit start
        // is accepted.
        if (!Para_IsUnitStart(para, at)) continue;
        FieldObj* f = Field_Object(text + at);
        if (f && f->kind == kFieldRuby) return f;
    }
    return nullptr;
}

// --- The model's control machinery ----------------------------------------------------------

int Field_RescanRefresh(Paragraph* para, std::int32_t index, std::uint32_t flags) {
    if (flags & kRescanClickHere) return 0;
    // The mask keeps other rescan flags from being taken for field events.
    return Field_RefreshCallback(flags & kFieldEvents, para, index);
}

HString Field_AuthorLine() {
    // One unit of the summary slot is left for the closing zero.
    return Field_UserInfoLine(kSummaryUnits - 1);
}

void Field_ControlCopied(FieldObj* field, int toScrap) {
    Field_Copied(*field, toScrap);
}

void Field_ControlFreed(FieldObj* field, int scrap) {
    if (field->kind != kFieldClickHere) return;
    std::uint16_t id = ClickHere_NameId(*field);
    if (id == 0) return;
    Field_NameFreed(&id, scrap);
    // The object forgets its identifier too; otherwise a second call would clear a name that
    // another field may have been given in that place since.
    ClickHere_SetNameId(*field, 0);
}

// Expects the copied cell, whose identifier is still the one from the source document.
void Field_CellCopied(TableCell& cell, int toScrap) {
    Field_NameCopied(&cell.nameId, toScrap);
}

void Field_CellFreed(TableCell& cell, int scrap) {
    // A cell without a name needs no test, since releasing identifier 0 does nothing.
    Field_NameFreed(&cell.nameId, scrap);
}
