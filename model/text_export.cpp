// Plain text of a range.
#include <algorithm>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/ctrl_handle.h"
#include "model/objects/float_obj.h"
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

// A hypertext button stands in its line as the words it shows (a web
// page's links are such buttons): the plain text of the line holds them.
const Paragraph* linkWords(const HChar* unit) {
    if (unit[0] != kCtrlBox) return nullptr;
    const FloatObj* obj = CtrlData_Obj(Ctrl_HandleAt(unit));
    if (!obj || obj->box.kind != kBoxHyperText || obj->box.cells.empty()) return nullptr;
    return obj->box.cells.front().text;
}

// Hands `emit` each unit of the range that plain text holds, a link's
// words in its place (its paragraphs joined by a blank); false once `emit`
// has no room.
template <typename Emit>
bool forPlainUnits(const Paragraph* para, std::int32_t from, std::int32_t to, int noControls,
                   Emit& emit) {
    const HChar* text = Para_Text(para);
    to = std::min(to, para->length);
    for (std::int32_t i = from; i < to; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        if (const Paragraph* words = linkWords(text + i)) {
            const Paragraph* p = words;
            do {
                if (p != words && !emit(HChar{' '})) return false;
                if (!forPlainUnits(p, 0, p->length - 1, 1, emit)) return false;
                p = p->next;
            } while (p && p != words);
            continue;
        }
        HChar u;
        if (plainUnit(text[i], noControls, &u) && !emit(u)) return false;
    }
    return true;
}

}  // namespace

std::int32_t Text_RangeToAnsi(RangeExport& rec) {
    auto* out = static_cast<char*>(rec.output);
    if (!out || rec.outputSize <= 0) return 0;
    std::int32_t n = 0;
    auto emit = [&](HChar u) {
        const int code = Code_Char16ToMB(u, rec.code);
        const bool twoBytes = code < 0 || code > 0xFF;
        if (n + (twoBytes ? 2 : 1) > rec.outputSize - 1) return false;
        if (twoBytes) out[n++] = static_cast<char>((code >> 8) & 0xFF);
        out[n++] = static_cast<char>(code & 0xFF);
        return true;
    };
    forPlainUnits(rec.para, rec.from, rec.to, rec.noControls, emit);
    out[n] = 0;
    return n;
}

std::int32_t Text_RangeExport(RangeExport& rec) {
    if (rec.code != kUnitsCode) return Text_RangeToAnsi(rec);
    auto* out = static_cast<HChar*>(rec.output);
    if (!out || rec.outputSize <= 0) return 0;
    std::int32_t n = 0;
    auto emit = [&](HChar u) {
        if (n >= rec.outputSize - 1) return false;
        out[n++] = u;
        return true;
    };
    forPlainUnits(rec.para, rec.from, rec.to, rec.noControls, emit);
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
