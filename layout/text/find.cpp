#include "layout/text/find.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "layout/edit/block.h"
#include "layout/edit/caret.h"
#include "layout/text/box_glyphs.h"
#include "layout/text/char_advance.h"
#include "layout/text/column_geometry.h"
#include "layout/text/line_break.h"
#include "layout/text/line_positions.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/ctrl_handle.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/object_link.h"
#include "model/objects/float_obj.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/ui/message_box.h"

FindState g_find;

namespace {

constexpr int kResNoMoreMatches = RES_TEXT(9452);
constexpr int kResNotFound = RES_TEXT(9453);
constexpr int kResReplacedTitle = RES_TEXT(5834);
constexpr int kResReplacedCount = RES_TEXT(5835);

constexpr HChar kSoftHyphen = kCtrlHyphen;
constexpr std::uint16_t kMaskFold = 0xFFDF;
constexpr std::uint16_t kMaskExact = 0xFFFF;
constexpr std::uint16_t kMaskAny = 0;
constexpr std::uint16_t kParaEndWithBreak = 269;

// Particle pairs: the form after a final consonant, then after a vowel.
struct ParticlePair {
    HChar afterConsonant;
    HChar afterVowel;
};
constexpr ParticlePair kParticles[] = {
    {0xB765, 0x9365},  // eun / neun
    {0xB769, 0x9F69},  // eul / reul
    {0xB7A1, 0x8861},  // i / ga
    {0x89C1, 0xB5C1},  // gwa / wa
};

// An inner text a search looks into: a cell of a box, a drawing's text, a
// caption, a note, a header or footer, a hidden comment. Type -1 stands for the current
// text itself.
struct Inner {
    std::int32_t type = -1;  // the sub-edit type it is entered with
    CtrlHandle ctrl = 0;
    std::int32_t cell = -1;
    void* shape = nullptr;
    Paragraph* head = nullptr;
};

// A match: where it lies, and for a match inside an inner text that the
// search passed, that text and where its control stands.
struct Hit {
    Paragraph* para = nullptr;
    std::int32_t index = 0;
    std::int32_t length = 0;
    Inner inner;
    TextPos anchor;
    std::int32_t fieldOffset = -1;  // a match inside a field's text
};

struct LastMatch {
    bool valid = false;
    const Paragraph* head = nullptr;
    std::int32_t paraNumber = 0;
    std::int32_t index = 0;
    std::int32_t length = 0;
    std::int32_t kind = 0;
    std::int32_t fieldOffset = -1;
};

// Where the search goes on inside a field's text after a match there.
struct FieldResume {
    const Paragraph* para = nullptr;
    std::int32_t index = 0;
    std::int32_t offset = 0;
};

struct Region {
    bool active = false;
    TextPos start;
    TextPos end;
};

struct Compiled {
    std::int32_t patternLength = 0;
    std::int32_t replacementLength = 0;
    std::int32_t occurrence = 1;
    bool foundAny = false;
    CharShapeChange findChange;
    CharShapeChange replaceChange;
    std::uint32_t findFlags = 0;
    std::uint32_t replaceFlags = 0;
    bool shapeCondition = false;
    bool replaceShape = false;
    std::int32_t styleIndex = -1;
    std::uint16_t mask[kFindTextUnits] = {};
    int lastOp = -1;
    LastMatch last;
    std::int32_t replaceCount = 0;
    Region region;
    FieldResume resume;
    std::int32_t lastDirection = kFindForward;
};

Compiled g_compiled;

bool backward() {
    return g_find.direction == kFindBackward;
}

std::int32_t unitLength(HChar unit) {
    return unit == 0 ? 1 : Ctrl_UnitLength(unit);
}

// ---- Matching ---------------------------------------------------------------------------

bool unitsEqual(HChar text, HChar pattern, std::uint16_t mask) {
    if (mask == kMaskAny) return true;
    if (mask == kMaskFold) return Find_FoldCase(text) == Find_FoldCase(pattern);
    return text == pattern;
}

// The first unit test, a cheap filter before the full comparison. Under
// case folding it folds too: the mask alone would let two Korean syllables
// one bit apart through, and keep a full-width capital from its small form.
bool firstUnitPasses(HChar unit) {
    const std::uint16_t mask = g_compiled.mask[0];
    if (mask == kMaskFold) return Find_FoldCase(unit) == Find_FoldCase(g_find.pattern[0]);
    return ((unit ^ g_find.pattern[0]) & mask) == 0;
}

bool shapeMatches(const Paragraph* para, std::int32_t from, std::int32_t to) {
    if (!g_compiled.shapeCondition) return true;
    const HChar* text = Para_Text(para);
    for (std::int32_t i = from; i < to; i += unitLength(text[i]))
        if (!Ctrl_IsControl(text[i]) &&
            !CharShape_MatchCriteria(para, i, g_compiled.findFlags, g_compiled.findChange))
            return false;
    return true;
}

// ---- Testing a position by kind ---------------------------------------------------------------

std::int32_t controlMatch(const Paragraph* para, std::int32_t index) {
    const HChar* text = Para_Text(para);
    const HChar unit = text[index];
    if (!Ctrl_IsControl(unit)) return 0;
    const std::uint16_t sought = g_find.ctrlCode;
    const std::int32_t length = unitLength(unit);
    if (sought == 0) return unit != kCtrlParaEnd && unit != kCtrlTab ? length : 0;
    if (unit == kCtrlParaEnd) {
        const std::uint16_t shown = para->breakFlags ? kParaEndWithBreak : kCtrlParaEnd;
        return sought == shown || sought == kCtrlParaEnd ? length : 0;
    }
    return Ctrl_DisplayKey(text + index) == sought ? length : 0;
}

std::int32_t matchHere(const Paragraph* para, std::int32_t index) {
    switch (g_find.kind) {
        case kFindText:
            return Find_MatchAt(para, index);
        case kFindControl:
            return controlMatch(para, index);
        case kFindStyle:
            return index == 0 && para->style == g_compiled.styleIndex ? 1 : 0;
        default:
            return 0;
    }
}

// ---- Walking a ring --------------------------------------------------------------------------

bool beforeRegionEnd(const Paragraph* para, std::int32_t index) {
    const Region& r = g_compiled.region;
    if (!r.active) return true;
    return Text_ComparePos(para, index, r.end.para, r.end.index) < 0;
}

bool afterRegionStart(const Paragraph* para, std::int32_t index) {
    const Region& r = g_compiled.region;
    if (!r.active) return true;
    return Text_ComparePos(para, index, r.start.para, r.start.index) >= 0;
}

// Whether the match [index, index + length) lies inside the region.
bool insideRegion(const Paragraph* para, std::int32_t index, std::int32_t length) {
    const Region& r = g_compiled.region;
    if (!r.active) return true;
    return afterRegionStart(para, index) &&
           Text_ComparePos(para, index + length, r.end.para, r.end.index) <= 0;
}

struct Walk {
    std::int32_t count = 1;
    bool enterInner = false;  // look into the inner texts passed (the body text only)
    bool region = false;      // the region bounds this ring
    Hit hit;
    FieldResume resume;
};

bool scanRing(Paragraph* head, Paragraph* para, std::int32_t index, Walk& walk);

// The inner texts of the control at `unit`, in the order a forward search
// meets them: a box's cells, then its caption; a drawing's texts, then its
// caption; a picture's caption; the
// text of a note or a hidden comment; a header's or footer's text only
// when headers and footers are searched.
std::vector<Inner> innerTextsOf(const HChar* unit) {
    std::vector<Inner> list;
    const HChar code = *unit;
    if (code != kCtrlBox && code != kCtrlImage && code != kCtrlHiddenComment &&
        code != kCtrlHeadFoot && code != kCtrlFootnote)
        return list;
    const std::uint32_t before = L20_GetError();
    CtrlData* data = Ctrl_Data(unit);
    if (!data) {
        L20_SetError(before);  // a control without data is only passed
        return list;
    }
    const CtrlHandle ctrl = Ctrl_HandleAt(unit);
    if (auto* obj = std::get_if<FloatObj>(data)) {
        if (code == kCtrlBox && obj->box.kind != kBoxEquation) {
            const auto n = static_cast<std::int32_t>(obj->box.cells.size());
            for (std::int32_t c = 0; c < n; ++c) {
                const TableCell& cell = obj->box.cells[static_cast<std::size_t>(c)];
                if (cell.inUse && cell.text)
                    list.push_back({kSubCell, ctrl, c, nullptr, cell.text});
            }
        }
        if (code == kCtrlImage && obj->pic.source == kPicDrawing && obj->pic.drawing)
            for (void* shape : g_modelObjects->textShapes(obj))
                if (Paragraph** ring = g_modelObjects->shapeTextHead(obj, shape); ring && *ring)
                    list.push_back({kSubDrawingText, ctrl, -1, shape, *ring});
        if (obj->text) {
            std::int32_t type = kSubFigureCaption;
            if (code == kCtrlBox)
                type = obj->box.kind == kBoxEquation ? kSubEquationCaption : kSubTableCaption;
            list.push_back({type, ctrl, -1, nullptr, obj->text});
        }
    } else if (auto* comment = std::get_if<CommentBlock>(data)) {
        if (comment->text) list.push_back({kSubComment, ctrl, -1, nullptr, comment->text});
    } else if (auto* hf = std::get_if<HeadFootBlock>(data)) {
        if (hf->text && (g_find.flags & kFindHeaders))
            list.push_back({hf->kind == 0 ? kSubHeader : kSubFooter, ctrl, -1, nullptr, hf->text});
    } else if (auto* note = std::get_if<NoteBlock>(data)) {
        if (note->text)
            list.push_back({note->kind == kNoteEndnote ? kSubEndnote : kSubFootnote, ctrl, -1,
                            nullptr, note->text});
    }
    return list;
}

// Searches the inner texts of a list from entry `first` on (back to the
// first entry backward), each from its start (from its end backward).
bool scanInnerTexts(const std::vector<Inner>& list, std::int32_t first, TextPos anchor,
                    Walk& walk) {
    const auto n = static_cast<std::int32_t>(list.size());
    const int step = backward() ? -1 : 1;
    for (std::int32_t i = first; i >= 0 && i < n; i += step) {
        const Inner& it = list[static_cast<std::size_t>(i)];
        Walk inner{walk.count, false, false, {}, {}};
        Paragraph* start = backward() ? it.head->prev : it.head;
        const std::int32_t at = backward() ? start->length - 1 : 0;
        const bool found = scanRing(it.head, start, at, inner);
        walk.count = inner.count;
        if (found) {
            walk.hit = inner.hit;
            walk.hit.inner = it;
            walk.hit.anchor = anchor;
            return true;
        }
    }
    return false;
}

bool tryInnerAt(Paragraph* para, std::int32_t index, Walk& walk) {
    if (!walk.enterInner) return false;
    const std::vector<Inner> list = innerTextsOf(Para_Text(para) + index);
    if (list.empty()) return false;
    const std::int32_t first = backward() ? static_cast<std::int32_t>(list.size()) - 1 : 0;
    return scanInnerTexts(list, first, {para, index}, walk);
}

// Whether the pattern matches a field's text at `at`.
bool fieldTextMatches(const HString& t, std::int32_t at) {
    const std::int32_t n = g_compiled.patternLength;
    const auto size = static_cast<std::int32_t>(t.size());
    if (n <= 0 || at < 0 || at + n > size) return false;
    for (std::int32_t k = 0; k < n; ++k)
        if (!unitsEqual(t[static_cast<std::size_t>(at + k)], g_find.pattern[k], g_compiled.mask[k]))
            return false;
    if (g_find.flags & kFindWholeWord) {
        if (at > 0 && Edit_IsWordChar(t[static_cast<std::size_t>(at - 1)])) return false;
        if (at + n < size && Edit_IsWordChar(t[static_cast<std::size_t>(at + n)])) return false;
    }
    return true;
}

// The text of the field at (para, index) that a search looks into; null
// for kinds whose text stands between their units.
const HString* fieldText(const Paragraph* para, std::int32_t index) {
    const HChar* unit = Para_Text(para) + index;
    if (*unit != kCtrlField) return nullptr;
    const std::uint32_t before = L20_GetError();
    const HString* t = Field_SearchText(unit);
    if (!t) L20_SetError(before);
    return t;
}

// The offset of the next match in the field's text from `from` on (back
// from it backward), or -1.
std::int32_t fieldMatch(const Paragraph* para, std::int32_t index, std::int32_t from) {
    const HString* t = fieldText(para, index);
    if (!t) return -1;
    if (g_compiled.shapeCondition &&
        !CharShape_MatchCriteria(para, index, g_compiled.findFlags, g_compiled.findChange))
        return -1;
    const auto size = static_cast<std::int32_t>(t->size());
    if (backward()) {
        for (std::int32_t at = std::min(from, size - 1); at >= 0; --at)
            if (fieldTextMatches(*t, at)) return at;
    } else {
        for (std::int32_t at = std::max(from, 0); at < size; ++at)
            if (fieldTextMatches(*t, at)) return at;
    }
    return -1;
}

// Tests each position of the ring from (para, index) to its end (its
// start backward). 1 with walk.hit set when the count-th match is found.
bool scanRing(Paragraph* head, Paragraph* para, std::int32_t index, Walk& walk) {
    const bool back = backward();
    while (para) {
        const HChar* text = Para_Text(para);
        const std::int32_t end = para->length;
        while (index >= 0 && index < end) {
            if (walk.region &&
                (back ? !afterRegionStart(para, index) : !beforeRegionEnd(para, index)))
                return false;
            if (g_find.kind == kFindText && text[index] == kCtrlField) {
                const bool resuming = walk.resume.para == para && walk.resume.index == index;
                std::int32_t from = back ? INT32_MAX : 0;
                if (resuming) from = walk.resume.offset;
                for (std::int32_t at = fieldMatch(para, index, from); at >= 0;
                     at = fieldMatch(para, index, back ? at - 1 : at + 1)) {
                    const std::int32_t length = unitLength(kCtrlField);
                    if (walk.region && !insideRegion(para, index, length)) break;
                    if (--walk.count <= 0) {
                        walk.hit = Hit{para, index, length, {}, {}, at};
                        return true;
                    }
                }
            } else if (const std::int32_t length = matchHere(para, index);
                       length > 0 && (!walk.region || insideRegion(para, index, length))) {
                if (--walk.count <= 0) {
                    walk.hit = Hit{para, index, length, {}, {}, -1};
                    return true;
                }
            }
            if (tryInnerAt(para, index, walk)) return true;
            if (back) {
                if (index == 0) break;
                index = Layout_PrevCharIndex(text, index);
            } else {
                index += unitLength(text[index]);
            }
        }
        if (back) {
            if (para == head) return false;
            para = para->prev;
            index = para->length - 1;
        } else {
            if (para->next == head) return false;
            para = para->next;
            index = 0;
        }
    }
    return false;
}

// ---- The current text and the control it belongs to -----------------------------------------

constexpr std::uint32_t kInnerTextCodes = Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) |
                                          Ctrl_Bit(kCtrlHiddenComment) | Ctrl_Bit(kCtrlHeadFoot) |
                                          Ctrl_Bit(kCtrlFootnote);

