// The block sum (action 186) and average (action 407): every number
// written in the text block, or in the selected table cells, added in exact
// decimal arithmetic; the result goes to the paste buffer as text.
#pragma once

#include <string>

#include "platform/hstring.h"

// The result of the block (or cells) for action 186 or 407 into *out:
// "1,234.5", "-1", "0". 0 when the sum outgrew its 40 integer digits
// (pending error), else 1.
int BlockCalc_Compute(std::string* out, int action);

// The same over a text, for checks: the result of summing (or averaging)
// the numbers of `text` as one paragraph.
int BlockCalc_ComputeText(HStringView text, int action, std::string* out);

void Tools_InstallBlockSum();
