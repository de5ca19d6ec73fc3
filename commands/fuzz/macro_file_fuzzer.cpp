// The macro-file fuzz target: every input is read both as the all-slots
// file and as a single-macro file. Each read answers or refuses, never
// crashes nor allocates beyond what the input holds; what is read, written
// again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "commands/macros.h"

namespace {

bool sameEvents(const MacroRecord& a, const MacroRecord& b) {
    if (a.events.size() != b.events.size()) return false;
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const MacroEvent& x = a.events[i];
        const MacroEvent& y = b.events[i];
        if (x.message != y.message || x.virtualKey != y.virtualKey || x.keyData != y.keyData ||
            x.typed != y.typed)
            return false;
    }
    return true;
}

void checkAllSlots(std::span<const std::uint8_t> bytes) {
    MacroSlots slots;
    if (!Macro_ParseAll(bytes, &slots)) {
        for (const MacroSlot& s : slots)
            if (!s.name.empty() || !s.record.events.empty()) std::abort();  // refused: emptied
        return;
    }
    MacroSlots again;
    if (!Macro_ParseAll(Macro_AllBytes(slots), &again)) std::abort();
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (again[i].name != slots[i].name || !sameEvents(again[i].record, slots[i].record))
            std::abort();
}

void checkOneMacro(std::span<const std::uint8_t> bytes) {
    MacroSlot slot;
    if (!Macro_ParseMcr(bytes, &slot)) {
        if (!slot.name.empty() || !slot.record.events.empty()) std::abort();  // left untouched
        return;
    }
    MacroSlot again;
    if (!Macro_ParseMcr(Macro_McrBytes(slot), &again)) std::abort();
    if (again.name != slot.name || !sameEvents(again.record, slot.record)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    checkAllSlots(bytes);
    checkOneMacro(bytes);
    return 0;
}