// Where the control owning an inner text stands in the body text.
bool findCtrlInBody(CtrlHandle ctrl, TextPos* at) {
    if (!ctrl) return false;
    Paragraph* head = g_docInfo->body;
    Paragraph* p = head;
    do {
        if (p->ctrlBits & kInnerTextCodes) {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = 0; i < p->length; i += unitLength(text[i]))
                if (text[i] < 32 && (kInnerTextCodes & Ctrl_Bit(text[i])) &&
                    Ctrl_HandleAt(text + i) == ctrl) {
                    *at = {p, i};
                    return true;
                }
        }
        p = p->next;
    } while (p != head);
    return false;
}

// The current inner text, entered straight from the body: where its
// control stands, the control's inner texts and which of them is current
// (-1 when none is: a header or footer that the search does not visit).
struct Outer {
    TextPos anchor;
    std::vector<Inner> list;
    std::int32_t current = -1;
};

bool currentOuter(Outer* o) {
    if (Doc_SubEditDepth() != 1) return false;
    if (!findCtrlInBody(g_edit->editCtrl, &o->anchor)) return false;
    o->list = innerTextsOf(Para_Text(o->anchor.para) + o->anchor.index);
    const bool cell = g_edit->textKind == kTextCell;
    const std::int32_t type = cell ? kSubCell : g_edit->subEditType;
    for (std::size_t i = 0; i < o->list.size(); ++i) {
        const Inner& it = o->list[i];
        if (it.type != type) continue;
        if (cell && it.cell != g_curObj->cell) continue;
        if (type == kSubDrawingText && it.shape != g_curObj->shape) continue;
        o->current = static_cast<std::int32_t>(i);
        break;
    }
    return true;
}

