// The SGML parser: bytes to a tree of elements, text runs and markup
// declarations. It knows no vocabulary. An end tag may be left out: an
// element that is not closed before its parent closes (or before the end
// of the input) is an empty element and what follows belongs to its
// parent. Bytes between the ISO-2022-JP shift into two-byte mode and the
// shift out are never markup.
#pragma once

#include <string_view>

#include "files/markup/sgml_stream.h"
#include "files/markup/sgml_tree.h"

// Strict: an end tag that does not close the open element stops the parse
// (error 18). Lenient: it is ignored. The program always parses strictly.
enum class SgmlMode { kStrict, kLenient };

// 1 on success; 0 after reporting an error to the trace, with the code in
// tree.errorCode and the part of the tree built so far kept. The stream's
// bytes move into the tree, which text nodes refer to.
int Sgml_ParseStream(SgmlStream& stream, SgmlTree& tree, SgmlMode mode);

// Writes "ERROR(code) : message where ( what ) <-- line line" to the trace
// and answers 0, which the failing operation returns. textIndex picks the
// message (0-9).
int Sgml_ReportError(int code, int textIndex, std::string_view where, std::string_view what,
                     int line);
