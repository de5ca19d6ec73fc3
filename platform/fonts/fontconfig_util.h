// Small owning wrappers and helpers over fontconfig, private to the font
// service.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fc {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};

using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

// The configuration of this process (loaded on first use), or null when
// fontconfig cannot start.
FcConfig* config();

// Every family name of a pattern with its language ("" when not given), in
// the pattern's order.
struct FamilyName {
    std::string name;
    std::string lang;
};
std::vector<FamilyName> familyNames(FcPattern* pattern);

// The name a family is listed under: its English name, else its first.
std::string primaryFamily(FcPattern* pattern);

std::string stringValue(FcPattern* pattern, const char* object, int index = 0);
int intValue(FcPattern* pattern, const char* object, int fallback);
bool boolValue(FcPattern* pattern, const char* object, bool fallback);

// The face fontconfig would use for a family name, a style and a language
// ("" for none), after the configuration's substitutions.
Pattern match(std::string_view family, int weight, int slant, std::string_view lang);

// ASCII case-insensitive equality, as face names compare, and the key that
// compares that way.
bool sameName(std::string_view a, std::string_view b);
std::string lowerAscii(std::string_view text);

}  // namespace fc
