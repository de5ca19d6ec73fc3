// Faces that documents name and this machine lacks.
//
// A document written elsewhere names faces this machine may not have
// ("HY견명조", "Times New Roman"...). Mapped onto an installed face alone,
// such a name would be lost at the next save: the document would come back
// naming its stand-in. Instead the name keeps a place of its own at the end
// of its group's table (platform/font_table.h), so that it is stored again
// as it came and shown in the face lists; it is measured and drawn with the
// face that stands in for it (font_substitution.h).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/fonts/font_substitution.h"

// Most names a group's table keeps for faces the machine lacks; past it a
// name is only substituted, so that a stream of crafted files cannot grow
// the tables without end.
inline constexpr std::size_t kMaxMissingFaces = 512;

// The face of a stored name: the table's own face when it has one; else the
// name's own place, added at the end of the table the first time, with the
// rule its stand-in was found by. A name the machine knows by another name
// (a localised family name) is that family's face, and a name that cannot
// be kept (empty, too long, no room) gets its stand-in's face.
FontSubstitute Font_KeepMissingFace(int group, std::string_view name);

// Whether a group's face is one kept for a name the machine lacks.
bool Font_IsMissingFace(int face, int group);
