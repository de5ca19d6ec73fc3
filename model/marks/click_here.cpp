#include "model/marks/click_here.h"

#include <algorithm>
#include <vector>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "model/text_edit.h"

namespace {

constexpr std::int32_t kUnitLen = Ctrl_UnitLength(kCtrlField);
// How far the field around the caret is looked for.
constexpr std::int32_t kAroundParas = 30;

struct SavedCaret {
    bool saved = false;
    TextPos pos;
};
SavedCaret g_saved;

void ensureData(FieldObj& f) {
    if (f.data.size() < kClickHereDataBytes) f.data.resize(kClickHereDataBytes, std::byte{0});
}

bool isClickHereUnit(const HChar* unit) {
    const FieldObj* f = Field_Object(unit);
    return f && f->kind == kFieldClickHere;
}

// The document's saved state stays as it was around a change the user did
// not make (a guide put back or taken away).
class KeepSavedState {
  public:
    KeepSavedState() : saved_(g_docInfo ? g_docInfo->saved : 1) {}
    ~KeepSavedState() {
        if (g_docInfo) g_docInfo->saved = saved_;
    }
    KeepSavedState(const KeepSavedState&) = delete;
    KeepSavedState& operator=(const KeepSavedState&) = delete;

  private:
    std::int32_t saved_;
};

bool stillInText(const TextPos& pos) {
    if (!pos.para || !g_edit || !g_edit->textHead) return false;
    Paragraph* p = g_edit->textHead;
    do {
        if (p == pos.para) return pos.index >= 0 && pos.index < p->length;
        p = p->next;
    } while (p != g_edit->textHead);
    return false;
}

}  // namespace

bool ClickHere_ShowsGuide(const FieldObj& f) {
    return !f.data.empty() && (static_cast<unsigned>(f.data[0]) & 1u) != 0;
}

void ClickHere_SetGuideBit(FieldObj& f, bool on) {
    ensureData(f);
    f.data[0] = on ? (f.data[0] | std::byte{1}) : (f.data[0] & ~std::byte{1});
}

std::uint16_t ClickHere_NameId(const FieldObj& f) {
    if (f.data.size() < 6) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned>(f.data[4]) |
                                      static_cast<unsigned>(f.data[5]) << 8);
}

void ClickHere_SetNameId(FieldObj& f, std::uint16_t id) {
    ensureData(f);
    f.data[4] = static_cast<std::byte>(id & 0xFF);
    f.data[5] = static_cast<std::byte>(id >> 8);
}

int Field_IsClickHere(Paragraph* para, std::int32_t index) {
    if (!para || index < 0 || index >= para->length) return 0;
    return isClickHereUnit(Para_Text(para) + index) ? 1 : 0;
}

int Field_IsEmptyClickHereAt(Paragraph* para, std::int32_t index) {
    if (!para || index < kUnitLen || index >= para->length) return 0;
    const HChar* text = Para_Text(para);
    // Only a field unit ending just before the index starts kUnitLen
    // before it; anything else there (a word typed into the field) would
    // be read as a control's data.
    if (text[index - 1] != kCtrlField) return 0;
    const HChar* begin = text + index - kUnitLen;
    return isClickHereUnit(begin) && Field_IsBegin(begin) && Field_IsEnd(text + index) ? 1 : 0;
}

int Field_ClickHereAround(Paragraph* para, std::int32_t index, std::int32_t paraLimit,
                          TextPos* begin) {
    if (!para) return 0;
    TextPos b;
    if (!Field_FindPairBegin(para, index, &b, paraLimit)) return 0;
    if (!isClickHereUnit(Para_Text(b.para) + b.index)) return 0;
    if (begin) *begin = b;
    return 1;
}

HChar* Field_ClickHereAtCaret(TextPos* begin) {
    if (!g_caret || !g_caret->para) return nullptr;
    TextPos b;
    if (!Field_ClickHereAround(g_caret->para, g_caret->index, kAroundParas, &b)) return nullptr;
    if (begin) *begin = b;
    return Para_Text(b.para) + b.index;
}

int Field_CreateClickHere(HStringView guide, HStringView help) {
    FieldObj f = Field_Make(kFieldClickHere, 0, {}, guide, help, {}, 0);
    ClickHere_SetGuideBit(f, true);
    return Field_InsertPair(f, {}, kPairRefresh | kPairCaretInside);
}

int Field_LeaveClickHere() {
    TextPos begin;
    HChar* unit = Field_ClickHereAtCaret(&begin);
    FieldObj* f = unit ? Field_Object(unit) : nullptr;
    if (!f || !ClickHere_ShowsGuide(*f)) return 0;
    const KeepSavedState keep;
    // The guide goes; the field stays, empty, with the caret inside.
    const int done = Field_ReplaceDisplay(0, begin.para, begin.index, 1);
    if (FieldObj* left = Field_Object(Para_Text(begin.para) + begin.index))
        ClickHere_SetGuideBit(*left, false);
    g_modelLayout->reflowPara(begin.para, 0);
    g_modelEditing->setCaret(begin.para, begin.index + kUnitLen);
    return done;
}

