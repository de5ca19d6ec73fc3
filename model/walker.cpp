/*
 * Walks paragraph rings and the texts nested in their controls, in two ways. ControlWalk calls one
 * function for the controls it meets, and the bits of the answer decide whether the walk goes on
 * and whether it descends. The general walker runs the callbacks of a WalkCtx over paragraphs,
 * units, controls and cells; a result other than 1 from a paragraph or unit callback is passed up
 * through the nested calls and stops the walk. In both, a nested text is a ring of its own, left
 * at its end paragraph, at its start or at the body's head.
 */
#include "model/walker.h"

#include <algorithm>

#include "model/control_codes.h"
#include "model/document.h"
#include "model/model_errors.h"
#include "model/object_link.h"
#include "platform/busy.h"
#include "platform/errors.h"

namespace {

constexpr long kParaBusyStep = 5;

Paragraph* bodyHead() {
    return g_docInfo ? g_docInfo->body : nullptr;
}

// Units a control takes, never past the paragraph's end.
std::int32_t stepAt(const Paragraph* p, std::int32_t i) {
    // At least 1, so that the loops move on, and at most what is left: a control of 8 units with 3
    // left steps by 3.
    return std::max(1, std::min(Ctrl_UnitLength(Para_Text(p)[i]), p->length - i));
}

// --- The control walker -------------------------------------------------------------

struct ControlWalk {
    const CtrlWalkFn& fn;
    std::int32_t count = 0;

    // Walks a whole nested ring; answers its continue flag and counts its
    // controls into `counted` when given.
    int ring(Paragraph* head, std::int32_t* counted) {
        ControlWalk inner{fn};
        int flag = 1;
        inner.range(head, 0, head->prev, head->prev->length, head, &flag);
        if (counted) *counted += inner.count;
        return flag;
    }

    // Controls found in cells are added to this walk's count; those in drawing texts and in a
    // control's own text are visited but not counted.
    void descend(int code, HChar* unit, int* flag) {
        CtrlData* data = Ctrl_Data(unit);
        if (!data) return;
        if (code == 10) {
            auto& cells = std::get<FloatObj>(*data).box.cells;
            for (std::size_t k = 0; k < cells.size() && (*flag & kWalkContinue); ++k)
                if (cells[k].text) *flag = ring(cells[k].text, &count);
        }
        if (code == 11)
            *flag = Doc_WalkShapeTexts(&std::get<FloatObj>(*data),
                                       [&](Paragraph* head) { return ring(head, nullptr); }) == 1
                        ? 1
                        : 0;
        if (Ctrl_HasOwnText(code) && (*flag & kWalkContinue))
            if (Paragraph** own = CtrlData_OwnText(data); own && *own) *flag = ring(*own, nullptr);
    }

