// The markup fuzz target: every input is parsed leniently and its tree
// searched the way the reader searches it, then read into a fresh document
// as a file would be. A hostile input must end in an error or a document,
// never a crash, a hang, a leak or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/markup/jml_reader.h"
#include "files/markup/sgml_parser.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "objects/drawing/picture_install.h"
#include "platform/errors.h"

namespace {

void searchAll(SgmlTree& tree) {
    SgmlNode* doc = nullptr;
    findTagInSGML(tree, tree.root(), &doc, "DOVIZ", SgmlFrom::kStart, nullptr);
    SgmlNode* start = doc ? doc : tree.root();
    for (const char* name : {"P", "TEXT", "CELL", "CTRLCODE"}) {
        SgmlNode* found = nullptr;
        int steps = 0;
        for (Sgml_FindTagAtLevel(tree, start, &found, name, start->level + 1, SgmlFrom::kAfterStart,
                                 start);
             found && steps < 64; ++steps)
            Sgml_FindTagAtLevel(tree, found, &found, name, start->level + 1, SgmlFrom::kAfterStart,
                                start);
    }
    SgmlNode* text = nullptr;
    findElementInSGML(tree.root(), &text, SgmlKind::kText, SgmlFrom::kStart, nullptr);
    if (text) (void)SgmlString_Get(tree, text, 64);
}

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
    {
        auto stream = SgmlStream_FromMemory(std::span<const std::uint8_t>(data, size));
        SgmlTree tree;
        Sgml_ParseStream(*stream, tree, SgmlMode::kLenient);
        searchAll(tree);
    }
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) return 0;
    Doc_SetCurrent(doc);
    JmlReadRequest request;
    request.bytes = std::span<const std::uint8_t>(data, size);
    Jml_ReadDocument(request);
    Doc_Destroy(doc);
    L20_SetError(0);
    L20_ErrorDiscard();
    return 0;
}
