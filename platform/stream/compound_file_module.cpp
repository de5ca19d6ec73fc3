// The compound-file module: structured storage read and written over
// libgsf, loaded with the first embedded object's storage
// (platform/stream/compound_file.h).
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/stream/compound_file_module.h"
#include "platform/modules/module_entry.h"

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

std::uint32_t le32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Where the root entry's two sibling links are (the first entry of the
// directory's first sector), or 0 when the header does not say.
std::size_t rootSiblingsAt(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kShiftAt = 0x1E, kDirectoryAt = 0x30, kSiblingsAt = 0x44;
    if (bytes.size() < 512) return 0;
    const unsigned shift = bytes[kShiftAt] | static_cast<unsigned>(bytes[kShiftAt + 1]) << 8;
    if (shift != 9 && shift != 12) return 0;
    // The header fills sector -1.
    const std::uint64_t entry = (std::uint64_t{le32(bytes, kDirectoryAt)} + 1) << shift;
    if (entry + kSiblingsAt + 8 > bytes.size()) return 0;
    return static_cast<std::size_t>(entry + kSiblingsAt);
}

// The root entry has no siblings in a sound file. The library reads any it is
// given as entries outside every storage and never frees them, and those
// entries then go missing from the tree: a copy with the links cleared
// reads as the file should.
std::vector<std::uint8_t> withoutRootSiblings(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
    const std::size_t at = rootSiblingsAt(bytes);
    if (at == 0 || (le32(bytes, at) == kNoEntry && le32(bytes, at + 4) == kNoEntry)) return {};
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    std::fill_n(copy.begin() + static_cast<std::ptrdiff_t>(at), 8, std::uint8_t{0xFF});
    return copy;
}

bool read(std::span<const std::uint8_t> bytes, StorageNode* root) {
    initLibrary();
    const std::vector<std::uint8_t> mended = withoutRootSiblings(bytes);
    if (!mended.empty()) bytes = mended;
    GPtr<GsfInput> input(gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    GError* err = nullptr;
    GPtr<GsfInfile> file(input ? gsf_infile_msole_new(input.get(), &err) : nullptr);
    if (err) g_error_free(err);
    ReadState state{static_cast<std::uint64_t>(bytes.size()) * kGrowthAllowed, 0};
    return file && readStorage(file.get(), root, 0, &state);
}

bool write(const StorageNode& root, std::vector<std::uint8_t>* out) {
    initLibrary();
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    GPtr<GsfOutfile> file(memory ? gsf_outfile_msole_new(memory.get()) : nullptr);
    if (!file) return false;
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(file.get()), root.classId.data());
    bool ok = true;
    for (const StorageNode& c : root.children) ok = ok && writeNode(file.get(), c);
    ok = gsf_output_close(GSF_OUTPUT(file.get())) && ok;
    file.reset();
    if (!ok) return false;
    const gsf_off_t size = gsf_output_size(memory.get());
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    if (size <= 0 || !data) return false;
    out->assign(data, data + size);
    return true;
}

constexpr CompoundFileModule kTable{read, write};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    return version == CompoundFileModule::kVersion ? &kTable : nullptr;
}
