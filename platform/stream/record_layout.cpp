/*
 * Turns a pair of layout texts into a list of steps and runs that list to convert records between
 * their file and memory forms. Each text is split into counted letters, the two lists are walked
 * together to pair fields, and any mismatch refuses the whole plan. One shared walk then serves
 * both directions, so reading and writing cannot disagree about offsets. File numbers are
 * little-endian, memory numbers in machine order.
 */
#include "platform/stream/record_layout.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Far above any record of the program; keeps sizes from overflowing.
constexpr std::uint32_t kMaxItemCount = 1u << 20;

struct Item {
    std::uint32_t count;
    char letter;
};

// Reads an optional decimal count and a letter at a time: "3wn" gives {3,'w'} and {1,'n'}. A zero
// count, a count without a letter and a letter outside `letters` are refused, while an empty text
// gives an empty list.
std::optional<std::vector<Item>> parse(const char* text, std::string_view letters) {
    if (text == nullptr) return std::nullopt;
    std::vector<Item> items;
    for (const char* p = text; *p != 0;) {
        std::uint32_t count = 0;
        bool counted = false;
        for (; *p >= '0' && *p <= '9'; ++p) {
            count = count * 10 + static_cast<std::uint32_t>(*p - '0');
            // Checked after each digit, so count is at most 1048576 before the next multiplication
            // and cannot wrap in 32 bits.
            if (count > kMaxItemCount) return std::nullopt;
            counted = true;
        }
        if (*p == 0 || letters.find(*p) == std::string_view::npos) return std::nullopt;
        if (!counted) count = 1;
        if (count == 0) return std::nullopt;
        items.push_back({count, *p++});
    }
    return items;
}

std::uint8_t widthOf(char letter) {
    switch (letter) {
        case 'w':
            return 2;
        case 'n':
            return 4;
        default:
            return 1;
    }
}

std::uint32_t readLittle(const std::uint8_t* in, std::uint8_t width) {
    std::uint32_t v = 0;
    // Shifting byte by byte gives the same value on any machine: 34 12 in hex reads as 0x1234. The
    // widening comes before the shift so that a fourth byte does not overflow a signed int.
    for (std::uint8_t i = 0; i < width; ++i) v |= std::uint32_t{in[i]} << (8 * i);
    return v;
}

