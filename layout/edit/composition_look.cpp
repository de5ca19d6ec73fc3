/*
 * Gives composed characters their look in two steps: Ime_CompositionLook reads four settings for a
 * state, with built-in values as fallbacks, and Ime_CompositionShape lays them over a base shape
 * and interns the result.
 */
#include "layout/edit/composition_look.h"

#include <string>

#include "model/attr_pool.h"
#include "platform/ini_access.h"
#include "platform/input/ime.h"

namespace {

constexpr const char* kSection = "ZORUDOVA";
constexpr const char* kFile = "ZAM.INI";
constexpr int kKoreaCountry = 82;

// The table's rows are indexed by CompositionState, so their order must follow that enum.
struct StateDefaults {
    const char* prefix;
    CompositionLook korean;
    CompositionLook other;
};

// {shade ratio, shade colour, text colour, attribute} of each state.
constexpr StateDefaults kStates[] = {
    {"Input", {100, 7, 0, 0}, {100, 7, 1, 4}},
    {"Converting", {100, 3, 0, 0}, {100, 3, 0, 4}},
    {"Converted", {100, 7, 0, 0}, {100, 7, 0, 4}},
    {"NotConvert", {100, 3, 0, 0}, {100, 3, 1, 4}},
};

// The key joins prefix and name, as in "Input_ShadeRatio".
std::int32_t setting(const char* prefix, const char* name, std::int32_t fallback) {
    return L20_GetIniInt(kSection, std::string(prefix) + "_" + name, fallback, kFile);
}

}  // namespace

CompositionLook Ime_CompositionLook(int state, bool korean) {
    // Keeps the table index in range; other states get the struct's own defaults, without reading
    // the settings.
    if (state < kCompInput || state > kCompNotConverted) return {};
    const StateDefaults& s = kStates[state];
    const CompositionLook& d = korean ? s.korean : s.other;
    return {setting(s.prefix, "ShadeRatio", d.shadeRatio),
            setting(s.prefix, "ShadeColor", d.shadeColor),
            setting(s.prefix, "CharColor", d.charColor),
            setting(s.prefix, "Attribute", d.attribute)};
}

bool Ime_KoreanComposition() {
    return L20_ImeGetMode() == kImeModeSystem && L20_GetInputCountry() == kKoreaCountry;
}

std::int32_t Ime_CompositionShape(std::int32_t baseShape, const CompositionLook& look) {
    const CharShape* base = CharShape_Get(baseShape);
    if (!base) return baseShape;
    CharShape s = *base;
    s.shade = look.shadeRatio;
    s.shadeColor = look.shadeColor;
    s.color = look.charColor;
    // Attribute bits are added to those of the base shape, while shade and colours replace the
    // base's.
    s.attrs |= look.attribute;
    const std::int32_t index = Pool_Intern(s);
    return index >= 0 ? index : baseShape;
}
