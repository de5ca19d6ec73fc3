// The RTF reader's fuzz target: every input is read through the reader
// with hooks that convert characters and record nothing, then imported
// into a fresh document as a paste would be (tables, pictures). A hostile
// input must end in a reader error or a clean end, never a crash, a hang,
// a leak or a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "files/rtf/rtf.h"
#include "files/rtf/rtf_reader.h"
#include "files/rtf/rtf_state.h"
#include "files/rtf/rtf_tokenizer.h"
#include "files/text/code_cursor.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "objects/drawing/picture_install.h"
#include "platform/charcode/code_library.h"
#include "platform/errors.h"

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

bool nextByte(void* context, std::uint8_t* byte) {
    auto* in = static_cast<Input*>(context);
    if (in->pos >= in->size) return false;
    *byte = in->data[in->pos++];
    return true;
}

class Hooks final : public RtfImportHooks {
  public:
    void insertChar(HChar c) override { count_ += c; }
    HChar convertChar(int code, unsigned twoBytes) override {
        return Code_MBToChar16(static_cast<int>(twoBytes), code);
    }
    void setParaShape(const ParaShape& p, const TabSet&) override { count_ += p.lineSpacing; }

  private:
    std::uint64_t count_ = 0;
};

bool setUp() {
    Pool_Init();
    Scrap_Init("");
    Pic_InstallModelHooks();
    return true;
}

void importIntoDocument(const std::uint8_t* data, std::size_t size) {
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) return;
    Doc_SetCurrent(doc);
    CodeCursor c;
    CodeCursor_Open(&c, kCursorNoRenumber | kCursorNoReflow, g_docInfo->body, g_docInfo->body);
    Rtf_Import(&c, kRtfFromMemory, data, size, 0);
    CodeCursor_Close(&c);
    Doc_Destroy(doc);
    L20_SetError(0);
    L20_ErrorDiscard();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Hooks hooks;
    RtfReaderState rr;
    if (!RtfR_Begin(rr, &hooks)) return 0;
    Input in{data, size};
    RtfR_Run(rr, &nextByte, &in);
    char message[80];
    Rtf_ErrorText(rr, message, sizeof message);
    RtfR_End(rr);
    static const bool ready = setUp();
    (void)ready;
    importIntoDocument(data, size);
    return 0;
}
