// Texts shown for controls: kind names, display names, numbers and dates.
#include <algorithm>
#include <array>
#include <ctime>
#include <string>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/layout_link.h"
#include "model/marks/date_texts.h"
#include "model/marks/field_pairs.h"
#include "model/marks/outline_numbers.h"
#include "model/model_texts.h"
#include "model/objects/small_controls.h"
#include "platform/resources/res_ids.h"

namespace {

// A row ties a display key to its name: the resource id of the text, and the fallback handed to
// Model_Text along with it.
struct KindName {
    std::uint16_t key;
    int text;
    const char* fallback;
};

// Packs the control code into the low byte and the sub kind into the high one, so key(18, 3) is 18
// + 3 * 256 = 786. The code must stay below 256, or it would run into the sub kind.
constexpr std::uint16_t key(int code, int sub) {
    return static_cast<std::uint16_t>(code | sub << 8);
}

// Rows stand in no sorted order, but their keys must differ, since kindNameFor stops at the first
// match. Ctrl_KindName hands rows out by index, so moving one changes what a caller gets for a
// number. The size 52 is repeated in that function's cache and has to change with it; a size
// larger than the rows given would leave entries with a null fallback.
constexpr std::array<KindName, 52> kKindNames = {{
    {key(24, 0), RES_TEXT(5000), "Hyphen"},
    {key(13, 0), RES_TEXT(5001), "Enter"},
    {key(11, 1), RES_TEXT(5002), "OLE object"},
    {key(17, 0), RES_TEXT(5003), "Footnote"},
    {key(18, 1), RES_TEXT(5004), "Footnote no."},
    {key(28, 1), RES_TEXT(5005), "Outline no."},
    {key(28, 0), RES_TEXT(5006), "Paragraph no."},
    {key(31, 0), RES_TEXT(5007), "Fixed blank"},
    {key(11, 3), RES_TEXT(5008), "Drawing"},
    {key(11, 0), RES_TEXT(5009), "Picture"},
    {key(18, 3), RES_TEXT(5010), "Figure no."},
    {key(25, 2), RES_TEXT(5011), "Contents mark"},
    {key(10, 3), RES_TEXT(5012), "Button"},
    {key(10, 1), RES_TEXT(5013), "Text box"},
    {key(23, 0), RES_TEXT(5014), "Compose"},
    {key(16, 1), RES_TEXT(5015), "Header"},
    {key(8, 0), RES_TEXT(5016), "Date code"},
    {key(7, 0), RES_TEXT(5017), "Date form"},
    {key(5, 0), RES_TEXT(5018), "Field"},
    {key(5, 1), RES_TEXT(5019), "Ruby"},
    {key(21, 1), RES_TEXT(5020), "Hide page no."},
    {key(16, 0), RES_TEXT(5021), "Header/footer"},
    {key(22, 0), RES_TEXT(5022), "Merge field"},
    {key(30, 0), RES_TEXT(5023), "Word blank"},
    {key(17, 1), RES_TEXT(5024), "Endnote"},
    {key(18, 2), RES_TEXT(5025), "Endnote no."},
    {key(11, 2), RES_TEXT(5026), "Embedded picture"},
    {key(19, 1), RES_TEXT(5027), "New footnote no."},
    {key(19, 3), RES_TEXT(5028), "New figure no."},
    {key(19, 2), RES_TEXT(5029), "New endnote no."},
    {key(19, 5), RES_TEXT(5030), "New equation no."},
    {key(19, 0), RES_TEXT(5031), "New page no."},
    {key(19, 4), RES_TEXT(5032), "New table no."},
    {key(14, 0), RES_TEXT(5033), "Line"},
    {key(10, 2), RES_TEXT(5034), "Equation"},
    {key(18, 5), RES_TEXT(5035), "Equation no."},
    {key(15, 0), RES_TEXT(5036), "Hidden comment"},
    {key(25, 0), RES_TEXT(5037), "Contents"},
    {key(13, 1), RES_TEXT(5038), "Break"},
    {key(18, 0), RES_TEXT(5039), "Number"},
    {key(20, 0), RES_TEXT(5040), "Page no. position"},
    {key(29, 1), RES_TEXT(5041), "Reference"},
    {key(29, 0), RES_TEXT(5042), "Reference mark"},
    {key(26, 0), RES_TEXT(5043), "Index mark"},
    {key(6, 0), RES_TEXT(5044), "Bookmark"},
    {key(9, 0), RES_TEXT(5045), "Tab"},
    {key(8, 1), RES_TEXT(5046), "Date"},
    {key(10, 0), RES_TEXT(5047), "Table"},
    {key(18, 4), RES_TEXT(5048), "Table no."},
    {key(25, 1), RES_TEXT(5049), "Contents level"},
    {key(10, 4), RES_TEXT(5050), "Hypertext"},
    {key(21, 0), RES_TEXT(5051), "Page no. control"},
}};

constexpr int kHeaderSuffixText = RES_TEXT(5767);
constexpr int kFooterSuffixText = RES_TEXT(5768);
constexpr int kDateFormatText = RES_TEXT(5766);
// Indexed by the weekday with Sunday as 0, as in tm_wday; kDayNames holds the fallbacks in the
// same order.
constexpr int kDayNameTexts[7] = {RES_TEXT(6170), RES_TEXT(6171), RES_TEXT(6172), RES_TEXT(6173),
                                  RES_TEXT(6174), RES_TEXT(6175), RES_TEXT(6176)};
constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

// Indexed by a field's kind, 0 to 5, in step with kFieldNames. A new kind needs an entry in both
// and a wider range check in Ctrl_DisplayName.
constexpr int kFieldNameTexts[6] = {RES_TEXT(5061), RES_TEXT(5062), RES_TEXT(5063),
                                     RES_TEXT(5064), RES_TEXT(5065), RES_TEXT(5066)};
constexpr const char* kFieldNames[6] = {"Value field",        "Ruby text",
                                        "Formula",            "Paired value field",
                                        "Click-here field",   "Manuscript field"};

// A key without a row gives an empty string, which Ctrl_DisplayName turns into an asterisk.
std::string kindNameFor(std::uint16_t k) {
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i].key == k) return Model_Text(kKindNames[i].text, kKindNames[i].fallback);
    return {};
}

