/*
 * Turns a tab-separated text file into strings looked up by number, and holds one loaded copy for
 * the program. L20_LoadResModule reads the file and passes it to Res_ParseTexts, which cuts it
 * into lines and feeds them to a TextsParser that fills the ResModule. The first bad line ends the
 * parse, with the file name and line number recorded in the error. Only a module parsed to the end
 * reaches g_module, where L20_SetErrorResText looks its texts up.
 */
#include "platform/resource_texts.h"

#include <memory>
#include <optional>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/utf8_cut.h"

namespace {

std::unique_ptr<ResModule> g_module;

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kTextsFile = "resources/texts.txt";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The number at the start of a line, or nothing when it is missing or out of
// range; `digits` tells how many characters it took.
std::optional<int> leadingNumber(std::string_view line, std::size_t& digits) {
    digits = 0;
    long value = 0;
    while (digits < line.size() && isDigit(line[digits])) {
        value = value * 10 + (line[digits] - '0');
        // Testing after each digit keeps value at 655359 or less, so a long run of digits cannot
        // overflow it. For 65536 the last digit fails the test with digits at 4, and the nonzero
        // count tells the caller this is a range fault and not a missing number.
        if (value > kMaxResId) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<int>(value);
}

// Resolves \n, \t and \\. Answers the fault, or an empty view when the text
// is good.
std::string_view unescape(std::string_view raw, std::string& out) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (++i == raw.size()) return "a '\\' ends the line";
        switch (raw[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return "unknown escape (only \\n, \\t and \\\\ are known)";
        }
    }
    return {};
}

class TextsParser {
  public:
    TextsParser(std::string_view name, ResModule& out) : name_(name), out_(out) {}

    bool parseLine(std::string_view line) {
        ++lineNo_;
        // A line from a CRLF file still carries its carriage return, which isBlankLine would not
        // take for blank.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (isBlankLine(line) || line.front() == '#') return true;
        std::size_t digits = 0;
        const auto id = leadingNumber(line, digits);
        if (digits == 0) return fail("a line must start with a number");
        if (!id) return fail("number out of range (0 to " + std::to_string(kMaxResId) + ")");
        // The size test comes first so that line[digits] exists. A bare 12 is refused, while 12
        // and a tab give an empty text.
        if (digits == line.size() || line[digits] != '\t')
            return fail("a tab must follow the number");
        std::string text;
        if (const auto fault = unescape(line.substr(digits + 1), text); !fault.empty())
            return fail(std::string(fault));
        if (!Utf8_IsValid(text)) return fail("the text is not valid UTF-8");
        // try_emplace keeps the line stored first, so the message can point back to it. Numbers
        // are compared by value: 007 and 7 clash.
        if (const auto [at, added] = firstLine_.try_emplace(*id, lineNo_); !added)
            return fail("number " + std::to_string(*id) + " already given on line " +
                        std::to_string(at->second));
        out_.texts.emplace(*id, std::move(text));
        return true;
    }

  private:
    bool fail(const std::string& reason) {
        L20_SetErrorText(std::string(name_) + ":" + std::to_string(lineNo_) + ": " + reason);
        return false;
    }

    std::string_view name_;
    ResModule& out_;
    int lineNo_ = 0;
    std::unordered_map<int, int> firstLine_;
};

}  // namespace

const std::string* ResModule::find(int id) const {
    const auto it = texts.find(id);
    return it == texts.end() ? nullptr : &it->second;
}

bool Res_ParseTexts(std::string_view contents, std::string_view name, ResModule& out) {
    if (contents.starts_with(kBom)) contents.remove_prefix(kBom.size());
    TextsParser parser(name, out);
    while (!contents.empty()) {
        const auto eol = contents.find('\n');
        // Without a newline eol is npos and substr takes all that is left, so a last line needs no
        // newline.
        if (!parser.parseLine(contents.substr(0, eol))) return false;
        contents = eol == std::string_view::npos ? std::string_view() : contents.substr(eol + 1);
    }
    return true;
}

const ResModule* L20_LoadResModule() {
    if (g_module) return g_module.get();
    const std::string path = L20_GetDir(kDirData) + std::string(kTextsFile);
    std::string contents;
    if (const int err = File_ReadAll(path, contents)) {
        L20_SetErrorStr(Err_FromErrno(err), path);
        return nullptr;
    }
    auto module = std::make_unique<ResModule>();
    // Parsing fills a local module, so a fault halfway drops the lines read so far and a later
    // call starts afresh.
    if (!Res_ParseTexts(contents, path, *module)) return nullptr;
    g_module = std::move(module);
    return g_module.get();
}

const ResModule* L20_CurrentResModule() {
    return g_module.get();
}

void L20_FreeResModule() {
    g_module.reset();
}

int L20_LoadResString(const ResModule* module, int id, char* buffer, std::size_t size) {
    const std::string* text = module ? module->find(id) : nullptr;
    return static_cast<int>(Utf8_CopyCut(text ? *text : std::string_view(), buffer, size));
}

std::string L20_LoadResString(const ResModule* module, int id) {
    const std::string* text = module ? module->find(id) : nullptr;
    return text ? *text : std::string();
}

void L20_SetErrorResText(int id) {
    const std::string text = L20_LoadResString(g_module.get(), id);
    // A number whose stored text is empty also gets the placeholder, such as [text 12].
    L20_SetErrorText(text.empty() ? "[text " + std::to_string(id) + "]" : text);
}
