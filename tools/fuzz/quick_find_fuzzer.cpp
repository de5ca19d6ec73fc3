// The quick-find index fuzz target: every input is an index file. Reading,
// searching, adding and removing must each succeed or fail with an error,
// never crash or walk for ever; an index that took the changes and wrote
// its header reads back as valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/errors.h"
#include "tools/quick_find_index.h"

namespace {

// The file the inputs are written to, removed when the run ends.
struct Scratch {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("jw-quick-find-fuzz-" + std::to_string(std::random_device{}()) + ".jqf"))
                           .string();
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const std::string& path = scratch.path;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    QuickFindIndex index;
    if (index.open(path) && index.readHeader()) {
        QuickFindSearch search;
        search.query = u"ALPHA";
        search.add = [](int, const QuickFindFile&) { return true; };
        index.searchExact(search);
        search.query = u"A";
        index.searchPart(search);
        index.isFileCurrent("/fuzz/a.jwd", 1, 1);
        bool written = index.addPosting(u"WORD", 1) && index.addPosting(u"ALPHA", 2) &&
                       index.writeFileEntry(1, {std::string(100, 'p'), 1, 1}) &&
                       index.removeFilePostings(2) && index.writeHeader();
        index.close();
        L20_SetError(0);
        if (written && !(index.open(path) && index.readHeader())) std::abort();
    }
    index.close();
    L20_ErrorDiscard();
    L20_SetError(0);
    return 0;
}
