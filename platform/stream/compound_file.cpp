// Compound files through libgsf: read whole into a tree, written whole.
#include "platform/stream/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/errors.h"

namespace {

// Limits against a damaged file whose directory shares sectors between
// entries: the streams read together may not exceed what the file could
// hold many times over, nor may the tree be deeper or wider than any
// object's storage is.
constexpr int kMaxDepth = 32;
constexpr std::size_t kMaxEntries = 1 << 16;
constexpr std::uint64_t kGrowthAllowed = 8;

struct Unref {
    void operator()(gpointer p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, Unref>;

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged file is the caller's error to report; the library's own
        // warnings would only reach the terminal.
        for (const char* domain : {"libgsf:msole", "libgsf"})
            g_log_set_handler(domain,
                              static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL |
                                                          G_LOG_LEVEL_MESSAGE),
                              [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

struct ReadState {
    std::uint64_t budget = 0;
    std::size_t entries = 0;
};

bool readStream(GsfInput* in, StorageNode* node, ReadState* state) {
    const gsf_off_t size = gsf_input_size(in);
    if (size < 0 || static_cast<std::uint64_t>(size) > state->budget) return false;
    state->budget -= static_cast<std::uint64_t>(size);
    node->data.resize(static_cast<std::size_t>(size));
    std::size_t at = 0;
    // Read in pieces: the library reads a stream at most this much at once.
    constexpr std::size_t kPiece = 1 << 20;
    while (at < node->data.size()) {
        const std::size_t n = std::min(kPiece, node->data.size() - at);
        if (!gsf_input_read(in, n, node->data.data() + at)) return false;
        at += n;
    }
    return true;
}

bool readStorage(GsfInfile* in, StorageNode* node, int depth, ReadState* state) {
    node->isStorage = true;
    if (GSF_IS_INFILE_MSOLE(in)) gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in), node->classId.data());
    if (depth > kMaxDepth) return false;
    const int n = gsf_infile_num_children(in);
    if (n < 0) return false;
    for (int i = 0; i < n; ++i) {
        if (++state->entries > kMaxEntries) return false;
        GPtr<GsfInput> child(gsf_infile_child_by_index(in, i));
        const char* name = gsf_infile_name_by_index(in, i);
        if (!child || !name) return false;
        StorageNode c;
        c.name = name;
        const bool storage =
            GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        const bool ok = storage ? readStorage(GSF_INFILE(child.get()), &c, depth + 1, state)
                                : readStream(child.get(), &c, state);
        if (!ok) return false;
        node->children.push_back(std::move(c));
    }
    return true;
}

bool writeNode(GsfOutfile* parent, const StorageNode& node) {
    GPtr<GsfOutput> out(gsf_outfile_new_child(parent, node.name.c_str(), node.isStorage));
    if (!out) return false;
    bool ok = true;
    if (node.isStorage) {
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.get()), node.classId.data());
        for (const StorageNode& c : node.children) ok = ok && writeNode(GSF_OUTFILE(out.get()), c);
    } else if (!node.data.empty()) {
        ok = gsf_output_write(out.get(), node.data.size(), node.data.data());
    }
    return gsf_output_close(out.get()) && ok;
}

bool validName(const std::string& name) {
    // The format's names hold at most 31 UTF-16 units and no separators.
    std::size_t units = 0;
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return units > 0 && units <= 31 && name.find_first_of("/\\:!") == std::string::npos;
}

bool validTree(const StorageNode& node, int depth) {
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
    return bytes.size() >= 512 && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

int Cfb_Read(std::span<const std::uint8_t> bytes, StorageNode* root) {
    initLibrary();
    *root = StorageNode{};
    if (!Cfb_HasSignature(bytes)) {
        L20_SetError(kErrDamagedData);
        return 0;
    }
    GPtr<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    GError* err = nullptr;
    GPtr<GsfInfile> file(input ? gsf_infile_msole_new(input.get(), &err) : nullptr);
    if (err) g_error_free(err);
    ReadState state{static_cast<std::uint64_t>(bytes.size()) * kGrowthAllowed, 0};
    if (!file || !readStorage(file.get(), root, 0, &state)) {
        *root = StorageNode{};
        L20_SetError(kErrDamagedData);
        return 0;
    }
    return 1;
}

int Cfb_Write(const StorageNode& root, std::vector<std::uint8_t>* out) {
    initLibrary();
    out->clear();
    if (!root.isStorage || !validTree(root, 0)) {
        L20_SetError(kErrDamagedData);
        return 0;
    }
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    GPtr<GsfOutfile> file(memory ? gsf_outfile_msole_new(memory.get()) : nullptr);
    if (!file) {
        L20_SetError(kErrNoMemory);
        return 0;
    }
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(file.get()), root.classId.data());
    bool ok = true;
    for (const StorageNode& c : root.children) ok = ok && writeNode(file.get(), c);
    ok = gsf_output_close(GSF_OUTPUT(file.get())) && ok;
    file.reset();
    if (ok) {
        const gsf_off_t size = gsf_output_size(memory.get());
        const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
        if (size > 0 && data) out->assign(data, data + size);
        else ok = false;
    }
    if (!ok) {
        out->clear();
        L20_SetError(kErrNoMemory);
        return 0;
    }
    return 1;
}
