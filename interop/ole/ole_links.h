// Linked objects: where each one's source is, read from its storage, and
// the links dialog (action 359), which lists them. A link is never brought
// up to date here: its source's program cannot run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/ole/ole_link_stream.h"
#include "objects/ole/ole_object.h"

struct Document;

struct LinkInfo {
    std::string type;    // the object's user type
    std::string source;  // the source's path (and item), empty when unknown
    std::uint32_t updateOption = kLinkUpdateOnCall;
};

// The linked objects of the document's body text, in text order.
std::vector<LinkInfo> Ole_ListLinks(const Document& doc);
// 1 when the document has a linked object (the enable test of the links
// action).
int Ole_HasLinkedObjects(const Document& doc);
// The dialog's text: one line per link, or a line saying there is none.
std::string Ole_LinksText(const std::vector<LinkInfo>& links);
// The links dialog (action 359) on a document's links.
void Ole_EditLinksDialog(const std::vector<LinkInfo>& links);
// After the current document's objects were loaded: when it has links
// that follow their sources, they would be brought up to date now. That
// cannot be done here, so the user is told, and may open the links
// dialog. The number of such links.
int Ole_UpdateLinksDialog();
void Ole_InstallLinks();
