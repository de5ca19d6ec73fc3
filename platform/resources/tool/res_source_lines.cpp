// The two line formats: texts.txt (<number><TAB><text>) and bitmaps.txt
// (<number><TAB><path of a PNG file>).
#include <functional>

#include "platform/files.h"
#include "platform/resources/tool/res_source.h"
#include "platform/resources/tool/res_source_lex.h"
#include "platform/utf8_cut.h"

using namespace ressrc;

namespace {

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1A\n", 8};
// Bitmaps larger than this are refused as a mistake in the sources.
constexpr std::uint32_t kMaxBitmapSide = 4096;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits "<number><TAB><rest>" and registers the number for `kind`, so that
// a number given twice is refused with the line of its first place.
bool splitNumberedLine(LineReader& reader, std::string_view line, ResKind kind, SourceTable& out,
                       int& id, std::string_view& rest) {
    std::size_t digits = 0;
    while (digits < line.size() && isDigit(line[digits])) ++digits;
    if (digits == 0) return reader.fail("a line must start with a number");
    const auto number = ParseNumber(line.substr(0, digits), 0, kMaxResId);
    if (!number) return reader.fail("number out of range (0 to " + std::to_string(kMaxResId) + ")");
    if (digits == line.size() || line[digits] != '\t')
        return reader.fail("a tab must follow the number");
    id = static_cast<int>(*number);
    rest = line.substr(digits + 1);
    auto& places = out.places[static_cast<std::size_t>(kind)];
    if (const auto [at, added] = places.try_emplace(id, reader.place()); !added)
        return reader.fail("number " + std::to_string(id) + " already given on line " +
                           std::to_string(at->second.line));
    return true;
}

// Runs parseLine on every line that is neither blank nor a comment.
bool forEachLine(LineReader& reader, const std::function<bool(std::string_view)>& parseLine) {
    std::string_view line;
    while (reader.next(line)) {
        if (IsBlankOrComment(line)) continue;
        if (!parseLine(line)) return false;
    }
    return true;
}

std::uint32_t bigEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (const char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

// The size a PNG file's header gives; answers the fault or an empty text.
std::string readPngSize(std::string_view png, BitmapRes& out) {
    if (!png.starts_with(kPngSignature)) return "is not a PNG file";
    // The first chunk must be the 13-byte header: length, "IHDR", width, height.
    if (png.size() < 33 || bigEndian32(png.substr(8, 4)) != 13 || png.substr(12, 4) != "IHDR")
        return "has no PNG header";
    out.width = bigEndian32(png.substr(16, 4));
    out.height = bigEndian32(png.substr(20, 4));
    if (out.width == 0 || out.height == 0 || out.width > kMaxBitmapSide ||
        out.height > kMaxBitmapSide)
        return "has a size outside 1 to " + std::to_string(kMaxBitmapSide) + " pixels";
    return {};
}

// A path inside the sources: relative, with '/' between parts and no
// part that climbs out.
bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return true;
}

}  // namespace

bool ResSource_ParseTexts(std::string_view contents, const std::string& name, SourceTable& out,
                          Diagnostics& faults) {
    LineReader reader(contents, name, faults);
    return forEachLine(reader, [&](std::string_view line) {
        int id = 0;
        std::string_view raw;
        if (!splitNumberedLine(reader, line, ResKind::Text, out, id, raw)) return false;
        std::string text;
        if (auto fault = Unescape(raw, false, text); !fault.empty()) return reader.fail(fault);
        if (!Utf8_IsValid(text)) return reader.fail("the text is not valid UTF-8");
        out.table.texts.emplace(id, std::move(text));
        return true;
    });
}

bool ResSource_ParseBitmaps(std::string_view contents, const std::string& name,
                            const std::string& root, SourceTable& out, Diagnostics& faults) {
    LineReader reader(contents, name, faults);
    return forEachLine(reader, [&](std::string_view line) {
        int id = 0;
        std::string_view path;
        if (!splitNumberedLine(reader, line, ResKind::Bitmap, out, id, path)) return false;
        if (!isSafeRelativePath(path))
            return reader.fail(
                "the path must be relative to the resources folder, with '/' "
                "between its parts and no '.' or '..'");
        BitmapRes bitmap;
        const std::string file = root + "/" + std::string(path);
        if (File_ReadAll(file, bitmap.png) != 0) return reader.fail("cannot read " + file);
        if (auto fault = readPngSize(bitmap.png, bitmap); !fault.empty())
            return reader.fail(std::string(path) + " " + fault);
        out.table.bitmaps.emplace(id, std::move(bitmap));
        return true;
    });
}
