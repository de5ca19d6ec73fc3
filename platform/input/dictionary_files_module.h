// The dictionaries' file readers in a module (libjwdicfiles.so, over bzip2
// and MyThes): what platform/input/dictionary_module.cpp needs of the two
// libraries, loaded with the first look-up, not at every start.
#pragma once

#include <string>
#include <vector>

struct ThesaurusMeaning {
    std::string definition;
    std::vector<std::string> synonyms;
};

struct DictionaryFilesModule {
    static constexpr const char* kModule = "jwdicfiles";
    static constexpr unsigned kVersion = 1;
    // The whole text of a bzip2 file, as far as it could be read.
    std::string (*readCompressed)(const std::string& path);
    // The meanings of `word` in the thesaurus of the two files, opened with
    // the first look-up (none when the files are missing).
    std::vector<ThesaurusMeaning> (*lookUp)(const std::string& indexPath,
                                            const std::string& dataPath, const std::string& word);
};
