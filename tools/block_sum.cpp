// Block sum and average: the numbers are collected paragraph by paragraph
// (numbers in parentheses left out, "3-4" read as 3 and -4), added as
// 40-digit decimals, averaged by long division, and written with thousands
// separators when any number had them.
#include "tools/block_sum.h"

#include <algorithm>
#include <vector>

#include "commands/action_table.h"
#include "commands/dispatcher.h"
#include "layout/edit/block.h"
#include "model/action_phase.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/marks/fields.h"
#include "model/paragraph.h"
#include "model/scrap.h"
#include "model/text_edit.h"
#include "model/utilities.h"
#include "objects/tables/formula_eval.h"
#include "objects/tables/table_cells.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "tools/decimal_number.h"

namespace {

constexpr int kActBlockSum = 186;
constexpr int kActBlockAverage = 407;
constexpr std::int32_t kMaxNumberUnits = 10000;
constexpr int kOverflowText = RES_TEXT(9402);

bool isDigit(HChar c) {
    return c >= '0' && c <= '9';
}

std::int32_t unitLength(HChar c) {
    return Ctrl_IsControl(c) ? std::max(1, Ctrl_UnitLength(c)) : 1;
}

class Summer {
  public:
    // The units [from, to) of one paragraph's text.
    void paragraph(const HChar* text, std::int32_t from, std::int32_t to) {
        std::int32_t i = from;
        while (i < to && text[i] != kCtrlParaEnd) {
            i = nextNumber(text, i, to);
            if (i >= to || text[i] == kCtrlParaEnd) break;
            // The digits of a word ("Q1", "A3") are no number of the block.
            if (const auto end = static_cast<std::int32_t>(Calc_WordDigitsEnd(
                    HStringView(text, static_cast<std::size_t>(to)), static_cast<std::size_t>(i)));
                end != i) {
                i = end;
                continue;
            }
            const HChar c = text[i];
            if (c == '+' || c == '-' || c == '.' || isDigit(c)) checkSeparators(text, i, to);
            DecimalNumber number;
            const std::int32_t before = i;
            if (Dec_Read(text, to, &i, kMaxNumberUnits, &number) > 0) {
                if (!Dec_Add(count_, one_) || !Dec_Add(sum_, number)) overflow_ = true;
                // "3-4" is 3 and -4; a parenthesis after a number is
                // skipped as any other.
                const HChar last = i > before ? text[i - 1] : HChar{0};
                if (i - 1 > before && (last == '(' || last == '+' || last == '-')) --i;
            }
            if (i <= before) i = before + unitLength(text[before]);
        }
    }

    bool overflow() const { return overflow_; }

    std::string result(int action) {
        DecimalNumber value = sum_;
        if (action == kActBlockAverage) Dec_DivideByCount(value, count_);
        std::string text = Dec_Format(value);
        if (separators_) Util_InsertThousandsSep(text);
        return text;
    }

  private:
    // Blanks, fields of the formula kind and parenthesised text are
    // passed; any other unit may begin a number.
    static std::int32_t nextNumber(const HChar* text, std::int32_t i, std::int32_t to) {
        while (i < to) {
            const HChar c = text[i];
            if (c == ' ') {
                ++i;
            } else if (c == kCtrlField) {
                int sub = 0;
                if (Field_Kind(text + i, &sub) != kFieldFormula) break;
                i += unitLength(c);
            } else if (c == '(') {
                while (i < to && text[i] != ')' && text[i] != kCtrlParaEnd)
                    i += unitLength(text[i]);
                if (i < to && text[i] == ')') ++i;
            } else {
                break;
            }
        }
        return i;
    }

    // After the first unit, digits up to a ',' mean thousands separators.
    void checkSeparators(const HChar* text, std::int32_t i, std::int32_t to) {
        for (std::int32_t j = i + 1; j < to && text[j] != kCtrlParaEnd; j += unitLength(text[j])) {
            if (text[j] == ',') {
                separators_ = true;
                return;
            }
            if (!isDigit(text[j]) && text[j] > ' ') return;
        }
    }

    DecimalNumber sum_;
    DecimalNumber count_;
    const DecimalNumber one_ = Dec_FromInt(1);
    bool separators_ = false;
    bool overflow_ = false;
};

void sumRing(Summer& summer, Paragraph* head) {
    for (Paragraph* p = head; p; p = p->next) {
        summer.paragraph(Para_Text(p), 0, p->length - 1);
        if (p->next == head) break;
    }
}

// The selected cells, when a cell block is marked: each in turn.
bool sumCells(Summer& summer) {
    FloatObj* box = Tbl_Box();
    if (!box) return false;
    std::vector<std::int32_t> cells;
    if (Tbl_InCellBlockMode()) {
        cells = Tbl_SelectionIndexes();
    } else {
        for (std::size_t i = 0; i < box->box.cells.size(); ++i)
            if (box->box.cells[i].inUse && (box->box.cells[i].flags & kCellSelected))
                cells.push_back(static_cast<std::int32_t>(i));
    }
    if (cells.empty()) return false;
    for (std::int32_t i : cells)
        if (i >= 0 && static_cast<std::size_t>(i) < box->box.cells.size())
            sumRing(summer, box->box.cells[static_cast<std::size_t>(i)].text);
    return true;
}

void sumTextBlock(Summer& summer) {
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end) || !start.para) return;
    for (Paragraph* p = start.para; p; p = p->next) {
        const std::int32_t from = p == start.para ? start.index : 0;
        const std::int32_t to = p == end.para ? end.index : p->length - 1;
        summer.paragraph(Para_Text(p), from, to);
        if (p == end.para) break;
    }
}

int finish(Summer& summer, int action, std::string* out) {
    if (summer.overflow()) {
        L20_SetErrorText(L20_LoadResString(L20_CurrentResModule(), kOverflowText));
        return 0;
    }
    *out = summer.result(action);
    return 1;
}

void actBlockSum() {
    Cmd_SetResult(0);
    if (!g_curDoc) return;
    std::string result;
    // The sum is made when asked for (phase 1) and handed over in phase 4;
    // a perform on its own makes it then.
    const int flags = Cmd_GetFlags();
    if (!BlockCalc_Compute(&result, Cmd_GetId())) return;
    if (!(flags & kPhasePerform)) {
        Cmd_SetResult(1);
        return;
    }
    HString units = Code_Utf8ToHStr(result);
    std::replace_if(
        units.begin(), units.end(), [](HChar c) { return c < ' '; }, HChar{' '});
    Cmd_SetResult(Scrap_PasteText(units, 0, 1));
}

}  // namespace

int BlockCalc_Compute(std::string* out, int action) {
    Summer summer;
    if (!sumCells(summer)) sumTextBlock(summer);
    return finish(summer, action, out);
}

int BlockCalc_ComputeText(HStringView text, int action, std::string* out) {
    Summer summer;
    summer.paragraph(text.data(), 0, static_cast<std::int32_t>(text.size()));
    return finish(summer, action, out);
}

void Tools_InstallBlockSum() {
    Cmd_InstallHandler(kActBlockSum, &actBlockSum);
    Cmd_InstallHandler(kActBlockAverage, &actBlockSum);
}
