// Copy, cut, delete and paste of blocks through the scrap document.
#include "model/scrap.h"

#include <algorithm>
#include <vector>

#include "model/attr_pool.h"
#include "model/control_codes.h"
#include "model/controls.h"
#include "model/document.h"
#include "model/edit_link.h"
#include "model/interop_link.h"
#include "model/layout_link.h"
#include "model/marks/field_pairs.h"
#include "model/marks/bookmarks.h"
#include "model/marks/text_marks.h"
#include "model/model_errors.h"
#include "model/object_link.h"
#include "model/object_selection.h"
#include "model/page_background.h"
#include "model/styles.h"
#include "model/subtext.h"
#include "model/text_edit.h"
#include "model/text_internal.h"
#include "model/tracked_positions.h"
#include "model/view_link.h"
#include "platform/busy.h"
#include "platform/errors.h"

Document* g_scrapDoc = nullptr;
std::int32_t g_scrapKind = 1;
std::uint32_t g_scrapHasText = 0;

namespace {

constexpr long kParaBusyStep = 5;
constexpr std::int32_t kDefaultBlankWidth = 125;
// Paragraphs holding these controls are copied and freed when cut, never
// moved: fields, boxes, pictures, lines, comments, headers/footers, notes
// and code 27.
constexpr std::uint32_t kCutCopiesControls = 0x0803CC20;
// Controls whose arrival or departure needs a full redraw of the body.
constexpr std::uint32_t kRedrawControls = Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) |
                                          Ctrl_Bit(kCtrlLine) | Ctrl_Bit(kCtrlAutoNum) |
                                          Ctrl_Bit(kCtrlNewNum) | Ctrl_Bit(kCtrlHeadFoot);
// Controls that only the body takes.
constexpr std::uint32_t kBodyOnlyControls =
    Ctrl_Bit(kCtrlHiddenComment) | Ctrl_Bit(kCtrlHeadFoot) | Ctrl_Bit(kCtrlFootnote);

Paragraph* scrapBody() {
    return g_scrapDoc ? g_scrapDoc->info.body : nullptr;
}

bool holdsText(const Paragraph* p) {
    const HChar* text = Para_Text(p);
    for (std::int32_t i = 0; i < p->length - 1; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
        if (!Ctrl_IsControl(text[i])) return true;
        if (text[i] == kCtrlImage || text[i] == kCtrlBox || text[i] == kCtrlLine) {
            const FloatObj* obj = Ctrl_Obj(text + i);
            if (!obj || obj->anchor == kAnchorChar) return true;
        } else {
            return true;
        }
    }
    return false;
}

bool isFloatingDrawing(const HChar* unit) {
    if (*unit != kCtrlImage) return false;
    const FloatObj* obj = Ctrl_Obj(unit);
    return obj && obj->anchor != kAnchorChar && obj->pic.source == kPicDrawing;
}

// The scrap holds floating drawings and paragraph ends, nothing else.
bool onlyFloatingDrawings(Paragraph* body) {
    bool any = false;
    for (Paragraph* p = body->next; p != body; p = p->next) {
        const HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1;
             i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i])) {
            if (!isFloatingDrawing(text + i)) return false;
            any = true;
        }
    }
    return any;
}

// The drawings just pasted between s and e step aside from their sources.
void spreadPastedDrawings(TextPos s, TextPos e) {
    for (Paragraph* p = s.para;; p = p->next) {
        HChar* text = Para_Text(p);
        const std::int32_t from = p == s.para ? s.index : 0;
        const std::int32_t to = p == e.para ? e.index : p->length - 1;
        for (std::int32_t i = from; i < to; i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]))
            if (isFloatingDrawing(text + i)) g_modelObjects->drawingPasted(Ctrl_Obj(text + i));
        if (p == e.para) break;
    }
}

void emptyScrap() {
    if (Paragraph* body = scrapBody()) Para_FreeListTail(body, 1);
}

// Field marks of the scrap dropped for want of their partner there.
struct DroppedMarks {
    int begins = 0;
    int ends = 0;
};

