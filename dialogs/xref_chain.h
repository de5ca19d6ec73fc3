// The documents a generation of cross references walks: the current one
// and those linked after it, each opened and laid out in its turn, saved
// when a pass changed it and the user allows it, with the progress window
// open while it runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/marks/xref_generate.h"

// paths: the current document's path (empty for an untitled one), then
// the documents linked after it.
std::unique_ptr<XrefChain> DlgXref_MakeChain(std::vector<std::string> paths);