// ---- Showing a match -------------------------------------------------------------------------

void recordMatch(const Hit& hit) {
    LastMatch& m = g_compiled.last;
    m.valid = true;
    m.head = Edit_TextFirst();
    m.paraNumber = hit.para->number;
    m.index = hit.index;
    m.length = hit.length;
    m.kind = g_find.kind;
    m.fieldOffset = hit.fieldOffset;
}

// Puts the caret on the match, entering the inner text that holds it: a
// cell through the table, any other inner text from its control.
bool placeCaret(const Hit& hit) {
    if (hit.inner.type == kSubCell) {
        Doc_EnsureBodyText();
        FloatObj* box = CtrlData_Obj(hit.inner.ctrl);
        if (!box || hit.inner.cell >= static_cast<std::int32_t>(box->box.cells.size()))
            return false;
        const TableCell& cell = box->box.cells[static_cast<std::size_t>(hit.inner.cell)];
        if (!g_layoutObjects->enterCellAt(box, cell.x, cell.y)) return false;
        if (Edit_TextFirst() != cell.text) return false;
    } else if (hit.inner.type >= 0) {
        Doc_EnsureBodyText();
        Caret_DoSetPos(hit.anchor.para, hit.anchor.index);
        if (!Doc_SubEditSwitch(hit.inner.type, hit.inner.ctrl, hit.inner.shape, 0)) return false;
        if (Edit_TextFirst() != hit.inner.head) return false;
    }
    Caret_DoSetPos(hit.para, hit.index);
    return true;
}