void writeLittle(std::uint8_t* out, std::uint32_t v, std::uint8_t width) {
    for (std::uint8_t i = 0; i < width; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Memory numbers are in the machine's own order, as the program's structs
// hold them.
std::uint32_t readNative(const std::uint8_t* in, std::uint8_t width) {
    // Copied with memcpy because fields follow each other without padding and may be unaligned for
    // a direct load.
    if (width == 4) {
        std::uint32_t v;
        std::memcpy(&v, in, 4);
        return v;
    }
    if (width == 2) {
        std::uint16_t v;
        std::memcpy(&v, in, 2);
        return v;
    }
    return in[0];
}

void writeNative(std::uint8_t* out, std::uint32_t v, std::uint8_t width) {
    if (width == 4) {
        std::memcpy(out, &v, 4);
    } else if (width == 2) {
        const auto half = static_cast<std::uint16_t>(v);
        std::memcpy(out, &half, 2);
    } else {
        out[0] = static_cast<std::uint8_t>(v);
    }
}

}  // namespace

// Dots add nothing to the size: "w3.n" is 2 + 4 = 6 bytes.
std::optional<std::size_t> Record_MemorySize(const char* memLayout) {
    const auto items = parse(memLayout, "wcn.");
    if (!items) return std::nullopt;
    std::size_t size = 0;
    for (const Item& item : *items)
        if (item.letter != '.') size += std::size_t{item.count} * widthOf(item.letter);
    return size;
}

// Pairs items in order, with m as the next unpaired memory item. Memory "w.n" with file "w2xn"
// gives a 2-byte number, 2 pad bytes and a 4-byte number, so fileSize is 8 and memorySize 6. One x
// item takes a whole run of dots whatever the counts, so a second x item directly after it finds
// none and is refused.
std::optional<RecordPlan> Record_Plan(const char* memLayout, const char* fileLayout) {
    const auto memory = parse(memLayout, "wcn.");
    const auto file = parse(fileLayout, "wcnx");
    if (!memory || !file) return std::nullopt;
    RecordPlan plan;
    std::size_t m = 0;
    for (const Item& f : *file) {
        if (f.letter == 'x') {
            // Pad bytes have nothing in memory: they take the dots there.
            if (m >= memory->size() || (*memory)[m].letter != '.') return std::nullopt;
            while (m < memory->size() && (*memory)[m].letter == '.') ++m;
            plan.steps.push_back({RecordStep::Kind::Pad, f.count, 0, 1, 0});
            plan.fileSize += f.count;
            continue;
        }
        if (m >= memory->size() || (*memory)[m].letter == '.') return std::nullopt;
        const Item& mem = (*memory)[m++];
        // Only text on both sides may differ in length; a 'c' against 'w' or 'n' is a one-byte
        // number instead.
        if (f.letter == 'c' && mem.letter == 'c') {
            plan.steps.push_back({RecordStep::Kind::Text, f.count, mem.count, 1, 1});
            plan.fileSize += f.count;
            plan.memorySize += mem.count;
            continue;
        }
        // Numbers pair one to one, but their widths may differ. Going to a wider form fills the
        // upper bytes with zeros, without sign extension; going to a narrower one keeps the low
        // bytes.
        if (f.count != mem.count) return std::nullopt;
        const RecordStep step{RecordStep::Kind::Number, f.count, 0, widthOf(f.letter),
                              widthOf(mem.letter)};
        plan.steps.push_back(step);
        plan.fileSize += std::size_t{f.count} * step.fileWidth;
        plan.memorySize += std::size_t{f.count} * step.memoryWidth;
    }
    // Dots left at the end are harmless, but a leftover field would have no bytes in the file.
    for (; m < memory->size(); ++m)
        if ((*memory)[m].letter != '.') return std::nullopt;
    return plan;
}

namespace {

enum class Toward { Memory, File };

// One walk for both directions: File and Memory are the byte pointers of
// each side, const on the side that is only read.
template <Toward kToward, typename File, typename Memory>
void convert(const RecordPlan& plan, File file, Memory memory) {
    for (const RecordStep& step : plan.steps) {
        switch (step.kind) {
            case RecordStep::Kind::Pad:
                if constexpr (kToward == Toward::File) std::memset(file, 0, step.count);
                file += step.count;
                break;
            case RecordStep::Kind::Text: {
                // Both sides advance by their full lengths, whatever was copied. With 8 bytes in
                // the file and 5 in memory, reading keeps 5 and drops 3, and writing copies 5 and
                // zeroes 3. Text that fills or exceeds its target gets no terminating zero.
                const std::uint32_t n = std::min(step.count, step.memoryCount);
                if constexpr (kToward == Toward::File) {
                    std::memcpy(file, memory, n);
                    std::memset(file + n, 0, step.count - n);
                } else {
                    std::memcpy(memory, file, n);
                    std::memset(memory + n, 0, step.memoryCount - n);
                }
                file += step.count;
                memory += step.memoryCount;
                break;
            }
            case RecordStep::Kind::Number:
                for (std::uint32_t i = 0; i < step.count; ++i) {
                    // Decided at compile time, since the side being read is a const pointer and
                    // the opposite branch would not compile.
                    if constexpr (kToward == Toward::File)
                        writeLittle(file, readNative(memory, step.memoryWidth), step.fileWidth);
                    else
                        writeNative(memory, readLittle(file, step.fileWidth), step.memoryWidth);
                    file += step.fileWidth;
                    memory += step.memoryWidth;
                }
                break;
        }
    }
}

}  // namespace

void Record_FromFile(const RecordPlan& plan, const std::uint8_t* file, std::uint8_t* memory) {
    convert<Toward::Memory>(plan, file, memory);
}

void Record_ToFile(const RecordPlan& plan, const std::uint8_t* memory, std::uint8_t* file) {
    convert<Toward::File>(plan, file, memory);
}
