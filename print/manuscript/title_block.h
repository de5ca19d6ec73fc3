// Preparing a document for manuscript paper: the title block at its start
// (genre, title, subtitle, affiliation, name) aligned the way the layout
// places them, and the quotation field.
#pragma once

#include <array>
#include <string>

#include "platform/hstring.h"

struct Document;

// The five heading texts, as typed (at most 38 characters each).
struct WgjTitleTexts {
    std::string genre, title, subtitle, affiliation, name;
};

// The genre as inserted: empty for "no genre", else without blanks at
// either end and in "<" and ">".
std::string Wgj_WrapGenre(std::string genre, const std::string& noGenre);
// Inserts the title block at the start of the document's body (the
// current document, which the actions it runs edit); 1 when done.
int Wgj_InsertTitle(Document& doc, const WgjTitleTexts& texts);
// Inserts the quotation field at the caret, with an initial text or none.
int Wgj_InsertQuoteField(const HString* initialText, HStringView fieldName);
// Actions 513 (the title dialog) and 514 (the quotation field).
void Wgj_InstallTitleActions();