void selectMatch(const Hit& hit) {
    recordMatch(hit);
    g_compiled.foundAny = true;
    if (g_find.kind != kFindText) return;
    Block_Begin(kBlockLinear, hit.para, hit.index, kBlockKeepCaret);
    Block_Extend(hit.para, hit.index + hit.length, kBlockKeepCaret);
    // Inside a block the user marked the match is where the user looks.
    if (g_find.flags & kFindInBlock) return;
    g_view->scrollRequest |= backward() ? kScrollAvoidCover : kScrollAddOnCover;
}

void notFound() {
    const int text = g_compiled.foundAny ? kResNoMoreMatches : kResNotFound;
    std::string message = L20_LoadResString(L20_CurrentResModule(), text);
    if (message.empty())
        message = g_compiled.foundAny ? "No more matches were found." : "The text was not found.";
    L20_SetErrorStr(kErrNotFound, message);
}

// ---- The search loop -------------------------------------------------------------------------

// The caret on a match found; 0 when it stands there, 1 when the text
// holding it could not be entered.
std::int32_t show(const Hit& hit) {
    if (!placeCaret(hit)) return 1;
    recordMatch(hit);
    return 0;
}

// Searches from the caret for the count-th match; the caret stands on it
// when found. Answers the count left (0 or less when found).
// With `skipText` the current text is done (the caret stepped off its
// start backward) and the search goes on in the texts around it.
std::int32_t search(std::int32_t count, bool skipText = false) {
    Walk walk{count, Doc_InBodyText() != 0, g_compiled.region.active, {}, {}};
    walk.resume = std::exchange(g_compiled.resume, FieldResume{});
    Paragraph* head = Edit_TextFirst();
    if (!skipText && scanRing(head, g_caret->para, g_caret->index, walk)) return show(walk.hit);
    walk.resume = {};
    // In an inner text: the control's next inner texts, then the body
    // around the control.
    Outer outer;
    if (g_compiled.region.active || !currentOuter(&outer)) return walk.count;
    const std::int32_t step = backward() ? -1 : 1;
    if (outer.current >= 0 && scanInnerTexts(outer.list, outer.current + step, outer.anchor, walk))
        return show(walk.hit);
    walk.enterInner = true;
    Paragraph* body = g_docInfo->body;
    const TextPos at = outer.anchor;
    bool found = false;
    if (backward()) {
        if (at.index > 0)
            found =
                scanRing(body, at.para, Layout_PrevCharIndex(Para_Text(at.para), at.index), walk);
        else if (at.para != body)
            found = scanRing(body, at.para->prev, at.para->prev->length - 1, walk);
    } else {
        found = scanRing(body, at.para, at.index + unitLength(Para_Text(at.para)[at.index]), walk);
    }
    if (!found) return walk.count;
    if (walk.hit.inner.type < 0) Doc_EnsureBodyText();
    return show(walk.hit);
}

bool caretOnLastMatch() {
    const LastMatch& m = g_compiled.last;
    if (!m.valid || !g_caret || !g_caret->para) return false;
    if (m.head != Edit_TextFirst() || m.kind != g_find.kind) return false;
    if (g_caret->para->number != m.paraNumber || g_caret->index != m.index) return false;
    // The text may have changed under the position since.
    if (m.kind == kFindText) {
        if (m.fieldOffset >= 0) {
            const HString* t = fieldText(g_caret->para, g_caret->index);
            if (!t || !fieldTextMatches(*t, m.fieldOffset)) return false;
        } else if (Find_MatchAt(g_caret->para, g_caret->index) != m.length) {
            return false;
        }
    }
    if (Block_HasTextBlock()) {
        TextPos start, end;
        if (!Doc_BlockRange(&start, &end)) return false;
        return start.para == g_caret->para && start.index == m.index && end.para == start.para &&
               end.index == m.index + m.length;
    }
    return true;
}

