// Opening a file: its type from its first bytes, a format tag, and the
// reader that takes it.
#pragma once

#include <cstdint>
#include <string>

#include "model/file_link.h"

// What the first bytes of a file say.
enum class FileKind {
    kEmpty,      // length 0: opens as an empty document
    kDocument,   // a native document in a form the loader reads
    kTemplate,   // the same, named as a template (.jwt)
    kAutosave,   // the same, named as an autosave copy (.asv)
    kStyleFile,  // a style file
    kOlderForm,  // a native signature of a form that is refused
    kOther,      // everything else, handed to the other readers
};

struct DetectResult {
    std::string tag;  // "JWD", "JWD21", "JWD20", "STY30", "STY21", "STY20", "RTF"...; empty: none
    int signature = -1;
    FileKind kind = FileKind::kOther;
    std::string description;  // from a converter
    int converterKind = 0;
    // No signature, but the file starts as one does: a native file cut short.
    bool cutSignature = false;
};

// 1 and the result, or 0 when the file cannot be opened or read. The
// probes of the other readers only answer yes or no: what they raise is
// dropped.
int DocFile_DetectType(const std::string& path, const std::string& callerTag, DetectResult* out);

// Opens a file into the current document. flags: the load kind in the low
// byte plus the load flags. 1/0.
int DocFile_Open(const std::string& path, const std::string& tag, std::string* outTag,
                 std::int32_t flags);

// The files as the model's file service: the open dispatcher, untitled
// names and closing work.
class FilesForModel : public ModelFiles {
  public:
    std::string untitledName() override;
    int open(const std::string& path, const char* tag, int options, int mode) override;
    int closeCleanup() override;
    int querySave() override;
    int openHere(const std::string& path) override;
    void deleteBlockStash() override;
};

// Installs FilesForModel as the model's file service and the native
// file's other pieces; called once at start-up.
void Files_InstallModelHooks();