// Drops field marks of the scrap whose partner is not in the scrap.
DroppedMarks dropUnpairedFieldMarks(Paragraph* head) {
    DroppedMarks dropped;
    for (Paragraph* p = head->next; p != head; p = p->next) {
        if (!(p->ctrlBits & Ctrl_Bit(kCtrlField))) continue;
        HChar* text = Para_Text(p);
        for (std::int32_t i = 0; i < p->length - 1;) {
            int kind = 0, begin = 0;
            TextPos partner;
            if (Field_IsPaired(text + i, &kind, &begin)) {
                const std::int32_t len = Ctrl_UnitLength(text[i]);
                const int found = begin ? Field_FindPairEnd(p, i + len, &partner, -1)
                                        : Field_FindPairBegin(p, i, &partner, -1);
                if (!found) {
                    Para_FreeAndRemove(p, i, i + len, 1);
                    ++(begin ? dropped.begins : dropped.ends);
                    continue;
                }
            }
            i += text[i] == 0 ? 1 : Ctrl_UnitLength(text[i]);
        }
    }
    return dropped;
}

// Whether the text of `a` before index `keep` and the text of `b` from
// index `from` fit one paragraph; records kErrBlockTooLarge when not.
bool seamFits(const Paragraph* a, std::int32_t keep, const Paragraph* b, std::int32_t from) {
    const bool shapes = Para_Shapes(a) || Para_Shapes(b) || a->charShape != b->charShape;
    return TextBlock_Units(keep + b->length - from, a->lineCount,
                           shapes ? WithShapes::kYes : WithShapes::kNo, CheckLimit::kYes) >= 0;
}

// The paragraph range of a column block: the units between the block's
// left and right x on line 0.
void columnUnits(Paragraph* p, std::int32_t leftX, std::int32_t rightX, std::int32_t* from,
                 std::int32_t* to) {
    *from = g_modelLayout->indexAtX(p, 0, leftX, nullptr);
    *to = std::max(*from, g_modelLayout->indexAtX(p, 0, rightX, nullptr));
}

// A cut took away field marks whose partners stay in the text: those
// partners go too. The partners of the begins that left are the first ends
// without a begin after the cut point, those of the ends the first begins
// without an end before it (a field around the whole cut keeps its marks,
// which lie further out).
void dropPartnersAtCut(const DroppedMarks& dropped) {
    for (int k = 0; k < dropped.begins; ++k) {
        TextPos end;
        if (!Field_FindPairEnd(g_caret->para, g_caret->index, &end, -1)) break;
        if (!Ctrl_DeleteAt(end.para, end.index, 0, AnchorMode::kOff)) break;
    }
    for (int k = 0; k < dropped.ends; ++k) {
        TextPos begin;
        if (!Field_FindPairBegin(g_caret->para, g_caret->index, &begin, -1)) break;
        if (!Ctrl_DeleteAt(begin.para, begin.index, 0, AnchorMode::kOff)) break;
    }
}

struct TransferState {
    int op;
    std::uint32_t ctrlBits = 0;
    bool controlsRemoved = false;
    // A paragraph could not be copied into the scrap: a copy or cut that
    // misses text says so, and a cut keeps the text it could not copy.
    bool failed = false;
};

// `after` and `seam`: where positions in a paragraph that leaves the text go.
void transferTextParagraph(TransferState& st, Paragraph* head, Paragraph* p, Paragraph* after,
                           std::int32_t seam) {
    Paragraph* scrapLast = scrapBody()->prev;
    if (st.op != kScrapCopy) Track_Gathered(p, after, seam);
    st.ctrlBits |= p->ctrlBits;
    if (st.op != kScrapDelete && holdsText(p)) g_scrapHasText |= 1;
    switch (st.op) {
        case kScrapCopy:
            if (!Para_CopyRangeAfter(p, scrapLast, 0, p->length, 1)) st.failed = true;
            break;
        case kScrapDelete:
            Text_RepointParagraph(p, after, 0);
            if (p->ctrlBits) st.controlsRemoved = true;
            Para_UnlinkFree(head, p, 0);
            break;
        case kScrapCut:
            Text_RepointParagraph(p, after, 0);
            if (p->ctrlBits & kCutCopiesControls) {
                if (!Para_CopyRangeAfter(p, scrapLast, 0, p->length, 1)) {
                    st.failed = true;
                    return;
                }
                st.controlsRemoved = true;
                Para_UnlinkFree(head, p, 0);
            } else {
                Style_CopyBetweenDocs(p, p, StyleCarry::kIntoScrap);
                Para_Unlink(head, p);
                Para_LinkAfter(scrapLast, p);
            }
            break;
        default:
            break;
    }
}

// The head of a text cannot leave its ring: its text goes and the head is
// emptied instead, then joined with what follows.
void transferHead(TransferState& st, Paragraph* head) {
    st.ctrlBits |= head->ctrlBits;
    if (st.op != kScrapDelete && holdsText(head)) g_scrapHasText |= 1;
    if (st.op != kScrapDelete &&
        !Para_CopyRangeAfter(head, scrapBody()->prev, 0, head->length, 1)) {
        st.failed = true;
        return;
    }
    if (head->ctrlBits) st.controlsRemoved = true;
    Para_FreeAndRemove(head, 0, head->length - 1, 0);
}

