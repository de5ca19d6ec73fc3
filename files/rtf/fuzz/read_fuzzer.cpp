// The RTF reader's fuzz target: every input is read through the reader
// with hooks that convert characters and record nothing. A hostile input
// must end in a reader error or a clean end, never a crash, a hang, a leak
// or a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "files/rtf/rtf_reader.h"
#include "files/rtf/rtf_tokenizer.h"
#include "platform/charcode/code_library.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RtfR_ResetProcessState();
    Hooks hooks;
    if (!RtfR_Begin(&hooks)) return 0;
    Input in{data, size};
    RtfR_Run(&nextByte, &in);
    char message[80];
    Rtf_ErrorText(message, sizeof message);
    RtfR_End();
    return 0;
}
