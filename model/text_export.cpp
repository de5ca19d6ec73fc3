// Plain text of a range.
#include <algorithm>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/text_edit.h"
#include "platform/charcode/code_library.h"

namespace {

constexpr HChar kTab = 9;
constexpr int kUnitsCode = 2;

// Whether a unit goes into plain text, and as what.
bool plainUnit(HChar u, int noControls, HChar* out) {
    if (!Ctrl_IsControl(u)) {
        *out = u;
        return true;
    }
    if (noControls || (u != kTab && u != kCtrlParaEnd)) return false;
    *out = u;
    return true;
}

}  // namespace

std::int32_t Text_RangeToAnsi(RangeExport& rec) {
    auto* out = static_cast<char*>(rec.output);
    if (!out || rec.outputSize <= 0) return 0;
    const HChar* text = Para_Text(rec.para);
    const std::int32_t to = std::min(rec.to, rec.para->length);
    std::int32_t n = 0;
    for (std::int32_t i = rec.from; i < to; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        HChar u;
        if (!plainUnit(text[i], rec.noControls, &u)) continue;
        const int code = Code_Char16ToMB(u, rec.code);
        const bool twoBytes = code < 0 || code > 0xFF;
        if (n + (twoBytes ? 2 : 1) > rec.outputSize - 1) break;
        if (twoBytes) out[n++] = static_cast<char>((code >> 8) & 0xFF);
        out[n++] = static_cast<char>(code & 0xFF);
    }
    out[n] = 0;
    return n;
}

std::int32_t Text_RangeExport(RangeExport& rec) {
    if (rec.code != kUnitsCode) return Text_RangeToAnsi(rec);
    auto* out = static_cast<HChar*>(rec.output);
    if (!out || rec.outputSize <= 0) return 0;
    const HChar* text = Para_Text(rec.para);
    const std::int32_t to = std::min(rec.to, rec.para->length);
    std::int32_t n = 0;
    for (std::int32_t i = rec.from; i < to && n < rec.outputSize - 1;
         i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        HChar u;
        if (plainUnit(text[i], rec.noControls, &u)) out[n++] = u;
    }
    out[n] = 0;
    return n;
}

int Text_RangeToUnits(Paragraph* fromPara, std::int32_t fromIndex, Paragraph* toPara,
                      std::int32_t toIndex, HString* buffer) {
    for (Paragraph* p = fromPara;; p = p->next) {
        const HChar* text = Para_Text(p);
        const std::int32_t from = p == fromPara ? fromIndex : 0;
        const std::int32_t to = p == toPara ? std::min(toIndex, p->length) : p->length;
        for (std::int32_t i = from; i < to; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
            if (text[i] == kCtrlParaEnd) {
                *buffer += u"\r\n";
            } else if (text[i] == kTab || !Ctrl_IsControl(text[i])) {
                *buffer += text[i];
            }
        }
        if (p == toPara) return 1;
        if (p->next == fromPara) return 0;
    }
}
