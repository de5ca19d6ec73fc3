/*
 * Derives a telephone country code from the first non-empty locale variable by looking up the two
 * letters after its underscore.
 */
#include "platform/country.h"

#include <cstdlib>
#include <string>

namespace {

struct Territory {
    const char* code;
    int country;
};
constexpr Territory kTerritories[] = {{"KR", 82}, {"JP", 81}, {"CN", 86}, {"TW", 886}};

}  // namespace

int L20_GetCountryCode() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !value[0]) continue;
        const std::string locale(value);
        const auto at = locale.find('_');
        // The first variable set decides: LC_ALL=C gives 1 even when LANG is ko_KR.UTF-8.
        if (at == std::string::npos) return 1;
        const std::string territory = locale.substr(at + 1, 2);
        for (const Territory& t : kTerritories)
            if (territory == t.code) return t.country;
        return 1;
    }
    return 1;
}