    void range(Paragraph* from, std::int32_t fromIndex, Paragraph* to, std::int32_t toIndex,
               Paragraph* first, int* flag) {
        Paragraph* body = bodyHead();
        Paragraph* p = from;
        std::int32_t i = std::clamp(fromIndex, 0, from->length - 1);
        for (;;) {
            const std::int32_t limit = p == to ? std::min(toIndex, p->length) : p->length;
            // The text pointer is fetched once per paragraph, so fn must not cause the text to
            // move.
            HChar* text = Para_Text(p);
            for (; i < limit && text[i] != kCtrlParaEnd; i += stepAt(p, i)) {
                if (!Ctrl_IsControl(text[i])) continue;
                ++count;
                const int answer = fn(text[i], &text[i], p, i);
                *flag = answer & kWalkContinue;
                if (answer & kWalkDescend) descend(text[i], &text[i], flag);
                *flag &= kWalkContinue;
                if (!*flag) return;
            }
            if (p == to) return;
            p = p->next;
            // A walk that starts inside the body and passes its last paragraph comes to the body's
            // head before it comes to first, so both are tested.
            if (p == first || p == body) return;
            i = 0;
        }
    }
};

// --- The general walker ---------------------------------------------------------------

int walkWholeRing(WalkCtx& ctx, Paragraph* head) {
    // An end index of 0 stands for the whole last paragraph in Doc_WalkParaRange.
    return Doc_WalkParaRange(ctx, head, 0, head->prev, 0);
}

// An answer of 0 on entry skips the cell's text but lets the walk go on, as the result stays 1. A
// leave callback runs only after a text was walked with a result other than 0. Where a cell
// callback is not set, the matching control callback is called with code 0.
int visitCell(WalkCtx& ctx, CtrlData* box, TableCell* cell, std::int32_t index, Paragraph* ring) {
    ++ctx.depth;
    int answer = 1;
    if (ctx.cb.onEnterCell)
        answer = ctx.cb.onEnterCell(ctx, box, cell, index);
    else if (ctx.cb.onEnterCtrl)
        answer = ctx.cb.onEnterCtrl(ctx, 0, box);
    int result = 1;
    if (answer != 0 && ring) {
        result = walkWholeRing(ctx, ring);
        if (result != 0) {
            if (ctx.cb.onLeaveCell)
                ctx.cb.onLeaveCell(ctx, index);
            else if (ctx.cb.onLeaveCtrl)
                ctx.cb.onLeaveCtrl(ctx, 0);
        }
    }
    --ctx.depth;
    return result;
}

// The first result other than 1 of the nested walks, else 1.
int enterControl(WalkCtx& ctx, int code, HChar* unit) {
    CtrlData* data = Ctrl_Data(unit);
    if (!data) return 1;
    ++ctx.depth;
    // An answer of 1 opens cells, drawing texts and own text; another value except 0 opens the own
    // text only, and 0 opens none. onLeaveCtrl runs in all these cases, even after a stop inside.
    const int answer = ctx.cb.onEnterCtrl ? ctx.cb.onEnterCtrl(ctx, code, data) : 1;
    int result = 1;
    if (code == 10 && answer == 1) {
        auto& cells = std::get<FloatObj>(*data).box.cells;
        for (std::size_t k = 0; k < cells.size() && result == 1; ++k)
            result = visitCell(ctx, data, &cells[k], static_cast<std::int32_t>(k), cells[k].text);
    }
    if (code == 11 && answer == 1 && result == 1 && !(ctx.walkFlags & kWalkNoDrawingTexts))
        for (Paragraph** ringOf : g_modelObjects->shapeTexts(&std::get<FloatObj>(*data))) {
            if (*ringOf) result = visitCell(ctx, data, nullptr, 0, *ringOf);
            if (result != 1) break;
        }
    if (Ctrl_HasOwnText(code) && answer != 0 && result == 1)
        if (Paragraph** own = CtrlData_OwnText(data); own && *own)
            result = walkWholeRing(ctx, *own);
    if (ctx.cb.onLeaveCtrl) ctx.cb.onLeaveCtrl(ctx, code);
    --ctx.depth;
    return result;
}

int visitUnits(WalkCtx& ctx, Paragraph* p, std::int32_t from, std::int32_t to) {
    HChar* text = Para_Text(p);
    for (std::int32_t i = from; i < to;) {
        const HChar code = text[i];
        if (ctx.cb.onUnit) ctx.cb.onUnit(ctx, p, i, code);
        const std::int32_t len = stepAt(p, i);
        int r;
        // A one-unit control takes the other branch and reaches onChar like a character, with
        // curShape set first for the callback to read.
        if (Ctrl_IsControl(code) && Ctrl_UnitLength(code) >= 2) {
            r = ctx.cb.onCtrl ? ctx.cb.onCtrl(ctx, code, &text[i], p, i) : 1;
            if (r == 1 && !(ctx.walkFlags & kWalkNoControlData) && Ctrl_DataSize(code) >= 1)
                r = enterControl(ctx, code, &text[i]);
        } else {
            ctx.curShape = Para_CharShapeAt(p, i);
            r = ctx.cb.onChar ? ctx.cb.onChar(ctx, code) : 1;
        }
        if (r != 1) return r;
        i += len;
    }
    return 1;
}

int visitParagraph(WalkCtx& ctx, Paragraph* p, std::int32_t from, std::int32_t to) {
    L20_BusyStep(kParaBusyStep);
    // A result other than 1 ends the whole walk, not just this paragraph, and onParaEnd is then
    // left out.
    const int r = ctx.cb.onParaBegin ? ctx.cb.onParaBegin(ctx, p, from, to) : 1;
    if (r != 1) return r;
    // Without character callbacks only controls matter, and a paragraph
    // without controls has none to visit.
    const bool unitsMatter = ctx.cb.onUnit || ctx.cb.onChar || p->ctrlBits != 0;
    if (unitsMatter) {
        const int u = visitUnits(ctx, p, from, to);
        if (u != 1) return u;
    }
    if (ctx.cb.onParaEnd) ctx.cb.onParaEnd(ctx, p);
    return 1;
}

}  // namespace

