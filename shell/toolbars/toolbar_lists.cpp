// The lists of the formatting bar's combos, read from resource texts: one
// item a line, and after a comma the item's value.
#include <charconv>
#include <cmath>

#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"
#include "platform/utf8_cut.h"
#include "shell/frame_settings.h"
#include "shell/toolbars.h"
#include "shell/toolbars/toolbar_tables.h"

namespace {

constexpr std::size_t kListTextBytes = 256;
constexpr std::size_t kItemBytes = 19;
constexpr int kUnitsPerPoint = 25;
constexpr int kSizeList = RES_TEXT(5553);
constexpr int kAlignList = RES_TEXT(5555);
// The list texts the combos other than the size combo read: command id
// less this.
constexpr int kListTextBase = 14750;

std::vector<int> g_alignValues;

enum class ValueKind { Integer, Points };

int parseValue(std::string_view text, ValueKind kind) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    if (kind == ValueKind::Integer) {
        int value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    double points = 0;
    std::from_chars(text.data(), text.data() + text.size(), points);
    // Kept in length units, cut towards zero as the size list has always been.
    return static_cast<int>(points * kUnitsPerPoint);
}

int loadList(ComboRecord& combo, int textId, ValueKind kind) {
    std::string whole = L20_LoadResString(L20_CurrentResModule(), textId);
    whole.resize(Utf8_CutLength(whole, kListTextBytes));
    combo.items.clear();
    combo.values.clear();
    combo.selected = 0;
    combo.widest = 20;
    if (whole.empty()) return 0;
    std::size_t at = 0;
    while (at <= whole.size()) {
        const std::size_t end = std::min(whole.find('\n', at), whole.size());
        const std::string_view line(whole.data() + at, end - at);
        const std::size_t comma = line.find(',');
        std::string text(line.substr(0, comma));
        text.resize(Utf8_CutLength(text, kItemBytes));
        // A value without a comma is 0; a size is its points in length units.
        const int value = comma == std::string_view::npos ? 0 : parseValue(line.substr(comma + 1), kind);
        combo.widest = std::max(combo.widest, Ui_TextWidth(text));
        combo.items.push_back(std::move(text));
        combo.values.push_back(value);
        at = end + 1;
    }
    return combo.items.empty() ? 0 : 1;
}

}  // namespace

int Toolbar_LoadComboList(ComboRecord& combo, int textId) {
    return loadList(combo, textId, ValueKind::Integer);
}

int Toolbar_LoadSizeList(ComboRecord& combo, int textId) {
    return loadList(combo, textId, ValueKind::Points);
}

const std::vector<int>& Toolbar_AlignValues() {
    return g_alignValues;
}

void Toolbar_LoadComboLists() {
    for (const ButtonRow& row : Toolbar_ButtonTable(kKindFormatting)) {
        if (row.style != kToolList || row.id == 20303) continue;
        ComboRecord* combo = Toolbar_FloatingComboRecord(row.id);
        if (!combo || !Toolbar_LoadComboList(*combo, row.id - kListTextBase)) continue;
        combo->text = combo->items.front();
    }
    if (ComboRecord* size = Toolbar_FloatingComboRecord(20303);
        size && Toolbar_LoadSizeList(*size, kSizeList))
        size->text = size->items.front();
    ComboRecord align;
    Toolbar_LoadComboList(align, kAlignList);
    g_alignValues = align.values;
}
