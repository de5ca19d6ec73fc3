/*
 * Converts spin values between the whole internal units they are held in and the text shown or
 * typed in a field. One table gives each unit's ratio, shown decimals and step, and formatting,
 * parsing and stepping all work from it, so they agree on what a value looks like. Parsing may
 * also change the unit when a suffix is typed, and answers number and unit together. No state is
 * kept between calls.
 */
#include "platform/ui/dialogs/spin_units.h"

#include "platform/ui/dialogs/dialog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// One inch is 1800 internal units and 25.4 millimetres; a point is 25
// units; a character is taken at the program's default 10-point size.
constexpr std::array<SpinUnitInfo, 6> kUnits = {{
    {kUnitMm, 18000.0 / 254.0, 1, 1},
    {kUnitInch, 1800.0, 2, 0.1},
    {kUnitPoint, 25.0, 1, 1},
    {kUnitCm, 180000.0 / 254.0, 2, 0.1},
    {kUnitChar, 250.0, 1, 1},
    {kUnitPercent, 1.0, 0, 1},
}};
constexpr SpinUnitInfo kPlain = {kUnitNone, 1.0, 0, 1};

constexpr int kCmSuffixText = RES_TEXT(9622);

// The spins carry their values in 16 bits.
constexpr double kValueLimit = 32767;

// An unknown unit falls back to a ratio of 1, so the callers can divide by it without a check.
SpinUnitInfo infoOrPlain(int unit) {
    return Spin_UnitInfo(unit).value_or(kPlain);
}

// Halves go away from zero: 225 units are 0.125 inch, which becomes 0.13 before printing, where a
// printf tie could give 0.12.
double roundTo(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result is a view into the caller's characters and lives only as long as they do.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The unit a typed suffix names; nothing for an unknown suffix.
std::optional<int> unitOfSuffix(std::string_view suffix) {
    const std::string s = lower(suffix);
    if (s == "mm") return kUnitMm;
    if (s == "in" || s == "\"") return kUnitInch;
    if (s == "pt" || s == "pts") return kUnitPoint;
    // The centimetre suffix shown comes from the resources, so that text is accepted here beside
    // plain "cm".
    if (s == "cm" || s == lower(Spin_UnitSuffix(kUnitCm))) return kUnitCm;
    if (s == "ch") return kUnitChar;
    if (s == "%") return kUnitPercent;
    return std::nullopt;
}

// Reads [sign] digits [. digits] from the front of s; answers the number
// and leaves the rest in s.
std::optional<double> takeNumber(std::string_view& s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    double number = 0;
    int digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        // Far beyond any spin's range the number only needs to stay large.
        number = std::min(number * 10 + (s[i++] - '0'), 1e9);
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            number += (s[i++] - '0') * scale;
            scale /= 10;
            ++digits;
        }
    }
    // Digits on either side of the point count, so ".5" and "5." are numbers while "-" and "." are
    // not. On failure s is left as it was.
    if (digits == 0) return std::nullopt;
    s.remove_prefix(i);
    return negative ? -number : number;
}

}  // namespace

std::optional<SpinUnitInfo> Spin_UnitInfo(int unit) {
    for (const SpinUnitInfo& info : kUnits)
        if (info.unit == unit) return info;
    if (unit == kUnitNone) return kPlain;
    return std::nullopt;
}

bool Spin_IsLengthUnit(int unit) {
    // Relies on the numeric order of the unit constants: any value placed between kUnitMm and
    // kUnitChar counts as a length.
    return unit >= kUnitMm && unit <= kUnitChar;
}

std::string Spin_UnitSuffix(int unit) {
    switch (unit) {
        case kUnitMm:
            return "mm";
        case kUnitInch:
            return "in";
        case kUnitPoint:
            return "pts";
        case kUnitCm: {
            std::string text = L20_LoadResString(L20_CurrentResModule(), kCmSuffixText);
            return text.empty() ? "cm" : text;
        }
        case kUnitChar:
            return "ch";
        case kUnitPercent:
            return "%";
        default:
            return "";
    }
}

