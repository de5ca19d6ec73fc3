#include "platform/fonts/face_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/charcode/internal_code.h"
#include "platform/font_table.h"
#include "platform/fonts/char_width.h"
#include "platform/fonts/font_groups.h"
#include "platform/fonts/fontconfig_util.h"
#include "platform/fonts/pinned_faces.h"

namespace {

// A resolved character packs the variant that shows it (id + 1, or
// kNoFace) above whether it is a stand-in sign and its design advance; 0
// means not resolved yet.
constexpr std::uint32_t kAdvanceBits = 20;
constexpr std::uint32_t kStandInBit = 1u << (kAdvanceBits - 1);
constexpr std::uint32_t kAdvanceMask = kStandInBit - 1;
constexpr std::uint32_t kNoFace = 0xFFF;
constexpr int kStyles = 4;  // regular, italic, bold, bold italic

struct FtLibrary {
    FT_Library library = nullptr;
    FtLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FtLibrary() {
        if (library != nullptr) FT_Done_FreeType(library);
    }
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
};

struct FtFaceDeleter {
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};

struct VariantState {
    FaceVariant info;
    std::unique_ptr<FT_FaceRec_, FtFaceDeleter> face;
    // Resolved characters by internal code, in pages of 256 made on demand.
    std::array<std::unique_ptr<std::array<std::uint32_t, 256>>, 256> resolved;
};

struct FaceCache {
    std::unique_ptr<FtLibrary> freetype;
    std::vector<std::unique_ptr<VariantState>> variants;
    std::map<std::tuple<std::string, bool, bool>, int> byName;
    // Variant ids of each group's table slots and styles, valid for one
    // generation of the font tables.
    std::uint64_t generation = ~std::uint64_t{0};
    std::array<std::vector<std::array<int, kStyles>>, kFontGroupCount> slots;
};

FaceCache& cache() {
    static FaceCache instance;
    return instance;
}

FT_Library freetype() {
    auto& c = cache();
    if (!c.freetype) c.freetype = std::make_unique<FtLibrary>();
    return c.freetype->library;
}

bool hasFamily(FcPattern* font, std::string_view family) {
    for (const auto& name : fc::familyNames(font))
        if (fc::sameName(name.name, family)) return true;
    return false;
}

void open(VariantState& state) {
    auto& info = state.info;
    fc::Pattern font = fc::match(info.family, info.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                                 info.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN, "");
    // fontconfig answers its best match for any name; only the family
    // itself counts as installed.
    if (!font || !hasFamily(font.get(), info.family) || freetype() == nullptr) return;
    info.file = fc::stringValue(font.get(), FC_FILE);
    info.faceIndex = fc::intValue(font.get(), FC_INDEX, 0) & 0xFFFF;
    FT_Face face = nullptr;
    if (info.file.empty() || FT_New_Face(freetype(), info.file.c_str(), info.faceIndex, &face) != 0)
        return;
    state.face.reset(face);
    info.unitsPerEm = face->units_per_EM;
    info.installed = info.unitsPerEm > 0;
}

int variantId(std::string_view family, bool bold, bool italic) {
    auto& c = cache();
    auto key = std::make_tuple(fc::lowerAscii(family), bold, italic);
    if (auto it = c.byName.find(key); it != c.byName.end()) return it->second;
    auto state = std::make_unique<VariantState>();
    state->info.id = static_cast<int>(c.variants.size());
    state->info.family = std::string(family);
    state->info.bold = bold;
    state->info.italic = italic;
    open(*state);
    c.variants.push_back(std::move(state));
    c.byName.emplace(std::move(key), c.variants.back()->info.id);
    return c.variants.back()->info.id;
}

int styleOf(int attrs) {
    return ((attrs & kFontAttrBold) ? 2 : 0) | ((attrs & kFontAttrItalic) ? 1 : 0);
}

// The variant of a group's face index; face indexes outside the table take
// face 0, and an empty table has no variant (-1).
int slotVariant(int group, int face, int attrs) {
    auto& c = cache();
    if (c.generation != L20_FontTableGeneration()) {
        for (auto& slots : c.slots) slots.clear();
        c.generation = L20_FontTableGeneration();
    }
    const auto& table = L20_FontTable(group);
    if (table.empty()) return -1;
    if (face < 0 || static_cast<std::size_t>(face) >= table.size()) face = 0;
    auto& slots = c.slots[static_cast<std::size_t>(group)];
    if (slots.size() != table.size()) slots.assign(table.size(), {-1, -1, -1, -1});
    int& id = slots[static_cast<std::size_t>(face)][static_cast<std::size_t>(styleOf(attrs))];
    if (id < 0)
        id = variantId(L20_DrawnFontName(group, table[static_cast<std::size_t>(face)]), (attrs & kFontAttrBold) != 0,
                       (attrs & kFontAttrItalic) != 0);
    return id;
}

int designAdvance(VariantState& state, char32_t unicode) {
    if (!state.info.installed) return -1;
    FT_UInt glyph = FT_Get_Char_Index(state.face.get(), unicode);
    if (glyph == 0) return -1;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(state.face.get(), glyph, FT_LOAD_NO_SCALE, &advance) != 0) return -1;
    return static_cast<int>(std::min<FT_Fixed>(advance, kAdvanceMask));
}

