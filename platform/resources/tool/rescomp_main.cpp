// The bundle compiler, run by the build:
//   jw_rescomp build <sources> <bundle>
//     reads the language folders under <sources>, checks that the languages
//     agree and writes the bundle file;
//   jw_rescomp check <sources> <code root> <stamp> <folder>...
//     checks that every resource number the code under the folders uses
//     exists in both languages, and touches <stamp> when it does.
// Faults go to the error output as "file:line: what is wrong", and the
// tool then exits with 1 so that the build fails.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/resources/tool/res_code_check.h"
#include "platform/resources/tool/res_source.h"

namespace {

int report(const Diagnostics& faults) {
    for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
    return faults.empty() ? 0 : 1;
}

bool writeFile(const std::string& path, std::string_view bytes, Diagnostics& faults) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if ((!folder.empty() && File_MakeDirs(folder, 0755) != 0) ||
        File_ReplaceContents(path, bytes, 0644) != 0) {
        faults.push_back(path + ": cannot be written");
        return false;
    }
    return true;
}

int build(const std::string& sources, const std::string& bundlePath) {
    Diagnostics faults;
    std::array<SourceTable, kResLanguageCount> tables;
    if (!ResSource_ReadAll(sources, tables, faults)) return report(faults);
    ResBundle bundle;
    for (int k = 0; k < kResLanguageCount; ++k) bundle.languages[k] = tables[k].table;
    writeFile(bundlePath, Bundle_Encode(bundle), faults);
    return report(faults);
}

int check(const std::string& sources, const std::string& root, const std::string& stamp,
          const std::vector<std::string>& folders) {
    Diagnostics faults;
    std::array<SourceTable, kResLanguageCount> tables;
    for (const ResLanguage language : {ResLanguage::Korean, ResLanguage::English})
        if (!ResSource_ReadLanguage(sources, ResSource_LanguageFolder(language),
                                    tables[static_cast<std::size_t>(language)], faults))
            return report(faults);
    // A gap between the languages and a use of the missing number are both
    // reported, so one run shows everything to fix.
    ResSource_CheckLanguagesAgree(tables[0], tables[1], faults);
    std::vector<ResUse> uses;
    for (const std::string& file : ResCheck_ListSources(root, folders)) {
        std::string contents;
        if (File_ReadAll(root + "/" + file, contents) != 0) {
            faults.push_back(file + ": cannot be read");
            continue;
        }
        ResCheck_FindUses(contents, file, uses, faults);
    }
    ResCheck_CheckUses(uses, tables[0], tables[1], faults);
    if (faults.empty()) writeFile(stamp, std::to_string(uses.size()) + " uses checked\n", faults);
    return report(faults);
}

int usage() {
    std::fprintf(stderr,
                 "usage: jw_rescomp build <sources> <bundle>\n"
                 "       jw_rescomp check <sources> <code root> <stamp> <folder>...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    if (args.size() >= 5 && args[0] == "check")
        return check(args[1], args[2], args[3], {args.begin() + 4, args.end()});
    return usage();
}