// Controls keep their sub kind in different places: some in the data attached to them, others in
// the units of the text itself. Where the attached data can't be had the answer is 0, so the
// caller still gets a usable key.
int subKindOf(const HChar* unit) {
    switch (unit[0]) {
        case kCtrlField:
            if (const FieldObj* f = Ctrl_DataAs<FieldObj>(unit)) return f->kind;
            return 0;
        case kCtrlDateCode:
            // The format unit decides: the digit 8 or 9 gives sub kind 1, anything else 0.
            return unit[kDateFormat] == u'9' || unit[kDateFormat] == u'8' ? 1 : 0;
        case kCtrlBox:
            if (const FloatObj* o = Ctrl_Obj(unit)) return o->box.kind;
            return 0;
        case kCtrlImage:
            // Sources above 3 fold back to 0, which keeps an image from producing a sub kind
            // beyond 3.
            if (const FloatObj* o = Ctrl_Obj(unit)) return o->pic.source > 3 ? 0 : o->pic.source;
            return 0;
        case kCtrlHeadFoot:
            if (const auto* h = Ctrl_DataAs<HeadFootBlock>(unit)) return h->kind;
            return 0;
        case kCtrlFootnote:
            if (const auto* n = Ctrl_DataAs<NoteBlock>(unit)) return n->kind;
            return 0;
        case kCtrlAutoNum:
        case kCtrlNewNum:
        case kCtrlPageNumCtrl:
        case kCtrlTocMark:
        case kCtrlOutline:
            // For these controls the unit right after the code is the sub kind, so no attached
            // data is looked up.
            return unit[1];
        case kCtrlReference:
            if (const auto* x = Ctrl_DataAs<XrefData>(unit)) return x->role;
            return 0;
        default:
            return 0;
    }
}

}  // namespace

// The low byte of the sub kind is all that enters the key: a value of 259 counts as 3.
std::uint16_t Ctrl_DisplayKey(const HChar* unit) {
    return key(unit[0], subKindOf(unit) & 0xFF);
}