int transferColumnBlock(TransferState& st, TextPos start, TextPos end) {
    const std::int32_t leftX = std::min(g_block->startX, g_block->endX);
    const std::int32_t rightX = std::max(g_block->startX, g_block->endX);
    for (Paragraph* p = start.para;; p = p->next) {
        std::int32_t from, to;
        columnUnits(p, leftX, rightX, &from, &to);
        st.ctrlBits |= p->ctrlBits;
        if (st.op != kScrapDelete && !Para_CopyRangeAfter(p, scrapBody()->prev, from, to, 1))
            return 0;
        if (st.op != kScrapCopy && to > from) {
            if (!Text_Delete(p, from, to - from, AnchorMode::kOff, Confirm::kNo, 0)) return 0;
            g_modelLayout->reflowPara(p, 0);
        }
        if (p == end.para || p->next == g_edit->textHead) break;
    }
    return 1;
}

}  // namespace

// --- Start-up and shutdown ---------------------------------------------------------

int Scrap_Init(const std::string& styleFile) {
    if (g_scrapDoc) return 1;
    Document* doc = Doc_Create(nullptr, nullptr);
    if (!doc) return 0;
    g_scrapDoc = doc;
    CurrentDocScope scope(doc);
    Style_CopyDefaults();
    Style_LoadDefaults(styleFile);
    return 1;
}

void Scrap_Shutdown() {
    if (g_scrapDoc) Doc_Destroy(g_scrapDoc);
    g_scrapDoc = nullptr;
    Style_FreeDefaults();
}

void Scrap_SetKind(std::int32_t kind) {
    g_scrapKind = kind == 0 ? 1 : kind;
}

std::int32_t Scrap_GetKind() {
    return std::max(g_scrapKind, 1);
}

// --- Copy, cut and delete --------------------------------------------------------------

