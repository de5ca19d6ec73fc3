// Character-shape changes: dialog records, change records, merging, and
// applying a change to the block or the caret.
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "model/attr_pool.h"
#include "model/bars_link.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/format_ranges.h"
#include "model/layout_link.h"
#include "model/shape_format.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/font_table.h"

FontTables g_fontTables;

namespace {

constexpr long kParaBusyStep = 10;
// Has to stay ascending: CharShape_NextSize takes the first larger size from the front and the
// first smaller one from the back.
constexpr std::array<std::int32_t, 7> kPresetSizes = {150, 200, 250, 300, 375, 500, 725};
constexpr std::int32_t kSizeStep = 25;
// The largest size that still grows by a step: 3174 becomes 3199, while 3175 stays.
constexpr std::int32_t kMaxSteppedSize = 3174;
// The smallest size that still shrinks: 26 becomes 1, while 25 stays, so a positive size remains
// positive.
constexpr std::int32_t kMinSteppedSize = 26;
constexpr std::int32_t kFontGrowth = 5;

// The keep mark of value v of a change record.
std::int32_t keepMarkOf(int v) {
    // Value 0 is the size, 1 to 7 are the faces, 8 to 14 the ratios, 15 to 21 the spacings, 22 and
    // 23 the colours, and 24 the shade. Size and spacing have keep marks of their own.
    if (v == 0) return kKeepSize;
    if (v >= 15 && v <= 21) return kKeepSpacing;
    return kKeepValue;
}

bool isKept(const CharShape& change, int v) {
    return CharShape_Value(change, v) == keepMarkOf(v);
}

// The attributes have no keep mark, so they are zeroed here; a change carries them in setBits and
// clearBits instead.
CharShape keepEverything() {
    CharShape s;
    for (int v = 0; v <= 24; ++v) CharShape_Value(s, v) = keepMarkOf(v);
    s.attrs = 0;
    s.reserved = 0;
    return s;
}

int valueField(int v) {
    return kCdSize + v;
}

// A shape map that works each shape out once: `map` answers the new shape
// of one, -1 when it stays.
class CachedShapeMap {
  public:
    // Only a reference to the map is kept, so the map has to outlive this object.
    explicit CachedShapeMap(const CharShapeMap& map) : map_(map) {}
    std::int32_t operator()(std::int32_t shape) {
        // The shape is entered as its own result first, so an answer of -1 leaves it unchanged. A
        // failed intern also answers -1 and looks the same here; the pending error tells them
        // apart.
        auto [it, fresh] = cache_.try_emplace(shape, shape);
        if (fresh)
            if (const std::int32_t m = map_(shape); m >= 0) it->second = m;
        return it->second;
    }

