// Character-shape and paragraph-shape records, and the face-name lists
// that character shapes index.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "files/native/body_records.h"
#include "files/native/byte_io.h"
#include "files/native/native_state.h"
#include "model/attr_pool.h"
#include "model/model_texts.h"
#include "model/page_rec.h"
#include "model/page_setup.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/fonts/missing_faces.h"
#include "platform/resources/res_ids.h"

namespace {

constexpr int kRecordGroups300 = 7;
constexpr int kRecordGroups200 = 5;
constexpr int kSecondNameKeptText = RES_TEXT(6002);
constexpr int kExtraGroupsFaceText = RES_TEXT(5983);

bool isV20(NativeFile& file) {
    return file.form == Form::k200;
}
int recordGroups(NativeFile& file) {
    return isV20(file) ? kRecordGroups200 : kRecordGroups300;
}
bool reservedValuesRead(NativeFile& file) {
    return file.trailer >= 2;
}

// The face's position in the file's list of its group, 0 when it has none.
std::uint8_t filePosOfFace(NativeFile& file, int group, std::int32_t face) {
    std::int32_t pos = face;
    if (file.hasFontMap) {
        const auto& map = file.fontMap[static_cast<std::size_t>(group)];
        pos = face >= 0 && face < static_cast<std::int32_t>(map.size())
                  ? map[static_cast<std::size_t>(face)]
                  : -1;
    }
    return pos < 0 || pos >= file.faceLimit ? 0 : static_cast<std::uint8_t>(pos);
}

// The program's face for a position of the file's list. A missing face
// keeps its name in the group's table the first time a shape uses it, so
// that saving writes it back, and is drawn with its stand-in.
std::int32_t faceOfFilePos(NativeFile& file, int group, std::uint8_t pos) {
    auto& list = file.fonts[static_cast<std::size_t>(group)];
    if (pos >= list.size()) return 0;
    FileFont& font = list[pos];
    if (font.missing && !font.used) {
        font.used = true;
        // A name that names a face of its kind differently is not missing.
        const FontSubstitute found =
            file.silent     ? FontSubstitute{std::max(0, font.face), SubstituteRule::GroupDefault}
            : font.fromFile ? Font_KeepMissingFace(group, font.name)
                            : Font_Substitute(group, font.name);
        font.face = std::max(0, found.face);
        font.missing =
            found.rule != SubstituteRule::OtherName && found.rule != SubstituteRule::WellKnown;
    }
    return font.face;
}

std::uint8_t clampColour(std::uint8_t v) {
    return v > 7 ? 0 : v;
}

}  // namespace

int CharShapeRecord_Size(NativeFile& file) {
    return isV20(file) ? 25 : 31;
}

void CharShape_WriteRecord(NativeFile& file, const CharShape& s) {
    const int groups = recordGroups(file);
    file.out.u16(static_cast<std::uint16_t>(s.size));
    for (int g = 0; g < groups; ++g) file.out.u8(filePosOfFace(file, g, s.face[g]));
    for (int g = 0; g < groups; ++g) file.out.u8(static_cast<std::uint8_t>(s.ratio[g]));
    for (int g = 0; g < groups; ++g) file.out.u8(static_cast<std::uint8_t>(s.spacing[g]));
    file.out.u8(static_cast<std::uint8_t>(s.shadeColor));
    file.out.u8(static_cast<std::uint8_t>(s.color));
    file.out.u8(static_cast<std::uint8_t>(s.shade));
    file.out.u8(static_cast<std::uint8_t>(s.attrs));
    // The 2.00 form keeps the four bytes but not their value.
    file.out.u32(isV20(file) ? 0u : static_cast<std::uint32_t>(s.reserved));
}

void CharShape_ReadRecord(NativeFile& file, CharShape* s) {
    const int groups = recordGroups(file);
    *s = CharShape{};
    s->size = file.in.u16();
    for (int g = 0; g < groups; ++g) s->face[g] = faceOfFilePos(file, g, file.in.u8());
    for (int g = 0; g < groups; ++g) s->ratio[g] = file.in.u8();
    for (int g = 0; g < groups; ++g) s->spacing[g] = static_cast<std::int8_t>(file.in.u8());
    if (isV20(file)) {
        for (int g = kRecordGroups200; g < kFontGroups; ++g) {
            s->face[g] = faceOfFilePos(file, g, 0);
            s->ratio[g] = s->ratio[kGroupEtc];
            s->spacing[g] = s->spacing[kGroupEtc];
        }
    }
    s->shadeColor = clampColour(file.in.u8());
    s->color = clampColour(file.in.u8());
    s->shade = file.in.u8();
    s->attrs = file.in.u8();
    const std::uint32_t reserved = file.in.u32();
    s->reserved =
        !isV20(file) && reservedValuesRead(file) ? static_cast<std::int32_t>(reserved) : 0;
}

