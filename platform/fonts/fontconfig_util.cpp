#include "platform/fonts/fontconfig_util.h"

// fontconfig's configuration parser leaves a few blocks unreachable for the
// life of the process. Sanitized builds only see the allocating library in
// those stacks, so leak checking leaves fontconfig's allocations alone; ours
// are owned by the wrappers below.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" __attribute__((weak)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}

namespace fc {

FcConfig* config() {
    // fontconfig is started once, but its configuration is asked for at
    // each use: the window layer's own font use may load it afresh, which
    // frees the one before.
    static const bool started = FcInit() != FcFalse;
    return started ? FcConfigGetCurrent() : nullptr;
}

std::vector<FamilyName> familyNames(FcPattern* pattern) {
    std::vector<FamilyName> names;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        FamilyName name{reinterpret_cast<const char*>(value), ""};
        FcChar8* lang = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILYLANG, i, &lang) == FcResultMatch)
            name.lang = reinterpret_cast<const char*>(lang);
        names.push_back(std::move(name));
    }
    return names;
}

std::string primaryFamily(FcPattern* pattern) {
    auto names = familyNames(pattern);
    for (const auto& name : names)
        if (name.lang == "en") return name.name;
    return names.empty() ? std::string() : names.front().name;
}

std::string stringValue(FcPattern* pattern, const char* object, int index) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(value);
}

int intValue(FcPattern* pattern, const char* object, int fallback) {
    int value = 0;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

bool boolValue(FcPattern* pattern, const char* object, bool fallback) {
    FcBool value = FcFalse;
    return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch ? value != FcFalse
                                                                         : fallback;
}

Pattern match(std::string_view family, int weight, int slant, std::string_view lang) {
    FcConfig* cfg = config();
    if (cfg == nullptr) return nullptr;
    Pattern pattern(FcPatternCreate());
    if (!pattern) return nullptr;
    if (!family.empty()) {
        std::string name(family);
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(name.c_str()));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
    FcPatternAddInteger(pattern.get(), FC_SLANT, slant);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    if (!lang.empty()) {
        std::string code(lang);
        FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(code.c_str()));
    }
    FcConfigSubstitute(cfg, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(cfg, pattern.get(), &result));
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace fc
