/*
 * Gives a file's preview as UTF-8, trying the cheaper source first. The fetch clears the result
 * and reads the plain tail; failing that, the summary's signature decides whether the document is
 * loaded at all. Both sources yield the same byte form, so one decoder serves them.
 */
#include "files/preview/preview_text.h"

#include <vector>

#include "files/native/native_state.h"
#include "files/native/trailer.h"
#include "files/open_dispatch.h"
#include "files/preview/file_summary.h"
#include "model/doc_windows.h"
#include "platform/charcode/convert.h"
#include "platform/error_codes.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kProtectedText = RES_TEXT(6144);
constexpr int kOlderFormText = RES_TEXT(6145);
constexpr int kLastDocSignature = 2;
constexpr int kFirstStyleSignature = 6;

// The tail's and the writer's form: 16-bit units, low byte first, ended by
// a zero unit; CR LF between paragraphs.
std::string textOfUnits(const std::vector<std::uint8_t>& bytes) {
    HString units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Bytes 41 00 make 0x0041; the loop bound leaves out an odd last byte.
        const HChar u = static_cast<HChar>(bytes[i] | (bytes[i + 1] << 8));
        if (u == 0) break;
        // Dropping CR leaves a single LF between paragraphs.
        if (u != 13) units.push_back(u);
    }
    return Code_HStrToUtf8(HStringView(units.data(), units.size()));
}

// Loads the file into a temporary document for its first lines.
int renderText(const std::string& path, std::string* text) {
    FileSummary s;
    if (!DocFile_ReadSummary(path, &s)) return 0;
    if (s.signature >= kFirstStyleSignature) return 0;
    // Signatures 3 to 5 stop here with the older-form message; 2 and below go on to load.
    if (s.signature > kLastDocSignature) {
        L20_SetErrorResText(kOlderFormText);
        return 0;
    }
    if (!Doc_PushTemp()) return 0;
    const int ok = DocFile_Open(path, "JWD", nullptr, kLoadOpen | kLoadPreview | kLoadDropErrors);
    // The password and preview text are read while the temporary document is current, so both come
    // before the pop.
    const bool protectedDoc = ok && !g_docInfo->password.empty();
    const std::vector<std::uint8_t> bytes =
        ok && !protectedDoc ? DocFile_PreviewText() : std::vector<std::uint8_t>();
    Doc_PopTemp();
    if (protectedDoc) {
        L20_SetErrorResText(kProtectedText);
        return 0;
    }
    if (!ok) return 0;
    *text = textOfUnits(bytes);
    return 1;
}

}  // namespace

int DocFile_FetchPreviewText(const std::string& path, std::string* text) {
    text->clear();
    std::vector<std::uint8_t> bytes;
    // Errors from the tail attempt are kept apart, leaving renderText to supply the reason for a
    // failure.
    L20_ErrorPush();
    const int inTail = DocFile_ReadPreview(path, kTailText, &bytes);
    L20_ErrorPop();
    if (inTail) {
        *text = textOfUnits(bytes);
        return 1;
    }
    return renderText(path, text);
}