int Scrap_TransferBlock(int op, int keepBlock) {
    if (!Doc_RequireCurrent() || !g_scrapDoc) return Doc_RequireCurrent() && g_scrapDoc;
    TextPos start, end;
    if (!Doc_BlockRange(&start, &end)) return 0;
    if (op != kScrapCopy && (g_edit->flags & kEditReadOnly)) {
        Model_ErrReadOnly();
        return 0;
    }
    const std::int32_t saved = g_docInfo->saved;
    const std::int32_t kind = g_block->mode & 0x7F;
    Paragraph* head = g_edit->textHead;
    // Cutting from inside one paragraph to inside another joins what is
    // left of both: refused before anything changes when that would pass
    // a paragraph's limit.
    if (op != kScrapCopy && kind != kBlockColumn && start.para != end.para && start.index > 0 &&
        end.index < end.para->length - 1 && !seamFits(start.para, start.index, end.para, end.index))
        return 0;
    // Halves of block bookmarks whose other halves stay do not leave: they
    // come back at the cut point.
    if (op != kScrapCopy && kind != kBlockColumn)
        if (const std::int32_t removed = Mark_ExtractHalves(start, end)) {
            TextPos& last = g_block->end.para == end.para && g_block->end.index == end.index
                                ? g_block->end
                                : g_block->start;
            last.index -= removed;
            end.index -= removed;
        }
    if (!(op == kScrapCopy && keepBlock)) g_modelEditing->endBlock();
    g_modelLayout->markDirty(start.para, 0);
    if (op != kScrapDelete) g_scrapHasText = 0;
    if (op != kScrapCopy) {
        g_modelEditing->setCaret(start.para, start.index);
        if (kind != kBlockColumn) g_modelLayout->markDirty(start.para, 0);
    }
    TransferState st{op};
    // Whether the splits the block made are joined again; a join refused
    // for want of memory leaves a paragraph break and the error says so.
    bool joined = true;
    L20_BusyBegin(1);
    if (kind == kBlockColumn) {
        if (!transferColumnBlock(st, start, end)) st.failed = true;
    } else {
        const std::int32_t modeBefore = g_block->mode;
        g_block->mode = kBlockLinear;
        BlockSplit split;
        const int ok = Para_SplitAtBlock(&split);
        g_block->mode = modeBefore;
        if (!ok) {
            L20_BusyEnd();
            return 0;
        }
        Paragraph* after = split.last->next;
        Paragraph* before = split.first->prev;
        // Where positions in a paragraph that leaves the text go: the start
        // of the paragraph after the block, else the end of the one before.
        Paragraph* survivor = after != head ? after : split.first == head ? head : before;
        const std::int32_t seam = survivor == before ? before->length - 1 : 0;
        for (Paragraph* p = split.first;;) {
            Paragraph* next = p->next;
            const bool last = p == split.last;
            if (p == head && op != kScrapCopy)
                transferHead(st, head);
            else
                transferTextParagraph(st, head, p, survivor, seam);
            L20_BusyStep(kParaBusyStep);
            if (last) break;
            p = next;
        }
        if (op == kScrapCopy) {
            joined = Para_JoinAtBlock(&split) != 0;
        } else {
            TextPos caret;
            if (split.first == head) {
                if (after != head) joined = Para_MergeWithNext(head, head, 0) != 0;
                caret = {head, 0};
            } else if (split.splitStart) {
                if (split.splitEnd) joined = Para_MergeWithNext(head, before, 0) != 0;
                caret = {before, start.index};
            } else if (after != head) {
                caret = {after, 0};
            } else {
                caret = {before, before->length - 1};
            }
            // The paragraph at the seam is what the splits and joins left:
            // lines cut short, or a second half never broken at all.
            g_modelLayout->reflowPara(caret.para, 0);
            g_modelEditing->setCaret(caret.para, caret.index);
            Mark_RestoreHalves(caret.para, caret.index);
        }
    }
    L20_BusyEnd();
    if (op != kScrapCopy &&
        (st.ctrlBits & (Ctrl_Bit(kCtrlBox) | Ctrl_Bit(kCtrlImage) | Ctrl_Bit(kCtrlLine)))) {
        g_pageState->objects = nullptr;
        g_pageState->endnotes = nullptr;
    }
    Para_Renumber(head, head);
    Para_Renumber(scrapBody(), scrapBody());
    if (op != kScrapCopy && st.controlsRemoved) {
        Ctrl_RescanAll();
        if ((st.ctrlBits & kRedrawControls) && g_edit->textKind == kTextBody)
            g_modelView->invalidate(kRedrawFull, head, 0);
    }
    // A copy leaves the bookmarks where they are; a cut takes them along.
    if (op == kScrapCopy) Mark_StripCode(scrapBody());
    if (op != kScrapDelete) g_scrapKind = std::max(kind, 1);
    if (op != kScrapDelete) {
        const DroppedMarks dropped = dropUnpairedFieldMarks(scrapBody());
        if (op == kScrapCut && (dropped.begins || dropped.ends)) {
            dropPartnersAtCut(dropped);
            Ctrl_RescanAll();
        }
    }
    if (op == kScrapCopy) {
        g_modelLayout->markDirty(start.para, 0);
        if (g_caret->para) g_modelEditing->setCaret(g_caret->para, g_caret->index);
        g_docInfo->saved = saved;
    } else {
        g_modelLayout->markDirty(g_caret->para, 0);
        g_modelEditing->setCaret(g_caret->para, g_caret->index);
        // The block's paragraphs may have left the text.
        g_block->start = g_block->end = {g_caret->para, g_caret->index};
    }
    return joined && !st.failed ? 1 : 0;
}

