#include "layout/edit/status_line.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "layout/edit/caret.h"
#include "layout/edit/commands_link.h"
#include "layout/text/column_geometry.h"
#include "layout/text/objects_link.h"
#include "layout/text/pagination.h"
#include "layout/text/tools_link.h"
#include "layout/text/view_geometry.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "platform/charcode/convert.h"
#include "platform/errors.h"
#include "platform/input/ime.h"
#include "platform/resources/res_ids.h"
#include "platform/resources/res_module.h"

namespace {

// Undo, and keeping or dropping the deleted text shown for undelete.
constexpr int kActEditUndo = 95;
constexpr int kActUndeleteRestore = 355;
constexpr int kActUndeleteCancel = 356;

StatusInfo g_lastStatus;
HString g_keptMessage;

// The record outlives the document whose message it points into.
void keepStatus(const StatusInfo& info) {
    g_lastStatus = info;
    if (info.message) {
        g_keptMessage = info.message;
        g_lastStatus.message = g_keptMessage.c_str();
    }
}

std::string resText(int id, std::string_view fallback) {
    std::string text = L20_LoadResString(L20_CurrentResModule(), id);
    return text.empty() ? std::string(fallback) : text;
}

// Fills the %d and %s markers of a resource format in order.
std::string fill(std::string format, std::initializer_list<std::string> args) {
    std::size_t at = 0;
    for (const std::string& arg : args) {
        at = format.find('%', at);
        while (at != std::string::npos && at + 1 < format.size() && format[at + 1] == '%')
            at = format.find('%', at + 2);
        if (at == std::string::npos || at + 1 >= format.size()) break;
        format.replace(at, 2, arg);
        at += arg.size();
    }
    return format;
}

template <std::size_t N>
void put(char (&field)[N], std::string_view text) {
    std::size_t n = std::min(text.size(), N - 1);
    // Never cut a UTF-8 character in two.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

std::string modeText() {
    const std::int32_t kind = g_block->mode & kBlockKindMask;
    if (kind == kBlockColumn) return resText(RES_TEXT(5844), "Column block");
    if (kind != kBlockNone) return resText(RES_TEXT(5845), "Block");
    return L20_ImeModeName(L20_ImeGetMode());
}

// The caret's line counted from the first line of its column on its page.
std::int32_t lineNumber(const PagePos& pos) {
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    const PageRec* rec = Page_GetRecord(pos.page);
    if (!rec || !LayoutText_PageColumn(pos.page, pos.column, &first, &last))
        return g_caret->line + 1;
    const PageColumn& col = rec->columns[pos.column];
    std::int32_t count = 1;
    Paragraph* p = col.firstPara;
    std::int32_t line = col.firstLine;
    for (int guard = 0; p && guard < 100000; ++guard) {
        if (p == g_caret->para && line == g_caret->line) return count;
        ++count;
        if (++line >= p->lineCount) {
            if (p == Edit_TextLast()) break;
            p = p->next;
            line = 0;
        }
    }
    return g_caret->line + 1;
}

// The columns of the page the caret stands on: in a cell or a drawing's
// text, the enclosing text's page, not the one column of the inner text.
std::int32_t shownColumnCount(std::int32_t page) {
    if (g_edit->textKind != kTextCell && g_edit->textKind != kTextDrawing)
        return g_pageGeom->columnCount;
    ColumnValues cols;
    Layout_PageColumns(PageSource::kEnclosing, page, &cols);
    return cols.count;
}

std::string inches(std::int32_t v) {
    const std::int32_t hundredths = (v + 9) / 18 % 100;
    std::string text = std::to_string((v + 9) / 1800) + ".";
    if (hundredths < 10) text += '0';
    return text + std::to_string(hundredths) + "\"";
}

void positionTexts(StatusInfo* info, const PagePos& pos) {
    const EditState& e = *g_edit;
    const std::int32_t line = lineNumber(pos);
    const std::int32_t x = g_view->caretDisplayX;
    if (e.showLineColumn) {
        put(info->vertical, fill(resText(RES_TEXT(5842), "%dL"), {std::to_string(line)}));
        put(info->horizontal, fill(resText(RES_TEXT(5843), "%dC"), {std::to_string(x / 125 + 1)}));
        return;
    }
    if (e.positionUnit == 0 || e.positionUnit == 1) {
        const PageGeom& g = *g_pageGeom;
        std::int32_t px = x + pos.column * g.columnPitch;
        std::int32_t py = Para_GetLine(g_caret->para, g_caret->line)->top;
        if (e.textKind == kTextCell || e.textKind == kTextDrawing) {
            // A cell's or a drawing's lines stand in their box: the caret's
            // place on the screen, from the text's origin on its page.
            px = g_view->caretX - g.screenLeft;
            py = static_cast<std::int32_t>(g_view->caretY -
                                           (std::int64_t{pos.page} * g.screenPageHeight +
                                            g.screenTop + g.topPlusHeader));
        }
        if (g_view->pageView) {
            px += g_docInfo->pageSetup[kPsLeftMargin];
            if (pos.page % 2 == 1) px += g_docInfo->pageSetup[kPsGutter];
            py += g_docInfo->pageSetup[kPsTopMargin] + g_docInfo->pageSetup[kPsHeaderHeight];
        }
        if (e.positionUnit == 0) {
            put(info->vertical, std::to_string(L20_MulDiv(py, 254, 18000)) + "mm");
            put(info->horizontal, std::to_string(L20_MulDiv(px, 254, 18000)) + "mm");
        } else {
            put(info->vertical, inches(py));
            put(info->horizontal, inches(px));
        }
        return;
    }
    static constexpr std::int32_t kPerInch[] = {15, 12, 10};
    const std::int32_t perInch = kPerInch[std::clamp(e.positionUnit - 2, 0, 2)];
    put(info->vertical, std::to_string(line) + "L");
    put(info->horizontal, std::to_string(x / (1800 / perInch) + 1) + "C");
}

// The kind of box whose cell is edited (0 table .. 4 hypertext).
std::int32_t boxKind() {
    ErrorScope quiet;
    const CtrlHandle ctrl = g_edit->editCtrl;
    const FloatObj* box = ctrl ? CtrlData_Obj(ctrl) : nullptr;
    return box && box->code == kCtrlBox ? std::clamp<std::int32_t>(box->box.kind, 0, 4) : 0;
}

std::string areaName() {
    const EditState& e = *g_edit;
    // Line drawing names its mode by the drawing style it writes with.
    if (e.mode == 1) return resText(RES_TEXT(5838), "Line art");
    // A table's cell is named by its place ("A1") after the mode or kind.
    const auto withCell = [](std::string text) {
        const std::string cell = g_layoutObjects->currentCellName();
        return cell.empty() ? text : text + " " + cell;
    };
    if (e.mode == 2) return withCell(resText(RES_TEXT(5839), "Cell block"));
    switch (e.textKind) {
        case kTextBody:
            return resText(RES_TEXT(5985), "Body");
        case kTextCell: {
            // The kind of box the caret is in, by its box kind: table, text
            // box, equation, button, hypertext.
            static constexpr const char* kKinds[] = {"Table", "Text box", "Equation", "Button",
                                                     "Hypertext"};
            static constexpr int kTexts[] = {RES_TEXT(5590), RES_TEXT(5591), RES_TEXT(5592),
                                             RES_TEXT(5593), RES_TEXT(5594)};
            const std::int32_t kind = boxKind();
            const std::string name = resText(kTexts[kind], kKinds[kind]);
            return kind == kBoxTable ? withCell(name) : name;
        }
        case kTextDrawing:
            return resText(RES_TEXT(5595), "Drawing");
        default:
            if (e.subEditType >= 0 && e.subEditType <= 9)
                return resText(RES_TEXT(5570) + e.subEditType, "Inner text");
            return {};
    }
}

// What line drawing's pen does: lifted (the arrows only move), erasing,
// drawing.
std::string penText(std::int32_t pen) {
    switch (pen) {
        case 0:
            return resText(RES_TEXT(5851), "Move");
        case 1:
            return resText(RES_TEXT(5852), "Erase");
        default:
            return resText(RES_TEXT(5853), "Draw");
    }
}

// A field's own words go no further than this.
constexpr std::size_t kFieldTextBytes = 39;
// Fields are looked for this many paragraphs back from the caret.
constexpr std::int32_t kFieldSearchParas = 30;

// What the field around the caret is: a formula's expression (without its
// number format after "??"), else the field kind's name. Empty outside one.
std::string fieldText() {
    TextPos begin{};
    if (!Field_FindPairBegin(g_caret->para, g_caret->index, &begin, kFieldSearchParas)) return {};
    const HChar* unit = Para_Text(begin.para) + begin.index;
    const FieldObj* field = Field_Object(unit);
    if (!field) return {};
    if (field->kind == kFieldFormula) {
        std::string formula;
        for (const char c : Code_HStrToUtf8(field->subText))
            if (static_cast<unsigned char>(c) >= 32) formula.push_back(c);
        formula.resize(std::min(formula.find("??"), formula.size()));
        std::size_t n = std::min(formula.size(), kFieldTextBytes);
        while (n > 0 && n < formula.size() && (static_cast<unsigned char>(formula[n]) & 0xC0) == 0x80)
            --n;
        return formula.substr(0, n);
    }
    // The display name ends with " {" on a begin: the kind's name alone.
    HString name = Ctrl_DisplayName(unit, 0);
    if (name.size() >= 2) name.resize(name.size() - 2);
    return Code_HStrToUtf8(name);
}

std::string characterText() {
    if (g_edit->mode == 1) return penText(g_edit->lineDraw.penMode);
    const HChar* text = Para_Text(g_caret->para);
    const HChar unit = text[g_caret->index];
    if (unit >= 32) {
        std::string field = fieldText();
        if (!field.empty()) return field;
    }
    if (unit >= 32 || unit == 13) return " ";
    return Code_HStrToUtf8(Ctrl_DisplayName(text + g_caret->index, 0));
}

}  // namespace

void View_MarkStatusDirty() {
    if (g_screen) g_screen->statusDirty = true;
}

void View_BuildStatus(StatusInfo* info) {
    *info = StatusInfo{};
    if (!g_curDoc || !g_caret->para) return;
    // The caret's x is placed when it is next shown, which may come after
    // this refresh: a move since then must show its new place, not the old.
    Caret_ScrollIntoViewEx(0, 0);
    put(info->mode, modeText());
    PagePos pos{g_caret->para, g_caret->line, 0, 0};
    View_LocateShown(&pos);
    const std::int32_t pageNo = View_StatusPageNo();
    if (shownColumnCount(pos.page) > 1)
        put(info->page, fill(resText(RES_TEXT(5847), "p.%d, col %d"),
                             {std::to_string(pageNo), std::to_string(pos.column + 1)}));
    else
        put(info->page, fill(resText(RES_TEXT(5846), "Page %d"), {std::to_string(pageNo)}));
    positionTexts(info, pos);
    std::string insert = g_edit->typingMode & 1 ? resText(RES_TEXT(5848), "INS")
                                                : resText(RES_TEXT(5849), "OVR");
    if (g_edit->typingMode & 2) insert.insert(insert.begin(), '\x0B');
    put(info->insert, insert);
    const std::int32_t saved = g_docInfo->saved;
    put(info->modified, saved == 0 ? "*" : saved == 1 ? "" : "+");
    put(info->area, areaName());
    put(info->character, characterText());
    if (!g_edit->statusMessage.empty()) info->message = g_edit->statusMessage.c_str();
}

void View_UpdateStatusBar() {
    if (!g_curDoc) return;
    EditState& e = *g_edit;
    if (e.stickyState != 2) {
        StatusInfo info;
        View_BuildStatus(&info);
        keepStatus(info);
        g_statusLineDisplay->show(info, e.stickyState == 1 ? 1 : 0);
        if (e.stickyState == 1) e.stickyState = 2;
    }
    g_screen->statusDirty = false;
}

void View_SetStatusMessage(const void* text, int flags) {
    if (!g_curDoc) return;
    EditState& e = *g_edit;
    if (!text) {
        e.statusMessage.clear();
        e.stickyState = 0;
    } else {
        if (flags & kStatusSound) g_layoutTools->playSound(static_cast<const char*>(text));
        HString message = (flags & kStatusUnits) ? HString(static_cast<const HChar*>(text))
                                                 : Code_Utf8ToHStr(static_cast<const char*>(text));
        if (message.size() > 119) message.resize(119);
        if (!((flags & kStatusSound) && (flags & kStatusSoundOnly))) e.statusMessage = message;
        e.stickyState = (flags & kStatusSticky) ? 1 : 0;
    }
    View_MarkStatusDirty();
}

void View_ShowUndeleteHint() {
    // The keys of undo, keep and drop in the active key table; those of
    // the built-in table where one has none.
    const auto keyOf = [](int action, const char* fallback) {
        const std::string text = g_editCommands->actionKeyText(action);
        return text.empty() ? std::string(fallback) : text;
    };
    const std::string undo = keyOf(kActEditUndo, "Ctrl+Z");
    const std::string keep = keyOf(kActUndeleteRestore, "Enter");
    const std::string drop = keyOf(kActUndeleteCancel, "Esc");
    const std::string hint =
        fill(resText(RES_TEXT(9889), "%s: next  %s: keep  %s: drop"), {undo, keep, drop});
    View_SetStatusMessage(hint.c_str(), kStatusSticky);
}

std::int32_t View_StatusAreaKind() {
    const EditState& e = *g_edit;
    if (e.mode == 1) return 2;
    if (e.mode == 2) return 3;
    switch (e.textKind) {
        case kTextBody:
            return 1;
        case kTextCell:
            return 4 + boxKind();
        case kTextDrawing:
            return 19;
        default:
            return e.subEditType >= 0 && e.subEditType <= 9 ? 9 + e.subEditType : 0;
    }
}

std::int32_t View_StatusPageNo() {
    PagePos pos{g_caret->para, g_caret->line, 0, 0};
    View_LocateShown(&pos);
    const PageRec* rec = Page_GetOuterRecord(pos.page);
    return rec && rec->pageNumber > 0 ? rec->pageNumber : pos.page + 1;
}

const StatusInfo& Edit_LastStatus() {
    return g_lastStatus;
}
