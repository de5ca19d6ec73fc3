// Hyperlinks carried by objects: a picture keeps its link record with its
// data, a hypertext button in its box. While the link mode is on, clicking
// or pressing Enter on a linked object follows its link.
#pragma once

struct FloatObj;

// The object carries a hyperlink record.
bool Mark_HasHyperlink(const FloatObj& obj);

// The link mode: on at start; following a link turns it on again.
bool Mark_HyperlinkMode();
void Mark_SetHyperlinkMode(bool on);