void ParaShape_WriteRecord(NativeFile& file, const ParaShape& s) {
    file.out.u16(static_cast<std::uint16_t>(s.leftMargin));
    file.out.u16(static_cast<std::uint16_t>(s.rightMargin));
    file.out.u16(static_cast<std::uint16_t>(s.indent));
    const std::int32_t spacing = s.lineSpacing;
    file.out.u16(static_cast<std::uint16_t>(spacing < 0 ? (spacing & 0x7FFF) | 0x8000 : spacing));
    file.out.u16(static_cast<std::uint16_t>(s.spaceAfter));
    file.out.u8(static_cast<std::uint8_t>(s.blankBorrow));
    file.out.u8(static_cast<std::uint8_t>(s.align));
    const TabSet* tabs = TabSet_Get(s.tabSet);
    for (const TabStop& stop : tabs->stops) {
        file.out.u8(static_cast<std::uint8_t>(stop.kind));
        file.out.u8(static_cast<std::uint8_t>(stop.leader));
        file.out.u16(static_cast<std::uint16_t>(stop.pos));
    }
    file.out.u8(static_cast<std::uint8_t>(s.columns));
    file.out.u8(static_cast<std::uint8_t>(s.columnSeparator));
    file.out.u16(static_cast<std::uint16_t>(s.columnGap));
    file.out.u32(static_cast<std::uint32_t>(s.reserved));
    file.out.u8(static_cast<std::uint8_t>(s.borderShade));
    file.out.u8(static_cast<std::uint8_t>(s.borderLine));
    file.out.u8(static_cast<std::uint8_t>(s.borderBits));
    file.out.u16(static_cast<std::uint16_t>(s.spaceBefore));
    file.out.u16(static_cast<std::uint16_t>(s.reserved16));
}

void ParaShape_ReadRecord(NativeFile& file, ParaShape* s, TabSet* tabs) {
    *s = ParaShape{};
    *tabs = TabSet{};
    s->leftMargin = file.in.u16();
    s->rightMargin = static_cast<std::int16_t>(file.in.u16());
    s->indent = static_cast<std::int16_t>(file.in.u16());
    const std::uint16_t spacing = file.in.u16();
    s->lineSpacing =
        (spacing & 0x8000) ? static_cast<std::int32_t>((spacing & 0x7FFFu) | 0x80000000u) : spacing;
    s->spaceAfter = file.in.u16();
    s->blankBorrow = file.in.u8();
    const std::uint8_t align = file.in.u8();
    s->align = align > 7 ? 0 : align;
    for (TabStop& stop : tabs->stops) {
        stop.kind = file.in.u8();
        stop.leader = file.in.u8();
        stop.pos = file.in.u16();
    }
    s->columns = file.in.u8();
    s->columnSeparator = file.in.u8();
    s->columnGap = file.in.u16();
    // Columns no page can hold are repaired, and the load says so (a count
    // of 0, which shapes never interned carry, reads as one column).
    if (s->columns > kMaxColumns || s->columnGap > kPaperMaxExtent) {
        s->columns = std::clamp(s->columns, 1, kMaxColumns);
        s->columnGap = std::min(s->columnGap, kPaperMaxExtent);
        file.shapesRepaired = true;
    }
    const std::uint32_t reserved = file.in.u32();
    s->reserved = reservedValuesRead(file) ? static_cast<std::int32_t>(reserved) : 0;
    s->borderShade = file.in.u8();
    s->borderLine = file.in.u8();
    s->borderBits = file.in.u8();
    s->spaceBefore = file.in.u16();
    const std::uint16_t reserved16 = file.in.u16();
    s->reserved16 = reservedValuesRead(file) ? static_cast<std::int16_t>(reserved16) : 0;
}

// --- Face-name lists ------------------------------------------------------------------------
//
// A face name is stored in the byte code the format has always used
// (Johab), so that the documents of every writer name the same faces; in
// memory and at the desktop it is UTF-8.

