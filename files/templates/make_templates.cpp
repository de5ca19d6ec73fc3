// Writes the document templates the program ships from their markup
// sources (UTF-8 text kept in data/templates/<language>/*.jml): each source
// is read into a fresh document and saved in the native form as a template
// of the same name ("letter.jml" gives "letter.jwt").
// Usage: jw_make_doc_templates <output folder> <source>...
// A source's language folder is kept: <output>/<language>/<name>.jwt.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/markup/jml_reader.h"
#include "files/native/trailer.h"
#include "files/native/writer.h"
#include "files/open_dispatch.h"
#include "layout/text/model_hooks.h"
#include "model/attr_pool.h"
#include "model/document.h"
#include "model/scrap.h"
#include "objects/drawing/drawing_install.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/font_table.h"

namespace {

// The markup says its code set is KS; its sources are kept as UTF-8 so
// that they read as plain text anywhere.
bool readSource(const std::filesystem::path& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CodeStats stats;
    *bytes = Code_HStrToBytes(TextCode::Ks, Code_Utf8ToHStr(utf8), &stats);
    return true;
}

bool makeOne(const std::filesystem::path& source, const std::filesystem::path& outFolder) {
    std::string bytes;
    if (!readSource(source, &bytes)) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return false;
    }
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) return false;
    Doc_SetCurrent(doc);
    JmlReadRequest request;
    request.bytes = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    bool ok = Jml_ReadDocument(request) == 1;
    const std::filesystem::path target =
        outFolder / source.parent_path().filename() / source.stem().concat(".jwt");
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ok) ok = DocFile_SaveByTag(target.string(), "JWD", Overwrite::kNoQuestion, 1) == 1;
    if (!ok) std::fprintf(stderr, "%s: %s\n", source.c_str(), L20_GetErrorStr().c_str());
    Doc_Destroy(doc);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <source>...\n", argv[0]);
        return 2;
    }
    Pool_Init();
    Scrap_Init("");
    // The faces of the program's own font list: a body face and a heading face.
    for (int g = 0; g < kFontGroups; ++g) L20_SetFontTable(g, {"NanumMyeongjo", "NanumGothic"});
    DrawObj_InstallModelHooks();
    Layout_InstallModelHooks();
    Files_InstallModelHooks();
    DocFile_SaveOptions().compress = true;
    int failed = 0;
    for (int i = 2; i < argc; ++i)
        if (!makeOne(argv[i], argv[1])) ++failed;
    return failed == 0 ? 0 : 1;
}
