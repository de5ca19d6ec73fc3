// Compound files (structured storage) held whole in memory: a tree of
// storages and streams read from a file's bytes and written back as bytes.
// Objects embedded in documents keep their data in such trees between a
// load and a save; the library under it cannot update a file in place.
//
// Reading checks every size against the bytes that are there: a damaged
// file answers 0 with a pending error, never a partial tree.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct StorageNode {
    std::string name;  // UTF-8, as the file's UTF-16 name converted
    bool isStorage = false;
    std::array<std::uint8_t, 16> classId{};  // storages only
    std::vector<std::uint8_t> data;          // streams only
    std::vector<StorageNode> children;       // storages only

    StorageNode* child(std::string_view childName);
    const StorageNode* child(std::string_view childName) const;
    // The child of that name, made (as a stream or a storage) when missing;
    // an existing child of the other kind is replaced.
    StorageNode& put(std::string_view childName, bool storage);
    bool remove(std::string_view childName);
};

// Reads a compound file's bytes into a tree whose root is a storage. 1/0.
int Cfb_Read(std::span<const std::uint8_t> bytes, StorageNode* root);
// Writes a tree (the root must be a storage) as a compound file. 1/0.
int Cfb_Write(const StorageNode& root, std::vector<std::uint8_t>* out);
// 1 when the bytes begin like a compound file.
bool Cfb_HasSignature(std::span<const std::uint8_t> bytes);
