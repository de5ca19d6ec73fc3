// How the characters of the system input method's composition look while
// they are composed: a shade, a text colour and attribute bits over the
// shape at the composition's start, by the character's state, as section
// "ZORUDOVA" of "ZAM.INI" sets them.
#pragma once

#include <cstdint>

enum CompositionState : int {
    kCompInput = 0,
    kCompConverting = 1,
    kCompConverted = 2,
    kCompNotConverted = 3,
};

struct CompositionLook {
    std::int32_t shadeRatio = 100;
    std::int32_t shadeColor = 0;
    std::int32_t charColor = 7;
    std::int32_t attribute = 4;
};

// The look of a state; `korean` picks the defaults of the Korean system
// input method. An unknown state has a look of its own.
CompositionLook Ime_CompositionLook(int state, bool korean);
// Whether the composition is the Korean system input method's: the system
// mode with a Korean keyboard.
bool Ime_KoreanComposition();
// The shape `baseShape` with the look; the base shape when the pool
// cannot take it.
std::int32_t Ime_CompositionShape(std::int32_t baseShape, const CompositionLook& look);
