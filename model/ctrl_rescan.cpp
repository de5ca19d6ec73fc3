// The document-wide rescan: one pass over a ring that brings every control
// depending on its position up to date (numbers, dates, object lists,
// nested texts and the style step).
#include <algorithm>
#include <cstring>
#include <set>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/layout_link.h"
#include "model/marks/text_marks.h"
#include "model/marks/outline_numbers.h"
#include "model/object_link.h"
#include "model/page_geometry.h"
#include "model/styles.h"
#include "model/view_link.h"
#include "platform/busy.h"

namespace {

constexpr long kRescanBusyStep = 10;

// While a pass without layout runs, the edit state says layout is off, so
// that what the pass changes leaves pagination as it is; the state it had
// comes back however the pass ends.
class LayoutOff {
  public:
    // Without the flag or without an edit state, edit_ is null and nothing is changed. A nested
    // pass gets the same flags, saves the 1 already set and puts it back, so layout stays off
    // until the outermost pass ends.
    explicit LayoutOff(std::uint32_t flags)
        : edit_((flags & kRescanNoLayout) ? g_edit : nullptr),
          before_(edit_ ? edit_->noLayout : 0) {
        if (edit_) edit_->noLayout = 1;
    }
    ~LayoutOff() {
        if (edit_) edit_->noLayout = before_;
    }
    LayoutOff(const LayoutOff&) = delete;
    LayoutOff& operator=(const LayoutOff&) = delete;

  private:
    EditState* edit_;
    std::int32_t before_;
};

// The values index the counters and are also compared with unit 1 of auto-number and new-number
// controls, so they cannot be renumbered freely.
enum NumberKind : int {
    kNumPage = 0,
    kNumFootnote = 1,
    kNumEndnote = 2,
    kNumFigure = 3,
    kNumTable = 4,
    kNumEquation = 5,
    kNumKinds = 8,
};

// State of one pass over one ring; a nested text gets a pass of its own, with fresh counters and
// lists. The first five fields are filled by position in Ctrl_Rescan, so their order must follow
// its arguments.
struct RescanPass {
    Paragraph* head;
    std::uint32_t flags;
    int kind;
    std::int32_t number;
    const std::int32_t* fitWidth;

    std::int32_t counters[kNumKinds] = {};
    NumState outline = Num_FreshState();
    HChar dateFormat[kDateFormatUnits] = {};
    FloatObj* firstObj = nullptr;
    FloatObj* lastObj = nullptr;
    FloatObj* lastFloating = nullptr;
    NoteBlock* endnotes = nullptr;
    NoteBlock* lastEndnote = nullptr;
    NoteBlock* footnotes = nullptr;
    NoteBlock* lastFootnote = nullptr;
    std::int32_t footnoteCount = 0;
    bool lackIds = false;
    bool anyChanged = false;
    Paragraph* firstChanged = nullptr;
    bool stopped = false;

    bool deep() const { return (flags & kRescanDeep) != 0; }

    std::int32_t columnWidth() const {
        // Callers get a positive width even before the page geometry is set up.
        return g_pageGeom && g_pageGeom->columnWidth > 0 ? g_pageGeom->columnWidth : 8750;
    }

    // A nested text: its own pass with the kind and number it shows.
    bool rescanNested(Paragraph* ring, int nestedKind, std::int32_t nestedNumber,
                      std::int32_t width) {
        if (!ring) return false;
        // The flags go down unchanged, so a deep pass reaches texts at each level. The fit width
        // does not: it applies to tables of the outer ring alone.
        const bool changed = Ctrl_Rescan(ring, flags, nestedKind, nestedNumber, nullptr) != 0;
        // Without layout only pagination waits: the lines are broken anew
        // all the same, or a full relayout would keep the old widths.
        if (changed) g_modelLayout->reflowParaList(ring, width, NoWrap::kNo);
        return changed;
    }

    void addObject(FloatObj* obj) {
        // Cleared first because the links are left from an earlier pass; the last object must end
        // both chains.
        obj->link1 = obj->link2 = nullptr;
        if (!firstObj) firstObj = obj;
        if (lastObj) lastObj->link2 = obj;
        lastObj = obj;
        // link2 joins all objects in text order, link1 the floating ones, with the first object as
        // entry point even if it is anchored as a character. For A (character), B (floating), C
        // (character), D (floating), link2 runs A-B-C-D and link1 runs A-B-D.
        if (obj->anchor != kAnchorChar) {
            if (lastFloating)
                lastFloating->link1 = obj;
            else if (firstObj != obj)
                firstObj->link1 = obj;
            lastFloating = obj;
        }
    }

