// The automation functions of a document's view: its zoom, page view and
// what it shows (control codes, paragraph marks, pictures, guide lines,
// the drawing grid), and a repaint or relayout on request.
#include <algorithm>
#include <cstdint>

#include "commands/dispatcher.h"
#include "interop/automation/api_stubs.h"
#include "interop/automation/errors.h"
#include "interop/automation/handler_support.h"
#include "layout/text/pagination.h"
#include "layout/text/view_redraw.h"
#include "model/action_phase.h"
#include "model/doc_windows.h"
#include "model/document.h"
#include "model/object_selection.h"
#include "model/page_geometry.h"
#include "objects/drawing/drawing_tools.h"

namespace {

// The view's option bits the display toggles flip.
constexpr std::uint32_t kGuideLines = 0x02;
// Set means pictures are hidden, so the "picture" test below is inverted. This bit belongs to
// view.options, while the equal value of kControlCodeMarks is tested in view.markDisplay, so the
// two do not clash.
constexpr std::uint32_t kPicturesHidden = 0x04;
constexpr std::int32_t kControlCodeMarks = 0x04;

constexpr int kActRelayoutFields = 61;
constexpr int kActRepaintView = 62;

constexpr int kZoomFitWidth = 1;
constexpr int kZoomFitPage = 2;
constexpr int kZoomPercent = 3;
constexpr int kZoomTyped = 4;
constexpr std::int32_t kZoomLeast = 10;
constexpr std::int32_t kZoomMost = 250;

struct Toggle {
    std::string_view keyword;
    int action;
    // Reads the present state in the sense the client uses, true for shown, whatever way round the
    // underlying bit is stored.
    bool (*shown)(const Document& doc);
};

// With markDisplay at 0x04 both "code" and "paramark" read as shown, since the latter accepts any
// nonzero value. "grid" ignores the document passed in and reads the current drawing grid.
const Toggle kToggles[] = {
    {"code", 217, [](const Document& doc) { return (doc.view.markDisplay & kControlCodeMarks) != 0; }},
    {"paramark", 218, [](const Document& doc) { return doc.view.markDisplay != 0; }},
    {"picture", 219, [](const Document& doc) { return (doc.view.options & kPicturesHidden) == 0; }},
    {"guideline", 220, [](const Document& doc) { return (doc.view.options & kGuideLines) != 0; }},
    {"grid", 470, [](const Document&) { return DrawObj_CurrentGrid().show; }},
};

// Null when the argument matches no keyword; both callers test for it.
const Toggle* toggleOf(const DdeArg& arg) {
    for (const Toggle& t : kToggles)
        if (Dde_IsWord(arg, t.keyword)) return &t;
    return nullptr;
}

// `doc` is the current document, which the page geometry and the redraw
// below work on.
void setPageView(Document& doc, bool on) {
    // Without a change there is no relayout, and the object selection survives.
    if (doc.view.pageView == on) return;
    doc.view.pageView = on;
    Doc_UpdatePageGeom();
    LayoutText_MarkDirty(doc.info.body, 0);
    doc.caret.deferred |= kUpdZoom;
    View_DoInvalidate(kRedrawFull, doc.edit.textHead, 0);
    // Objects selected for editing end with the view they were drawn in.
    Block_ObjDeselectAll();
}

}  // namespace

// Answers 1 for shown and 0 for hidden. An unknown keyword also gives 0, while a failed document
// selection gives -1.
int Api_GetEnvironment(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    const Toggle* toggle = toggleOf(call.arg(1));
    return toggle && doc && toggle->shown(*doc) ? 1 : 0;
}

int Api_SetEnvironment(ApiCall& call) {
    RestoreCurrent restore;
    Document* doc = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &doc)) return -1;
    const DdeArg& value = call.arg(2);
    if (value.kind == ArgKind::Identifier || value.kind == ArgKind::String) return Dde_BadArgument(call);
    // An absent value changes nothing: there is nothing to compare with.
    const Toggle* toggle = toggleOf(call.arg(1));
    if (!toggle || value.kind != ArgKind::Number || !doc) return 0;
    // The action runs only when the state differs from the one asked for. With pictures shown, a
    // value of 1 does nothing and 0 runs action 219; any nonzero value counts as on.
    if (toggle->shown(*doc) != (value.number != 0)) Cmd_Execute(toggle->action, kRunWithDialog, nullptr, 0);
    return 0;
}

// Packs the zoom into one word: the kind from bit 16 up, the percentage in the low byte, page view
// in the top bit. A typed 120% gives 0x20078, or 0x80020078 in page view, which is negative as an
// int yet distinct from the -1 of a failure.
int Api_GetDocumentViewRatio(ApiCall& call) {
    RestoreCurrent restore;
    Document* selected = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &selected)) return -1;
    if (!selected) return -1;
    Document& doc = *selected;
    Doc_ComputeZoom(doc.view.zoom);
    const ZoomRec& zoom = doc.view.zoom;
    std::uint32_t word = 0;
    switch (zoom.mode) {
        case kZoomFitWidth:
            word = 0;
            break;
        case kZoomFitPage:
            word = 0x10000;
            break;
        case kZoomPercent:
        case kZoomTyped:
            // The setter's upper limit of 250 fits in these eight bits; a larger percentage would
            // lose its high bits.
            word = 0x20000 | (static_cast<std::uint32_t>(zoom.percent) & 0xFF);
            break;
        default:
            return -1;
    }
    if (doc.view.pageView) word |= 0x80000000u;
    return static_cast<int>(word);
}

int Api_SetDocumentViewRatio(ApiCall& call) {
    RestoreCurrent restore;
    Document* selected = nullptr;
    if (!Dde_SelectDocArg(call, false, nullptr, &selected)) return -1;
    if (!selected) return 0;
    Document& doc = *selected;
    ZoomRec& zoom = doc.view.zoom;
    int mode = kZoomPercent;
    // Fitting to the page keeps this stored percentage; the other choices replace it.
    std::int32_t percent = zoom.percent;
    if (Dde_IsWord(call.arg(1), "width")) {
        mode = kZoomFitWidth;
        percent = 100;
    } else if (Dde_IsWord(call.arg(1), "page")) {
        mode = kZoomFitPage;
    } else {
        const DdeArg& given = call.arg(2);
        // A given 5 becomes 10 and 400 becomes 250; without a number the zoom is 100.
        percent = given.kind == ArgKind::Number ? std::clamp(given.number, kZoomLeast, kZoomMost) : 100;
    }
    if (mode != zoom.mode || percent != zoom.percent) {
        zoom.mode = mode;
        zoom.percent = percent;
        if (mode != kZoomFitPage) zoom.extra[0] = zoom.extra[1] = 1;
        doc.caret.deferred |= kUpdZoom;
        View_DoInvalidate(kRedrawFull, doc.edit.textHead, 0);
    }
    // Any other word, or none, leaves the page view as it is.
    if (Dde_IsWord(call.arg(3), "normal")) setPageView(doc, false);
    else if (Dde_IsWord(call.arg(3), "page")) setPageView(doc, true);
    return 0;
}

int Api_UpdateDocumentWindow(ApiCall& call) {
    RestoreCurrent restore;
    if (!Dde_SelectDocArg(call, false, nullptr)) return -1;
    // Anything but "realign" repaints.
    Cmd_Execute(Dde_IsWord(call.arg(1), "realign") ? kActRelayoutFields : kActRepaintView, kRunWithDialog, nullptr, 0);
    return 0;
}
