/*
 * Stores character shapes, paragraph shapes and tab sets so that equal records share one index. A
 * single pool template serves the three kinds: intern looks the record up by hash, raises its
 * count on a hit, and otherwise fills the lowest free slot, growing the array when none is left.
 * The count, the index of live records and the set of free slots have to change together, which
 * addRef and release see to as a count leaves or reaches 0. Pool_Init has to run before records
 * are stored or read.
 */
#include "model/attr_pool.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/paged_array.h"
#include "model/paragraph.h"
#include "model/shell_link.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/trace.h"

CharShape g_defCharShape;
ParaShape g_defParaShape;
TabSet g_defTabSet;

namespace {

// --- Hashing of records, for the index of live entries ------------------------

std::size_t mix(std::size_t h, std::int64_t v) {
    return (h ^ static_cast<std::size_t>(v)) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
}

// Equal records have to give equal hashes, or live_ would miss them and intern would store a
// second copy. A value left out of the hash would merely cost collisions.
struct ShapeHash {
    std::size_t operator()(const CharShape& s) const {
        std::size_t h = 0;
        for (int i = 0; i < kCharShapeValues; ++i) h = mix(h, CharShape_Value(s, i));
        return h;
    }
    std::size_t operator()(const ParaShape& s) const {
        std::size_t h = mix(0, s.reserved16);
        for (int i = 0; i < kParaShapeValues; ++i) h = mix(h, ParaShape_Value(s, i));
        return h;
    }
    std::size_t operator()(const TabSet& s) const {
        std::size_t h = 0;
        for (const TabStop& t : s.stops) h = mix(mix(mix(h, t.kind), t.leader), t.pos);
        return h;
    }
};

template <class Record>
struct PoolEntry {
    // 0 marks a free slot, except in entry 0, which stays in use at any count.
    std::int32_t refs;
    Record rec;
};

// A pool keeps its entries in a paged array so that they never move. Finding
// an equal record must behave as a scan of every slot in index order that
// compares entry 0 always and other entries only while referenced: the index
// `live_` maps each such record to its slots in ascending order, and `free_`
// holds the unreferenced slots above 0.
template <class Record>
class AttrPool {
  public:
    bool create(std::int32_t perPage, const Record& defaults, std::int32_t maxEntries) {
        destroy();
        if (!PArr_Init(&arr_, sizeof(PoolEntry<Record>), perPage, 1, true)) return false;
        PArr_SetCount(&arr_, PArr_Capacity(&arr_));
        maxEntries_ = maxEntries;
        entry(0)->rec = defaults;
        // Entry 0 is indexed by hand and left out of free_, so the default is found whatever its
        // count and its slot is not handed out for another record.
        live_[defaults].push_back(0);
        for (std::int32_t i = 1; i < PArr_Capacity(&arr_); ++i) free_.insert(i);
        return true;
    }

    void destroy() {
        PArr_Free(&arr_);
        live_.clear();
        free_.clear();
    }

    bool valid() const { return PArr_IsValid(&arr_) != 0; }
    std::int32_t capacity() const { return PArr_Capacity(&arr_); }
    bool contains(std::int32_t i) const { return valid() && i >= 0 && i < capacity(); }

    std::int32_t intern(const Record& rec) {
        if (!valid()) return -1;
        if (auto it = live_.find(rec); it != live_.end()) {
            // Of several equal entries the lowest index is answered, as a scan from slot 0 would.
            const std::int32_t i = it->second.front();
            addRef(i);
            return i;
        }
        if (free_.empty() && !grow()) return -1;
        const std::int32_t i = *free_.begin();
        // The capacity may pass the limit when the array grows by pages, since 65536 is no
        // multiple of 40. The slot is therefore tested too, before it leaves free_.
        if (i >= maxEntries_) return tooMany();
        free_.erase(free_.begin());
        // The record has to be in the slot before insertLive, which reads its key from there.
        entry(i)->rec = rec;
        entry(i)->refs = 1;
        insertLive(i);
        return i;
    }