// Lets a caller walk the table from row 0 until null comes back. The pointer leads into a cache
// that lives as long as the program, so the caller must not free it. outKey may be null, and is
// left untouched when the row is out of range.
const char* Ctrl_KindName(int row, std::uint16_t* outKey) {
    if (row < 0 || row >= static_cast<int>(kKindNames.size())) return nullptr;
    static std::array<std::string, 52> loaded;
    std::string& name = loaded[static_cast<std::size_t>(row)];
    const KindName& kindName = kKindNames[static_cast<std::size_t>(row)];
    if (name.empty()) name = Model_Text(kindName.text, kindName.fallback);
    if (outKey) *outKey = kindName.key;
    return name.c_str();
}

// Joins name and suffix and puts brackets round both when asked. With the fallback names, the
// opening unit of a paired field of kind 4 reads "[Click-here field {]" and the closing one
// "[Click-here field }]".
HString Ctrl_DisplayName(const HChar* unit, int brackets) {
    std::string name = kindNameFor(Ctrl_DisplayKey(unit));
    std::string suffix;
    if (unit[0] == kCtrlField) {
        // Every kind of field has a name; a pair's units say which end they are.
        const int kind = subKindOf(unit);
        // The range check guards both arrays; a kind outside 0 to 5 gets the general field name.
        name = kind >= 0 && kind <= 5 ? Model_Text(kFieldNameTexts[kind], kFieldNames[kind])
                                      : Model_Text(RES_TEXT(5060), "Field");
        int pairedKind = 0, begin = 0;
        if (Field_IsPaired(unit, &pairedKind, &begin)) suffix = begin ? " {" : " }";
    }
    if (name.empty()) name.assign(1, '*');
    if (unit[0] == kCtrlHeadFoot) {
        const int kind = subKindOf(unit);
        if (kind == 1) suffix = Model_Text(kHeaderSuffixText, "");
        if (kind == 2) suffix = Model_Text(kFooterSuffixText, "");
    }
    if (unit[0] == kCtrlBookmark)
        if (const auto* mark = Ctrl_DataAs<BookmarkData>(unit)) {
            if (mark->kind == 1) suffix = " {";
            if (mark->kind == 2) suffix = " }";
        }
    // An Enter stays without brackets even when the caller asks for them.
    const bool bare = !brackets || unit[0] == kCtrlEnter;
    std::string text;
    if (!bare) text.push_back('[');
    text.append(name).append(suffix);
    if (!bare) text.push_back(']');
    return Model_ToH(text);
}

// Counts each unit of the bracketed name as half the character size, whatever the character: five
// units at size 1000 take 5 * 500 = 2500. The halving comes first and drops a remainder, so size
// 1001 gives the same.
std::int32_t Ctrl_NameWidth(const HChar* unit, std::int32_t charSize) {
    return static_cast<std::int32_t>(Ctrl_DisplayName(unit, 1).size()) * (charSize / 2);
}

// Does two jobs: it stores today's date in the control's units, then writes the date as text. max
// counts the closing zero too.
void Ctrl_DateText(HChar* dateUnits, HChar* out, std::int32_t max) {
    const DateParts now = Num_LocalTime();
    Num_StoreDate(dateUnits, now);
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_wday = now.weekday;
    local.tm_mday = now.day;
    // The date is already stored here, so a caller can pass a null out to renew the units without
    // asking for text.
    if (!out || max <= 0) return;
    const std::string day = Model_Text(kDayNameTexts[local.tm_wday], kDayNames[local.tm_wday]);
    const std::string year = std::to_string(local.tm_year + 1900);
    const std::string month = std::to_string(local.tm_mon + 1);
    const std::string dayOfMonth = std::to_string(local.tm_mday);
    // The format names its parts as %Y, %M, %D and %W (the day's name).
    std::string text = Model_Text(kDateFormatText, "%W, %M/%D/%Y");
    // Replaces the first occurrence of each two-character token; a repeated one would stay as it
    // is. Numbers get no leading zeros, so month 3 and day 5 make "3/5". The day's name goes in
    // last, so none of its letters are searched for tokens.
    for (auto [token, value] : {std::pair<const char*, std::string>{"%Y", year},
                                {"%M", month},
                                {"%D", dayOfMonth},
                                {"%W", day}})
        if (auto at = text.find(token); at != std::string::npos) text.replace(at, 2, value);
    const HString h = Model_ToH(text);
    // Keeps one unit free for the closing zero: with max 8 at most 7 units are copied, with max 1
    // just the zero is written.
    const std::size_t n = std::min<std::size_t>(h.size(), static_cast<std::size_t>(max - 1));
    std::copy_n(h.begin(), n, out);
    out[n] = 0;
}

