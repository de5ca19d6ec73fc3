// The converter module: recognition, import of web pages through the
// markup, the web-page opener's conversion, and export.
#include "files/html/converters.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "files/html/html_export.h"
#include "files/html/html_import.h"
#include "files/markup/jml_reader.h"
#include "files/markup/jml_writer.h"
#include "files/native/dialogs_link.h"
#include "files/native/file_names.h"
#include "files/native/native_errors.h"
#include "files/native/native_state.h"
#include "files/text/text_file.h"
#include "files/text/text_links.h"
#include "model/document.h"
#include "model/model_texts.h"
#include "platform/busy.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr int kFormatHtml = 2;
constexpr std::size_t kHeadBytes = 1024;
// Pages larger than this are no pages a document takes.
constexpr std::size_t kMaxPageBytes = 256u << 20;
constexpr int kTextNoPage = RES_TEXT(40620);
constexpr int kTextUnheld = RES_TEXT(40306);

// Files a save as HTML for a temporary view made, deleted when the view
// goes.
std::vector<std::string> g_createdFiles;

std::string extensionOf(const std::string& path) {
    const std::string leaf = Path_Leaf(path);
    const std::size_t dot = leaf.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : leaf.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string fullPath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    std::error_code ec;
    const auto cwd = std::filesystem::current_path(ec);
    return ec ? path : (cwd / path).lexically_normal().string();
}

// Step one of every conversion: is this a page?
bool recognise(ConvRec& r, const std::string& path) {
    r.source = fullPath(path);
    const int fd = L20_FileOpen(path.c_str(), kFileRead);
    if (fd < 0) return false;
    std::uint8_t head[kHeadBytes];
    const std::int64_t got = L20_FileRead(fd, head, sizeof head);
    L20_FileClose(fd);
    if (got <= 0) return false;
    const std::string ext = extensionOf(path);
    const bool named = ext == ".htm" || ext == ".html" || ext == ".xhtml";
    if (!Html_LooksLikePage(std::span<const std::uint8_t>(head, static_cast<std::size_t>(got))) &&
        !named)
        return false;
    r.format = kFormatHtml;
    r.tag = "HTM";
    r.description = "HTML";
    return true;
}

// The code of a page, by the text-code numbers of the settings and the
// HTML code prompt, as iconv names it. The internal code has no byte form
// a page could be written in: such a page is read as KS.
std::string codeName(int code) {
    switch (code) {
        case kTextJis:
            return "ISO-2022-JP";
        case kTextShiftJis:
            return "CP932";
        case kTextGb:
            return "GBK";
        case kTextBig5:
            return "CP950";
        default:
            return "CP949";
    }
}

// How the page is read: a code chosen for it, else the settings' code for
// pages that declare none; tables as the settings say.
HtmlReadOptions readOptions(const ConvRec& r) {
    HtmlReadOptions o;
    if (r.htmlCodeChosen) o.encoding = codeName(r.htmlCode);
    const int mode = g_textFileLink->htmlLoadMode();
    if (mode == 1) o.fallback = "UTF-8";
    if (mode == 2) o.fallback = codeName(g_textFileLink->htmlLoadCode());
    o.tables = g_textFileLink->htmlTables() != 0;
    return o;
}

// Step two: the page as markup.
bool convert(ConvRec& r, std::string* markup) {
    std::string bytes;
    if (const int failure = File_ReadAll(r.source, bytes); failure != 0) {
        L20_SetErrorStr(failure == ENOENT ? kErrNoSuchFile : Err_FromErrno(failure), r.source);
        return false;
    }
    if (bytes.size() > kMaxPageBytes) {
        r.message = r.source;
        return false;
    }
    const std::string folder = r.basePath.empty() ? Path_Folder(r.source) : r.basePath;
    L20_BusyBeginWait(1);
    *markup = Html_ToMarkup(std::span<const std::uint8_t>(
                                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                            folder.empty() || folder.back() == '/' ? folder : folder + "/",
                            r.fetched, &r.unheld, readOptions(r));
    L20_BusyEnd();
    if (markup->empty()) r.message = r.source;
    return !markup->empty();
}

void raiseFailed(const ConvRec& r) {
    if (L20_GetError() != 0) return;
    L20_SetErrorText(
        DocFile_FormatText(kTextNoPage, "%s could not be read as a web page.", {r.message}));
}

}  // namespace