int Scrap_CutCopyBlock(int flags, int publish) {
    if (!Doc_RequireCurrent() || !g_scrapDoc) return 0;
    const int op = flags & (kScrapCopy | kScrapCut | kScrapDelete);
    if ((g_edit->flags & kEditFieldProtect) && op != kScrapCopy && Field_BlockHasClickHere()) {
        L20_SetError(kErrFieldProtected);
        return 0;
    }
    if ((flags & kScrapEmptyFirst) && op != kScrapDelete) emptyScrap();
    int ok = 1;
    if (g_block->selectedCount > 0 && PArr_IsValid(&g_block->selected)) {
        std::vector<CtrlHandle> objects;
        for (std::int32_t i = 0; i < PArr_Count(&g_block->selected); ++i)
            objects.push_back(*PArr_At<CtrlHandle>(&g_block->selected, i));
        Block_ObjDeselectAll();
        TextPos earliest{nullptr, 0};
        for (CtrlHandle h : objects) {
            // The page background's picture is a setting, not a control:
            // cutting it takes it off the pages.
            if (h == kPageBgSelHandle) {
                if (op != kScrapCopy) {
                    PageBg_RemovePicture();
                    g_modelView->invalidate(kRedrawFull, nullptr, 0);
                    Edit_SetModified();
                } else if (flags & kScrapKeepBlock) {
                    Block_ObjSelect(&g_bgPseudoObj);
                }
                continue;
            }
            CtrlData* data = CtrlData_GetAny(h);
            if (!data) continue;
            Paragraph* para = nullptr;
            std::int32_t index = 0;
            const void* block = std::visit([](auto& v) -> const void* { return &v; }, *data);
            if (!Ctrl_ObjFindAnchor(kFindInCurrentText, block, &para, &index)) continue;
            g_block->start = {para, index};
            g_block->end = {para, index + Ctrl_UnitLength(Para_Text(para)[index])};
            g_block->mode = kBlockLinear;
            const std::int32_t before = scrapBody()->prev->number;
            ok = Scrap_TransferBlock(op, flags & kScrapKeepBlock) && ok;
            // All objects end in one paragraph of the scrap.
            if (op != kScrapDelete && before > 0 && scrapBody()->prev->number > before &&
                !Para_MergeWithNext(scrapBody(), scrapBody()->prev->prev, 1))
                ok = 0;
            // A cut moves the object's paragraph away: only a copy keeps
            // the places to come back to.
            if (op == kScrapCopy && (!earliest.para || Text_ComparePos(para, index, earliest.para,
                                                                       earliest.index) < 0))
                earliest = {para, index};
            if (op == kScrapCopy && (flags & kScrapKeepBlock))
                if (FloatObj* obj = CtrlData_Obj(h)) Block_ObjSelect(obj);
        }
        g_block->mode = kBlockNone;
        if (op != kScrapCopy && g_caret->para)
            g_modelEditing->setCaret(g_caret->para, g_caret->index);
        else if (earliest.para)
            g_modelEditing->setCaret(earliest.para, earliest.index);
    } else {
        ok = Scrap_TransferBlock(op, flags & kScrapKeepBlock);
    }
    if (ok && publish && (op == kScrapCopy || op == kScrapCut)) g_modelInterop->publishScrap();
    return ok;
}

HString Scrap_Text() {
    HString out;
    Paragraph* body = scrapBody();
    if (!body || body->next == body) return out;
    Text_RangeToUnits(body->next, 0, body->prev, body->prev->length - 1, &out);
    return out;
}

bool Scrap_IsEmpty() {
    const Paragraph* body = scrapBody();
    return !body || body->next == body;
}

std::int32_t Scrap_CopyCmd(int flags, std::string* buffer, int code) {
    if (!g_curDoc || g_block->selectedCount > 0) return 0;
    if (!Scrap_CutCopyBlock(flags, 0)) return 0;
    const int op = flags & (kScrapCopy | kScrapCut | kScrapDelete);
    if (op == kScrapDelete || !buffer) return 0;
    constexpr int kUnitsCode = 2;
    const std::size_t unitBytes = code == kUnitsCode ? sizeof(HChar) : 1;
    Paragraph* body = scrapBody();
    buffer->clear();
    // Paragraphs are separated by CR LF in the exported text.
    for (Paragraph* p = body->next; p != body; p = p->next) {
        // A link's words make the text longer than its paragraph: a part
        // that fills its buffer is made again in a larger one.
        std::size_t bytes = static_cast<std::size_t>(p->length) * 4 + 4;
        std::string part;
        std::int32_t n = 0;
        for (;;) {
            part.assign(bytes, '\0');
            RangeExport rec;
            rec.para = p;
            rec.to = p->length - 1;
            rec.output = part.data();
            rec.outputSize = static_cast<std::int32_t>(part.size() / unitBytes);
            rec.code = code;
            n = Text_RangeExport(rec);
            constexpr std::size_t kMaxPartBytes = std::size_t{1} << 28;
            if (n < rec.outputSize - 2 || bytes >= kMaxPartBytes) break;
            bytes *= 2;
        }
        buffer->append(part.data(), static_cast<std::size_t>(n) * unitBytes);
        if (p->next == body) break;
        if (code == kUnitsCode) {
            const HChar crlf[2] = {13, 10};
            buffer->append(reinterpret_cast<const char*>(crlf), sizeof crlf);
        } else {
            buffer->append("\r\n");
        }
    }
    return static_cast<std::int32_t>(buffer->size());
}

// --- Paste ----------------------------------------------------------------------------------