  private:
    const CharShapeMap& map_;
    std::unordered_map<std::int32_t, std::int32_t> cache_;
};

// Gives the units [from, to) of the paragraph that `selects` accepts their
// mapped shape; false when a shape could not be stored. A whole paragraph
// without a shape array keeps one uniform shape.
template <class Selects>
bool remapParaShapes(Paragraph* p, std::int32_t from, std::int32_t to, CachedShapeMap& mapped,
                     Selects selects) {
    // Without an array all units share one shape, so testing unit 0 speaks for the whole
    // paragraph. A range that stops just before the last unit counts as whole: with length 6, a
    // `to` of 5 is enough, and the last unit changes as well.
    if (from == 0 && to >= p->length - 1 && !Para_Shapes(p) && selects(p, 0)) {
        p->charShape = mapped(p->charShape);
        return true;
    }
    // The shape array is made first, so the text does not move below.
    if (!Para_EnsureShapeArray(p)) return false;
    const HChar* text = Para_Text(p);
    // Steps over a control by its full length, so it is tested and mapped at its first position
    // only. A zero unit counts as one.
    for (std::int32_t i = from; i < std::min(to, p->length);
         i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        if (!selects(p, i)) continue;
        const std::int32_t before = Para_CharShapeAt(p, i);
        const std::int32_t after = mapped(before);
        if (after != before && !Para_SetCharShapeAt(p, i, after)) return false;
    }
    // If the units have ended up with one shape, the array made above need not remain.
    Para_CollapseCharShapes(p);
    return true;
}

// The same for the characters of the ranges. The paragraphs of the
// current text are laid out again one by one; cells and drawing texts are
// laid out afterwards at their own widths.
template <class Selects>
bool remapRangeShapes(const FormatTexts& texts, CachedShapeMap& mapped, Selects selects) {
    bool ok = true;
    const bool reflowEach = texts.target == FormatTarget::kBlock;
    for (const FormatRange& r : texts.ranges) {
        Doc_ForRangeParts(r, [&](Paragraph* p, std::int32_t from, std::int32_t to) {
            if (!remapParaShapes(p, from, to, mapped, selects)) return ok = false;
            if (reflowEach) g_modelLayout->reflowPara(p, 0);
            L20_BusyStep(kParaBusyStep);
            // A pending error, such as a failed intern that the cache took for no change, ends the
            // walk here. Paragraphs already done keep their new shapes.
            return ok = L20_GetError() == 0;
        });
        if (!ok) break;
    }
    return ok;
}

bool everyUnit(const Paragraph*, std::int32_t) {
    return true;
}

// A caret shape of 0 or more is an index into the pool, and pendingShape is reloaded from it. A
// negative one means that pendingShape holds changes not yet stored, which must not be
// overwritten.
void loadPending() {
    if (g_caret->charShape >= 0) g_caret->pendingShape = *CharShape_Get(g_caret->charShape);
}

}  // namespace

void CharShape_ToDialog(const CharShape& shape, CharShapeDlgData* rec) {
    *rec = CharShapeDlgData{};
    // The three fields for all font groups are filled in but not marked as given, so
    // CharShape_FromDialog ignores them until a caller marks them. Ratio and spacing show the
    // first group's value.
    rec->fields[kCdFaceAll] = -1;
    rec->fields[kCdRatioAll] = shape.ratio[0];
    rec->fields[kCdSpacingAll] = shape.spacing[0];
    for (int v = 0; v <= 24; ++v) {
        rec->fields[valueField(v)] = CharShape_Value(shape, v);
        rec->given[valueField(v)] = 1;
        rec->common[valueField(v)] = kCommonSame;
    }
    for (int b = 0; b < kCharAttrs; ++b) {
        rec->attrValue[b] = (shape.attrs >> b) & 1;
        rec->given[kCdFields + b] = 1;
        rec->common[kCdFields + b] = kCommonSame;
    }
}

void CharShape_FromDialog(const CharShapeDlgData& rec, CharShape* out, const CharShape& base) {
    // The result is built in a copy and written last, so out may be the same object as base.
    CharShape s = base;
    if (rec.given[kCdFaceAll] && rec.fields[kCdFaceAll] >= 0) {
        std::int32_t faces[kFontGroups];
        if (Font_RecordFaces(rec.fields[kCdFaceAll], faces))
            std::copy(faces, faces + kFontGroups, s.face);
    }
    // The values for all groups go in before the single ones, so a single value that is also given
    // wins for its group.
    if (rec.given[kCdRatioAll]) std::fill_n(s.ratio, kFontGroups, rec.fields[kCdRatioAll]);
    if (rec.given[kCdSpacingAll]) std::fill_n(s.spacing, kFontGroups, rec.fields[kCdSpacingAll]);
    for (int v = 0; v <= 24; ++v)
        if (rec.given[valueField(v)]) CharShape_Value(s, v) = rec.fields[valueField(v)];
    for (int b = 0; b < kCharAttrs; ++b) {
        if (!rec.given[kCdFields + b]) continue;
        if (rec.attrValue[b])
            s.attrs |= 1 << b;
        else
            s.attrs &= ~(1 << b);
    }
    s.reserved = base.reserved;
    *out = s;
}

