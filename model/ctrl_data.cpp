// The table of control data. A handle is the slot number plus one in its
// low 24 bits and the slot's generation in its high 8 bits, so a handle
// left behind in a text after its block was freed no longer matches.
#include "model/ctrl_data.h"

#include <new>
#include <optional>
#include <unordered_map>

#include "model/model_errors.h"
#include "platform/errors.h"
#include "platform/memory.h"

namespace {

constexpr CtrlHandle kSlotMask = 0x00FFFFFF;
constexpr int kGenerationShift = 24;

// Null data marks a free slot. The generation outlives the block, which is how a reused slot tells
// old handles from new ones.
struct Slot {
    CtrlData* data = nullptr;
    int code = 0;
    std::uint8_t generation = 1;
};

// Slots are never removed, so indexes stay good, but adding one may move them all: do not hold a
// Slot pointer across store().
std::vector<Slot> g_slots;
std::vector<std::uint32_t> g_freeSlots;
// Keyed by the address of the struct inside the variant, so a plain FloatObj or NoteBlock pointer
// finds its handle.
std::unordered_map<const void*, CtrlHandle> g_handleOf;
std::int32_t g_live = 0;

// Slot 4 with generation 2 gives 0x02000005. The plus one keeps the low 24 bits from being 0 for
// slot 0.
CtrlHandle makeHandle(std::uint32_t slot, std::uint8_t generation) {
    return (slot + 1) | (static_cast<CtrlHandle>(generation) << kGenerationShift);
}

// Refuses a zero slot part, a slot past the table, a free slot and an old generation. After slot 2
// is freed at generation 1, handle 0x01000003 fails even when the slot is filled again, as its
// generation is then 2.
Slot* slotOf(CtrlHandle handle) {
    const std::uint32_t index = (handle & kSlotMask);
    if (index == 0 || index > g_slots.size()) return nullptr;
    Slot& s = g_slots[index - 1];
    if (!s.data || s.generation != (handle >> kGenerationShift)) return nullptr;
    return &s;
}

// Each code with a positive Ctrl_DataSize needs a case here; without one, CtrlData_New reports an
// internal error.
std::optional<CtrlData> emptyBlockFor(int code) {
    if (Ctrl_DataSize(code) < 0) return OpaqueBlock{};
    switch (code) {
        case 5:
            return FieldObj{};
        case 6:
            return BookmarkData{};
        case 10:
        case 11:
        case 14: {
            FloatObj obj;
            obj.code = static_cast<std::uint16_t>(code);
            if (code == 14) {
                obj.lineWidth = kDefaultLineWidth;
                obj.keepSpacing = kLineStyleSolid;
            }
            return obj;
        }
        case 15:
            return CommentBlock{};
        case 16:
            return HeadFootBlock{};
        case 17:
            return NoteBlock{};
        case 29:
            return XrefData{};
        default:
            return std::nullopt;
    }
}

// Blocks come from the library's allocator so that tests can make the
// allocation fail; the variant is built in place.
CtrlData* allocBlock(const CtrlData& init) {
    void* mem = L20_MemAlloc(sizeof(CtrlData));
    if (!mem) return nullptr;
    return new (mem) CtrlData(init);
}

void freeBlock(CtrlData* data) {
    // The block was built by placement new in L20_MemAlloc memory, so the destructor is run by
    // hand before the memory goes back; delete would not match.
    data->~CtrlData();
    L20_MemFree(data);
}

// Takes ownership of data: when the table is full the block is freed here, and the caller just
// passes on the 0.
CtrlHandle store(CtrlData* data, int code) {
    std::uint32_t index;
    if (!g_freeSlots.empty()) {
        index = g_freeSlots.back();
        g_freeSlots.pop_back();
    } else {
        // Keeps slot plus one within 24 bits, so that it cannot run into the generation.
        if (g_slots.size() >= kSlotMask - 1) {
            freeBlock(data);
            L20_SetError(kErrNoMemory);
            return 0;
        }
        index = static_cast<std::uint32_t>(g_slots.size());
        g_slots.push_back({});
    }
    Slot& s = g_slots[index];
    s.data = data;
    s.code = code;
    ++g_live;
    const CtrlHandle h = makeHandle(index, s.generation);
    g_handleOf[std::visit([](auto& v) -> const void* { return &v; }, *data)] = h;
    return h;
}

}  // namespace

// Allocation does not use these sizes, since allocBlock takes sizeof(CtrlData) for each code; what
// matters in this table is whether the result is positive, negative or 0.
std::int32_t Ctrl_DataSize(int code) {
    switch (code) {
        case 5:
            return 86;
        case 6:
            return 34;
        case 10:
            return 191;
        case 11:
            return 1083;
        case 14:
            return 168;
        case 15:
            return 20;
        case 16:
            return 16;
        case 17:
            return 20;
        case 29:
            return 46;
        case 1:
        case 2:
        case 3:
        case 4:
        case 12:
        case 27:
            return -1;
        default:
            return 0;
    }
}