std::string Spin_FormatNumber(int value, int unit) {
    const SpinUnitInfo info = infoOrPlain(unit);
    const double shown = roundTo(value / info.unitsPerShown, info.decimals);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", info.decimals, shown);
    std::string text = buffer;
    // Only text with a point loses its zeros: "0.50" becomes "0.5", but "100" must stay whole.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A small negative value can round to nothing: -1 in millimetres prints "-0.0", which the
    // trimming leaves as "-0".
    if (text == "-0") text = "0";
    return text;
}

// The number is converted with the unit typed, not the field's: "2.5 cm" in a millimetre field
// gives 1772 and kUnitCm. Without a suffix the field's unit holds. Text with no number, or with an
// unknown suffix, gives nothing.
std::optional<SpinTyped> Spin_ParseTyped(std::string_view text, int unit,
                                         bool percentAmongUnits) {
    std::string_view rest = trim(text);
    const std::optional<double> number = takeNumber(rest);
    if (!number) return std::nullopt;
    rest = trim(rest);
    int typedUnit = Spin_UnitInfo(unit) ? unit : kUnitNone;
    if (!rest.empty()) {
        const std::optional<int> named = unitOfSuffix(rest);
        if (!named) return std::nullopt;
        auto choosable = [&](int u) {
            return Spin_IsLengthUnit(u) || (percentAmongUnits && u == kUnitPercent);
        };
        // Lengths may replace one another; percent joins them only when the caller allows it. A
        // plain field therefore refuses "5 mm", while a percent field takes "5%" either way, as
        // the unit is unchanged.
        const bool switchable = choosable(typedUnit) && choosable(*named);
        if (*named != typedUnit && !switchable) return std::nullopt;
        typedUnit = *named;
    }
    // A value beyond what spins carry stands at its end, which the spin's
    // range then brings within: "500" in a field of at most 100 mm is 100 mm,
    // not the "50" typed on the way.
    const double value =
        std::clamp(std::round(*number * infoOrPlain(typedUnit).unitsPerShown), -kValueLimit, kValueLimit);
    return SpinTyped{static_cast<int>(value), typedUnit};
}

int Spin_Clamp(int value, int min, int max) {
    // std::clamp is undefined for bounds in the wrong order, so they are swapped first.
    if (min > max) std::swap(min, max);
    return std::clamp(value, min, max);
}

int Spin_Step(int value, int unit, int steps, int min, int max) {
    if (steps == 0) return Spin_Clamp(value, min, max);
    const SpinUnitInfo info = infoOrPlain(unit);
    // Step from what the user sees, so that a press always changes the text.
    const double shown = roundTo(value / info.unitsPerShown, info.decimals) / info.step;
    // Removes division noise before floor and ceil: 0.3 / 0.1 comes out just under 3, and floor
    // would make it 2, so a step up would land on 0.3 again.
    const double ratio = std::round(shown * 1e6) / 1e6;
    // Lands on whole multiples of the step: 1000 units show as 14.1 mm, so one step up goes to 15
    // mm (1063) and one down to 14 mm (992).
    const double k = steps > 0 ? std::floor(ratio) + steps : std::ceil(ratio) + steps;
    double next = std::round(k * info.step * info.unitsPerShown);
    next = std::clamp(next, -kValueLimit, kValueLimit);
    int result = static_cast<int>(next);
    if (result == value) result += steps > 0 ? 1 : -1;
    return Spin_Clamp(result, min, max);
}

// Unlike the spin formatting, kUnitNone counts as an error here, as does an unknown unit: the text
// is empty and error, which may be null, is set to 1.
std::string L20_FormatUnitValue(int value, int unit, int* error) {
    const bool known = unit != kUnitNone && Spin_UnitInfo(unit).has_value();
    if (error) *error = known ? 0 : 1;
    return known ? Spin_FormatNumber(value, unit) : std::string();
}
