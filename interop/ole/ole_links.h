// Linked objects: where each one's source is, read from its storage, and
// the links dialog (action 359), which lists them. A link is never brought
// up to date here: its source's program cannot run.
#pragma once

#include <string>
#include <vector>

#include "objects/ole/ole_object.h"

struct LinkInfo {
    std::string type;    // the object's user type
    std::string source;  // the source's path (and item), empty when unknown
};

// 1 when the storage's "\1Ole" stream says the object is a link; the
// source's path from its absolute moniker (a file moniker, or a composite
// that begins with one) into *source.
int Ole_ReadLinkSource(const OleObj& record, std::string* source);
// The linked objects of the current document's body text, in text order.
std::vector<LinkInfo> Ole_ListLinks();
// 1 when the current document has a linked object (the enable test of the
// links action).
int Ole_HasLinkedObjects();
// The dialog's text: one line per link, or a line saying there is none.
std::string Ole_LinksText(const std::vector<LinkInfo>& links);
void Ole_InstallLinks();
