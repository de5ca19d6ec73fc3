// The style actions, whose work the model does (styles.h): the handlers
// read the phase flags and the record from the call stack and hand them on.
#pragma once

#include <cstdint>

#include "model/styles.h"

// The sizes of the model's style records, which are larger than the
// stored record sizes of the style actions.
inline constexpr std::uint32_t kStyleRecordBytes = sizeof(StyleParamRec);
inline constexpr std::uint32_t kStyleListBytes = sizeof(StyleListRec);

void Act_StyleApplyByName();  // 133
void Act_StyleAdd();          // 134
void Act_StyleDelete();       // 135
void Act_StyleModify();       // 136
void Act_StyleRenumber();     // 137
void Act_StyleGetList();      // 140
void Act_StyleApplyNumber();  // 458-467