// The candidates after the chosen face: the group's pinned faces, then
// every pinned face, in the same style.
std::uint32_t resolveThroughFallbacks(int group, int attrs, char32_t unicode) {
    bool bold = (attrs & kFontAttrBold) != 0;
    bool italic = (attrs & kFontAttrItalic) != 0;
    auto tryFamily = [&](std::string_view family) -> std::uint32_t {
        int id = variantId(family, bold, italic);
        int advance = designAdvance(*cache().variants[static_cast<std::size_t>(id)], unicode);
        if (advance < 0) return 0;
        return (static_cast<std::uint32_t>(id + 1) << kAdvanceBits) |
               static_cast<std::uint32_t>(advance);
    };
    for (auto family : Font_PinnedFaces(group))
        if (auto packed = tryFamily(family)) return packed;
    for (int other = 0; other < kFontGroupCount; ++other)
        for (auto family : Font_PinnedFaces(other))
            if (auto packed = tryFamily(family)) return packed;
    return kNoFace << kAdvanceBits;
}

// The paragraph-end and blank marks are characters of the internal code
// that no Unicode character stands for (the fonts made for it drew them):
// they draw as the pilcrow and the middle dot, which every pinned face has.
constexpr HChar kParagraphMark = 0x3149;
constexpr HChar kBlankMark = 0x314A;

// Any other code of no Unicode character (one no table assigns, read from
// a file) draws as a small white square, so that it shows rather than
// vanishing from the line.
constexpr char32_t kNoCharacterSign = U'\u25AB';
constexpr HChar kFirstCharacter = 32;

struct GlyphChar {
    char32_t unicode = 0;
    bool standIn = false;
};

std::optional<GlyphChar> glyphChar(HChar code) {
    if (code == kParagraphMark) return GlyphChar{U'\u00B6'};
    if (code == kBlankMark) return GlyphChar{U'\u00B7'};
    if (auto unicode = Code_TryToUnicode(code)) return GlyphChar{*unicode};
    if (code >= kFirstCharacter) return GlyphChar{kNoCharacterSign, true};
    return std::nullopt;
}

std::uint32_t resolve(int slot, int group, int attrs, HChar code) {
    const auto glyph = glyphChar(code);
    if (!glyph) return kNoFace << kAdvanceBits;
    const char32_t unicode = glyph->unicode;
    const std::uint32_t standIn = glyph->standIn ? kStandInBit : 0;
    if (slot >= 0) {
        int advance = designAdvance(*cache().variants[static_cast<std::size_t>(slot)], unicode);
        if (advance >= 0)
            return (static_cast<std::uint32_t>(slot + 1) << kAdvanceBits) | standIn |
                   static_cast<std::uint32_t>(advance);
    }
    const std::uint32_t packed = resolveThroughFallbacks(group, attrs, unicode);
    return packed >> kAdvanceBits == kNoFace ? packed : packed | standIn;
}

// Resolution is cached in the slot's variant (or, for a group without
// faces, in the first pinned face's), keyed by code: the code fixes the
// group and the variant the style, so the answer never differs.
std::uint32_t& cachedEntry(VariantState& state, HChar code) {
    auto& page = state.resolved[code >> 8];
    if (!page) page = std::make_unique<std::array<std::uint32_t, 256>>();
    return (*page)[code & 0xFF];
}

}  // namespace

const FaceVariant& Font_Variant(std::string_view family, bool bold, bool italic) {
    return cache().variants[static_cast<std::size_t>(variantId(family, bold, italic))]->info;
}

int Font_DesignAdvance(const FaceVariant& variant, char32_t unicode) {
    auto& c = cache();
    if (variant.id < 0 || static_cast<std::size_t>(variant.id) >= c.variants.size()) return -1;
    return designAdvance(*c.variants[static_cast<std::size_t>(variant.id)], unicode);
}

namespace {

std::uint32_t resolvedEntry(HChar code, int face, int attrs) {
    int group = L20_GetFontGroup(code);
    int slot = slotVariant(group, face, attrs);
    int holder = slot >= 0
                     ? slot
                     : variantId(Font_PinnedFaces(group).front(), (attrs & kFontAttrBold) != 0,
                                 (attrs & kFontAttrItalic) != 0);
    auto& c = cache();
    std::uint32_t& entry = cachedEntry(*c.variants[static_cast<std::size_t>(holder)], code);
    if (entry == 0) entry = resolve(slot, group, attrs, code);
    return entry;
}

}  // namespace

GlyphAdvance Font_ResolveAdvance(HChar code, int face, int attrs) {
    const std::uint32_t entry = resolvedEntry(code, face, attrs);
    const std::uint32_t owner = entry >> kAdvanceBits;
    if (owner == kNoFace) return {};
    return {&cache().variants[owner - 1]->info, static_cast<int>(entry & kAdvanceMask),
            (entry & kStandInBit) != 0};
}

GlyphSource Font_ResolveGlyph(HChar code, int face, int attrs) {
    const GlyphAdvance advance = Font_ResolveAdvance(code, face, attrs);
    GlyphSource source;
    if (advance.face == nullptr) return source;
    source.face = advance.face;
    source.unicode = glyphChar(code)->unicode;
    source.standIn = advance.standIn;
    source.designAdvance = advance.designAdvance;
    return source;
}

int Font_GlyphSize(int size, int attrs) {
    if (attrs & (kFontAttrSuperscript | kFontAttrSubscript)) return size * 2 / 3;
    return size;
}

void Font_DropFaceCache() {
    Font_ForgetWidths();
    // Faces close before the FreeType library that opened them.
    cache().variants.clear();
    cache() = FaceCache{};
}
