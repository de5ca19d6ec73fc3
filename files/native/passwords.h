// Document passwords. The 2.x forms can only hold a 16-bit hash of the
// password and a per-unit scrambling of the text: that is weak protection,
// kept because it is all those forms can carry. The 3.00 form has the byte
// stream encrypt the whole body (authenticated; a wrong password or a
// changed body is refused).
#pragma once

#include <cstdint>

#include "platform/hstring.h"

struct NativeFile;

// The 16-bit hash of a password text; 0 for an empty one.
std::uint16_t Pwd_Hash(HStringView password);
// The key the units of a file are scrambled with, from its password; the
// file being read or written keeps it (NativeFile::scrambleKey).
std::uint16_t Pwd_ScrambleKey(HStringView password);
HChar Pwd_ScrambleUnit(HChar unit, std::uint16_t scrambleKey);
HChar Pwd_UnscrambleUnit(HChar unit, std::uint16_t scrambleKey);

// Reopening a protected document without asking (chained printing, mail
// merge, previews) takes the password from here.
void DocFile_SetPresetPassword(HStringView password);

// Gets the password (preset or asked) and checks it against the file being
// loaded, which stands after its information block. 1, or 0 with the
// error of a wrong password (nothing new when the question was cancelled).
int DocFile_CheckPassword(NativeFile& file, std::int32_t loadFlags);