int Field_IsBeingEdited(Paragraph* para, std::int32_t index) {
    TextPos b;
    if (!Field_ClickHereAround(para, index, 1, &b)) return 0;
    const FieldObj* f = Field_Object(Para_Text(b.para) + b.index);
    return f && ClickHere_ShowsGuide(*f) ? 1 : 0;
}

namespace {

// The click-here field whose guide shows and which a deletion of n units
// at (para, index) cuts: an end unit in the range whose begin lies before
// it (looked for one paragraph back), else a begin unit in the range whose
// end lies after it. Its begin; false when there is none or the range
// takes whole fields only.
bool guideFieldCut(Paragraph* para, std::int32_t index, std::int32_t n, TextPos* begin) {
    const HChar* text = Para_Text(para);
    const std::int32_t to = std::min(index + n, para->length);
    std::int32_t firstLoneEnd = -1;  // an end whose begin lies before the range
    std::vector<std::int32_t> begins;  // begins whose end is not in the range yet
    for (std::int32_t i = index; i < to; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        int isBegin = 0;
        if (!Ctrl_IsControl(text[i]) || !Field_IsPaired(text + i, nullptr, &isBegin)) continue;
        if (isBegin) {
            begins.push_back(i);
        } else if (!begins.empty()) {
            begins.pop_back();
        } else if (firstLoneEnd < 0) {
            firstLoneEnd = i;
        }
    }
    const std::int32_t lastOpenBegin = begins.empty() ? -1 : begins.back();
    const auto showsGuide = [](const TextPos& b) {
        const FieldObj* f = Field_Object(Para_Text(b.para) + b.index);
        return f && f->kind == kFieldClickHere && ClickHere_ShowsGuide(*f);
    };
    TextPos b;
    if (firstLoneEnd >= 0 && Field_FindPairBegin(para, firstLoneEnd, &b, 1) && showsGuide(b)) {
        *begin = b;
        return true;
    }
    TextPos end;
    if (lastOpenBegin >= 0 && showsGuide({para, lastOpenBegin}) &&
        Field_FindPairEnd(para, lastOpenBegin + kUnitLen, &end, -1)) {
        *begin = {para, lastOpenBegin};
        return true;
    }
    return false;
}

}  // namespace

int Field_DeleteRange(std::int32_t count, int /*typing*/) {
    if (!g_caret || !g_caret->para || count <= 0) return 0;
    Paragraph* para = g_caret->para;
    if (!(para->ctrlBits & Ctrl_Bit(kCtrlField))) return 0;
    TextPos begin;
    if (!guideFieldCut(para, g_caret->index, count, &begin)) return 0;
    // The guide is not the user's text: it goes instead of the field's
    // marks, and the document stays as saved.
    {
        const KeepSavedState keep;
        if (!Field_ReplaceDisplay(0, begin.para, begin.index, 1)) return 0;
        if (FieldObj* f = Field_Object(Para_Text(begin.para) + begin.index))
            ClickHere_SetGuideBit(*f, false);
    }
    g_modelLayout->reflowPara(begin.para, 0);
    g_modelEditing->setCaret(begin.para, begin.index + kUnitLen);
    g_modelInterop->notifyFieldEvent(kFieldEventDeleted);
    return 1;
}

void Field_SaveCaret() {
    g_saved = {};
    if (!g_caret || !g_caret->para || (g_block && g_block->mode != kBlockNone)) return;
    g_saved = {true, {g_caret->para, g_caret->index}};
}

int Field_OnCaretMove(int cleanup) {
    if (!g_saved.saved) return 0;
    const TextPos was = g_saved.pos;
    g_saved = {};
    const bool moved = !g_caret || g_caret->para != was.para || g_caret->index != was.index;
    if (!(moved || cleanup) || !stillInText(was)) return 0;
    if (!Field_IsEmptyClickHereAt(was.para, was.index)) return 0;
    // Left empty: the guide comes back.
    const KeepSavedState keep;
    return Field_RefreshAt(was.para, was.index - kUnitLen);
}

void Field_ClearEditFlags() {
    if (!g_edit || !g_edit->textHead) return;
    const KeepSavedState keep;
    Field_ForEach(g_edit->textHead, kFieldClickHere, [](Paragraph*, std::int32_t, FieldObj& f) {
        return ClickHere_ShowsGuide(f) ? 2 : 0;
    });
}

void Field_RestoreGuides() {
    if (!g_edit || !g_edit->textHead) return;
    const KeepSavedState keep;
    Field_ForEach(g_edit->textHead, kFieldClickHere, [](Paragraph*, std::int32_t, FieldObj& f) {
        return ClickHere_ShowsGuide(f) ? 1 : 0;
    });
}

HString Field_HelpAtCaret() {
    TextPos begin;
    HChar* unit = Field_ClickHereAtCaret(&begin);
    const FieldObj* f = unit ? Field_Object(unit) : nullptr;
    if (!f || f->subText.empty()) return {};
    if (ClickHere_ShowsGuide(*f) || Field_IsEmptyClickHereAt(begin.para, begin.index + kUnitLen))
        return f->subText;
    return {};
}
