// The RTF writer for the clipboard: a range of the current document as RTF
// text in memory.
#pragma once

#include <string>

#include "files/text/text_file.h"

// Which styles the style sheet lists: for a file the normal style and
// those its text uses, for the clipboard every style of the document.
enum class RtfStyles { kUsed, kAll };
// The range as RTF in a text code. 1 when no error is pending.
int RtfW_Render(const WriteRange& range, int code, std::string* out,
                RtfStyles styles = RtfStyles::kAll);