namespace {

std::uint32_t scrapControlBits() {
    std::uint32_t bits = 0;
    for (Paragraph* p = scrapBody()->next; p != scrapBody(); p = p->next) bits |= p->ctrlBits;
    return bits;
}

// Whether the current text may take what the scrap holds: notes, headers
// and footers and hidden comments belong to the body, and an equation's
// script takes no controls but tabs.
bool currentTextTakesScrap() {
    const std::uint32_t bits = scrapControlBits();
    if (g_edit->textKind != kTextBody && (bits & kBodyOnlyControls)) return false;
    if (g_edit->subEditType == 9 && (bits & ~Ctrl_Bit(kCtrlTab))) return false;
    return true;
}

std::int32_t mergedLength(std::int32_t a, std::int32_t b) {
    return a - 1 + b;
}

// Whether joining the pasted text into the caret paragraph stays within
// the block limit.
bool pasteFits(Paragraph* caretPara, std::int32_t at) {
    Paragraph* first = scrapBody()->next;
    Paragraph* last = scrapBody()->prev;
    const WithShapes shapes = WithShapes::kYes;
    ErrorScope scope;
    if (first == last)
        return TextBlock_Units(mergedLength(caretPara->length, first->length), 1, shapes,
                               CheckLimit::kYes) >= 0;
    return TextBlock_Units(at + first->length, 1, shapes, CheckLimit::kYes) >= 0 &&
           TextBlock_Units(mergedLength(last->length, caretPara->length - at), 1, shapes,
                           CheckLimit::kYes) >= 0;
}

int pasteColumns(TextPos* endOut) {
    Paragraph* head = g_edit->textHead;
    Paragraph* cur = g_caret->para;
    const std::int32_t x = g_modelLayout->xAtIndex(cur, g_caret->index);
    for (Paragraph* sp = scrapBody()->next; sp != scrapBody(); sp = sp->next) {
        std::int32_t lineEnd = 0;
        std::int32_t at = g_modelLayout->indexAtX(cur, 0, x, &lineEnd);
        std::int32_t pad = 0;
        if (lineEnd < x) {
            std::int32_t blank = Para_GetCharShape(cur, cur->length - 1)->size / 2;
            if (blank == 0) blank = kDefaultBlankWidth;
            pad = (x - lineEnd + blank / 2) / blank;
            at = cur->length - 1;
        }
        const std::int32_t n = sp->length - 1;
        if (!Para_InsertUnits(cur, at, nullptr, pad + n)) return 0;
        Para_MoveUnits(sp, 0, cur, at + pad, n);
        if (sp->ctrlBits && !Para_CopyControls(sp, 0, n, cur, at + pad, 0)) {
            Para_FreeAndRemove(cur, at, at + pad + n, 0);
            return 0;
        }
        Para_UpdateCtrlBits(cur);
        g_modelLayout->reflowPara(cur, 0);
        *endOut = {cur, at + pad + n};
        if (sp->next != scrapBody()) {
            if (cur->next == head) {
                if (!Para_InsertNewAfter(cur, 1, 1, WithShapes::kNo)) return 0;
            }
            cur = cur->next;
        }
    }
    Para_Renumber(head, head);
    return 1;
}

}  // namespace