    // Returns whether the caption changed, not whether the number did. Boxes that are neither
    // table nor equation get no number.
    bool numberObject(FloatObj* obj, int code) {
        int k = -1;
        if (code == kCtrlImage)
            k = kNumFigure;
        else if (obj->box.kind == kBoxTable)
            k = kNumTable;
        else if (obj->box.kind == kBoxEquation)
            k = kNumEquation;
        if (k < 0) return false;
        // Compared before the counter moves on: with the counter at 2, an object numbered 5
        // becomes 2, its caption is rescanned to show 2, and the next one gets 3.
        const bool renumbered = obj->number != counters[k];
        obj->number = counters[k]++;
        if (renumbered || deep())
            return rescanNested(
                obj->text, k, obj->number,
                obj->geom.captionWidth > 0 ? obj->geom.captionWidth : obj->geom.innerWidth);
        return false;
    }

    bool visitBox(FloatObj* obj) {
        g_modelObjects->makeTableCurrent(obj);
        bool changed = false;
        if (deep()) {
            // followColumnWidth is a one-time request, dropped once served, and a given fit width
            // takes precedence over the column. Fitting comes before the cell texts because those
            // are reflowed to cell.width.
            if (obj->box.followColumnWidth || fitWidth) {
                obj->box.followColumnWidth = false;
                g_modelObjects->fitTableToWidth(obj, fitWidth ? *fitWidth : columnWidth());
            }
            bool cellChanged = false;
            for (TableCell& cell : obj->box.cells)
                if (cell.text && rescanNested(cell.text, kRescanKindInner, 0, cell.width))
                    cellChanged = true;
            // The table is laid out once, after all its cells, as each changed cell may alter it.
            if (cellChanged) {
                g_modelObjects->relayoutTable(obj);
                changed = true;
            }
        }
        // The id cannot be chosen yet, since a later table may already hold it; assignTableIds
        // does it after the pass.
        if (obj->box.kind != kBoxEquation && obj->box.tableId == 0) lackIds = true;
        return changed;
    }

    bool visitNote(NoteBlock* note) {
        // The swap comes before the counter and list are picked, so a swapped note is numbered and
        // linked as its new kind.
        if (flags & kRescanSwapNotes)
            note->kind = note->kind == kNoteEndnote ? kNoteFootnote : kNoteEndnote;
        note->nextInList = nullptr;
        const int k = note->kind == kNoteEndnote ? kNumEndnote : kNumFootnote;
        // The conditional picks the pointer to fill: the list head for the first note, otherwise
        // the link of the last one.
        if (k == kNumEndnote) {
            (lastEndnote ? lastEndnote->nextInList : endnotes) = note;
            lastEndnote = note;
        } else {
            (lastFootnote ? lastFootnote->nextInList : footnotes) = note;
            lastFootnote = note;
            ++footnoteCount;
        }
        bool changed = false;
        // A changed number counts as a change in itself, whatever the note's text reports. With
        // the counter at 4, a note numbered 6 becomes 4 and the next is due 5.
        if (note->number != counters[k] || deep()) {
            changed = note->number != counters[k];
            note->number = counters[k];
            if (rescanNested(note->text, k, note->number,
                             note->width > 0 ? note->width : columnWidth()))
                changed = true;
        }
        ++counters[k];
        return changed;
    }

    bool visitDateCode(HChar* unit) {
        bool changed = false;
        if (flags & kRescanDates) {
            Ctrl_DateText(unit, nullptr, 0);
            changed = true;
        }
        HChar* format = unit + kDateFormat;
        // A date code takes the format of the last date-form control met in this pass, or zeros if
        // there was none. One starting with '8' or '9' keeps its own format but still counts as
        // changed.
        if (std::memcmp(format, dateFormat, sizeof dateFormat) != 0) {
            changed = true;
            if (format[0] != u'8' && format[0] != u'9')
                std::memcpy(format, dateFormat, sizeof dateFormat);
        }
        return changed;
    }

