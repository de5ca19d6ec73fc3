/*
 * Gathers the installed outline families from fontconfig and sorts them into one face table per
 * font group. L20_FontInit fills a fresh catalog, one record per family, puts it in place of the
 * old one and derives the tables from it. Queries by face number go through those tables, while
 * pitch and alternative names come from the catalog by family name. Before L20_FontInit and after
 * L20_FontShutdown the catalog is empty, so name lookups find nothing.
 */
#include "platform/fonts/font_catalog.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <map>

#include "platform/charcode/internal_code.h"
#include "platform/errors.h"
#include "platform/font_table.h"
#include "platform/fonts/face_cache.h"
#include "platform/fonts/fontconfig_util.h"

namespace {

using namespace std::string_view_literals;

using namespace font_group;

// One record gathers all listed faces of a family, so its groups and pitch are the union over its
// styles.
struct FamilyInfo {
    std::string name;
    std::vector<std::string> otherNames;
    bool fixedPitch = false;
    std::bitset<kFontGroupCount> groups;
};

struct Catalog {
    std::map<std::string, FamilyInfo> families;  // by lower-case name
};

Catalog& catalog() {
    static Catalog instance;
    return instance;
}

// The language set still belongs to the pattern, so it is not freed here. A match in language but
// not territory counts as support.
bool supportsLang(FcPattern* font, const char* lang) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch) return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) != FcLangDifferentLang;
}

// The characters a face of a group must have all of, so that text set in
// it never falls back to another face in the middle of a word: printable
// ASCII for Latin, every KS Hanja, every foreign letter of the KS rows.
// Kept as fontconfig's sets, which compare a face's set a block at a time.
struct GroupCharacters {
    fc::CharSet latin, hanja, etc;
};

const GroupCharacters& groupCharacters() {
    static const GroupCharacters chars = [] {
        GroupCharacters out{fc::CharSet(FcCharSetCreate()), fc::CharSet(FcCharSetCreate()),
                            fc::CharSet(FcCharSetCreate())};
        for (char32_t c = 0x20; c < 0x7F; ++c) FcCharSetAddChar(out.latin.get(), c);
        // The counter is wider than a 16-bit code, so that the loop can step past 0xFFFF and end.
        for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
            const auto unit = static_cast<HChar>(code);
            const int group = L20_GetFontGroup(unit);
            if (group != kHanja && group != kEtc) continue;
            // The extension's characters come through the fallback faces.
            if (Code_IsExtension(unit)) continue;
            const auto unicode = Code_TryToUnicode(unit);
            if (!unicode) continue;
            FcCharSetAddChar((group == kHanja ? out.hanja : out.etc).get(), *unicode);
        }
        return out;
    }();
    return chars;
}

// The argument order matters: the wanted set must lie within the face's set, which may hold far
// more.
bool coversAll(FcCharSet* chars, const fc::CharSet& wanted) {
    return wanted && FcCharSetIsSubset(wanted.get(), chars) != FcFalse;
}

std::bitset<kFontGroupCount> groupsOf(FcPattern* font) {
    std::bitset<kFontGroupCount> groups;
    FcCharSet* chars = nullptr;
    // A face that reports no character set joins no group, whatever languages it claims.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return groups;
    const auto& wanted = groupCharacters();
    bool korean = supportsLang(font, "ko");
    // These three groups go by the declared language alone; Latin, Hanja and foreign letters are
    // checked character by character.
    groups[kKor] = groups[kSpecial] = groups[kUser] = korean;
    groups[kEng] = coversAll(chars, wanted.latin);
    groups[kJapan] = supportsLang(font, "ja");
    groups[kEtc] = coversAll(chars, wanted.etc);
    groups[kHanja] = coversAll(chars, wanted.hanja);
    return groups;
}

void addFace(Catalog& cat, FcPattern* font) {
    std::string name = fc::primaryFamily(font);
    if (name.empty() || name.size() > kMaxFaceName) return;
    auto& info = cat.families[fc::lowerAscii(name)];
    // The first spelling met becomes the family's name; later faces differing only in case join
    // the same record.
    if (info.name.empty()) info.name = name;
    info.groups |= groupsOf(font);
    // One such face marks the whole family. FC_MONO is 100, so a dual-width face (90) does not
    // count and a character-cell face (110) does.
    if (fc::intValue(font, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO) info.fixedPitch = true;
    for (const auto& other : fc::familyNames(font)) {
        if (fc::sameName(other.name, name)) continue;
        if (std::find(info.otherNames.begin(), info.otherNames.end(), other.name) ==
            info.otherNames.end())
            info.otherNames.push_back(other.name);
    }
}

bool listInstalled(Catalog& cat) {
    FcConfig* cfg = fc::config();
    if (cfg == nullptr) return false;
    fc::Pattern pattern(FcPatternCreate());
    // The listed patterns carry only the properties named here, so one that addFace or groupsOf
    // reads must be in this list.
    fc::ObjectSet objects(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_LANG, FC_CHARSET,
                                           FC_SPACING, FC_OUTLINE, nullptr));
    if (!pattern || !objects) return false;
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    fc::FontSet fonts(FcFontList(cfg, pattern.get(), objects.get()));
    if (!fonts) return false;
    for (int i = 0; i < fonts->nfont; ++i) addFace(cat, fonts->fonts[i]);
    return true;
}

