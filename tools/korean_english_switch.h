// The automatic Korean/English switch: a word typed on the wrong side of
// the Korean/English pair (Korean letters whose keys spell an English
// word, Latin letters whose keys make a Korean word) is typed again on the
// other side as it ends, and typing goes on in that side's input mode.
// The input code keeps the word's keys; the speller add-on judges it.
#pragma once

#include "model/tools_link.h"
#include "platform/hstring.h"

// The change of the word that ends at the end of `before` (the caret's
// paragraph up to the caret), while the switch (action 578) and the
// add-on's switch 2 are on; 0 when the word stays.
int Tools_KoreanEnglishChange(HStringView before, AutoChange* change);