namespace {

constexpr std::size_t kStoredNameBytes = 32;
// The 2.00 form stores the Latin group's face 필기 with the typeface
// syllable 체 after it, as the program of that form named it.
constexpr std::string_view kV20HandFace = "\xCF\xA9\x8B\xA1";
constexpr std::string_view kTypefaceSyllable = "\xC1\x41";
constexpr std::size_t kV20SecondNameBytes = 4;

std::string storedName(std::string_view utf8) {
    return Code_HStrToBytesBounded(TextCode::Johab, Code_Utf8ToHStr(utf8), kStoredNameBytes);
}

std::string nameOfStored(std::string_view stored) {
    return Code_HStrToUtf8(Code_BytesToHStr(TextCode::Johab, stored));
}

// The longest start of a stored name within maxBytes that does not end in
// the middle of a two-byte character.
std::string_view storedPrefix(std::string_view stored, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < stored.size()) {
        const std::size_t length = static_cast<unsigned char>(stored[end]) < 0x80 ? 1 : 2;
        if (end + length > std::min(maxBytes, stored.size())) break;
        end += length;
    }
    return stored.substr(0, end);
}

void writeFontList(NativeFile& file, int group, const std::vector<std::string>& names) {
    file.out.u16(static_cast<std::uint16_t>(names.size()));
    for (const std::string& name : names) {
        std::string stored = storedName(name);
        if (isV20(file) && group == kGroupEng && stored == kV20HandFace)
            stored += kTypefaceSyllable;
        char field[kFontNameBytes] = {};
        std::memcpy(field, stored.data(), std::min(stored.size(), sizeof field));
        file.out.bytes(field, sizeof field);
    }
}

}  // namespace

void DocFile_WriteFontLists(NativeFile& file) {
    const std::int32_t cap = file.form == Form::k300 ? 255 : 126;
    for (int g = 0; g < file.groups; ++g) {
        const auto& table = L20_FontTable(g);
        std::vector<std::string> names;
        if (file.hasFontMap) {
            const auto& map = file.fontMap[static_cast<std::size_t>(g)];
            std::vector<std::pair<std::int32_t, std::size_t>> listed;
            for (std::size_t f = 0; f < map.size() && f < table.size(); ++f)
                if (map[f] >= 0) listed.emplace_back(map[f], f);
            std::sort(listed.begin(), listed.end());
            for (const auto& [pos, face] : listed) names.push_back(table[face]);
        } else {
            names = table;
        }
        if (static_cast<std::int32_t>(names.size()) > cap)
            names.resize(static_cast<std::size_t>(cap));
        writeFontList(file, g, names);
    }
}

namespace {

std::string readStoredName(NativeFile& file) {
    char field[kFontNameBytes] = {};
    file.in.bytes(field, kFontNameBytes);
    return std::string(field, strnlen(field, kFontNameBytes));
}

// The 2.00 form names the second face of each group by its first four
// bytes, except the face of text 6002, which it names whole. A whole name
// that is a face here is kept too: our own 2.00 files store whole names,
// and cutting "DejaVu Sans" to "Deja" would lose the face on every reopen.
std::string secondNameOfV20(int group, const std::string& stored) {
    if (stored == storedName(Model_Text(kSecondNameKeptText, ""))) return stored;
    if (L20_FindFont(nameOfStored(stored), group) >= 0) return stored;
    return std::string(storedPrefix(stored, kV20SecondNameBytes));
}

FileFont lookUp(int group, const std::string& name) {
    FileFont font;
    font.name = name;
    font.face = L20_FindFont(name, group);
    // A name kept from an earlier document is still missing here.
    font.missing = font.face < 0 || Font_IsMissingFace(font.face, group);
    if (font.face < 0) font.face = 0;
    return font;
}

}  // namespace

int DocFile_ReadFontLists(NativeFile& file) {
    for (auto& list : file.fonts) list.clear();
    for (int g = 0; g < recordGroups(file); ++g) {
        const std::uint16_t count = file.in.u16();
        if (!file.in.ok() || count >= kMaxFontNames ||
            static_cast<std::uint64_t>(count) * kFontNameBytes > file.in.remaining())
            return DocFile_Damaged(file);
        auto& list = file.fonts[static_cast<std::size_t>(g)];
        for (std::uint16_t i = 0; i < count; ++i) {
            std::string stored = readStoredName(file);
            if (isV20(file) && i == 1) stored = secondNameOfV20(g, stored);
            list.push_back(lookUp(g, nameOfStored(stored)));
        }
        if (!file.in.ok()) return DocFile_Damaged(file);
    }
    if (isV20(file)) {
        const std::string face = Model_Text(kExtraGroupsFaceText, "");
        for (int g = kRecordGroups200; g < kFontGroups; ++g) {
            FileFont font = lookUp(g, face);
            font.fromFile = false;
            file.fonts[static_cast<std::size_t>(g)] = {font};
        }
    }
    return 1;
}
