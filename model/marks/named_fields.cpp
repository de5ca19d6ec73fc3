/*
 * Lists, reads, fills, renames and locates named click-here fields and table cells, and handles
 * the properties and name of the one at the caret. Field_NamedOp resets the call's requests and
 * hands it to a NamedWalk, which goes round the paragraph ring and down into the cells of its
 * boxes. For each name it meets, the walk asks Field_FindNameFrom which requests want it and puts
 * the results back into the same call. The caret functions do without the walk: they look for a
 * field at the caret first and for the edited table cell second. Names are not read from the text
 * but looked up in a dictionary through the field's or cell's id.
 */
#include "model/marks/named_fields.h"

#include <cctype>

#include "model/control_codes.h"
#include "model/controls.h"
#include "model/ctrl_data.h"
#include "model/document.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/marks/click_here.h"
#include "model/marks/field_names.h"
#include "model/marks/field_pairs.h"
#include "model/marks/fields.h"
#include "model/objects/float_obj.h"
#include "model/text_edit.h"

namespace {

// A field's content starts this many units after its begin code, so searches for the matching end
// and a caret put back into the field both start from there.
constexpr std::int32_t kUnitLen = Ctrl_UnitLength(kCtrlField);

// Type bytes of a collection.
constexpr std::uint8_t kTypeField = 0;
constexpr std::uint8_t kTypeCurrentField = 2;
constexpr std::uint8_t kTypeCell = 4;
constexpr std::uint8_t kTypeCurrentCell = 6;

bool sameNameNoCase(HStringView a, HStringView b) {
    return Field_SameName(a, b);
}

// A cell counts as current when its text ring is the very one being edited, so the heads are
// compared as pointers and the contents do not matter.
TableCell* currentCell(TableCell& cell) {
    return g_edit && g_edit->textKind == kTextCell && cell.text && g_edit->textHead == cell.text
               ? &cell
               : nullptr;
}

// 1 when the caret lies inside the field from (para, index) to its end.
bool caretInside(Paragraph* para, std::int32_t index, const TextPos& end) {
    // The caret must be behind the begin code but may stand on the end code. With the begin at 5
    // and the end at 20 of one paragraph, 6 to 20 are inside and 5 is not.
    if (!g_caret || !g_caret->para) return false;
    for (Paragraph* p = para;; p = p->next) {
        if (p == g_caret->para) {
            const bool afterBegin = p != para || g_caret->index > index;
            const bool beforeEnd = p != end.para || g_caret->index <= end.index;
            return afterBegin && beforeEnd;
        }
        // Paragraphs form a ring, so the search also stops when it is about to come round to its
        // first paragraph.
        if (p == end.para || p->next == para) return false;
    }
}

// The table cell whose text is being edited, or null.
TableCell* editedCell() {
    if (!g_edit || g_edit->textKind != kTextCell || !g_edit->editCtrl) return nullptr;
    FloatObj* box = CtrlData_Obj(g_edit->editCtrl);
    if (!box) return nullptr;
    for (TableCell& cell : box->box.cells)
        if (cell.text && cell.text == g_edit->textHead) return &cell;
    return nullptr;
}

// The paragraph before the head is the last one of the ring. The range stops short of that
// paragraph's final unit, just as the walk's loop does.
HString ringText(Paragraph* head) {
    HString out;
    Paragraph* last = head->prev;
    Text_RangeToUnits(head, 0, last, last->length - 1, &out);
    return out;
}

// One walk serves one call: the counts and the box position it keeps are set up on construction
// and carried through the recursion into cells.
class NamedWalk {
  public:
    explicit NamedWalk(NamedCall& call) : call_(call) {}

    // The recursion runs through here: ring walks paragraphs, a box hands its cells to cellOp, and
    // cellOp calls ring on the cell's own text. The result is the total of the whole walk so far,
    // not that of this ring alone.
    int ring(Paragraph* head) {
        if (!head) return 0;
        Paragraph* p = head;
        do {
            Paragraph* next = paragraph(p);
            if (!next) break;
            p = next;
        } while (p != head);
        return done_;
    }

