// Layout texts: how a record's file form and memory form pair up, item by
// item. Private to the stream library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct RecordStep {
    enum class Kind { Pad, Text, Number };
    Kind kind;
    std::uint32_t count;        // pad bytes, text bytes in the file, or numbers
    std::uint32_t memoryCount;  // text bytes in memory
    std::uint8_t fileWidth;     // bytes per number
    std::uint8_t memoryWidth;
};

struct RecordPlan {
    std::vector<RecordStep> steps;
    std::size_t fileSize = 0;
    std::size_t memorySize = 0;
};

// Pairs the two texts; nullopt when either is not a layout or they do not
// pair.
std::optional<RecordPlan> Record_Plan(const char* memLayout, const char* fileLayout);
// The memory size of a memory layout alone; nullopt when it is not one.
std::optional<std::size_t> Record_MemorySize(const char* memLayout);

// Converts between the forms; the buffers hold plan.fileSize and
// plan.memorySize bytes.
void Record_FromFile(const RecordPlan& plan, const std::uint8_t* file, std::uint8_t* memory);
void Record_ToFile(const RecordPlan& plan, const std::uint8_t* memory, std::uint8_t* file);