int Scrap_PasteAtCaret(int columnMode, TextPos* start, TextPos* end) {
    if (!Doc_RequireCurrent() || !g_scrapDoc) return 0;
    Paragraph* body = scrapBody();
    if (body->next == body) return 0;
    if (g_edit->flags & kEditReadOnly) {
        Model_ErrReadOnly();
        return 0;
    }
    if (!currentTextTakesScrap()) {
        Model_ErrPasteRefused();
        return 0;
    }
    Paragraph* head = g_edit->textHead;
    Paragraph* para = g_caret->para;
    const std::int32_t at = g_caret->index;
    if (!columnMode && !pasteFits(para, at)) {
        L20_SetError(kErrBlockTooLarge);
        return 0;
    }
    TextPos s{para, at}, e{para, at};
    const std::uint32_t bits = scrapControlBits();
    const bool drawingsOnly = !columnMode && onlyFloatingDrawings(body);
    bool joined = true;
    ++g_redrawSuppress;
    L20_BusyBegin(1);
    int ok = 1;
    if (columnMode) {
        ok = pasteColumns(&e);
    } else {
        // The second half takes the text after the caret (an empty one at
        // the end), so both seams can be joined afterwards.
        if (at >= para->length - 1)
            ok = Para_InsertNewAfter(para, 1, 1, WithShapes::kNo) != nullptr;
        else
            ok = Para_SplitAt(head, para, g_caret->line, at);
        Paragraph* second = ok ? para->next : nullptr;
        Paragraph* cur = para;
        for (Paragraph* sp = body->next; ok && sp != body; sp = sp->next) {
            Paragraph* copy = Para_CopyRangeAfter(sp, cur, 0, sp->length, 0);
            if (!copy) {
                ok = 0;
                break;
            }
            g_modelLayout->reflowPara(copy, 0);
            cur = copy;
            L20_BusyStep(kParaBusyStep);
        }
        // The seam after the pasted text is joined first: refused, nothing is
        // joined yet and the paste is taken back whole.
        std::int32_t lastLength = 0;
        if (ok) {
            Para_Renumber(head, para);
            lastLength = cur->length - 1;
            ok = Para_MergeWithNext(head, cur, 0);
        }
        if (ok) {
            const bool single = para->next == cur;
            if (Para_MergeWithNext(head, para, 0)) {
                e = single ? TextPos{para, at + lastLength} : TextPos{cur, lastLength};
            } else {
                // The pasted text stays, after a paragraph break at the
                // caret; the error says why.
                joined = false;
                e = TextPos{cur, lastLength};
            }
        } else if (second) {
            // Take back what was pasted, then the split (which needs no more
            // room than the paragraph had).
            while (para->next != second) {
                Paragraph* pasted = para->next;
                // What named a pasted paragraph (the first place to lay
                // out again) goes to the caret's paragraph with it.
                Text_RepointParagraph(pasted, para, -pasted->length);
                Para_UnlinkFree(head, pasted, 0);
            }
            if (!Para_MergeWithNext(head, para, 0)) joined = false;
        }
    }
    L20_BusyEnd();
    --g_redrawSuppress;
    if (!ok) return 0;
    Para_Renumber(head, head);
    if (bits) {
        Ctrl_RescanAll();
        if ((bits & kRedrawControls) && g_edit->textKind == kTextBody)
            g_modelView->invalidate(kRedrawFull, head, 0);
    }
    if (drawingsOnly) spreadPastedDrawings(s, e);
    g_modelLayout->reset();
    g_modelLayout->markDirty(s.para, 0);
    g_modelEditing->setCaret(g_caret->para, g_caret->index);
    if (start) *start = s;
    if (end) *end = e;
    return joined ? 1 : 0;
}

namespace {

void deletePendingBlock() {
    if (g_block->mode & 0x7F) Scrap_DeleteBlockSaved();
}

}  // namespace

int Scrap_PasteCmd(int special, TextPos* start, TextPos* end, int useClipboard) {
    if (!Doc_RequireCurrent()) return 0;
    if (useClipboard && g_modelInterop->clipboardCanPaste()) {
        Scrap_SetKind(1);
        int format = 0, asIcon = 0;
        if (special && !g_modelInterop->pasteSpecialDialog(&format, &asIcon)) return 0;
        deletePendingBlock();
        if (g_modelInterop->pasteClipboard(format, asIcon, 0)) return 1;
    } else if (useClipboard && g_modelInterop->clipboardRefusesPaste()) {
        // What another program copied last is what the user means to
        // paste; an older copy of ours is not put in its place.
        return 0;
    } else if (g_block->selectedCount > 0) {
        Block_ObjDeselectAll();
    } else {
        deletePendingBlock();
    }
    return Scrap_PasteAtCaret(Scrap_GetKind() == kBlockColumn, start, end);
}

int Scrap_PasteExternal(HStringView text, TextPos* start, TextPos* end) {
    if (!Doc_RequireCurrent()) return 0;
    Scrap_SetKind(1);
    deletePendingBlock();
    if (!Scrap_PasteText(text, 0, 0)) return 0;
    return Scrap_PasteAtCaret(0, start, end);
}

int Scrap_PasteText(HStringView units, int append, int publish) {
    if (!g_scrapDoc) return Doc_RequireCurrent();
    CurrentDocScope scope(g_scrapDoc);
    Paragraph* body = scrapBody();
    if (!append) emptyScrap();
    std::size_t i = 0;
    bool more = true;
    while (more && i < units.size() && units[i] != 0) {
        const HString line = Text_NextPlainLine(units, &i, &more);
        const auto n = static_cast<std::int32_t>(line.size());
        Paragraph* p = Para_NewAfter(body->prev, 1, 1, WithShapes::kNo);
        if (!p) return 0;
        if (n > 0 && !Para_InsertUnits(p, 0, line.data(), n)) return 0;
    }
    Para_Renumber(body, body);
    g_scrapKind = 1;
    if (publish) g_modelInterop->publishScrap();
    return 1;
}

void Scrap_SwapList(Paragraph* ring, ScrapSave* save) {
    if (!g_scrapDoc) return;
    if (ring) {
        save->body = g_scrapDoc->info.body;
        save->kind = g_scrapKind;
        g_scrapDoc->info.body = ring;
    } else {
        g_scrapDoc->info.body = save->body;
        g_scrapKind = save->kind;
    }
}

