// Key-map files: their bytes read and written. Kept apart from the rest of
// the key maps so that the fuzz target builds from this file alone.
#include <algorithm>
#include <cstring>

#include "commands/key_maps.h"
#include "platform/byte_buffer.h"

namespace {

// Turns key-map rows into file bytes and back without touching the disk. The layout is the
// signature, a zero-padded name field, the name's length, the table's size in bytes and then the
// 12-byte rows; the part before the rows takes 19 + 65 + 1 + 4 = 89 bytes. Reader and writer share
// these constants, so a change to the layout has to be made in both.
constexpr char kSignature[19] = {'J', 'W', 'D', 'W', ' ', 'K', 'E', 'Y', ' ', 'M',
                                 'A', 'P', ' ', 'V', '1', '.', '0', '0', 0x1a};
constexpr std::size_t kNameField = 65;
constexpr std::size_t kRowBytes = 12;

// Lowest byte first, whatever the machine's own order: 0x11223344 is written as 44 33 22 11.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// On failure rows is left empty, whatever it held before. An empty mapName accepts a map of any
// name.
bool KeyMap_ParseFile(std::span<const std::uint8_t> bytes, std::string_view mapName,
                      std::vector<KeyBinding>* rows) {
    rows->clear();
    if (mapName.size() > kKeyMapNameMax) return false;
    ByteReader r(bytes);
    char signature[sizeof kSignature] = {};
    r.take(signature, sizeof signature);
    char name[kNameField] = {};
    r.take(name, sizeof name);
    const std::size_t storedLength = r.u8();
    const std::uint32_t tableBytes = r.u32();
    // Has to come before the size check below, whose subtraction would wrap round for a file
    // shorter than the header.
    if (!r.ok() || std::memcmp(signature, kSignature, sizeof kSignature) != 0) return false;
    const std::size_t realLength = strnlen(name, kNameField);
    if (realLength == kNameField || storedLength != realLength) return false;
    if (!mapName.empty() && std::string_view(name, realLength) != mapName) return false;
    // A map holds at least two whole rows (a size of 13 to 23 bytes holds one,
    // which written again would be refused), and its table no more than the
    // file has.
    if (tableBytes / kRowBytes < kKeyMapMinRows || tableBytes > bytes.size() - kKeyMapHeaderBytes)
        return false;
    // Bytes beyond the last whole row are ignored: a table size of 30 gives two rows and leaves 6
    // bytes unread.
    const std::size_t count = tableBytes / kRowBytes;
    rows->reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        KeyBinding row;
        row.first = r.u32();
        row.second = r.u32();
        row.action = r.u32();
        rows->push_back(row);
    }
    if (!r.ok()) rows->clear();
    return r.ok();
}

std::vector<std::uint8_t> KeyMap_FileBytes(std::string_view mapName,
                                           std::span<const KeyBinding> rows) {
    std::vector<std::uint8_t> out(kSignature, kSignature + sizeof kSignature);
    const std::size_t length = std::min(mapName.size(), kKeyMapNameMax);
    std::uint8_t name[kNameField] = {};
    // Relies on kKeyMapNameMax being below kNameField; a name filling the whole field would have
    // no closing 0 and be refused by KeyMap_ParseFile.
    std::memcpy(name, mapName.data(), length);
    out.insert(out.end(), name, name + kNameField);
    out.push_back(static_cast<std::uint8_t>(length));
    putU32(out, static_cast<std::uint32_t>(rows.size() * kRowBytes));
    for (const KeyBinding& row : rows) {
        putU32(out, row.first);
        putU32(out, row.second);
        putU32(out, row.action);
    }
    return out;
}

// Callers append the name to a folder, so separators and drive colons are refused to keep the path
// inside it: "a.jkm" passes, "maps/a.jkm" does not.
bool KeyMap_IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool KeyMap_PeekName(std::span<const std::uint8_t> bytes, std::string* name) {
    std::vector<KeyBinding> rows;
    // Parsing everything first ensures that the name field is present and ends in a 0; on failure
    // the caller's name is untouched.
    if (!KeyMap_ParseFile(bytes, "", &rows)) return false;
    const auto* field = reinterpret_cast<const char*>(bytes.data()) + sizeof kSignature;
    name->assign(field, strnlen(field, kNameField));
    return true;
}
