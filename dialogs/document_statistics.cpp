// Counting the document: one walk of the body's paragraphs that adds the
// plain counts and lays the text out on manuscript paper, cell by cell.
#include "dialogs/document_statistics.h"

#include <algorithm>
#include <string_view>

#include "layout/text/pagination.h"
#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/line_rec.h"
#include "model/objects/float_obj.h"
#include "model/paragraph.h"
#include "model/shapes.h"
#include "platform/busy.h"
#include "platform/errors.h"

namespace {

constexpr HChar kBlank = ' ';
constexpr HChar kFullStop = '.';
constexpr HChar kComma = ',';
// Controls 30 and 31 are blanks kept with their words.
constexpr HChar kKeptBlank1 = 30, kKeptBlank2 = 31;
// Indents are in the paragraph shape's units; 125 make a half cell.
constexpr std::int32_t kIndentPerHalfCell = 125;
constexpr int kBusyEvery = 5;

bool isBlankLike(HChar unit) {
    return unit == kBlank || unit == kCtrlTab || unit == kKeptBlank1 || unit == kKeptBlank2;
}

bool isTextBoxKind(std::int32_t kind) {
    return kind != kBoxTable && kind != kBoxEquation;
}

// A paragraph that holds a box and nothing else.
bool isLoneBox(const Paragraph* p) {
    const HChar* text = Para_Text(p);
    return p->length == Ctrl_UnitLength(kCtrlBox) + 1 && text[0] == kCtrlBox;
}

// Manuscript paper for one text: the position in half cells on the current
// line, and the lines filled.
class Manuscript {
  public:
    std::int32_t lines() const { return lines_; }

    // One paragraph; `lastOfText` spares an empty last paragraph its line.
    void paragraph(const Paragraph* p, bool lastOfText) {
        const HChar* text = Para_Text(p);
        const std::int32_t end = p->length - 1;
        if (end <= 0) {
            if (!lastOfText) ++lines_;
            return;
        }
        // Blanks and tabs from here to the paragraph end take no cell.
        std::int32_t trailing = end;
        for (std::int32_t i = 0; i < end; i += std::max(1, Ctrl_UnitLength(text[i])))
            if (!isBlankLike(text[i])) trailing = i + std::max(1, Ctrl_UnitLength(text[i]));
        const ParaShape* shape = Para_GetParaShape(p);
        const std::int32_t indent = shape ? shape->indent : 0;
        pos_ = 0;
        std::int32_t stops = 0;
        std::int32_t line = 0;
        for (std::int32_t i = 0; i < end;) {
            while (line < p->lineCount && Para_GetLine(p, line)->start <= i) {
                // The first line moves by a positive indent, the others by
                // a negative (hanging) one.
                if (line == 0 && indent > 0) pos_ += indent / kIndentPerHalfCell;
                if (line > 0 && indent < 0) pos_ += -indent / kIndentPerHalfCell;
                ++line;
            }
            const HChar unit = text[i];
            int width = 0;
            if (unit == kFullStop) {
                ++stops;
                width = stops % 3 == 0 ? 2 : 0;
            } else {
                stops = 0;
                if (isBlankLike(unit)) width = i < trailing ? 2 : 0;
                else if (unit == kCtrlFootnote) width = 2;
                else if (!Ctrl_IsControl(unit)) width = DocStat_CellWidth(unit);
            }
            place(width);
            i += std::max(1, Ctrl_UnitLength(unit));
        }
        if (pos_ > 0) ++lines_;
    }

    // Every paragraph of a ring.
    void ring(Paragraph* head) {
        if (!head) return;
        Paragraph* p = head;
        do {
            paragraph(p, p->next == head || !p->next);
            p = p->next;
        } while (p && p != head);
    }

  private:
    void place(int width) {
        if (width == 0) return;
        // A full cell starts on a cell's boundary.
        if (width == 2 && pos_ % 2 != 0) ++pos_;
        if (pos_ + width > kManuscriptHalfCells) {
            ++lines_;
            pos_ = 0;
        }
        pos_ += width;
    }

    std::int32_t pos_ = 0;
    std::int32_t lines_ = 0;
};

class Counter {
  public:
    explicit Counter(bool manuscript, bool busy) : manuscript_(manuscript), busy_(busy) {}