// A footnote number is followed by the document's suffix character if one is set: number 3 with
// suffix 41 becomes "3)". Other codes, or a suffix of 0 or less, give the bare digits.
HString Ctrl_NumberText(int code, std::int32_t number) {
    std::string text = std::to_string(number);
    if (code == kCtrlFootnote && g_docInfo)
        if (const std::int32_t suffix = g_docInfo->pageSetup[kPsFootnoteSuffix]; suffix > 0)
            return Model_ToH(text) + static_cast<HChar>(suffix);
    return Model_ToH(text);
}

HString Ctrl_WrittenText(const HChar* unit) {
    switch (unit[0]) {
        // Passing kCtrlAutoNum keeps the footnote suffix off, whatever kind of number it is.
        case kCtrlAutoNum:
            // A page number has no page outside the layout.
            return unit[1] == 0 ? HString() : Ctrl_NumberText(kCtrlAutoNum, unit[2]);
        case kCtrlDateCode:
            return Num_DateCodeText(unit);
        case kCtrlOutline:
            return Num_OutlineText(unit);
        case kCtrlKeepSpace1:
        case kCtrlKeepSpace2:
            return HString(1, u' ');
        default:
            return {};
    }
}

HChar Para_DisplayChar(const Paragraph* para, std::int32_t index) {
    const HChar* text = Para_Text(para);
    const HChar u = text[index];
    // Tested before the other controls because the unit alone can't tell a break from an Enter;
    // the paragraph's flags do. 269 is 13 + 256, the key of "Break" in the name table, and 13 is
    // that of "Enter".
    if (u == kCtrlParaEnd)
        return (para->breakFlags & (kBreakColumn | kBreakPage | kBreakSection)) ? 269 : 13;
    if (Ctrl_IsControl(u)) return Ctrl_DisplayKey(text + index);
    return u;
}

// Must agree with what is drawn: while control marks are displayed a control is as wide as its
// bracketed name, otherwise the layout decides. A paragraph end takes no room unless halfEnd asks
// for half a character.
std::int32_t Para_CharDisplayWidth(Paragraph* para, std::int32_t index, int halfEnd) {
    const HChar* text = Para_Text(para);
    const HChar u = text[index];
    const std::int32_t size = Para_GetCharShape(para, index)->size;
    if (u == kCtrlParaEnd) return halfEnd ? size / 2 : 0;
    if (Ctrl_IsControl(u) && g_view && (g_view->displayFlags & kDisplayControlMarks))
        return Ctrl_NameWidth(text + index, size);
    return g_modelLayout->charWidth(para, index);
}

HString Ctrl_MarkText(const HChar* unit) {
    if (unit[0] == kCtrlHiddenComment) {
        const auto* comment = Ctrl_DataAs<CommentBlock>(unit);
        const Paragraph* text = comment ? comment->text : nullptr;
        // Paragraphs form a ring, so a next pointer back to itself means a single paragraph; its
        // length of 1 is then just the end mark, and the comment counts as empty.
        const bool hasContent = text && (text->next != text || text->length > 1);
        if (hasContent && (comment->values[0] & kCommentShown)) return HString(1, kCommentMark);
        return {};
    }
    // A field is marked with the first character of its name, provided it has a name and bit 0x1
    // of its flags is set.
    if (unit[0] == kCtrlField)
        if (const FieldObj* f = Ctrl_DataAs<FieldObj>(unit);
            f && !f->name.empty() && (f->flags & 0x1))
            return f->name.substr(0, 1);
    return {};
}

HString Ctrl_EquationText(const HChar* unit) {
    if (unit[0] != kCtrlMailMerge) return {};
    return u"{{ " + Ctrl_MergeName(unit) + u" }";
}