// Positions in the result become face numbers. Pinned faces lead in their own order and absent
// ones leave no gap: with the second of three not installed, the third gets number 1.
std::vector<std::string> tableOf(const Catalog& cat, int group) {
    std::vector<std::string> table;
    auto member = [&](std::string_view name) {
        auto it = cat.families.find(fc::lowerAscii(name));
        return it != cat.families.end() && it->second.groups[static_cast<std::size_t>(group)];
    };
    for (auto pinned : Font_PinnedFaces(group))
        if (member(pinned)) table.emplace_back(pinned);
    std::vector<std::string> others;
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one.
    for (const auto& family : cat.families) {
        const auto& info = family.second;
        auto pinned = Font_PinnedFaces(group);
        // Pinned names were handled above, so skipping them here keeps a family from appearing
        // twice.
        bool isPinned = std::any_of(pinned.begin(), pinned.end(),
                                    [&](std::string_view p) { return fc::sameName(p, info.name); });
        if (!isPinned && info.groups[static_cast<std::size_t>(group)]) others.push_back(info.name);
    }
    // The map is ordered by lower-case name already: a stable, case-blind order.
    table.insert(table.end(), others.begin(), others.end());
    return table;
}

// The pointer leads into the catalog and holds only until L20_FontInit or L20_FontShutdown
// replaces it.
const FamilyInfo* findFamily(std::string_view name) {
    const auto& families = catalog().families;
    auto it = families.find(fc::lowerAscii(name));
    return it == families.end() ? nullptr : &it->second;
}

}  // namespace

int L20_FontInit() {
    Catalog fresh;
    // A failed listing adds no family, so the tables are still set, but empty, before the error is
    // reported.
    bool listed = listInstalled(fresh);
    catalog() = std::move(fresh);
    for (int group = 0; group < kFontGroupCount; ++group)
        L20_SetFontTable(group, tableOf(catalog(), group));
    L20_ReappendMissingFonts();
    if (!listed) {
        L20_SetErrorStr(Err_FromErrno(ENOENT), "fontconfig");
        return 0;
    }
    return 1;
}

void L20_FontShutdown() {
    for (int group = 0; group < kFontGroupCount; ++group) L20_SetFontTable(group, {});
    L20_ForgetMissingFonts();
    catalog() = Catalog{};
    Font_DropFaceCache();
}

// The view points into the table's own string, so copy the name if it must outlive a change of
// that table.
std::string_view L20_GetFontName(int face, int group) {
    const auto& table = L20_FontTable(group);
    if (face < 0 || static_cast<std::size_t>(face) >= table.size()) return {};
    return table[static_cast<std::size_t>(face)];
}

int L20_GetFontAttr(int face, int group) {
    auto name = L20_GetFontName(face, group);
    if (name.empty()) return 0;
    // Ask this before the name is replaced below: the missing flag concerns the listed name, the
    // other two flags the face drawn for it.
    int attr = L20_IsMissingFont(group, name) ? kFontAttrMissing : 0;
    name = L20_DrawnFontName(group, name);
    if (const FamilyInfo* info = findFamily(name); info && info->fixedPitch)
        attr |= kFontAttrFixedPitch;
    auto pinned = Font_PinnedFaces(group);
    if (std::any_of(pinned.begin(), pinned.end(),
                    [&](std::string_view p) { return fc::sameName(p, name); }))
        attr |= kFontAttrPinned;
    return attr;
}

std::array<int, kFontGroupCount> L20_VarFontCounts() {
    std::array<int, kFontGroupCount> counts{};
    for (int group = 0; group < kFontGroupCount; ++group)
        counts[static_cast<std::size_t>(group)] = static_cast<int>(L20_FontTable(group).size());
    return counts;
}

// Finds a family by its primary name only; an alternative name gives an empty list unless it is
// also some family's primary name.
std::vector<std::string> Font_OtherNames(std::string_view family) {
    const FamilyInfo* info = findFamily(family);
    return info ? info->otherNames : std::vector<std::string>{};
}

// Turns a primary or alternative name into the primary one, or an empty string. Families are tried
// in lower-case name order and the first match wins; alternative names must match exactly,
// including case.
std::string Font_FamilyOfName(std::string_view name) {
    for (const auto& [key, info] : catalog().families) {
        if (fc::sameName(info.name, name)) return info.name;
        for (const auto& other : info.otherNames)
            if (other == name) return info.name;
    }
    return {};
}