void CharShape_DialogToChange(const CharShapeDlgData& rec, CharShapeChange* change) {
    change->shape = keepEverything();
    change->setBits = change->clearBits = 0;
    // The record is laid over a shape made of keep marks. If the faces of a font record cannot be
    // found, the marks remain and the faces are left alone.
    CharShape given = change->shape;
    CharShape_FromDialog(rec, &given, change->shape);
    for (int v = 0; v <= 24; ++v)
        if (rec.given[valueField(v)] || (v >= 8 && v <= 14 && rec.given[kCdRatioAll]) ||
            (v >= 15 && v <= 21 && rec.given[kCdSpacingAll]) ||
            (v >= 1 && v <= 7 && rec.given[kCdFaceAll]))
            CharShape_Value(change->shape, v) = CharShape_Value(given, v);
    // An attribute not given enters neither mask. For bit 2, a given value of 1 adds 4 to setBits
    // and a given 0 adds 4 to clearBits.
    for (int b = 0; b < kCharAttrs; ++b) {
        if (!rec.given[kCdFields + b]) continue;
        if (rec.attrValue[b])
            change->setBits |= static_cast<std::uint8_t>(1 << b);
        else
            change->clearBits |= static_cast<std::uint8_t>(1 << b);
    }
}

std::int32_t CharShape_DialogIntern(const CharShapeDlgData& rec, const CharShape& base) {
    CharShape s;
    CharShape_FromDialog(rec, &s, base);
    return Pool_Intern(s);
}

int CharShape_ChangeIsEmpty(const CharShapeDlgData& rec) {
    return std::none_of(std::begin(rec.given), std::end(rec.given),
                        [](std::uint8_t g) { return g; });
}

// Attributes raise no flag here, so a caller has to look at setBits and clearBits as well to know
// whether a change is empty.
std::uint32_t CharShape_ChangeFlags(const CharShapeChange& change) {
    const CharShape& s = change.shape;
    std::uint32_t flags = 0;
    if (!isKept(s, 0)) flags |= kChgSize;
    if (!isKept(s, 24)) flags |= kChgShade;
    for (int v = 1; v <= 7; ++v)
        if (!isKept(s, v)) flags |= kChgFace;
    for (int v = 8; v <= 14; ++v)
        if (!isKept(s, v)) flags |= kChgRatio;
    for (int v = 15; v <= 21; ++v)
        if (!isKept(s, v)) flags |= kChgSpacing;
    if (!isKept(s, 22) || !isKept(s, 23)) flags |= kChgColour;
    return flags;
}

void CharShape_Merge(const CharShapeChange& change, CharShape* shape) {
    // Clearing comes after setting, so a bit in both masks ends up cleared. Attributes 5 with
    // setBits 2 and clearBits 4 give 7 and then 3.
    shape->attrs = (shape->attrs | change.setBits) & ~std::int32_t{change.clearBits};
    for (int v = 0; v <= 24; ++v)
        if (!isKept(change.shape, v)) CharShape_Value(*shape, v) = CharShape_Value(change.shape, v);
}

std::int32_t CharShape_MergeIntern(std::int32_t index, const CharShapeChange& change) {
    const CharShape& before = *CharShape_Get(index);
    CharShape after = before;
    CharShape_Merge(change, &after);
    // -1 means that the change alters nothing, but a full pool gives -1 too; only the pending
    // error tells the two apart.
    if (after == before) return -1;
    return Pool_Intern(after);
}

int CharShape_MatchCriteria(const Paragraph* para, std::int32_t index, std::uint32_t flags,
                            const CharShapeChange& criteria) {
    const CharShape& s = *Para_GetCharShape(para, index);
    // Here clearBits is the mask of attributes to compare and setBits holds their wanted values,
    // so the caller has to add setBits to clearBits first.
    if ((s.attrs & criteria.clearBits) != (criteria.setBits & criteria.clearBits)) return 0;
    // A value with a keep mark matches anything, so giving one face compares only that font group.
    auto matches = [&](int from, int to) {
        for (int v = from; v <= to; ++v)
            if (!isKept(criteria.shape, v) &&
                CharShape_Value(s, v) != CharShape_Value(criteria.shape, v))
                return false;
        return true;
    };
    if ((flags & kChgSize) && !matches(0, 0)) return 0;
    if ((flags & kChgFace) && !matches(1, 7)) return 0;
    if ((flags & kChgRatio) && !matches(8, 14)) return 0;
    if ((flags & kChgSpacing) && !matches(15, 21)) return 0;
    if ((flags & kChgColour) && !matches(22, 23)) return 0;
    if ((flags & kChgShade) && !matches(24, 24)) return 0;
    return 1;
}

