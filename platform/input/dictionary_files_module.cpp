// The dictionaries' file readers: bzip2 and MyThes, loaded on first use
// (platform/input/dictionary_files_module.h).
#include "platform/input/dictionary_files_module.h"

#include <bzlib.h>
#include <mythes.hxx>

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/modules/module_entry.h"

namespace {

// A file that cannot be opened gives the same empty text as an empty one. A damaged file gives
// what was unpacked before the error, so callers cannot tell a partial text from a whole one.
std::string readCompressed(const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    int error = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&error, file, 0, 0, nullptr, 0);
    char chunk[65536];
    // The last bytes arrive together with BZ_STREAM_END, so each chunk is appended before the
    // status is tested again. A failed open leaves a status other than BZ_OK and skips the loop.
    while (error == BZ_OK) {
        const int n = BZ2_bzRead(&error, bz, chunk, sizeof chunk);
        if (n > 0) text.append(chunk, static_cast<std::size_t>(n));
    }
    BZ2_bzReadClose(&error, bz);
    std::fclose(file);
    return text;
}

// The program has one thesaurus: the first look-up names its files.
MyThes* thesaurus(const std::string& indexPath, const std::string& dataPath) {
    static std::unique_ptr<MyThes> mythes;
    static std::once_flag once;
    // A missing index uses up the one call too: the pointer then stays null for the rest of the
    // run, and the paths of later calls are ignored.
    std::call_once(once, [&] {
        if (FILE* f = std::fopen(indexPath.c_str(), "rb")) {
            std::fclose(f);
            mythes = std::make_unique<MyThes>(indexPath.c_str(), dataPath.c_str());
        }
    });
    return mythes.get();
}

std::vector<ThesaurusMeaning> lookUp(const std::string& indexPath, const std::string& dataPath,
                                     const std::string& word) {
    std::vector<ThesaurusMeaning> meanings;
    MyThes* t = thesaurus(indexPath, dataPath);
    if (!t || word.empty()) return meanings;
    mentry* entries = nullptr;
    const int n = t->Lookup(word.c_str(), static_cast<int>(word.size()), &entries);
    for (int i = 0; i < n; ++i) {
        ThesaurusMeaning m;
        m.definition = entries[i].defn ? entries[i].defn : "";
        for (int k = 0; k < entries[i].count; ++k) m.synonyms.emplace_back(entries[i].psyns[k]);
        meanings.push_back(std::move(m));
    }
    // The entries belong to MyThes and are freed here, so their strings must have been copied into
    // the meanings before this call.
    if (n > 0) t->CleanUpAfterLookup(&entries, n);
    return meanings;
}

constexpr DictionaryFilesModule kTable{readCompressed, lookUp};

}  // namespace

JW_MODULE_ENTRY(unsigned version) {
    return version == DictionaryFilesModule::kVersion ? &kTable : nullptr;
}
