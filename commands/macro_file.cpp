// The macro files' bytes read and written. Kept apart from the rest of the
// macros so that the fuzz target builds from this file alone.
#include <cstring>

#include "commands/macros.h"
#include "platform/byte_buffer.h"

namespace {

// Both signature texts are 26 characters long, so with the 6 tail bytes they fill the 32 bytes
// that signatureMatches reads. They are compared byte for byte, so a changed letter or space would
// make existing files unreadable.
constexpr char kAllSignature[] = "JWDW Macro Template  V1.0 ";
constexpr char kMcrSignature[] = "JWDW Macro defintion V1.0 ";
constexpr std::uint8_t kSignatureTail[] = {0x1a, 0x01, 0x02, 0x03, 0x04, 0x05};
constexpr std::size_t kSignatureBytes = 32;
// The fixed text after the signature: written as is, never checked.
constexpr char kFixedText[] = "Keyboard macros of jwdw.";
constexpr std::size_t kFixedBytes = 32;
constexpr std::size_t kNameUnits = 32;
constexpr std::uint32_t kVersion = 256;
constexpr std::size_t kZeroBytes = 160;

void putSignature(ByteWriter& w, const char* text) {
    w.put(text, std::strlen(text));
    w.put(kSignatureTail, sizeof kSignatureTail);
    // The text and its ending zero take 25 of the 32 bytes, and the rest stay zero.
    std::uint8_t fixed[kFixedBytes] = {};
    std::memcpy(fixed, kFixedText, sizeof kFixedText);
    w.put(fixed, sizeof fixed);
}

bool signatureMatches(ByteReader& r, const char* text) {
    std::uint8_t signature[kSignatureBytes] = {};
    r.take(signature, sizeof signature);
    // The fixed text is stepped over, which leaves the reader at the first name in both kinds of
    // file.
    r.skip(kFixedBytes);
    const std::size_t n = std::strlen(text);
    return r.ok() && std::memcmp(signature, text, n) == 0 &&
           std::memcmp(signature + n, kSignatureTail, sizeof kSignatureTail) == 0;
}

// A name fills its 32 units whatever its length; units past its end or past kMacroNameMax are
// written as zero.
void putName(ByteWriter& w, const HString& name) {
    for (std::size_t i = 0; i < kNameUnits; ++i)
        w.u16(i < name.size() && i < kMacroNameMax ? name[i] : 0);
}

HString takeName(ByteReader& r) {
    HString name;
    bool ended = false;
    // All 32 units are read even after the ending zero, so that the next field starts at the right
    // place.
    for (std::size_t i = 0; i < kNameUnits; ++i) {
        const HChar unit = r.u16();
        if (unit == 0) ended = true;
        if (!ended && i < kMacroNameMax) name.push_back(unit);
    }
    return name;
}

// An event is seven 32-bit values, 28 bytes. keyData is split with its low half first, and
// takeEvent joins the halves again and skips the two zero values at the end.
void putEvent(ByteWriter& w, const MacroEvent& e) {
    w.u32(e.message);
    w.u32(e.virtualKey);
    w.u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(e.keyData)));
    w.u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(e.keyData) >> 32));
    w.u32(e.typed);
    w.u32(0);
    w.u32(0);
}

MacroEvent takeEvent(ByteReader& r) {
    MacroEvent e;
    e.message = r.u32();
    e.virtualKey = r.u32();
    const std::uint64_t low = r.u32();
    const std::uint64_t high = r.u32();
    e.keyData = static_cast<std::int64_t>(low | (high << 32));
    e.typed = r.u32();
    r.skip(8);
    return e;
}

// `count` events, when the bytes left hold them all.
bool takeEvents(ByteReader& r, std::uint32_t count, std::vector<MacroEvent>* events) {
    events->clear();
    // Dividing the bytes left, instead of multiplying the count, cannot overflow, and it refuses a
    // huge count before reserve asks for memory.
    if (count > r.remaining() / kMacroEventBytes) return false;
    events->reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) events->push_back(takeEvent(r));
    return r.ok();
}

}  // namespace

// The slots are emptied first, so a refused header leaves them all empty. A sound header answers
// true even when the events are cut short, and the slots read before the cut are kept.
bool Macro_ParseAll(std::span<const std::uint8_t> bytes, MacroSlots* slots) {
    for (MacroSlot& s : *slots) s = MacroSlot{};
    ByteReader r(bytes);
    if (!signatureMatches(r, kAllSignature)) return false;
    HString names[kMacroSlots];
    for (HString& name : names) name = takeName(r);
    const std::uint32_t version = r.u32();
    std::uint32_t counts[kMacroSlots] = {};
    for (std::uint32_t& c : counts) c = r.u32();
    r.skip(kZeroBytes);
    // Checked before the names and counts are used, since a short file may have ended anywhere in
    // the header.
    if (!r.ok() || version <= 255) return false;
    for (int i = 0; i < kMacroSlots; ++i) {
        MacroSlot& slot = (*slots)[static_cast<std::size_t>(i)];
        slot.name = names[i];
        if (!takeEvents(r, counts[i], &slot.record.events)) {
            // This slot and every later one are lost.
            for (int j = i; j < kMacroSlots; ++j) (*slots)[static_cast<std::size_t>(j)] = MacroSlot{};
            break;
        }
    }
    return true;
}

std::vector<std::uint8_t> Macro_AllBytes(const MacroSlots& slots) {
    ByteWriter w;
    // The order must match Macro_ParseAll: all names, the version, all counts, the zero bytes,
    // then the events slot by slot with nothing between them.
    putSignature(w, kAllSignature);
    for (const MacroSlot& s : slots) putName(w, s.name);
    w.u32(kVersion);
    for (const MacroSlot& s : slots) w.u32(static_cast<std::uint32_t>(s.record.events.size()));
    w.zeros(kZeroBytes);
    for (const MacroSlot& s : slots)
        for (const MacroEvent& e : s.record.events) putEvent(w, e);
    return std::move(w.bytes());
}

bool Macro_ParseMcr(std::span<const std::uint8_t> bytes, MacroSlot* slot) {
    ByteReader r(bytes);
    if (!signatureMatches(r, kMcrSignature)) return false;
    HString name = takeName(r);
    const std::uint32_t version = r.u32();
    const std::uint32_t count = r.u32();
    r.skip(4);
    if (!r.ok() || version <= 255) return false;
    // Events are read into a local list so that a cut file leaves the caller's slot as it was. Its
    // flags are not touched even on success.
    std::vector<MacroEvent> events;
    if (!takeEvents(r, count, &events)) return false;
    slot->name = std::move(name);
    slot->record.events = std::move(events);
    return true;
}

std::vector<std::uint8_t> Macro_McrBytes(const MacroSlot& slot) {
    ByteWriter w;
    putSignature(w, kMcrSignature);
    putName(w, slot.name);
    w.u32(kVersion);
    w.u32(static_cast<std::uint32_t>(slot.record.events.size()));
    // These four bytes are the ones Macro_ParseMcr skips after the count.
    w.u32(0);
    for (const MacroEvent& e : slot.record.events) putEvent(w, e);
    return std::move(w.bytes());
}