  private:
    // Walks one paragraph; answers the paragraph to go on with (the one
    // after the last a field's new text reaches), null at the text's end.
    Paragraph* paragraph(Paragraph* p) {
        // A paragraph whose control bits show neither a field nor a box is passed over unread, so
        // those bits must be up to date before a walk.
        constexpr std::uint32_t kBits = Ctrl_Bit(kCtrlField) | Ctrl_Bit(kCtrlBox);
        if (!(p->ctrlBits & kBits)) return p->next;
        for (std::int32_t i = 0; i < p->length - 1;) {
            // The text is fetched anew on each turn, because a write in the turn before may have
            // changed the paragraph's units.
            const HChar* text = Para_Text(p);
            if (text[i] == kCtrlBox) {
                if (FloatObj* obj = Ctrl_Obj(text + i)) {
                    // Where the fields of a box of the body text stand.
                    const bool outer = depth_ == 0;
                    // Only a box met at depth 0 is recorded. Fields and cells in boxes nested
                    // deeper are thus placed at the outermost box, the one that stands in the
                    // walked text.
                    if (outer) boxPara_ = p, boxIndex_ = i;
                    ++depth_;
                    for (std::size_t c = 0; c < obj->box.cells.size(); ++c) {
                        if (outer) cellIndex_ = static_cast<std::int32_t>(c);
                        cellOp(obj->box.cells[c]);
                    }
                    --depth_;
                    if (outer) boxPara_ = nullptr, cellIndex_ = -1;
                }
            } else if (text[i] == kCtrlField && Field_IsBegin(text + i)) {
                FieldObj* f = Field_Object(text + i);
                // A name id of 0 means the field has no name, so no request can ask for it.
                if (f && f->kind == kFieldClickHere && ClickHere_NameId(*f) != 0) {
                    TextPos end;
                    if (!Field_FindPairEnd(p, i + kUnitLen, &end, -1)) return p->next;
                    // New text moves the end code, so the end is searched again after a change,
                    // and the walk goes on from there without entering the text just written.
                    // After an unchanged field only its begin code is stepped over, so fields
                    // nested inside it are still met.
                    if (fieldOp(p, i, end) && Field_FindPairEnd(p, i + kUnitLen, &end, -1)) {
                        // Go on after the field's end, wherever its new text put it.
                        if (end.para != p) return end.para;
                        i = end.index;
                    }
                }
            }
            // A control takes up several units; stepping by its full length keeps its inner units
            // from being read as codes.
            i += Ctrl_UnitLength(Para_Text(p)[i]);
        }
        return p->next;
    }

    // Answers true when the field's text changed.
    bool fieldOp(Paragraph* p, std::int32_t i, const TextPos& end) {
        FieldObj* f = Field_Object(Para_Text(p) + i);
        // The name is copied before the requests are tried, so a rename in the loop below does not
        // alter what the later requests are compared with.
        const HString name = Field_DictName(0, *f);
        if (call_.op == NamedOp::kLocate) {
            locate(name, false, {p, i}, end);
            return false;
        }
        if (call_.op == NamedOp::kCollect) {
            const bool current = (call_.options & kNamedMarkCurrent) && caretInside(p, i, end);
            collect(name, current ? kTypeCurrentField : kTypeField, {p, i});
            return false;
        }
        bool changed = false;
        // Several requests may ask for the same name. Going on from r + 1 serves them all and
        // counts this field once for each request.
        for (int r = Field_FindNameFrom(call_, 0, name); r >= 0;
             r = Field_FindNameFrom(call_, static_cast<std::size_t>(r) + 1, name)) {
            NamedRequest& req = call_.requests[static_cast<std::size_t>(r)];
            // Set before the operation is tried, so a request can be found and still not be
            // counted in done_ when the write or rename is refused.
            req.found = true;
            switch (call_.op) {
                case NamedOp::kRead:
                    req.text = Field_ShownText(p, i);
                    ++done_;
                    break;
                case NamedOp::kWrite: {
                    // Has to be asked before the write, while the end still describes the old
                    // text.
                    const bool keepCaret = caretInside(p, i, end);
                    if (Field_WriteShown(p, i, req.text)) {
                        ++done_;
                        changed = true;
                        if (keepCaret) clampCaret(p, i);
                    }
                    break;
                }
                case NamedOp::kRename:
                    if (rename(p, i, req)) ++done_;
                    changed = true;
                    break;
                default:
                    break;
            }
        }
        return changed;
    }

    bool rename(Paragraph* p, std::int32_t i, const NamedRequest& req) {
        FieldObj* f = Field_Object(Para_Text(p) + i);
        // The name goes first: when the dictionary refuses it, guide, help and the modified state
        // stay as they were.
        if (!Field_SetDictName(0, *f, req.newName)) return false;
        if (req.withGuide) f->text = req.guide;
        if (req.withHelp) f->subText = req.help;
        if (req.withGuide || req.withHelp) {
            // The new guide shows when the field shows its guide or is empty.
            if (ClickHere_ShowsGuide(*f) || Field_ShownText(p, i).empty()) Field_RefreshAt(p, i);
        }
        Edit_SetModified();
        g_modelInterop->notifyFieldEvent(kFieldEventRenamed);
        return true;
    }