int Conv_Detect(const std::string& path, std::string* description, int* kind) {
    ConvRec conversion;
    if (!recognise(conversion, path)) return 0;
    if (description) *description = conversion.tag;
    if (kind) *kind = conversion.format;
    return 1;
}

int Conv_ImportFile(const std::string& path, int format, std::int32_t loadFlags) {
    // The conversion's record is its own; its password is wiped when it goes.
    ConvRec conversion;
    if (!recognise(conversion, path) || conversion.format != format) {
        conversion.message = path;
        raiseFailed(conversion);
        return 0;
    }
    // A protected file asks for its password; pages never are.
    if (conversion.protectedFile && !g_fileQuestions->askPassword(path, conversion.password))
        return 0;
    std::string markup;
    if (!convert(conversion, &markup)) {
        raiseFailed(conversion);
        return 0;
    }
    JmlReadRequest request;
    request.bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(markup.data()),
                                                  markup.size());
    request.head = Kind_OfFlags(loadFlags) == kLoadOpen ? JmlHead::kApply : JmlHead::kKeepTarget;
    if (!Jml_ReadDocument(request)) return 0;
    // Characters this program cannot keep are said once the text is in, as
    // a text file's are.
    if (const std::size_t unheld = conversion.unheld; unheld > 0) {
        std::string text = Model_Text(kTextUnheld,
                                      "%s holds %d characters that this program cannot keep; "
                                      "each is shown as \xE3\x80\x93.");
        // The number first, so that the file's name is never searched.
        if (const auto at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(unheld));
        if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
        L20_SetErrorText(text);
    }
    return 1;
}

void Conv_SetHtmlCode(ConvRec& conversion, int code) {
    conversion.htmlCode = code;
    conversion.htmlCodeChosen = true;
}

int Conv_SetHtmlCodeByTag(ConvRec& conversion, const std::string& tag) {
    std::string t = tag;
    std::transform(t.begin(), t.end(), t.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    static constexpr std::pair<const char*, int> kCodes[] = {
        {"HTM/KS", 1}, {"HTM/JIS", 5}, {"HTM/SJIS", 6}, {"HTM/GB", 8}, {"HTM/BF", 9}};
    for (const auto& [name, code] : kCodes)
        if (t == name) Conv_SetHtmlCode(conversion, code);
    return 1;
}

void Conv_SetOption(ConvRec& conversion, int value) {
    conversion.option = value;
}

int TextFile_HtmlImportText(const std::string& path, const std::string& output,
                            const std::string* basePath, int* value,
                            const std::map<std::string, std::string>* fetched) {
    ConvRec conversion;
    if (!recognise(conversion, path)) {
        if (value) *value = 1;
        return 0;
    }
    if (basePath) conversion.basePath = *basePath;
    conversion.fetched = fetched;
    conversion.output = fullPath(output);
    std::string markup;
    if (!convert(conversion, &markup)) {
        raiseFailed(conversion);
        return 0;
    }
    if (File_ReplaceContents(conversion.output, markup, 0644) != 0) {
        L20_SetErrorStr(kErrNotWritable, conversion.output);
        return 0;
    }
    if (value) *value = conversion.answer;
    return 1;
}

void TextFile_HtmlAddCreatedFile(const std::string& name) {
    g_createdFiles.push_back(name);
}

void TextFile_HtmlFreeCreatedFiles() {
    ErrorScope quiet;
    for (const std::string& name : g_createdFiles) L20_FileDelete(name.c_str());
    g_createdFiles.clear();
}

int TextFile_ExportByConverter(const std::string& path, int code, int htmlFlag) {
    if (!htmlFlag) {
        return JmlW_WriteDocument(path, Jml_OptionsOfTag("JML/" + TextFile_CodeName(code)));
    }
    return Html_ExportDocument(path, code, 0);
}