int CharShape_ApplyAtChar(Paragraph* para, std::int32_t index, const CharShapeChange& change) {
    const std::int32_t s = CharShape_MergeIntern(Para_CharShapeAt(para, index), change);
    // No new shape counts as success unless an error is pending.
    if (s < 0) return L20_GetError() == 0;
    return Para_SetCharShapeAt(para, index, s);
}

void CharShape_GetCommon(CharShapeDlgData* rec, int caretOnly) {
    if (!g_curDoc) return;
    // The caret's shape is the answer for caretOnly and when there is no block; otherwise the
    // record is filled again below from the first unit.
    loadPending();
    CharShape_ToDialog(g_caret->pendingShape, rec);
    if (caretOnly) return;
    const FormatTexts texts = Doc_FormatTexts();
    if (texts.target == FormatTarget::kCaret) return;
    const TextPos& start = texts.ranges.front().start;
    const CharShape first = *Para_GetCharShape(start.para, start.index);
    CharShape_ToDialog(first, rec);
    for (const FormatRange& r : texts.ranges)
        Doc_ForRangeParts(r, [&](Paragraph* p, std::int32_t from, std::int32_t to) {
            const HChar* text = Para_Text(p);
            // Stops before the paragraph's last unit, so a different shape there does not make a
            // value mixed.
            for (std::int32_t i = from; i < to && i < p->length - 1;
                 i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
                const CharShape& s = *Para_GetCharShape(p, i);
                // Each unit is compared with the first one. A mixed value keeps the first unit's
                // value in its field, and only its common mark changes.
                for (int v = 0; v <= 24; ++v)
                    if (CharShape_Value(s, v) != CharShape_Value(first, v))
                        rec->common[valueField(v)] = kCommonMixed;
                for (int b = 0; b < kCharAttrs; ++b)
                    if (((s.attrs ^ first.attrs) >> b) & 1)
                        rec->common[kCdFields + b] = kCommonMixed;
            }
            return true;
        });
}

int CharShape_ApplyToBlock(const CharShapeDlgData* criteriaRec, const CharShapeDlgData& rec) {
    if (!Doc_RequireCurrent()) return 0;
    CharShapeChange change;
    CharShape_DialogToChange(rec, &change);
    const FormatTexts texts = Doc_FormatTexts();
    if (texts.target == FormatTarget::kCaret) {
        Paragraph* para = g_caret->para;
        // On the paragraph's last unit the change is also applied to that unit, not just to what
        // is typed next.
        if (g_caret->index == para->length - 1) {
            CharShape_ApplyAtChar(para, g_caret->index, change);
            g_modelLayout->reflowPara(para, g_caret->line);
        }
        loadPending();
        CharShape_Merge(change, &g_caret->pendingShape);
        // Marks pendingShape as not yet stored; Caret_CommitCharShape interns it when an index is
        // needed.
        g_caret->charShape = -1;
        g_caret->deferred |= kUpdCharShape;
        return 1;
    }
    CharShapeChange criteria;
    criteria.shape = keepEverything();
    if (criteriaRec) CharShape_DialogToChange(*criteriaRec, &criteria);
    // Turns the two masks into the compare mask that CharShape_MatchCriteria expects. Wanting bit
    // 1 set and bit 4 clear gives mask 5 and value 1: attributes 3 match, 5 do not.
    criteria.clearBits |= criteria.setBits;
    const std::uint32_t flags = CharShape_ChangeFlags(criteria);
    // Without criteria, or with a record that gives none, every unit in the ranges is changed.
    const bool anything = !criteriaRec || (flags == 0 && criteria.clearBits == 0);
    L20_BusyBegin(1);
    const CharShapeMap merge = [&](std::int32_t shape) {
        return CharShape_MergeIntern(shape, change);
    };
    CachedShapeMap mapped(merge);
    remapRangeShapes(texts, mapped, [&](const Paragraph* p, std::int32_t i) {
        return anything || CharShape_MatchCriteria(p, i, flags, criteria);
    });
    L20_BusyEnd();
    // Runs after a failure too, as do the steps below, because paragraphs before the failing one
    // may already have changed.
    Doc_FormatTextsDone(texts);
    g_modelLayout->reflowPara(g_caret->para, g_caret->line);
    g_modelLayout->markDirty(
        texts.target == FormatTarget::kBlock ? texts.ranges.front().start.para : g_caret->para, 0);
    Edit_SetModified();
    g_caret->deferred |= kUpdCharShape;
    return L20_GetError() == 0;
}