// The units a match took: in a field's text the pattern's length, else
// the match's own.
std::int32_t matchedLength() {
    const LastMatch& m = g_compiled.last;
    return m.fieldOffset >= 0 ? g_compiled.patternLength : m.length;
}

// Moves the caret past the current match; false when the region or the
// text ends. Past a match inside a field's text the caret stays on the
// field and the search goes on in its text.
bool stepPast(std::int32_t n) {
    Paragraph* para = g_caret->para;
    std::int32_t index = g_caret->index;
    const LastMatch& m = g_compiled.last;
    if (m.valid && m.fieldOffset >= 0 && para->number == m.paraNumber && index == m.index) {
        g_compiled.resume = {para, index,
                             backward() ? m.fieldOffset - 1 : m.fieldOffset + std::max(n, 1)};
        return true;
    }
    if (backward()) {
        if (index > 0) {
            index = Layout_PrevCharIndex(Para_Text(para), index);
        } else {
            if (para == Edit_TextFirst()) return false;
            para = para->prev;
            index = para->length - 1;
        }
        if (g_compiled.region.active && !afterRegionStart(para, index)) return false;
    } else {
        index = std::min(index + std::max(n, 1), para->length - 1);
        if (g_compiled.region.active && !beforeRegionEnd(para, index)) return false;
    }
    Caret_DoSetPos(para, index);
    return true;
}

// ---- Replacing -------------------------------------------------------------------------------

// Replaces the match inside a field's text.
bool replaceInField() {
    Paragraph* para = g_caret->para;
    const std::int32_t index = g_caret->index;
    FieldObj* field = Field_Object(Para_Text(para) + index);
    const std::int32_t at = g_compiled.last.fieldOffset;
    if (!field || at < 0 || !fieldTextMatches(field->text, at)) return false;
    field->text.replace(static_cast<std::size_t>(at),
                        static_cast<std::size_t>(g_compiled.patternLength), g_find.replacement,
                        static_cast<std::size_t>(g_compiled.replacementLength));
    LayoutText_ReflowPara(para, Layout_LineOfIndex(para, index));
    Edit_SetModified();
    Caret_DoSetPos(para, index);
    return true;
}

bool replaceAtCaret() {
    Block_End(kBlockKeepCaret);
    if (g_compiled.last.fieldOffset >= 0) return replaceInField();
    Paragraph* para = g_caret->para;
    const std::int32_t index = g_caret->index;
    const std::int32_t oldLength = g_compiled.last.length;
    const std::int32_t newLength = g_compiled.replacementLength;
    const std::int32_t lengthBefore = para->length;
    const std::int32_t firstShape = Para_CharShapeAt(para, index);
    if (!Text_ReplaceRange(para, index, index + oldLength, g_find.replacement, newLength))
        return false;
    const std::int32_t grown = para->length - lengthBefore;
    // The new text takes the shape of the first unit it replaced.
    for (std::int32_t i = index; i < index + oldLength + grown; i += unitLength(Para_Text(para)[i]))
        if (!Ctrl_IsControl(Para_Text(para)[i])) Para_SetCharShapeAt(para, i, firstShape);
    Para_CollapseCharShapes(para);
    if (g_find.flags & kFindFixParticle) Find_FixParticle(para, index, oldLength + grown);
    if (g_compiled.replaceShape) {
        // A shape array may come into being: the block moves.
        for (std::int32_t i = index; i < index + oldLength + grown;
             i += unitLength(Para_Text(para)[i]))
            if (!Ctrl_IsControl(Para_Text(para)[i]))
                CharShape_ApplyAtChar(para, i, g_compiled.replaceChange);
    }
    Region& r = g_compiled.region;
    if (r.active && r.end.para == para && r.end.index > index) r.end.index += grown;
    g_compiled.last.length = oldLength + grown;
    Caret_DoSetPos(para, index);
    return true;
}

void reportCount(std::int32_t n) {
    std::string title = L20_LoadResString(L20_CurrentResModule(), kResReplacedTitle);
    std::string text = L20_LoadResString(L20_CurrentResModule(), kResReplacedCount);
    if (text.empty()) text = "%d replaced.";
    if (const auto at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(n));
    MessageBoxRequest request;
    request.buttonCount = 1;
    L20_MessageBox(nullptr, text.c_str(), title.c_str(), MB_ICONINFORMATION, &request);
}

}  // namespace

// ---- Fields --------------------------------------------------------------------------------

std::int32_t Find_FieldLength(const HChar (&field)[kFindTextUnits]) {
    std::int32_t n = 0;
    while (n < kFindTextUnits - 1 && field[n] != 0) ++n;
    return n;
}

void Find_SetField(HChar (&field)[kFindTextUnits], const HChar* text, std::int32_t max) {
    std::int32_t n = 0;
    const std::int32_t limit = std::min(max, kFindTextUnits - 1);
    if (text)
        while (n < limit && text[n] != 0) {
            field[n] = text[n];
            ++n;
        }
    std::fill(field + n, field + kFindTextUnits, HChar{0});
}

void Find_SetField(HChar (&field)[kFindTextUnits], HStringView text) {
    Find_SetField(field, text.data(), static_cast<std::int32_t>(text.size()));
}

// ---- Matching rules ---------------------------------------------------------------------------

HChar Find_FoldCase(HChar unit) {
    if (unit >= 'A' && unit <= 'Z') return static_cast<HChar>(unit + 0x20);
    constexpr HChar kWideUpperA = 0x34E1, kWideUpperZ = 0x34FA;
    if (unit >= kWideUpperA && unit <= kWideUpperZ) return static_cast<HChar>(unit + 0x20);
    return unit;
}