    const Record* get(std::int32_t i) const {
        if (!contains(i)) {
            L20_DebugTrace("attribute pool: index " + std::to_string(i) + " outside the pool");
            i = 0;
        }
        return &entry(i)->rec;
    }

    std::int32_t refs(std::int32_t i) const { return contains(i) ? entry(i)->refs : 0; }

    void addRef(std::int32_t i) {
        if (!contains(i)) return;
        PoolEntry<Record>* e = entry(i);
        // A count at its maximum stays there instead of overflowing.
        if (e->refs == std::numeric_limits<std::int32_t>::max()) return;
        // A count leaving 0 revives a free slot with the record it still holds. Entry 0 is in
        // neither transition, as it is indexed permanently.
        if (e->refs++ == 0 && i != 0) {
            free_.erase(i);
            insertLive(i);
        }
    }

    // The record stays in the slot when the count reaches 0, so a later addRef of the same index
    // can bring it back until intern reuses the slot.
    void release(std::int32_t i) {
        if (!contains(i)) return;
        PoolEntry<Record>* e = entry(i);
        if (e->refs == 0) return;
        if (--e->refs == 0 && i != 0) {
            eraseLive(i);
            free_.insert(i);
        }
    }

  private:
    PoolEntry<Record>* entry(std::int32_t i) const { return PArr_At<PoolEntry<Record>>(&arr_, i); }

    bool grow() {
        const std::int32_t oldCap = capacity();
        if (oldCap >= maxEntries_) {
            tooMany();
            return false;
        }
        // Asks for one entry more, then frees as many slots as the new capacity shows, since the
        // array may grow by more than one.
        if (!PArr_Resize(&arr_, oldCap + 1)) {
            L20_SetError(kErrNoMemory);
            return false;
        }
        PArr_SetCount(&arr_, capacity());
        for (std::int32_t i = oldCap; i < capacity(); ++i) free_.insert(i);
        return true;
    }

    std::int32_t tooMany() {
        L20_SetErrorText("Too many different character shapes.");
        return -1;
    }

    // Equal records can occupy two slots: release entry 5, intern the same record into free slot
    // 3, then addRef 5. The list then has to read 3, 5 for the lowest to be found first.
    void insertLive(std::int32_t i) {
        auto& slots = live_[entry(i)->rec];
        slots.insert(std::lower_bound(slots.begin(), slots.end(), i), i);
    }

    // Finds the list through the record in the slot, so a record must not be changed while it is
    // referenced.
    void eraseLive(std::int32_t i) {
        auto it = live_.find(entry(i)->rec);
        if (it == live_.end()) return;
        auto& slots = it->second;
        slots.erase(std::remove(slots.begin(), slots.end(), i), slots.end());
        if (slots.empty()) live_.erase(it);
    }

    PagedArray arr_;
    std::unordered_map<Record, std::vector<std::int32_t>, ShapeHash> live_;
    std::set<std::int32_t> free_;
    std::int32_t maxEntries_ = std::numeric_limits<std::int32_t>::max();
};

AttrPool<CharShape> g_charShapePool;
AttrPool<ParaShape> g_paraShapePool;
AttrPool<TabSet> g_tabSetPool;

constexpr std::int32_t kCharShapesPerPage = 40;
constexpr std::int32_t kParaShapesPerPage = 10;
constexpr std::int32_t kTabSetsPerPage = 10;

constexpr int kDefaultFaceText = RES_TEXT(5972);
constexpr int kFallbackFaceText = RES_TEXT(5983);

// Tries the two resource names in turn, skipping an empty one, and falls back to face 0 when
// neither font is found in the group.
int defaultFace(int group) {
    for (int text : {kDefaultFaceText, kFallbackFaceText}) {
        const std::string name = L20_LoadResString(L20_CurrentResModule(), text);
        if (name.empty()) continue;
        if (const int face = L20_FindFont(name, group); face >= 0) return face;
    }
    return 0;
}

void fillDefaultTabSet() {
    g_defTabSet = TabSet{};
    // Stop 0 keeps its initial value; stop 3, for example, is a left tab at 3000.
    for (int k = 1; k <= 31; ++k) g_defTabSet.stops[k] = {kTabLeft, 0, 1000 * k};
}

void clampParaShape(ParaShape& rec) {
    if (rec.spaceAfter < 0) rec.spaceAfter = 0;
    rec.columns = std::clamp(rec.columns, 1, 8);
}

}  // namespace

