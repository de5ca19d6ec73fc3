// The loader's fuzz target: every input is loaded as a new document, at the
// caret of a document with text, and as a style file. A damaged input must
// end in a pending error, never a crash, a hang, a leak or a sanitizer
// report, and the controls it made must all be freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/native/dialogs_link.h"
#include "files/native/loader.h"
#include "files/native/native_state.h"
#include "files/open_dispatch.h"
#include "layout/edit/caret.h"
#include "model/attr_pool.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/bookmarks.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "objects/drawing/picture_install.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/font_table.h"
#include "platform/stream/byte_stream.h"

namespace {

std::string g_input;

// The seed corpus protects its files with this password, so that the
// fuzzer gets past the key check into encrypted bodies.
class CorpusPassword final : public FileQuestions {
  public:
    bool askPassword(const std::string&, PasswordText& password) override {
        password.assign(u"pw");
        return true;
    }
};
CorpusPassword g_corpusPassword;

void setUpOnce() {
    Pool_Init();
    Scrap_Init("");
    for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {"FaceA", "FaceB", "FaceC"});
    Files_InstallModelHooks();
    // Pictures read get temporary files, which their freeing deletes.
    Pic_InstallModelHooks();
    g_fileQuestions.install(&g_corpusPassword);
    g_input = L20_GetDir(kDirTemp) + "fuzz-input.jwd";
}

void loadAs(int kind) {
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) std::abort();
    Doc_SetCurrent(doc);
    if (kind == kLoadInsert) {
        const HString text = u"before after";
        if (!Para_InsertUnits(g_docInfo->body, 0, text.data(),
                              static_cast<std::int32_t>(text.size())))
            std::abort();
        Caret_DoSetPos(g_docInfo->body, 7);
    }
    DocFile_Load(g_input, kind);
    Doc_Destroy(doc);
    L20_SetError(0);
    L20_ErrorDiscard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (setUpOnce(), true);
    (void)ready;
    const int fd = L20_FileCreate(g_input.c_str());
    if (fd < 0) std::abort();
    L20_FileWrite(fd, data, static_cast<std::int64_t>(size));
    L20_FileClose(fd);
    const std::int32_t live = CtrlData_LiveCount();
    for (const int kind : {kLoadOpen, kLoadInsert, kLoadStyles}) loadAs(kind);
    // Every control block a load made is freed with its document.
    if (CtrlData_LiveCount() != live) std::abort();
    return 0;
}