int CharShape_ApplyCmd(const CharShapeDlgData& rec) {
    // The composition is flushed before the ranges are worked out, since flushing may change the
    // text they refer to.
    g_modelEditing->flushComposition();
    return CharShape_ApplyToBlock(nullptr, rec);
}

// With presets, 260 grows to 300 and shrinks to 250; a size with no preset beyond it stays, so 800
// does not grow. Without presets the size moves by 25 within the two limits.
std::int32_t CharShape_NextSize(std::int32_t size, SizeStep step, SizePreset preset) {
    if (preset == SizePreset::kYes) {
        if (step == SizeStep::kGrow) {
            for (std::int32_t s : kPresetSizes)
                if (s > size) return s;
            return size;
        }
        for (auto it = kPresetSizes.rbegin(); it != kPresetSizes.rend(); ++it)
            if (*it < size) return *it;
        return size;
    }
    if (step == SizeStep::kGrow) return size <= kMaxSteppedSize ? size + kSizeStep : size;
    return size >= kMinSteppedSize ? size - kSizeStep : size;
}

void CharShape_SizeStep(SizeStep step, SizePreset preset) {
    if (!Doc_RequireCurrent()) return;
    const FormatTexts texts = Doc_FormatTexts();
    if (texts.target == FormatTarget::kCaret) {
        loadPending();
        g_caret->pendingShape.size = CharShape_NextSize(g_caret->pendingShape.size, step, preset);
        g_caret->charShape = -1;
        g_caret->deferred |= kUpdCharShape;
        return;
    }
    // Each shape is stepped from its own size, so a block of mixed sizes stays mixed instead of
    // taking one size.
    const CharShapeMap stepped = [&](std::int32_t index) {
        CharShape s = *CharShape_Get(index);
        s.size = CharShape_NextSize(s.size, step, preset);
        return Pool_Intern(s);
    };
    CachedShapeMap mapped(stepped);
    remapRangeShapes(texts, mapped, everyUnit);
    Doc_FormatTextsDone(texts);
    Edit_SetModified();
    g_caret->deferred |= kUpdCharShape;
}

int CharShape_RemapBlock(const CharShapeMap& map) {
    if (!g_curDoc) return 0;
    const FormatTexts texts = Doc_FormatTexts();
    // With no block there are no units to map, and the caret's pending shape is left alone.
    if (texts.target == FormatTarget::kCaret) return 0;
    L20_BusyBegin(1);
    CachedShapeMap mapped(map);
    const bool ok = remapRangeShapes(texts, mapped, everyUnit);
    L20_BusyEnd();
    Doc_FormatTextsDone(texts);
    g_modelLayout->markDirty(
        texts.target == FormatTarget::kBlock ? texts.ranges.front().start.para : g_caret->para, 0);
    Edit_SetModified();
    g_caret->deferred |= kUpdCharShape;
    return ok ? 1 : 0;
}

