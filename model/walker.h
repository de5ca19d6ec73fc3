// The document walkers. The control walker calls one function for every
// control of a range and descends into nested texts when that function
// asks; the general walker calls a table of callbacks around paragraphs,
// characters, controls, cells and nested texts. Both are plain recursive
// walks over paragraph rings.
#pragma once

#include <cstdint>
#include <functional>

#include "model/ctrl_data.h"
#include "model/paragraph.h"

// --- The control walker -------------------------------------------------------

// A null fromPara means the head of the current document's body; a null
// toPara the last paragraph of fromPara's ring, at its end; a negative
// toIndex the end of toPara.
struct WalkRange {
    Paragraph* fromPara = nullptr;
    std::int32_t fromIndex = 0;
    Paragraph* toPara = nullptr;
    std::int32_t toIndex = -1;
};

// Answer bits of a control function.
inline constexpr int kWalkContinue = 0x1;
inline constexpr int kWalkDescend = 0x8000;

using CtrlWalkFn = std::function<int(int code, HChar* unit, Paragraph* para, std::int32_t index)>;

// The number of controls visited in the range and in its table cells
// (controls of other nested texts are visited but not counted). `result`
// receives the final continue flag.
std::int32_t Doc_WalkTextRange(const CtrlWalkFn& fn, int* result, const WalkRange* range);
int Doc_WalkRing(Paragraph* head, const CtrlWalkFn& fn);
// For a picture holding a drawing, walks the text of every shape with text.
int Doc_WalkShapeTexts(FloatObj* obj, const std::function<int(Paragraph*)>& walk);

// --- The general walker -----------------------------------------------------------

enum WalkFlags : std::uint32_t {
    kWalkNoDrawingTexts = 0x2000,
    kWalkNoControlData = 0x4000,
};

struct WalkCtx;

struct WalkCallbacks {
    std::function<int(WalkCtx&, void* userData)> onBegin;  // 0 aborts
    std::function<int(WalkCtx&)> onEnd;                    // ORed into the result
    std::function<int(WalkCtx&, int code, CtrlData* data)> onEnterCtrl;
    std::function<int(WalkCtx&, int code)> onLeaveCtrl;
    std::function<int(WalkCtx&, CtrlData* box, TableCell* cell, std::int32_t cellIndex)>
        onEnterCell;
    std::function<int(WalkCtx&, std::int32_t cellIndex)> onLeaveCell;
    std::function<int(WalkCtx&, Paragraph* para, std::int32_t from, std::int32_t to)> onParaBegin;
    std::function<void(WalkCtx&, Paragraph* para)> onParaEnd;
    std::function<int(WalkCtx&, int code, HChar* unit, Paragraph* para, std::int32_t index)> onCtrl;
    std::function<int(WalkCtx&, HChar code)> onChar;
    std::function<void(WalkCtx&, Paragraph* para, std::int32_t index, HChar code)> onUnit;
};

struct WalkCtx {
    Paragraph* fromPara = nullptr;
    std::int32_t fromIndex = 0;
    Paragraph* toPara = nullptr;
    std::int32_t toIndex = 0;  // <= 0: the end of that paragraph
    std::uint32_t walkFlags = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t depth = 0;
    void* userData = nullptr;
    std::int32_t value3 = 0;
    WalkCallbacks cb;
    std::int32_t curShape = 0;  // shape of the character handed to onChar
};

// onBegin, the range, onEnd. A result other than 1 stops the walk.
int Doc_WalkRun(WalkCtx& ctx);
// Walks paragraphs fromPara (from fromIndex) to toPara (to toIndex when
// positive, else its end); a null toPara is the ring's last paragraph.
// Nothing is walked (1) while an error is pending.
int Doc_WalkParaRange(WalkCtx& ctx, Paragraph* fromPara, std::int32_t fromIndex, Paragraph* toPara,
                      std::int32_t toIndex);

// Calls fn on every paragraph of a ring and of every text nested in it
// (cells, boxes, captions, notes, headers, comments, drawing texts), until
// fn answers 0. Answers 0 when stopped, else 1.
int Doc_ForEachParagraphDeep(Paragraph* head, const std::function<int(Paragraph*)>& fn);