std::int32_t Doc_WalkTextRange(const CtrlWalkFn& fn, int* result, const WalkRange* range) {
    WalkRange r = range ? *range : WalkRange{};
    if (!r.fromPara) r.fromPara = bodyHead();
    if (!r.fromPara) {
        Model_ErrNoDocument();
        if (result) *result = 0;
        return 0;
    }
    if (!r.toPara) {
        r.toPara = r.fromPara->prev;
        r.toIndex = -1;
    }
    // A negative toIndex means the paragraph's end, while 0 takes nothing from the end paragraph,
    // unlike in Doc_WalkParaRange.
    if (r.toIndex < 0) r.toIndex = r.toPara->length;
    ControlWalk walk{fn};
    int flag = 1;
    walk.range(r.fromPara, r.fromIndex, r.toPara, r.toIndex, r.fromPara, &flag);
    if (result) *result = flag;
    return walk.count;
}

int Doc_WalkRing(Paragraph* head, const CtrlWalkFn& fn) {
    if (!head) return 1;
    ControlWalk walk{fn};
    int flag = 1;
    walk.range(head, 0, head->prev, head->prev->length, head, &flag);
    return flag;
}

int Doc_WalkShapeTexts(FloatObj* obj, const std::function<int(Paragraph*)>& walk) {
    if (!obj || obj->code != 11 || obj->pic.source != kPicDrawing) return 1;
    for (Paragraph** ring : g_modelObjects->shapeTexts(obj)) {
        if (!*ring) continue;
        const int r = walk(*ring);
        if (r != 1) return r;
    }
    return 1;
}

int Doc_WalkRun(WalkCtx& ctx) {
    if (ctx.cb.onBegin && ctx.cb.onBegin(ctx, ctx.userData) == 0) return 0;
    int r = Doc_WalkParaRange(ctx, ctx.fromPara, ctx.fromIndex, ctx.toPara, ctx.toIndex);
    // onEnd runs after a stopped walk too, and its bits are joined to the result: a stop of 2 with
    // an onEnd of 1 gives 3. When onBegin cancels the run, onEnd is not called.
    if (ctx.cb.onEnd) r |= ctx.cb.onEnd(ctx);
    return r;
}

int Doc_WalkParaRange(WalkCtx& ctx, Paragraph* fromPara, std::int32_t fromIndex, Paragraph* toPara,
                      std::int32_t toIndex) {
    // A pending error ends the walk with 1, the same as a full walk, both here and after a
    // paragraph; only L20_GetError tells the two apart.
    if (L20_GetError() != 0 || !fromPara) return 1;
    if (!toPara) toPara = fromPara->prev;
    Paragraph* body = bodyHead();
    Paragraph* p = fromPara;
    std::int32_t from = std::clamp(fromIndex, 0, fromPara->length);
    for (;;) {
        const std::int32_t to =
            (p == toPara && toIndex > 0) ? std::min(toIndex, p->length) : p->length;
        const int r = visitParagraph(ctx, p, from, to);
        if (r != 1) return r;
        if (L20_GetError() != 0) return 1;
        if (p == toPara) return 1;
        p = p->next;
        if (p == fromPara || p == body) return 1;
        from = 0;
    }
}

// fn sees a paragraph before those nested in its controls. When it answers 0, kStopped travels up
// through the nested walks unchanged and becomes the 0 returned here; an early end on a pending
// error still answers 1.
int Doc_ForEachParagraphDeep(Paragraph* head, const std::function<int(Paragraph*)>& fn) {
    if (!head) return 1;
    constexpr int kStopped = 2;
    WalkCtx ctx;
    ctx.cb.onParaBegin = [&](WalkCtx&, Paragraph* p, std::int32_t, std::int32_t) {
        return fn(p) ? 1 : kStopped;
    };
    return Doc_WalkParaRange(ctx, head, 0, head->prev, 0) == kStopped ? 0 : 1;
}