    bool visitAutoNum(HChar* unit) {
        // Subtracting from 3 turns 1 into 2 and 2 into 1. It must precede the kind test, because
        // visitNote passes down the kind after the swap.
        if ((flags & kRescanSwapNotes) && (unit[1] == 1 || unit[1] == 2))
            unit[1] = static_cast<HChar>(3 - unit[1]);
        if (unit[1] == kind && unit[2] != number) {
            // The new number is stored in either case, but a change is reported just when its text
            // has another length, as other numbers leave the line breaks alone. In plain digits, 3
            // to 7 reports nothing and 9 to 10 does.
            const bool widthChanged = Ctrl_NumberText(kCtrlAutoNum, unit[2]).size() !=
                                      Ctrl_NumberText(kCtrlAutoNum, number).size();
            unit[2] = static_cast<HChar>(number);
            return widthChanged;
        }
        return false;
    }

    bool visitUnit(Paragraph* p, std::int32_t i, HChar* unit) {
        switch (*unit) {
            case kCtrlField:
                // The refresh may replace the paragraph's text, so unit must not be used after
                // this call.
                return Field_RescanRefresh(p, i, flags) != 0;
            case kCtrlDateForm:
                std::memcpy(dateFormat, unit + kDateFormat, sizeof dateFormat);
                return false;
            case kCtrlDateCode:
                return visitDateCode(unit);
            case kCtrlBox:
            case kCtrlImage:
            case kCtrlLine: {
                FloatObj* obj = Ctrl_Obj(unit);
                if (!obj) return false;
                bool changed = *unit == kCtrlBox ? visitBox(obj) : false;
                if (*unit == kCtrlImage && deep())
                    for (Paragraph** ring : g_modelObjects->shapeTexts(obj))
                        if (rescanNested(*ring, kRescanKindInner, 0, obj->geom.innerWidth))
                            changed = true;
                // Lines join the object chain too, though they take no number.
                addObject(obj);
                if (*unit != kCtrlLine && numberObject(obj, *unit)) changed = true;
                return changed;
            }
            case kCtrlHiddenComment:
            case kCtrlHeadFoot:
                if (!deep()) return false;
                if (Paragraph** ring = Ctrl_OwnText(unit))
                    return rescanNested(*ring, kRescanKindInner, 0, columnWidth());
                return false;
            case kCtrlFootnote:
                if (NoteBlock* note = Ctrl_DataAs<NoteBlock>(unit)) return visitNote(note);
                return false;
            case kCtrlAutoNum:
                return visitAutoNum(unit);
            case kCtrlNewNum:
                // Sets the number the next item of that kind will take: 7 for footnotes makes the
                // next one 7 and the one after it 8. The test keeps unit 1 inside the array.
                if (unit[1] < kNumKinds) counters[unit[1]] = unit[2];
                return false;
            case kCtrlOutline:
                return Num_Advance(outline, unit) != 0;
            default:
                return false;
        }
    }

    bool visitParagraph(Paragraph* p) {
        // The flag is compared as a whole, so if it has several bits, having some of them set is
        // not enough.
        bool changed = (flags & kRescanAllChanged) == kRescanAllChanged;
        const std::uint32_t mask = kind >= 128 ? kRescanVisitedNoAutoNum : kRescanVisited;
        // The control bits let paragraphs without relevant controls be skipped, so they must be up
        // to date before a pass.
        if (p->ctrlBits & mask) {
            // A field's refresh replaces the text it shows: the units are
            // read afresh after each control.
            for (std::int32_t i = 0; i < p->length && Para_Text(p)[i] != kCtrlParaEnd;) {
                HChar* unit = Para_Text(p) + i;
                if (Ctrl_IsControl(*unit) && visitUnit(p, i, unit)) changed = true;
                const HChar code = Para_Text(p)[i];
                i += code == 0 ? 1 : Ctrl_UnitLength(code);
            }
        }
        if (flags & kStyleFixMask) {
            // Runs after the controls, on the text they left. In a find-use pass the first hit
            // ends the walk after this paragraph.
            const int r = Style_FixParagraph(p, flags & kStyleFixMask);
            if (r) changed = true;
            if (r && (flags & kStyleFixFindUse)) stopped = true;
        }
        return changed;
    }