void Pool_Init() {
    // The defaults are completed before the pools are created, because create copies them into
    // entry 0.
    for (int g = 0; g < kFontGroups; ++g) g_defCharShape.face[g] = defaultFace(g);
    fillDefaultTabSet();
    if (!g_charShapePool.create(kCharShapesPerPage, g_defCharShape, kMaxCharShapes) ||
        !g_paraShapePool.create(kParaShapesPerPage, g_defParaShape,
                                std::numeric_limits<std::int32_t>::max()) ||
        !g_tabSetPool.create(kTabSetsPerPage, g_defTabSet,
                             std::numeric_limits<std::int32_t>::max()))
        App_FatalExit("Out of Memory...");
}

void Pool_Shutdown() {
    g_charShapePool.destroy();
    g_paraShapePool.destroy();
    g_tabSetPool.destroy();
}

std::int32_t Pool_Intern(const CharShape& record) {
    return g_charShapePool.intern(record);
}

std::int32_t Pool_Intern(ParaShape& record) {
    // Clamping comes before the lookup, so records that differ only out of range share an entry: 0
    // columns is stored as 1, and 12 as 8. The caller sees the clamped values too.
    clampParaShape(record);
    return g_paraShapePool.intern(record);
}

std::int32_t Pool_Intern(const TabSet& record) {
    return g_tabSetPool.intern(record);
}

const CharShape* CharShape_Get(std::int32_t i) {
    return g_charShapePool.get(i);
}
const ParaShape* ParaShape_Get(std::int32_t i) {
    return g_paraShapePool.get(i);
}
const TabSet* TabSet_Get(std::int32_t i) {
    return g_tabSetPool.get(i);
}

const ParaShape* Para_GetParaShape(const Paragraph* para) {
    return ParaShape_Get(para->paraShape);
}

const CharShape* Para_GetCharShape(const Paragraph* para, std::int32_t index) {
    return CharShape_Get(Para_CharShapeAt(para, index));
}

void ParaShape_AddRef(std::int32_t i) {
    g_paraShapePool.addRef(i);
}

void ParaShape_Release(std::int32_t i) {
    g_paraShapePool.release(i);
}

int Para_SetParaShape(Paragraph* para, ParaShape& record) {
    const std::int32_t old = para->paraShape;
    // Releasing first lets intern reuse the old slot if this paragraph was its last user. If
    // intern fails, the reference is taken back below.
    ParaShape_Release(old);
    const std::int32_t i = Pool_Intern(record);
    if (i < 0) {
        ParaShape_AddRef(old);
        return 0;
    }
    para->paraShape = i;
    return 1;
}

void Para_ShareParaShape(Paragraph* para, std::int32_t i) {
    // If i is the paragraph's own entry with a count of 1, this frees the slot and the addRef
    // below revives it with its record untouched.
    ParaShape_Release(para->paraShape);
    para->paraShape = i;
    ParaShape_AddRef(i);
}

std::int32_t Pool_RefCount(PoolKind kind, std::int32_t i) {
    switch (kind) {
        case PoolKind::kCharShape:
            return g_charShapePool.refs(i);
        case PoolKind::kParaShape:
            return g_paraShapePool.refs(i);
        case PoolKind::kTabSet:
            return g_tabSetPool.refs(i);
    }
    return 0;
}

std::int32_t Pool_Capacity(PoolKind kind) {
    switch (kind) {
        case PoolKind::kCharShape:
            return g_charShapePool.capacity();
        case PoolKind::kParaShape:
            return g_paraShapePool.capacity();
        case PoolKind::kTabSet:
            return g_tabSetPool.capacity();
    }
    return 0;
}
