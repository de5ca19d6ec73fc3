// Texts the model shows, fetched by number from the resource texts. A
// number the loaded texts do not hold falls back to the model's own
// English wording, so the model works before every text is translated.
#pragma once

#include <string>
#include <string_view>

#include "platform/hstring.h"

std::string Model_Text(int id, std::string_view fallback);
HString Model_HText(int id, std::string_view fallback);
// UTF-8 to and from the internal code.
HString Model_ToH(std::string_view utf8);
std::string Model_FromH(HStringView text);
