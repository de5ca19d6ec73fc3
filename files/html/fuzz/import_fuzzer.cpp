// The web-page fuzz target: every input is taken for a page, turned into
// markup and read into a fresh document, as opening a page does. A hostile
// page must end in an error or a document, never a crash, a hang, a leak
// or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/html/html_import.h"
#include "files/markup/jml_reader.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "objects/drawing/picture_install.h"
#include "platform/errors.h"

namespace {

bool setUp() {
    Pool_Init();
    Scrap_Init("");
    Pic_InstallModelHooks();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = setUp();
    (void)ready;
    // Relative picture names point into a folder that is not there.
    const std::string markup =
        Html_ToMarkup(std::span<const std::uint8_t>(data, size), "/nonexistent-page-folder/");
    if (markup.empty()) return 0;
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) return 0;
    Doc_SetCurrent(doc);
    JmlReadRequest request;
    request.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(markup.data()),
                                                  markup.size());
    Jml_ReadDocument(request);
    Doc_Destroy(doc);
    L20_SetError(0);
    L20_ErrorDiscard();
    return 0;
}
