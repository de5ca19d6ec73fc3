// The horizontal and vertical rulers of a document window ("Hruler", 20
// px high above the view; "Vruler", 19 px wide left of it). The
// horizontal ruler shows the caret paragraph's indents and tab stops on a
// scale, inside the band of the text being edited, and lets the user drag
// the indents and the stops, set new stops and drag them off to remove
// them; its right-end box chooses the kind of new stops, its left-end box
// switches the page view or leaves an inner text. The vertical ruler
// shows the caret page's text height. Both open the rulers' menu.
//
// The document model pushes what they show (model/bars_link.h) through
// Ruler_ShowParagraph and Ruler_ShowPage; an edit goes back through
// Doc_ApplyRuler. A drag follows the mouse under a capture, with a guide
// line down the window in its overlay; Escape or a capture lost ends it
// where it began.
#pragma once

#include <string>

#include "model/bars_link.h"
#include "platform/ui/window.h"

inline constexpr const char* kHRulerClass = "Hruler";
inline constexpr const char* kVRulerClass = "Vruler";

// Loads the ruler pictures and registers both classes once (a use count);
// the release frees them at the last use.
bool Ruler_RegisterClasses();
void Ruler_ReleaseClasses();

// What the current document's rulers show, from the model: the view's
// scale and the rulers' offset from the view are added here.
void Ruler_ShowParagraph(const RulerParaRec& rec);
void Ruler_ShowPage(const RulerPageRec& rec);
// A ruler shows a record (units from its own left or top edge).
void Ruler_SetParagraph(HWND ruler, const RulerParaRec& rec);
void Ruler_SetPage(HWND ruler, const RulerPageRec& rec);
// Whether the horizontal ruler shows its corner box (the vertical ruler
// is shown).
void Ruler_SetCornerBox(HWND ruler, bool shown);

// The view toggles of the rulers (actions 248 and 400).
void Ruler_InstallActions();

// For tests and the hints: what the horizontal ruler shows now.
struct RulerShown {
    RulerParaRec rec;  // relative, as received or as last edited
    int newTabKind = 0;
    int dragKind = 0;
    bool corner = false;
    int width = 0;
};
bool Ruler_Shown(HWND ruler, RulerShown* out);
// What the vertical ruler shows now (units from its top edge).
bool Ruler_ShownPage(HWND ruler, RulerPageRec* out);
// The pixel a unit position from the ruler's left falls on.
int Ruler_UnitsToPixels(HWND ruler, std::int32_t units);
// The hint for the part under (x, y); empty over nothing.
std::string Ruler_HoverText(HWND ruler, int x, int y);
