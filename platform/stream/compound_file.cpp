/*
 * Finds, adds and removes children in a storage tree held in memory, and turns such a tree into
 * compound-file bytes and back through a module loaded on demand. The signature is tested before a
 * read, and the names and depth before a write, so bad input is refused without loading the
 * module. A failed read or write leaves its output empty.
 */
#include "platform/stream/compound_file.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/modules.h"
#include "platform/stream/compound_file_module.h"

namespace {

// The format's limit of a tree's depth, checked before a write.
constexpr int kMaxDepth = 32;

bool validName(const std::string& name) {
    // The format's names hold at most 31 UTF-16 units and no separators.
    std::size_t units = 0;
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        // Continuation bytes add nothing. A lead byte from 0xF0 up adds two, for a surrogate pair:
        // the four bytes F0 9F 98 80 count as 2 units, C3 A9 as 1.
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units > 0 && units <= 31 && name.find_first_of("/\\:!") == std::string::npos;
}

bool validTree(const StorageNode& node, int depth) {
    // The root is at depth 0, so 32 storages may nest below it. The root's own name is not tested.
    if (depth > kMaxDepth) return false;
    for (const StorageNode& c : node.children)
        if (!validName(c.name) || (c.isStorage && !validTree(c, depth + 1))) return false;
    return true;
}

}  // namespace

StorageNode* StorageNode::child(std::string_view childName) {
    for (StorageNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

const StorageNode* StorageNode::child(std::string_view childName) const {
    for (const StorageNode& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

// The reference points into the children vector: adding or removing a sibling may leave it
// dangling.
StorageNode& StorageNode::put(std::string_view childName, bool storage) {
    StorageNode* c = child(childName);
    if (!c) {
        children.emplace_back();
        c = &children.back();
        c->name = std::string(childName);
    } else if (c->isStorage != storage) {
        *c = StorageNode{};
        c->name = std::string(childName);
    }
    c->isStorage = storage;
    return *c;
}

bool StorageNode::remove(std::string_view childName) {
    const auto it = std::find_if(children.begin(), children.end(),
                                 [&](const StorageNode& c) { return c.name == childName; });
    if (it == children.end()) return false;
    children.erase(it);
    return true;
}

bool Cfb_HasSignature(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                   0xA1, 0xB1, 0x1A, 0xE1};
    // The size test comes first, so a short input is never compared past its end.
    return bytes.size() >= 512 && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

int Cfb_Read(std::span<const std::uint8_t> bytes, StorageNode* root) {
    *root = StorageNode{};
    if (!Cfb_HasSignature(bytes)) {
        L20_SetError(kErrDamagedData);
        return 0;
    }
    std::string why;
    const CompoundFileModule* cfb = L20_Module<CompoundFileModule>(&why);
    if (!cfb) {
        L20_SetErrorText(why);
        return 0;
    }
    // The module fills the tree as it goes and may stop halfway, hence the reset.
    if (!cfb->read(bytes, root)) {
        *root = StorageNode{};
        L20_SetError(kErrDamagedData);
        return 0;
    }
    return 1;
}

int Cfb_Write(const StorageNode& root, std::vector<std::uint8_t>* out) {
    out->clear();
    if (!root.isStorage || !validTree(root, 0)) {
        L20_SetError(kErrDamagedData);
        return 0;
    }
    std::string why;
    const CompoundFileModule* cfb = L20_Module<CompoundFileModule>(&why);
    if (!cfb) {
        L20_SetErrorText(why);
        return 0;
    }
    if (!cfb->write(root, out)) {
        out->clear();
        L20_SetError(kErrNoMemory);
        return 0;
    }
    return 1;
}