// Changes the shapes only: the caller has to lay the paragraph out again, mark it dirty and set
// the modified state.
int CharShape_RemapPara(Paragraph* para, std::int32_t from, std::int32_t to,
                        const CharShapeMap& map) {
    CachedShapeMap mapped(map);
    return remapParaShapes(para, from, to, mapped, everyUnit) ? 1 : 0;
}

// Stops at the first unit that lacks one of the bits: for bits 3, attributes 1 are not enough.
// Unlike CharShape_GetCommon, it also tests a paragraph's last unit when the range reaches it.
bool CharShape_BlockAllHave(std::int32_t bits) {
    if (!g_curDoc) return false;
    const FormatTexts texts = Doc_FormatTexts();
    if (texts.target == FormatTarget::kCaret) return false;
    bool all = true;
    for (const FormatRange& r : texts.ranges)
        Doc_ForRangeParts(r, [&](Paragraph* p, std::int32_t from, std::int32_t to) {
            const HChar* text = Para_Text(p);
            for (std::int32_t i = from; i < std::min(to, p->length) && all;
                 i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]))
                all = (Para_GetCharShape(p, i)->attrs & bits) == bits;
            return all;
        });
    return all;
}

// Stores the pending shape if it has no index yet. Later calls answer the same index until a
// change sets it to -1 again.
std::int32_t Caret_CommitCharShape() {
    if (!g_caret) return 0;
    if (g_caret->charShape < 0) {
        const std::int32_t index = Pool_Intern(g_caret->pendingShape);
        // If the shape cannot be stored, the caret falls back to entry 0, the default, and the
        // next loadPending replaces the pending shape with it.
        g_caret->charShape = index < 0 ? 0 : index;
    }
    return g_caret->charShape;
}

void CharShape_ShowState() {
    if (!g_curDoc) return;
    loadPending();
    CharShapeDlgData rec;
    CharShape_ToDialog(g_caret->pendingShape, &rec);
    g_modelBars->showCharShape(rec);
    const std::int32_t a = g_caret->pendingShape.attrs;
    // The bar has its own bit order, so the attributes are translated one by one.
    std::uint32_t bits = 0;
    if (a & kAttrBold) bits |= 1;
    if (a & kAttrItalic) bits |= 2;
    if (a & kAttrUnderline) bits |= 4;
    if (a & kAttrSuperscript) bits |= 8;
    if (a & kAttrSubscript) bits |= 0x10;
    g_modelBars->showCharFlags(bits);
}

// --- Font tables -------------------------------------------------------------------

void CharShape_LoadFontTables() {
    for (int g = 0; g < kFontGroups; ++g) {
        FontTables::Group& group = g_fontTables.groups[g];
        const std::vector<std::string>& faces = L20_FontTable(g);
        const auto count = static_cast<std::int32_t>(faces.size());
        // Reserves five entries more than needed, so 40 faces make room for 45 and a slightly
        // longer table can be read later without moving the lists.
        if (static_cast<std::size_t>(count) > group.names.capacity()) {
            group.names.reserve(static_cast<std::size_t>(count + kFontGrowth));
            group.attrs.reserve(static_cast<std::size_t>(count + kFontGrowth));
        }
        // The entries are emptied first because copy writes no terminator; a name shorter than 32
        // characters ends at the zeros left here.
        group.names.assign(static_cast<std::size_t>(count), {});
        group.attrs.assign(static_cast<std::size_t>(count), 0);
        for (std::int32_t i = 0; i < count; ++i)
            faces[static_cast<std::size_t>(i)].copy(group.names[static_cast<std::size_t>(i)].data(),
                                                    32);
        group.count = count;
    }
    // Added up once every group has its new count; a face present in two groups counts twice.
    g_fontTables.total = 0;
    for (const FontTables::Group& group : g_fontTables.groups) g_fontTables.total += group.count;
    g_modelBars->fontTableChanged();
}

void CharShape_FreeFontTables() {
    for (FontTables::Group& group : g_fontTables.groups) group = {};
    // The total is kept beside the groups, so emptying them does not reset it.
    g_fontTables.total = 0;
}