std::int32_t Find_MatchAt(const Paragraph* para, std::int32_t index) {
    const std::int32_t n = g_compiled.patternLength;
    if (n <= 0 || index < 0 || index >= para->length - 1) return 0;
    const HChar* text = Para_Text(para);
    const std::int32_t last = para->length - 1;  // the paragraph end
    if (!firstUnitPasses(text[index])) return 0;
    std::int32_t at = index;
    for (std::int32_t k = 0; k < n; ++k) {
        while (k > 0 && at < last && text[at] == kSoftHyphen) at += unitLength(kSoftHyphen);
        if (at >= last || Ctrl_IsControl(text[at])) return 0;
        if (!unitsEqual(text[at], g_find.pattern[k], g_compiled.mask[k])) return 0;
        ++at;
    }
    if (g_find.flags & kFindWholeWord) {
        if (index > 0 && Edit_IsWordChar(text[index - 1])) return 0;
        if (at < last && Edit_IsWordChar(text[at])) return 0;
    }
    if (!shapeMatches(para, index, at)) return 0;
    return at - index;
}

int Find_EndsInVowel(HChar unit) {
    if (unit >= 0x8000) return (unit & 0x1F) == 1 ? 1 : 0;
    auto digit = [](int d) { return d == 2 || d == 4 || d == 5 || d == 9 ? 1 : 0; };
    if (unit >= '0' && unit <= '9') return digit(unit - '0');
    if (unit >= 0x34D0 && unit <= 0x34D9) return digit(unit - 0x34D0);
    const bool romanRow = (unit >= 0x36E7 && unit <= 0x36EF) || (unit >= 0x3747 && unit <= 0x374F);
    if (romanRow) {
        constexpr int kByLow[16] = {-1, -1, -1, -1, -1, -1, -1, 0, 1, 0, 0, -1, -1, -1, -1, 0};
        return kByLow[unit & 0xF];
    }
    return -1;
}

int Find_FixParticle(Paragraph* para, std::int32_t index, std::int32_t length) {
    if (length <= 0) return 0;
    HChar* text = Para_Text(para);
    // The last character of the replaced text.
    std::int32_t lastChar = -1;
    for (std::int32_t i = index; i < index + length; i += unitLength(text[i]))
        if (!Ctrl_IsControl(text[i])) lastChar = i;
    if (lastChar < 0) return 0;
    const int vowel = Find_EndsInVowel(text[lastChar]);
    if (vowel < 0) return 0;
    const std::int32_t at = index + length;
    if (at + 1 >= para->length) return 0;
    if (text[at + 1] >= 33) return 0;
    for (const ParticlePair& pair : kParticles) {
        const HChar wrong = vowel ? pair.afterConsonant : pair.afterVowel;
        const HChar right = vowel ? pair.afterVowel : pair.afterConsonant;
        if (text[at] == wrong) {
            text[at] = right;
            return 1;
        }
    }
    return 0;
}

// ---- Compiling and running ------------------------------------------------------------------

void Find_Compile(const FindState& state) {
    if (&state != &g_find) g_find = state;
    // Texts from outside are cut to their fields.
    g_find.pattern[kFindTextUnits - 1] = 0;
    g_find.replacement[kFindTextUnits - 1] = 0;
    g_find.styleName[sizeof g_find.styleName - 1] = 0;
    Compiled& c = g_compiled;
    c.patternLength = Find_FieldLength(g_find.pattern);
    c.replacementLength = Find_FieldLength(g_find.replacement);
    c.occurrence = std::max(g_find.occurrence, 1);
    for (std::int32_t k = 0; k < kFindTextUnits; ++k) {
        std::uint16_t mask = g_find.flags & kFindMatchCase ? kMaskExact : kMaskFold;
        if ((g_find.flags & kFindWildcard) && g_find.pattern[k] == '?') mask = kMaskAny;
        c.mask[k] = mask;
    }
    CharShape_DialogToChange(g_find.findShape, &c.findChange);
    // As a condition every given attribute counts, set or clear.
    c.findChange.clearBits |= c.findChange.setBits;
    c.findFlags = CharShape_ChangeFlags(c.findChange);
    c.shapeCondition = !CharShape_ChangeIsEmpty(g_find.findShape);
    CharShape_DialogToChange(g_find.replaceShape, &c.replaceChange);
    c.replaceFlags = CharShape_ChangeFlags(c.replaceChange);
    c.replaceShape = !CharShape_ChangeIsEmpty(g_find.replaceShape);
}

void Find_Prepare() {
    if (!g_curDoc) return;
    Compiled& c = g_compiled;
    const bool onMatch = caretOnLastMatch();
    if (onMatch && c.lastDirection == g_find.direction) return;
    c.lastDirection = g_find.direction;
    c.region = {};
    // The whole text is searched forward from its top; the direction stays
    // what the user chose, for the dialog and the next search.
    if (g_find.direction == kFindWholeText) {
        Block_ClearAll(0);
        Doc_EnsureBodyText();
        Caret_DoSetPos(Edit_TextFirst(), 0);
        return;
    }
    // A block that is only the last match selected bounds nothing.
    if (Block_HasTextBlock() && g_find.kind == kFindText && !onMatch) {
        TextPos start, end;
        if (Doc_BlockRange(&start, &end)) {
            c.region = {true, start, end};
            const TextPos at = backward() ? end : start;
            Caret_DoSetPos(at.para, at.index);
        }
    }
}

bool Find_CaretOnLastMatch() {
    return caretOnLastMatch();
}

int Find_LastOp() {
    return g_compiled.lastOp;
}