    // The first match of the first request, in reading order: a cell is
    // met at the start of its text. Only the texts of the body and of the
    // cells of its boxes can take the caret there.
    void locate(const HString& name, bool isCell, TextPos begin, TextPos end) {
        NamedPlace& place = call_.place;
        if (place.found || depth_ > 1 || call_.requests.empty()) return;
        // Only request 0 counts here. If its occurrence is 1, the first match raises its seen
        // count to 1 and is passed over, and the second fills the place.
        if (Field_FindNameFrom(call_, 0, name) != 0) return;
        place = {true, isCell, boxPara_, boxIndex_, cellIndex_, begin, end};
    }

    void cellOp(TableCell& cell) {
        if (call_.op == NamedOp::kLocate) {
            if (cell.nameId != 0) locate(Field_CellName(0, cell), true, {}, {});
            if (cell.text) ring(cell.text);
            return;
        }
        // Fields inside the cell first, then the cell itself.
        if (cell.text) ring(cell.text);
        const bool current = currentCell(cell) != nullptr;
        if (call_.op == NamedOp::kNameCell) {
            // The flag is set before the name is tried, so a refused name is not tried again in
            // this walk.
            if (current && !call_.requests.empty() && cellDone_ == false) {
                cellDone_ = true;
                NamedRequest& req = call_.requests.front();
                if (Field_SetCellName(0, cell, req.name)) {
                    req.found = true;
                    ++done_;
                    Edit_SetModified();
                }
            }
            return;
        }
        if (cell.nameId == 0) return;
        const HString name = Field_CellName(0, cell);
        if (call_.op == NamedOp::kCollect) {
            collect(name,
                    current && (call_.options & kNamedMarkCurrent) ? kTypeCurrentCell : kTypeCell,
                    {});
            return;
        }
        for (int r = Field_FindNameFrom(call_, 0, name); r >= 0;
             r = Field_FindNameFrom(call_, static_cast<std::size_t>(r) + 1, name)) {
            NamedRequest& req = call_.requests[static_cast<std::size_t>(r)];
            req.found = true;
            if (call_.op == NamedOp::kRead && cell.text) {
                req.text = ringText(cell.text);
                ++done_;
            } else if (call_.op == NamedOp::kWrite && cell.text) {
                // The replaced range runs from the first unit of the cell up to, but not
                // including, the final unit of its last paragraph.
                Paragraph* last = cell.text->prev;
                if (Text_ReplaceRangeByLines(cell.text, cell.text, 0, last, last->length - 1,
                                             Reflow::kNo, req.text)) {
                    ++done_;
                    Edit_SetModified();
                }
                // The paragraph the caret stood in may be gone with the old text, so the caret
                // returns to the start of the cell.
                if (current && g_caret) g_caret->para = cell.text, g_caret->index = 0;
            } else if (call_.op == NamedOp::kRename) {
                if (Field_SetCellName(0, cell, req.newName)) {
                    ++done_;
                    Edit_SetModified();
                    g_modelInterop->notifyFieldEvent(kFieldEventRenamed);
                }
            }
        }
    }

    void collect(const HString& name, std::uint8_t type, TextPos at) {
        call_.names.push_back(name);
        // Types run parallel to the names under either option, places only under kNamedWithTypes.
        // Option 0x100 alone thus gives names and types but no places.
        if (call_.options & (kNamedMarkCurrent | kNamedWithTypes)) call_.types.push_back(type);
        if (call_.options & kNamedWithTypes)
            call_.places.push_back(boxPara_ ? TextPos{boxPara_, boxIndex_} : at);
        ++done_;
    }

    // A caret that was inside the written field stays inside it.
    static void clampCaret(Paragraph* p, std::int32_t i) {
        // A shorter text can leave the caret beyond the new end; it then moves to the first unit
        // behind the begin code. The caller has already found the caret inside the field, so
        // g_caret is not null here.
        TextPos end;
        if (!Field_FindPairEnd(p, i + kUnitLen, &end, -1)) return;
        if (!caretInside(p, i, end)) {
            g_caret->para = p;
            g_caret->index = i + kUnitLen;
        }
    }

    NamedCall& call_;
    int done_ = 0;
    bool cellDone_ = false;
    // The box of the body being walked, and its cell.
    int depth_ = 0;
    // Null while the walk is in the body itself. boxIndex_ keeps its last value after a box, so it
    // means something only while this is set.
    Paragraph* boxPara_ = nullptr;
    std::int32_t boxIndex_ = 0;
    std::int32_t cellIndex_ = -1;
};

}  // namespace