ScrapAside::ScrapAside() : hasText_(g_scrapHasText) {
    ring_ = Para_NewEmpty();
    if (ring_ && g_scrapDoc) Scrap_SwapList(ring_, &save_);
}

ScrapAside::~ScrapAside() {
    if (!ring_) return;
    if (!g_scrapDoc) {
        Para_FreeList(ring_, 1);
        return;
    }
    Paragraph* now = g_scrapDoc->info.body;
    Scrap_SwapList(nullptr, &save_);
    g_scrapHasText = hasText_;
    Para_FreeList(now, 1);
}

bool ScrapAside::ok() const {
    return ring_ != nullptr && g_scrapDoc != nullptr;
}

int Scrap_InsertList(Paragraph* ring, Paragraph* head, Paragraph* para, std::int32_t index,
                     int markBlock) {
    if (!ring || ring->next == ring) return 1;
    g_modelEditing->setCaret(para, index);
    g_modelLayout->markDirty(para, 0);
    Paragraph* second = nullptr;
    if (markBlock) {
        const int split = index >= para->length - 1
                              ? Para_InsertNewAfter(para, 1, 1, WithShapes::kNo) != nullptr
                              : Para_SplitAt(head, para, Text_LineOfIndex(para, index), index);
        if (!split) return 0;
        second = para->next;
        g_block->start = {para, index};
        g_block->mode = kBlockLinear;
    }
    std::uint32_t bits = 0;
    Paragraph* cur = para;
    std::int32_t keptShape = para->paraShape;
    std::int32_t keptStyle = para->style;
    bool joinedText = false;
    // Every piece came in and every seam was joined; when not, what came
    // in stays in paragraphs of its own and the pending error says why.
    bool whole = true;
    ParaShape_AddRef(keptShape);
    // The paragraph left behind gets back its own shapes, and the copy
    // becomes the current paragraph.
    const auto startParagraph = [&](Paragraph* copy) {
        if (joinedText) {
            Para_ShareParaShape(cur, keptShape);
            cur->style = keptStyle;
        }
        ParaShape_Release(keptShape);
        cur = copy;
        keptShape = cur->paraShape;
        keptStyle = cur->style;
        ParaShape_AddRef(keptShape);
        joinedText = false;
    };
    for (Paragraph* piece = ring->next; piece != ring; piece = piece->next) {
        Paragraph* copy = Para_CopyRangeAfter(piece, cur, 0, piece->length, 0);
        if (!copy) {
            whole = false;
            break;
        }
        bits |= copy->ctrlBits;
        if (!markBlock) {
            cur = copy;
        } else if (piece->length > 1 && Para_MergeWithNext(head, cur, 0)) {
            joinedText = true;
        } else {
            // A saved paragraph end, or text that could not be joined.
            if (piece->length > 1) whole = false;
            startParagraph(copy);
        }
    }
    std::int32_t endIndex = cur->length - 1;
    if (second) {
        if (!Para_MergeWithNext(head, cur, 0)) whole = false;
        if (joinedText) {
            Para_ShareParaShape(cur, keptShape);
            cur->style = keptStyle;
        }
    }
    ParaShape_Release(keptShape);
    Para_Renumber(head, head);
    g_modelEditing->setCaret(g_caret->para, g_caret->index);
    if (bits) Ctrl_RescanAll();
    g_modelLayout->markDirty(para, 0);
    g_modelView->invalidate(kRedrawFromTop, head, 0);
    if (markBlock) g_block->end = {cur, endIndex};
    return whole ? 1 : 0;
}

int Scrap_DeleteBlockSaved() {
    if (!g_curDoc) return 0;
    // The undelete candidate is a copy of its slot and goes without a trace;
    // selected objects never do.
    if ((g_block->mode & kBlockUndelete) && g_block->selectedCount == 0 &&
        (g_block->mode & kBlockKindMask) != kBlockNone)
        return Scrap_CutCopyBlock(kScrapDelete, 0);
    Doc_UndeleteRotate();
    UndeleteSlot& slot = g_docExtra->undelete[0];
    if (!slot.ring) return Scrap_CutCopyBlock(kScrapDelete, 0);
    slot.kind = g_block->selectedCount > 0 ? 1 : (g_block->mode & kBlockKindMask);
    ScrapSave save;
    Scrap_SwapList(slot.ring, &save);
    const int ok = Scrap_CutCopyBlock(kScrapCut, 0);
    Scrap_SwapList(nullptr, &save);
    return ok;
}
