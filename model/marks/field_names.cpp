/*
 * Names are strings in a vector, one vector for the current document and one for the scrap, while
 * fields and cells hold a 16-bit identifier, the index plus one. Equal names are not shared: two
 * fields of the same name take two places, so releasing one leaves the other alone. Setting,
 * copying and freeing go through Field_DictAdd and Field_DictRelease, which keep other owners'
 * identifiers valid. Loading registers the file's names anew, so the identifiers change on the
 * way. A FieldNameList has to be filled with add before block or read can do anything, and
 * clearIds belongs after read.
 */
#include "model/marks/field_names.h"

#include <algorithm>

#include "model/document.h"
#include "model/marks/click_here.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/scrap.h"
#include "platform/charcode/convert.h"

namespace {

// Index 65534 gets identifier 0xFFFF, the last that fits; one more name would wrap round to 0,
// which means no name.
constexpr std::size_t kMaxNames = 0xFFFF;

std::vector<HString>* dictionary(int scrap) {
    if (scrap) return g_scrapDoc ? &g_scrapDoc->extra.fieldNames : nullptr;
    return g_docExtra ? &g_docExtra->fieldNames : nullptr;
}

// As much of a name as a file's record holds, in whole characters: a cut
// through a two-byte character would read back as a stray one.
std::string fileBytes(HStringView name) {
    return Code_HStrToBytesBounded(TextCode::Ks, name, kFieldNameBytes);
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

}  // namespace

// An identifier of 0, one past the end and one whose place was released all answer null. The
// pointer leads into the vector, so adding a name to the same dictionary can invalidate it.
const HString* Field_DictGet(int scrap, std::uint16_t id) {
    const std::vector<HString>* names = dictionary(scrap);
    if (!names || id == 0 || id > names->size()) return nullptr;
    const HString& name = (*names)[id - 1u];
    return name.empty() ? nullptr : &name;
}

std::uint16_t Field_DictAdd(int scrap, HStringView name) {
    std::vector<HString>* names = dictionary(scrap);
    if (!names || name.empty()) return 0;
    auto free =
        std::find_if(names->begin(), names->end(), [](const HString& n) { return n.empty(); });
    // With places "a", "", "c" the new name goes to index 1 and gets identifier 2; the vector
    // grows only when no place is empty.
    if (free != names->end()) {
        *free = HString(name);
        return static_cast<std::uint16_t>(free - names->begin() + 1);
    }
    if (names->size() >= kMaxNames) return 0;
    names->emplace_back(name);
    return static_cast<std::uint16_t>(names->size());
}

void Field_DictRelease(int scrap, std::uint16_t id) {
    std::vector<HString>* names = dictionary(scrap);
    // The place is emptied but not erased, because erasing would shift the later names and make
    // their identifiers point one name too far.
    if (names && id > 0 && id <= names->size()) (*names)[id - 1u].clear();
}

HString Field_DictName(int scrap, const FieldObj& f) {
    const HString* name = Field_DictGet(scrap, ClickHere_NameId(f));
    return name ? *name : HString{};
}

int Field_SetDictName(int scrap, FieldObj& f, HStringView name) {
    std::uint16_t id = 0;
    if (!name.empty()) {
        // The new name is registered before the old one is released, so a failure here returns
        // with the field still holding its old name.
        id = Field_DictAdd(scrap, name);
        if (id == 0) return 0;
    }
    Field_DictRelease(scrap, ClickHere_NameId(f));
    ClickHere_SetNameId(f, id);
    return 1;
}

// --- Cell names --------------------------------------------------------------------------

HString Field_CellName(int scrap, const TableCell& cell) {
    const HString* name = Field_DictGet(scrap, cell.nameId);
    return name ? *name : HString{};
}

int Field_SetCellName(int scrap, TableCell& cell, HStringView name) {
    std::uint16_t id = 0;
    if (!name.empty()) {
        id = Field_DictAdd(scrap, name);
        if (id == 0) return 0;
    }
    Field_DictRelease(scrap, cell.nameId);
    cell.nameId = id;
    return 1;
}

// On entry *id still belongs to the source dictionary, so the lookup goes to the one opposite
// toScrap. Call it once per copy: a second call would look up the new identifier in the wrong
// dictionary.
void Field_NameCopied(std::uint16_t* id, int toScrap) {
    if (*id == 0) return;
    const HString* name = Field_DictGet(toScrap ? 0 : 1, *id);
    *id = name ? Field_DictAdd(toScrap ? 1 : 0, *name) : 0;
}

void Field_NameFreed(std::uint16_t* id, int scrap) {
    Field_DictRelease(scrap ? 1 : 0, *id);
    *id = 0;
}

std::vector<std::uint8_t> Field_CellNameChunk(const FloatObj& table) {
    std::vector<std::uint8_t> records;
    bool named = false;
    for (const TableCell& cell : table.box.cells) {
        std::string bytes;
        if (const HString* name = Field_DictGet(0, cell.nameId)) bytes = fileBytes(*name);
        named = named || !bytes.empty();
        // A cell without a name writes a length of 0, since records carry no cell number and are
        // matched by order alone.
        putU16(records, static_cast<std::uint32_t>(bytes.size()));
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    if (!named) return {};
    std::vector<std::uint8_t> out;
    const auto size = static_cast<std::uint32_t>(records.size());
    // The size goes low byte first and leaves out these four bytes. Two cells, the first with a
    // name of 3 bytes, give 2 + 3 + 2 = 7, written 07 00 00 00.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(size >> (8 * k)));
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

int Field_ReadCellNameChunk(FloatObj& table, std::span<const std::uint8_t> chunk) {
    std::size_t at = 0;
    for (TableCell& cell : table.box.cells) {
        // at never passes the chunk's size, so the subtraction cannot wrap. On a failure the cells
        // already read keep their new names.
        if (chunk.size() - at < 2) return 0;
        const std::size_t n = chunk[at] | chunk[at + 1] << 8;
        at += 2;
        if (n > kFieldNameBytes || n > chunk.size() - at) return 0;
        if (n == 0) continue;
        const std::string_view raw(reinterpret_cast<const char*>(chunk.data() + at), n);
        at += n;
        if (!Field_SetCellName(0, cell, Code_BytesToHStr(TextCode::Ks, raw))) return 0;
    }
    // Bytes after the last cell's record belong to no cell.
    return 1;
}

// --- The name block -----------------------------------------------------------------------

void FieldNameList::add(FieldObj* field) {
    if (!field || field->kind != kFieldClickHere || field->position != 1) return;
    const std::uint16_t id = ClickHere_NameId(*field);
    if (id == 0) return;
    const bool listed = std::any_of(fields_.begin(), fields_.end(),
                                    [&](const Entry& e) { return e.field == field; });
    // The identifier is remembered as it is now; during a load it is the file's, and read matches
    // records by it even after other fields got new ones.
    if (!listed) fields_.push_back({field, id});
}

std::vector<std::uint8_t> FieldNameList::block() const {
    std::vector<std::uint8_t> out;
    for (const Entry& e : fields_) {
        const HString* name = Field_DictGet(0, e.id);
        if (!name) continue;
        const std::string bytes = fileBytes(*name);
        if (bytes.empty()) continue;
        putU16(out, e.id);
        putU16(out, static_cast<std::uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // A lone 0 can close the block because add takes no field whose identifier is 0.
    if (!out.empty()) putU16(out, 0);
    return out;
}

int FieldNameList::read(std::span<const std::uint8_t> bytes) {
    std::size_t at = 0;
    auto u16 = [&](std::uint16_t* v) {
        if (bytes.size() - at < 2) return false;
        *v = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
        at += 2;
        return true;
    };
    for (;;) {
        std::uint16_t stored = 0, length = 0;
        if (!u16(&stored)) return 0;
        // The closing zero: the block is complete.
        if (stored == 0) return 1;
        if (!u16(&length) || length == 0 || length > kFieldNameBytes || length > bytes.size() - at)
            return 0;
        const std::string_view raw(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
        const std::uint16_t id = Field_DictAdd(0, Code_BytesToHStr(TextCode::Ks, raw));
        if (id == 0) return 0;
        auto it = std::find_if(fields_.begin(), fields_.end(),
                               [&](const Entry& e) { return e.id == stored; });
        if (it == fields_.end()) continue;
        ClickHere_SetNameId(*it->field, id);
        // A served entry leaves the list, so clearIds later reaches just the fields that no record
        // named.
        fields_.erase(it);
    }
}

void FieldNameList::clearIds() {
    for (const Entry& e : fields_) ClickHere_SetNameId(*e.field, 0);
    fields_.clear();
}