    // Ids in use are collected first, so existing ones stay as they are, and gaps are filled from
    // 1 up: tables with ids 1, 0, 3, 0 end as 1, 2, 3, 4. Equations are left out.
    void assignTableIds() {
        std::set<std::int32_t> used;
        for (FloatObj* o = firstObj; o; o = o->link2)
            if (o->code == kCtrlBox && o->box.tableId != 0) used.insert(o->box.tableId);
        std::int32_t candidate = 1;
        for (FloatObj* o = firstObj; o; o = o->link2) {
            if (o->code != kCtrlBox || o->box.kind == kBoxEquation || o->box.tableId != 0) continue;
            while (used.count(candidate)) ++candidate;
            o->box.tableId = candidate;
            used.insert(candidate);
            g_modelObjects->detachCharts(candidate);
        }
    }

    int run() {
        if (!head) return 0;
        // Numbering starts at 1, except that pages and footnotes start where the document's page
        // setup says. A nested pass starts anew in the same way.
        for (int k = 0; k < kNumKinds; ++k) counters[k] = 1;
        if (g_docInfo) {
            counters[kNumPage] = g_docInfo->pageSetup[kPsPageStart];
            counters[kNumFootnote] = g_docInfo->pageSetup[kPsFootnoteStart];
        }
        L20_BusyBegin(1);
        Paragraph* p = head;
        do {
            if (visitParagraph(p)) {
                anyChanged = true;
                if (!firstChanged) firstChanged = p;
                // Changed paragraphs are reflowed during the walk for this kind alone; nested
                // texts are reflowed by rescanNested once their pass is over.
                if (kind == kRescanKindReflow) g_modelLayout->reflowPara(p, 0);
            }
            L20_BusyStep(kRescanBusyStep);
            p = p->next;
        } while (p != head && !stopped);
        L20_BusyEnd();
        finishCurrentText();
        return anyChanged ? 1 : 0;
    }

    void finishCurrentText() {
        // Nested passes stop here, so the page state's lists hold objects and notes of the current
        // text's own ring and not those inside cells or captions.
        if (!g_edit || head != g_edit->textHead) return;
        if (!(flags & kRescanKeepLists)) {
            g_pageState->objects = firstObj;
            g_pageState->endnotes = endnotes;
            g_pageState->footnotes = footnotes;
        }
        if (lackIds) assignTableIds();
        if (g_edit->textKind == kTextBody) g_pageState->footnoteCount = footnoteCount;
        if (anyChanged && !(flags & kRescanNoLayout)) {
            // The reset comes before the mark, which then names the first changed paragraph as the
            // place to start from; anyChanged guarantees that it is not null.
            g_modelLayout->reset();
            g_modelLayout->markDirty(firstChanged, 0);
            g_modelView->invalidate(kRedrawFull, head, 0);
            g_edit->changes |= kChangedControls;
        }
        // Refreshes or swapped formats may have altered the text under the caret, so it is set
        // again even when layout is off.
        if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
    }
};

}  // namespace

int Ctrl_Rescan(Paragraph* head, std::uint32_t flags, int kind, std::int32_t number,
                const std::int32_t* fitWidth) {
    // Declared before the pass so that it outlives run(), including the work at its end.
    const LayoutOff layoutOff(flags);
    RescanPass pass{head, flags, kind, number, fitWidth};
    return pass.run();
}

int Ctrl_RescanFrom(Paragraph* head, std::uint32_t flags, int kind, std::int32_t number) {
    return Ctrl_Rescan(head, flags, kind, number, nullptr);
}

void Ctrl_RescanAll() {
    if (!g_curDoc) return;
    // With no flags the pass is shallow: cells, comments, headers and unchanged captions are not
    // entered.
    Ctrl_Rescan(g_edit->textHead, 0, kRescanKindReflow, 0, nullptr);
    if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
}

void Doc_Relayout() {
    if (!g_curDoc) return;
    Edit_SetModified();
    // The geometry must be renewed before the rescan, which reads the column width from it to fit
    // tables and reflow nested texts.
    Doc_UpdatePageGeom();
    g_modelLayout->reset();
    // Marking all as changed makes the pass reflow each paragraph, nested ones included, even
    // where no control altered anything.
    Ctrl_Rescan(g_edit->textHead, kRescanDeep | kRescanAllChanged, kRescanKindReflow, 0, nullptr);
    g_modelLayout->markDirty(g_edit->textHead, 0);
    g_modelView->invalidate(kRedrawFull, g_edit->textHead, 0);
    if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
}
