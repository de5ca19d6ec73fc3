// The arithmetic of spins: showing a value in a unit, reading what the
// user typed, stepping and clamping. No windows here, so that the rules can
// be tested as tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/dialogs/dialog_messages.h"

struct SpinUnitInfo {
    int unit = kUnitNone;
    double unitsPerShown = 1;  // internal units (or percent) per shown unit
    int decimals = 0;          // shown after the point, trailing zeros dropped
    double step = 1;           // in shown units, for the arrows
};

// The table row of a unit; nothing for an unknown unit.
std::optional<SpinUnitInfo> Spin_UnitInfo(int unit);
bool Spin_IsLengthUnit(int unit);

// The suffix shown after a value: "mm", "in", "pts", text 9622, "ch", "%";
// empty for a plain number.
std::string Spin_UnitSuffix(int unit);

// The value as shown in the unit, without suffix ("12.7", "-3", "0.5").
std::string Spin_FormatNumber(int value, int unit);

// What the user typed: a decimal number with an optional sign and point,
// then optionally a unit suffix (any of the suffixes above, also "pt",
// "in" or '"', without regard to case). Without a suffix the number is in
// `unit`. A spin showing lengths may switch to another length unit by the
// suffix; a plain or percent spin takes only its own, unless
// `percentAmongUnits` lets it switch between the percentage and lengths.
// Nothing when the text is no such number; a value beyond the 16-bit range
// the spins carry is brought to its end.
struct SpinTyped {
    int value = 0;  // internal units or percent, rounded
    int unit = kUnitNone;
};
std::optional<SpinTyped> Spin_ParseTyped(std::string_view text, int unit,
                                         bool percentAmongUnits = false);

int Spin_Clamp(int value, int min, int max);

// The value after `steps` presses of the arrows: to the next multiple of
// the unit's step in that direction, at least one internal unit, clamped.
int Spin_Step(int value, int unit, int steps, int min, int max);