std::int32_t Find_LastReplaceCount() {
    return g_compiled.replaceCount;
}

namespace {

bool lookUpStyle() {
    g_compiled.styleIndex = -1;
    if (g_find.kind != kFindStyle) return true;
    const std::int32_t index = Style_FindByName(g_find.styleName);
    if (index < 0) return false;
    g_compiled.styleIndex = index;
    return true;
}

// Past the start of an inner text backward the search goes on around it;
// in the body, or inside a region, there is nothing left.
bool textEndsHere() {
    return g_compiled.region.active || Doc_SubEditDepth() != 1;
}

int findOnce(bool skipText = false) {
    Block_End(kBlockKeepCaret);
    if (!skipText && caretOnLastMatch() && !stepPast(matchedLength())) {
        if (textEndsHere()) {
            notFound();
            return 0;
        }
        skipText = true;
    }
    const std::int32_t count = g_find.kind == kFindText ? g_compiled.occurrence : 1;
    if (search(count, skipText) > 0) {
        notFound();
        return 0;
    }
    Hit hit{
        g_caret->para, g_caret->index, g_compiled.last.length, {}, {}, g_compiled.last.fieldOffset};
    selectMatch(hit);
    return 1;
}

}  // namespace

int Find_Run(int op) {
    if (!g_curDoc) return 0;
    Compiled& c = g_compiled;
    if (g_find.kind == kFindText && c.patternLength == 0) return 0;
    if (!lookUpStyle()) return 0;
    if (!caretOnLastMatch()) c.foundAny = false;
    c.lastOp = op;
    if (op == kOpReplaceAll) return Find_ReplaceAll(false) > 0 ? 1 : 0;
    if (op == kOpReplace && g_find.kind == kFindText && caretOnLastMatch()) {
        if (!replaceAtCaret()) return 0;
        c.last.valid = true;
        c.last.paraNumber = g_caret->para->number;
        c.last.index = g_caret->index;
        c.last.length = c.replacementLength;
        const bool stepped = stepPast(c.replacementLength);
        c.last.valid = false;
        if (!stepped) {
            if (textEndsHere()) {
                notFound();
                return 0;
            }
            return findOnce(true);
        }
    }
    return findOnce();
}

std::int32_t Find_ReplaceAll(bool quiet) {
    Compiled& c = g_compiled;
    c.replaceCount = 0;
    if (!g_curDoc || g_find.kind != kFindText || c.patternLength == 0) return 0;
    Block_End(kBlockKeepCaret);
    c.last.valid = false;
    L20_BusyBegin(1);
    bool skipText = false;
    while (search(1, skipText) <= 0) {
        if (!replaceAtCaret()) break;
        ++c.replaceCount;
        if (!L20_BusyStep(1)) break;  // cancelled: what was done stays
        skipText = !stepPast(c.replacementLength);
        if (skipText && textEndsHere()) break;
    }
    L20_BusyEnd();
    c.last.valid = false;
    if (c.replaceCount > 0 && L20_GetError() == kErrCancelled) L20_SetError(0);
    if (c.replaceCount > 0) {
        if (L20_GetError() == kErrNotFound) L20_SetError(0);
        if (!quiet) reportCount(c.replaceCount);
    } else if (L20_GetError() == 0) {
        notFound();
    }
    return c.replaceCount;
}

// ---- Searches from outside -------------------------------------------------------------------

int Find_StartText(HStringView text, bool withHeaders) {
    if (!g_curDoc) return 0;
    FindState state;
    state.kind = kFindText;
    Find_SetField(state.pattern, text);
    state.flags = withHeaders ? std::uint32_t{kFindHeaders} : 0u;
    Find_Compile(state);
    g_compiled.region = {};
    g_compiled.last.valid = false;
    Block_ClearAll(0);
    Doc_EnsureBodyText();
    Caret_DoSetPos(Edit_TextFirst(), 0);
    const int found = Find_Run(kOpFind);
    if (!found && L20_GetError() == kErrNotFound) L20_SetError(0);
    return found;
}

// ---- Find and highlight ---------------------------------------------------------------------

namespace {

constexpr std::int32_t kHighlightColor = 7;  // white
constexpr std::int32_t kFullShade = 100;

CharShapeChange highlightChange(const HighlightRecord& r) {
    CharShapeDlgData rec;
    std::int32_t shadeColor = 0, color = kHighlightColor, shade = kFullShade;
    if (r.remove) {
        // Taking the highlight off: no shade, the automatic colour.
        color = 0;
        shade = 0;
    } else if (!r.defaultHighlight) {
        shadeColor = r.shadeColor;
        color = r.color;
        shade = r.shade == 0 ? kFullShade : r.shade;
    }
    rec.fields[kCdShadeColour] = shadeColor;
    rec.fields[kCdColour] = color;
    rec.fields[kCdShade] = shade;
    rec.given[kCdShadeColour] = rec.given[kCdColour] = rec.given[kCdShade] = 1;
    CharShapeChange change;
    CharShape_DialogToChange(rec, &change);
    return change;
}

}  // namespace

