/*
 * Fetches texts by number from the current resource module and converts between UTF-8 and the
 * internal code; an empty lookup counts as missing and yields the caller's fallback.
 */
#include "model/model_texts.h"

#include "platform/charcode/convert.h"
#include "platform/resources/res_module.h"

std::string Model_Text(int id, std::string_view fallback) {
    std::string text = L20_LoadResString(L20_CurrentResModule(), id);
    if (text.empty()) text = fallback;
    return text;
}

HString Model_HText(int id, std::string_view fallback) {
    return Code_Utf8ToHStr(Model_Text(id, fallback));
}

HString Model_ToH(std::string_view utf8) {
    return Code_Utf8ToHStr(utf8);
}

std::string Model_FromH(HStringView text) {
    return Code_HStrToUtf8(text);
}