    // The paragraphs of the body (or of a box's cell: no manuscript).
    bool text(Paragraph* head, bool body) {
        if (!head) return true;
        Paragraph* p = head;
        do {
            const bool last = p->next == head || !p->next;
            if (!paragraph(p, body, last)) return false;
            p = p->next;
        } while (p && p != head);
        return true;
    }

    DocStatRecord rec;
    Manuscript paper;

  private:
    bool paragraph(Paragraph* p, bool body, bool last) {
        if (body && busy_ && ++walked_ % kBusyEvery == 0 && !L20_BusyStep(kBusyEvery)) return false;
        const bool lone = isLoneBox(p);
        if (!lone) {
            ++rec.paragraphs;
            rec.lines += std::max<std::int32_t>(p->lineCount, 1);
            if (body && manuscript_) paper.paragraph(p, last);
        }
        HChar* text = Para_Text(p);
        const std::int32_t end = p->length - 1;
        bool inWord = false;
        for (std::int32_t i = 0; i < end;) {
            const HChar unit = text[i];
            ++rec.characters;
            if (unit > kBlank) {
                inWord = true;
            } else {
                if (inWord) ++rec.words;
                inWord = false;
                if (!control(text + i)) return false;
            }
            i += std::max(1, Ctrl_UnitLength(unit));
        }
        if (inWord) ++rec.words;
        return true;
    }

    bool control(HChar* unit) {
        switch (unit[0]) {
            case kCtrlImage:
                ++rec.objects;
                return true;
            case kCtrlBox: {
                ++rec.objects;
                ErrorScope quiet;
                const FloatObj* obj = Ctrl_Obj(unit);
                if (!obj || !isTextBoxKind(obj->box.kind)) return true;
                for (const TableCell& cell : obj->box.cells)
                    if (!text(cell.text, false)) return false;
                return true;
            }
            case kCtrlHeadFoot:
            case kCtrlFootnote:
                if (manuscript_) {
                    ErrorScope quiet;
                    if (Paragraph** own = Ctrl_OwnText(unit)) paper.ring(*own);
                }
                return true;
            default:
                return true;
        }
    }

    bool manuscript_;
    bool busy_;
    std::int32_t walked_ = 0;
};

std::int32_t paragraphCount(const Paragraph* head) {
    std::int32_t n = 0;
    for (const Paragraph* p = head; p; p = p->next) {
        ++n;
        if (p->next == head) break;
    }
    return n;
}

void finish(DocStatRecord& rec, const Manuscript& paper) {
    rec.sheets = paper.lines() / kManuscriptSheetLines;
    rec.sheetLines = paper.lines() % kManuscriptSheetLines;
}

}  // namespace

int DocStat_CellWidth(HChar c) {
    constexpr std::u16string_view kWideSigns = u"()<>?!~_[]{}'\";:";
    if (c >= 0x4000) return 2;                                 // Hanja and Korean syllables
    if (c >= 0x3300 && c <= 0x37FF) return 2;                  // full-width symbols
    if ((c >= 0x1D00 && c <= 0x23FF) || (c >= 0x3C00 && c <= 0x3FFF)) return 2;  // special codes
    if (c >= 'A' && c <= 'Z') return 2;
    if (c >= 129 && c <= 133) return 2;                        // bullets
    if (kWideSigns.find(static_cast<char16_t>(c)) != std::u16string_view::npos) return 2;
    if (c == kComma) return 0;
    return 1;
}

DocStatRecord DocStat_CountText(Paragraph* head, bool manuscript) {
    Counter counter(manuscript, false);
    counter.text(head, true);
    finish(counter.rec, counter.paper);
    return counter.rec;
}

int DocStat_CountManuscriptSheets(DocStatRecord* out) {
    *out = DocStatRecord{};
    if (!g_curDoc || !g_docInfo || !g_docInfo->body) return 0;
    // Inside an inner text the pages stay as they are.
    if (g_edit->textKind == kTextBody) Layout_Paginate(-1, Interruptible::kNo);
    const bool busy = paragraphCount(g_docInfo->body) > 1;
    if (busy) L20_BusyBegin(2);
    Counter counter(true, busy);
    const bool whole = counter.text(g_docInfo->body, true);
    if (busy) L20_BusyEnd();
    if (!whole) return 0;
    finish(counter.rec, counter.paper);
    counter.rec.pages = Layout_PageCount();
    *out = counter.rec;
    return 1;
}
