// The twenty web-page styles: what the internet bar applies to a
// paragraph, and what a web page's headings and lists come in as (and go
// out as again). Each is made in a document the first time it is needed.
#pragma once

#include <string>

#include "model/shapes.h"

inline constexpr int kWebStyleCount = 20;

// The styles by number (1 to 20).
enum WebStyle : int {
    kWebNone = 0,
    kWebHeading1 = 1,  // to 6
    kWebNormal = 7,
    kWebTerm = 8,
    kWebDefinition = 9,
    kWebList1 = 10,      // bullets, levels 1 to 3
    kWebNumbered1 = 13,  // numbers, levels 1 to 3
    kWebPreformatted = 16,
    kWebCode = 17,
    kWebSmallCode = 18,
    kWebAddress = 19,
    kWebBlockQuote = 20,
};
inline constexpr int kWebListLevels = 3;

// Style n's name in the running language (empty outside 1 to 20).
std::string WebStyle_Name(int n);
// The number of the web style a style name is, 0 for none.
int WebStyle_OfName(const std::string& name);
// Style n's shapes: its faces looked up on this machine (the named face,
// else without a two-character suffix, else the serif face, else face 0).
CharShape WebStyle_CharShape(int n);
ParaShape WebStyle_ParaShape(int n);

// The list style of an item at a depth (1 = outermost; deeper ones take
// the third level's).
int WebStyle_ListItem(bool numbered, int depth);
// A list style's depth (1 to 3) and kind; 0 for a style that is no list.
int WebStyle_ListDepth(int n);
inline bool WebStyle_IsNumbered(int n) {
    return n >= kWebNumbered1 && n < kWebNumbered1 + kWebListLevels;
}
inline bool WebStyle_IsHeading(int n) {
    return n >= kWebHeading1 && n < kWebHeading1 + 6;
}