int Ctrl_HasOwnText(int code) {
    return code == 10 || code == 11 || code == 15 || code == 16 || code == 17;
}

CtrlHandle CtrlData_New(int code) {
    const std::optional<CtrlData> proto = emptyBlockFor(code);
    if (!proto) {
        Model_ErrInternal("a control without data was given a block");
        return 0;
    }
    CtrlData* data = allocBlock(*proto);
    if (!data) {
        L20_SetError(kErrNoMemory);
        return 0;
    }
    return store(data, code);
}

// Pointers are copied as they stand, so until the caller replaces them both blocks name the same
// rings, and freeing the clone's contents would free the source's.
CtrlHandle CtrlData_Clone(CtrlHandle handle) {
    Slot* s = slotOf(handle);
    if (!s) {
        Model_ErrBadControl();
        return 0;
    }
    CtrlData* data = allocBlock(*s->data);
    if (!data) {
        L20_SetError(kErrNoMemory);
        return 0;
    }
    // The code is read before store() runs, where a growing table could leave s dangling.
    return store(data, s->code);
}

void CtrlData_Free(CtrlHandle handle) {
    Slot* s = slotOf(handle);
    // A null or outdated handle is ignored without an error, so a second call with the same handle
    // does nothing.
    if (!s) return;
    // Must come before freeBlock: the key is read from the live variant, and the allocator may
    // hand the same address to a later block.
    g_handleOf.erase(std::visit([](auto& v) -> const void* { return &v; }, *s->data));
    freeBlock(s->data);
    s->data = nullptr;
    s->code = 0;
    // Generation 0 is never issued, so a cleared unit cannot match a slot.
    s->generation = static_cast<std::uint8_t>(s->generation == 255 ? 1 : s->generation + 1);
    g_freeSlots.push_back((handle & kSlotMask) - 1);
    --g_live;
}

CtrlData* CtrlData_Get(CtrlHandle handle, int code) {
    if (handle == 0) return nullptr;
    Slot* s = slotOf(handle);
    if (!s || s->code != code) {
        Model_ErrBadControl();
        return nullptr;
    }
    return s->data;
}

CtrlData* Ctrl_Data(const HChar* unit) {
    // A unit without a block is turned away before units 1 and 2 are read as a handle, so plain
    // text raises no error.
    if (Ctrl_DataSize(unit[0]) == 0) return nullptr;
    return CtrlData_Get(Ctrl_HandleAt(unit), unit[0]);
}

FloatObj* Ctrl_Obj(const HChar* unit) {
    if (unit[0] != 10 && unit[0] != 11 && unit[0] != 14) return nullptr;
    return Ctrl_DataAs<FloatObj>(unit);
}

int CtrlData_Code(CtrlHandle handle) {
    const Slot* s = slotOf(handle);
    return s ? s->code : 0;
}

CtrlData* CtrlData_GetAny(CtrlHandle handle) {
    if (handle == 0) return nullptr;
    Slot* s = slotOf(handle);
    if (!s) {
        Model_ErrBadControl();
        return nullptr;
    }
    return s->data;
}

FloatObj* CtrlData_Obj(CtrlHandle handle) {
    if (handle == 0) return nullptr;
    Slot* s = slotOf(handle);
    if (!s) {
        Model_ErrBadControl();
        return nullptr;
    }
    // A live handle of another kind gives null with no pending error, unlike a handle that names
    // no block.
    return std::get_if<FloatObj>(s->data);
}

CtrlHandle CtrlData_HandleOf(const void* block) {
    auto it = g_handleOf.find(block);
    return it == g_handleOf.end() ? 0 : it->second;
}

Paragraph** CtrlData_OwnText(CtrlData* data) {
    if (!data) return nullptr;
    if (auto* o = std::get_if<FloatObj>(data)) return &o->text;
    if (auto* c = std::get_if<CommentBlock>(data)) return &c->text;
    if (auto* h = std::get_if<HeadFootBlock>(data)) return &h->text;
    if (auto* n = std::get_if<NoteBlock>(data)) return &n->text;
    return nullptr;
}

// Code 14 gives null here although its block is a FloatObj with a text field; CtrlData_OwnText
// goes by the block's type and would return that field.
Paragraph** Ctrl_OwnText(const HChar* unit) {
    if (!Ctrl_HasOwnText(unit[0])) return nullptr;
    return CtrlData_OwnText(Ctrl_Data(unit));
}

std::int32_t CtrlData_LiveCount() {
    return g_live;
}
