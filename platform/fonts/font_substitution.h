// Stand-ins for the face names that documents store.
//
// A document names its faces as the machine that wrote it knew them
// ("바탕", "Times New Roman", "MS Mincho"...). A name that the group's table
// lacks is answered, in order, by
//   1. the installed family it is a localised name of ("나눔명조");
//   2. a table of well-known Korean word-processor and Windows face names,
//      each mapped to the look it has (serif, sans-serif, monospaced) and so
//      to the group's pinned face of that look; other Korean faces by the
//      word their names build on ("견명조", "태고딕체": 명조, 고딕...);
//   3. fontconfig's best match for the name in the group's language, when
//      that match is a face of the group's table and more than fontconfig's
//      fallback for any unknown name;
//   4. the group's default, face 0.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fonts/font_catalog.h"

enum class SubstituteRule { InTable, OtherName, WellKnown, Fontconfig, GroupDefault };

struct FontSubstitute {
    int face = 0;
    SubstituteRule rule = SubstituteRule::GroupDefault;
};

FontSubstitute Font_Substitute(int group, std::string_view name);

// The face index that stands in for a stored face name that the group's
// table lacks; 0 when nothing better is known.
int L20_StandInFace(int group, std::string_view name);

// The look of a well-known face name, or of a name built on a well-known
// face word, if it is one.
std::optional<FaceStyle> Font_WellKnownStyle(std::string_view name);

// The name of a face to show outside the Korean edition: a Korean face
// name's English name. Fills out (cut to size - 1 bytes and zero-ended) and
// answers 1 when the name was converted, 0 (with the name copied as it is)
// when it has no other form.
int L20_FontNameConvert(std::string_view name, char* out, std::size_t size);