int Field_FindNameFrom(NamedCall& call, std::size_t from, HStringView name) {
    for (std::size_t r = from; r < call.requests.size(); ++r) {
        NamedRequest& req = call.requests[r];
        if (!sameNameNoCase(req.name, name)) continue;
        // Counts the match even when the occurrence is not the one wanted, so call this once per
        // field and request. For requests A with occurrence 1 and A with -1, the first field named
        // A answers 1; the second answers 0 and then 1.
        const std::int32_t seen = req.seen++;
        if (req.occurrence < 0 || seen == req.occurrence) return static_cast<int>(r);
    }
    return -1;
}

int Field_NamedOp(Paragraph* head, NamedCall& call) {
    // Counts left from an earlier run would shift the occurrences. The request's text is kept,
    // since it is the input of kWrite.
    for (NamedRequest& req : call.requests) {
        req.found = false;
        req.seen = 0;
    }
    call.names.clear();
    call.types.clear();
    call.place = {};
    NamedWalk walk(call);
    return walk.ring(head);
}

// --- The field at the caret -------------------------------------------------------------------

int Field_GetProps(FieldProps* props) {
    if (!props || !g_curDoc) return 0;
    HChar* unit = Field_AtCaret(nullptr);
    const FieldObj* f = unit ? Field_Object(unit) : nullptr;
    if (!f) return 0;
    props->kind = f->kind;
    props->subKind = f->subKind;
    // A click-here field's name comes from the document's dictionary, while other kinds carry it
    // in the object.
    props->name = f->kind == kFieldClickHere ? Field_DictName(0, *f) : f->name;
    props->subText = f->subText;
    props->text = f->text;
    return 1;
}

int Field_SetProps(const FieldProps& props, int refresh) {
    // The field dialogs and scripts write fields back: never into a
    // read-only document.
    if (!g_curDoc || (g_edit->flags & kEditReadOnly)) return 0;
    TextPos begin;
    HChar* unit = Field_AtCaret(&begin);
    FieldObj* f = unit ? Field_Object(unit) : nullptr;
    // The caret may have moved to another field since the properties were read; differing kinds
    // are turned away before anything is changed.
    if (!f || f->kind != props.kind || f->subKind != props.subKind) return 0;
    if (f->kind == kFieldClickHere) {
        if (!Field_SetDictName(0, *f, props.name)) return 0;
    } else {
        f->name = props.name;
    }
    f->subText = props.subText;
    f->text = props.text;
    Edit_SetModified();
    if (!refresh) return 1;
    // A click-here field that shows text of its own keeps it: the new guide is stored but not
    // displayed.
    if (f->kind == kFieldClickHere && !ClickHere_ShowsGuide(*f) &&
        !Field_ShownText(begin.para, begin.index).empty())
        return 1;
    Field_RefreshAt(begin.para, begin.index);
    return 1;
}

int Field_NameHere(HString* name) {
    if (!g_curDoc) return 0;
    if (HChar* unit = Field_ClickHereAtCaret(nullptr)) {
        if (name) *name = Field_DictName(0, *Field_Object(unit));
        return 1;
    }
    if (TableCell* cell = editedCell()) {
        if (name) *name = Field_CellName(0, *cell);
        return 1;
    }
    return 0;
}

NamePlace Field_NamePlaceHere(HString* name) {
    if (!g_curDoc) return NamePlace::kNone;
    if (HChar* unit = Field_ClickHereAtCaret(nullptr)) {
        if (name) *name = Field_DictName(0, *Field_Object(unit));
        return NamePlace::kField;
    }
    if (TableCell* cell = editedCell()) {
        // Being in an unnamed cell still answers kCell, with an empty name, so a caller can offer
        // to name it.
        if (name) *name = cell->nameId != 0 ? Field_CellName(0, *cell) : HString();
        return NamePlace::kCell;
    }
    return NamePlace::kNone;
}

int Field_RenameHere(HStringView name) {
    if (!g_curDoc) return 0;
    if (HChar* unit = Field_ClickHereAtCaret(nullptr)) {
        if (!Field_SetDictName(0, *Field_Object(unit), name)) return 0;
        Edit_SetModified();
        return 1;
    }
    if (TableCell* cell = editedCell()) {
        if (!Field_SetCellName(0, *cell, name)) return 0;
        Edit_SetModified();
        return 1;
    }
    return 0;
}

bool Field_SameName(HStringView a, HStringView b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only units below 0x80 go through tolower, which is not defined for values beyond an
        // unsigned char. "Name1" equals "NAME1", while letters outside ASCII must match exactly.
        const HChar x = a[i] < 0x80 ? static_cast<HChar>(std::tolower(a[i])) : a[i];
        const HChar y = b[i] < 0x80 ? static_cast<HChar>(std::tolower(b[i])) : b[i];
        if (x != y) return false;
    }
    return true;
}