std::int32_t Find_Highlight(HighlightRecord* record) {
    if (!record || !g_curDoc) return 0;
    record->count = 0;
    const FindState saved = g_find;
    const std::int32_t savedState = g_docInfo->saved;
    FindState state;
    state.kind = kFindText;
    Find_SetField(state.pattern, record->text, kFindTextUnits);
    state.flags = record->flags & (kFindWholeWord | kFindMatchCase | kFindWildcard | kFindHeaders);
    Find_Compile(state);
    if (g_compiled.patternLength > 0) {
        const CharShapeChange change = highlightChange(*record);
        Block_ClearAll(0);
        Doc_EnsureBodyText();
        Caret_DoSetPos(Edit_TextFirst(), 0);
        g_compiled.region = {};
        g_compiled.last.valid = false;
        bool skipText = false;
        while (search(1, skipText) <= 0) {
            Paragraph* para = g_caret->para;
            const std::int32_t at = g_caret->index;
            const std::int32_t length = g_compiled.last.length;
            // A shape array may come into being: the block moves.
            if (g_compiled.last.fieldOffset >= 0) {
                CharShape_ApplyAtChar(para, at, change);  // the field shows its text in its shape
            } else {
                for (std::int32_t i = at; i < at + length; i += unitLength(Para_Text(para)[i]))
                    if (!Ctrl_IsControl(Para_Text(para)[i])) CharShape_ApplyAtChar(para, i, change);
            }
            Para_CollapseCharShapes(para);
            LayoutText_ReflowPara(para, Layout_LineOfIndex(para, at));
            ++record->count;
            skipText = !stepPast(matchedLength());
            if (skipText && textEndsHere()) break;
        }
        if (L20_GetError() == kErrNotFound) L20_SetError(0);
        Doc_EnsureBodyText();
        Caret_DoSetPos(Edit_TextFirst(), 0);
    }
    g_docInfo->saved = savedState;
    g_find = saved;
    Find_Compile(g_find);
    return record->count;
}

// ---- Go to -----------------------------------------------------------------------------------

int Caret_GoToPage(std::int32_t n) {
    if (!g_curDoc) return 0;
    n = std::max(n, 0);
    if (n >= Layout_PageCount() && !Layout_PaginateTo(n, Interruptible::kNo)) return 0;
    const PageRec* rec = Page_GetRecord(n);
    if (!rec || !rec->columns[0].firstPara) return 0;
    Paragraph* para = rec->columns[0].firstPara;
    const std::int32_t line =
        std::clamp(rec->columns[0].firstLine, 0, std::max(para->lineCount - 1, 0));
    g_view->scrollRequest |= kScrollPageTop;
    Caret_DoSetPos(para, Para_GetLine(para, line)->start);
    return 1;
}

void Find_PageRange(std::int32_t* lowest, std::int32_t* highest, std::int32_t* current) {
    *lowest = *highest = *current = 1;
    if (!g_curDoc) return;
    Layout_Paginate(-1, Interruptible::kNo);
    const std::int32_t count = Layout_PageCount();
    if (count <= 0) return;
    *lowest = *highest = Page_GetRecord(0)->pageNumber;
    for (std::int32_t p = 0; p < count; ++p) {
        const std::int32_t number = Page_GetRecord(p)->pageNumber;
        *lowest = std::min(*lowest, number);
        *highest = std::max(*highest, number);
    }
    PagePos pos{g_caret->para, g_caret->line, 0, 0};
    Layout_LocatePos(&pos);
    if (const PageRec* rec = Page_GetRecord(pos.page)) *current = rec->pageNumber;
}

int Find_GoToPageNumber(std::int32_t number) {
    if (!g_curDoc) return 0;
    Doc_EnsureBodyText();
    Layout_Paginate(-1, Interruptible::kNo);
    const std::int32_t count = Layout_PageCount();
    for (std::int32_t p = 0; p < count; ++p)
        if (Page_GetRecord(p)->pageNumber == number) return Caret_GoToPage(p);
    return 0;
}

void Find_LineInfo(std::int32_t* total, std::int32_t* current) {
    *total = *current = 1;
    if (!g_curDoc) return;
    Paragraph* head = Edit_TextFirst();
    std::int32_t n = 0;
    Paragraph* p = head;
    do {
        if (p == g_caret->para) *current = n + g_caret->line + 1;
        n += std::max(p->lineCount, 1);
        p = p->next;
    } while (p != head);
    *total = std::max(n, 1);
}

int Find_GoToLine(std::int32_t n) {
    if (!g_curDoc || n < 1 || !g_docInfo->body) return 0;
    // Lines are the body's, as the dialog counts them and as pages are,
    // wherever the caret stands; a line the body lacks leaves it there.
    Paragraph* head = g_docInfo->body;
    Paragraph* p = head;
    std::int32_t left = n - 1;
    do {
        const std::int32_t lines = std::max(p->lineCount, 1);
        if (left < lines) {
            Doc_EnsureBodyText();
            g_view->scrollRequest |= kScrollCentre;
            Caret_DoSetPos(p, p->lineCount > 0 ? Para_GetLine(p, left)->start : 0);
            return 1;
        }
        left -= lines;
        p = p->next;
    } while (p != head);
    return 0;
}

int Find_GoTo(const GotoRecord& record) {
    switch (record.kind) {
        case kGotoPage:
            return Find_GoToPageNumber(record.page);
        case kGotoLine:
            return Find_GoToLine(record.line);
        case kGotoControl:
        case kGotoAnyControl:
        case kGotoStyle: {
            const FindState saved = g_find;
            FindState state;
            state.flags = static_cast<std::uint32_t>(record.flags) & kFindHeaders;
            if (record.kind == kGotoStyle) {
                state.kind = kFindStyle;
                std::memcpy(state.styleName, record.styleName, sizeof state.styleName);
                state.styleName[sizeof state.styleName - 1] = 0;
            } else {
                state.kind = kFindControl;
                state.ctrlCode = record.kind == kGotoAnyControl ? 0 : record.ctrlKey;
            }
            Find_Compile(state);
            g_compiled.region = {};
            const int found = Find_Run(kOpFind);
            g_find = saved;
            Find_Compile(g_find);
            return found;
        }
        default:
            return 0;
    }
}
