#include "layout/edit/error_table.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "layout/edit/shell_link.h"
#include "platform/error_codes.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

constexpr int kResFirstErrorText = RES_TEXT(5390);
constexpr int kResFileNotFound = RES_TEXT(5883);        // "%s" is the file
constexpr int kResUnknownError = RES_TEXT(5884);        // kind, code, number
constexpr int kResSystemKind = RES_TEXT(5980);          // a system error
constexpr int kResProgramKind = RES_TEXT(5986);         // an error of the program
constexpr int kResFeatureUnavailable = RES_TEXT(5494);  // "%s" is the action

// A resource text, or the built-in English wording when the resource
// library is missing it (or could not be loaded, which is itself an error
// to show).
std::string resText(int id, std::string_view fallback = {}) {
    std::string text = L20_LoadResString(L20_CurrentResModule(), id);
    return text.empty() ? std::string(fallback) : text;
}

// One argument of a resource format: a text or a number.
struct FormatArg {
    std::string_view text;
    std::int64_t number = 0;
};

// Fills the markers of a resource format in order: "%s" takes a text, "%d"
// a number in decimal, "%X" and "%08X" a number in hexadecimal. Resource
// texts are data, so they never reach printf.
std::string fillFormat(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    const FormatArg* arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const std::string_view rest = format.substr(i);
        const bool more = arg != args.end();
        if (more && rest.starts_with("%s")) {
            out += (arg++)->text;
            i += 1;
        } else if (more && rest.starts_with("%d")) {
            out += std::to_string((arg++)->number);
            i += 1;
        } else if (more && (rest.starts_with("%08X") || rest.starts_with("%X"))) {
            char hex[17];
            const int width = rest.starts_with("%08X") ? 8 : 1;
            std::snprintf(hex, sizeof hex, "%0*llX", width,
                          static_cast<unsigned long long>((arg++)->number));
            out += hex;
            i += width == 8 ? 3 : 1;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The codes whose detail is worked into the table's text on a line of its
// own; any other code with a detail shows the detail alone.
bool detailFollowsText(std::uint32_t code) {
    return code == 0x2000000D || code == 0x20000047 || code == 0x200000E1;
}

std::string unknownErrorText(std::uint32_t code) {
    const bool program = (code & kErrBase) != 0;
    const std::string kind = program ? resText(kResProgramKind, "program error")
                                     : resText(kResSystemKind, "system error");
    return fillFormat(
        resText(kResUnknownError, "An unexpected %s occurred (code %08X, number %d)."),
        {{kind}, {{}, code}, {{}, static_cast<std::int64_t>(code & ~kErrBase)}});
}

}  // namespace

const ErrorTextRow g_errorTexts[kErrorTableRows] = {
    {0x20000002, 156}, {0x20000018, 0},   {0x2000000D, 238}, {0x2000000C, 0},   {0x2000001C, 0},
    {0x2000000A, 0},   {0x2000000B, 0},   {0x20000007, 0},   {0x20000009, 0},   {0x20000024, 0},
    {0x20000021, 0},   {0x20000011, 0},   {0x20000016, 0},   {0x20000008, 0},   {0x20000022, 0},
    {0x20000012, 0},   {0x20000032, 0},   {0x20000033, 165}, {0x20000034, 244}, {0x20000035, 0},
    {0x20000036, 159}, {0x20000037, 145}, {0x20000038, 0},   {0x20000039, 0},   {0x2000003A, 152},
    {0x2000003B, 271}, {0x2000003C, 271}, {0x2000003D, 270}, {0x2000003E, 272}, {0x20000040, 225},
    {0x20000041, 257}, {0x20000042, 138}, {0x20000043, 266}, {0x20000044, 0},   {0x20000047, 0},
    {0x20000048, 239}, {0x20000049, 241}, {0x2000004A, 157}, {0x2000004E, 126}, {0x2000004F, 191},
    {0x20000050, 0},   {0x20000051, 0},   {0x20000052, 158}, {0x20000053, 0},   {0x20000056, 264},
    {0x20000057, 263}, {0x20000058, 260}, {0x20000059, 0},   {0x2000005A, 280}, {0x2000005B, 0},
    {0x20000064, 0},   {0x20000065, 0},   {0x200000BF, 161}, {0x200000C0, 257}, {0x200000C1, 205},
    {0x200000C2, 0},   {0x200000CA, 0},   {0x200000CB, 0},   {0x200000D2, 201}, {0x200000D3, 267},
    {0x200000D4, 201}, {0x200000DF, 138}, {0x200000E0, 263}, {0x200000E1, 0},   {0x200000E2, 0},
    {0x200000E3, 0},   {0x200000E4, 0},   {0x200000E5, 0},   {0x200000E6, 0},   {0x200000E7, 0},
    {0x200000E8, 224}, {0x200000E9, 175}, {0x200000EA, 185}, {0x200000EB, 184}, {0x200000EC, 0},
    {0x200000ED, 0},   {0x200000EE, 244}, {0x200000EF, 0},   {0x200000F0, 259}, {0x200000F1, 0},
    {0x200000F2, 0},   {0x200000F3, 0},   {0x200000FA, 225}, {0x200000FB, 0},   {0x200000FC, 0},
    {0x200000FD, 0},   {0x20000104, 0},   {0x20000105, 0},   {0x20000106, 0},   {0x20000107, 0},
    {0x20000108, 0},   {0x20000109, 0},   {0x2000012C, 0},   {0x2000012D, 0},   {0x2000012E, 0},
    {0x2000012F, 0},   {0x20000130, 0},   {0x20000131, 0},   {0x20000132, 0},   {0x20000133, 0},
    {0x20000134, 0},   {0x20000135, 0},   {0x20000136, 0},   {0x20000137, 0},
};

bool View_ErrorTableText(std::uint32_t code, int* helpId, std::string* text) {
    for (int row = 0; row < kErrorTableRows; ++row) {
        if (g_errorTexts[row].code != code) continue;
        *helpId = g_errorTexts[row].helpId;
        *text = resText(kResFirstErrorText + row);
        return !text->empty();
    }
    return false;
}

std::string View_FormatErrorText(std::uint32_t code, std::string_view detail, int* helpId) {
    *helpId = 0;
    std::string tableText;
    const bool inTable = View_ErrorTableText(code, helpId, &tableText);
    if (!detail.empty()) {
        if (code == kErrNoSuchFile)
            return fillFormat(resText(kResFileNotFound, "The file %s was not found."), {{detail}});
        if (code == kErrFeatureUnavailable) {
            // The detail is a code name; the user knows the menu's.
            std::string name = g_editShell->shownName(detail);
            if (name.empty()) name = detail;
            return fillFormat(resText(kResFeatureUnavailable, "Not available yet: %s"), {{name}});
        }
        if (detailFollowsText(code) && inTable) return tableText + "\n" + std::string(detail);
        return std::string(detail);
    }
    if (inTable) return tableText;
    if (!(code & kErrBase)) {
        if (std::string system = View_SystemErrorText(code); !system.empty()) return system;
    }
    return unknownErrorText(code);
}

std::string View_SystemErrorText(std::uint32_t code) {
    // strerror answers "Unknown error N" for a number the system does not
    // know; that is no message of its own.
    const std::string unknown = "Unknown error " + std::to_string(static_cast<int>(code));
    const char* text = std::strerror(static_cast<int>(code));
    if (!text || code == 0 || unknown == text) return {};
    return std::string(text).substr(0, 160);
}
